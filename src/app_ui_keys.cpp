// Global hotkeys, quick save and load, and the map's keyboard and mouse (not built yet: an empty placeholder so the program links).
#include "app_ui.h"

namespace colony {

void ControlRoomUI::handle_global_hotkeys() {}
void ControlRoomUI::handle_map_keyboard(float) {}
void ControlRoomUI::handle_map_mouse() {}
void ControlRoomUI::quick_save() {}
void ControlRoomUI::quick_load() {}

}  // namespace colony
