// The terminal's aliases (not built yet: an empty placeholder so the program links).
#include "qlm_terminal.h"

namespace colony {

void QLMTerminal::cmd_alias(const std::vector<std::string>&) {}
void QLMTerminal::cmd_unalias(const std::vector<std::string>&) {}

}  // namespace colony
