// The theme palette of both themes, alpha scaling, the plot colours, and the library's colours applied per theme.
#include <gtest/gtest.h>

#include <cmath>

#include "ui_harness.h"

namespace colony {
namespace {

using testing::HarnessGame;
using testing::UiHarness;

struct Rgba {
    uint32_t r, g, b, a;
};

// Unpacks a colour with red in the lowest byte and alpha in the highest, so 0xFFD2E3EA gives r
// 0xEA, g 0xE3, b 0xD2 and a 0xFF.
Rgba bytes_of(uint32_t c) { return Rgba{c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF, c >> 24}; }

// Checks each channel on its own, so a failure names the byte that differs rather than printing
// two packed words.
void expect_bytes(uint32_t c, Rgba want) {
    const Rgba got = bytes_of(c);
    EXPECT_EQ(got.r, want.r);
    EXPECT_EQ(got.g, want.g);
    EXPECT_EQ(got.b, want.b);
    EXPECT_EQ(got.a, want.a);
}

// The vector's x, y, z and w hold red, green, blue and alpha; EXPECT_FLOAT_EQ tolerates a few
// units in the last place, so literals like 0.68f match colours built by arithmetic.
void expect_color(const ImVec4& c, float r, float g, float b, float a) {
    EXPECT_FLOAT_EQ(c.x, r);
    EXPECT_FLOAT_EQ(c.y, g);
    EXPECT_FLOAT_EQ(c.z, b);
    EXPECT_FLOAT_EQ(c.w, a);
}

TEST(UiTheme, PackedColoursOfBothThemes) {
    const ThemePalette& v = theme_palette(0);
    const ThemePalette& d = theme_palette(1);
    // The vellum paper: bytes 234, 227, 210, 255 from low to high.
    EXPECT_EQ(v.paper, 0xFFD2E3EAu);
    expect_bytes(v.fog_fill, {198, 189, 170, 248});
    expect_bytes(v.water_line, {28, 118, 168, 235});
    expect_bytes(v.card, {244, 239, 226, 248});
    expect_bytes(v.ink_muted, {95, 88, 76, 255});
    expect_bytes(v.accent, {195, 95, 20, 255});
    expect_bytes(v.good, {35, 135, 65, 255});
    expect_bytes(d.paper, {11, 13, 16, 255});
    expect_bytes(d.veil, {8, 10, 13, 95});
    expect_bytes(d.contour_label, {222, 218, 204, 245});
    expect_bytes(d.paper_shade, {32, 38, 46, 255});
    expect_bytes(d.wire, {218, 214, 202, 225});
    expect_bytes(d.info, {78, 192, 238, 255});
    expect_bytes(d.bad, {232, 72, 68, 255});
    // Any theme other than 0 is the dark one.
    for (int32_t t : {1, 2, -1, 99}) EXPECT_EQ(&theme_palette(t), &d);
}

TEST(UiTheme, TextColoursOfBothThemes) {
    const ThemePalette& v = theme_palette(0);
    const ThemePalette& d = theme_palette(1);
    expect_color(v.text_accent, 0.68f, 0.28f, 0.05f, 1.0f);
    expect_color(v.text_info, 0.06f, 0.38f, 0.56f, 1.0f);
    expect_color(v.text_good, 0.10f, 0.46f, 0.20f, 1.0f);
    expect_color(v.text_bad, 0.72f, 0.14f, 0.12f, 1.0f);
    expect_color(v.text, 0.11f, 0.09f, 0.08f, 1.0f);
    expect_color(v.text_muted, 0.40f, 0.35f, 0.28f, 1.0f);
    expect_color(d.text_accent, 0.92f, 0.72f, 0.28f, 1.0f);
    expect_color(d.text_info, 0.42f, 0.88f, 0.98f, 1.0f);
    expect_color(d.text_good, 0.40f, 0.90f, 0.55f, 1.0f);
    expect_color(d.text_bad, 0.95f, 0.38f, 0.34f, 1.0f);
    expect_color(d.text, 0.88f, 0.87f, 0.84f, 1.0f);
    expect_color(d.text_muted, 0.62f, 0.65f, 0.68f, 1.0f);
}

TEST(UiTheme, AlphaScalingKeepsTheColourAndClampsTheAlpha) {
    const uint32_t muted = theme_palette(1).ink_muted;
    struct Case {
        uint32_t color;
        float k;
        uint32_t alpha;
    };
    // The dark muted ink has alpha 255, so k of 0.45 gives 114.75, stored as 114; the vellum veil
    // has alpha 88, and 0.65 times 0.55 is 0.3575, giving 31.46, stored as 31.
    const Case cases[] = {
        {muted, 0.45f, 114},                    // 114.75 truncated
        {muted, 1.0f, 255},
        {muted, 3.0f, 255},                     // never above 255
        {muted, -0.5f, 0},                      // negative: 0
        {muted, 0.0f, 0},
        {muted, std::nanf(""), 0},
        {theme_palette(0).veil, 0.5f, 44},      // 88 x 0.5
        {theme_palette(0).veil, 2.0f, 176},
        {theme_palette(0).veil, 0.65f * 0.55f, 31},   // a product applied once: 31.46
    };
    // Each case must change only the top byte: alpha is compared after a shift of 24, and the low
    // 24 bits must equal the input's red, green and blue.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.k);
        const uint32_t out = with_alpha(c.color, c.k);
        EXPECT_EQ(out >> 24, c.alpha);
        EXPECT_EQ(out & 0x00FFFFFFu, c.color & 0x00FFFFFFu);
    }
}

// The library's colours follow the theme from the very frame it changes; the sizes set at
// start-up stay.
TEST(UiTheme, LibraryColoursAppliedEveryFrame) {
    UiHarness h(HarnessGame::Sandbox);
    ImGuiStyle& style = ImGui::GetStyle();
    // One frame is enough for the theme's colours to reach the library's global style; the
    // expected text colour equals the vellum palette's text.
    h.frame();
    expect_color(style.Colors[ImGuiCol_Text], 0.11f, 0.09f, 0.08f, 1.0f);
    expect_color(style.Colors[ImGuiCol_WindowBg], 0.91f, 0.88f, 0.81f, 0.96f);
    expect_color(style.Colors[ImGuiCol_TabActive], 0.70f, 0.58f, 0.40f, 1.00f);
    expect_color(style.Colors[ImGuiCol_TabUnfocusedActive], 0.76f, 0.68f, 0.55f, 1.00f);
    expect_color(style.Colors[ImGuiCol_TableRowBgAlt], 0.45f, 0.38f, 0.28f, 0.08f);
    // A colour the vellum table leaves alone keeps the light preset's value.
    ImGuiStyle light;
    ImGui::StyleColorsLight(&light);
    expect_color(style.Colors[ImGuiCol_NavHighlight], light.Colors[ImGuiCol_NavHighlight].x,
                 light.Colors[ImGuiCol_NavHighlight].y, light.Colors[ImGuiCol_NavHighlight].z,
                 light.Colors[ImGuiCol_NavHighlight].w);

    // The next frame must already carry dark colours, with no restart or extra frame between.
    h.ui->theme = 1;
    h.frame();
    expect_color(style.Colors[ImGuiCol_PopupBg], 0.08f, 0.10f, 0.12f, 0.96f);
    expect_color(style.Colors[ImGuiCol_ButtonActive], 0.82f, 0.56f, 0.18f, 1.00f);
    // Under the dark theme the text colour is the library's dark preset value, not a palette
    // entry.
    ImGuiStyle dark;
    ImGui::StyleColorsDark(&dark);
    expect_color(style.Colors[ImGuiCol_Text], dark.Colors[ImGuiCol_Text].x, dark.Colors[ImGuiCol_Text].y,
                 dark.Colors[ImGuiCol_Text].z, dark.Colors[ImGuiCol_Text].w);

    // The sizes checked here hold after the theme switch: the frame padding of 5 by 3 is the same
    // as at scale 1.
    EXPECT_FLOAT_EQ(style.WindowRounding, 0.0f);
    EXPECT_FLOAT_EQ(style.FramePadding.x, 5.0f);
    EXPECT_FLOAT_EQ(style.FramePadding.y, 3.0f);
    EXPECT_FLOAT_EQ(style.ItemSpacing.x, 6.0f);
}

TEST(UiTheme, BaseStyleSizesScaleAndClearColours) {
    UiHarness h(HarnessGame::None, false);
    // At scale 2 the sizes double, so the frame padding of 5 at scale 1 reads 10.
    apply_base_style(2.0f);
    ImGuiStyle& style = ImGui::GetStyle();
    EXPECT_FLOAT_EQ(style.FramePadding.x, 10.0f);
    EXPECT_FLOAT_EQ(style.ItemSpacing.y, 8.0f);
    // The base style has the game's own dark colours but no popup colour of its own.
    expect_color(style.Colors[ImGuiCol_WindowBg], 0.07f, 0.08f, 0.10f, 0.94f);
    ImGuiStyle dark;
    ImGui::StyleColorsDark(&dark);
    // Only alpha is compared: the popup background keeps whatever the dark preset gave it.
    EXPECT_FLOAT_EQ(style.Colors[ImGuiCol_PopupBg].w, dark.Colors[ImGuiCol_PopupBg].w);
    // Puts the shared global style back at scale 1 before the remaining checks.
    apply_base_style(1.0f);

    // Theme 0 has its own clear colour, and any other number, 7 included, falls to the dark one.
    expect_color(theme_clear_color(0), 0.918f, 0.89f, 0.824f, 1.0f);
    expect_color(theme_clear_color(1), 0.04f, 0.05f, 0.06f, 1.0f);
    expect_color(theme_clear_color(7), 0.04f, 0.05f, 0.06f, 1.0f);

    // Both factors at 0.8 give a style scale of 1.0, while 2.0 and 1.5 give 1.75, their mean.
    EXPECT_FLOAT_EQ(style_scale_for_content_scale(0.8f, 0.8f), 1.0f);
    EXPECT_FLOAT_EQ(style_scale_for_content_scale(2.0f, 1.5f), 1.75f);
    // The font is 13 pixels at scale 1, and 13 times 1.75 is 22.75, which comes out as 23.
    EXPECT_FLOAT_EQ(interface_font_pixels(1.75f), 23.0f);
    EXPECT_FLOAT_EQ(interface_font_pixels(1.0f), 13.0f);
}

}  // namespace
}  // namespace colony
