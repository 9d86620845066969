// Console decree directives as transcripts: every directive's reply, errors and fallbacks, and the world and interface after it; stores on an empty colony; revival of a lost colony; a save after directives.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "app_ui.h"
#include "qlm_terminal.h"
#include "ui_harness.h"
#include "world.h"
#include "world_fingerprint.h"

namespace colony {
namespace {

using testing::log_texts;
using testing::run_line;
using V = std::vector<std::string>;

// One directive: the prepared state, the line, its one reply (not compared when empty) and the
// state after it.
struct Row {
    std::string line;
    std::string reply;
    std::function<void()> before;
    std::function<void(const std::string& reply)> after;
};

// Runs the rows in order; each prints exactly one reply line (with the echo, two) and never
// moves the clock.
void run_rows(QLMTerminal& t, ColonyWorld& w, const std::vector<Row>& rows) {
    const int32_t hours = w.hours_elapsed, hour = w.hour, day = w.day, year = w.year;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.line);
        if (row.before) row.before();
        V out = run_line(t, row.line);
        ASSERT_EQ(out.size(), 2u);
        if (!row.reply.empty()) {
            EXPECT_EQ(out[1], row.reply);
        }
        if (row.after) row.after(out[1]);
        EXPECT_EQ(w.hours_elapsed, hours);
        EXPECT_EQ(w.hour, hour);
        EXPECT_EQ(w.day, day);
        EXPECT_EQ(w.year, year);
    }
}

const GoodSpec& good(const ColonyWorld& w, const std::string& code) {
    return w.catalog.goods[static_cast<size_t>(w.catalog.good_by_code.at(code))];
}

bool all_finite(const ColonyWorld& w) {
    for (float v : {w.water_reserve_l, w.food_reserve_kcal, w.fuel_reserve, w.timber_reserve, w.tool_reserve})
        if (!std::isfinite(v)) return false;
    for (size_t i = 0; i < w.sites.size(); ++i) {
        const SiteState& s = w.state_of(static_cast<int32_t>(i));
        if (!std::isfinite(s.stock) || !std::isfinite(s.capacity)) return false;
    }
    return true;
}

// The campaign's landing (30 colonists, tier 1, three stores) with the interface attached.
struct DecreeConsole : ::testing::Test {
    testing::UiHarness h{testing::HarnessGame::Campaign};
    ColonyWorld& w = h.world;
    ControlRoomUI& ui = *h.ui;
    QLMTerminal& t = h.ui->terminal;
};

