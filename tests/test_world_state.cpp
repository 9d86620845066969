// Tests of the world's records: construction defaults, display names and shared helpers.
#include <gtest/gtest.h>

#include <cstring>

#include "world.h"

namespace colony {
namespace {

// A default-built world must have every container empty and every scalar at its constructor value.
// The history ring and forecast are checked element by element, so a changed default in any slot
// fails here.
TEST(WorldState, FreshWorldHoldsNoGameAndItsDefaults) {
    ColonyWorld w;
    EXPECT_TRUE(w.sites.empty());
    EXPECT_TRUE(w.routes.empty());
    EXPECT_TRUE(w.people.empty());
    EXPECT_TRUE(w.catalog.roles.empty());
    EXPECT_EQ(w.terrain.seed, 187204u);
    EXPECT_EQ(w.mode, GameMode::SANDBOX);
    EXPECT_TRUE(w.instant_build);
    EXPECT_EQ(w.year, 1);
    EXPECT_EQ(w.day, 42);
    EXPECT_EQ(w.hour, 6);
    EXPECT_EQ(w.hours_elapsed, 0);
    EXPECT_FLOAT_EQ(w.temperature_c, 11.5f);
    EXPECT_EQ(w.weather_label, "CRISP SURVEY CLEAR");
    EXPECT_FLOAT_EQ(w.base_x, 4.0f);
    EXPECT_FLOAT_EQ(w.sheltered_pct, 92.0f);
    EXPECT_FLOAT_EQ(w.locked_temperature_c, 12.0f);
    EXPECT_EQ(w.history_index, 0);
    for (const auto& row : w.history) {
        // ASSERT ends the test at the first nonzero sample instead of reporting every slot of the
        // ring.
        for (float v : row) ASSERT_EQ(v, 0.0f);
    }
    for (const WeatherForecastDay& d : w.forecast) {
        EXPECT_STREQ(d.label, "CLEAR");
        EXPECT_FLOAT_EQ(d.low_c, 2.0f);
        EXPECT_FLOAT_EQ(d.high_c, 12.0f);
        EXPECT_FLOAT_EQ(d.wind, 3.0f);
    }
    for (int32_t n : w.deaths_by_cause) EXPECT_EQ(n, 0);
}

TEST(WorldState, RecordDefaults) {
    Person p;
    EXPECT_TRUE(p.alive);
    EXPECT_FALSE(p.child);
    EXPECT_EQ(p.site, -1);
    EXPECT_FLOAT_EQ(p.age_years, 26.0f);
    EXPECT_FLOAT_EQ(p.nutrition_pct, 88.0f);
    EXPECT_FLOAT_EQ(p.hydration_pct, 92.0f);
    EXPECT_FLOAT_EQ(p.fat_kg, 11.5f);
    EXPECT_FLOAT_EQ(p.muscle_kg, 28.0f);
    EXPECT_FLOAT_EQ(p.body_water_l, 42.0f);
    EXPECT_FLOAT_EQ(p.core_temp_c, 37.0f);
    EXPECT_FLOAT_EQ(p.fatigue_pct, 12.0f);
    EXPECT_FLOAT_EQ(p.skill, 0.45f);
    EXPECT_EQ(p.death_cause, DeathCause::NONE);

    // The per-site fields are split across two records: SiteNode holds elevation and the built and
    // breaker flags, while SiteState holds status, status code, capacity and gate.
    SiteNode s;
    const SiteState st;
    // The status is compared through its display text, so only the shown word is pinned, not the
    // enum's numeric value.
    EXPECT_EQ(status_word_text(st.status.word), "NOMINAL");
    EXPECT_EQ(st.status_code, -1);
    EXPECT_FLOAT_EQ(st.capacity, 5000.0f);
    EXPECT_FLOAT_EQ(s.elevation_m, 80.0f);
    EXPECT_TRUE(s.built && s.breaker_closed && st.gate_open);

    RouteWire r;
    EXPECT_TRUE(r.active && RouteState{}.signal_on);
    EXPECT_FLOAT_EQ(r.capacity_factor, 1.0f);
    EXPECT_FLOAT_EQ(r.profile.mean_cost, 1.0f);
    EXPECT_FLOAT_EQ(r.profile.speed_factor, 1.0f);

    SaveSlotInfo slot;
    EXPECT_EQ(slot.mode, GameMode::CAMPAIGN);
    EXPECT_EQ(slot.population, 30);
    ScoutExpedition scout;
    EXPECT_FLOAT_EQ(scout.survey_radius, 11.0f);
    EXPECT_TRUE(scout.active);
    PersistentRule rule;
    EXPECT_TRUE(rule.enabled);
    EXPECT_EQ(rule.last_trip_hour, -1);
}

TEST(WorldState, DisplayNameFallsBackToCallsign) {
    struct Case {
        const char* custom;
        const char* callsign;
        const char* shown;
    };
    // A non-empty custom name wins. An empty one falls back to the callsign, and with both empty
    // the shown name is empty too.
    const Case cases[] = {
        {"Woodland Feller Alpha", "POW.001#3", "Woodland Feller Alpha"},
        {"", "POW.001#3", "POW.001#3"},
        {"", "", ""},
    };
    for (const Case& c : cases) {
        SiteNode s;
        s.custom_name = c.custom;
        s.callsign = c.callsign;
        EXPECT_EQ(s.display_name(), c.shown);
    }
}

TEST(WorldState, RoadUpgradeFactors) {
    // Values 0 to 5 each have their own factor. The cases expect 6 and 255, cast from outside that
    // range, to give 1.0, meaning no speed change.
    const std::pair<int, float> cases[] = {{0, 1.0f}, {1, 1.35f}, {2, 1.85f}, {3, 2.2f},
                                           {4, 2.0f}, {5, 2.5f},  {6, 1.0f},  {255, 1.0f}};
    for (auto [value, factor] : cases) {
        // Streaming the raw value names the failing case in the report.
        EXPECT_FLOAT_EQ(road_upgrade_factor(static_cast<RoadUpgrade>(value)), factor) << value;
    }
}

TEST(WorldState, WholePercentCutsWithoutLosingAPoint) {
    // 0.15f + 0.38f need not be exactly 0.53 in single precision, yet whole_percent must still
    // give 53. Likewise the second step (about 0.91) gives 91.
    float p = 0.15f;
    p = std::min(p + 0.38f, 1.0f);
    EXPECT_EQ(whole_percent(p), 53);
    p = std::min(p + 0.38f, 1.0f);
    EXPECT_EQ(whole_percent(p), 91);
    // 0.999 must cut down to 99 rather than round up to 100, while exactly 1.0 gives 100.
    EXPECT_EQ(whole_percent(0.999f), 99);
    EXPECT_EQ(whole_percent(0.0f), 0);
    EXPECT_EQ(whole_percent(1.0f), 100);
}

}  // namespace
}  // namespace colony
