// The extinction report: a starved colony's figures, the mortality tally, and retry, load and main menu.
#include <gtest/gtest.h>

#include <imgui_internal.h>

#include <cstdio>
#include <string>

#include "ui_harness.h"

namespace colony {
namespace {

using testing::click_drawn_text;
using testing::find_screen_texts;
using testing::HarnessGame;
using testing::screen_has_text;
using testing::UiHarness;

// The exact title is both the text the tests look for on screen and the window name passed to
// FindWindowByName, so a change in the interface's title must be made here too.
constexpr const char* kReportTitle = "EXPEDITION FAILED // COLONY EXTINCTION REPORT";

// Every colonist wasting away with no fat left: the next hour kills them all of starvation.
void starve_colony(ColonyWorld& w) {
    // Every colonist is set to 0.5 kg of fat, so a single tick_hour is expected to kill the whole
    // colony. An ASSERT failure inside this void helper ends only the helper, not the calling
    // test.
    for (Person& p : w.people) p.fat_kg = 0.5f;
    w.tick_hour();
    ASSERT_TRUE(w.colony_lost);
}

// snprintf writes into a fixed 256-byte buffer and cuts anything longer. The expected strings in
// this file stay well under that size.
std::string format(const char* fmt, auto... args) {
    char buf[256];
    std::snprintf(buf, sizeof buf, fmt, args...);
    return buf;
}

TEST(ExtinctionReport, AStarvedColonyShowsItsFigures) {
    UiHarness h(HarnessGame::Campaign);
    starve_colony(h.world);
    h.frame();
    const ColonyWorld& w = h.world;
    ASSERT_TRUE(screen_has_text(kReportTitle));
    // The denominator is the full people list, dead included, so a wiped colony reads as 0 out of
    // its starting size.
    EXPECT_TRUE(screen_has_text(format("POPULATION 0 / %d", static_cast<int>(w.people.size()))));
    // The hour of loss is split into whole days and leftover hours: 49 hours gives 49 / 24 = 2
    // days and 49 % 24 = 1 hour.
    EXPECT_TRUE(screen_has_text(format("Survival Duration: %d Days, %d Hours", w.lost_at_hour / 24, w.lost_at_hour % 24)));
    EXPECT_TRUE(screen_has_text(format("Timestamp: Y%02d D%03d %02d:00", w.year, w.day, w.hour)));
    EXPECT_TRUE(screen_has_text("Primary Cause: Omega-4: Starvation Cachexia (Caloric Reserves Depleted)"));
    int unlocked = 0;
    for (const TechNodeSpec& n : w.tech_nodes) unlocked += n.unlocked ? 1 : 0;
    // The tier ceiling of 7 and the total of 21 techs are literal text in the expected line. Only
    // the unlocked count is taken from the world.
    EXPECT_TRUE(screen_has_text(format("Commission Tier: Tier %d / 7 (%d/21 Techs)", w.current_tier, unlocked)));
    // Traced example: an explored_count of 5000 gives 5000 × 100 / 1000000 = 0.50 in the printed
    // figure.
    EXPECT_TRUE(screen_has_text(format("Charted Territory: %.2f km2", w.terrain.explored_count * 100.0 / 1000000.0)));
    EXPECT_TRUE(screen_has_text(format("Final Reserves: %.0fL Water | %.0f kcal | %.0fkg Fuel",
                                       double(w.water_reserve_l), double(w.food_reserve_kcal), double(w.fuel_reserve))));
    // All colonists died of the same cause, so the tally has one line whose count equals the
    // population. Its text differs in case from the Primary Cause line.
    EXPECT_TRUE(screen_has_text(format("Omega-4: Starvation cachexia: %d dead", static_cast<int>(w.people.size()))));

    // Centred on the map, its size from the map's.
    ImGuiWindow* win = ImGui::FindWindowByName(kReportTitle);
    ASSERT_NE(win, nullptr);
    // Example: a map width of 1426 gives 0.65 × 1426 = 926.9, which the clamp caps at 680.
    EXPECT_FLOAT_EQ(win->Size.x, std::clamp(0.65f * h.ui->map_w, 520.0f, 680.0f));
    EXPECT_FLOAT_EQ(win->Size.y, std::clamp(0.72f * h.ui->map_h, 380.0f, 520.0f));
    EXPECT_NEAR(win->Pos.x + win->Size.x / 2.0f, h.ui->map_center_x, 1.0f);
    EXPECT_NEAR(win->Pos.y + win->Size.y / 2.0f, h.ui->map_center_y, 1.0f);
}

TEST(ExtinctionReport, TallyKeepsTheOrderOfFirstDeathAndNamesUnknownCauses) {
    UiHarness h(HarnessGame::Campaign);
    ColonyWorld& w = h.world;
    for (size_t i = 0; i < w.people.size(); ++i) {
        Person& p = w.people[i];
        p.alive = false;
        // Even indices get dehydration, index 1 gets an empty cause (reported as unknown), and the
        // other odd indices get hypothermia. With 10 people that is 5 dehydration, 1 unknown and 4
        // hypothermia, matching (n+1)/2 and n/2−1. First deaths come at indices 0, 1 and 3, which
        // fixes the vertical order checked below.
        p.cause_text = i == 1 ? "" : (i % 2 == 0 ? "Omega-6: Fatal dehydration" : "Omega-1: Hypothermia");
    }
    // The loss is marked by hand rather than through tick_hour, so lost_at_hour must be set as
    // well.
    w.colony_lost = true;
    w.lost_at_hour = 49;
    h.frame();
    const int n = static_cast<int>(w.people.size());
    const auto dehydration = find_screen_texts(format("Omega-6: Fatal dehydration: %d dead", (n + 1) / 2));
    const auto unknown = find_screen_texts("Unknown Omega Failure: 1 dead");
    const auto cold = find_screen_texts(format("Omega-1: Hypothermia: %d dead", n / 2 - 1));
    // A size of one proves each tally line is drawn exactly once, so that index 0 can be read
    // safely.
    ASSERT_EQ(dehydration.size(), 1u);
    ASSERT_EQ(unknown.size(), 1u);
    ASSERT_EQ(cold.size(), 1u);
    EXPECT_LT(dehydration[0].min.y, unknown[0].min.y);
    EXPECT_LT(unknown[0].min.y, cold[0].min.y);
    EXPECT_TRUE(screen_has_text("Survival Duration: 2 Days, 1 Hours"));
}

TEST(ExtinctionReport, RetryStartsTheSameModeAndSeedWithAtLeastTenColonists) {
    const struct {
        GameMode mode;
        uint32_t seed;
        int32_t colonists;
        int32_t retried;
    } cases[] = {
        {GameMode::CAMPAIGN, 5151, 40, 40},
        {GameMode::CAMPAIGN, 6262, 3, 10},
        {GameMode::SANDBOX, 7373, 85, 85},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.seed);
        UiHarness h(HarnessGame::None);
        h.world.catalog = testing::shipped_catalog();
        h.world.start_new_game(c.mode, c.seed, c.colonists, false);
        ASSERT_EQ(static_cast<int32_t>(h.world.people.size()), c.colonists);
        // The colony is lost as the world marks it (its people are gone, whatever killed them).
        for (Person& p : h.world.people) {
            p.alive = false;
            p.cause_text = "Omega-4: Starvation cachexia";
        }
        h.world.colony_lost = true;
        // instant_build is captured before the retry so the test can check it survives the
        // restart.
        const bool instant = h.world.instant_build;
        // Each of these interface fields is dirtied so the assertions after the retry prove it was
        // reset.
        h.ui->selected_node = 4;
        h.ui->wiring_mode = true;
        h.ui->paused = true;
        h.ui->last_autosave_hour = 999;
        ASSERT_TRUE(click_drawn_text(h, "[RETRY SEED]"));

        EXPECT_FALSE(h.world.colony_lost);
        EXPECT_EQ(h.world.mode, c.mode);
        EXPECT_EQ(h.world.terrain.seed, c.seed);
        EXPECT_EQ(h.world.instant_build, instant);
        // The retried head count is checked only for campaigns.
        if (c.mode == GameMode::CAMPAIGN) {
            EXPECT_EQ(static_cast<int32_t>(h.world.people.size()), c.retried);
        }
        EXPECT_EQ(h.ui->toast_text, "EXPEDITION RESTARTED ON SEED #" + std::to_string(c.seed));
        EXPECT_EQ(h.ui->selected_node, -1);
        EXPECT_FALSE(h.ui->wiring_mode);
        EXPECT_FALSE(h.ui->paused);
        EXPECT_EQ(h.ui->last_autosave_hour, 0);
        EXPECT_EQ(h.ui->camera_x, h.world.base_x);
        h.frame();
        EXPECT_FALSE(screen_has_text(kReportTitle));
    }
}

TEST(ExtinctionReport, LoadArchiveAndMainMenuLeadOn) {
    UiHarness h(HarnessGame::Campaign);
    // The save is made while the colony is alive, so loading it must clear colony_lost and restore
    // alive_count.
    ASSERT_TRUE(h.world.save_to_file("saves/before.col"));
    const int32_t alive = h.world.alive_count;
    starve_colony(h.world);

    // The main menu hides the report; the game brings it back while the colony is still lost.
    ASSERT_TRUE(click_drawn_text(h, "[MAIN MENU]"));
    EXPECT_TRUE(h.ui->in_main_menu);
    EXPECT_EQ(h.ui->menu_page, 0);
    h.frame();
    EXPECT_FALSE(screen_has_text(kReportTitle));
    EXPECT_TRUE(screen_has_text("RETURN TO GAME"));
    ASSERT_TRUE(click_drawn_text(h, "RETURN TO GAME"));
    h.frame();
    EXPECT_TRUE(screen_has_text(kReportTitle));

    // The archive opens over the report, and a load ends it.
    ASSERT_TRUE(click_drawn_text(h, "[LOAD ARCHIVE]"));
    EXPECT_TRUE(h.ui->show_save_load);
    h.frame();
    EXPECT_TRUE(screen_has_text("COLONY ARCHIVE"));
    // Both titles being on screen shows the archive opens over the report, without closing it.
    EXPECT_TRUE(screen_has_text(kReportTitle));
    ASSERT_TRUE(click_drawn_text(h, "[LOAD]"));
    h.finish_load();
    EXPECT_EQ(h.ui->toast_text, "LOADED [before.col]");
    EXPECT_FALSE(h.world.colony_lost);
    EXPECT_EQ(h.world.alive_count, alive);
    h.frame();
    EXPECT_FALSE(screen_has_text(kReportTitle));
    EXPECT_FALSE(screen_has_text("COLONY ARCHIVE"));
}

}  // namespace
}  // namespace colony
