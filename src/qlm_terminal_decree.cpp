// The terminal's decree directives (not built yet: an empty placeholder so the program links).
#include "qlm_terminal.h"

namespace colony {

void QLMTerminal::cmd_decree(const std::vector<std::string>&) {}

}  // namespace colony
