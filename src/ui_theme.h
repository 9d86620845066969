// The interface's colours: the theme palette every screen draws with, and the library's style per theme.
#pragma once

#include <array>
#include <cstdint>

#include <imgui.h>

namespace colony {

// Sections:
//   1. the themes
//   2. the colours of plots and of the console
//   3. the palette of one theme
//   4. alpha scaling, packing, the library's style per theme

// ---- 1. the themes ----

// The interface's themes, by the value ControlRoomUI::theme holds.
enum class UiTheme : int32_t { Vellum = 0, Dark = 1 };
inline constexpr int32_t kThemeCount = 2;

// The theme a stored theme value names: its own theme for 0 .. kThemeCount - 1, the dark theme
// for any other value.
UiTheme theme_of(int32_t value);

// ---- 2. the colours of plots and of the console ----

// The number of automatic line colours of a plot (the cycle repeats after them).
inline constexpr int kPlotSeriesColorCount = 10;

// The colours of plots in one theme (ui_plot.cpp), packed words.
struct PlotColors {
    uint32_t frame_bg;
    uint32_t plot_bg;
    uint32_t plot_border;
    uint32_t legend_bg;
    uint32_t legend_border;
    uint32_t legend_text;
    uint32_t title_text;
    uint32_t inlay_text;
    uint32_t axis_text;
    uint32_t axis_grid;
    std::array<uint32_t, kPlotSeriesColorCount> series;   // the lines of a plot, in series order
};

// The number of the console's line colours, one per value of its QLMColor class.
inline constexpr int kConsoleLineColorCount = 6;

// The console's colours in one theme (qlm_terminal_views.cpp), red, green, blue, alpha in 0..1.
struct ConsoleColors {
    // By QLMColor value: Normal, Command, Success, Telemetry, Error, Header.
    std::array<ImVec4, kConsoleLineColorCount> line;
    ImVec4 frame_bg;        // the input field
    ImVec4 frame_hovered;
    ImVec4 frame_active;
};

// ---- 3. the palette of one theme ----

// The colour set of one theme: every colour the interface draws that depends on the theme. Packed
// colours are the library's 32-bit words (red in the low byte, alpha in the high byte); ImVec4
// colours are red, green, blue, alpha in 0..1.
struct ThemePalette {
    uint32_t paper;
    uint32_t fog_fill;
    uint32_t fog_hatch;
    uint32_t veil;
    uint32_t grid_line;
    uint32_t contour_minor;
    uint32_t contour_major;
    uint32_t contour_label;
    uint32_t hachure;
    uint32_t water_fill;
    uint32_t water_line;
    uint32_t timber;
    uint32_t marsh;
    uint32_t ore;
    uint32_t card;
    uint32_t ink;
    uint32_t paper_shade;
    uint32_t ink_strong;
    uint32_t ink_muted;
    uint32_t wire;
    uint32_t accent;
    uint32_t info;
    uint32_t bad;
    uint32_t good;

    ImVec4 text_accent;
    ImVec4 text_info;
    ImVec4 text_good;
    ImVec4 text_bad;
    ImVec4 text;
    ImVec4 text_muted;

    // The colours of single screens, by the file that draws them.
    // app_ui_bands.cpp: button fills of the top bar.
    ImVec4 pause_button_paused;   // the pause button while the game is paused
    ImVec4 speed_button_lit;      // the speed button of the speed in use, and its lettering
    ImVec4 speed_button_lit_text;
    ImVec4 wire_button_lit;       // "[E] WIRING" while wiring
    // app_ui_right_panel.cpp: the header of the right panel and its transect.
    ImVec4 header_button_lit;     // the button of the view (or axis) in use
    uint32_t header_fill;
    uint32_t header_border;
    uint32_t transect_ground;
    // app_ui_bottom_strip.cpp: the cross-section of a route.
    uint32_t section_fill;
    uint32_t section_border;
    uint32_t section_ground;
    // The rock layers under the ground, in the transect and the cross-section alike.
    uint32_t strata_loam;
    uint32_t strata_shale;
    uint32_t strata_lime;
    // app_ui_menu.cpp: the main menu's title, credit line and entry column.
    uint32_t menu_title_shadow;
    uint32_t menu_title;
    uint32_t menu_credit;
    uint32_t menu_bar_selected;   // the bar beside the open page's entry
    uint32_t menu_bar_hovered;
    uint32_t menu_entry;
    uint32_t menu_entry_selected;
    uint32_t menu_entry_hovered;
    uint32_t menu_entry_shadow;
    ImVec4 launch_button;         // "[>> LAUNCH QUELMARON EXPEDITION <<]"
    // app_ui_backdrop.cpp: the vignette over the menu's map, at its left edge and at 30 % across.
    uint32_t vignette_edge;
    uint32_t vignette_mid;
    // app_ui_panel_tabs.cpp: a unit button of the Labor & Units tab while the unit has sites.
    ImVec4 unit_in_use_button;
    // app_ui_tech_tree.cpp: the background of a technology card.
    ImVec4 tech_card_unlocked;
    ImVec4 tech_card_locked;
    // app_ui_tile_menu.cpp: the scout orders.
    ImVec4 direct_scout_button;   // "[>> DIRECT SELECTED SCOUT ...]" and its lettering
    ImVec4 direct_scout_text;
    ImVec4 dispatch_scout_button;
    // The shell's clear colour behind the whole frame.
    ImVec4 clear;

    PlotColors plot;
    ConsoleColors console;
};

// The palette of a theme (theme_of decides which theme a value names).
const ThemePalette& theme_palette(int32_t theme);
const ThemePalette& theme_palette(UiTheme theme);

// ---- 4. alpha scaling, packing, the library's style per theme ----

// A packed colour with its alpha multiplied by k (clamped to 0..255, truncated toward zero).
uint32_t with_alpha(uint32_t color, float k);

// The packed word of four bytes.
constexpr uint32_t pack_rgba(uint32_t r, uint32_t g, uint32_t b, uint32_t a) {
    return r | (g << 8) | (b << 16) | (a << 24);
}

// The program's base look, set once at start-up: the dark preset with the game's sizes and a few
// colours of its own, every size scaled by `scale`.
void apply_base_style(float scale);

// The library's colours of a theme over the whole style, re-applied every frame (sizes stay).
void apply_theme_style(int32_t theme);

// The shell's clear colour of a theme (red, green, blue in 0..1).
ImVec4 theme_clear_color(int32_t theme);

}  // namespace colony
