// The map canvas (not built yet: an empty placeholder so the program links).
#include "app_ui.h"

namespace colony {

void ControlRoomUI::render_map_canvas() {}

}  // namespace colony
