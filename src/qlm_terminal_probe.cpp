// The terminal's pin probe (not built yet: an empty placeholder so the program links).
#include "qlm_terminal.h"

namespace colony {

void QLMTerminal::cmd_probe(const std::vector<std::string>&) {}

}  // namespace colony
