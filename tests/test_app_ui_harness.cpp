// The headless interface harness itself: frames run without a window, layout and theme follow the display.
#include <gtest/gtest.h>

#include "ui_harness.h"

namespace colony {
namespace {

using testing::HarnessGame;
using testing::UiHarness;

TEST(UiHarness, RunsFramesOnTheSandboxAndOnTheMenu) {
    UiHarness h(HarnessGame::Sandbox);
    ASSERT_FALSE(h.world.sites.empty());
    EXPECT_EQ(h.ui->camera_x, h.world.base_x);
    h.frames(3);
    EXPECT_FLOAT_EQ(h.ui->display_w, 1920.0f);
    EXPECT_FLOAT_EQ(h.ui->map_w, 1920.0f - h.ui->right_panel_w);

    UiHarness menu(HarnessGame::None, false);
    menu.frames(2);
    EXPECT_TRUE(menu.ui->in_main_menu);
}

TEST(UiHarness, LayoutOfASmallWindow) {
    UiHarness h(HarnessGame::Sandbox);
    h.width = 500;
    h.height = 400;
    h.frame();
    EXPECT_FLOAT_EQ(h.ui->display_w, 640.0f);
    EXPECT_FLOAT_EQ(h.ui->display_h, 480.0f);
    // 13-pixel font, frame height 19 (13 + 2 x 3 padding): the bands' rows wrap onto three rows
    // each across 640 pixels, 33 and 27 pixels tall for the first, 23 and 17 for each more.
    EXPECT_FLOAT_EQ(h.ui->top_bar_h, 33.0f + 2.0f * 23.0f);
    EXPECT_FLOAT_EQ(h.ui->ribbon_h, 27.0f + 2.0f * 17.0f);
    ImVec2 s = h.ui->world_to_screen(12.5f, -3.0f);
    ImVec2 w = h.ui->screen_to_world(s.x, s.y);
    EXPECT_NEAR(w.x, 12.5f, 1e-4f);
    EXPECT_NEAR(w.y, -3.0f, 1e-4f);
}

}  // namespace
}  // namespace colony
