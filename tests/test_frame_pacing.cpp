// Frame pacing and resting: the sleep to the next refresh where the swap does not wait, and when a still game may leave frames undrawn.
#include <gtest/gtest.h>

#include "frame_pacing.h"
#include "ui_harness.h"

namespace colony {
namespace {

// Swaps that return at once (no vertical sync) are spaced a period apart by the sleep; a swap
// that waited for the display (a frame a whole period long) sleeps nothing; a late frame carries
// no debt into the next.
TEST(FramePacer, SleepsToTheNextPeriodOnlyWhereTheSwapDidNotWait) {
    FramePacer p;
    p.set_refresh(50);   // 20 ms
    EXPECT_DOUBLE_EQ(p.wait_after_swap(1.000), 0.0);
    EXPECT_NEAR(p.wait_after_swap(1.002), 0.018, 1e-9);   // no sync: slept to 1.020
    EXPECT_NEAR(p.wait_after_swap(1.025), 0.015, 1e-9);   // began at 1.020, next at 1.040
    EXPECT_DOUBLE_EQ(p.wait_after_swap(1.060), 0.0);      // synced or slow: no sleep
    EXPECT_DOUBLE_EQ(p.wait_after_swap(1.200), 0.0);      // late by far: starts again from now
    EXPECT_NEAR(p.wait_after_swap(1.201), 0.019, 1e-9);
    p.set_refresh(0);   // unknown: 60 Hz
    EXPECT_DOUBLE_EQ(p.period_s, 1.0 / 60.0);
}

TEST(FramePacer, RestsOnlyWhileNothingMoves) {
    struct Case {
        const char* what;
        RestFacts facts;
        bool rests;
    };
    const Case cases[] = {
        {"moving, minimised", {true, false, true, 100}, false},
        {"moving, focused, still hands", {false, true, true, 100}, false},
        {"still, minimised", {true, false, false, 0}, true},
        {"still, not focused", {false, false, false, 0}, true},
        {"still, focused, just after input", {false, true, false, kFramesAfterInput - 1}, false},
        {"still, focused, input settled", {false, true, false, kFramesAfterInput}, true},
    };
    for (const Case& c : cases) EXPECT_EQ(should_rest(c.facts), c.rests) << c.what;
}

using testing::UiHarness;

// What keeps a paused game drawing: each of these alone, from a still paused game screen.
TEST(FramePacer, PausedGameWantsFramesOnlyWhileSomethingMoves) {
    UiHarness h;
    h.ui->paused = true;
    h.frames(3);
    EXPECT_FALSE(h.ui->wants_frames()) << "a paused game screen with nothing moving";

    struct Case {
        const char* what;
        void (*set)(ControlRoomUI&, ImGuiIO&);
    };
    const Case cases[] = {
        {"time runs", [](ControlRoomUI& ui, ImGuiIO&) { ui.paused = false; }},
        {"the main menu's map drifts", [](ControlRoomUI& ui, ImGuiIO&) { ui.in_main_menu = true; }},
        {"a toast shows", [](ControlRoomUI& ui, ImGuiIO&) { ui.show_toast("SAVED", 2.0f); }},
        {"the locate ring pulses", [](ControlRoomUI& ui, ImGuiIO&) { ui.locate_pulse_timer = 3.0f; }},
        {"a capture flashes", [](ControlRoomUI& ui, ImGuiIO&) { ui.flash_timer = 0.2f; }},
        {"a screenshot is asked for", [](ControlRoomUI& ui, ImGuiIO&) { ui.screenshot_requested = true; }},
        {"quit is asked for", [](ControlRoomUI& ui, ImGuiIO&) { ui.quit_requested = true; }},
        {"a panning key is held", [](ControlRoomUI&, ImGuiIO& io) { io.KeysDown[io.KeyMap[ImGuiKey_LeftArrow]] = true; }},
        {"a drag holds the button", [](ControlRoomUI&, ImGuiIO& io) { io.MouseDown[0] = true; }},
    };
    for (const Case& c : cases) {
        c.set(*h.ui, h.io());
        EXPECT_TRUE(h.ui->wants_frames()) << c.what;
        // Back to the still paused screen for the next case.
        ControlRoomUI& ui = *h.ui;
        ui.paused = true;
        ui.in_main_menu = false;
        ui.toast_timer = ui.locate_pulse_timer = ui.flash_timer = 0.0f;
        ui.screenshot_requested = ui.quit_requested = false;
        std::fill(std::begin(h.io().KeysDown), std::end(h.io().KeysDown), false);
        std::fill(std::begin(h.io().MouseDown), std::end(h.io().MouseDown), false);
        ASSERT_FALSE(h.ui->wants_frames()) << "after " << c.what;
    }
}

}  // namespace
}  // namespace colony
