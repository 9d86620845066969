// Tests of the editing operations: placing sites, wiring, removing and upgrading routes, decommissioning, cluster wiring and crews.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <ostream>
#include <functional>
#include <limits>
#include <string>

#include "world.h"
#include "world_fixture.h"

namespace colony {
namespace {

using namespace colony::testing;

// The four features these tests count as water: dry_spot keeps a 15 by 15 square free of them, and
// the off-water placement test checks where a moved site lands against them.
bool is_water(TileFeature f) {
    return f == TileFeature::RIVER_CHANNEL || f == TileFeature::RAPIDS || f == TileFeature::SPRING_HEAD ||
           f == TileFeature::FEN_MARSH;
}

// The first tile, scanning outward ring by ring from (cx, cy), that the test accepts.
bool find_tile(const ColonyWorld& w, int cx, int cy, const std::function<bool(int, int)>& ok, int& tx, int& ty) {
    // Rings are squares by Chebyshev distance, so ring r is searched whole before ring r + 1, out
    // to ring 80 (a 161 by 161 square). Within a ring, tiles are tried by rising dy and then
    // rising dx. For r = 1 that gives eight tiles, with (cx - 1, cy - 1) first.
    for (int r = 0; r <= 80; ++r)
        for (int dy = -r; dy <= r; ++dy)
            for (int dx = -r; dx <= r; ++dx) {
                // Both loops sweep the whole square, and this keeps only the cells on its edge.
                // For r = 0 that is just (cx, cy).
                if (std::max(std::abs(dx), std::abs(dy)) != r) continue;
                if (ok(cx + dx, cy + dy)) {
                    tx = cx + dx;
                    ty = cy + dy;
                    return true;
                }
            }
    (void)w;
    // No tile within 80 rings passed, so tx and ty keep whatever the caller put in them.
    return false;
}

// A tile that is not water and has no water within 7 tiles: placements there stay where asked.
void dry_spot(const ColonyWorld& w, int cx, int cy, float& x, float& y) {
    // A failed ASSERT here returns only from this helper. The caller's x and y then keep the
    // values it passed in.
    int tx = 0, ty = 0;
    ASSERT_TRUE(find_tile(w, cx, cy,
                          [&](int ax, int ay) {
                              // The square includes the candidate itself (dx = dy = 0), so the
                              // tile chosen is dry as well as everything within 7 tiles of it.
                              for (int dy = -7; dy <= 7; ++dy)
                                  for (int dx = -7; dx <= 7; ++dx)
                                      if (is_water(w.terrain.sample_feature(ax + dx, ay + dy))) return false;
                              return true;
                          },
                          tx, ty));
    // Moving to the tile centre means a placement the game leaves alone keeps exactly these
    // coordinates. For example, tile (41, 39) gives (41.5, 39.5).
    x = static_cast<float>(tx) + 0.5f;
    y = static_cast<float>(ty) + 0.5f;
}

// These wrap the fixture's code-to-index lookups so a test can name a catalog entry by its code.
EndpointRef role_ep(const ColonyWorld& w, const char* code) { return {EndpointKind::ROLE, role_index(w, code)}; }
EndpointRef stock_ep(const ColonyWorld& w, const char* code) { return {EndpointKind::STOCK, stock_index(w, code)}; }
EndpointRef env_ep(const ColonyWorld& w, const char* code) { return {EndpointKind::ENV, env_index(w, code)}; }

// The first "] " is taken as the end of the time stamp, and head must follow it directly. A head
// that itself contains "] " still matches, because only the first one is used. Text with no stamp
// never matches.
bool starts_with_after_stamp(const std::string& text, const std::string& head) {
    const size_t stamp = text.find("] ");
    return stamp != std::string::npos && text.compare(stamp + 2, head.size(), head) == 0;
}

TEST(WorldEditPlace, BlueprintAndBuiltSites) {
    ColonyWorld w;
    load_catalog(w);
    // With instant build off, the site placed with built = false stays a blueprint, so it can be
    // compared with the built one.
    w.instant_build = false;
    float x = 0, y = 0;
    dry_spot(w, 40, 40, x, y);
    // The world starts empty, so the two placements get indices 0 and 1. The second stands 20
    // units east of the first.
    const int blue = w.place_site(role_ep(w, "WATER.WELL.WINDLASS_TURNER"), x, y, false);
    const int built = w.place_site(role_ep(w, "WATER.WELL.WINDLASS_TURNER"), x + 20.0f, y, true);
    ASSERT_EQ(blue, 0);
    ASSERT_EQ(built, 1);
    const SiteNode& b = w.sites[blue];
    const SiteNode& p = w.sites[built];

    // Tag, label and generated name.
    EXPECT_EQ(b.callsign, w.catalog.roles[b.catalog_index].designation + "#1");
    // The number after # counts placements across the colony, so the second well gets #2 even
    // though its designation is the same.
    EXPECT_EQ(p.callsign, w.catalog.roles[p.catalog_index].designation + "#2");
    EXPECT_EQ(b.label, "WINDLASS_TURNER");
    EXPECT_NE(b.custom_name.find("Windlass Alpha"), std::string::npos);
    EXPECT_NE(p.custom_name.find("Windlass Beta"), std::string::npos);
    EXPECT_EQ(b.crew_target, 2);
    EXPECT_EQ(b.x, x);
    EXPECT_FLOAT_EQ(b.elevation_m, w.terrain.sample_elevation_m(x, y));

    // Buffers: the aquifer lift (harvest pin) starts at 80 %, the rest by construction state.
    ASSERT_EQ(w.inputs_of(blue).size(), w.inputs_of(built).size());
    ASSERT_FALSE(w.inputs_of(blue).empty());
    // 144 is three days at 48 a day. The 115.2 below is 80 % of 144, for the blueprint and the
    // built site alike.
    EXPECT_FLOAT_EQ(w.inputs_of(blue)[0].capacity, 144.0f);  // 48 a day
    EXPECT_FLOAT_EQ(w.inputs_of(blue)[0].amount, 115.2f);
    EXPECT_FLOAT_EQ(w.inputs_of(built)[0].amount, 115.2f);
    for (size_t i = 1; i < w.inputs_of(blue).size(); ++i) {
        EXPECT_FLOAT_EQ(w.inputs_of(blue)[i].capacity, 50.0f);  // rates of 1 to 16 a day give the floor of 50
        EXPECT_FLOAT_EQ(w.inputs_of(blue)[i].amount, 0.0f);
        // A built site starts its other inputs at a quarter of the 50 floor. A blueprint starts
        // them empty, and they are flagged as signalling.
        EXPECT_FLOAT_EQ(w.inputs_of(built)[i].amount, 12.5f);
        EXPECT_TRUE(w.inputs_of(built)[i].signal);
    }
    ASSERT_FALSE(w.outputs_of(blue).empty());
    EXPECT_FLOAT_EQ(w.outputs_of(blue)[0].amount, 0.0f);
    // Outputs start at 20 % of capacity on a built site and at zero on a blueprint.
    EXPECT_FLOAT_EQ(w.outputs_of(built)[0].amount, 0.2f * w.outputs_of(built)[0].capacity);

    // A blueprint starts at 0.15; each placement's production hour (its own, then the next
    // site's) builds on it with one worker's share.
    EXPECT_FALSE(b.built);
    // 0.91 is 0.15 plus two equal steps of 0.38, one for each production hour that ran since
    // staking.
    EXPECT_NEAR(b.build_progress, 0.91f, 1e-5);
    EXPECT_TRUE(p.built);
    EXPECT_FLOAT_EQ(p.build_progress, 1.0f);

    // Level 0 entries are the placement lines, one per site, so exactly two are expected. The
    // position and elevation are truncated toward zero. For example, a site at (41.5, 39.5) at
    // 12.7 m reads "(41,39 | 12m)".
    int placed_lines = 0;
    for (const LogEntry& e : w.log) {
        if (e.level != 0) continue;
        ++placed_lines;
        const SiteNode& s = w.sites[e.site];
        const std::string head = (e.site == blue ? "BLUEPRINT STAKED [" : "PLACED [") + s.callsign +
                                 "] WINDLASS_TURNER @ (" + std::to_string(static_cast<int>(s.x)) + "," +
                                 std::to_string(static_cast<int>(s.y)) + " | " +
                                 std::to_string(static_cast<int>(s.elevation_m)) + "m)";
        EXPECT_TRUE(starts_with_after_stamp(e.text, head)) << e.text;
        // The length check makes sure nothing follows the head on the line.
        EXPECT_EQ(e.text.size(), e.text.find("] ") + 2 + head.size());
    }
    EXPECT_EQ(placed_lines, 2);

    // The ground around a placed site is charted and in sight at once.
    EXPECT_EQ(w.terrain.get_vis(static_cast<int>(std::floor(x)), static_cast<int>(std::floor(y))), 2);
}

TEST(WorldEditPlace, KindsAndSightRadius) {
    ColonyWorld w;
    load_catalog(w);
    float x = 0, y = 0;
    dry_spot(w, -40, 30, x, y);
    const int cistern = w.place_site(stock_ep(w, "POTABLE_WATER_CISTERN"), x, y, true);
    const int spring = w.place_site(env_ep(w, "AQUIFER"), x + 30.0f, y, false);
    const int watch = w.place_site(role_ep(w, "PERIMETER_WORKS.WATCH.RIDGE_LOOKOUT"), x, y + 30.0f, true);
    const SiteNode& c = w.sites[cistern];
    // The counter after # runs across kinds. The cistern is #1 and the aquifer, placed second, is
    // #2 under its own ENV prefix.
    EXPECT_EQ(c.callsign, "STK.01#1");
    EXPECT_EQ(c.label, "POTABLE_WATER_CISTERN");
    EXPECT_EQ(c.crew_target, 0);
    EXPECT_FLOAT_EQ(c.reveal_radius, 6.5f);
    EXPECT_FLOAT_EQ(w.state_of(cistern).capacity, w.catalog.stocks[c.catalog_index].capacity);
    const SiteNode& s = w.sites[spring];
    EXPECT_TRUE(s.built);  // a source is always built
    EXPECT_EQ(s.callsign, "ENV.01#2");
    EXPECT_EQ(s.label, "~AQUIFER");
    EXPECT_EQ(s.custom_name, "~AQUIFER");
    // An environment source reports a stock of 999999.
    EXPECT_FLOAT_EQ(w.state_of(spring).stock, 999999.0f);
    EXPECT_FLOAT_EQ(s.reveal_radius, 5.0f);
    const SiteNode& l = w.sites[watch];
    EXPECT_TRUE(l.is_scout_or_lookout);
    // The lookout's radius grows with height above 75 m. At 100 m, h = 0.16 × 25 = 4 and the
    // radius is 16 + 6.4 = 22.4. Anywhere at or below 75 m it stays 16.
    const float h = std::max(0.0f, 0.16f * (l.elevation_m - 75.0f));
    EXPECT_FLOAT_EQ(l.reveal_radius, 16.0f + 1.6f * h);
}

TEST(WorldEditPlace, MovesOffWaterUnlessTheRoleBelongsThere) {
    ColonyWorld w;
    load_catalog(w);
    int rx = 0, ry = 0;
    ASSERT_TRUE(find_tile(w, 0, 0,
                          [&](int ax, int ay) { return w.terrain.sample_feature(ax, ay) == TileFeature::RIVER_CHANNEL; },
                          rx, ry));
    // The fractional offsets 0.3 and 0.6 mean a moved site is recognisable by landing on a .5 tile
    // centre.
    const float x = static_cast<float>(rx) + 0.3f, y = static_cast<float>(ry) + 0.6f;

    // A larder does not belong on water, so it must be moved off the river tile.
    const int store = w.place_site(stock_ep(w, "BREAD_LARDER"), x, y, true);
    const SiteNode& s = w.sites[store];
    const int tx = static_cast<int>(std::floor(s.x)), ty = static_cast<int>(std::floor(s.y));
    EXPECT_FALSE(is_water(w.terrain.sample_feature(tx, ty)));
    EXPECT_FLOAT_EQ(s.x - static_cast<float>(tx), 0.5f);  // moved to a tile centre
    EXPECT_FLOAT_EQ(s.y - static_cast<float>(ty), 0.5f);
    // The new tile lies within 6 tiles of the river tile on each axis.
    EXPECT_LE(std::abs(tx - rx), 6);
    EXPECT_LE(std::abs(ty - ry), 6);
    // Nothing suitable is nearer than the chosen tile.
    const int best = (tx - rx) * (tx - rx) + (ty - ry) * (ty - ry);
    for (int dy = -6; dy <= 6; ++dy)
        for (int dx = -6; dx <= 6; ++dx)
            if (dx * dx + dy * dy < best) {
                const TileFeature f = w.terrain.sample_feature(rx + dx, ry + dy);
                EXPECT_TRUE(is_water(f) || f == TileFeature::CLAY_EARTH || f == TileFeature::LIMESTONE_SCARP ||
                            f == TileFeature::IRON_ORE_SEAM)
                    << dx << "," << dy;
            }

    // A river mill wheel belongs on the channel and an aquifer source is placed as given, so both
    // keep the exact position asked for.
    const int wheel = w.place_site(role_ep(w, "FOOD_PROCESSING.MILL.RIVER_MILL_WHEEL"), x, y, true);
    EXPECT_EQ(w.sites[wheel].x, x);
    EXPECT_EQ(w.sites[wheel].y, y);
    EXPECT_EQ(w.sites[wheel].tile_feature, TileFeature::RIVER_CHANNEL);
    const int spring = w.place_site(env_ep(w, "AQUIFER"), x, y, true);
    EXPECT_EQ(w.sites[spring].x, x);
}

TEST(WorldEditPlace, RefusesPositionsOffAnyMap) {
    ColonyWorld w;
    load_catalog(w);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // NaN, both infinities and finite values far off the map are all refused. Neither a site nor a
    // scout is made, and nothing is logged or charted.
    const float bad[][2] = {{nan, 0.0f}, {0.0f, inf}, {-inf, 0.0f}, {2.0e5f, 0.0f}, {0.0f, -1.0e9f}};
    for (const auto& p : bad) {
        EXPECT_EQ(w.place_site(stock_ep(w, "BREAD_LARDER"), p[0], p[1], true), -1);
        EXPECT_EQ(w.dispatch_scout(p[0], p[1], false), -1);
    }
    EXPECT_TRUE(w.sites.empty());
    EXPECT_TRUE(w.scouts.empty());
    EXPECT_TRUE(w.log.empty());
    EXPECT_EQ(w.terrain.explored_count, 0);
}

TEST(WorldEditPlace, YieldFromTheGround) {
    ColonyWorld w;
    load_catalog(w);
    const auto forest = [&](int ax, int ay) {
        const TileFeature f = w.terrain.sample_feature(ax, ay);
        return f == TileFeature::LIGHT_TIMBER || f == TileFeature::OLD_GROWTH_TIMBER;
    };
    int tx = 0, ty = 0;
    // On light timber the feller's yield is 1.4. Further down, a dry tile with no timber feature
    // in its 21 by 21 square gives 1.0.
    ASSERT_TRUE(find_tile(w, 0, 0, [&](int ax, int ay) {
        return w.terrain.sample_feature(ax, ay) == TileFeature::LIGHT_TIMBER;
    }, tx, ty));
    const int on_timber = w.place_site(role_ep(w, "POWER.TIMBER_FELL.FELLER"), tx + 0.5f, ty + 0.5f, true);
    EXPECT_FLOAT_EQ(w.sites[on_timber].yield_multiplier, 1.4f);

    ASSERT_TRUE(find_tile(w, 0, 0, [&](int ax, int ay) {
        if (is_water(w.terrain.sample_feature(ax, ay))) return false;
        for (int dy = -10; dy <= 10; ++dy)
            for (int dx = -10; dx <= 10; ++dx)
                if (forest(ax + dx, ay + dy)) return false;
        return true;
    }, tx, ty));
    const int bare = w.place_site(role_ep(w, "POWER.TIMBER_FELL.FELLER"), tx + 0.5f, ty + 0.5f, true);
    EXPECT_FLOAT_EQ(w.sites[bare].yield_multiplier, 1.0f);
    // A woodland source within 16 tiles that feeds the feller directly suits it as well.
    ColonyWorld v;
    load_catalog(v);
    v.place_site(env_ep(v, "WOODLAND"), tx + 10.5f, ty + 0.5f, true);
    const int fed = v.place_site(role_ep(v, "POWER.TIMBER_FELL.FELLER"), tx + 0.5f, ty + 0.5f, true);
    EXPECT_FLOAT_EQ(v.sites[fed].yield_multiplier, 1.4f);
    // A removed source feeds nothing: a feller placed beside it gets the yield of its ground; the
    // feller placed while it was live keeps what it got.
    v.remove_site(0);
    // This feller stands one tile east of the fed feller.
    const int beside_removed = v.place_site(role_ep(v, "POWER.TIMBER_FELL.FELLER"), tx + 1.5f, ty + 0.5f, true);
    EXPECT_FLOAT_EQ(v.sites[beside_removed].yield_multiplier, 1.0f);
    EXPECT_FLOAT_EQ(v.sites[fed].yield_multiplier, 1.4f);
}

TEST(WorldEditPlace, CrewFromTheIdleAdults) {
    ColonyWorld w;
    load_catalog(w);
    add_people(w, 3);
    // The child and the dead colonist are passed over, leaving colonist 2 as the only one who can
    // be crewed. idle_count is set by hand to match that one adult.
    w.people[0].child = true;
    w.people[1].alive = false;
    w.idle_count = 1;
    float x = 0, y = 0;
    dry_spot(w, 40, -40, x, y);
    const int s = w.place_site(role_ep(w, "WATER.WELL.WINDLASS_TURNER"), x, y, false);
    EXPECT_EQ(w.sites[s].crew, (std::vector<int32_t>{2}));
    EXPECT_EQ(w.people[2].site, s);
    EXPECT_EQ(w.sites[s].crew_target, 2);  // stays until the crew is adjusted
    EXPECT_EQ(w.idle_count, 0);
    // An adjustment by zero brings the target down from 2 to the single crew member the site
    // actually has.
    w.adjust_site_workers(s, 0);
    EXPECT_EQ(w.sites[s].crew_target, 1);
}

TEST(WorldEditWire, SourcesNearANewRoleAreWiredToIt) {
    ColonyWorld w;
    load_catalog(w);
    float x = 0, y = 0;
    dry_spot(w, 60, 0, x, y);
    // The near aquifer is 16 units from the lift. The far one is 24 units away. The removed one is
    // not wired, and neither is the woodland. The test shows that only the near aquifer gets a
    // route.
    const int near_src = w.place_site(env_ep(w, "AQUIFER"), x, y, true);
    const int far_src = w.place_site(env_ep(w, "AQUIFER"), x + 40.0f, y, true);
    const int gone_src = w.place_site(env_ep(w, "AQUIFER"), x + 3.0f, y + 3.0f, true);
    const int other = w.place_site(env_ep(w, "WOODLAND"), x - 2.0f, y, true);
    ASSERT_TRUE(w.remove_site(gone_src));
    const size_t before = w.log.size();
    const int lift = w.place_site(role_ep(w, "WATER.WELL.WINDLASS_TURNER"), x + 16.0f, y, true);
    ASSERT_EQ(w.routes.size(), 1u);
    EXPECT_EQ(w.routes[0].from_site, near_src);
    EXPECT_EQ(w.routes[0].to_site, lift);
    EXPECT_EQ(w.routes[0].eval.tier, CompatTier::CANONICAL_BLUEPRINT);
    // Auto-wiring logs right after the placement line. The wiring line is at level 3 and is filed
    // against the new role. The source is named ENV.01#1 because it was the first site placed.
    ASSERT_EQ(w.log.size(), before + 2);
    EXPECT_TRUE(starts_with_after_stamp(w.log[before].text, "PLACED ["));
    EXPECT_TRUE(starts_with_after_stamp(w.log[before + 1].text, "WIRED [ENV.01#1 -> " + w.sites[lift].callsign +
                                                                    "] " + w.routes[0].eval.title));
    EXPECT_EQ(w.log[before + 1].site, lift);
    EXPECT_EQ(w.log[before + 1].level, 3);
    (void)far_src;
    (void)other;
}

TEST(WorldEditWire, ConnectRefusesDuplicatesBadIndicesAndRemovedSites) {
    ColonyWorld w;
    load_catalog(w);
    float x = 0, y = 0;
    dry_spot(w, 60, 60, x, y);
    const int lift = w.place_site(role_ep(w, "WATER.WELL.WINDLASS_TURNER"), x, y, true);
    const int kettle = w.place_site(role_ep(w, "WATER.STERILE.BOIL"), x + 5.0f, y, true);
    const int store = w.place_site(stock_ep(w, "BREAD_LARDER"), x, y + 5.0f, true);
    EXPECT_EQ(w.connect_sites(lift, kettle), 0);
    const size_t lines = w.log.size();
    // Connecting the same pair in the same direction again returns the existing route index and
    // logs nothing.
    EXPECT_EQ(w.connect_sites(lift, kettle), 0);
    EXPECT_EQ(w.log.size(), lines);
    EXPECT_EQ(w.connect_sites(kettle, lift), 1);  // the other direction is a route of its own
    EXPECT_EQ(w.routes[1].id, 1);
    // At this point the sites are 0, 1 and 2. So -1, 3 and 7 are out of range, and (1, 1) connects
    // a site to itself; all four return -1.
    for (auto [a, b] : {std::pair{-1, 0}, {0, 3}, {1, 1}, {7, 0}}) EXPECT_EQ(w.connect_sites(a, b), -1);
    w.remove_site(store);
    EXPECT_EQ(w.connect_sites(store, lift), -1);
    EXPECT_EQ(w.connect_sites(lift, store), -1);
    EXPECT_EQ(w.routes.size(), 2u);

    // A chosen mode is kept as given; the profile follows the two positions.
    ConnectionEval mode;
    mode.code = "AUX-PASS";
    mode.title = "IMPROVISED";
    mode.medium = MediumKind::WAGON;
    // The custom mode's code and medium are kept as given. The two sites are 10 units apart, and
    // the profile measures 50 m.
    const int r = w.connect_sites(kettle, w.place_site(stock_ep(w, "GRAIN_SILO"), x + 10.0f, y, true), mode);
    EXPECT_EQ(w.routes[r].eval.code, "AUX-PASS");
    EXPECT_EQ(w.routes[r].medium, MediumKind::WAGON);
    EXPECT_FLOAT_EQ(w.routes[r].profile.length_m, 50.0f);
    EXPECT_TRUE(starts_with_after_stamp(w.log.back().text, "WIRED [" + w.sites[kettle].callsign + " -> " +
                                                               w.sites[w.routes[r].to_site].callsign +
                                                               "] IMPROVISED"));
}

TEST(WorldEditWire, StartingRoadUpgradeByMediumAndTier) {
    struct Case {
        GameMode mode;
        int tier;
        MediumKind medium;
        RoadUpgrade want;
    };
    // In the sandbox, tier 1 already gets each medium's upgrade (hand carry has none). In a
    // campaign, the upgrade comes only at a given tier: barrow 3, flume 4, shaft 4, wagon 5.
    const Case cases[] = {
        {GameMode::SANDBOX, 1, MediumKind::BARROW, RoadUpgrade::GRADED_BARROW_TRACK},
        {GameMode::SANDBOX, 1, MediumKind::PIPE, RoadUpgrade::UPGRADE_5},
        {GameMode::SANDBOX, 1, MediumKind::HAND, RoadUpgrade::NONE},
        {GameMode::CAMPAIGN, 2, MediumKind::BARROW, RoadUpgrade::NONE},
        {GameMode::CAMPAIGN, 3, MediumKind::BARROW, RoadUpgrade::GRADED_BARROW_TRACK},
        {GameMode::CAMPAIGN, 4, MediumKind::WAGON, RoadUpgrade::NONE},
        {GameMode::CAMPAIGN, 5, MediumKind::WAGON, RoadUpgrade::PAVED_ROAD},
        {GameMode::CAMPAIGN, 3, MediumKind::FLUME, RoadUpgrade::NONE},
        {GameMode::CAMPAIGN, 4, MediumKind::FLUME, RoadUpgrade::MASONRY_FLUME},
        {GameMode::CAMPAIGN, 3, MediumKind::SHAFT, RoadUpgrade::NONE},
        {GameMode::CAMPAIGN, 4, MediumKind::SHAFT, RoadUpgrade::UPGRADE_5},
    };
    for (const Case& c : cases) {
        ColonyWorld w;
        load_catalog(w);
        w.mode = c.mode;
        w.init_tech_tree();
        w.current_tier = c.tier;
        add_bare_site(w, EndpointKind::STOCK, 0, 0, 0);
        add_bare_site(w, EndpointKind::STOCK, 1, 3, 0);
        ConnectionEval mode;
        mode.medium = c.medium;
        const int r = w.connect_sites(0, 1, mode);
        EXPECT_EQ(w.routes[r].road_upgrade, c.want) << static_cast<int>(c.medium) << " tier " << c.tier;
    }
    // In a campaign an unlocked node makes its upgrade available below its tier.
    ColonyWorld w;
    load_catalog(w);
    w.mode = GameMode::CAMPAIGN;
    w.init_tech_tree();
    // This test shows that unlocking node 8 gives the graded barrow track below tier 3.
    w.tech_nodes[8].unlocked = true;
    add_bare_site(w, EndpointKind::STOCK, 0, 0, 0);
    add_bare_site(w, EndpointKind::STOCK, 1, 3, 0);
    ConnectionEval barrow;
    barrow.medium = MediumKind::BARROW;
    EXPECT_EQ(w.routes[w.connect_sites(0, 1, barrow)].road_upgrade, RoadUpgrade::GRADED_BARROW_TRACK);
}

TEST(WorldEditRemove, DecommissionFreesCrewAndDropsItsRoutes) {
    ColonyWorld w;
    load_catalog(w);
    add_people(w, 4);
    w.people[3].child = true;
    for (int i = 0; i < 5; ++i) add_bare_site(w, EndpointKind::STOCK, 0, static_cast<float>(i), 0);
    const int hub = add_bare_site(w, EndpointKind::ROLE, role_index(w, "WATER.WELL.WINDLASS_TURNER"));
    for (int i : {0, 1, 3}) {
        w.people[i].site = hub;
        w.sites[hub].crew.push_back(i);
    }
    // A crew entry naming no colonist must be skipped when the crew is released.
    w.sites[hub].crew.push_back(99);  // names no colonist
    // idle_count starts at 1, the one adult outside the crew.
    w.idle_count = 1;
    w.connect_sites(0, 1);
    w.connect_sites(hub, 2);
    w.connect_sites(3, 4);
    w.connect_sites(3, hub);
    w.connect_sites(4, 0);
    w.connect_sites(1, hub);
    ASSERT_EQ(w.routes.size(), 6u);
    EXPECT_TRUE(w.remove_site(hub));
    // The three routes touching the hub are dropped. The rest keep their order and are renumbered
    // 0 to 2.
    ASSERT_EQ(w.routes.size(), 3u);
    const int want[][2] = {{0, 1}, {3, 4}, {4, 0}};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(w.routes[i].id, i);
        EXPECT_EQ(w.routes[i].from_site, want[i][0]);
        EXPECT_EQ(w.routes[i].to_site, want[i][1]);
    }
    EXPECT_TRUE(w.sites[hub].crew.empty());
    EXPECT_EQ(w.people[0].site, -1);
    EXPECT_EQ(w.people[3].site, -1);
    // Freeing colonists 0 and 1 raises idle_count from 1 to 3. The child and the entry 99 add
    // nothing.
    EXPECT_EQ(w.idle_count, 3);  // the two adults, not the child
    EXPECT_EQ(w.sites[hub].label, "[DECOMMISSIONED]");
    EXPECT_FALSE(w.sites[hub].breaker_closed);
    // The site stays in the list, so indices of later sites do not shift. Removing it again
    // returns true without freeing anyone twice.
    EXPECT_EQ(w.sites.size(), 6u);
    EXPECT_TRUE(w.remove_site(hub));
    EXPECT_EQ(w.idle_count, 3);
    EXPECT_FALSE(w.remove_site(6));
    EXPECT_FALSE(w.remove_site(-1));