TEST_F(DecreeConsole, EveryDirectiveAnswersAndActs) {
    const std::string ok = "[OK] DIRECTIVE RATIFIED: ";
    const int32_t start_explored = w.terrain.explored_count;
    const std::string first_step = w.commission_steps.at(0).text;
    ASSERT_EQ(w.current_tier, 1);
    ASSERT_EQ(w.people.size(), 30u);

    const std::vector<Row> rows = {
        // The verb and its word.
        {"decree", "[ERR] Directive requires parameter.", nullptr, nullptr},
        {"decree Bogus x", "[ERR] Unknown directive parameter 'Bogus'.", nullptr, nullptr},
        // Fog and speed (interface fields).
        {"decree fog", ok + "Fog of War overlay DISABLED (Full map visible).", nullptr,
         [&](const std::string&) { EXPECT_FALSE(ui.fog_of_war); }},
        {"decree FOG", ok + "Fog of War overlay ENABLED.", nullptr, [&](const std::string&) { EXPECT_TRUE(ui.fog_of_war); }},
        {"decree speed", "[ERR] Usage: decree speed <multiplier>", nullptr, nullptr},
        {"decree speed fast", "[ERR] Invalid speed multiplier.", [&] { ui.paused = true; },
         [&](const std::string&) {
             EXPECT_EQ(ui.sim_speed, 1);
             EXPECT_TRUE(ui.paused);
         }},
        {"decree speed 99999999999", "[ERR] Invalid speed multiplier.", nullptr,
         [&](const std::string&) { EXPECT_EQ(ui.sim_speed, 1); }},
        {"decree speed 99999", ok + "Simulation clock acceleration set to 2500x.", nullptr,
         [&](const std::string&) {
             EXPECT_EQ(ui.sim_speed, 2500);
             EXPECT_FALSE(ui.paused);
         }},
        {"decree speed 0", ok + "Simulation clock acceleration set to 1x.", nullptr,
         [&](const std::string&) { EXPECT_EQ(ui.sim_speed, 1); }},
        {"protocol SPEED 24x", ok + "Simulation clock acceleration set to 24x.", nullptr,
         [&](const std::string&) { EXPECT_EQ(ui.sim_speed, 24); }},
        // Instant construction.
        {"decree builder", ok + "Instant blueprint construction mode DISABLED.", nullptr,
         [&](const std::string&) { EXPECT_FALSE(w.instant_build); }},
        {"decree instant", ok + "Instant blueprint construction mode ENABLED.", nullptr,
         [&](const std::string&) { EXPECT_TRUE(w.instant_build); }},
        // Goals: the third completes the commission, which raises the tier.
        {"decree step", ok + "Completed goal: " + first_step, nullptr,
         [&](const std::string&) {
             EXPECT_EQ(w.commission_done_mask, 1u);
             EXPECT_TRUE(w.commission_steps[0].done);
         }},
        {"decree step", "", nullptr, [&](const std::string&) { EXPECT_EQ(w.commission_done_mask, 3u); }},
        {"decree step", "", nullptr,
         [&](const std::string&) {
             EXPECT_EQ(w.current_tier, 2);
             EXPECT_EQ(w.commission_done_mask, 0u);
         }},
        {"decree step", "All active commission goals already completed for Tier 2.",
         [&] {
             for (CommissionStep& s : w.commission_steps) s.done = true;
         },
         [&](const std::string&) {
             EXPECT_EQ(t.log.back().color, QLMColor::Telemetry);
             EXPECT_EQ(w.commission_done_mask, 0u);
         }},
        // Technology: by code, by "T" and place, by place; a node above the tier raises it.
        {"decree tech ALL", "[ERR] Tech node 'ALL' not found.", nullptr,
         [&](const std::string&) { EXPECT_FALSE(w.tech_nodes[20].unlocked); }},
        {"decree tech 3a", ok + "Milestone [3A] " + w.tech_nodes[6].name + " promulgated.", nullptr,
         [&](const std::string&) {
             EXPECT_TRUE(w.tech_nodes[6].unlocked);
             EXPECT_EQ(w.current_tier, 3);
         }},
        {"decree eureka T10", ok + "Milestone [4A] " + w.tech_nodes[9].name + " promulgated.", nullptr,
         [&](const std::string&) { EXPECT_EQ(w.current_tier, 4); }},
        {"decree tech 21", ok + "Milestone [7C] " + w.tech_nodes[20].name + " promulgated.", nullptr,
         [&](const std::string&) { EXPECT_EQ(w.current_tier, 7); }},
        // Tier: required number, held to 1..7, unreadable (or too large) gives 1; later nodes
        // stay unlocked.
        {"decree tier", "[ERR] Usage: decree tier <1..7>", nullptr,
         [&](const std::string&) { EXPECT_EQ(w.current_tier, 7); }},
        {"decree tier x", ok + "Commission Tier set to Tier 1 (prerequisite tech unlocked).",
         [&] { w.commission_done_mask = 5; },
         [&](const std::string&) {
             EXPECT_EQ(w.current_tier, 1);
             EXPECT_EQ(w.commission_done_mask, 0u);
             EXPECT_TRUE(w.tech_nodes[20].unlocked);
         }},
        {"decree tier 99999999999", ok + "Commission Tier set to Tier 1 (prerequisite tech unlocked).", nullptr,
         [&](const std::string&) { EXPECT_EQ(w.current_tier, 1); }},
        {"decree tier 9", ok + "Commission Tier set to Tier 7 (prerequisite tech unlocked).", nullptr,
         [&](const std::string&) {
             EXPECT_EQ(w.current_tier, 7);
             for (const TechNodeSpec& n : w.tech_nodes) EXPECT_TRUE(n.unlocked) << n.code;
         }},
        {"decree tech", ok + "All 21 empirical milestones promulgated into field canon (Tier VII unlocked).", nullptr,
         [&](const std::string&) { EXPECT_EQ(w.current_tier, 7); }},
        // The survey charts the disc of 250 tiles round the base and leaves the overlay alone.
        {"decree survey", ok + "Frontier cartography surveyed. Fog of war lifted.", nullptr,
         [&](const std::string&) {
             EXPECT_GT(w.terrain.explored_count, start_explored + 190000);
             EXPECT_LT(w.terrain.explored_count, start_explored + 200000);
             const int bx = int(std::floor(w.base_x)), by = int(std::floor(w.base_y));
             EXPECT_NE(w.terrain.get_vis(bx + 249, by), 0);
             EXPECT_EQ(w.terrain.get_vis(bx + 252, by), 0);
             EXPECT_TRUE(ui.fog_of_war);
         }},
        {"decree chart", ok + "Frontier cartography surveyed. Fog of war lifted.", nullptr, nullptr},
        // Healing the living; the dead stay dead.
        {"decree heal", ok + "Somatic homeostasis restored across 29 living colonists.",
         [&] {
             w.people[0].injury_pct = 50.0f;
             w.people[0].nutrition_pct = 10.0f;
             w.people[0].skill = 0.9f;
             w.people[1].alive = false;
             w.people[1].cause_text = "Omega-4: Starvation cachexia";
         },
         [&](const std::string&) {
             EXPECT_EQ(w.people[0].injury_pct, 0.0f);
             EXPECT_EQ(w.people[0].nutrition_pct, 100.0f);
             EXPECT_EQ(w.people[0].fat_kg, 14.0f);
             EXPECT_EQ(w.people[0].skill, 0.9f);
             EXPECT_FALSE(w.people[1].alive);
         }},
        // Temperature: a number is locked (cut toward zero in the reply), a reset word returns
        // to the model, anything else changes nothing.
        {"decree temp", "[ERR] Usage: decree temp <degrees_c|reset>", nullptr, nullptr},
        {"decree temp -12.7", ok + "Ambient temperature locked at -12 C.", nullptr,
         [&](const std::string&) {
             EXPECT_TRUE(w.weather_locked);
             EXPECT_EQ(w.locked_temperature_c, -12.7f);
             EXPECT_EQ(w.temperature_c, -12.7f);
         }},
        // A number beyond what air can be is held to -90 .. 60 degrees (colder and hotter than
        // Earth's records).
        {"decree temp 1e38", ok + "Ambient temperature locked at 60 C.", nullptr,
         [&](const std::string&) { EXPECT_EQ(w.temperature_c, 60.0f); }},
        {"decree temp -3.4e38", ok + "Ambient temperature locked at -90 C.", nullptr,
         [&](const std::string&) { EXPECT_EQ(w.locked_temperature_c, -90.0f); }},
        {"decree temp -12.7", ok + "Ambient temperature locked at -12 C.", nullptr, nullptr},
        {"decree temp RESET", "[ERR] Invalid temperature number.", nullptr, nullptr},
        {"decree temp 1e39", "[ERR] Invalid temperature number.", nullptr, nullptr},
        {"decree temp nan", "[ERR] Invalid temperature number.", nullptr, nullptr},
        {"decree weather -inf", "[ERR] Invalid temperature number.", nullptr,
         [&](const std::string&) {
             EXPECT_EQ(w.locked_temperature_c, -12.7f);
             EXPECT_EQ(w.temperature_c, -12.7f);
         }},
        {"decree temp auto", "", nullptr,
         [&](const std::string& reply) {
             EXPECT_FALSE(w.weather_locked);
             EXPECT_NE(w.temperature_c, -12.7f);
             EXPECT_EQ(reply, ok + "Climate reset to natural atmospheric model (" +
                                  std::to_string(int(w.temperature_c)) + " C).");
         }},
        // New colonists: 1 to 100 a line, 5 without a readable count.
        {"decree spawn 2", ok + "Spawned 2 able colonists into barracks (Pop: 31).", nullptr,
         [&](const std::string&) {
             ASSERT_EQ(w.people.size(), 32u);
             const Person& a = w.people[30];
             const Person& b = w.people[31];
             EXPECT_EQ(a.name, "P-0031");
             EXPECT_EQ(a.id, 30);
             EXPECT_FALSE(a.female);
             EXPECT_EQ(a.age_years, 24.0f);
             EXPECT_EQ(b.name, "P-0032");
             EXPECT_TRUE(b.female);
             EXPECT_EQ(b.age_years, 25.0f);
             EXPECT_EQ(a.site, -1);
             EXPECT_EQ(a.skill, 0.5f);
         }},
        {"decree spawn 0", ok + "Spawned 1 able colonists into barracks (Pop: 32).", nullptr, nullptr},
        {"decree colonist many", ok + "Spawned 5 able colonists into barracks (Pop: 37).", nullptr, nullptr},
        {"decree people 99999999999", ok + "Spawned 5 able colonists into barracks (Pop: 42).", nullptr, nullptr},
        {"decree spawn 500", ok + "Spawned 100 able colonists into barracks (Pop: 142).", nullptr,
         [&](const std::string&) {
             EXPECT_EQ(w.people.size(), 143u);
             EXPECT_EQ(w.people.back().name, "P-0143");
         }},
        // Immortality: switching it on revives and heals everyone and forgets the deaths; a game
        // paused while not lost stays paused (only a lost colony's pause ends with it).
        {"decree god", ok + "Somatic invulnerability (Godmode) ENABLED.",
         [&] {
             ui.paused = true;
             w.casualty_count = 1;
             w.deaths_by_cause[4] = 1;
         },
         [&](const std::string&) {
             EXPECT_TRUE(w.immortal_colonists);
             EXPECT_TRUE(w.people[1].alive);
             EXPECT_TRUE(w.people[1].cause_text.empty());
             EXPECT_EQ(w.alive_count, 143);
             EXPECT_EQ(w.casualty_count, 0);
             EXPECT_EQ(w.deaths_by_cause[4], 0);
             EXPECT_TRUE(ui.paused);
         }},
        {"decree immortal", ok + "Somatic invulnerability (Godmode) DISABLED.",
         [&] { ui.paused = true; },
         [&](const std::string&) {
             EXPECT_FALSE(w.immortal_colonists);
             EXPECT_TRUE(ui.paused);
         }},
        // Revival: every dead colonist, and the death record, always.
        {"decree revive", ok + "Revived 2 deceased colonists. Colony extinction reversed.",
         [&] {
             for (int i : {3, 4}) {
                 w.people[size_t(i)].alive = false;
                 w.people[size_t(i)].death_cause = DeathCause::HYPOTHERMIA;
             }
             w.casualty_count = 2;
             w.deaths_by_cause[1] = 2;
         },
         [&](const std::string&) {
             EXPECT_TRUE(w.people[3].alive);
             EXPECT_EQ(w.people[4].death_cause, DeathCause::NONE);
             EXPECT_EQ(w.people[4].core_temp_c, 37.0f);
             EXPECT_EQ(w.alive_count, 143);
             EXPECT_EQ(w.casualty_count, 0);
             EXPECT_EQ(w.deaths_by_cause[1], 0);
             EXPECT_FALSE(ui.paused);
         }},
        {"decree resurrect", ok + "Revived 0 deceased colonists. Colony extinction reversed.", nullptr, nullptr},
        // Emptied stores, then the supplies.
        {"decree clearstock", ok + "Depleted all central stockpile buffers (stress test mode).", nullptr,
         [&](const std::string&) {
             for (size_t i = 0; i < w.sites.size(); ++i) {
                 const int32_t site = static_cast<int32_t>(i);
                 // Every store shows itself empty at once.
                 if (w.sites[i].kind == EndpointKind::STOCK) {
                     EXPECT_EQ(w.state_of(site).stock, 0.0f) << w.sites[i].label;
                     if (w.sites[i].built) EXPECT_EQ(w.status_word(site), "DEPLETED") << w.sites[i].label;
                 }
                 for (const PinBuffer& b : w.outputs_of(site)) EXPECT_EQ(b.amount, 0.0f);
             }
             EXPECT_EQ(w.water_reserve_l, 0.0f);
             EXPECT_EQ(w.food_reserve_kcal, 0.0f);
         }},
        {"PROTOCOL SUPPLIES",
         ok + "Logistics buffer injected (+5,000L Water, +66,000 kcal Food, +5,000kg Fuel, +2,000kg Timber, +50 Tools).",
         nullptr,
         [&](const std::string&) {
             // Into the cistern, the bread rack and the firewood stack; new stores for timber and
             // tools. The placements run the site step, whose spoilage takes a little.
             const float bread = 30.0f * std::max(good(w, "BREAD").kcal_per_unit, 1200.0f);
             const bool log_burns = (good(w, "LOG").phys_tags & PhysTag::SOLID_FUEL) != 0;
             EXPECT_NEAR(w.water_reserve_l, 5000.0f * good(w, "POTABLE_WATER").water_fraction, 5.0f);
             EXPECT_NEAR(w.food_reserve_kcal, bread, bread * 0.01f);
             EXPECT_NEAR(w.fuel_reserve, log_burns ? 7000.0f : 5000.0f, 5.0f);
             EXPECT_NEAR(w.timber_reserve, 2000.0f, 1.0f);
             EXPECT_FLOAT_EQ(w.tool_reserve, 50.0f);
         }},
    };
    run_rows(t, w, rows);
    EXPECT_TRUE(all_finite(w));
}

