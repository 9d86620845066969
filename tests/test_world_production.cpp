// Tests of the hourly production step: efficiency, supply and working level, status words, construction, stocks, spills.
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <memory>
#include <string>
#include <vector>

#include "../bench/bench_colonies.h"
#include "world.h"
#include "world_fingerprint.h"
#include "world_fixture.h"

namespace colony {
namespace {

using namespace colony::testing;

class WorldProduction : public ::testing::Test {
protected:
    void SetUp() override { load_fixture(w); }
    SiteNode& site(int32_t i) { return w.sites[static_cast<size_t>(i)]; }
    ColonyWorld w;
};

TEST_F(WorldProduction, WorkedExampleHalfCrewHalfSupply) {
    int32_t s = add_role(w, "MEAL_SIFTER");  // nominal crew 4, flour 48 a day in, bread 24 a day out
    crew_site(w, s, 2);
    w.inputs_of(s)[0].amount = 0.5f;
    w.update_sites_and_production();

    EXPECT_NEAR(w.state_of(s).efficiency, 0.4875f, 1e-5f);
    EXPECT_NEAR(w.state_of(s).output_rate, 0.25f, 1e-4f);  // 1 an hour at level 0.25, nowhere to spill
    EXPECT_EQ(w.status_word(s), "THROTTLED");
    EXPECT_EQ(w.status_tag(s), "");
    EXPECT_EQ(w.state_of(s).status_code, -1);
    EXPECT_NEAR(w.inputs_of(s)[0].amount, 0.0f, 1e-5f);  // used 2 x 0.25 of the 0.5 held
    EXPECT_FLOAT_EQ(w.state_of(s).local_temp_c, 10.0f);
}

TEST_F(WorldProduction, StatusOfSitesThatDoNotWork) {
    struct Case {
        const char* name;
        void (*arrange)(ColonyWorld&, int32_t);
        const char* word;
        const char* text;
        const char* tag;
        int32_t code;
    };
    const Case cases[] = {
        {"breaker open", [](ColonyWorld& w, int32_t s) { w.sites[s].breaker_closed = false; }, "PAUSED (MANUAL)",
         "", "[PAUSED]", -1},
        {"gate closed", [](ColonyWorld& w, int32_t s) { w.state_of(s).gate_open = false; }, "GATED OFF (SIGNAL)",
         "IN-GATE held low by upstream comparator/switch", "[GATED OFF]", -1},
        {"no crew", [](ColonyWorld& w, int32_t s) { w.sites[s].crew.clear(); }, "UNSTAFFED", "0 workers assigned",
         "[! +1 CREW]", -2},
    };
    for (const Case& c : cases) {
        ColonyWorld fresh;
        load_fixture(fresh);
        int32_t s = add_role(fresh, "MEAL_SIFTER");
        crew_site(fresh, s, 4);
        fresh.inputs_of(s)[0].amount = 100.0f;
        c.arrange(fresh, s);
        fresh.update_sites_and_production();
        EXPECT_EQ(fresh.status_word(s), c.word) << c.name;
        EXPECT_EQ(fresh.status_text(s), c.text) << c.name;
        EXPECT_EQ(fresh.status_tag(s), c.tag) << c.name;
        EXPECT_EQ(fresh.state_of(s).status_code, c.code) << c.name;
        EXPECT_EQ(fresh.state_of(s).efficiency, 0.0f) << c.name;
        EXPECT_FLOAT_EQ(fresh.inputs_of(s)[0].amount, 100.0f) << c.name;
        EXPECT_EQ(fresh.state_of(s).output_rate, 0.0f) << c.name;
    }
}

TEST_F(WorldProduction, StockAndSourceStatus) {
    int32_t full = add_stock(w, "SPLIT_FIREWOOD_STACK");
    int32_t low = add_stock(w, "SPLIT_FIREWOOD_STACK");
    int32_t goodless = add_stock(w, "EMPTY_DEPOT");
    int32_t spring = add_env(w, "AQUIFER");
    w.state_of(full).stock = 1.5f;
    w.state_of(low).stock = 1.0f;
    w.update_sites_and_production();

    EXPECT_EQ(w.status_word(full), "NOMINAL");
    EXPECT_EQ(w.status_tag(full), "");
    EXPECT_EQ(w.status_word(low), "DEPLETED");
    EXPECT_EQ(w.status_tag(low), "[! EMPTY SILO]");
    EXPECT_EQ(w.state_of(low).status_code, good_index(w, "FIREWOOD"));
    EXPECT_EQ(w.state_of(goodless).status_code, -1);
    EXPECT_EQ(w.status_word(spring), "NATURAL SOURCE");
}

TEST_F(WorldProduction, InstantBuildCompletesFillsLogsAndProducesInItsFirstHour) {
    int32_t s = add_role(w, "MEAL_SIFTER");
    crew_site(w, s, 4);
    site(s).built = false;
    site(s).build_progress = 0.15f;
    w.update_sites_and_production();

    const SiteNode& n = site(s);
    EXPECT_TRUE(n.built);
    EXPECT_FLOAT_EQ(n.build_progress, 1.0f);
    // Inputs filled to 20 % (flour buffer 144 -> 28.8, then an hour's use), outputs to 15 % plus the hour's make.
    EXPECT_NEAR(w.inputs_of(s)[0].amount, 0.2f * 144.0f - 2.0f * w.state_of(s).efficiency, 1e-3f);
    EXPECT_NEAR(w.inputs_of(s)[1].amount, 0.2f * w.inputs_of(s)[1].capacity, 1e-4f);
    EXPECT_GT(w.state_of(s).output_rate, 0.0f);
    EXPECT_NEAR(w.outputs_of(s)[0].amount, 0.15f * w.outputs_of(s)[0].capacity + w.state_of(s).output_rate, 1e-3f);
    EXPECT_EQ(w.status_word(s), "OPERATIONAL");
    ASSERT_EQ(w.log.size(), 1u);
    EXPECT_EQ(w.log[0].level, 3);
    EXPECT_EQ(w.log[0].site, s);
    EXPECT_EQ(w.log[0].text, "[Y01.D042.06:00] CONSTRUCTION COMPLETE: [" + n.callsign + "] MEAL SIFTER IS NOW OPERATIONAL.");
}

TEST_F(WorldProduction, BlueprintBuildsByWorkersAndShowsWholePercentages) {
    w.instant_build = false;
    int32_t slow = add_role(w, "DOUGH_KNEADER");
    int32_t quick = add_role(w, "MEAL_SIFTER");
    site(slow).built = false;
    site(slow).build_progress = 0.15f;
    site(quick).built = false;
    site(quick).build_progress = 0.15f;
    crew_site(w, quick, 3);
    w.idle_count = 0;

    w.update_sites_and_production();
    EXPECT_TRUE(site(quick).built);
    EXPECT_EQ(w.status_word(slow), "UNDER CONSTRUCTION");
    EXPECT_EQ(w.status_tag(slow), "[BUILDING 53%]");
    EXPECT_EQ(w.state_of(slow).status_code, -3);
    w.update_sites_and_production();
    EXPECT_EQ(w.status_tag(slow), "[BUILDING 91%]");
    EXPECT_NE(w.trace_root_cause(slow).find("BLUEPRINT UNDER CONSTRUCTION (91%)."), std::string::npos);
    w.update_sites_and_production();
    EXPECT_TRUE(site(slow).built);
    EXPECT_EQ(w.status_word(slow), "UNSTAFFED");

    // An idle colonist anywhere in the colony lends a hand: two workers take two hours.
    ColonyWorld two;
    load_fixture(two);
    two.instant_build = false;
    int32_t b = add_role(two, "MEAL_SIFTER");
    two.sites[b].built = false;
    two.sites[b].build_progress = 0.15f;
    crew_site(two, b, 1);
    two.idle_count = 5;
    two.update_sites_and_production();
    EXPECT_EQ(two.status_tag(b), "[BUILDING 91%]");
    two.update_sites_and_production();
    EXPECT_TRUE(two.sites[b].built);
}

TEST_F(WorldProduction, DecommissionedSiteKeepsItsWordAndDoesNothing) {
    int32_t s = add_role(w, "MEAL_SIFTER");
    crew_site(w, s, 4);
    w.inputs_of(s)[0].amount = 50.0f;
    w.update_sites_and_production();
    ASSERT_EQ(w.status_word(s), "OPERATIONAL");
    site(s).label = "[DECOMMISSIONED]";
    w.mark_structure_changed();
    w.state_of(s).status.report = SiteReport::GATED_OFF;   // a text and a tag
    w.state_of(s).status_code = 3;
    float held = w.inputs_of(s)[0].amount;
    w.update_sites_and_production();
    EXPECT_EQ(w.status_word(s), "OPERATIONAL");
    EXPECT_EQ(w.status_text(s), "");
    EXPECT_EQ(w.status_tag(s), "");
    EXPECT_EQ(w.state_of(s).status_code, -1);
    EXPECT_EQ(w.state_of(s).output_rate, 0.0f);
    EXPECT_EQ(w.inputs_of(s)[0].amount, held);
}

TEST_F(WorldProduction, SpoilageTakesItsShareAndNeverMoreThanTheStock) {
    int32_t rack = add_stock(w, "BAKED_BREAD_RACK");     // 0.24 a day: 1 % an hour
    int32_t stack = add_stock(w, "SPLIT_FIREWOOD_STACK");  // no spoilage
    w.state_of(rack).stock = 1000.0f;
    w.state_of(stack).stock = 1000.0f;
    w.update_sites_and_production();
    EXPECT_NEAR(w.state_of(rack).stock, 990.0f, 1e-3f);
    EXPECT_NEAR(w.spoiled_total, 10.0, 1e-3);
    EXPECT_FLOAT_EQ(w.state_of(stack).stock, 1000.0f);

    // A rate above 24 a day would take more than the stock holds in one hour.
    w.catalog.stocks[static_cast<size_t>(site(rack).catalog_index)].spoilage_per_day = 96.0f;
    w.spoiled_total = 0.0;
    w.update_sites_and_production();
    EXPECT_EQ(w.state_of(rack).stock, 0.0f);
    EXPECT_NEAR(w.spoiled_total, 990.0, 1e-3);
    EXPECT_EQ(w.status_word(rack), "DEPLETED");
}

TEST_F(WorldProduction, EmptyInputStarvesTheRole) {
    int32_t s = add_role(w, "MEAL_SIFTER");
    crew_site(w, s, 4);
    w.update_sites_and_production();
    EXPECT_EQ(w.status_word(s), "STARVED / IDLE");
    EXPECT_EQ(w.status_text(s), "Starved of SIFTED_FLOUR on IN-1");
    EXPECT_EQ(w.status_tag(s), "[! NEEDS: SIFTED_FLO]");
    EXPECT_EQ(w.state_of(s).status_code, good_index(w, "SIFTED_FLOUR"));
    EXPECT_EQ(w.state_of(s).output_rate, 0.0f);
    EXPECT_GT(w.state_of(s).efficiency, 0.9f);  // the efficiency itself is unaffected
}

TEST_F(WorldProduction, EnvironmentHarvestNeverEmpties) {
    int32_t s = add_role(w, "FELLER");  // timber from ~WOODLAND, 120 a day
    crew_site(w, s, 2);
    const RoleSpec& role = w.catalog.roles[static_cast<size_t>(site(s).catalog_index)];
    ASSERT_TRUE(is_env_harvest_pin(w.catalog, role, role.inputs[0]));
    float cap = w.inputs_of(s)[0].capacity;
    for (int hour = 0; hour < 3; ++hour) {
        double before = w.harvested_total;
        w.update_sites_and_production();
        EXPECT_EQ(w.status_word(s), "OPERATIONAL");
        EXPECT_GE(w.inputs_of(s)[0].amount, 0.75f * cap);
        EXPECT_NEAR(w.harvested_total - before, 5.0 * w.state_of(s).efficiency, 1e-4);
    }
}

TEST_F(WorldProduction, HarvestPinRule) {
    // A pin linked to a source harvests; so does a pin of a terrain-bound role carrying a raw good;
    // a role that needs no particular ground, a rule pin or a non-material pin never does.
    const Catalog& c = w.catalog;
    const RoleSpec& feller = c.roles[static_cast<size_t>(role_index(w, "FELLER"))];
    const RoleSpec& kettle = c.roles[static_cast<size_t>(role_index(w, "KETTLE_TENDER"))];
    const RoleSpec& splitter = c.roles[static_cast<size_t>(role_index(w, "LOG_SPLITTER"))];
    ASSERT_EQ(kettle.affinity, TerrainAffinity::RIVER);
    ASSERT_EQ(splitter.affinity, TerrainAffinity::ANY);
    EXPECT_TRUE(is_env_harvest_pin(c, feller, feller.inputs[0]));
    EXPECT_TRUE(is_env_harvest_pin(c, kettle, kettle.inputs[0]));  // RAW_WATER on river ground
    EXPECT_FALSE(is_env_harvest_pin(c, splitter, splitter.inputs[0]));
    for (const PinSpec& pin : feller.inputs) {
        if (pin.is_synthetic) {
            EXPECT_FALSE(is_env_harvest_pin(c, feller, pin)) << pin.name;
        }
    }
    PinSpec odd = feller.inputs[0];
    odd.link_kind = LinkKind::MECH_WORK;
    EXPECT_FALSE(is_env_harvest_pin(c, feller, odd));
}

TEST_F(WorldProduction, UnwiredOutputSpillsIntoTheFirstAcceptingStock) {
    int32_t goodless = add_stock(w, "EMPTY_DEPOT");          // accepts nothing
    int32_t removed = add_stock(w, "SPLIT_FIREWOOD_STACK");  // removed: searched like any other once full
    site(removed).label = "[DECOMMISSIONED]";
    w.state_of(removed).stock = w.state_of(removed).capacity;
    int32_t blueprint = add_stock(w, "SPLIT_FIREWOOD_STACK");
    site(blueprint).built = false;
    site(blueprint).build_progress = 0.15f;
    w.instant_build = false;
    int32_t first = add_stock(w, "SPLIT_FIREWOOD_STACK");
    int32_t second = add_stock(w, "SPLIT_FIREWOOD_STACK");
    int32_t s = add_role(w, "LOG_SPLITTER");  // firewood 120 a day out
    crew_site(w, s, 1);
    w.inputs_of(s)[0].amount = 100.0f;
    w.idle_count = 0;
    w.update_sites_and_production();

    float made = 5.0f * w.state_of(s).efficiency;
    EXPECT_NEAR(w.state_of(first).stock, 0.6f * made, 1e-4f);
    EXPECT_EQ(w.state_of(second).stock, 0.0f);
    EXPECT_EQ(w.state_of(removed).stock, w.state_of(removed).capacity);
    EXPECT_EQ(w.state_of(goodless).stock, 0.0f);
    EXPECT_EQ(w.state_of(blueprint).stock, 0.0f);
    EXPECT_NEAR(w.outputs_of(s)[0].amount, 0.4f * made, 1e-4f);
    EXPECT_NEAR(w.state_of(s).output_rate, 0.4f * made, 1e-4f);

    // A full stock is passed over for the next one.
    w.state_of(first).stock = w.state_of(first).capacity;
    w.update_sites_and_production();
    EXPECT_FLOAT_EQ(w.state_of(first).stock, w.state_of(first).capacity);
    EXPECT_GT(w.state_of(second).stock, 0.0f);
}

// A removed store takes no spill: the first standing store that accepts the good does.
TEST_F(WorldProduction, UnwiredOutputSpillsPastARemovedStock) {
    int32_t removed = add_stock(w, "SPLIT_FIREWOOD_STACK");
    int32_t standing = add_stock(w, "SPLIT_FIREWOOD_STACK");
    int32_t s = add_role(w, "LOG_SPLITTER");
    crew_site(w, s, 1);
    ASSERT_TRUE(w.remove_site(removed));
    w.inputs_of(s)[0].amount = 100.0f;
    w.idle_count = 0;
    w.update_sites_and_production();
    const float made = 5.0f * w.state_of(s).efficiency;
    ASSERT_GT(made, 0.0f);
    EXPECT_EQ(w.state_of(removed).stock, 0.0f);
    EXPECT_NEAR(w.state_of(standing).stock, 0.6f * made, 1e-4f);
}

TEST_F(WorldProduction, RawWaterIntoPotableStockTakesLess) {
    int32_t cistern = add_stock(w, "POTABLE_WATER_CISTERN");
    int32_t s = add_role(w, "WELL_WINDLASS");  // raw water 96 a day out, harvested in
    crew_site(w, s, 2);
    w.update_sites_and_production();
    float made = 4.0f * w.state_of(s).efficiency;
    EXPECT_NEAR(w.state_of(cistern).stock, 0.45f * made, 1e-4f);
    EXPECT_NEAR(w.state_of(s).output_rate, 0.4f * made, 1e-4f);
}

TEST_F(WorldProduction, BackedUpOutputAsksForAWireUnlessAnInputStarvedFirst) {
    int32_t s = add_role(w, "LOG_SPLITTER");
    crew_site(w, s, 1);
    w.inputs_of(s)[0].amount = 300.0f;
    w.outputs_of(s)[0].amount = 0.92f * w.outputs_of(s)[0].capacity;
    w.update_sites_and_production();
    EXPECT_EQ(w.status_tag(s), "[! WIRE OUT]");
    EXPECT_EQ(w.state_of(s).status_code, -4);
    EXPECT_EQ(w.status_word(s), "OPERATIONAL");

    // An inactive route out is no route; an active one clears the tag.
    int32_t stack = add_stock(w, "SPLIT_FIREWOOD_STACK");
    w.state_of(stack).stock = w.state_of(stack).capacity;
    int32_t r = add_route(w, s, stack, make_mode("FIREWO-DIR", good_index(w, "FIREWOOD"), 120.0f));
    w.set_route_active(r, false);
    w.update_sites_and_production();
    EXPECT_EQ(w.status_tag(s), "[! WIRE OUT]");
    w.set_route_active(r, true);
    w.update_sites_and_production();
    EXPECT_EQ(w.status_tag(s), "");
    EXPECT_EQ(w.state_of(s).status_code, -1);

    // Starvation wins over the wire tag.
    w.routes.clear();
    w.inputs_of(s)[0].amount = 0.0f;
    w.update_sites_and_production();
    EXPECT_EQ(w.status_tag(s), "[! NEEDS: TIMBER]");
}

// A wire laid or cut during play shows on its two ends at once, with no time passing and no
// buffer changed: the backed-up splitter stops asking for a wire when one leaves it, and asks
// again when it is cut.
TEST_F(WorldProduction, AWireLaidOrCutInPlayShowsAtOnce) {
    int32_t s = add_role(w, "LOG_SPLITTER");
    crew_site(w, s, 1);
    w.inputs_of(s)[0].amount = 300.0f;
    w.outputs_of(s)[0].amount = w.outputs_of(s)[0].capacity;
    int32_t stack = add_stock(w, "SPLIT_FIREWOOD_STACK");
    w.update_sites_and_production();
    ASSERT_EQ(w.status_tag(s), "[! WIRE OUT]");
    const int32_t hours = w.hours_elapsed;
    const float held = w.outputs_of(s)[0].amount, stacked = w.state_of(stack).stock;

    const int32_t r = w.connect_sites_in_play(s, stack, make_mode("FIREWO-DIR", good_index(w, "FIREWOOD"), 120.0f));
    ASSERT_GE(r, 0);
    EXPECT_EQ(w.status_tag(s), "");
    EXPECT_EQ(w.status_word(s), "OPERATIONAL");
    EXPECT_TRUE(w.remove_route_in_play(r));
    EXPECT_EQ(w.status_tag(s), "[! WIRE OUT]");
    EXPECT_FALSE(w.remove_route_in_play(r));

    EXPECT_EQ(w.hours_elapsed, hours);
    EXPECT_EQ(w.outputs_of(s)[0].amount, held);
    EXPECT_EQ(w.state_of(stack).stock, stacked);
}

TEST_F(WorldProduction, CrewSizeFatigueAndDeliveredEffects) {
    struct Case {
        const char* name;
        int crew;
        float fatigue;
        float power;
        float tools;
        float expected;
    };
    // DOUGH_KNEADER: nominal crew 1, no material inputs, rested skill 0.45 gives 0.975 a head.
    const Case cases[] = {
        {"nominal", 1, 12.0f, 0.0f, 1.0f, 0.975f},
        {"over-crewed", 3, 12.0f, 0.0f, 1.0f, 2.925f},
        {"all tired", 2, 80.0f, 0.0f, 1.0f, 0.75f * 1.95f},
        {"power", 1, 12.0f, 0.02f, 1.0f, 0.975f * 1.8f},
        {"too little power", 1, 12.0f, 0.01f, 1.0f, 0.975f},
        {"tools", 1, 12.0f, 0.0f, 1.35f, 0.975f * 1.35f},
    };
    for (const Case& c : cases) {
        ColonyWorld fresh;
        load_fixture(fresh);
        int32_t s = add_role(fresh, "DOUGH_KNEADER");
        crew_site(fresh, s, c.crew);
        for (Person& p : fresh.people) p.fatigue_pct = c.fatigue;
        fresh.state_of(s).power_assist = c.power;
        fresh.state_of(s).tool_multiplier = c.tools;
        fresh.update_sites_and_production();
        EXPECT_NEAR(fresh.state_of(s).efficiency, c.expected, 1e-4f) << c.name;
    }

    // Crew entries naming nobody, or the dead, still count as crew but add no skill.
    int32_t s = add_role(w, "DOUGH_KNEADER");
    crew_site(w, s, 1);
    w.people[0].alive = false;
    site(s).crew.push_back(999);
    w.update_sites_and_production();
    EXPECT_NEAR(w.state_of(s).efficiency, 2.0f * 0.75f, 1e-5f);
}

TEST_F(WorldProduction, ColdSlowsOutdoorWork) {
    struct Case {
        const char* role;
        float air;
        float expected_factor;
        float local;
    };
    const Case cases[] = {
        {"LOG_SPLITTER", -10.0f, 0.7f, -10.0f},
        {"LOG_SPLITTER", -18.4f, 0.45f, -18.4f},
        {"LOG_SPLITTER", -30.0f, 0.45f, -30.0f},
        {"DOUGH_KNEADER", -10.0f, 1.0f, -10.0f},  // INTERNAL
        {"CLAMP_BURNER", -3.0f, 1.0f, 1.0f},      // thermal: its own +4
        {"CLAMP_BURNER", -6.0f, 0.94f, -2.0f},
    };
    for (const Case& c : cases) {
        ColonyWorld fresh;
        load_fixture(fresh);
        fresh.temperature_c = c.air;
        int32_t s = add_role(fresh, c.role);
        crew_site(fresh, s, fresh.catalog.roles[static_cast<size_t>(fresh.sites[s].catalog_index)].crew);
        fresh.update_sites_and_production();
        EXPECT_NEAR(fresh.state_of(s).efficiency, 0.975f * c.expected_factor, 1e-4f) << c.role << " " << c.air;
        EXPECT_NEAR(fresh.state_of(s).local_temp_c, c.local, 1e-4f) << c.role;
    }
}

TEST_F(WorldProduction, LocalTemperatureFollowsElevationAndHeat) {
    int32_t s = add_stock(w, "FLOUR_BIN");
    site(s).elevation_m = 180.0f;
    w.state_of(s).heat_bonus = 3.0f;
    w.update_sites_and_production();
    EXPECT_NEAR(w.state_of(s).local_temp_c, 10.0f - 0.65f + 3.0f, 1e-4f);
}

TEST_F(WorldProduction, SitesNamingNoCatalogRecordAreInert) {
    const std::pair<EndpointKind, int32_t> bad[] = {
        {EndpointKind::ROLE, 999}, {EndpointKind::ROLE, -1}, {EndpointKind::STOCK, 999},
        {EndpointKind::ENV, 999}, {static_cast<EndpointKind>(7), 0},
    };
    int32_t stock = add_stock(w, "SPLIT_FIREWOOD_STACK");
    for (auto [kind, index] : bad) {
        for (bool built : {true, false}) {
            SiteRecord r;
            SiteNode& s = r.node;
            s.id = static_cast<int32_t>(w.sites.size());
            s.kind = kind;
            s.catalog_index = index;
            s.built = built;
            s.build_progress = built ? 1.0f : 0.15f;
            r.state.stock = 50.0f;
            r.outputs.push_back(PinBuffer{0, 0, 10.0f, 50.0f, 0.0f, true});
            const int32_t id = w.append_site(std::move(r));
            w.sites.back().crew.push_back(add_person(w));
            add_route(w, id, stock, make_mode("X", -1, 240.0f));
        }
    }
    for (int hour = 0; hour < 3; ++hour) {
        w.update_signals_and_gates();
        w.update_routes_and_packets();
        w.update_sites_and_production();
    }
    for (size_t i = 1; i < w.sites.size(); ++i) {
        EXPECT_EQ(w.sites[i].built, i % 2 == 1) << i;
        EXPECT_FLOAT_EQ(w.state_of(i).stock, 50.0f) << i;
        EXPECT_FLOAT_EQ(w.outputs_of(i)[0].amount, 10.0f) << i;
        EXPECT_EQ(w.state_of(i).output_rate, 0.0f) << i;
    }
    EXPECT_EQ(w.state_of(stock).stock, 0.0f);
    EXPECT_EQ(w.harvested_total, 0.0);
    EXPECT_TRUE(w.log.empty());
    for (size_t r = 0; r < w.routes.size(); ++r) EXPECT_TRUE(w.packets_of(static_cast<int32_t>(r)).empty());
}

// A grown colony with most of its sites switched off, some of them on again, then all of them,
// hour by hour against its twin whose hourly caches are forgotten before every hour (so every hour
// is worked out as the first of its plan): every site reads the same in both, its status, report,
// effects, gate and temperature, the hour it goes off, while it stays off and the hour it comes on
// again. The switched-off roles show themselves paused, with no work and no effects, at the
// temperature of the air where they stand; the console and panels read those same texts.
TEST(WorldProductionSwitchedOff, SitesReadAsTheFirstHourOfTheirPlanWouldShowThem) {
    auto kept = colony::bench::make_grown(3);
    auto fresh = colony::bench::make_grown(3);
    auto both = [&](auto change) {
        change(*kept);
        change(*fresh);
    };
    auto switch_on = [](ColonyWorld& w, size_t every) {
        for (size_t i = 0; i < w.sites.size(); ++i)
            if (i % every == 0) w.set_breaker(static_cast<int32_t>(i), true);
    };
    int paused_seen = 0;
    for (int h = 1; h <= 30; ++h) {
        SCOPED_TRACE("hour " + std::to_string(h));
        if (h == 5) both(colony::bench::switch_off_most_sites);
        if (h == 14) both([&](ColonyWorld& w) { switch_on(w, 3); });
        if (h == 22) both([&](ColonyWorld& w) { switch_on(w, 1); });
        kept->tick_hour();
        fresh->caches.clear();
        fresh->tick_hour();
        for (size_t i = 0; i < kept->sites.size(); ++i) {
            const int32_t s = static_cast<int32_t>(i);
            Digest a, b;
            digest_site(a, *kept, s);
            digest_site(b, *fresh, s);
            ASSERT_EQ(a.h, b.h) << "site " << i << " reads " << kept->status_text(s) << ", afresh "
                                << fresh->status_text(s);
            const SiteNode& node = kept->sites[i];
            if (node.kind != EndpointKind::ROLE || !node.built || node.breaker_closed) continue;
            const SiteState& st = kept->state_of(s);
            ++paused_seen;
            EXPECT_EQ(kept->status_word(s), "PAUSED (MANUAL)");
            EXPECT_EQ(st.status.report, SiteReport::PAUSED);
            EXPECT_EQ(st.status_code, -1);
            EXPECT_EQ(st.efficiency, 0.0f);
            EXPECT_EQ(st.output_rate, 0.0f);
            EXPECT_EQ(st.power_assist, 0.0f);
            EXPECT_EQ(st.heat_bonus, 0.0f);
            EXPECT_EQ(st.tool_multiplier, 1.0f);
            EXPECT_EQ(st.local_temp_c, kept->temperature_c - 0.0065f * (node.elevation_m - 80.0f));
        }
        ASSERT_EQ(world_digest(*kept), world_digest(*fresh));
    }
    EXPECT_GT(paused_seen, 0);
    // All on again, the colony works as it did: no role stays paused.
    for (size_t i = 0; i < kept->sites.size(); ++i)
        EXPECT_NE(kept->status_word(static_cast<int32_t>(i)), "PAUSED (MANUAL)") << "site " << i;
}


// ---- The statuses outside the hour ----

// What a site shows of its last production hour, exactly.
struct Readout {
    std::string word, text, tag;
    int32_t code = 0;
    float efficiency = 0, output = 0, temperature = 0;
    bool operator==(const Readout&) const = default;
};

void PrintTo(const Readout& r, std::ostream* os) {
    *os << r.word << " " << r.tag << " code " << r.code << " eff " << r.efficiency << " out " << r.output << " at "
        << r.temperature;
}

Readout readout(const ColonyWorld& w, int32_t s) {
    const SiteState& st = w.state_of(s);
    return {std::string(w.status_word(s)), w.status_text(s), w.status_tag(s), st.status_code,
            st.efficiency, st.output_rate, st.local_temp_c};
}

std::vector<float> buffers_of(const ColonyWorld& w, int32_t s) {
    std::vector<float> out;
    for (const PinBuffer& b : w.inputs_of(s)) out.push_back(b.amount);
    for (const PinBuffer& b : w.outputs_of(s)) out.push_back(b.amount);
    return out;
}

std::vector<Readout> readouts(const ColonyWorld& w, size_t count) {
    std::vector<Readout> out;
    for (size_t i = 0; i < count; ++i) out.push_back(readout(w, static_cast<int32_t>(i)));
    return out;
}

// A role of the sandbox that works with at least two colonists on an input the routes fill: the
// hour has drawn that input down since, so a site working it out again on what is left would
// show itself starved.
int32_t working_role_on_routed_input(const ColonyWorld& w) {
    for (size_t i = 0; i < w.sites.size(); ++i) {
        const SiteNode& s = w.sites[i];
        const int32_t index = static_cast<int32_t>(i);
        if (s.kind != EndpointKind::ROLE || s.crew.size() < 2 || w.status_word(index) != "OPERATIONAL") continue;
        for (const RouteWire& r : w.routes)
            if (r.to_site == index && r.eval.link_kind == LinkKind::MATERIAL) return index;
    }
    return -1;
}

// A change made outside the hour (a crew click, a breaker, a blueprint finished, a site placed)
// shows at once on the site it touched and on no other, on the sandbox as it opens (its set-up's
// production hour has drawn the buffers down) and a day and a half later. It moves no goods and
// passes no time: undone, every site reads as the hour left it, and the next hour runs as it runs
// for a twin that saw the change and no refresh.
TEST(WorldRefreshOutsideTheHour, AChangeShowsOnTheSiteItTouchedAndNowhereElse) {
    ColonyWorld start;
    std::string err;
    ASSERT_TRUE(start.init(colony::bench::catalog_path(), kDefaultTerrainSeed, &err)) << err;
    const int32_t feller = role_index(start, "POWER.FUEL_HARVEST.TIMBER_FELL.FELLER");
    using Act = std::function<void(ColonyWorld&, int32_t site)>;
    struct Change {
        const char* name;
        // Makes the change and answers the site it touched.
        std::function<int32_t(ColonyWorld&, int32_t site)> make;
        Act twin;   // the change (and its undoing) with no refresh of what the screens show
        Act undo;
        std::function<void(const ColonyWorld&, int32_t site, const Readout& before)> expect;
        bool places = false;
    };
    const Change changes[] = {
        {"a colonist more", [](ColonyWorld& w, int32_t s) { w.staff_site(s, +1); return s; },
         [](ColonyWorld& w, int32_t s) {
             w.adjust_site_workers(s, +1);
             w.adjust_site_workers(s, -1);
         },
         [](ColonyWorld& w, int32_t s) { w.staff_site(s, -1); },
         [](const ColonyWorld& w, int32_t s, const Readout& before) {
             EXPECT_NE(w.status_word(s), "STARVED / IDLE");
             EXPECT_GT(w.state_of(s).efficiency, before.efficiency);
             EXPECT_GE(w.state_of(s).output_rate, before.output);
         }},
        {"a colonist fewer", [](ColonyWorld& w, int32_t s) { w.staff_site(s, -1); return s; },
         [](ColonyWorld& w, int32_t s) {
             w.adjust_site_workers(s, -1);
             w.adjust_site_workers(s, +1);
         },
         [](ColonyWorld& w, int32_t s) { w.staff_site(s, +1); },
         [](const ColonyWorld& w, int32_t s, const Readout& before) {
             EXPECT_NE(w.status_word(s), "STARVED / IDLE");
             EXPECT_LT(w.state_of(s).efficiency, before.efficiency);
         }},
        {"its breaker opened", [](ColonyWorld& w, int32_t s) { w.set_breaker_in_play(s, false); return s; },
         [](ColonyWorld& w, int32_t s) {
             w.set_breaker(s, false);
             w.set_breaker(s, true);
         },
         [](ColonyWorld& w, int32_t s) { w.set_breaker_in_play(s, true); },
         [](const ColonyWorld& w, int32_t s, const Readout&) {
             EXPECT_EQ(w.status_word(s), "PAUSED (MANUAL)");
             EXPECT_EQ(w.state_of(s).efficiency, 0.0f);
         }},
        {"a blueprint finished",
         [](ColonyWorld& w, int32_t) {
             const int32_t s = static_cast<int32_t>(w.sites.size()) - 1;
             w.finish_construction(s);
             return s;
         },
         [](ColonyWorld& w, int32_t) {
             w.sites.back().built = true;
             w.sites.back().build_progress = 1.0f;
             w.mark_structure_changed();
         },
         nullptr,
         [](const ColonyWorld& w, int32_t s, const Readout&) {
             EXPECT_TRUE(w.sites[static_cast<size_t>(s)].built);
             EXPECT_NE(w.status_word(s), "UNDER CONSTRUCTION");
         }},
        {"a feller placed",
         [feller](ColonyWorld& w, int32_t) {
             return w.place_site_in_play({EndpointKind::ROLE, feller}, w.base_x + 30.0f, w.base_y + 10.0f, true);
         },
         nullptr, nullptr,
         [](const ColonyWorld& w, int32_t s, const Readout&) {
             // Its own hour worked out, not the record's default.
             EXPECT_EQ(w.status_word(s), "OPERATIONAL");
         },
         true},
    };
    for (const int hours : {0, 36}) {
        ColonyWorld base = start;
        for (int h = 0; h < hours; ++h) base.tick_hour();
        // The blueprint the fourth change finishes, staked last.
        base.place_site_in_play({EndpointKind::ROLE, feller}, base.base_x - 30.0f, base.base_y + 12.0f, false);
        const int32_t site = working_role_on_routed_input(base);
        ASSERT_GE(site, 0) << "the sandbox has a crewed role fed by a route";
        const size_t n = base.sites.size();
        const std::vector<Readout> before = readouts(base, n);
        // The goods of every site but the blueprint, and the blueprint's buffers.
        const std::vector<double> goods = goods_amounts(base, n - 1);
        const std::vector<float> blueprint_pins = buffers_of(base, static_cast<int32_t>(n) - 1);
        const std::vector<uint64_t> bodies = body_digests(base);
        for (const Change& c : changes) {
            SCOPED_TRACE(std::string(c.name) + " after " + std::to_string(hours) + " hours, site #" +
                         std::to_string(site + 1));
            ColonyWorld w = base;
            const int32_t touched = c.make(w, site);
            ASSERT_GE(touched, 0);
            const std::vector<Readout> after = readouts(w, n);
            for (size_t i = 0; i < n; ++i) {
                if (static_cast<int32_t>(i) == touched) continue;
                EXPECT_EQ(after[i], before[i]) << "site #" << i + 1 << " now reads " << after[i].word << " "
                                               << after[i].tag;
            }
            c.expect(w, touched, static_cast<size_t>(touched) < n ? before[static_cast<size_t>(touched)] : Readout{});
            EXPECT_EQ(w.hours_elapsed, base.hours_elapsed);
            EXPECT_EQ(body_digests(w), bodies);
            EXPECT_EQ(goods_amounts(w, n - 1), goods);
            EXPECT_EQ(buffers_of(w, static_cast<int32_t>(n) - 1), blueprint_pins);
            if (!c.places) {
                EXPECT_EQ(w.log.size(), base.log.size());
            }
            if (c.undo) {
                // Undone, every site reads as the hour left it; the touched one as its crew now
                // works (the hour's physiology has since taught them a little).
                c.undo(w, touched);
                std::vector<Readout> undone = readouts(w, n), was = before;
                const Readout& own = undone[static_cast<size_t>(touched)];
                EXPECT_NEAR(own.efficiency, was[static_cast<size_t>(touched)].efficiency, 1e-3f);
                EXPECT_NEAR(own.output, was[static_cast<size_t>(touched)].output, 0.01f);
                undone[static_cast<size_t>(touched)].efficiency = was[static_cast<size_t>(touched)].efficiency;
                undone[static_cast<size_t>(touched)].output = was[static_cast<size_t>(touched)].output;
                EXPECT_EQ(undone, was);
            }
            if (c.twin) {
                ColonyWorld twin = base;
                c.twin(twin, site);
                w.tick_hour();
                twin.tick_hour();
                EXPECT_EQ(world_digest(w), world_digest(twin));
            }
        }
    }
}

// Decommissioning during play (the inspector's button) shows at once on the removed site, on
// every site a route joined it to and on every site whose gate a sensor reading it held, and on no
// other: the grown sandbox five hours in, each store that a feeder fills removed in turn, those
// sites read what the colony worked out again on the hour's buffers reads (a feeder whose output
// now has nowhere to go spills and shows a smaller output; a role a sensor of the store held shut
// opens), and the removal passes no time: the next hour runs as a twin's that saw the removal
// alone, with its readouts.
TEST(WorldRefreshOutsideTheHour, ADecommissionShowsOnEverySiteThatWasWiredToTheRemovedOne) {
    std::unique_ptr<ColonyWorld> base = colony::bench::make_grown(1);
    for (int h = 0; h < 5; ++h) base->tick_hour();
    const size_t n = base->sites.size();
    int fed_stores = 0, feeders_changed = 0, gates_moved = 0;
    for (size_t i = 0; i < n; ++i) {
        const int32_t store = static_cast<int32_t>(i);
        std::vector<int32_t> feeders;
        std::vector<uint8_t> wired(n, 0);
        wired[i] = 1;
        for (const RouteWire& r : base->routes) {
            if (r.to_site == store) feeders.push_back(r.from_site);
            if (r.to_site == store) wired[static_cast<size_t>(r.from_site)] = 1;
            if (r.from_site == store) wired[static_cast<size_t>(r.to_site)] = 1;
        }
        if (base->sites[i].kind != EndpointKind::STOCK || feeders.empty()) continue;
        ++fed_stores;
        SCOPED_TRACE("store #" + std::to_string(store + 1));
        ColonyWorld w = *base;
        ASSERT_TRUE(w.remove_site_in_play(store));
        ColonyWorld everywhere = *base;
        everywhere.remove_site(store);
        std::vector<int32_t> ends;
        for (size_t k = 0; k < n; ++k)
            if (wired[k]) ends.push_back(static_cast<int32_t>(k));
        for (const int32_t k : everywhere.rework_gates(ends)) wired[static_cast<size_t>(k)] = 1, ++gates_moved;
        everywhere.refresh_site_statuses();
        // The sites wired to the store, and those whose gate moved, read as worked out again
        // (their crews' skill as the hour left it), every other site as the hour left it.
        const std::vector<Readout> shown = readouts(w, n), worked_out = readouts(everywhere, n),
                                   before = readouts(*base, n);
        for (size_t k = 0; k < n; ++k)
            EXPECT_EQ(shown[k], wired[k] ? worked_out[k] : before[k]) << "site #" << k + 1;
        for (const int32_t f : feeders)
            if (!(readout(*base, f) == shown[static_cast<size_t>(f)])) ++feeders_changed;
        EXPECT_EQ(w.hours_elapsed, base->hours_elapsed);
        ColonyWorld twin = *base;
        twin.remove_site(store);
        twin.refresh_readouts();
        w.tick_hour();
        twin.tick_hour();
        EXPECT_EQ(world_digest(w), world_digest(twin));
    }
    EXPECT_GE(fed_stores, 3);
    EXPECT_GE(feeders_changed, 3) << "the removals change what their feeders show";
    EXPECT_GE(gates_moved, 1) << "a removal opens a gate a sensor of the store held";
    // A site that is not there is refused, and nothing changes.
    ColonyWorld w = *base;
    EXPECT_FALSE(w.remove_site_in_play(-1));
    EXPECT_FALSE(w.remove_site_in_play(static_cast<int32_t>(n)));
    EXPECT_EQ(world_digest(w), world_digest(*base));
}

}  // namespace
}  // namespace colony
