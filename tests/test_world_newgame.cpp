// Tests of new games: the first colonists, loading the catalog at start-up, the campaign's landfall and
// the sandbox's prepared colony on the shipped catalog, which must keep its colonists alive.
#include "world.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "temp_folder.h"

namespace fs = std::filesystem;
using namespace colony;

namespace {

const char* kShippedCatalog = COLONY_SOURCE_DIR "/data/colony.tsv";
const char* kFixtureCatalog = COLONY_SOURCE_DIR "/tests/fixtures/world_colony.tsv";

std::unique_ptr<ColonyWorld> shipped_world() {
    auto w = std::make_unique<ColonyWorld>();
    std::string err;
    EXPECT_TRUE(w->init(kShippedCatalog, 187204, &err)) << err;
    return w;
}

// Runs a test body in a fresh temporary folder of its own as the working directory (in its
// subfolder "run", so that "../" stays inside it), and returns to the old one.
struct InTempFolder {
    colony_test::TempFolder folder{"world_newgame_test_"};
    const fs::path& path = folder.path;
    fs::path old_cwd = fs::current_path();
    InTempFolder() {
        fs::create_directories(path / "run");
        fs::current_path(path / "run");
    }
    ~InTempFolder() { fs::current_path(old_cwd); }
};

bool is_wet(TileFeature f) {
    return f == TileFeature::RIVER_CHANNEL || f == TileFeature::RAPIDS || f == TileFeature::SPRING_HEAD ||
           f == TileFeature::FEN_MARSH || f == TileFeature::CLAY_EARTH;
}

int find_route(const ColonyWorld& w, int from, int to) {
    for (const RouteWire& r : w.routes)
        if (r.from_site == from && r.to_site == to) return r.id;
    return -1;
}

}  // namespace

// ---- The colonists of a new game ----

TEST(WorldNewGameColonists, AgesBodiesAndCountsFollowTheIndex) {
    struct Case {
        int count;
        int children;
        std::vector<int> pregnant;
    };
    const Case cases[] = {
        {85, 6, {15, 45, 75}}, {13, 1, {}}, {28, 2, {15}}, {1, 1, {}}, {0, 0, {}}, {-4, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.count);
        ColonyWorld w;
        w.people.resize(3);
        w.populate_colonists(c.count);
        const int n = std::max(c.count, 0);
        ASSERT_EQ(static_cast<int>(w.people.size()), n);
        EXPECT_EQ(w.alive_count, n);
        EXPECT_EQ(w.child_count, c.children);
        EXPECT_EQ(w.able_count, n - c.children);
        EXPECT_EQ(w.idle_count, n - c.children);
        std::vector<int> pregnant;
        for (const Person& p : w.people) {
            if (p.pregnant) pregnant.push_back(p.id);
            EXPECT_EQ(p.child, p.age_years < 15.0f);
            EXPECT_EQ(p.site, -1);
            EXPECT_TRUE(p.alive);
        }
        EXPECT_EQ(pregnant, c.pregnant);
        EXPECT_EQ(w.pregnant_count, static_cast<int>(c.pregnant.size()));
    }

    ColonyWorld w;
    w.populate_colonists(85);
    struct Body {
        int h;
        const char* name;
        float age, nutrition, hydration, fat, muscle, water, fatigue, skill;
        bool female, child;
    };
    const Body bodies[] = {
        {0, "P-0001", 8, 86, 90, 11.4f, 16, 26, 0, 0.4f, false, true},
        {5, "P-0006", 13, 91, 95, 11.9f, 16, 26, 5, 0.45f, true, true},
        {15, "P-0016", 22, 89, 96, 11.9f, 28.25f, 42.5f, 1, 0.55f, true, false},
        {84, "P-0085", 29, 86, 93, 11.8f, 28.1f, 42.2f, 0, 0.44f, false, false},
    };
    for (const Body& b : bodies) {
        SCOPED_TRACE(b.h);
        const Person& p = w.people[b.h];
        EXPECT_EQ(p.id, b.h);
        EXPECT_EQ(p.name, b.name);
        EXPECT_FLOAT_EQ(p.age_years, b.age);
        EXPECT_EQ(p.female, b.female);
        EXPECT_EQ(p.child, b.child);
        EXPECT_FLOAT_EQ(p.nutrition_pct, b.nutrition);
        EXPECT_FLOAT_EQ(p.hydration_pct, b.hydration);
        EXPECT_FLOAT_EQ(p.fat_kg, b.fat);
        EXPECT_FLOAT_EQ(p.muscle_kg, b.muscle);
        EXPECT_FLOAT_EQ(p.body_water_l, b.water);
        EXPECT_FLOAT_EQ(p.core_temp_c, 37.0f);
        EXPECT_FLOAT_EQ(p.fatigue_pct, b.fatigue);
        EXPECT_FLOAT_EQ(p.skill, b.skill);
    }
}