// Stores on a colony with no sites: the first supply places a complete stockpile north of the
// base, later ones add to it; draws never go below 0 nor create a store; an unreadable amount is
// 1000; an amount beyond any sane store is held to the bound, so no reserve becomes infinite.
TEST(DecreeStores, AdjustStockOnAnEmptyColony) {
    testing::UiHarness h(testing::HarnessGame::None);
    ColonyWorld& w = h.world;
    w.catalog = testing::shipped_catalog();
    QLMTerminal t;
    t.init(&w);   // no interface
    auto stores_now = [&](size_t n) { return [&, n](const std::string&) { EXPECT_EQ(w.sites.size(), n); }; };
    // The reply names the reserve after the ledger, cut toward zero.
    auto reply_is = [&](const std::string& head, const float& reserve, const std::string& unit) {
        return [&, head, unit](const std::string& reply) {
            EXPECT_EQ(reply, "[OK] Stock adjusted: " + head + std::to_string(static_cast<long long>(reserve)) + unit);
        };
    };
    // The store the commodity went into: its content, and that it holds the commodity's own good.
    auto store_holds = [&](size_t site, const std::string& good, float amount) {
        ASSERT_LT(site, w.sites.size());
        const SiteNode& s = w.sites[site];
        EXPECT_EQ(s.kind, EndpointKind::STOCK);
        EXPECT_TRUE(s.built);
        EXPECT_EQ(w.state_of(site).stock, amount);
        EXPECT_GE(w.state_of(site).capacity, amount);
        EXPECT_EQ(w.catalog.good_code(w.catalog.stocks[size_t(s.catalog_index)].good), good);
    };

    const std::vector<Row> rows = {
        {"decree stock", "[ERR] Usage: decree stock <water|food|fuel|timber|tools> <amount>", nullptr, stores_now(0)},
        {"decree stock water", "[ERR] Usage: decree stock <water|food|fuel|timber|tools> <amount>", nullptr, nullptr},
        {"decree stock grain 5", "[ERR] Unknown commodity 'grain'. Options: water, food, fuel, timber, tools.", nullptr,
         nullptr},
        // A draw never makes a store, and says it drew nothing.
        {"decree stock water -99999", "[ERR] No store can hold Potable Water: nothing drawn.", nullptr, stores_now(0)},
        {"decree stock tools 10", "[OK] Stock adjusted: Tools = 10 ea", nullptr,
         [&](const std::string&) {
             ASSERT_EQ(w.sites.size(), 1u);
             store_holds(0, "TOOLS", 10.0f);
             const SiteNode& s = w.sites[0];
             EXPECT_LE(std::fabs(s.x - w.base_x) + std::fabs(s.y - (w.base_y - 2.0f)), 13.0f);
         }},
        {"decree stock Tool 10", "[OK] Stock adjusted: Tools = 20 ea", nullptr, stores_now(1)},
        {"decree stock tools 0", "[OK] Stock adjusted: Tools = 20 ea", nullptr, stores_now(1)},
        // Water goes to a stockpile of drinking water, not to the catalog's first store whose
        // good's code holds WATER (the raw aquifer sump).
        {"decree stock water plenty", "[OK] Stock adjusted: Potable Water = 1000 L", nullptr,
         [&](const std::string&) {
             EXPECT_EQ(w.sites.size(), 2u);
             store_holds(1, "POTABLE_WATER", 1000.0f);
         }},
        {"decree stock h2o 1e39", "[OK] Stock adjusted: Potable Water = 2000 L", nullptr,
         [&](const std::string&) { store_holds(1, "POTABLE_WATER", 2000.0f); }},
        {"decree stock water -99999", "[OK] Stock adjusted: Potable Water = 0 L", nullptr,
         [&](const std::string&) { store_holds(1, "POTABLE_WATER", 0.0f); }},
        {"decree stock water 3e38", "", nullptr,
         [&](const std::string& reply) {
             store_holds(1, "POTABLE_WATER", 1.0e9f);
             reply_is("Potable Water = ", w.water_reserve_l, " L")(reply);
         }},
        {"decree stock water 3e38", "", nullptr,
         [&](const std::string&) { store_holds(1, "POTABLE_WATER", 1.0e9f); }},
        // Food above 500 is kilocalories (66000 is 30 units of bread), at or below it units.
        {"decree stock food 66000", "", nullptr,
         [&](const std::string& reply) {
             EXPECT_EQ(w.sites.size(), 3u);
             store_holds(2, "BREAD", 30.0f);
             EXPECT_GT(w.food_reserve_kcal, 0.0f);
             reply_is("Edible Kcal = ", w.food_reserve_kcal, "")(reply);
         }},
        {"decree stock KCAL 500", "", nullptr,
         [&](const std::string& reply) {
             store_holds(2, "BREAD", 530.0f);
             reply_is("Edible Kcal = ", w.food_reserve_kcal, "")(reply);
         }},
        {"decree stock food -1000", "[OK] Stock adjusted: Edible Kcal = 0", nullptr, stores_now(3)},
        {"decree stock fuel 5", "[OK] Stock adjusted: Fuel = 5 kg", nullptr, stores_now(4)},
        {"decree stock firewood 2.9", "[OK] Stock adjusted: Fuel = 7 kg", nullptr, nullptr},
        {"decree stock wood 7", "[OK] Stock adjusted: Timber = 7 kg", nullptr, stores_now(5)},
        // Without an interface the fog directive says nothing and speed answers its usage.
        {"decree speed 4", "[ERR] Usage: decree speed <multiplier>", nullptr, nullptr},
    };
    run_rows(t, w, rows);
    EXPECT_EQ(run_line(t, "decree fog"), V{"> decree fog"});
    EXPECT_TRUE(all_finite(w));
}

