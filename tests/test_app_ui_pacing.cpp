// Pacing of simulated time: hours per frame at each speed, the caps, the accumulator, what stops the clock, and the autosave.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "ui_harness.h"

namespace colony {
namespace {

using testing::HarnessGame;
using testing::UiHarness;

struct PacingCase {
    int32_t speed;
    float dt;                 // s
    float start_accumulator;  // half seconds
    int32_t hours;            // hours run in the frame
    float accumulator;        // left afterwards
};

// Speed S adds S x dt to the accumulator; each hour takes 0.5 off it; a frame runs at most 24
// hours up to speed 168 and min(S / 4, 96) above; a capped frame more than four hours behind
// drops the rest down to 0.5.
const PacingCase kPacingCases[] = {
    {1, 0.5f, 0.0f, 1, 0.0f},
    {1, 0.25f, 0.0f, 0, 0.25f},
    {1, 0.25f, 0.25f, 1, 0.0f},
    {4, 0.25f, 0.0f, 2, 0.0f},
    {24, 0.1f, 0.0f, 4, 0.4f},
    {24, 0.05f, 0.3f, 3, 0.0f},
    {168, 0.1f, 0.0f, 24, 0.5f},     // 16.8 gained, 24 hours, 4.8 left > 2: dropped to 0.5
    {168, 0.075f, 0.0f, 24, 0.6f},   // 12.6 gained, 24 hours, 0.6 left: kept
    {200, 0.1f, 0.0f, 40, 0.0f},     // cap 50 not reached
    {200, 0.5f, 0.0f, 50, 0.5f},     // cap 50
    {2500, 0.1f, 0.0f, 96, 0.5f},    // 625 hours wanted, cap 96
    {2500, 0.001f, 0.0f, 5, 0.0f},
};

TEST(UiPacing, HoursPerFrameAtEachSpeedWithAccumulatorAndCaps) {
    UiHarness h(HarnessGame::Sandbox);
    h.ui->autosave_interval_hours = 0;
    for (const PacingCase& c : kPacingCases) {
        SCOPED_TRACE(::testing::Message() << "speed " << c.speed << " dt " << c.dt);
        h.ui->sim_speed = c.speed;
        h.ui->hour_accumulator = c.start_accumulator;
        const int32_t before = h.world.hours_elapsed;
        h.ui->run_paced_time(c.dt);
        EXPECT_EQ(h.world.hours_elapsed - before, c.hours);
        EXPECT_NEAR(h.ui->hour_accumulator, c.accumulator, 1e-4f);
        EXPECT_NEAR(h.ui->hour_progress, std::clamp(2.0f * c.accumulator, 0.0f, 1.0f), 2e-4f);
    }
}

TEST(UiPacing, SpeedOneAtSixtyFramesASecondRunsAnHourEveryThirtyFrames) {
    UiHarness h(HarnessGame::Sandbox);
    h.ui->autosave_interval_hours = 0;
    const int32_t start = h.world.hours_elapsed;
    // 1/64 s is exact in binary, so 32 frames make exactly half a second.
    h.frames(31, 1.0f / 64.0f);
    EXPECT_EQ(h.world.hours_elapsed, start);
    h.frame(1.0f / 64.0f);
    EXPECT_EQ(h.world.hours_elapsed, start + 1);
    // The animation clock runs at min(speed, 8) times real time.
    h.ui->anim_clock = 0.0f;
    h.ui->sim_speed = 24;
    h.frame(0.5f);
    EXPECT_FLOAT_EQ(h.ui->anim_clock, 4.0f);
}

TEST(UiPacing, NothingAdvancesInTheMenuPausedLostOrInACleanMapFrame) {
    UiHarness h(HarnessGame::Sandbox);
    h.ui->autosave_interval_hours = 0;
    h.ui->sim_speed = 24;
    const int32_t start = h.world.hours_elapsed;

    h.ui->in_main_menu = true;
    h.frames(5, 0.1f);
    EXPECT_EQ(h.world.hours_elapsed, start);
    EXPECT_FLOAT_EQ(h.ui->hour_accumulator, 0.0f);
    h.ui->in_main_menu = false;

    h.ui->paused = true;
    h.frames(5, 0.1f);
    EXPECT_EQ(h.world.hours_elapsed, start);
    h.ui->paused = false;

    h.ui->capturing_clean_map = true;
    h.frames(3, 0.1f);
    EXPECT_EQ(h.world.hours_elapsed, start);
    EXPECT_FLOAT_EQ(h.ui->hour_accumulator, 0.0f);
    h.ui->capturing_clean_map = false;

    h.world.colony_lost = true;
    h.frames(3, 0.1f);
    EXPECT_EQ(h.world.hours_elapsed, start);
    EXPECT_TRUE(h.ui->paused);
    // Space cannot lift the pause of a lost colony.
    h.tap(keys::kSpace);
    EXPECT_TRUE(h.ui->paused);
}

TEST(UiPacing, TheHourInWhichTheColonyDiesStaysOnTheAccumulatorAndPauses) {
    UiHarness h(HarnessGame::Sandbox);
    h.ui->autosave_interval_hours = 0;
    for (Person& p : h.world.people) p.alive = false;
    h.ui->sim_speed = 24;
    const int32_t start = h.world.hours_elapsed;
    h.ui->run_paced_time(0.1f);   // 2.4 half seconds: four hours wanted
    ASSERT_TRUE(h.world.colony_lost);
    EXPECT_EQ(h.world.hours_elapsed, start + 1);
    EXPECT_TRUE(h.ui->paused);
    EXPECT_NEAR(h.ui->hour_accumulator, 2.4f, 1e-5f);
    h.ui->paused = false;
    h.ui->run_paced_time(0.1f);
    EXPECT_TRUE(h.ui->paused);
    EXPECT_EQ(h.world.hours_elapsed, start + 1);
}

TEST(UiPacing, AutosaveAtTheIntervalOncePerFrameWithItsToast) {
    UiHarness h(HarnessGame::Sandbox);
    const int32_t start = h.world.hours_elapsed;
    h.ui->last_autosave_hour = start;
    h.ui->sim_speed = 23;
    h.ui->run_paced_time(0.5f);   // 11.5 half seconds: 23 hours
    EXPECT_EQ(h.world.hours_elapsed, start + 23);
    EXPECT_FALSE(std::filesystem::exists(kAutosavePath));
    h.ui->hour_accumulator = 0.0f;
    h.ui->sim_speed = 1;
    h.ui->run_paced_time(0.5f);   // the 24th
    EXPECT_EQ(h.world.hours_elapsed, start + 24);
    EXPECT_TRUE(std::filesystem::exists(kAutosavePath));
    EXPECT_EQ(h.ui->last_autosave_hour, start + 24);
    EXPECT_EQ(h.ui->toast_text, "AUTOSAVED TO [saves/autosave.col]");
    EXPECT_FLOAT_EQ(h.ui->toast_timer, kAutosaveToastSeconds);

    // 96 hours in one frame cross four intervals but save once, at the first.
    h.ui->sim_speed = 2500;
    h.ui->hour_accumulator = 0.0f;
    const int32_t before = h.world.hours_elapsed;
    h.ui->run_paced_time(0.1f);
    EXPECT_EQ(h.world.hours_elapsed, before + 96);
    EXPECT_EQ(h.ui->last_autosave_hour, start + 48);
    // The next frame saves at its first hour, as the clock is long past the interval.
    h.ui->hour_accumulator = 0.0f;
    h.ui->sim_speed = 1;
    h.ui->run_paced_time(0.5f);
    EXPECT_EQ(h.ui->last_autosave_hour, h.world.hours_elapsed);

    // Interval 0 is off.
    h.ui->autosave_interval_hours = 0;
    h.ui->last_autosave_hour = 0;
    h.ui->run_paced_time(0.5f);
    EXPECT_EQ(h.ui->last_autosave_hour, 0);
}

TEST(UiPacing, AFailedAutosaveIsSilentAndWaitsAWholeInterval) {
    UiHarness h(HarnessGame::Sandbox);
    // A plain file where the saves folder should be: every save fails.
    { std::ofstream(kSavesFolder) << "not a folder"; }
    const int32_t start = h.world.hours_elapsed;
    h.ui->last_autosave_hour = start - 24;
    h.ui->sim_speed = 1;
    h.ui->run_paced_time(0.5f);
    EXPECT_EQ(h.ui->last_autosave_hour, start + 1);
    EXPECT_TRUE(h.ui->toast_text.empty());
    EXPECT_FLOAT_EQ(h.ui->toast_timer, 0.0f);
    // Not retried at the next hour.
    h.ui->run_paced_time(0.5f);
    EXPECT_EQ(h.ui->last_autosave_hour, start + 1);
}

// Loading a game starts the autosave clock from the loaded hour: no autosave at once after
// loading a later game, and no long silence after loading an earlier one.
TEST(UiPacing, AutosaveClockFollowsAQuickLoad) {
    UiHarness h(HarnessGame::Sandbox);
    h.world.hours_elapsed = 1000;
    ASSERT_TRUE(h.world.save_to_file(kQuickSavePath));
    h.world.hours_elapsed = 40;
    h.ui->last_autosave_hour = 0;
    h.tap(keys::kF9);
    h.finish_load();
    ASSERT_EQ(h.world.hours_elapsed, 1000);
    EXPECT_EQ(h.ui->last_autosave_hour, 1000);
    h.ui->sim_speed = 1;
    h.ui->hour_accumulator = 0.0f;
    h.ui->run_paced_time(0.5f);
    EXPECT_FALSE(std::filesystem::exists(kAutosavePath));

    // A later autosave clock than the loaded game: saving resumes an interval after the load.
    h.ui->last_autosave_hour = 5000;
    h.tap(keys::kF9);
    h.finish_load();
    EXPECT_EQ(h.ui->last_autosave_hour, 1000);
    h.ui->paused = false;
    h.ui->sim_speed = 24;
    h.ui->hour_accumulator = 0.0f;
    h.ui->run_paced_time(1.0f);   // 24 hours
    EXPECT_TRUE(std::filesystem::exists(kAutosavePath));
    EXPECT_EQ(h.ui->last_autosave_hour, 1024);
}

}  // namespace
}  // namespace colony
