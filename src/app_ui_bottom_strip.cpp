// The bottom strip and the cross-section (not built yet: an empty placeholder so the program links).
#include "app_ui.h"

namespace colony {

void ControlRoomUI::render_bottom_halvory_strip() {}
void ControlRoomUI::render_halvory_cross_section_canvas(const RouteProfileSummary&, float, float, float, float) {}

}  // namespace colony
