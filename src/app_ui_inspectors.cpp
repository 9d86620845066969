// The unit and scout inspectors (not built yet: an empty placeholder so the program links).
#include "app_ui.h"

namespace colony {

void ControlRoomUI::render_unit_inspector_popup() {}
void ControlRoomUI::render_scout_inspector_popup() {}

}  // namespace colony
