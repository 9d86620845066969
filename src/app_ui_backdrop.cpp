// The main menu's drifting survey-map backdrop (not built yet: an empty placeholder so the program links).
#include "app_ui.h"

namespace colony {

void ControlRoomUI::render_main_menu_background_canvas() {}

}  // namespace colony
