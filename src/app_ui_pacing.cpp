// Pacing of simulated time against real time, and the autosave (not built yet: an empty placeholder so the program links).
#include "app_ui.h"

namespace colony {

void ControlRoomUI::run_paced_time(float) {}
void ControlRoomUI::try_autosave() {}

}  // namespace colony
