// Console status reports as transcripts: the colony report, tile, commodity and site reports, and unresolved targets.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "qlm_terminal.h"
#include "ui_harness.h"
#include "world.h"
#include "world_fixture.h"

namespace colony {
namespace {

using testing::add_site;
using testing::run_line;
using V = std::vector<std::string>;

// The fixture colony with a console on it and no interface.
struct StatusConsole : ::testing::Test {
    ColonyWorld w;
    QLMTerminal t;
    void SetUp() override {
        testing::load_fixture(w);
        t.init(&w);
    }
    std::vector<QLMColor> colors() const {
        std::vector<QLMColor> out;
        for (const QLMLogLine& l : t.log) out.push_back(l.color);
        return out;
    }
};

const std::string kRule74(74, '=');

TEST_F(StatusConsole, ColonyReportLinesAndTheIdleRouteWarning) {
    w.alive_count = 12;
    w.able_count = 10;
    w.idle_count = 2;
    w.pregnant_count = 1;
    w.casualty_count = 3;
    w.mean_fat_kg = 11.54f;
    w.mean_muscle_kg = 27.96f;
    w.mean_body_water_l = 41.25f;
    w.mean_core_temp_c = 36.9f;
    w.sheltered_pct = 87.5f;
    w.water_reserve_l = 1234.9f;
    w.food_reserve_kcal = 65999.0f;
    w.fuel_reserve = 410.4f;
    w.timber_reserve = 99.5f;
    w.history_index = 5;
    w.history[size_t(HistorySeries::WATER_DAYS)][5] = 2.9f;
    w.history[size_t(HistorySeries::FOOD_DAYS)][5] = 14.04f;
    w.terrain.explored_count = 5000;
    w.benchmarks.resize(2);
    w.scouts.resize(3);

    const V report = {
        "> status",
        "==================== EXPEDITION TELEMETRY: CYCLE 0h ====================",
        "COLONY HEALTH  : 12 Alive (10 Able, 2 Idle, 1 Pregnant, 3 Casualties)",
        "SOMATICS       : Fat 11.5kg | Muscle 28.0kg | TBW 41.2L | Core 36.9 C | Sheltered 88%",
        "RESERVES       : Water: 1235L (2.9d) | Kcal: 66k (14.0d) | Fuel: 410kg | Timber: 100kg",
        "SURVEY & FOG   : 0.50 km2 Charted (2 Benchmarks, 3 Scouts Active)",
        kRule74,
    };
    EXPECT_EQ(run_line(t, "status"), report);
    EXPECT_EQ(colors(), (std::vector<QLMColor>{QLMColor::Command, QLMColor::Header, QLMColor::Normal,
                                               QLMColor::Telemetry, QLMColor::Normal, QLMColor::Normal,
                                               QLMColor::Header}));

    // One idle route is enough for the warning, printed plainly (no "[ERR] ") in the error colour.
    int a = add_site(w, EndpointKind::ROLE, "WELL_WINDLASS");
    int b = add_site(w, EndpointKind::ROLE, "KETTLE_TENDER");
    testing::add_route(w, a, b, testing::make_mode("X", -1, 1.0f));
    testing::add_route(w, b, a, testing::make_mode("X", -1, 1.0f));
    w.routes[1].active = false;
    w.hours_elapsed = 1234;
    w.terrain.explored_count = 1234;
    const V with_warning = run_line(t, "st");
    ASSERT_EQ(with_warning.size(), 8u);
    EXPECT_EQ(with_warning[1], "==================== EXPEDITION TELEMETRY: CYCLE 1234h ====================");
    EXPECT_EQ(with_warning[5], "SURVEY & FOG   : 0.12 km2 Charted (2 Benchmarks, 3 Scouts Active)");
    EXPECT_EQ(with_warning[6], "[WARN] 1 route(s) currently severed or inactive.");
    EXPECT_EQ(t.log[6].color, QLMColor::Error);
    EXPECT_EQ(with_warning[7], kRule74);
}

TEST_F(StatusConsole, TileReportOfACellListsTheSitesWithinSevenTiles) {
    // Cell M13 has its centre at (-5, -5): one site exactly 7 tiles east, one 7.01 tiles west.
    int near = add_site(w, EndpointKind::ROLE, "WELL_WINDLASS", 2.0f, -5.0f);
    add_site(w, EndpointKind::ROLE, "KETTLE_TENDER", -12.01f, -5.0f);
    w.sites[size_t(near)].custom_name = "Deep Sump";
    int gone = add_site(w, EndpointKind::STOCK, "FLOUR_BIN", -5.0f, -9.0f);
    w.remove_site(gone);

    float gx = 0, gy = 0, slope = 0;
    const float elevation = w.terrain.sample_elevation_m(-5.0f, -5.0f);
    w.terrain.sample_slope(-5.0f, -5.0f, gx, gy, slope);
    char coords[256];
    std::snprintf(coords, sizeof coords, "Coordinates : tx=-5.0, ty=-5.0 | Elevation: %.1fm | Slope: %.1f%%",
                  double(elevation), double(slope));
    const std::string terrain =
        std::string("Terrain     : ") + TerrainMap::feature_name(w.terrain.sample_feature(-5, -5));
    const std::string& well = w.sites[size_t(near)].callsign;
    const std::string& bin = w.sites[size_t(gone)].callsign;

    for (const char* line : {"status M13", "status m13"}) {
        EXPECT_EQ(run_line(t, line), (V{std::string("> ") + line, "----- TILE [M13] -----", coords, terrain,
                                        "  \xE2\x80\xA2 Deep Sump (" + well + ")",
                                        "  \xE2\x80\xA2 " + bin + " (" + bin + ")"}))
            << line;
    }
    EXPECT_EQ(colors(), (std::vector<QLMColor>{QLMColor::Command, QLMColor::Header, QLMColor::Normal,
                                               QLMColor::Telemetry, QLMColor::Success, QLMColor::Success}));
    // The report reads no fog and builds no chunk.
    EXPECT_TRUE(w.terrain.chunks.empty());
    EXPECT_EQ(w.terrain.explored_count, 0);

    // The reference is shown in its normal form; an empty cell says so.
    V far = run_line(t, "status ne-c5");
    ASSERT_EQ(far.size(), 5u);
    EXPECT_EQ(far[1], "----- TILE [NE1-C05] -----");
    EXPECT_EQ(far[2].rfind("Coordinates : tx=155.0, ty=-345.0 | Elevation: ", 0), 0u) << far[2];
    EXPECT_EQ(far[4], "  (No structures placed on this tile)");
    EXPECT_EQ(t.log[4].color, QLMColor::Normal);

    // A grid reference wins over a site of that name; the site is still reached by number.
    w.sites[size_t(near)].custom_name = "A5";
    EXPECT_EQ(run_line(t, "status A5")[1], "----- TILE [A05] -----");
    EXPECT_EQ(run_line(t, "status #1")[1], "----- SITE #1 [A5] -----");
}

TEST_F(StatusConsole, CommodityReportsAndUnresolvedTargets) {
    w.water_reserve_l = 1234.9f;
    w.food_reserve_kcal = 65999.0f;
    w.fuel_reserve = 501.7f;
    w.firewood_reserve = 300.2f;
    w.charcoal_reserve = 42.9f;
    w.history[size_t(HistorySeries::WATER_DAYS)][0] = 2.9f;
    w.history[size_t(HistorySeries::FOOD_DAYS)][0] = 7.99f;
    const std::string water = "[COMMODITY: POTABLE WATER] In-Stock: 1234 L | Buffer: 2 days remaining.";
    const std::string food = "[COMMODITY: EDIBLE RATIONS] In-Stock: 65k kcal | Buffer: 7 days remaining.";
    // The fuels that are neither firewood nor charcoal make the rest of the total.
    const std::string fuel = "[COMMODITY: FUEL] Total: 501 kg (Firewood: 300 kg, Charcoal: 42 kg, Other: 159 kg).";
    const std::string unresolved = "'. Specify site (#1), tile (V21), or commodity (water).";
    struct Case {
        const char* line;
        std::string reply;
    };
    const Case cases[] = {
        {"status water", water},
        {"status WATER", water},
        {"status Water food", water},
        {"status h2o", water},
        {"status food", food},
        {"stat bread", food},
        {"status kcal", food},
        {"status fuel", fuel},
        {"status firewood", fuel},
        {"status charcoal", fuel},
        {"status wat", "[ERR] Cannot resolve status target 'wat" + unresolved},
        {"status Q27", "[ERR] Cannot resolve status target 'Q27" + unresolved},
        {"status \"\"", "[ERR] Cannot resolve status target '" + unresolved},
        {"status #1", "[ERR] Cannot resolve status target '#1" + unresolved},
    };
    for (const Case& c : cases) EXPECT_EQ(run_line(t, c.line), (V{std::string("> ") + c.line, c.reply})) << c.line;

    // A reserve beyond the int range shows the largest whole number instead of overflowing.
    w.water_reserve_l = 1e30f;
    EXPECT_EQ(run_line(t, "status water")[1],
              "[COMMODITY: POTABLE WATER] In-Stock: 2147483647 L | Buffer: 2 days remaining.");

    // Days past what is shown as a number read ">999", here as in the colony report and the bands.
    w.water_reserve_l = 1234.9f;
    w.history[size_t(HistorySeries::WATER_DAYS)][0] = kSupplyDaysBeyond;
    w.history[size_t(HistorySeries::FOOD_DAYS)][0] = 999.0f;
    EXPECT_EQ(run_line(t, "status water")[1],
              "[COMMODITY: POTABLE WATER] In-Stock: 1234 L | Buffer: >999 days remaining.");
    EXPECT_EQ(run_line(t, "status food")[1],
              "[COMMODITY: EDIBLE RATIONS] In-Stock: 65k kcal | Buffer: 999 days remaining.");
    EXPECT_EQ(run_line(t, "status")[4],
              "RESERVES       : Water: 1235L (>999d) | Kcal: 66k (999.0d) | Fuel: 502kg | Timber: 0kg");
}

// Beside the days, the amount of the very stores they count: a removed cistern, which nobody
// drinks from any more, is in neither, while its own report still shows what it held.
TEST_F(StatusConsole, ARemovedStoreCountsInNeitherTheReserveNorItsDays) {
    const int32_t cistern = add_site(w, EndpointKind::STOCK, "POTABLE_WATER_CISTERN");
    w.state_of(cistern).stock = 384.0f;
    testing::add_people(w, 4);   // idle: 4 x 0.0065 units an hour, 0.624 a day
    w.update_global_ledger();
    w.reset_histories();
    // 384 / 0.624 days while it stands.
    EXPECT_EQ(run_line(t, "status water")[1],
              "[COMMODITY: POTABLE WATER] In-Stock: 384 L | Buffer: 615 days remaining.");
    ASSERT_TRUE(w.remove_site(cistern));
    w.update_global_ledger();
    w.reset_histories();
    EXPECT_EQ(run_line(t, "status water")[1], "[COMMODITY: POTABLE WATER] In-Stock: 0 L | Buffer: 0 days remaining.");
    EXPECT_EQ(run_line(t, "status #" + std::to_string(cistern + 1)).back().rfind("Storage     : 384.0 / ", 0), 0u);
}

TEST_F(StatusConsole, SiteReports) {
    add_site(w, EndpointKind::ENV, "AQUIFER", 10.0f, 20.0f);
    int well = add_site(w, EndpointKind::ROLE, "WELL_WINDLASS", 84.25f, 76.5f);
    int cistern = add_site(w, EndpointKind::STOCK, "POTABLE_WATER_CISTERN", -5.0f, -5.0f);
    SiteNode& s = w.sites[size_t(well)];
    s.built = false;
    s.build_progress = 0.38f;
    w.state_of(well).gate_open = false;
    w.state_of(well).status.word = SiteWord::UNDER_CONSTRUCTION;
    s.yield_multiplier = 1.25f;
    w.state_of(well).efficiency = 0.734f;
    s.crew = {0};
    s.crew_target = 2;
    w.state_of(cistern).stock = 812.25f;
    // The store's amounts are in its good's own unit.
    w.catalog.goods[size_t(testing::good_index(w, "POTABLE_WATER"))].unit = "l";
    w.state_of(cistern).capacity = 5000.0f;

    const V well_report = {
        "----- SITE #2 [" + s.callsign + "] -----",
        "Designator  : " + s.callsign + " (" + s.label + ") @ Tile V21 (tx=84.2, ty=76.5)",
        "Status      : UNDER CONSTRUCTION | Built: NO (38%) | Gate: SHUT",
        "Yield / Eff : 1.25x / 73% | Crew: 1 / 2",
    };
    for (const char* line : {"status #2", "status 2"}) {
        V got = run_line(t, line);
        ASSERT_FALSE(got.empty());
        got.erase(got.begin());
        EXPECT_EQ(got, well_report) << line;
    }
    const SiteNode& c = w.sites[size_t(cistern)];
    EXPECT_EQ(run_line(t, "status #3"),
              (V{"> status #3", "----- SITE #3 [" + c.callsign + "] -----",
                 "Designator  : " + c.callsign + " (" + c.label + ") @ Tile M13 (tx=-5.0, ty=-5.0)",
                 "Status      : NOMINAL | Built: YES (100%) | Gate: OPEN", "Yield / Eff : 1.00x / 100% | Crew: 0 / 0",
                 "Storage     : 812.2 / 5000 l"}));
    EXPECT_EQ(colors(), (std::vector<QLMColor>{QLMColor::Command, QLMColor::Header, QLMColor::Normal,
                                               QLMColor::Telemetry, QLMColor::Normal, QLMColor::Normal}));

    // A removed site is reported like any other, and says it is removed: no longer at work, its
    // breaker open.
    w.remove_site(cistern);
    const V removed = run_line(t, "status #3");
    ASSERT_EQ(removed.size(), 6u);
    EXPECT_EQ(removed[2], "Designator  : " + c.callsign + " ([DECOMMISSIONED]) @ Tile M13 (tx=-5.0, ty=-5.0)");
    EXPECT_EQ(removed[3], "Status      : DECOMMISSIONED | Built: YES (100%) | Gate: SHUT");
    EXPECT_EQ(removed[4], "Yield / Eff : 1.00x / 0% | Crew: 0 / 0");
    w.remove_site(well);
    EXPECT_EQ(run_line(t, "status #2")[3], "Status      : DECOMMISSIONED | Built: NO (38%) | Gate: SHUT");
    EXPECT_EQ(run_line(t, "status #2")[4], "Yield / Eff : 1.25x / 0% | Crew: 0 / 2");

    // A formatted line longer than 255 bytes is cut there, before a character it would split.
    std::string label;
    for (int i = 0; i < 200; ++i) label += "\xC3\xA9";  // é, two bytes each
    s.label = label;
    const std::string designator = run_line(t, "status #2")[2];
    const std::string head = "Designator  : " + s.callsign + " (";
    ASSERT_EQ(designator.rfind(head, 0), 0u);
    EXPECT_LE(designator.size(), 255u);
    EXPECT_GE(designator.size(), 254u);
    EXPECT_EQ((designator.size() - head.size()) % 2, 0u) << "the cut split a character";
}

TEST(QLMTerminalStatus, NoWorldPrintsNothing) {
    QLMTerminal t;
    EXPECT_EQ(run_line(t, "status"), V{"> status"});
    EXPECT_EQ(run_line(t, "status #1"), V{"> status #1"});
}

TEST(QLMTerminalStatus, SandboxReports) {
    testing::UiHarness h;
    QLMTerminal& t = h.ui->terminal;
    const V report = run_line(t, "status");
    ASSERT_GE(report.size(), 7u);
    EXPECT_EQ(report[1], "==================== EXPEDITION TELEMETRY: CYCLE " + std::to_string(h.world.hours_elapsed) +
                             "h ====================");
    char health[256];
    std::snprintf(health, sizeof health, "COLONY HEALTH  : %d Alive (%d Able, %d Idle, %d Pregnant, %d Casualties)",
                  h.world.alive_count, h.world.able_count, h.world.idle_count, h.world.pregnant_count,
                  h.world.casualty_count);
    EXPECT_EQ(report[2], health);
    EXPECT_EQ(report.back(), kRule74);

    ASSERT_FALSE(h.world.sites.empty());
    const SiteNode& first = h.world.sites[0];
    EXPECT_EQ(run_line(t, "status #1")[1], "----- SITE #1 [" + first.display_name() + "] -----");
    // The site's own cell lists it among its structures.
    const std::string cell = GridCoords::from_world(first.x, first.y).to_string();
    const V tile = run_line(t, "status " + cell);
    ASSERT_GE(tile.size(), 4u);
    EXPECT_EQ(tile[1], "----- TILE [" + cell + "] -----");
}

// The fuel report's parts add up to its total, in the sandbox and in a campaign, and the ledger
// counts each part where it counts the fuel (the Resources tab shows the same reserves).
TEST(QLMTerminalStatus, FuelPartsAddUpToTheTotal) {
    for (testing::HarnessGame game : {testing::HarnessGame::Sandbox, testing::HarnessGame::Campaign}) {
        testing::UiHarness h(game);
        for (int hour = 0; hour < 30; ++hour) h.world.tick_hour();
        const V out = run_line(h.ui->terminal, "status fuel");
        ASSERT_EQ(out.size(), 2u);
        long total = -1, firewood = -1, charcoal = -1, other = 0;
        const int read = std::sscanf(out[1].c_str(),
                                     "[COMMODITY: FUEL] Total: %ld kg (Firewood: %ld kg, Charcoal: %ld kg, Other: %ld kg",
                                     &total, &firewood, &charcoal, &other);
        ASSERT_GE(read, 3) << out[1];
        EXPECT_EQ(total, firewood + charcoal + other) << out[1];
        const ColonyWorld& w = h.world;
        EXPECT_LE(w.firewood_reserve + w.charcoal_reserve + w.timber_reserve + w.straw_reserve,
                  w.fuel_reserve * 1.0001f + 0.01f)
            << "firewood " << w.firewood_reserve << " charcoal " << w.charcoal_reserve << " timber "
            << w.timber_reserve << " straw " << w.straw_reserve << " fuel " << w.fuel_reserve;
    }
}

}  // namespace
}  // namespace colony