// ---- Loading the catalog at start-up ----

TEST(WorldNewGameInit, FailsWithTheLoaderMessageAndNoGame) {
    InTempFolder tmp;  // no data/colony.tsv here
    ColonyWorld w;
    std::string err;
    EXPECT_FALSE(w.init("nowhere/colony.tsv", 187204, &err));
    EXPECT_EQ(err, "Cannot open colony TSV file: nowhere/colony.tsv");
    EXPECT_TRUE(w.sites.empty());
    EXPECT_TRUE(w.people.empty());
    EXPECT_FALSE(w.init("nowhere/colony.tsv", 187204));
}

TEST(WorldNewGameInit, LoadsTheGivenPathThenStartsASandbox) {
    InTempFolder tmp;
    ColonyWorld w;
    std::string err;
    ASSERT_TRUE(w.init(kFixtureCatalog, 4242, &err)) << err;
    EXPECT_FALSE(w.catalog.roles.empty());
    EXPECT_EQ(w.mode, GameMode::SANDBOX);
    EXPECT_EQ(w.terrain.seed, 4242u);
    EXPECT_EQ(w.people.size(), 85u);
    EXPECT_FALSE(w.sites.empty());
}

TEST(WorldNewGameInit, APackPathWithoutACatalogFallsBackToTheLooseCatalog) {
    InTempFolder tmp;
    // The shell names the pack itself when one is mounted; the catalog then lies one folder up.
    fs::create_directories(tmp.path / "data");
    fs::copy_file(kFixtureCatalog, tmp.path / "data" / "colony.tsv");
    {
        std::ofstream pak("quelmaron.pak", std::ios::binary);
        pak << "QLMNPAK1" << std::string(40, '\x01');
    }
    ColonyWorld reference;
    ASSERT_TRUE(reference.catalog.load_from_tsv(kFixtureCatalog));
    ColonyWorld w;
    std::string err;
    ASSERT_TRUE(w.init("quelmaron.pak", 187204, &err)) << err;
    EXPECT_EQ(w.catalog.roles.size(), reference.catalog.roles.size());
    EXPECT_EQ(w.catalog.units.size(), reference.catalog.units.size());
    EXPECT_EQ(w.people.size(), 85u);
}

// ---- The sandbox colony on the shipped catalog ----