// The sandbox's raw aquifer sump stands before its cistern: water from the console goes to the
// cistern, where the colony drinks it, and the reply counts it.
TEST(DecreeStores, WaterGoesToTheDrinkingWaterNotTheRawSump) {
    testing::UiHarness h;
    ColonyWorld& w = h.world;
    QLMTerminal& t = h.ui->terminal;
    int sump = -1, cistern = -1;
    for (const SiteNode& s : w.sites) {
        if (s.kind != EndpointKind::STOCK) continue;
        if (s.label == "RAW_AQUIFER_WELL_SUMP" && sump < 0) sump = s.id;
        if (s.label == "POTABLE_WATER_CISTERN" && cistern < 0) cistern = s.id;
    }
    ASSERT_GE(sump, 0);
    ASSERT_GT(cistern, sump);
    const float raw = w.state_of(sump).stock, potable = w.state_of(cistern).stock;
    const float reserve = w.water_reserve_l;

    const V out = run_line(t, "decree stock water 500");
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(out[1], "[OK] Stock adjusted: Potable Water = " + std::to_string(static_cast<long long>(w.water_reserve_l)) + " L");
    EXPECT_NEAR(w.water_reserve_l, reserve + 500.0f, 1.0f);
    EXPECT_EQ(w.state_of(cistern).stock, potable + 500.0f);
    EXPECT_EQ(w.state_of(sump).stock, raw);

    // The supplies place new stores for what the sandbox lacks, and placing runs the site step,
    // whose spoilage takes a little from every store.
    run_line(t, "decree supplies");
    EXPECT_NEAR(w.state_of(cistern).stock, potable + 5500.0f, 5.0f);
    EXPECT_LE(w.state_of(sump).stock, raw);
    EXPECT_NEAR(w.water_reserve_l, reserve + 5500.0f, 5.0f);
}

