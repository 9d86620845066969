// The compendium browser (not built yet: an empty placeholder so the program links).
#include "app_ui.h"

namespace colony {

void ControlRoomUI::render_compendium_window() {}
void ControlRoomUI::render_compendium_content() {}
std::string wrap_text_to_width(const std::string& text, float) { return text; }

}  // namespace colony