TEST(WorldNewGameSandbox, LaysOutThePreparedColony) {
    auto wp = shipped_world();
    ColonyWorld& w = *wp;
    // The colonist number and the instant flag given are overridden in a sandbox.
    w.start_new_game(GameMode::SANDBOX, 187204, 10, false);
    EXPECT_EQ(w.mode, GameMode::SANDBOX);
    EXPECT_TRUE(w.instant_build);
    EXPECT_EQ(w.people.size(), 85u);
    EXPECT_EQ(w.child_count, 6);
    EXPECT_EQ(w.pregnant_count, 3);
    EXPECT_EQ(w.current_tier, 7);
    ASSERT_EQ(w.tech_nodes.size(), 21u);
    for (const TechNodeSpec& n : w.tech_nodes) EXPECT_TRUE(n.unlocked) << n.code;
    EXPECT_EQ(w.hours_elapsed, 0);
    EXPECT_EQ(w.year, 1);
    EXPECT_EQ(w.day, 42);
    EXPECT_EQ(w.hour, 6);
    EXPECT_FLOAT_EQ(w.sheltered_pct, 92.0f);
    EXPECT_FALSE(w.colony_lost);

    // The 21 sites in layout order: kind and the catalog record they were found by.
    struct Expect {
        EndpointKind kind;
        const char* code_part;  // in the role's code or title, the stock's or source's code
        float stock;
    };
    const Expect layout[21] = {
        {EndpointKind::ENV, "AQUIFER", 0},
        {EndpointKind::ROLE, "WINDLASS_TURNER", 0},
        {EndpointKind::ROLE, "BUCKET_TIPPER", 0},
        {EndpointKind::STOCK, "RAW_AQUIFER_WELL_SUMP", 900},
        {EndpointKind::ROLE, "BOIL", 0},
        {EndpointKind::STOCK, "POTABLE_WATER_CISTERN", 1800},
        {EndpointKind::ENV, "WOODLAND", 0},
        {EndpointKind::ROLE, "FELLER", 0},
        {EndpointKind::ROLE, "BRANCH_STRIPPER", 0},
        {EndpointKind::ROLE, "LOG_SPLITTER", 0},
        {EndpointKind::STOCK, "FIREWOOD", 1400},
        {EndpointKind::ROLE, "CHARCOAL", 0},
        {EndpointKind::STOCK, "CHARCOAL", 850},
        {EndpointKind::STOCK, "GRAIN_SILO", 2400},
        {EndpointKind::ROLE, "MILL", 0},
        {EndpointKind::ROLE, "BAKER", 0},
        {EndpointKind::STOCK, "BREAD", 950},
        {EndpointKind::STOCK, "RATIONS", 1100},
        {EndpointKind::ROLE, "RESERVOIR_LOW_COMPARATOR", 0},
        {EndpointKind::ROLE, "WARD", 0},
        {EndpointKind::ROLE, "WATER_SURVEYOR", 0},
    };
    ASSERT_EQ(w.sites.size(), 21u);
    for (int i = 0; i < 21; ++i) {
        SCOPED_TRACE(i + 1);
        const SiteNode& s = w.sites[i];
        ASSERT_EQ(s.kind, layout[i].kind);
        std::string code = s.kind == EndpointKind::ROLE    ? w.catalog.roles[s.catalog_index].code + " " +
                                                                 w.catalog.roles[s.catalog_index].title
                           : s.kind == EndpointKind::STOCK ? w.catalog.stocks[s.catalog_index].code
                                                           : w.catalog.envs[s.catalog_index].code;
        EXPECT_NE(code.find(layout[i].code_part), std::string::npos) << code;
        EXPECT_TRUE(s.built);
        if (layout[i].stock > 0) {
            // Filled when its batch stood; the production hours of later placements let it spoil a little.
            EXPECT_LE(w.state_of(i).stock, layout[i].stock);
            EXPECT_GT(w.state_of(i).stock, 0.95f * layout[i].stock);
        }
    }
    EXPECT_NE(w.catalog.roles[w.sites[4].catalog_index].unit_code.find("WATER"), std::string::npos);
    EXPECT_EQ(w.catalog.roles[w.sites[14].catalog_index].unit_code, "FOOD_PROCESSING");
    EXPECT_EQ(w.catalog.roles[w.sites[19].catalog_index].unit_code, "POPULATION");

    // Every site but the two sources stands on dry clear ground, clear of the sites placed before it.
    for (int i = 0; i < 21; ++i) {
        if (i == 0 || i == 6) continue;
        SCOPED_TRACE(i + 1);
        const SiteNode& s = w.sites[i];
        const int tx = static_cast<int>(std::floor(s.x)), ty = static_cast<int>(std::floor(s.y));
        EXPECT_FLOAT_EQ(s.x, tx + 0.5f);
        EXPECT_FLOAT_EQ(s.y, ty + 0.5f);
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx) EXPECT_FALSE(is_wet(w.terrain.sample_feature(tx + dx, ty + dy)));
        for (int j = 0; j < i; ++j) {
            const float dx = std::fabs(s.x - w.sites[j].x), dy = std::fabs(s.y - w.sites[j].y);
            EXPECT_GE(std::sqrt(dx * dx + dy * dy), 4.2f) << "site " << j + 1;
            EXPECT_FALSE(dx < 6.8f && dy < 2.2f) << "site " << j + 1;
        }
    }

    // The wiring of the layout (sites numbered from 1).
    const std::pair<int, int> wires[] = {{1, 2},  {2, 3},   {3, 4},   {4, 5},   {5, 6},   {7, 8},   {8, 9},
                                         {9, 10}, {10, 11}, {9, 12},  {12, 13}, {11, 5},  {14, 15}, {15, 16},
                                         {11, 16}, {6, 16}, {16, 17}, {6, 19},  {19, 2},  {16, 20}};
    for (auto [a, b] : wires) EXPECT_GE(find_route(w, a - 1, b - 1), 0) << a << " -> " << b;

    // The standing scout party heads for the south-west of the spring.
    const float j = w.sites[0].x, k = w.sites[0].y;
    ASSERT_EQ(w.scouts.size(), 1u);
    EXPECT_EQ(w.scouts[0].name, "SCT-01");
    EXPECT_TRUE(w.scouts[0].active);
    EXPECT_FLOAT_EQ(w.scouts[0].target_x, j - 28.0f);
    EXPECT_FLOAT_EQ(w.scouts[0].target_y, k + 18.0f);

    // The landing base is a dry tile centre within 20 tiles of the aim east of the spring.
    EXPECT_LE(std::fabs(w.base_x - (j + 9.0f)), 20.5f);
    EXPECT_LE(std::fabs(w.base_y - k), 20.5f);
    EXPECT_GT(w.terrain.explored_count, 1500);  // the circle of 22 tiles around the base at least

    ASSERT_GE(w.log.size(), 2u);
    const LogEntry& a = w.log[w.log.size() - 2];
    const LogEntry& b = w.log.back();
    EXPECT_EQ(a.text, "[Y01.D042.06:00] SANDBOX INITIALIZED: 24 UNITS / 1,684 ROLES / 3,537 BLUEPRINT TRACES UNLOCKED.");
    EXPECT_EQ(b.text, "[Y01.D042.06:00] FOG OF WAR ACTIVE: DISPATCH SCOUTS OR PLACE SURVEYORS TO CHART UNEXPLORED RIDGES.");
    EXPECT_EQ(a.level, 3);
    EXPECT_EQ(b.level, 3);
    EXPECT_EQ(a.site, -1);

    // The history opens flat at the present state.
    EXPECT_EQ(w.history_index, 0);
    const auto& alive = w.history[static_cast<int>(HistorySeries::ALIVE)];
    for (float v : alive) EXPECT_EQ(v, static_cast<float>(w.alive_count));
}

