// The terminal's status reports (not built yet: an empty placeholder so the program links).
#include "qlm_terminal.h"

namespace colony {

void QLMTerminal::cmd_status(const std::vector<std::string>&) {}

}  // namespace colony
