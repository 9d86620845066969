// The terminal's route verbs: route, sever, isolate (not built yet: an empty placeholder so the program links).
#include "qlm_terminal.h"

namespace colony {

void QLMTerminal::cmd_route(const std::vector<std::string>&) {}
void QLMTerminal::cmd_sever(const std::vector<std::string>&) {}
void QLMTerminal::cmd_isolate(const std::vector<std::string>&) {}

}  // namespace colony