// With the drinking-water stores removed, water from the console goes into a new stockpile the
// colonists drink from and the reserve counts, never into a role's output buffer; where no store
// can hold it, the reply names what was not added.
TEST(DecreeStores, WaterGoesWhereTheColonistsDrinkOrTheReplySaysItWasNotAdded) {
    testing::UiHarness h;
    ColonyWorld& w = h.world;
    QLMTerminal& t = h.ui->terminal;
    for (size_t i = 0; i < w.sites.size(); ++i) {
        const int32_t good = w.stock_good_of(w.sites[i]);
        if (w.sites[i].kind == EndpointKind::STOCK && w.is_valid_good(good) &&
            (w.catalog.goods[static_cast<size_t>(good)].phys_tags & PhysTag::POTABLE_HYDRATION)) {
            // Emptied too: a removed store keeps what it holds, and the colonists drink it.
            w.remove_site(static_cast<int32_t>(i));
            w.state_of(static_cast<int32_t>(i)).stock = 0.0f;
        }
    }
    w.update_global_ledger();
    ASSERT_EQ(w.water_reserve_l, 0.0f);
    // What the roles' buffers hold of drinking water gains nothing of it (placing a stockpile runs
    // the site step, whose hour moves the buffers a little).
    auto buffered_water = [&w] {
        double held = 0.0;
        for (size_t i = 0; i < w.sites.size(); ++i)
            if (w.sites[i].kind == EndpointKind::ROLE)
                for (const PinBuffer& b : w.outputs_of(static_cast<int32_t>(i)))
                    if (w.is_valid_good(b.good) &&
                        (w.catalog.goods[static_cast<size_t>(b.good)].phys_tags & PhysTag::POTABLE_HYDRATION))
                        held += b.amount;
        return held;
    };
    const double buffered = buffered_water();

    EXPECT_EQ(run_line(t, "decree supplies")[1], "[OK] DIRECTIVE RATIFIED: Logistics buffer injected (+5,000L Water, "
                                                 "+66,000 kcal Food, +5,000kg Fuel, +2,000kg Timber, +50 Tools).");
    EXPECT_NEAR(w.water_reserve_l, 5000.0f, 5.0f);
    EXPECT_LT(buffered_water(), buffered + 5.0);
    const V more = run_line(t, "decree stock water 500");
    EXPECT_EQ(more[1], "[OK] Stock adjusted: Potable Water = " + std::to_string(static_cast<long long>(w.water_reserve_l)) + " L");
    EXPECT_NEAR(w.water_reserve_l, 5500.0f, 5.0f);
    EXPECT_LT(buffered_water(), buffered + 5.0);
    // The colonists drink it: the days of water count it.
    w.tick_hour();
    EXPECT_GT(w.history[static_cast<size_t>(HistorySeries::WATER_DAYS)][static_cast<size_t>(w.history_index)], 100.0f);

    // No stockpile of the catalog holds drinking water now, and the placed one is removed.
    for (size_t i = 0; i < w.sites.size(); ++i)
        if (w.sites[i].kind == EndpointKind::STOCK && w.stock_good_of(w.sites[i]) == w.catalog.good_by_code.at("POTABLE_WATER"))
            w.remove_site(static_cast<int32_t>(i));
    for (StockSpec& stock : w.catalog.stocks)
        if (stock.good == w.catalog.good_by_code.at("POTABLE_WATER")) stock.good = -1;
    const size_t sites = w.sites.size();
    EXPECT_EQ(run_line(t, "decree stock water 500")[1], "[ERR] No store can hold Potable Water: nothing added.");
    EXPECT_EQ(run_line(t, "decree supplies")[1],
              "[WARN] No store can hold +5,000L Water: not added. Added: +66,000 kcal Food, +5,000kg Fuel, "
              "+2,000kg Timber, +50 Tools.");
    EXPECT_EQ(w.sites.size(), sites);
    EXPECT_LT(buffered_water(), buffered + 5.0);
}

// The survey charts through the terrain's bounded disc: from a base no map holds it charts nothing
// and builds no chunk, rather than walking an endless square.
TEST(DecreeSurvey, ABaseOffEveryMapChartsNothing) {
    ColonyWorld w;
    QLMTerminal t;
    t.init(&w);
    for (float x : {std::nanf(""), 1.0e30f, -std::numeric_limits<float>::infinity()}) {
        w.base_x = x;
        EXPECT_EQ(run_line(t, "decree survey")[1],
                  "[OK] DIRECTIVE RATIFIED: Frontier cartography surveyed. Fog of war lifted.");
        EXPECT_EQ(w.terrain.explored_count, 0);
        EXPECT_TRUE(w.terrain.chunks.empty());
    }
}

TEST(DecreeNoWorld, NothingHappensAndNothingIsPrinted) {
    QLMTerminal t;
    EXPECT_EQ(run_line(t, "decree supplies"), V{"> decree supplies"});
    EXPECT_EQ(run_line(t, "decree"), V{"> decree"});
}

// The directives' numbers read as every verb's numbers do: hexadecimal and exponents too, and
// what a float cannot hold is unreadable.
TEST_F(DecreeConsole, NumbersInEveryNotation) {
    const std::string ok = "[OK] DIRECTIVE RATIFIED: ";
    const size_t people = w.people.size();
    const float tools = w.tool_reserve;
    const std::vector<Row> rows = {
        {"decree speed 0x18", ok + "Simulation clock acceleration set to 24x.", nullptr,
         [&](const std::string&) { EXPECT_EQ(ui.sim_speed, 24); }},
        {"decree speed 1e2", ok + "Simulation clock acceleration set to 100x.", nullptr, nullptr},
        {"decree speed 1e-50", "[ERR] Invalid speed multiplier.", nullptr,
         [&](const std::string&) { EXPECT_EQ(ui.sim_speed, 100); }},
        {"decree tier 0x3", ok + "Commission Tier set to Tier 3 (prerequisite tech unlocked).", nullptr,
         [&](const std::string&) { EXPECT_EQ(w.current_tier, 3); }},
        {"decree spawn 0x2", "", nullptr, [&](const std::string&) { EXPECT_EQ(w.people.size(), people + 2); }},
        {"decree temp 0x10", ok + "Ambient temperature locked at 16 C.", nullptr,
         [&](const std::string&) { EXPECT_EQ(w.locked_temperature_c, 16.0f); }},
        {"decree temp -0x1.4p3", ok + "Ambient temperature locked at -10 C.", nullptr, nullptr},
        {"decree temp 1e-50", "[ERR] Invalid temperature number.", nullptr,
         [&](const std::string&) { EXPECT_EQ(w.locked_temperature_c, -10.0f); }},
        {"decree stock tools 0x10", "", nullptr,
         [&](const std::string&) { EXPECT_FLOAT_EQ(w.tool_reserve, tools + 16.0f); }},
    };
    run_rows(t, w, rows);
}

