// The instrument bands: the top bar's buttons, the single-hour step, the ribbon's forecast and status, the commission tracker.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <limits>
#include <string>

#include "ui_harness.h"

namespace colony {
namespace {

using testing::click_item;
using testing::HarnessGame;
using testing::ProbeScope;
using testing::UiHarness;

// A harness whose frames give the interface no time, so the pacing runs no hour of its own.
struct StillHarness : UiHarness {
    explicit StillHarness(HarnessGame game = HarnessGame::Sandbox) : UiHarness(game) { dt = 0.0f; }
};

TEST(UiBands, OneHourStepRunsTheWorldsHourAlonePausedOrNot) {
    for (bool paused : {true, false}) {
        StillHarness h;
        ProbeScope probe;
        h.ui->paused = paused;
        h.ui->hour_accumulator = 0.3f;
        // An autosave would be due, and a rule that moves the camera would fire on any terminal hour.
        h.ui->autosave_interval_hours = 1;
        h.ui->last_autosave_hour = h.world.hours_elapsed - 10;
        PersistentRule rule;
        rule.id = 1;
        rule.property = "pop";
        rule.op = ">";
        rule.threshold = 0.0f;
        rule.command = "cam 500 500";
        h.world.rules.push_back(rule);
        const float cam_x = h.ui->camera_x;
        const int32_t hours = h.world.hours_elapsed;
        const int32_t last_autosave = h.ui->last_autosave_hour;
        h.frame();

        ASSERT_TRUE(click_item(h, probe, "+1H"));
        EXPECT_EQ(h.world.hours_elapsed, hours + 1) << "paused " << paused;
        EXPECT_EQ(h.ui->paused, paused);
        EXPECT_FLOAT_EQ(h.ui->hour_accumulator, 0.3f);
        EXPECT_EQ(h.ui->last_autosave_hour, last_autosave);
        EXPECT_FALSE(std::filesystem::exists(kAutosavePath));
        EXPECT_FLOAT_EQ(h.ui->camera_x, cam_x);
        EXPECT_FALSE(h.world.rules[0].tripped);

        ASSERT_TRUE(click_item(h, probe, "+1H"));
        EXPECT_EQ(h.world.hours_elapsed, hours + 2);
    }
}

TEST(UiBands, TimeButtonsPauseAndSetTheSpeed) {
    StillHarness h;
    ProbeScope probe;
    h.frame();
    ASSERT_TRUE(click_item(h, probe, "pause"));
    EXPECT_TRUE(h.ui->paused);
    ASSERT_TRUE(click_item(h, probe, "pause"));   // the button keeps its place and identity
    EXPECT_FALSE(h.ui->paused);

    const struct {
        const char* button;
        int32_t speed;
    } speeds[] = {{"4x", 4}, {"24x", 24}, {"168x", 168}, {"1x", 1}};
    for (const auto& s : speeds) {
        h.ui->paused = true;
        ASSERT_TRUE(click_item(h, probe, s.button));
        EXPECT_EQ(h.ui->sim_speed, s.speed) << s.button;
        EXPECT_FALSE(h.ui->paused) << s.button;
    }
    // Every time button keeps its width whatever the state, so the row never shifts.
    const float pause_w = probe.probe.items["pause"].max.x - probe.probe.items["pause"].min.x;
    h.ui->paused = true;
    h.frames(2);
    EXPECT_FLOAT_EQ(probe.probe.items["pause"].max.x - probe.probe.items["pause"].min.x, pause_w);
}

TEST(UiBands, WindowAndMenuButtonsChangeTheirFields) {
    StillHarness h;
    ProbeScope probe;
    h.frame();
    h.ui->menu_page = static_cast<int32_t>(MenuPage::Settings);
    ASSERT_TRUE(click_item(h, probe, "menu"));
    EXPECT_TRUE(h.ui->in_main_menu);
    EXPECT_EQ(h.ui->menu_page, 0);
    h.ui->in_main_menu = false;
    h.frame();

    const struct {
        const char* button;
        bool ControlRoomUI::*flag;
    } toggles[] = {{"tech", &ControlRoomUI::show_tech_tree},
                   {"save_load", &ControlRoomUI::show_save_load},
                   {"compendium", &ControlRoomUI::show_compendium}};
    for (const auto& t : toggles) {
        ASSERT_TRUE(click_item(h, probe, t.button));
        EXPECT_TRUE((*h.ui).*t.flag) << t.button;
        // The windows themselves are other screens; close the flag again from the bar.
        ASSERT_TRUE(click_item(h, probe, t.button));
        EXPECT_FALSE((*h.ui).*t.flag) << t.button;
    }
}

TEST(UiBands, WireButtonStartsFromTheSelectedSiteAndEndsClean) {
    StillHarness h;
    ProbeScope probe;
    h.frame();
    h.ui->selected_node = 2;
    h.ui->wire_feed_target_node = 5;
    h.ui->wire_target_pin = 1;
    ASSERT_TRUE(click_item(h, probe, "wire"));
    EXPECT_TRUE(h.ui->wiring_mode);
    EXPECT_EQ(h.ui->wire_source_node, 2);
    EXPECT_EQ(h.ui->wire_feed_target_node, -1);
    EXPECT_EQ(h.ui->wire_target_pin, -1);
    EXPECT_EQ(h.ui->selected_node, -1);

    h.ui->wire_feed_target_node = 4;
    ASSERT_TRUE(click_item(h, probe, "wire"));
    EXPECT_FALSE(h.ui->wiring_mode);
    EXPECT_EQ(h.ui->wire_source_node, -1);
    EXPECT_EQ(h.ui->wire_feed_target_node, -1);
    EXPECT_EQ(h.ui->wire_target_pin, -1);
}

TEST(UiBands, ALostColonyOffersNoTimeControls) {
    StillHarness h;
    ProbeScope probe;
    h.world.colony_lost = true;
    h.ui->paused = true;
    h.frames(2);
    EXPECT_FALSE(probe.has("pause"));
    EXPECT_FALSE(probe.has("+1H"));
    EXPECT_FALSE(probe.has("1x"));
    EXPECT_TRUE(probe.has("menu"));
    EXPECT_TRUE(probe.has("compendium"));
}

// Draws the ribbon alone in a frame of its own with a given map width, laid out for it as the
// frame's layout lays it out.
void draw_ribbon(UiHarness& h, float map_w) {
    ImGui::SetCurrentContext(h.context);
    ImGui::GetIO().DisplaySize = ImVec2(float(h.width), float(h.height));
    ImGui::NewFrame();
    h.ui->map_w = map_w;
    h.ui->lay_out_bands();
    h.ui->render_weather_and_crisis_ribbon();
    ImGui::Render();
}

// Seven days only on a map wider than 58 font sizes, and only where they leave the status room
// for its figures: just above 58 font sizes the seven days would leave it none, so five show.
TEST(UiBands, RibbonShowsSevenForecastDaysOnlyOnAWideMap) {
    const float fs = 13.0f;   // the harness's font
    const struct {
        float map_w;
        int days;
        bool status_with_days;
    } cases[] = {{58.0f * fs, 5, true}, {58.0f * fs + 1.0f, 5, true}, {1400.0f, 7, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.map_w);
        UiHarness h;
        // Days of water and food as wide as a landing's (the layout is what is tested here).
        const size_t at = static_cast<size_t>(h.world.history_index);
        h.world.history[static_cast<size_t>(HistorySeries::WATER_DAYS)][at] = 3.0f;
        h.world.history[static_cast<size_t>(HistorySeries::FOOD_DAYS)][at] = 8.6f;
        ProbeScope probe;
        draw_ribbon(h, c.map_w);
        EXPECT_TRUE(probe.has("forecast:" + std::to_string(c.days - 1)));
        EXPECT_FALSE(probe.has("forecast:" + std::to_string(c.days)));
        EXPECT_EQ(testing::screen_has_text("| NOMINAL (W"), c.status_with_days);
    }
}

TEST(UiBands, RibbonStatusIsTheFirstWarningThatApplies) {
    struct Case {
        float water_days, food_days, temp_c, sheltered;
        const char* status;
    };
    const Case cases[] = {
        {1.4f, 1.0f, -5.0f, 10.0f, "status:water"},   // both short: water only
        {1.5f, 1.9f, 10.0f, 90.0f, "status:food"},    // 1.5 days of water is not critical
        {1.5f, 2.0f, 10.0f, 90.0f, "status:nominal"}, // 2 days of food is not low
        {9.0f, 9.0f, -0.1f, 74.9f, "status:frost"},
        {9.0f, 9.0f, 0.0f, 50.0f, "status:nominal"},  // frost needs below 0
        {9.0f, 9.0f, -0.1f, 75.0f, "status:nominal"}, // and under 75 % sheltered
    };
    for (const Case& c : cases) {
        UiHarness h;
        ProbeScope probe;
        const size_t at = static_cast<size_t>(h.world.history_index);
        h.world.history[static_cast<size_t>(HistorySeries::WATER_DAYS)][at] = c.water_days;
        h.world.history[static_cast<size_t>(HistorySeries::FOOD_DAYS)][at] = c.food_days;
        h.world.temperature_c = c.temp_c;
        h.world.sheltered_pct = c.sheltered;
        draw_ribbon(h, 1400.0f);
        int shown = 0;
        for (const char* s : {"status:water", "status:food", "status:frost", "status:nominal"}) shown += probe.has(s);
        EXPECT_EQ(shown, 1) << c.status;
        EXPECT_TRUE(probe.has(c.status)) << c.status;
    }
    // On a map too narrow for it after five forecast days, the status on a row of its own.
    UiHarness h;
    ProbeScope probe;
    draw_ribbon(h, 40.0f * 13.0f);
    ASSERT_TRUE(probe.has("status:nominal"));
    ASSERT_TRUE(probe.has("forecast:4"));
    EXPECT_GE(h.ui->ribbon_rows.count, 2);
    EXPECT_GT(probe.probe.items.at("status:nominal").min.y, probe.probe.items.at("forecast:0").max.y);
}

TEST(UiBands, TrackerHeightsFeedTheLayout) {
    StillHarness h(HarnessGame::Campaign);
    ProbeScope probe;
    h.frames(4);
    const float collapsed = h.ui->tracker_collapsed_h;
    EXPECT_GT(collapsed, 0.0f);
    EXPECT_FLOAT_EQ(h.ui->tracker_h, collapsed);
    EXPECT_FLOAT_EQ(h.ui->map_y, h.ui->top_bar_h + h.ui->ribbon_h + collapsed);
    EXPECT_FLOAT_EQ(h.ui->tracker_expanded_h, 0.0f);

    ASSERT_TRUE(click_item(h, probe, "tracker_toggle"));
    h.frames(4);
    EXPECT_TRUE(h.ui->tracker_expanded);
    const float expanded = h.ui->tracker_expanded_h;
    EXPECT_GT(expanded, collapsed + 3.0f * 13.0f);   // the brief and a line and bar per goal
    EXPECT_FLOAT_EQ(h.ui->tracker_collapsed_h, collapsed);
    EXPECT_FLOAT_EQ(h.ui->tracker_h, expanded);
    EXPECT_FLOAT_EQ(h.ui->map_y, h.ui->top_bar_h + h.ui->ribbon_h + expanded);

    h.ui->show_commission_tracker = false;
    h.frames(2);
    EXPECT_FLOAT_EQ(h.ui->tracker_h, 0.0f);

    // A sandbox has no tracker.
    StillHarness sandbox;
    ProbeScope p2;
    sandbox.frames(2);
    EXPECT_FALSE(p2.has("tracker_toggle"));
    EXPECT_FLOAT_EQ(sandbox.ui->tracker_h, 0.0f);
}

TEST(UiBands, TrackerLocateButtonsSetTheCameraAndTheRing) {
    StillHarness h(HarnessGame::Campaign);
    ProbeScope probe;
    ASSERT_GE(h.world.commission_steps.size(), 2u);
    for (CommissionStep& s : h.world.commission_steps) s.done = false;
    CommissionStep& first = h.world.commission_steps[0];
    first.has_target = true;
    first.target_x = 40.5f;
    first.target_y = -12.0f;
    h.world.commission_steps[1].has_target = true;
    h.world.commission_steps[1].target_x = -7.0f;
    h.world.commission_steps[1].target_y = 3.0f;
    h.frames(2);
    ASSERT_TRUE(click_item(h, probe, "tracker_locate"));
    EXPECT_FLOAT_EQ(h.ui->camera_x, 40.5f);
    EXPECT_FLOAT_EQ(h.ui->camera_y, -12.0f);
    EXPECT_FLOAT_EQ(h.ui->locate_marker_pos.x, 40.5f);
    EXPECT_FLOAT_EQ(h.ui->locate_marker_pos.y, -12.0f);
    EXPECT_FLOAT_EQ(h.ui->locate_pulse_timer, 6.0f);

    h.ui->tracker_expanded = true;
    h.frames(3);
    ASSERT_TRUE(click_item(h, probe, "goal_locate:1"));
    EXPECT_FLOAT_EQ(h.ui->camera_x, -7.0f);
    EXPECT_FLOAT_EQ(h.ui->locate_marker_pos.y, 3.0f);

    // A goal that is done never offers a locate button, target or not; with every goal done the
    // bar has none either.
    for (CommissionStep& s : h.world.commission_steps) s.done = true;
    probe.clear();
    h.frames(2);
    EXPECT_FALSE(probe.has("tracker_locate"));
    EXPECT_FALSE(probe.has("goal_locate:0"));
    EXPECT_FALSE(probe.has("goal_locate:1"));
    h.world.commission_steps.clear();
    h.frames(2);   // an empty commission draws too
}

// Every number the bands print keeps a bounded width, whatever the world holds (a temperature
// locked at 1e38 once pushed the buttons off the bar): the values beyond a reading's width show
// as its limit with ">" or "<", what is no number as "--".
TEST(UiBands, NumbersOfAnySizeKeepTheirWidthAndTheButtonsStayOnTheBar) {
    const float nan = std::nanf(""), inf = std::numeric_limits<float>::infinity();
    const struct {
        float v;
        const char* temp;
        const char* day;
        const char* pct;
        const char* status;   // days past what is shown as a number read ">999d"
    } cases[] = {
        {1e38f, ">999.9C", "[D+0:>999..>999C]", "(>999%)", "| NOMINAL (Water >999d | Food >999d)"},
        {-1e38f, "<-999.9C", "[D+0:<-999..<-999C]", "(<-999%)", "| WATER CRIT (<-999.0d)"},
        {nan, "--C", "[D+0:--..--C]", "(--%)", "| NOMINAL (Water no need | Food no need)"},
        {inf, ">999.9C", "[D+0:>999..>999C]", "(>999%)", "| NOMINAL (Water >999d | Food >999d)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.temp);
        StillHarness h(HarnessGame::Campaign);
        ColonyWorld& w = h.world;
        w.temperature_c = c.v;
        for (WeatherForecastDay& d : w.forecast) d.low_c = d.high_c = c.v;
        const size_t at = static_cast<size_t>(w.history_index);
        w.history[static_cast<size_t>(HistorySeries::WATER_DAYS)][at] = c.v;
        w.history[static_cast<size_t>(HistorySeries::FOOD_DAYS)][at] = c.v;
        w.sheltered_pct = c.v;
        ASSERT_FALSE(w.commission_steps.empty());
        for (CommissionStep& s : w.commission_steps) s.done = false;
        w.commission_steps[0].progress = c.v;
        h.frames(2);   // the tracker fits its height to what it shows in its first frame
        EXPECT_TRUE(testing::screen_has_text(std::string("| ") + c.temp + " |"));
        EXPECT_TRUE(testing::screen_has_text(c.day));
        EXPECT_TRUE(testing::screen_has_text(c.pct));
        EXPECT_TRUE(testing::screen_has_text(c.status)) << c.status;

        const auto compendium = testing::find_screen_texts("[C] COMPENDIUM");
        ASSERT_EQ(compendium.size(), 1u);
        EXPECT_LE(compendium[0].max.x, static_cast<float>(h.width));
    }
}

}  // namespace
}  // namespace colony
