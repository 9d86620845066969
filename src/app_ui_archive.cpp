// The save and load window (not built yet: an empty placeholder so the program links).
#include "app_ui.h"

namespace colony {

void ControlRoomUI::render_save_load_window() {}

}  // namespace colony