    // Deleting a route renumbers the rest; upgrading logs against the route's target.
    EXPECT_TRUE(w.remove_route(0));
    // After route 0 goes, only two routes remain, so index 2 is out of range.
    EXPECT_FALSE(w.remove_route(2));
    EXPECT_EQ(w.routes[0].id, 0);
    EXPECT_EQ(w.routes[1].id, 1);
    EXPECT_EQ(w.routes[1].from_site, 4);
    const size_t lines = w.log.size();
    w.upgrade_route(1, RoadUpgrade::TIMBER_TRAMWAY);
    EXPECT_EQ(w.routes[1].road_upgrade, RoadUpgrade::TIMBER_TRAMWAY);
    ASSERT_EQ(w.log.size(), lines + 1);
    // The route number in the log is one-based. The line is filed against the route's target, site
    // 0 of route (4, 0).
    EXPECT_TRUE(starts_with_after_stamp(w.log.back().text, "UPGRADED ROUTE #2 INFRASTRUCTURE."));
    EXPECT_EQ(w.log.back().site, 0);
    // Index 5 is out of range, so there is no change and no log line.
    w.upgrade_route(5, RoadUpgrade::PAVED_ROAD);
    EXPECT_EQ(w.log.size(), lines + 1);
}

// The reserves and the days of supply as the screens read them, compared bit for bit (the days
// of fuel are no number while nobody needs warming).
struct Reserves {
    float water = 0, food = 0, fuel = 0, water_days = 0, food_days = 0, fuel_days = 0;
    double held = 0;
    bool operator==(const Reserves& o) const {
        // Comparing the bytes makes two NaN days of fuel equal, where float == would call them
        // unequal. It also tells 0.0 from -0.0.
        const auto same = [](auto a, auto b) { return std::memcmp(&a, &b, sizeof a) == 0; };
        return same(water, o.water) && same(food, o.food) && same(fuel, o.fuel) && same(water_days, o.water_days) &&
               same(food_days, o.food_days) && same(fuel_days, o.fuel_days) && same(held, o.held);
    }
};

std::ostream& operator<<(std::ostream& out, const Reserves& r) {
    return out << "water " << r.water << " (" << r.water_days << "d), food " << r.food << " (" << r.food_days
               << "d), fuel " << r.fuel << " (" << r.fuel_days << "d), held " << r.held;
}

Reserves reserves_of(const ColonyWorld& w) {
    // This reads the newest column of a history row, the one at history_index.
    const auto newest = [&w](HistorySeries row) {
        return w.history[static_cast<size_t>(row)][static_cast<size_t>(w.history_index)];
    };
    return {w.water_reserve_l,
            w.food_reserve_kcal,
            w.fuel_reserve,
            newest(HistorySeries::WATER_DAYS),
            newest(HistorySeries::FOOD_DAYS),
            newest(HistorySeries::FUEL_DAYS),
            w.stock_total};
}

// A decommissioned store is gone from the colony. In the sandbox at hour 30, paused, a store that
// each hourly step works on is removed in turn: the one the colonists drink, eat or (in a hard
// frost) burn from first, one an unwired role spills into, one that spoils. At once the reserves
// and the days of supply read as they would with that store emptied instead; ten days on it holds
// exactly what it held, where the step changed it in a twin that kept it; and what it holds is
// read by no reserve.
TEST(WorldEditRemove, ARemovedStoreIsGoneFromEveryHourlyStep) {
    ColonyWorld start;
    std::string err;
    ASSERT_TRUE(start.init(COLONY_SOURCE_DIR "/data/colony.tsv", kDefaultTerrainSeed, &err)) << err;
    // Thirty hours of play give the stores the contents the steps below look for.
    for (int h = 0; h < 30; ++h) start.tick_hour();
    const auto tags_of = [](const ColonyWorld& w, size_t i) {
        const int32_t good = w.stock_good_of(w.sites[i]);
        // A store with no good (index below 0) has no tags, so it never matches.
        return good < 0 ? 0u : w.catalog.goods[static_cast<size_t>(good)].phys_tags;
    };
    // The first store in site order holding some of a good with the tag: the first the
    // colonists draw from.
    const auto first_holding = [&](const ColonyWorld& w, uint32_t tag) {
        // A store counts only above 1.0, so a store holding a trace does not count as holding the
        // good.
        for (size_t i = 0; i < w.sites.size(); ++i)
            if (w.sites[i].kind == EndpointKind::STOCK && (tags_of(w, i) & tag) && w.state_of(static_cast<int32_t>(i)).stock > 1.0f)
                return static_cast<int32_t>(i);
        return -1;
    };
    // A hard frost, which every site and colonist feels at once (as the console's directive has it).
    const auto freeze = [](ColonyWorld& w) {
        // The temperature is locked and weather, statuses and readouts are refreshed at once, so
        // the frost applies before any hour runs.
        w.weather_locked = true;
        w.locked_temperature_c = -12.0f;
        w.update_weather();
        w.refresh_site_statuses();
        w.refresh_readouts();
    };
    // Every route from a role into a store cut: the roles spill what they make.
    const auto unwire_stores = [](ColonyWorld& w) {
        // Removal renumbers the routes after the removed one. Walking from the end means the
        // indices still to visit all lie below r and stay valid.
        for (size_t r = w.routes.size(); r-- > 0;) {
            const RouteWire& route = w.routes[r];
            if (w.sites[static_cast<size_t>(route.to_site)].kind == EndpointKind::STOCK &&
                w.sites[static_cast<size_t>(route.from_site)].kind == EndpointKind::ROLE)
                w.remove_route(static_cast<int32_t>(r));
        }
        w.refresh_site_statuses();
        w.refresh_readouts();
    };
    struct Step {
        const char* name;
        std::function<int32_t(const ColonyWorld&)> store;
        std::function<void(ColonyWorld&)> arrange;
    };
    const Step steps[] = {
        {"the colonists drink", [&](const ColonyWorld& w) { return first_holding(w, PhysTag::POTABLE_HYDRATION); }, nullptr},
        {"the colonists eat", [&](const ColonyWorld& w) { return first_holding(w, PhysTag::EDIBLE_KCAL); }, nullptr},
        {"the colonists burn fuel", [&](const ColonyWorld& w) { return first_holding(w, PhysTag::SOLID_FUEL); }, freeze},
        {"an unwired role spills",
         [](const ColonyWorld& w) {
             // A store no route fills that gains over a day all the same.
             ColonyWorld day = w;
             for (int h = 0; h < 24; ++h) day.tick_hour();
             for (size_t i = 0; i < w.sites.size(); ++i) {
                 if (w.sites[i].kind != EndpointKind::STOCK) continue;
                 bool routed = false;
                 for (const RouteWire& r : w.routes) routed = routed || r.to_site == static_cast<int32_t>(i);
                 const int32_t s = static_cast<int32_t>(i);
                 if (!routed && day.state_of(s).stock > w.state_of(s).stock + 1.0f) return s;
             }
             return -1;
         },
         unwire_stores},
        {"a store spoils",
         [](const ColonyWorld& w) {
             for (size_t i = 0; i < w.sites.size(); ++i) {
                 const StockSpec* spec = w.stock_of(w.sites[i]);
                 if (spec && spec->spoilage_per_day > 0.0f && w.state_of(static_cast<int32_t>(i)).stock > 1.0f)
                     return static_cast<int32_t>(i);
             }
             return -1;
         },
         nullptr},
    };
    for (const Step& step : steps) {
        // Each step starts from its own copy of the thirty-hour world.
        ColonyWorld base = start;
        if (step.arrange) step.arrange(base);
        const int32_t store = step.store(base);
        SCOPED_TRACE(std::string(step.name) + ": store #" + std::to_string(store + 1));
        ASSERT_GE(store, 0) << "the sandbox has such a store";
        const float held = base.state_of(store).stock;

        // Three copies share the same start. w loses the store in play, emptied keeps it at zero
        // stock, and kept keeps it as it is.
        ColonyWorld w = base, emptied = base;
        ASSERT_TRUE(w.remove_site_in_play(store));
        emptied.state_of(store).stock = 0.0f;
        emptied.refresh_outside_the_hour(store);
        // Reserves and days of supply must match bit for bit right after the removal.
        EXPECT_EQ(reserves_of(w), reserves_of(emptied));

        ColonyWorld kept = base;
        // 240 hours is ten days.
        for (int h = 0; h < 240; ++h) {
            w.tick_hour();
            kept.tick_hour();
        }
        EXPECT_NE(kept.state_of(store).stock, held) << "the step works on the store while it is there";
        EXPECT_EQ(w.state_of(store).stock, held);
        // Nothing reads what it holds.
        const Reserves after = reserves_of(w);
        // Adding 1000 to the removed store and refreshing must leave every reserve as it was.
        w.state_of(store).stock += 1000.0f;
        w.refresh_outside_the_hour();
        EXPECT_EQ(reserves_of(w), after);
    }
}

TEST(WorldEditCluster, WiresDirectPairsOnceAndSkipsBadIndices) {
    ColonyWorld w;
    load_catalog(w);
    float x = 0, y = 0;
    dry_spot(w, -60, -60, x, y);
    const int lift = w.place_site(role_ep(w, "WATER.WELL.WINDLASS_TURNER"), x, y, true);
    const int kettle = w.place_site(role_ep(w, "WATER.STERILE.BOIL"), x + 4.0f, y, true);
    const int cistern = w.place_site(stock_ep(w, "POTABLE_WATER_CISTERN"), x + 8.0f, y, true);
    // lift -> kettle and kettle -> cistern are canonical; no other pair is direct.
    EXPECT_EQ(w.auto_wire_cluster({lift, -5, kettle, cistern, 99, kettle}), 2);
    ASSERT_EQ(w.routes.size(), 2u);
    EXPECT_EQ(w.routes[0].from_site, lift);
    EXPECT_EQ(w.routes[0].to_site, kettle);
    EXPECT_EQ(w.routes[1].from_site, kettle);
    EXPECT_EQ(w.routes[1].to_site, cistern);
    // Both direct pairs are already wired, so a second call makes none.
    EXPECT_EQ(w.auto_wire_cluster({lift, kettle, cistern}), 0);
}

TEST(WorldEditCrew, AdjustWorkers) {
    ColonyWorld w;
    load_catalog(w);
    add_people(w, 5);
    w.people[0].child = true;
    const int s = add_bare_site(w, EndpointKind::ROLE, role_index(w, "POWER.TIMBER_FELL.FELLER"));
    const int store = add_bare_site(w, EndpointKind::STOCK, 0);
    // Colonists 1 to 4 are the idle adults; colonist 0 is a child.
    w.idle_count = 4;
    // Workers are taken in colonist order, skipping the child.
    w.adjust_site_workers(s, 3);
    EXPECT_EQ(w.sites[s].crew, (std::vector<int32_t>{1, 2, 3}));
    EXPECT_EQ(w.sites[s].crew_target, 3);
    EXPECT_EQ(w.idle_count, 1);
    // Only colonist 4 is left idle, so the crew grows by one and not by five.
    w.adjust_site_workers(s, 5);  // only one adult is left
    EXPECT_EQ(w.sites[s].crew, (std::vector<int32_t>{1, 2, 3, 4}));
    w.adjust_site_workers(s, -2);  // released from the end
    EXPECT_EQ(w.sites[s].crew, (std::vector<int32_t>{1, 2}));
    EXPECT_EQ(w.people[4].site, -1);
    EXPECT_EQ(w.people[3].site, -1);
    EXPECT_EQ(w.idle_count, 2);
    // An overlarge release empties the crew. The target falls to 1, not 0, and all four adults are
    // idle again.
    w.adjust_site_workers(s, -10);
    EXPECT_TRUE(w.sites[s].crew.empty());
    EXPECT_EQ(w.sites[s].crew_target, 1);
    EXPECT_EQ(w.idle_count, 4);
    w.sites[store].crew_target = 7;
    // A store has no crew to adjust, and indices -1 and 9 name no site. None of these three calls
    // changes the target or idle_count.
    w.adjust_site_workers(store, 2);
    w.adjust_site_workers(-1, 2);
    w.adjust_site_workers(9, 2);
    EXPECT_EQ(w.sites[store].crew_target, 7);
    EXPECT_EQ(w.idle_count, 4);
}

// The screens' quick fixes: a blueprint finished at once shows its new state in the same call,
// without the starting fill and the completion line that a construction finished by the hour
// gets; a crew change shows at once too. An index that names no site changes nothing.
TEST(WorldEditCrew, FinishConstructionAndStaffShowAtOnce) {
    ColonyWorld w;
    load_catalog(w);
    w.instant_build = false;
    float x = 0, y = 0;
    dry_spot(w, 40, 40, x, y);
    const int site = w.place_site(role_ep(w, "WATER.STERILE.BOIL"), x, y, false);
    ASSERT_FALSE(w.sites[site].built);
    // Status code -3 is the unbuilt blueprint. After finishing, -2 goes with UNSTAFFED.
    ASSERT_EQ(w.state_of(site).status_code, -3);
    std::vector<float> held;   // a harvest input already stands at 80 %, the others are empty
    for (const PinBuffer& b : w.inputs_of(site)) held.push_back(b.amount);
    for (const PinBuffer& b : w.outputs_of(site)) held.push_back(b.amount);
    const size_t lines = w.log.size();

    w.finish_construction(site);
    const SiteNode& s = w.sites[site];
    EXPECT_TRUE(s.built);
    EXPECT_FLOAT_EQ(s.build_progress, 1.0f);
    EXPECT_EQ(w.status_word(site), "UNSTAFFED");
    EXPECT_EQ(w.state_of(site).status_code, -2);
    std::vector<float> now;
    for (const PinBuffer& b : w.inputs_of(site)) now.push_back(b.amount);
    for (const PinBuffer& b : w.outputs_of(site)) now.push_back(b.amount);
    // Finishing by call keeps every buffer exactly as staked, and it writes no completion line.
    EXPECT_EQ(now, held);
    EXPECT_EQ(w.log.size(), lines);

    // The paused report survives the two out-of-range calls. This shows they ran no production
    // hour and refreshed nothing.
    w.state_of(site).status.report = SiteReport::PAUSED;   // a production hour would clear it
    w.finish_construction(-1);
    w.finish_construction(static_cast<int32_t>(w.sites.size()));
    EXPECT_EQ(w.status_tag(site), "[PAUSED]");

    add_people(w, 1);
    w.staff_site(site, 1);
    EXPECT_EQ(s.crew, (std::vector<int32_t>{0}));
    EXPECT_EQ(w.status_word(site), "STARVED / IDLE");   // crewed, but the kettle has no firewood
    // When a crewed site is starved, its status code is the index of the good it lacks, here
    // firewood.
    EXPECT_EQ(w.state_of(site).status_code, good_index(w, "FIREWOOD"));
}

}  // namespace
}  // namespace colony
