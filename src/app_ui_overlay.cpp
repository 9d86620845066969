// The toast and the capture flash (not built yet: an empty placeholder so the program links).
#include "app_ui.h"

namespace colony {

void ControlRoomUI::render_toast() {}
void ControlRoomUI::render_flash(float, int32_t, int32_t) {}

}  // namespace colony
