// The theme palette of both themes, the base style, and the library's colours of each theme.
#include "ui_theme.h"

// Sections:
//   1. the palettes of the two themes (plots and console included)
//   2. the library's colours of each theme
//   3. the table of themes: a new theme is a palette, a colour table and one entry there
//   4. alpha scaling, the base style, the style and clear colour of a theme

#include <algorithm>
#include <cmath>
#include <iterator>

namespace colony {

namespace {

ImVec4 rgba(float r, float g, float b, float a) { return ImVec4(r, g, b, a); }

// ---- 1. the palettes ----

// A packed word from fractions of 255, each rounded to the nearest byte.
constexpr uint32_t pack_fractions(float r, float g, float b, float a) {
    auto byte = [](float v) { return uint32_t(v * 255.0f + 0.5f); };
    return pack_rgba(byte(r), byte(g), byte(b), byte(a));
}

// The automatic line colours of plots, one cycle shared by both themes: ten hues that keep apart
// on the vellum paper and on the dark panels alike.
constexpr std::array<uint32_t, kPlotSeriesColorCount> kPlotSeries = {
    pack_fractions(0.298f, 0.447f, 0.690f, 1.0f),   // blue
    pack_fractions(0.867f, 0.518f, 0.322f, 1.0f),   // orange
    pack_fractions(0.333f, 0.659f, 0.408f, 1.0f),   // green
    pack_fractions(0.769f, 0.306f, 0.322f, 1.0f),   // red
    pack_fractions(0.506f, 0.446f, 0.702f, 1.0f),   // violet
    pack_fractions(0.576f, 0.471f, 0.376f, 1.0f),   // brown
    pack_fractions(0.855f, 0.545f, 0.765f, 1.0f),   // pink
    pack_fractions(0.549f, 0.549f, 0.549f, 1.0f),   // grey
    pack_fractions(0.800f, 0.725f, 0.455f, 1.0f),   // sand
    pack_fractions(0.392f, 0.710f, 0.804f, 1.0f),   // sky
};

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

    rgba(0.82f, 0.40f, 0.35f, 1.0f),  // pause_button_paused
    rgba(0.78f, 0.68f, 0.52f, 1.0f),  // speed_button_lit
    rgba(0.10f, 0.10f, 0.10f, 1.0f),  // speed_button_lit_text
    rgba(0.84f, 0.52f, 0.22f, 1.0f),  // wire_button_lit
    rgba(0.85f, 0.78f, 0.65f, 1.0f),  // header_button_lit
    pack_rgba(216, 208, 190, 255),    // header_fill
    pack_rgba(115, 98, 76, 225),      // header_border
    pack_rgba(115, 76, 42, 230),      // transect_ground: the major contour colour
    pack_rgba(220, 212, 194, 255),    // section_fill
    pack_rgba(115, 98, 76, 225),      // section_border
    pack_rgba(115, 76, 42, 230),      // section_ground: the major contour colour
    pack_rgba(152, 126, 92, 175),     // strata_loam
    pack_rgba(106, 118, 128, 175),    // strata_shale
    pack_rgba(132, 126, 114, 175),    // strata_lime
    pack_rgba(250, 246, 236, 210),    // menu_title_shadow
    pack_rgba(26, 22, 18, 255),       // menu_title
    pack_rgba(96, 78, 56, 235),       // menu_credit
    pack_rgba(192, 68, 22, 255),      // menu_bar_selected
    pack_rgba(55, 45, 35, 210),       // menu_bar_hovered
    pack_rgba(58, 48, 38, 235),       // menu_entry
    pack_rgba(186, 62, 18, 255),      // menu_entry_selected
    pack_rgba(16, 12, 8, 255),        // menu_entry_hovered
    pack_rgba(248, 244, 232, 185),    // menu_entry_shadow
    rgba(0.68f, 0.78f, 0.64f, 1.0f),  // launch_button
    pack_rgba(234, 227, 210, 238),    // vignette_edge
    pack_rgba(234, 227, 210, 165),    // vignette_mid
    rgba(0.66f, 0.78f, 0.64f, 1.0f),  // unit_in_use_button
    rgba(0.80f, 0.87f, 0.77f, 1.0f),  // tech_card_unlocked
    rgba(0.88f, 0.84f, 0.76f, 1.0f),  // tech_card_locked
    rgba(0.85f, 0.65f, 0.28f, 1.0f),  // direct_scout_button
    rgba(0.11f, 0.09f, 0.08f, 1.0f),  // direct_scout_text: the theme's text
    rgba(0.68f, 0.78f, 0.84f, 1.0f),  // dispatch_scout_button
    rgba(0.918f, 0.89f, 0.824f, 1.0f),  // clear

