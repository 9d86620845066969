// The technology tree window (not built yet: an empty placeholder so the program links).
#include "app_ui.h"

namespace colony {

void ControlRoomUI::render_tech_tree_window() {}

}  // namespace colony