// A second game in one run opens like the first: nothing of the game before it (its history,
// which the commission reads while the colony is laid out) shows through.
TEST(WorldNewGameSandbox, ASecondGameOpensLikeTheFirst) {
    auto w = shipped_world();
    const std::vector<CommissionStep> first = w->commission_steps;
    for (int h = 0; h < 3; ++h) w->tick_hour();
    w->start_new_game(GameMode::SANDBOX, 187204, 85, true);
    ASSERT_EQ(w->commission_steps.size(), first.size());
    for (size_t i = 0; i < first.size(); ++i) {
        SCOPED_TRACE(first[i].text);
        EXPECT_EQ(w->commission_steps[i].done, first[i].done);
        EXPECT_EQ(w->commission_steps[i].progress, first[i].progress);
    }
}

TEST(WorldNewGameSandbox, EveryColonistIsAliveAfterThirtyDays) {
    auto w = shipped_world();
    for (int h = 0; h < 30 * 24; ++h) w->tick_hour();
    EXPECT_FALSE(w->colony_lost);
    EXPECT_EQ(w->alive_count, 85);
    int dead = 0;
    for (const Person& p : w->people) dead += p.alive ? 0 : 1;
    EXPECT_EQ(dead, 0);
    EXPECT_EQ(w->day, 72);
}

