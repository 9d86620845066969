// The interface's colours: the theme palette every screen draws with, and the library's style per theme.
#pragma once

#include <cstdint>

#include <imgui.h>

namespace colony {

// The two themes: 0 the light vellum theme (the default), 1 the dark one.
enum class UiTheme : int32_t { Vellum = 0, Dark = 1 };

// The colour set of one theme. Packed colours are the library's 32-bit words (red in the low
// byte, alpha in the high byte); text colours are red, green, blue, alpha in 0..1.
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
};

// The palette of a theme: 0 the vellum theme, any other value the dark one.
const ThemePalette& theme_palette(int32_t theme);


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