    // plot: the light preset with the vellum theme's own frame, plot, legend, text and grid colours
    {
        pack_fractions(0.89f, 0.86f, 0.78f, 1.00f),   // frame_bg
        pack_fractions(0.86f, 0.82f, 0.74f, 1.00f),   // plot_bg
        pack_fractions(0.48f, 0.41f, 0.32f, 0.80f),   // plot_border
        pack_fractions(0.92f, 0.89f, 0.82f, 0.92f),   // legend_bg
        pack_fractions(0.48f, 0.41f, 0.32f, 0.75f),   // legend_border
        pack_fractions(0.11f, 0.09f, 0.08f, 1.00f),   // legend_text
        pack_fractions(0.11f, 0.09f, 0.08f, 1.00f),   // title_text
        pack_fractions(0.14f, 0.12f, 0.10f, 1.00f),   // inlay_text
        pack_fractions(0.16f, 0.14f, 0.11f, 1.00f),   // axis_text
        pack_fractions(0.48f, 0.41f, 0.32f, 0.32f),   // axis_grid
        kPlotSeries,
    },

    // console: the light line palette
    {
        {
            rgba(0.25f, 0.23f, 0.20f, 1.0f),   // Normal
            rgba(0.08f, 0.45f, 0.65f, 1.0f),   // Command
            rgba(0.68f, 0.38f, 0.08f, 1.0f),   // Success
            rgba(0.12f, 0.52f, 0.22f, 1.0f),   // Telemetry
            rgba(0.78f, 0.18f, 0.18f, 1.0f),   // Error
            rgba(0.20f, 0.18f, 0.15f, 1.0f),   // Header
        },
        rgba(0.88f, 0.84f, 0.76f, 0.60f),   // frame_bg
        rgba(0.85f, 0.80f, 0.70f, 0.80f),   // frame_hovered
        rgba(0.92f, 0.88f, 0.80f, 0.90f),   // frame_active
    },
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

    rgba(0.70f, 0.22f, 0.20f, 1.0f),  // pause_button_paused
    rgba(0.24f, 0.34f, 0.45f, 1.0f),  // speed_button_lit
    rgba(0.96f, 0.96f, 0.96f, 1.0f),  // speed_button_lit_text
    rgba(0.85f, 0.45f, 0.12f, 1.0f),  // wire_button_lit
    rgba(0.18f, 0.24f, 0.32f, 1.0f),  // header_button_lit
    pack_rgba(10, 13, 17, 255),       // header_fill
    pack_rgba(130, 140, 150, 200),    // header_border
    pack_rgba(235, 230, 215, 255),    // transect_ground
    pack_rgba(14, 17, 21, 255),       // section_fill
    pack_rgba(150, 146, 136, 200),    // section_border
    pack_rgba(230, 224, 208, 255),    // section_ground
    pack_rgba(95, 90, 78, 130),       // strata_loam
    pack_rgba(70, 82, 95, 130),       // strata_shale
    pack_rgba(55, 60, 68, 130),       // strata_lime
    pack_rgba(0, 0, 0, 210),          // menu_title_shadow
    pack_rgba(240, 238, 230, 255),    // menu_title
    pack_rgba(155, 178, 192, 215),    // menu_credit
    pack_rgba(238, 172, 58, 255),     // menu_bar_selected
    pack_rgba(235, 235, 228, 195),    // menu_bar_hovered
    pack_rgba(205, 208, 212, 225),    // menu_entry
    pack_rgba(245, 190, 75, 255),     // menu_entry_selected
    pack_rgba(255, 255, 255, 255),    // menu_entry_hovered
    pack_rgba(0, 0, 0, 190),          // menu_entry_shadow
    rgba(0.18f, 0.44f, 0.30f, 1.0f),  // launch_button
    pack_rgba(6, 8, 11, 225),         // vignette_edge
    pack_rgba(6, 8, 11, 145),         // vignette_mid
    rgba(0.18f, 0.36f, 0.28f, 1.0f),  // unit_in_use_button
    rgba(0.14f, 0.28f, 0.20f, 1.0f),  // tech_card_unlocked
    rgba(0.16f, 0.18f, 0.22f, 1.0f),  // tech_card_locked
    rgba(0.92f, 0.72f, 0.28f, 1.0f),  // direct_scout_button: the text accent
    rgba(0.06f, 0.07f, 0.09f, 1.0f),  // direct_scout_text: dark lettering on the bright accent
    rgba(0.14f, 0.42f, 0.56f, 1.0f),  // dispatch_scout_button
    rgba(0.04f, 0.05f, 0.06f, 1.0f),  // clear

