// The toast (a short message centred at the top of the map) and the white flash after a capture.
#include "app_ui.h"

#include <algorithm>

namespace colony {

// Drawn on the foreground list, so it lies over every window. The card, outline and text take
// the palette's card, info and strong-ink colours of the current theme.
void ControlRoomUI::render_toast() {
    if (!(toast_timer > 0.0f) || toast_text.empty()) return;
    const ThemePalette& pal = palette();
    ImDrawList* dl = ImGui::GetForegroundDrawList();
    ImFont* font = ImGui::GetFont();
    const float size = ImGui::GetFontSize();
    const char* begin = toast_text.data();
    const char* end = begin + toast_text.size();
    const ImVec2 t = font->CalcTextSizeA(size, FLT_MAX, 0.0f, begin, end);
    const ImVec2 a(map_center_x - t.x / 2.0f - 14.0f, map_y + 10.0f);
    const ImVec2 b(map_center_x + t.x / 2.0f + 14.0f, map_y + t.y + 22.0f);
    dl->AddRectFilled(a, b, pal.card, 4.0f);
    dl->AddRect(a, b, pal.info, 4.0f, 0, 1.8f);
    dl->AddText(font, size, ImVec2(map_center_x - t.x / 2.0f, map_y + 16.0f), pal.ink_strong, begin, end);
}

void ControlRoomUI::render_flash(float dt, int32_t width, int32_t height) {
    if (!(flash_timer > 0.0f)) return;
    flash_timer = std::max(flash_timer - std::max(dt, 0.0f), 0.0f);
    const float a = std::clamp(4.0f * flash_timer, 0.0f, 1.0f);
    const uint32_t alpha = uint32_t(a * 130.0f);
    if (alpha == 0) return;
    ImGui::GetForegroundDrawList()->AddRectFilled(ImVec2(0.0f, 0.0f), ImVec2(float(width), float(height)),
                                                  pack_rgba(255, 255, 255, alpha));
}

}  // namespace colony
