// The instrument bands: top bar, weather and crisis ribbon, commission tracker (not built yet: an empty placeholder so the program links).
#include "app_ui.h"

namespace colony {

void ControlRoomUI::render_top_instrument_bar() {}
void ControlRoomUI::render_weather_and_crisis_ribbon() {}
void ControlRoomUI::render_commission_tracker_overlay() {}

}  // namespace colony