// ---- The campaign's landfall on the shipped catalog ----

TEST(WorldNewGameCampaign, LandsColonistsBesideTheirStores) {
    auto wp = shipped_world();
    ColonyWorld& w = *wp;
    // What a new game keeps: the catalog, the terminal's rules and aliases, its directive settings
    // and the commission mask.
    PersistentRule rule;
    rule.id = 1;
    rule.property = "alive";
    w.rules = {rule};
    w.aliases["a"] = "status";
    w.immortal_colonists = true;
    w.weather_locked = true;
    w.locked_temperature_c = -4.0f;
    w.commission_done_mask = 2;
    w.casualty_count = 5;
    w.deaths_by_cause[4] = 5;
    w.colony_lost = true;

    struct Case {
        int given, colonists;
    };
    for (Case c : {Case{0, 30}, Case{-3, 30}, Case{12, 12}}) {
        SCOPED_TRACE(c.given);
        w.start_new_game(GameMode::CAMPAIGN, 187204, c.given, false);
        EXPECT_EQ(w.mode, GameMode::CAMPAIGN);
        EXPECT_FALSE(w.instant_build);
        EXPECT_EQ(static_cast<int>(w.people.size()), c.colonists);
        EXPECT_EQ(w.current_tier, 1);
        EXPECT_FLOAT_EQ(w.sheltered_pct, 35.0f);
        EXPECT_TRUE(w.routes.empty());
        EXPECT_TRUE(w.scouts.empty());
        EXPECT_EQ(w.casualty_count, 0);
        EXPECT_EQ(w.deaths_by_cause[4], 0);
        EXPECT_FALSE(w.colony_lost);
        EXPECT_EQ(w.rules.size(), 1u);
        EXPECT_EQ(w.aliases.size(), 1u);
        EXPECT_TRUE(w.immortal_colonists);
        EXPECT_TRUE(w.weather_locked);
        EXPECT_EQ(w.commission_done_mask, 2u);

        ASSERT_EQ(w.sites.size(), 5u);
        const char* words[5] = {"AQUIFER", "WOODLAND", "POTABLE_WATER_CISTERN", "BREAD", "FIREWOOD"};
        const float n = static_cast<float>(c.colonists);
        const float stores[5] = {0, 0, 9.0f * n, 8.8f * n, 180.0f};
        for (int i = 0; i < 5; ++i) {
            SCOPED_TRACE(words[i]);
            const SiteNode& s = w.sites[i];
            ASSERT_EQ(s.kind, i < 2 ? EndpointKind::ENV : EndpointKind::STOCK);
            const std::string& code =
                i < 2 ? w.catalog.envs[s.catalog_index].code : w.catalog.stocks[s.catalog_index].code;
            EXPECT_NE(code.find(words[i]), std::string::npos) << code;
            if (i >= 2) {
                // The opening production hour spoils at most an hour's share of a store.
                const float spoil = w.catalog.stocks[s.catalog_index].spoilage_per_day;
                EXPECT_LE(w.state_of(i).stock, stores[i]);
                EXPECT_GE(w.state_of(i).stock, stores[i] * (1.0f - spoil / 24.0f) - 0.01f);
            }
        }
        ASSERT_GE(w.log.size(), 2u);
        const LogEntry& a = w.log[w.log.size() - 2];
        const LogEntry& b = w.log.back();
        EXPECT_EQ(a.text,
                  "[Y01.D042.06:00] CAMPAIGN STARTED: LANDFALL WAGON DEPLOYED. 72H WATER & 96H RATIONS REMAINING.");
        EXPECT_EQ(a.level, 3);
        EXPECT_EQ(b.text, "[Y01.D042.06:00] COMMISSION I: WIRE THE RIVER SPRING (~AQUIFER) AND WOODLAND (~WOODLAND) "
                          "BEFORE STORES RUN DRY.");
        EXPECT_EQ(b.level, 1);
        EXPECT_EQ(b.site, -1);
        for (const LogEntry& e : w.log) EXPECT_EQ(e.text.find("SANDBOX"), std::string::npos);
    }
}
