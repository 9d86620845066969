// The theme palette of both themes, the base style, and the library's colours of each theme.
#include "ui_theme.h"

#include <algorithm>
#include <cmath>

namespace colony {

namespace {

ImVec4 rgba(float r, float g, float b, float a) { return ImVec4(r, g, b, a); }

const ThemePalette kVellum = {
    pack_rgba(234, 227, 210, 255),  // paper
    pack_rgba(198, 189, 170, 248),  // fog_fill
    pack_rgba(162, 152, 134, 120),  // fog_hatch
    pack_rgba(214, 206, 188, 88),   // veil
    pack_rgba(195, 186, 168, 110),  // grid_line
    pack_rgba(156, 118, 82, 135),   // contour_minor
    pack_rgba(115, 76, 42, 230),    // contour_major
    pack_rgba(85, 52, 25, 255),     // contour_label
    pack_rgba(70, 50, 35, 210),     // hachure
    pack_rgba(72, 168, 208, 95),    // water_fill
    pack_rgba(28, 118, 168, 235),   // water_line
    pack_rgba(58, 128, 72, 195),    // timber
    pack_rgba(38, 115, 145, 200),   // marsh
    pack_rgba(175, 65, 35, 230),    // ore
    pack_rgba(244, 239, 226, 248),  // card
    pack_rgba(32, 30, 28, 255),     // ink
    pack_rgba(215, 206, 186, 255),  // paper_shade
    pack_rgba(24, 22, 20, 255),     // ink_strong
    pack_rgba(95, 88, 76, 255),     // ink_muted
    pack_rgba(35, 32, 28, 235),     // wire
    pack_rgba(195, 95, 20, 255),    // accent
    pack_rgba(20, 115, 165, 255),   // info
    pack_rgba(190, 35, 35, 255),    // bad
    pack_rgba(35, 135, 65, 255),    // good
    rgba(0.68f, 0.28f, 0.05f, 1.0f),  // text_accent
    rgba(0.06f, 0.38f, 0.56f, 1.0f),  // text_info
    rgba(0.10f, 0.46f, 0.20f, 1.0f),  // text_good
    rgba(0.72f, 0.14f, 0.12f, 1.0f),  // text_bad
    rgba(0.11f, 0.09f, 0.08f, 1.0f),  // text
    rgba(0.40f, 0.35f, 0.28f, 1.0f),  // text_muted
};

const ThemePalette kDark = {
    pack_rgba(11, 13, 16, 255),     // paper
    pack_rgba(7, 8, 11, 248),       // fog_fill
    pack_rgba(28, 33, 40, 115),     // fog_hatch
    pack_rgba(8, 10, 13, 95),       // veil
    pack_rgba(42, 48, 56, 85),      // grid_line
    pack_rgba(68, 74, 82, 120),     // contour_minor
    pack_rgba(188, 184, 172, 215),  // contour_major
    pack_rgba(222, 218, 204, 245),  // contour_label
    pack_rgba(165, 160, 148, 190),  // hachure
    pack_rgba(32, 108, 148, 80),    // water_fill
    pack_rgba(68, 168, 218, 225),   // water_line
    pack_rgba(82, 138, 92, 180),    // timber
    pack_rgba(64, 152, 178, 185),   // marsh
    pack_rgba(218, 108, 58, 225),   // ore
    pack_rgba(16, 19, 24, 245),     // card
    pack_rgba(224, 220, 210, 255),  // ink
    pack_rgba(32, 38, 46, 255),     // paper_shade
    pack_rgba(232, 228, 218, 255),  // ink_strong
    pack_rgba(142, 148, 156, 255),  // ink_muted
    pack_rgba(218, 214, 202, 225),  // wire
    pack_rgba(238, 168, 52, 255),   // accent
    pack_rgba(78, 192, 238, 255),   // info
    pack_rgba(232, 72, 68, 255),    // bad
    pack_rgba(82, 204, 118, 255),   // good
    rgba(0.92f, 0.72f, 0.28f, 1.0f),  // text_accent
    rgba(0.42f, 0.88f, 0.98f, 1.0f),  // text_info
    rgba(0.40f, 0.90f, 0.55f, 1.0f),  // text_good
    rgba(0.95f, 0.38f, 0.34f, 1.0f),  // text_bad
    rgba(0.88f, 0.87f, 0.84f, 1.0f),  // text
    rgba(0.62f, 0.65f, 0.68f, 1.0f),  // text_muted
};

struct StyleColor {
    ImGuiCol id;
    ImVec4 value;
};

// The game's own colours over the dark preset; the base style at start-up and the dark theme
// share them (the dark theme adds the popup background).
const StyleColor kDarkColors[] = {
    {ImGuiCol_WindowBg, rgba(0.07f, 0.08f, 0.10f, 0.94f)},
    {ImGuiCol_ChildBg, rgba(0.05f, 0.06f, 0.08f, 0.90f)},
    {ImGuiCol_PopupBg, rgba(0.08f, 0.10f, 0.12f, 0.96f)},
    {ImGuiCol_Border, rgba(0.42f, 0.44f, 0.46f, 0.65f)},
    {ImGuiCol_FrameBg, rgba(0.12f, 0.14f, 0.17f, 1.00f)},
    {ImGuiCol_FrameBgHovered, rgba(0.18f, 0.22f, 0.27f, 1.00f)},
    {ImGuiCol_TitleBg, rgba(0.11f, 0.13f, 0.16f, 1.00f)},
    {ImGuiCol_TitleBgActive, rgba(0.16f, 0.20f, 0.25f, 1.00f)},
    {ImGuiCol_Button, rgba(0.16f, 0.20f, 0.24f, 1.00f)},
    {ImGuiCol_ButtonHovered, rgba(0.26f, 0.34f, 0.42f, 1.00f)},
    {ImGuiCol_ButtonActive, rgba(0.82f, 0.56f, 0.18f, 1.00f)},
    {ImGuiCol_Header, rgba(0.18f, 0.24f, 0.30f, 0.85f)},
    {ImGuiCol_HeaderHovered, rgba(0.26f, 0.36f, 0.45f, 0.90f)},
    {ImGuiCol_HeaderActive, rgba(0.32f, 0.44f, 0.55f, 1.00f)},
};

// The vellum theme over the light preset. The tab colours go by their 1.86 names (active,
// unfocused, unfocused active); the light preset's check box has no colour of its own.
const StyleColor kVellumColors[] = {
    {ImGuiCol_Text, rgba(0.11f, 0.09f, 0.08f, 1.00f)},
    {ImGuiCol_TextDisabled, rgba(0.42f, 0.37f, 0.30f, 1.00f)},
    {ImGuiCol_WindowBg, rgba(0.91f, 0.88f, 0.81f, 0.96f)},
    {ImGuiCol_ChildBg, rgba(0.88f, 0.85f, 0.77f, 0.94f)},
    {ImGuiCol_PopupBg, rgba(0.93f, 0.90f, 0.83f, 0.98f)},
    {ImGuiCol_Border, rgba(0.48f, 0.41f, 0.32f, 0.78f)},
    {ImGuiCol_BorderShadow, rgba(0.0f, 0.0f, 0.0f, 0.0f)},
    {ImGuiCol_FrameBg, rgba(0.83f, 0.79f, 0.70f, 1.00f)},
    {ImGuiCol_FrameBgHovered, rgba(0.78f, 0.73f, 0.63f, 1.00f)},
    {ImGuiCol_FrameBgActive, rgba(0.73f, 0.67f, 0.56f, 1.00f)},
    {ImGuiCol_TitleBg, rgba(0.81f, 0.76f, 0.66f, 1.00f)},
    {ImGuiCol_TitleBgActive, rgba(0.75f, 0.69f, 0.57f, 1.00f)},
    {ImGuiCol_TitleBgCollapsed, rgba(0.84f, 0.79f, 0.70f, 0.85f)},
    {ImGuiCol_MenuBarBg, rgba(0.85f, 0.81f, 0.72f, 1.00f)},
    {ImGuiCol_ScrollbarBg, rgba(0.86f, 0.82f, 0.74f, 0.85f)},
    {ImGuiCol_ScrollbarGrab, rgba(0.64f, 0.57f, 0.46f, 0.90f)},
    {ImGuiCol_ScrollbarGrabHovered, rgba(0.54f, 0.47f, 0.37f, 0.95f)},
    {ImGuiCol_ScrollbarGrabActive, rgba(0.44f, 0.37f, 0.28f, 1.00f)},
    {ImGuiCol_CheckMark, rgba(0.68f, 0.28f, 0.06f, 1.00f)},
    {ImGuiCol_SliderGrab, rgba(0.62f, 0.32f, 0.10f, 0.90f)},
    {ImGuiCol_SliderGrabActive, rgba(0.74f, 0.36f, 0.10f, 1.00f)},
    {ImGuiCol_Button, rgba(0.81f, 0.76f, 0.66f, 1.00f)},
    {ImGuiCol_ButtonHovered, rgba(0.73f, 0.66f, 0.54f, 1.00f)},
    {ImGuiCol_ButtonActive, rgba(0.74f, 0.44f, 0.18f, 1.00f)},
    {ImGuiCol_Header, rgba(0.79f, 0.73f, 0.62f, 0.90f)},
    {ImGuiCol_HeaderHovered, rgba(0.72f, 0.65f, 0.52f, 0.95f)},
    {ImGuiCol_HeaderActive, rgba(0.66f, 0.58f, 0.44f, 1.00f)},
    {ImGuiCol_Separator, rgba(0.55f, 0.48f, 0.38f, 0.68f)},
    {ImGuiCol_SeparatorHovered, rgba(0.68f, 0.36f, 0.14f, 0.85f)},
    {ImGuiCol_SeparatorActive, rgba(0.74f, 0.38f, 0.12f, 1.00f)},
    {ImGuiCol_Tab, rgba(0.82f, 0.77f, 0.67f, 0.95f)},
    {ImGuiCol_TabHovered, rgba(0.72f, 0.64f, 0.50f, 1.00f)},
    {ImGuiCol_TabActive, rgba(0.70f, 0.58f, 0.40f, 1.00f)},
    {ImGuiCol_TabUnfocused, rgba(0.85f, 0.80f, 0.71f, 0.90f)},
    {ImGuiCol_TabUnfocusedActive, rgba(0.76f, 0.68f, 0.55f, 1.00f)},
    {ImGuiCol_PlotLines, rgba(0.22f, 0.18f, 0.14f, 1.00f)},
    {ImGuiCol_PlotHistogram, rgba(0.72f, 0.42f, 0.14f, 0.82f)},
    {ImGuiCol_TableHeaderBg, rgba(0.80f, 0.75f, 0.65f, 1.00f)},
    {ImGuiCol_TableBorderStrong, rgba(0.48f, 0.41f, 0.32f, 0.85f)},
    {ImGuiCol_TableBorderLight, rgba(0.62f, 0.55f, 0.45f, 0.65f)},
    {ImGuiCol_TableRowBg, rgba(0.0f, 0.0f, 0.0f, 0.0f)},
    {ImGuiCol_TableRowBgAlt, rgba(0.45f, 0.38f, 0.28f, 0.08f)},
};

}  // namespace

const ThemePalette& theme_palette(int32_t theme) { return theme == 0 ? kVellum : kDark; }

uint32_t with_alpha(uint32_t color, float k) {
    float a = float(color >> 24) * k;
    if (!(a > 0.0f)) a = 0.0f;   // negative factors and NaN give 0
    if (a > 255.0f) a = 255.0f;
    return (color & 0x00FFFFFFu) | (uint32_t(a) << 24);
}

void apply_base_style(float scale) {
    ImGuiStyle& style = ImGui::GetStyle();
    ImGui::StyleColorsDark(&style);
    style.WindowRounding = 0.0f;
    style.WindowBorderSize = 1.0f;
    style.ChildRounding = 0.0f;
    style.PopupRounding = 0.0f;
    style.FramePadding = ImVec2(5.0f, 3.0f);
    style.FrameRounding = 1.0f;
    style.FrameBorderSize = 1.0f;
    style.ItemSpacing = ImVec2(6.0f, 4.0f);
    style.ScrollbarRounding = 1.0f;
    style.GrabRounding = 1.0f;
    style.TabRounding = 1.0f;
    for (const StyleColor& c : kDarkColors) {
        if (c.id != ImGuiCol_PopupBg) style.Colors[c.id] = c.value;
    }
    if (scale > 0.0f && std::isfinite(scale) && scale != 1.0f) style.ScaleAllSizes(scale);
}

void apply_theme_style(int32_t theme) {
    ImGuiStyle& style = ImGui::GetStyle();
    if (theme != 0) {
        ImGui::StyleColorsDark(&style);
        for (const StyleColor& c : kDarkColors) style.Colors[c.id] = c.value;
    } else {
        ImGui::StyleColorsLight(&style);
        for (const StyleColor& c : kVellumColors) style.Colors[c.id] = c.value;
    }
}

ImVec4 theme_clear_color(int32_t theme) {
    return theme == 0 ? ImVec4(0.918f, 0.89f, 0.824f, 1.0f) : ImVec4(0.04f, 0.05f, 0.06f, 1.0f);
}

}  // namespace colony
