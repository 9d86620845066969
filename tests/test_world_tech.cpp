// Tests of the technology tree, its milestones and tier cascade, the commissions and the tier rules for roles and road upgrades.
#include <gtest/gtest.h>

#include <string>

#include "world.h"
#include "world_fixture.h"

namespace colony {
namespace {

using namespace colony::testing;

ColonyWorld* campaign(ColonyWorld& w) {
    load_catalog(w);
    w.mode = GameMode::CAMPAIGN;
    w.init_tech_tree();
    return &w;
}

bool logged(const ColonyWorld& w, const std::string& text) {
    for (const LogEntry& e : w.log)
        if (e.text.size() >= text.size() && e.text.compare(e.text.size() - text.size(), text.size(), text) == 0)
            return true;
    return false;
}

// Charts a disc around the nearest tile of a feature; false when none lies near the origin.
bool chart_feature(ColonyWorld& w, TileFeature f) {
    for (int r = 0; r < 120; ++r)
        for (int dy = -r; dy <= r; ++dy)
            for (int dx = -r; dx <= r; ++dx) {
                if (std::max(std::abs(dx), std::abs(dy)) != r || w.terrain.sample_feature(dx, dy) != f) continue;
                w.terrain.reveal_circle(dx + 0.5f, dy + 0.5f, 1.0f, false);
                return true;
            }
    return false;
}

TEST(WorldTechTree, CampaignAndSandboxTrees) {
    ColonyWorld w;
    campaign(w);
    ASSERT_EQ(w.tech_nodes.size(), 21u);
    EXPECT_EQ(w.current_tier, 1);
    for (const TechNodeSpec& n : w.tech_nodes) {
        EXPECT_EQ(n.unlocked, n.index < 3) << n.code;
        EXPECT_EQ(n.progress, n.index < 3 ? 1.0f : 0.0f);
        EXPECT_EQ(n.tier, n.index / 3 + 1);
        EXPECT_EQ(n.code, std::string(1, static_cast<char>('1' + n.index / 3)) + static_cast<char>('A' + n.index % 3));
    }
    EXPECT_EQ(w.tech_nodes[14].name, "Wheelwrighting & Hot-Tyre Shrink Fitting");
    EXPECT_EQ(w.tech_nodes[20].unlocks, "All 1,684 Roles across all 24 Units unlocked!");

    w.update_tech_and_commissions();
    EXPECT_EQ(w.commission_title, "COMMISSION I: LANDFALL & FIRST WATER");
    EXPECT_EQ(w.commission_brief, "Wagon water runs dry in 72h. Tap the river aquifer and woodland edge.");
    ASSERT_EQ(w.commission_steps.size(), 3u);
    EXPECT_EQ(w.commission_steps[2].text, "3. Press [E] Wire Mode: Wire WINDLASS -> Water Cistern (or run 12h)");
    EXPECT_FLOAT_EQ(w.commission_steps[2].progress, 0.0f);
    // No sources yet: the markers stand at their defaults beside the base.
    EXPECT_TRUE(w.commission_steps[0].has_target);
    EXPECT_FLOAT_EQ(w.commission_steps[0].target_x, w.base_x - 5.0f + 2.5f);
    EXPECT_FLOAT_EQ(w.commission_steps[1].target_y, w.base_y - 4.0f);
    EXPECT_FLOAT_EQ(w.commission_steps[2].target_y, w.base_y - 2.0f);
    EXPECT_TRUE(w.log.empty());

    ColonyWorld s;
    load_catalog(s);
    s.mode = GameMode::SANDBOX;
    s.current_tier = 3;
    s.update_tech_and_commissions();  // a short tree is rebuilt first
    EXPECT_EQ(s.current_tier, 7);
    for (const TechNodeSpec& n : s.tech_nodes) EXPECT_TRUE(n.unlocked);
    // Progress is still written by the formulas: 2B from the fuel held.
    s.fuel_reserve = 220.0f;
    s.update_tech_and_commissions();
    EXPECT_FLOAT_EQ(s.tech_nodes[4].progress, 0.5f);
    EXPECT_EQ(s.commission_title, "COMMISSION TIER 7 / VII: EXPAND & AUTOMATE");
}

TEST(WorldTechMilestones, WaterAndWoodUnlockTierTwoAtHourTwelve) {
    ColonyWorld w;
    campaign(w);
    add_bare_site(w, EndpointKind::ROLE, role_index(w, "WATER.WELL.WINDLASS_TURNER"));
    add_bare_site(w, EndpointKind::ROLE, role_index(w, "POWER.TIMBER_FELL.FELLER"));
    const int blueprint = add_bare_site(w, EndpointKind::ROLE, role_index(w, "WATER.STERILE.BOIL"));
    w.sites[blueprint].built = false;  // an unbuilt kettle counts nowhere
    w.hours_elapsed = 11;
    w.update_tech_and_commissions();
    EXPECT_FALSE(w.tech_nodes[3].unlocked);
    EXPECT_FLOAT_EQ(w.tech_nodes[3].progress, 0.8f);
    EXPECT_FLOAT_EQ(w.commission_steps[2].progress, 11.0f / 12.0f > 0.9f ? 0.9f : 11.0f / 12.0f);
    EXPECT_TRUE(w.commission_steps[0].done);
    w.hours_elapsed = 12;
    w.update_tech_and_commissions();
    EXPECT_TRUE(w.tech_nodes[3].unlocked);
    EXPECT_FLOAT_EQ(w.tech_nodes[3].progress, 1.0f);
    EXPECT_EQ(w.current_tier, 2);
    ASSERT_EQ(w.log.size(), 2u);
    EXPECT_EQ(w.log[0].level, 3);
    EXPECT_EQ(w.log[0].site, -1);
    EXPECT_TRUE(logged(w, "] EMPIRICAL BREAKTHROUGH: [2A] Sterile Boiling & Ration Hearths -> BOILING_KETTLE_TENDER, "
                          "STEW_POT_STIRRER, PORTION_LADLER, $POTABLE_WATER_CISTERN"));
    EXPECT_TRUE(logged(w, "] === ENTERED COMMISSION TIER 2 OF VII (NEW ROLES & INFRASTRUCTURE UNLOCKED) ==="));
    EXPECT_EQ(w.commission_title, "COMMISSION II: STERILE BOILING & HEARTH SHELTER");
    // The hourly rewrite keeps an unlocked node's progress formula.
    w.update_tech_and_commissions();
    EXPECT_FLOAT_EQ(w.tech_nodes[3].progress, 0.8f);
    EXPECT_EQ(w.log.size(), 2u);
}

TEST(WorldTechMilestones, TierCascadeInOneHour) {
    ColonyWorld w;
    campaign(w);
    w.current_tier = 2;
    for (const char* r : {"WATER.STERILE.BOIL", "BARRACKS.SHELTER.DAUB", "POWER.TIMBER_FELL.FELLER",
                          "WATER.WELL.WINDLASS_TURNER", "PERIMETER_WORKS.WATCH.RIDGE_LOOKOUT",
                          "FOOD_PROCESSING.MILL.RIVER_MILL_WHEEL"})
        add_bare_site(w, EndpointKind::ROLE, role_index(w, r));
    for (int i = 0; i < 6; ++i) {
        RouteWire r;
        r.from_site = i;
        r.to_site = (i + 1) % 6;
        r.active = i % 2 == 0;  // inactive routes count too
        w.routes.push_back(r);
    }
    // Without arable loam charted, 3A waits.
    w.update_tech_and_commissions();
    EXPECT_FALSE(w.tech_nodes[6].unlocked);
    EXPECT_TRUE(w.tech_nodes[8].unlocked);  // 3C: tier II and four routes
    EXPECT_EQ(w.current_tier, 3);
    EXPECT_FLOAT_EQ(w.tech_nodes[6].progress, 1.0f);

    // Charting the loam and the clay lets 3A, then 4A (tier III now), then 4C (tier IV) unlock together.
    ASSERT_TRUE(chart_feature(w, TileFeature::ARABLE_LOAM));
    ASSERT_TRUE(chart_feature(w, TileFeature::CLAY_EARTH));
    w.log.clear();
    w.update_tech_and_commissions();
    EXPECT_TRUE(w.tech_nodes[6].unlocked);
    EXPECT_TRUE(w.tech_nodes[9].unlocked);
    EXPECT_TRUE(w.tech_nodes[11].unlocked);
    EXPECT_EQ(w.current_tier, 4);
    EXPECT_TRUE(logged(w, "=== ENTERED COMMISSION TIER 4 OF VII (NEW ROLES & INFRASTRUCTURE UNLOCKED) ==="));
    EXPECT_EQ(w.commission_title, "COMMISSION TIER 4 / VII: EXPAND & AUTOMATE");

    // A charted feature forgotten by a new landscape no longer counts.
    ColonyWorld v;
    campaign(v);
    v.current_tier = 3;
    for (int i = 0; i < 6; ++i) add_bare_site(v, EndpointKind::ROLE, role_index(v, "POWER.TIMBER_FELL.FELLER"));
    ASSERT_TRUE(chart_feature(v, TileFeature::CLAY_EARTH));
    v.terrain.reset(v.terrain.seed);
    v.update_tech_and_commissions();
    EXPECT_FALSE(v.tech_nodes[9].unlocked);
    ASSERT_TRUE(chart_feature(v, TileFeature::CLAY_EARTH));
    v.update_tech_and_commissions();
    EXPECT_TRUE(v.tech_nodes[9].unlocked);
}

TEST(WorldTechMilestones, FuelAndChainedNodes) {
    ColonyWorld w;
    campaign(w);
    add_bare_site(w, EndpointKind::ROLE, role_index(w, "POWER.TIMBER_FELL.FELLER"));
    add_bare_site(w, EndpointKind::ROLE, role_index(w, "WATER.STERILE.BOIL"));  // K, and W
    w.fuel_reserve = 259.0f;
    w.update_tech_and_commissions();
    EXPECT_FALSE(w.tech_nodes[4].unlocked);
    EXPECT_TRUE(w.tech_nodes[5].unlocked);  // 2C: a kettle, which raises the tier at once
    EXPECT_EQ(w.current_tier, 2);
    EXPECT_FLOAT_EQ(w.tech_nodes[7].progress, 259.0f / 400.0f);  // 3B, written after 2C
    w.fuel_reserve = 400.0f;
    w.update_tech_and_commissions();
    EXPECT_TRUE(w.tech_nodes[4].unlocked);  // 2B, then 3B in the same hour
    EXPECT_TRUE(w.tech_nodes[7].unlocked);
    EXPECT_EQ(w.current_tier, 3);
    EXPECT_FLOAT_EQ(w.tech_nodes[7].progress, 1.0f);  // set by the unlock itself
    w.update_tech_and_commissions();
    EXPECT_FLOAT_EQ(w.tech_nodes[7].progress, 0.95f);

    // 5B needs 5A; 5C needs 5B and ten sites.
    w.tech_nodes[12].unlocked = true;
    w.charcoal_reserve = 49.0f;
    w.update_tech_and_commissions();
    EXPECT_FALSE(w.tech_nodes[13].unlocked);
    EXPECT_FLOAT_EQ(w.tech_nodes[13].progress, 0.49f);
    EXPECT_FLOAT_EQ(w.tech_nodes[14].progress, 0.2f);
    w.charcoal_reserve = 50.0f;
    w.update_tech_and_commissions();
    EXPECT_TRUE(w.tech_nodes[13].unlocked);
    EXPECT_FALSE(w.tech_nodes[14].unlocked);
    EXPECT_FLOAT_EQ(w.tech_nodes[14].progress, 1.0f);
    EXPECT_EQ(w.current_tier, 5);
}

// The fuel that nodes 2B and 3B and the second commission's third step read is the ledger's: what
// the stock sites hold. Firewood in a role's output buffer warms nobody and counts for none.
TEST(WorldTechMilestones, FuelTriggersReadWhatTheStoresHold) {
    ColonyWorld w;
    campaign(w);
    add_bare_site(w, EndpointKind::ROLE, role_index(w, "POWER.TIMBER_FELL.FELLER"));
    add_bare_site(w, EndpointKind::ROLE, role_index(w, "WATER.STERILE.BOIL"));
    const int32_t splitter = add_site(w, EndpointKind::ROLE, "LOG_SPLITTER");
    w.outputs_of(splitter)[0].amount = 500.0f;
    w.update_global_ledger();
    w.update_tech_and_commissions();
    EXPECT_EQ(w.fuel_reserve, 0.0f);
    EXPECT_EQ(w.firewood_reserve, 0.0f);
    EXPECT_EQ(w.current_tier, 2);   // 2C by the kettle
    EXPECT_FALSE(w.tech_nodes[4].unlocked);
    EXPECT_FLOAT_EQ(w.tech_nodes[7].progress, 0.0f);
    ASSERT_EQ(w.commission_steps.size(), 3u);
    EXPECT_FALSE(w.commission_steps[2].done);
    EXPECT_FLOAT_EQ(w.commission_steps[2].progress, 0.0f);

    add_bare_site(w, EndpointKind::STOCK, stock_index(w, "SPLIT_FIREWOOD_STACK"), 0, 0, 300.0f);
    w.update_global_ledger();
    w.update_tech_and_commissions();
    EXPECT_EQ(w.fuel_reserve, 300.0f);
    EXPECT_TRUE(w.tech_nodes[4].unlocked);    // 2B at 260
    EXPECT_FALSE(w.tech_nodes[7].unlocked);   // 3B at 400
    EXPECT_TRUE(w.commission_steps[2].done);  // 300 kg built up
}

// "Maintain > 3.0 days" reads the days the stores will really last: ten idle colonists drink
// some 1.6 units a day and eat some 0.8, so 10 units of water and 10 of bread last more than
// three days, however few litres and kilocalories they are.
TEST(WorldTechCommission, MaintainThreeDaysReadsTheDaysTheStoresLast) {
    ColonyWorld w;
    campaign(w);
    w.temperature_c = 15.0f;
    w.weather_locked = true;
    w.locked_temperature_c = 15.0f;
    add_bare_site(w, EndpointKind::STOCK, stock_index(w, "POTABLE_WATER_CISTERN"), 0, 0, 10.0f);
    const int32_t larder = add_bare_site(w, EndpointKind::STOCK, stock_index(w, "BREAD_LARDER"), 0, 0, 10.0f);
    add_people(w, 10);
    w.current_tier = 3;
    w.tick_hour();
    w.tick_hour();
    ASSERT_EQ(w.commission_steps[1].text, "2. Maintain > 3.0 days of Water & Food reserves for all colonists");
    EXPECT_TRUE(w.commission_steps[1].done);
    // Two units of bread last 10 x 0.078 a day some 2.6 days: not done, and the progress says so.
    w.state_of(larder).stock = 2.0f;
    w.tick_hour();
    w.tick_hour();
    EXPECT_FALSE(w.commission_steps[1].done);
    EXPECT_NEAR(w.commission_steps[1].progress, 2.0f / (10 * 24 * 0.42f * 0.85f / 110.0f) / 3.0f, 0.02f);
}

TEST(WorldTechCommission, StepsMaskAndCompletion) {
    ColonyWorld w;
    campaign(w);
    // One forced step alone completes nothing.
    w.commission_done_mask = 0x2;
    w.update_tech_and_commissions();
    EXPECT_TRUE(w.commission_steps[1].done);
    EXPECT_FLOAT_EQ(w.commission_steps[1].progress, 1.0f);
    EXPECT_FALSE(w.commission_steps[0].done);
    EXPECT_EQ(w.current_tier, 1);

    // All three forced: tier II, node 2A researched, the mask cleared, no "entered" line.
    w.commission_done_mask = 0x7;
    w.update_tech_and_commissions();
    EXPECT_EQ(w.current_tier, 2);
    EXPECT_EQ(w.commission_done_mask, 0u);
    EXPECT_TRUE(w.tech_nodes[3].unlocked);
    ASSERT_EQ(w.log.size(), 1u);
    EXPECT_TRUE(logged(w, "] COMMISSION RESEARCHED: [2A] Sterile Boiling & Ration Hearths -> BOILING_KETTLE_TENDER, "
                          "STEW_POT_STIRRER, PORTION_LADLER, $POTABLE_WATER_CISTERN"));

    // Steps done by the counts alone, with no mask, raise nothing.
    add_bare_site(w, EndpointKind::ROLE, role_index(w, "WATER.STERILE.BOIL"));
    add_bare_site(w, EndpointKind::ROLE, role_index(w, "BARRACKS.SHELTER.DAUB"));
    w.fuel_reserve = 300.0f;
    w.update_tech_and_commissions();
    for (const CommissionStep& s : w.commission_steps) EXPECT_TRUE(s.done);
    EXPECT_FALSE(w.commission_steps[2].has_target);
    EXPECT_EQ(w.current_tier, 2);

    // From tier III on: reserves read from the newest history samples.
    w.current_tier = 3;
    w.history_index = 5;
    w.history[static_cast<size_t>(HistorySeries::FOOD_DAYS)][5] = 4.0f;
    w.history[static_cast<size_t>(HistorySeries::WATER_DAYS)][5] = 1.5f;
    w.update_tech_and_commissions();
    EXPECT_EQ(w.commission_title, "COMMISSION TIER 3 / VII: EXPAND & AUTOMATE");
    EXPECT_EQ(w.commission_steps[1].text, "2. Maintain > 3.0 days of Water & Food reserves for all colonists");
    EXPECT_FALSE(w.commission_steps[1].done);
    EXPECT_FLOAT_EQ(w.commission_steps[1].progress, 0.5f);
    EXPECT_FLOAT_EQ(w.commission_steps[2].progress, 3.0f / 7.0f);
    w.commission_done_mask = 0x7;
    w.update_tech_and_commissions();
    EXPECT_EQ(w.current_tier, 4);
    EXPECT_TRUE(w.tech_nodes[9].unlocked);  // 4A by commission research
}

TEST(WorldTechRules, RequiredTierOfRoles) {
    struct Case {
        const char* unit;
        const char* section;
        const char* title;
        bool signal;
        int tier;
    };
    const Case cases[] = {
        {"ENVIRONMENT", "FIELD", "WATER_SURVEYOR", false, 1},        // scout
        {"KNOWLEDGE", "PROSPECT_ROUTES", "TALLY", true, 1},            // scout by section
        {"WATER", "RIVER_INTAKE", "BOILING_VAT", false, 1},            // rule 3 before rule 5
        {"WATER", "STERILE", "BOILING_KETTLE_TENDER", false, 2},
        {"WATER", "STERILE", "BUCKET_CARRIER", false, 1},
        {"POWER", "FUEL_HARVEST.TIMBER_FELL", "TRIMMER", false, 1},
        {"POWER", "CHARCOAL", "CHARCOAL_CLAMP_BURNER", false, 3},
        {"POWER", "WHEELS", "WATERWHEEL_SHAFT", false, 4},
        {"FOOD_PROCESSING", "HEARTH", "STEW_POT_STIRRER", false, 2},
        {"FOOD_PROCESSING", "BAKERY", "OVEN_PEEL_BAKER", false, 3},
        {"BARRACKS_CONSTRUCTION", "DUGOUT", "DAUB_CLAY_DIGGER", false, 2},
        {"BARRACKS_CONSTRUCTION", "DUGOUT", "DAUB_GATE_KEEPER", true, 7},  // signal role
        {"BARRACKS_CONSTRUCTION", "DUGOUT", "RAFTER_SETTER", false, 6},
        {"WASTE", "PIT", "LATRINE_TRENCH_DIGGER", false, 2},
        {"WASTE", "COMPOST", "COMPOST_TURNER", false, 4},
        {"GOVERNANCE", "MUSTER", "ROLL_CALLER", false, 7},
        {"ROAD_WORKS", "GRADING", "GRADER", false, 3},
        {"EXTRACTION", "PIT", "CLAY_PIT_SPADER", false, 4},
        {"EXTRACTION", "SEAM", "ORE_SEAM_PICKMAN", false, 5},
        {"INFRASTRUCTURE", "WORKS", "MORTAR_MIXER", false, 4},
        {"CART_WORKS", "SHOP", "WHEELWRIGHT", false, 5},
        {"HEALTH", "CLINIC", "TRIAGE_ORDERLY", false, 6},
        {"DEATH_RECYCLING", "PYRE", "PYRE_TENDER", false, 6},
        {"COOPERAGE", "SHOP", "HOOPER", false, 7},
        {"WATER", "STERILE", "boiling_kettle", false, 4},  // the keyword tests are case-sensitive
    };
    ColonyWorld w;
    for (const Case& c : cases) {
        RoleSpec r;
        r.index = static_cast<int32_t>(w.catalog.roles.size());
        r.unit_code = c.unit;
        r.section = c.section;
        r.title = c.title;
        r.is_signal = c.signal;
        w.catalog.roles.push_back(r);
    }
    for (size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(w.role_required_tier(static_cast<int32_t>(i)), cases[i].tier) << cases[i].title;
    EXPECT_EQ(w.role_required_tier(-1), 1);
    EXPECT_EQ(w.role_required_tier(static_cast<int32_t>(std::size(cases))), 1);

    // Placing: by tier, or by an unlocked node of the role's tier; always in a sandbox.
    w.mode = GameMode::CAMPAIGN;
    w.init_tech_tree();
    const int kettle = 3, baker = 9, roll_caller = 15;
    EXPECT_TRUE(w.is_role_unlocked(0));
    EXPECT_FALSE(w.is_role_unlocked(kettle));
    w.tech_nodes[5].unlocked = true;  // 2C, a tier II node
    EXPECT_TRUE(w.is_role_unlocked(kettle));
    EXPECT_FALSE(w.is_role_unlocked(baker));
    w.current_tier = 3;
    EXPECT_TRUE(w.is_role_unlocked(baker));
    EXPECT_FALSE(w.is_role_unlocked(roll_caller));
    w.current_tier = 7;
    EXPECT_TRUE(w.is_role_unlocked(roll_caller));
    w.current_tier = 1;
    w.mode = GameMode::SANDBOX;
    EXPECT_TRUE(w.is_role_unlocked(roll_caller));
}

TEST(WorldTechRules, RoadUpgrades) {
    struct Case {
        int tier;
        int node;  // unlocked besides the landfall nodes, -1 none
        bool want[7];  // upgrades 0 to 5 and 9
    };
    const Case cases[] = {
        {1, -1, {true, false, false, false, false, false, true}},
        {3, -1, {true, true, false, false, false, false, true}},
        {4, -1, {true, true, false, false, true, true, true}},
        {5, -1, {true, true, true, true, true, true, true}},
        {1, 8, {true, true, false, false, false, false, true}},
        {1, 11, {true, false, false, false, true, false, true}},
        {1, 14, {true, false, true, true, false, false, true}},
    };
    for (const Case& c : cases) {
        ColonyWorld w;
        w.mode = GameMode::CAMPAIGN;
        w.init_tech_tree();
        w.current_tier = c.tier;
        if (c.node >= 0) w.tech_nodes[c.node].unlocked = true;
        const int ups[7] = {0, 1, 2, 3, 4, 5, 9};
        for (int i = 0; i < 7; ++i)
            EXPECT_EQ(w.is_road_upgrade_unlocked(static_cast<RoadUpgrade>(ups[i])), c.want[i])
                << "tier " << c.tier << " node " << c.node << " upgrade " << ups[i];
    }
    ColonyWorld shortTree;  // a tree too short for the node tests
    shortTree.mode = GameMode::CAMPAIGN;
    EXPECT_FALSE(shortTree.is_road_upgrade_unlocked(RoadUpgrade::GRADED_BARROW_TRACK));
    shortTree.mode = GameMode::SANDBOX;
    EXPECT_TRUE(shortTree.is_road_upgrade_unlocked(RoadUpgrade::UPGRADE_5));
}

TEST(WorldTechTree, UnlockIgnoresBadAndRepeatedIndices) {
    ColonyWorld w;
    w.mode = GameMode::CAMPAIGN;
    w.init_tech_tree();
    w.unlock_tech_node(-1, false);
    w.unlock_tech_node(21, false);
    w.unlock_tech_node(0, false);
    EXPECT_TRUE(w.log.empty());
    w.unlock_tech_node(20, true);
    EXPECT_EQ(w.current_tier, 7);
    ASSERT_EQ(w.log.size(), 2u);
    EXPECT_TRUE(logged(w, "] COMMISSION RESEARCHED: [7C] Oral Canon ROM & Perimeter Monoliths -> All 1,684 Roles "
                          "across all 24 Units unlocked!"));
    EXPECT_TRUE(logged(w, "] === ENTERED COMMISSION TIER 7 OF VII (NEW ROLES & INFRASTRUCTURE UNLOCKED) ==="));
    w.unlock_tech_node(20, true);
    EXPECT_EQ(w.log.size(), 2u);
}

}  // namespace
}  // namespace colony
