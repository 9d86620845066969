// The main menu and its pages (not built yet: an empty placeholder so the program links).
#include "app_ui.h"

namespace colony {

void ControlRoomUI::render_main_menu_screen() {}

}  // namespace colony
