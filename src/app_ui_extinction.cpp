// The extinction report (not built yet: an empty placeholder so the program links).
#include "app_ui.h"

namespace colony {

void ControlRoomUI::render_extinction_modal() {}

}  // namespace colony
