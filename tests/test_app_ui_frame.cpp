// The interface's frame: layout for window and font sizes, map <-> screen conversion, the toast and the capture flash, what each kind of frame draws, the library's layout file.
#include <gtest/gtest.h>

#include <cmath>

#include "child_process.h"
#include "ui_harness.h"

namespace colony {
namespace {

using testing::HarnessGame;
using testing::UiHarness;

// The game has the interface library write its layout file ("imgui.ini"), with stdio of its own:
// under a file-size limit (`ulimit -f`) that write fails instead of ending the game.
TEST(UiFrame, PastTheFileSizeLimitTheLayoutFileFailsAndTheGameLivesOn) {
    testing::TempWorkDir cwd;
    const colony_test::ChildOutcome child = colony_test::run_in_child([]() -> std::string {
        if (!colony_test::limit_file_size_as_ulimit_does(16)) return "the file-size limit cannot be set";
        ImGuiContext* context = ImGui::CreateContext();
        configure_interface_io(true);
        ImGuiIO& io = ImGui::GetIO();
        io.DisplaySize = ImVec2(800, 600);
        io.DeltaTime = 1.0f / 60.0f;
        io.Fonts->AddFontDefault();
        unsigned char* pixels = nullptr;
        int w = 0, h = 0;
        io.Fonts->GetTexDataAsRGBA32(&pixels, &w, &h);
        ImGui::NewFrame();
        ImGui::Begin("A window whose place the layout file keeps");
        ImGui::End();
        ImGui::EndFrame();
        if (!io.IniFilename) return "no layout file is written";
        ImGui::SaveIniSettingsToDisk(io.IniFilename);
        ImGui::DestroyContext(context);
        return "";
    });
    EXPECT_TRUE(child.ok()) << child.describe();
}

// Labels keep 511 bytes and are never cut inside a character, whatever the text put in.
TEST(InterfaceLabels, LongTextIsCutBeforeTheSplitCharacter) {
    EXPECT_EQ(ui_printf("%s [%d]", "SILO", 3), "SILO [3]");
    const std::string fill(510, 'x');
    const std::string cut = ui_printf("%s\u00b2tail", fill.c_str());   // "²" takes bytes 511-512
    EXPECT_EQ(cut, fill);
    EXPECT_EQ(ui_printf("%s\u00b2", std::string(509, 'x').c_str()).size(), 511u);
}

struct LayoutCase {
    int32_t width, height;
    float font_scale;
    HarnessGame game;
    float display_w, display_h, top_bar_h, ribbon_h, tracker_h, right_panel_w, bottom_strip_h, map_y, map_w, map_h;
};

// The harness font is 13 px with a frame height of 19 (frame padding 3). A band is one row
// tall, and a row of buttons (19 + 4 spacing) or of text (13 + 4) taller for each row more its
// items wrap onto.
const LayoutCase kLayouts[] = {
    // The bar on three rows across 640 px, the ribbon too across a map of 352.
    {500, 400, 1.0f, HarnessGame::Sandbox, 640, 480, 79, 61, 0, 288, 124.8f, 140, 352, 215.2f},
    {1920, 1080, 1.0f, HarnessGame::Sandbox, 1920, 1080, 33, 27, 0, 494, 175.5f, 60, 1426, 844.5f},
    // The right panel widened to 490 px for its six tabs side by side (31 % would be 396.8); the
    // ribbon on two rows.
    {1280, 720, 1.0f, HarnessGame::Sandbox, 1280, 720, 33, 44, 0, 490, 144, 77, 790, 499},
    // Font 19.5 px, frame height 25.5; the panel widened to 682 px for its tabs (else 595.2); the
    // ribbon on two rows of 23.5 px.
    {1920, 1080, 1.5f, HarnessGame::Sandbox, 1920, 1080, 45.825f, 61.525f, 0, 682, 216, 107.35f, 1238, 756.65f},
    // Font 10.4 px: the layout takes at least 12 px and a frame height of 18.
    {1600, 900, 0.8f, HarnessGame::Sandbox, 1600, 900, 32, 26, 0, 456, 162, 58, 1144, 680},
};

TEST(UiFrame, LayoutForWindowAndFontSizes) {
    for (const LayoutCase& c : kLayouts) {
        SCOPED_TRACE(::testing::Message() << c.width << "x" << c.height << " scale " << c.font_scale);
        UiHarness h(c.game);
        h.ui->paused = true;
        h.width = c.width;
        h.height = c.height;
        h.ui->font_scale = c.font_scale;
        h.frames(2);   // the font scale set in one frame sizes the next
        EXPECT_NEAR(h.ui->display_w, c.display_w, 1e-3f);
        EXPECT_NEAR(h.ui->display_h, c.display_h, 1e-3f);
        EXPECT_NEAR(h.ui->top_bar_h, c.top_bar_h, 1e-3f);
        EXPECT_NEAR(h.ui->ribbon_h, c.ribbon_h, 1e-3f);
        EXPECT_NEAR(h.ui->tracker_h, c.tracker_h, 1e-3f);
        EXPECT_NEAR(h.ui->right_panel_w, c.right_panel_w, 1e-3f);
        EXPECT_NEAR(h.ui->bottom_strip_h, c.bottom_strip_h, 1e-3f);
        EXPECT_NEAR(h.ui->map_y, c.map_y, 1e-3f);
        EXPECT_NEAR(h.ui->map_w, c.map_w, 1e-3f);
        EXPECT_NEAR(h.ui->map_h, c.map_h, 1e-3f);
        EXPECT_NEAR(h.ui->map_center_x, c.map_w / 2.0f, 1e-3f);
        EXPECT_NEAR(h.ui->map_center_y, c.map_y + c.map_h / 2.0f, 1e-3f);
    }
}

// A campaign docks the commission tracker under the ribbon: its collapsed height is the one the
// tracker measured for itself, else the frame height plus 10.
TEST(UiFrame, CampaignTrackerMovesTheMapDown) {
    UiHarness h(HarnessGame::Campaign);
    h.ui->paused = true;
    h.frames(3);
    const float t = h.ui->tracker_collapsed_h > 0.0f ? h.ui->tracker_collapsed_h : 29.0f;
    EXPECT_NEAR(h.ui->tracker_h, t, 1e-3f);
    EXPECT_NEAR(h.ui->map_y, 60.0f + t, 1e-3f);
    EXPECT_NEAR(h.ui->map_h, 1080.0f - 60.0f - t - 175.5f, 1e-3f);
    h.ui->show_commission_tracker = false;
    h.frame();
    EXPECT_FLOAT_EQ(h.ui->tracker_h, 0.0f);
    EXPECT_FLOAT_EQ(h.ui->map_y, 60.0f);
}

TEST(UiFrame, FontScaleIsClampedWhenApplied) {
    UiHarness h(HarnessGame::Sandbox);
    h.ui->paused = true;
    for (float s : {0.2f, 3.0f}) {
        h.ui->font_scale = s;
        h.frame();
        EXPECT_FLOAT_EQ(h.io().FontGlobalScale, std::clamp(s, 0.8f, 1.5f));
    }
}

TEST(UiFrame, MapAndScreenPositionsAreInverse) {
    UiHarness h(HarnessGame::Sandbox);
    h.ui->paused = true;
    h.frame();
    for (float zoom : {kMinZoom, 26.0f, kMaxZoom}) {
        h.ui->zoom = zoom;
        h.ui->camera_x = -37.25f;
        h.ui->camera_y = 140.5f;
        for (ImVec2 p : {ImVec2(0, 0), ImVec2(-37.25f, 140.5f), ImVec2(512.0f, -260.75f)}) {
            const ImVec2 s = h.ui->world_to_screen(p.x, p.y);
            const ImVec2 w = h.ui->screen_to_world(s.x, s.y);
            EXPECT_NEAR(w.x, p.x, 1e-3f);
            EXPECT_NEAR(w.y, p.y, 1e-3f);
        }
        // The camera sits at the map's centre; y grows downward.
        const ImVec2 c = h.ui->world_to_screen(-37.25f, 140.5f);
        EXPECT_FLOAT_EQ(c.x, h.ui->map_center_x);
        EXPECT_FLOAT_EQ(c.y, h.ui->map_center_y);
        EXPECT_FLOAT_EQ(h.ui->world_to_screen(-37.25f, 141.5f).y, h.ui->map_center_y + zoom);
    }
}

// ---- toast and flash ----

// Whether the foreground draw list of the last frame holds a vertex of this colour.
bool foreground_has_colour(uint32_t colour) {
    const ImDrawList* fg = ImGui::GetForegroundDrawList();
    for (const ImDrawVert& v : fg->VtxBuffer) {
        if (v.col == colour) return true;
    }
    return false;
}

// The top-left and bottom-right corners of the vertices of one colour on the foreground list.
bool foreground_bounds(uint32_t colour, ImVec2& lo, ImVec2& hi) {
    bool any = false;
    for (const ImDrawVert& v : ImGui::GetForegroundDrawList()->VtxBuffer) {
        if (v.col != colour) continue;
        if (!any) lo = hi = v.pos;
        lo.x = std::min(lo.x, v.pos.x);
        lo.y = std::min(lo.y, v.pos.y);
        hi.x = std::max(hi.x, v.pos.x);
        hi.y = std::max(hi.y, v.pos.y);
        any = true;
    }
    return any;
}

TEST(UiFrame, ToastCardSitsCentredAtTheTopOfTheMapAndCountsDown) {
    for (int32_t theme : {0, 1}) {
        SCOPED_TRACE(theme);
        UiHarness h(HarnessGame::Sandbox);
        h.ui->paused = true;
        h.ui->theme = theme;
        h.ui->show_toast("QUICK SAVED TO [saves/quicksave.col]", kToastSeconds);
        h.frame(0.5f);
        EXPECT_FLOAT_EQ(h.ui->toast_timer, 3.0f);
        const ThemePalette& pal = theme_palette(theme);
        const ImVec2 text = ImGui::CalcTextSize("QUICK SAVED TO [saves/quicksave.col]");
        ImVec2 lo, hi;
        ASSERT_TRUE(foreground_bounds(pal.card, lo, hi));
        EXPECT_NEAR(lo.x, h.ui->map_center_x - text.x / 2.0f - 14.0f, 1.0f);
        EXPECT_NEAR(hi.x, h.ui->map_center_x + text.x / 2.0f + 14.0f, 1.0f);
        EXPECT_NEAR(lo.y, h.ui->map_y + 10.0f, 1.0f);
        EXPECT_NEAR(hi.y, h.ui->map_y + text.y + 22.0f, 1.0f);
        EXPECT_TRUE(foreground_has_colour(pal.info));
        EXPECT_TRUE(foreground_has_colour(pal.ink_strong));
        h.frames(7, 0.5f);
        EXPECT_FLOAT_EQ(h.ui->toast_timer, 0.0f);
        EXPECT_FALSE(foreground_has_colour(pal.card));
    }
}

TEST(UiFrame, ToastTimeRunsOnTheMenuAndWhilePaused) {
    UiHarness h(HarnessGame::Sandbox, /*leave_menu=*/false);
    h.ui->show_toast("X", 1.0f);
    h.frame(0.25f);
    EXPECT_FLOAT_EQ(h.ui->toast_timer, 0.75f);
    EXPECT_TRUE(foreground_has_colour(theme_palette(0).card));
    h.ui->in_main_menu = false;
    h.ui->paused = true;
    h.frame(0.25f);
    EXPECT_FLOAT_EQ(h.ui->toast_timer, 0.5f);
    // An empty toast text draws nothing.
    h.ui->toast_text.clear();
    h.frame(0.1f);
    EXPECT_FALSE(foreground_has_colour(theme_palette(0).card));
}

TEST(UiFrame, FlashFadesOverTheWholeFramebuffer) {
    UiHarness h(HarnessGame::Sandbox);
    h.ui->paused = true;
    h.ui->flash_timer = 0.25f;
    h.frame(0.1f);   // 0.15 left: alpha trunc(0.6 x 130) = 78
    EXPECT_NEAR(h.ui->flash_timer, 0.15f, 1e-6f);
    ImVec2 lo, hi;
    ASSERT_TRUE(foreground_bounds(pack_rgba(255, 255, 255, 78), lo, hi));
    EXPECT_FLOAT_EQ(lo.x, 0.0f);
    EXPECT_FLOAT_EQ(lo.y, 0.0f);
    EXPECT_FLOAT_EQ(hi.x, float(h.width));
    EXPECT_FLOAT_EQ(hi.y, float(h.height));
    h.frame(0.2f);
    EXPECT_FLOAT_EQ(h.ui->flash_timer, 0.0f);
    EXPECT_FALSE(foreground_bounds(pack_rgba(255, 255, 255, 78), lo, hi));
}

// ---- kinds of frames ----

TEST(UiFrame, CleanMapFrameTakesNoKeysAndRunsNoTime) {
    UiHarness h(HarnessGame::Sandbox);
    h.ui->autosave_interval_hours = 0;
    h.ui->sim_speed = 168;
    h.ui->capturing_clean_map = true;
    const int32_t start = h.world.hours_elapsed;
    h.tap(keys::kSpace);
    h.tap(keys::kT);
    h.frame(0.0f);
    EXPECT_FALSE(h.ui->paused);
    EXPECT_FALSE(h.ui->show_tech_tree);
    EXPECT_EQ(h.world.hours_elapsed, start);
    // The global keys are read before the map-only frame returns.
    h.tap(keys::kF12);
    EXPECT_TRUE(h.ui->screenshot_requested);
}

TEST(UiFrame, WithoutAWorldNothingHappens) {
    UiHarness h(HarnessGame::None, false);
    ControlRoomUI lonely(nullptr);
    lonely.show_toast("X", 2.0f);
    ImGui::NewFrame();
    lonely.update_and_render(0.5f, 800, 600);
    ImGui::Render();
    EXPECT_FLOAT_EQ(lonely.toast_timer, 2.0f);
    EXPECT_FLOAT_EQ(lonely.display_w, 1600.0f);
}

TEST(UiFrame, ScoutSelectionPastTheListIsDroppedBeforeTheInspectorDraws) {
    UiHarness h(HarnessGame::Sandbox);
    h.ui->paused = true;
    h.ui->selected_scout = int32_t(h.world.scouts.size()) + 2;
    h.frame();
    EXPECT_EQ(h.ui->selected_scout, -1);
}

}  // namespace
}  // namespace colony
