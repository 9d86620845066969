// The terminal's view verbs: cam, theme, shot, help (not built yet: an empty placeholder so the program links).
#include "qlm_terminal.h"

namespace colony {

void QLMTerminal::cmd_cam(const std::vector<std::string>&) {}
void QLMTerminal::cmd_theme(const std::vector<std::string>&) {}
void QLMTerminal::cmd_shot(const std::vector<std::string>&) {}
void QLMTerminal::cmd_help(const std::vector<std::string>&) {}

}  // namespace colony
