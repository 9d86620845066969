// The terminal's reactive rules and its hourly evaluation (not built yet: an empty placeholder so the program links).
#include "qlm_terminal.h"

namespace colony {

void QLMTerminal::cmd_when(const std::vector<std::string>&) {}
void QLMTerminal::cmd_unrule(const std::vector<std::string>&) {}
void QLMTerminal::tick_hour() {}

}  // namespace colony