    // plot: the dark preset
    {
        pack_fractions(1.00f, 1.00f, 1.00f, 0.07f),   // frame_bg
        pack_fractions(0.00f, 0.00f, 0.00f, 0.50f),   // plot_bg
        pack_fractions(0.43f, 0.43f, 0.50f, 0.50f),   // plot_border
        pack_fractions(0.08f, 0.08f, 0.08f, 0.94f),   // legend_bg
        pack_fractions(0.43f, 0.43f, 0.50f, 0.50f),   // legend_border
        pack_fractions(1.00f, 1.00f, 1.00f, 1.00f),   // legend_text
        pack_fractions(1.00f, 1.00f, 1.00f, 1.00f),   // title_text
        pack_fractions(1.00f, 1.00f, 1.00f, 1.00f),   // inlay_text
        pack_fractions(1.00f, 1.00f, 1.00f, 1.00f),   // axis_text
        pack_fractions(1.00f, 1.00f, 1.00f, 0.25f),   // axis_grid
        kPlotSeries,
    },

    // console: the dark line palette
    {
        {
            rgba(0.82f, 0.80f, 0.76f, 1.0f),   // Normal
            rgba(0.33f, 0.78f, 0.90f, 1.0f),   // Command
            rgba(0.85f, 0.62f, 0.20f, 1.0f),   // Success
            rgba(0.30f, 0.82f, 0.46f, 1.0f),   // Telemetry
            rgba(0.92f, 0.32f, 0.32f, 1.0f),   // Error
            rgba(0.95f, 0.93f, 0.88f, 1.0f),   // Header
        },
        rgba(0.08f, 0.10f, 0.13f, 0.75f),   // frame_bg
        rgba(0.12f, 0.15f, 0.19f, 0.85f),   // frame_hovered
        rgba(0.14f, 0.18f, 0.23f, 0.90f),   // frame_active
    },
};

// ---- 2. the library's colours of each theme ----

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

// ---- 3. the table of themes ----

// Everything that makes one theme: its palette, and the library's preset with the theme's own
// colours over it. Indexed by the UiTheme value: a new theme is one more entry here.
struct ThemeLook {
    const ThemePalette* palette;
    void (*preset)(ImGuiStyle*);
    const StyleColor* colors;
    size_t color_count;
};

const ThemeLook kLooks[kThemeCount] = {
    {&kVellum, &ImGui::StyleColorsLight, kVellumColors, std::size(kVellumColors)},   // UiTheme::Vellum
    {&kDark, &ImGui::StyleColorsDark, kDarkColors, std::size(kDarkColors)},         // UiTheme::Dark
};

const ThemeLook& look_of(int32_t theme) { return kLooks[static_cast<size_t>(theme_of(theme))]; }

}  // namespace

UiTheme theme_of(int32_t value) {
    return value >= 0 && value < kThemeCount ? static_cast<UiTheme>(value) : UiTheme::Dark;
}

const ThemePalette& theme_palette(int32_t theme) { return *look_of(theme).palette; }

const ThemePalette& theme_palette(UiTheme theme) { return theme_palette(static_cast<int32_t>(theme)); }

// ---- 4. alpha scaling, base style, style and clear colour ----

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
    const ThemeLook& look = look_of(theme);
    look.preset(&style);
    for (size_t i = 0; i < look.color_count; ++i) style.Colors[look.colors[i].id] = look.colors[i].value;
}

ImVec4 theme_clear_color(int32_t theme) { return theme_palette(theme).clear; }

}  // namespace colony