// Spawning and reviving recount the colony without running an hour: the colonists already
// alive neither eat, drink, tire nor gain skill, and no store gives anything.
TEST_F(DecreeConsole, SpawnAndReviveFeedNobody) {
    const std::vector<double> goods = testing::goods_amounts(w);
    const std::vector<uint64_t> bodies = testing::body_digests(w);
    EXPECT_EQ(run_line(t, "decree spawn 5")[1], "[OK] DIRECTIVE RATIFIED: Spawned 5 able colonists into barracks (Pop: 35).");
    EXPECT_EQ(testing::body_digests(w, bodies.size()), bodies);
    EXPECT_EQ(testing::goods_amounts(w), goods);
    EXPECT_EQ(w.alive_count, 35);

    // Three idle colonists dead, then revived: the others' bodies stay as they were.
    std::vector<size_t> dead;
    for (size_t i = 0; i < w.people.size() && dead.size() < 3; ++i) {
        if (w.people[i].site >= 0) continue;
        w.people[i].alive = false;
        dead.push_back(i);
    }
    ASSERT_EQ(dead.size(), 3u);
    std::vector<uint64_t> living = testing::body_digests(w);
    EXPECT_EQ(run_line(t, "decree revive")[1],
              "[OK] DIRECTIVE RATIFIED: Revived 3 deceased colonists. Colony extinction reversed.");
    std::vector<uint64_t> now = testing::body_digests(w);
    for (size_t i : dead) living[i] = now[i] = 0;   // the revived are made whole
    EXPECT_EQ(now, living);
    EXPECT_EQ(testing::goods_amounts(w), goods);
    EXPECT_EQ(w.alive_count, 35);
}

// A lost colony brought back: the lost state, the extinction and the pause all clear together,
// and the interface's paced clock runs the next hour (the world's tick, then the terminal's,
// whose rules fire again).
TEST_F(DecreeConsole, ReviveAfterALostColonyAndAPacedHour) {
    for (Person& p : w.people) p.alive = false;
    w.update_people_physiology();
    ASSERT_TRUE(w.colony_lost);
    ASSERT_FALSE(w.extinction_cause.empty());
    t.execute("when pop > 0 do max");
    const int32_t hours = w.hours_elapsed;
    ui.sim_speed = 1;
    ui.hour_accumulator = 0.0f;
    h.frame(0.5f);
    EXPECT_TRUE(ui.paused);              // the interface holds a lost colony paused
    EXPECT_EQ(w.hours_elapsed, hours);   // and runs no hour
    EXPECT_FALSE(t.fullscreen);

    EXPECT_EQ(run_line(t, "decree revive"),
              (V{"> decree revive", "[OK] DIRECTIVE RATIFIED: Revived 30 deceased colonists. Colony extinction reversed."}));
    EXPECT_FALSE(w.colony_lost);
    EXPECT_TRUE(w.extinction_cause.empty());
    EXPECT_FALSE(ui.paused);
    EXPECT_EQ(w.alive_count, 30);
    EXPECT_EQ(w.casualty_count, 0);
    for (int32_t d : w.deaths_by_cause) EXPECT_EQ(d, 0);

    // The next frame's paced hour.
    ui.hour_accumulator = 0.0f;
    h.frame(0.5f);
    EXPECT_FALSE(ui.paused);
    EXPECT_EQ(w.hours_elapsed, hours + 1);
    EXPECT_FALSE(w.colony_lost);
    EXPECT_EQ(w.alive_count, 30);
    EXPECT_TRUE(t.fullscreen);
    EXPECT_EQ(w.rules[0].last_trip_hour, hours + 1);
}

// New colonists into a lost colony end the extinction too; immortality brings everyone back.
TEST_F(DecreeConsole, SpawnAndGodEndALostColony) {
    for (Person& p : w.people) p.alive = false;
    w.casualty_count = 30;
    w.update_people_physiology();
    ASSERT_TRUE(w.colony_lost);
    ui.paused = true;
    EXPECT_EQ(run_line(t, "decree spawn 3")[1],
              "[OK] DIRECTIVE RATIFIED: Spawned 3 able colonists into barracks (Pop: 3).");
    EXPECT_FALSE(w.colony_lost);
    EXPECT_TRUE(w.extinction_cause.empty());
    EXPECT_FALSE(ui.paused);
    EXPECT_EQ(w.casualty_count, 30);   // spawning keeps the death record

    for (Person& p : w.people) p.alive = false;
    w.update_people_physiology();
    ASSERT_TRUE(w.colony_lost);
    ui.paused = true;
    EXPECT_EQ(run_line(t, "decree god")[1], "[OK] DIRECTIVE RATIFIED: Somatic invulnerability (Godmode) ENABLED.");
    EXPECT_FALSE(w.colony_lost);
    EXPECT_FALSE(ui.paused);
    EXPECT_EQ(w.alive_count, 33);
    w.tick_hour();
    EXPECT_EQ(w.alive_count, 33);
    EXPECT_FALSE(w.colony_lost);
}

// The colony's counts as a recount of its colonists gives them: the status report's health line.
std::string health_of(const ColonyWorld& w) {
    int alive = 0, able = 0, idle = 0, pregnant = 0;
    for (const Person& p : w.people) {
        if (!p.alive) continue;
        ++alive;
        able += p.child ? 0 : 1;
        idle += !p.child && p.site < 0 ? 1 : 0;
        pregnant += p.pregnant ? 1 : 0;
    }
    return "COLONY HEALTH  : " + std::to_string(alive) + " Alive (" + std::to_string(able) + " Able, " +
           std::to_string(idle) + " Idle, " + std::to_string(pregnant) + " Pregnant, " +
           std::to_string(w.casualty_count) + " Casualties)";
}

// The status report's health and body lines.
V health_and_bodies(QLMTerminal& t) {
    const V out = run_line(t, "status");
    return out.size() > 3 ? V{out[2], out[3].substr(0, out[3].find(" | Sheltered"))} : out;
}

