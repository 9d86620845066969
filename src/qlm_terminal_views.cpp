// The terminal's docked panel and full-screen command centre (not built yet: an empty placeholder so the program links).
#include "qlm_terminal.h"

namespace colony {

void QLMTerminal::render_docked(float, float, float, float) {}
void QLMTerminal::render_fullscreen(float, float) {}

}  // namespace colony
