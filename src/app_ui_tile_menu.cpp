// The tile context menu (not built yet: an empty placeholder so the program links).
#include "app_ui.h"

namespace colony {

void ControlRoomUI::render_tile_context_menu() {}

}  // namespace colony