// Whatever changes the colonists shows in the counts at once, with no hour run: on a paused
// sandbox where eleven died (the children, a mother-to-be and idle adults), immortality revives
// them and the report counts them able, idle and pregnant again and their healed bodies in the
// means; healing shows in the means; and an hour that loses the colony counts nobody idle.
TEST(DecreeCounts, ColonistsChangedOutsideTheHourAreCountedAtOnce) {
    testing::UiHarness h{testing::HarnessGame::Sandbox};
    ColonyWorld& w = h.world;
    QLMTerminal& t = h.ui->terminal;
    h.ui->paused = true;
    int dying = 0;
    bool mother = false;
    for (Person& p : w.people) {
        const bool pick = p.child || (p.pregnant && !mother) || (p.site < 0 && !p.pregnant && dying >= 7);
        if (!pick || dying >= 11) continue;
        mother = mother || p.pregnant;
        p.core_temp_c = 20.0f;   // dies of the cold in the next hour
        ++dying;
    }
    ASSERT_EQ(dying, 11);
    w.tick_hour();
    ASSERT_EQ(w.alive_count, 74);
    const int32_t hours = w.hours_elapsed;

    const V healed_bodies = {"", "SOMATICS       : Fat 14.0kg | Muscle 30.0kg | TBW 44.0L | Core 37.0 C"};
    struct Row {
        const char* line;
        std::function<void()> before;
        V expected;   // the health line, and the body line when not empty
    };
    const Row rows[] = {
        {"decree god", nullptr, {"", healed_bodies[1]}},
        // Immortality off again: the bodies wear down by hand, then healing mends them.
        {"decree god", [&] {
             for (Person& p : w.people) p.fat_kg = 6.0f;
         }, {"", ""}},
        {"decree heal", nullptr, {"", healed_bodies[1]}},
        // Everyone dies in the hour (not a directive): a lost colony counts nobody.
        {"", [&] {
             for (Person& p : w.people) p.core_temp_c = 20.0f;
             w.tick_hour();
             ASSERT_TRUE(w.colony_lost);
         }, {"COLONY HEALTH  : 0 Alive (0 Able, 0 Idle, 0 Pregnant, 85 Casualties)", ""}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.line);
        if (row.before) row.before();
        const int32_t at = w.hours_elapsed;
        if (row.line[0] != '\0') run_line(t, row.line);
        EXPECT_EQ(w.hours_elapsed, at);
        const V got = health_and_bodies(t);
        ASSERT_EQ(got.size(), 2u);
        EXPECT_EQ(got[0], row.expected[0].empty() ? health_of(w) : row.expected[0]);
        if (!row.expected[1].empty()) {
            EXPECT_EQ(got[1], row.expected[1]);
        }
    }
    EXPECT_EQ(hours + 1, w.hours_elapsed);   // the one hour the last row ran
}

// A save after directives keeps what the file holds (colonists, stores, tier, charted land);
// the settings that are not in files (immortality, the locked weather, the goals the console
// completed) stay as they were.
// What a directive changes shows at once on a paused game, with no hour passing and no store
// drawn: the days of water after the stores change, the days of fuel after the air turns cold.
TEST_F(DecreeConsole, TheDaysFollowADirectiveAtOnce) {
    ui.paused = true;
    for (int h = 0; h < 3; ++h) w.tick_hour();
    const int32_t hours = w.hours_elapsed;
    auto newest = [this](HistorySeries row) {
        return w.history[static_cast<size_t>(row)][static_cast<size_t>(w.history_index)];
    };
    auto water_report = [this] { return run_line(t, "status water").at(1); };
    const std::string in_stock = "[COMMODITY: POTABLE WATER] In-Stock: ";

    // The store a directive fills or empties shows it at once.
    std::vector<float> stocks;
    for (size_t i = 0; i < w.sites.size(); ++i) stocks.push_back(w.state_of(static_cast<int32_t>(i)).stock);
    t.execute("decree stock water 100000");
    EXPECT_EQ(water_report(), in_stock + std::to_string(static_cast<int>(w.water_reserve_l)) +
                                  " L | Buffer: >999 days remaining.");
    int32_t cistern = -1;
    for (size_t i = 0; i < stocks.size(); ++i)
        if (w.state_of(static_cast<int32_t>(i)).stock != stocks[i]) cistern = static_cast<int32_t>(i);
    ASSERT_GE(cistern, 0);
    EXPECT_EQ(w.status_word(cistern), "NOMINAL");
    t.execute("decree stock water -1e9");
    EXPECT_EQ(water_report(), in_stock + "0 L | Buffer: 0 days remaining.");
    EXPECT_EQ(w.status_word(cistern), "DEPLETED");
    t.execute("decree supplies");
    EXPECT_EQ(w.status_word(cistern), "NOMINAL");
    const float water_days = newest(HistorySeries::WATER_DAYS);
    EXPECT_GT(water_days, 100.0f);
    EXPECT_EQ(water_days, w.supply_days().water);
    EXPECT_EQ(water_report(), in_stock + "5000 L | Buffer: " + std::to_string(static_cast<int>(water_days)) +
                                  " days remaining.");

    // In the warm nobody burns fuel; at -20 degrees everyone does.
    t.execute("decree temp 15");
    ASSERT_TRUE(no_supply_drawn(newest(HistorySeries::FUEL_DAYS)));
    t.execute("decree temp -20");
    const float fuel_days = newest(HistorySeries::FUEL_DAYS);
    EXPECT_FALSE(no_supply_drawn(fuel_days));
    EXPECT_EQ(fuel_days, w.supply_days().fuel);
    EXPECT_EQ(newest(HistorySeries::AIR_TEMP), -20.0f);
    EXPECT_EQ(w.hours_elapsed, hours);
}

TEST_F(DecreeConsole, SaveAndLoadAfterDirectives) {
    for (const char* line : {"decree supplies", "decree tier 3", "decree survey", "decree spawn 3", "decree god",
                             "decree temp -5", "decree stock tools 40"})
        t.execute(line);
    const size_t people = w.people.size();
    const int32_t explored = w.terrain.explored_count;
    const float tools = w.tool_reserve;
    const float water = w.water_reserve_l;
    const size_t sites = w.sites.size();
    ASSERT_EQ(people, 33u);
    ASSERT_TRUE(w.save_to_file("saves/decree.col"));

    t.execute("decree clearstock");
    t.execute("decree tier 1");
    std::string error;
    ASSERT_TRUE(w.load_from_file("saves/decree.col", &error)) << error;
    EXPECT_EQ(w.people.size(), people);
    EXPECT_EQ(w.people.back().name, "P-0033");
    EXPECT_EQ(w.sites.size(), sites);
    EXPECT_EQ(w.current_tier, 3);
    EXPECT_EQ(w.terrain.explored_count, explored);
    w.update_global_ledger();
    EXPECT_NEAR(w.tool_reserve, tools, 0.01f);
    EXPECT_NEAR(w.water_reserve_l, water, water * 1e-3f);   // the load's own site step
    EXPECT_TRUE(w.immortal_colonists);
    EXPECT_TRUE(w.weather_locked);
    EXPECT_EQ(w.temperature_c, -5.0f);
    EXPECT_TRUE(all_finite(w));
}

