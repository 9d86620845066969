// The right panel (not built yet: an empty placeholder so the program links).
#include "app_ui.h"

namespace colony {

void ControlRoomUI::render_right_vertical_panel() {}

}  // namespace colony
