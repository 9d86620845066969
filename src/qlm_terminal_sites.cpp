// The terminal's site verbs: scout, rename, valve (not built yet: an empty placeholder so the program links).
#include "qlm_terminal.h"

namespace colony {

void QLMTerminal::cmd_scout(const std::vector<std::string>&) {}
void QLMTerminal::cmd_rename(const std::vector<std::string>&) {}
void QLMTerminal::cmd_valve(const std::vector<std::string>&) {}

}  // namespace colony