// A frost sensor reads the air: a locked or released temperature on a paused game shows at once on
// the gate the sensor holds, as the next hour's signal step will set it, and so does a game read
// aside that lands after the air was changed. The sensor is wired from the console to a role it
// signals, and an hour at 15 degrees holds that role's gate shut.
TEST_F(DecreeConsole, TheFrostSensorsGatesFollowTheAirAtOnce) {
    ui.paused = true;
    const Catalog& cat = w.catalog;
    // A frost sensor and the first role it signals to, in catalog order.
    int32_t frost_role = -1, signalled_role = -1;
    for (const RoleSpec& f : cat.roles) {
        if (!f.is_signal || f.title.find("FROST") == std::string::npos) continue;
        for (const RoleSpec& r : cat.roles) {
            RouteWire probe;
            probe.eval = cat.evaluate_connection({EndpointKind::ROLE, f.index}, {EndpointKind::ROLE, r.index}, -1);
            if (r.index != f.index && !r.is_signal && is_signal_route(probe)) {
                frost_role = f.index;
                signalled_role = r.index;
                break;
            }
        }
        if (frost_role >= 0) break;
    }
    ASSERT_GE(frost_role, 0) << "a frost sensor signals to a role";
    const int32_t sensor = w.place_site_in_play({EndpointKind::ROLE, frost_role}, w.base_x + 3.0f, w.base_y - 3.0f, true);
    const int32_t target = w.place_site_in_play({EndpointKind::ROLE, signalled_role}, w.base_x - 3.0f, w.base_y - 3.0f, true);
    ASSERT_TRUE(sensor >= 0 && target >= 0);
    run_line(t, "route #" + std::to_string(sensor + 1) + " -> #" + std::to_string(target + 1));
    ASSERT_EQ(w.routes.back().to_site, target);
    t.execute("decree temp 15");
    w.tick_hour();
    ASSERT_FALSE(w.state_of(target).gate_open) << "no frost at 15 degrees";

    // Each gate as the next hour sets it, and the target's status with its gate.
    const auto holds_as_the_next_hour = [](const ColonyWorld& g, int32_t site) {
        ColonyWorld next = g;
        next.tick_hour();
        for (size_t i = 0; i < g.sites.size(); ++i)
            EXPECT_EQ(g.state_of(static_cast<int32_t>(i)).gate_open, next.state_of(static_cast<int32_t>(i)).gate_open)
                << "site #" << i + 1;
        EXPECT_EQ(g.status_word(site) == "GATED OFF (SIGNAL)", !g.state_of(site).gate_open) << g.status_word(site);
    };
    ASSERT_TRUE(w.save_to_file("saves/frost.col"));
    const int32_t hours = w.hours_elapsed;
    t.execute("decree temp -10");
    EXPECT_TRUE(w.state_of(target).gate_open) << "the frost opens it";
    holds_as_the_next_hour(w, target);
    t.execute("decree temp reset");
    ASSERT_GT(w.temperature_c, 2.0f) << "the landing's own air is above frost";
    EXPECT_FALSE(w.state_of(target).gate_open);
    holds_as_the_next_hour(w, target);
    EXPECT_EQ(w.hours_elapsed, hours);

    // Read aside under the lock at 15 degrees; the frost is decreed before it lands.
    t.execute("decree temp 15");
    ColonyWorld aside;
    aside.catalog = w.catalog;
    aside.keep_directive_settings_of(w);
    std::string error;
    ASSERT_TRUE(aside.load_staged("saves/frost.col", nullptr, &error)) << error;
    ASSERT_FALSE(aside.state_of(target).gate_open);
    t.execute("decree temp -10");
    aside.take_directive_settings_of(w);
    EXPECT_TRUE(aside.state_of(target).gate_open);
    holds_as_the_next_hour(aside, target);
}

// The goals the console completed are held by no file and stay completed through a load, as they
// stand when the loaded game lands: two goals completed by decree show done in the loaded
// campaign, and a game read aside shows the goals completed while it was read.
TEST_F(DecreeConsole, ALoadKeepsTheGoalsTheConsoleCompleted) {
    const auto done = [](const ColonyWorld& g) {
        std::vector<bool> out;
        for (const CommissionStep& s : g.commission_steps) out.push_back(s.done);
        return out;
    };
    const std::vector<bool> forced = {true, true, false};
    t.execute("decree step");
    t.execute("decree step");
    ASSERT_EQ(w.commission_done_mask, 3u);
    ASSERT_EQ(done(w), forced);
    ASSERT_TRUE(w.save_to_file("saves/steps.col"));
    std::string error;
    ASSERT_TRUE(w.load_from_file("saves/steps.col", &error)) << error;
    EXPECT_EQ(w.commission_done_mask, 3u);
    EXPECT_EQ(done(w), forced);

    // Read aside with the goals cleared, completed again before the loaded game lands.
    t.execute("decree tier 1");
    ASSERT_EQ(w.commission_done_mask, 0u);
    ColonyWorld aside;
    aside.catalog = w.catalog;
    aside.keep_directive_settings_of(w);
    ASSERT_TRUE(aside.load_staged("saves/steps.col", nullptr, &error)) << error;
    EXPECT_EQ(done(aside), std::vector<bool>(3, false));
    t.execute("decree step");
    t.execute("decree step");
    aside.take_directive_settings_of(w);
    EXPECT_EQ(aside.commission_done_mask, 3u);
    EXPECT_EQ(done(aside), forced);
}

// The supplies grow a store past its size with what they put in it; a save keeps that size, so
// the loaded campaign's cistern holds all of it and, two days on, what its twin's holds (a store
// back at its catalog size would lose the excess at the next delivery).
TEST_F(DecreeConsole, ASaveKeepsTheSizeTheSuppliesGaveAStore) {
    w.start_new_game(GameMode::CAMPAIGN, 77001, 36, true);
    run_line(t, "decree supplies");
    int32_t grown = -1;
    for (size_t i = 0; i < w.sites.size() && grown < 0; ++i) {
        const SiteNode& s = w.sites[i];
        if (s.kind == EndpointKind::STOCK &&
            w.state_of(s.id).capacity > w.catalog.stocks[static_cast<size_t>(s.catalog_index)].capacity)
            grown = s.id;
    }
    ASSERT_GE(grown, 0) << "the supplies grew a store past its catalog size";
    const float size = w.state_of(grown).capacity, held = w.state_of(grown).stock;
    ASSERT_TRUE(w.save_to_file("saves/grown.col"));
    ColonyWorld twin = w;
    std::string error;
    ASSERT_TRUE(w.load_from_file("saves/grown.col", &error)) << error;
    EXPECT_EQ(w.state_of(grown).capacity, size);
    EXPECT_EQ(w.state_of(grown).stock, held);
    for (int hour = 0; hour < 48; ++hour) {
        w.tick_hour();
        twin.tick_hour();
    }
    EXPECT_EQ(w.state_of(grown).stock, twin.state_of(grown).stock);
    EXPECT_EQ(w.water_reserve_l, twin.water_reserve_l);
    EXPECT_EQ(w.food_reserve_kcal, twin.food_reserve_kcal);
}

}  // namespace
}  // namespace colony
