// Tests of the fog of war hour by hour and the scout parties: sight, travel, benchmarks, journals, debriefing and dispatching.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "world.h"
#include "world_fixture.h"

namespace colony {
namespace {

using namespace colony::testing;

float party_speed(const ColonyWorld& w, float x, float y) {
    float gx = 0, gy = 0, s = 0;
    w.terrain.sample_slope(x, y, gx, gy, s);
    return std::clamp(3.2f / (0.04f * s + 1.0f), 0.9f, 3.5f);
}

bool logged(const ColonyWorld& w, const std::string& text) {
    for (const LogEntry& e : w.log)
        if (e.text.size() >= text.size() && e.text.compare(e.text.size() - text.size(), text.size(), text) == 0)
            return true;
    return false;
}

TEST(WorldScoutsSight, SitesSeeForOneHour) {
    ColonyWorld w;
    load_catalog(w);
    add_people(w, 1);
    const int store = add_bare_site(w, EndpointKind::STOCK, 0, 10.5f, 10.5f);
    const int idle_role = add_bare_site(w, EndpointKind::ROLE, role_index(w, "POWER.TIMBER_FELL.FELLER"), 40.5f, 10.5f);
    const int crewed = add_bare_site(w, EndpointKind::ROLE, role_index(w, "POWER.TIMBER_FELL.FELLER"), 70.5f, 10.5f);
    const int removed = add_bare_site(w, EndpointKind::STOCK, 0, 100.5f, 10.5f);
    w.sites[crewed].crew.push_back(0);
    w.sites[removed].label = std::string(kDecommissionedLabel);
    w.update_fog_and_scouts();
    EXPECT_EQ(w.terrain.get_vis(10, 10), 2);
    EXPECT_EQ(w.terrain.get_vis(40, 10), 0);
    EXPECT_EQ(w.terrain.get_vis(70, 10), 2);
    EXPECT_EQ(w.terrain.get_vis(100, 10), 0);
    // Next hour the store is gone from the map: what it saw stays charted, no longer in sight.
    w.sites[store].label = std::string(kDecommissionedLabel);
    w.mark_structure_changed();
    w.update_fog_and_scouts();
    EXPECT_EQ(w.terrain.get_vis(10, 10), 1);
    EXPECT_EQ(w.terrain.get_vis(70, 10), 2);
    (void)idle_role;
}

TEST(WorldScoutsSight, MergedSightEqualsRevealingEachDisc) {
    // Overlapping discs of many sizes and odd centres, one more far away, over three hours.
    for (float far : {0.0f, 3000.0f}) {
        ColonyWorld w;
        load_catalog(w);
        ColonyWorld plain;
        for (int i = 0; i < 40; ++i) {
            const float x = -20.0f + 2.37f * static_cast<float>(i % 9), y = 5.0f + 1.91f * static_cast<float>(i / 9);
            const int s = add_bare_site(w, EndpointKind::STOCK, 0, x, y);
            w.sites[s].reveal_radius = 0.5f + 0.77f * static_cast<float>(i % 13);
        }
        if (far > 0.0f) add_bare_site(w, EndpointKind::STOCK, 0, far, -far);
        w.terrain.reveal_circle(-3.0f, 2.0f, 30.0f, true);  // last hour's sight, partly overlapping
        plain.terrain.reveal_circle(-3.0f, 2.0f, 30.0f, true);
        for (int hour = 0; hour < 3; ++hour) {
            w.update_fog_and_scouts();
            plain.terrain.clear_active_los();
            for (const SiteNode& s : w.sites) plain.terrain.reveal_circle(s.x, s.y, s.reveal_radius, true);
            EXPECT_EQ(w.terrain.explored_count, plain.terrain.explored_count);
            for (int ty = -40; ty <= 40; ++ty)
                for (int tx = -50; tx <= 30; ++tx)
                    ASSERT_EQ(w.terrain.get_vis(tx, ty), plain.terrain.get_vis(tx, ty)) << tx << "," << ty;
            if (far > 0.0f) {
                EXPECT_EQ(w.terrain.get_vis(3000, -3000), 2);
            }
            if (hour == 0) {  // the next hour's discs differ a little, the third hour's not
                w.sites[3].x += 0.4f;
                w.sites[7].reveal_radius = 11.2f;
                w.mark_structure_changed();
            }
        }
    }
}

// The radius of a party's sight at (x, y): its survey radius with the height's bonus.
float sight_radius(const ColonyWorld& w, float x, float y, float survey) {
    const float e = w.terrain.sample_elevation_m(x, y);
    return std::min(std::max(0.0f, 0.14f * (e - 80.0f)) + survey, TerrainMap::REVEAL_RADIUS_MAX);
}

bool in_sight(float x, float y, float rr, int tx, int ty) {
    const float cx = static_cast<float>(tx) + 0.5f - x, cy = static_cast<float>(ty) + 0.5f - y;
    return !(cx * cx + cy * cy > rr * rr);
}

// The journal one hour's scan of a party at (x, y) leaves, worked out a tile at a time: the
// journal as it was, then row by row, west to east, every tile whose centre is within the
// radius, that the fog still hides and that the journal does not hold yet.
std::vector<std::pair<int32_t, int32_t>> journal_after_scan(const ColonyWorld& w, std::vector<std::pair<int32_t, int32_t>> journal,
                                                           float x, float y, float survey) {
    const float rr = sight_radius(w, x, y, survey);
    const int R = static_cast<int>(std::ceil(rr));
    const int bx = static_cast<int>(std::floor(x)), by = static_cast<int>(std::floor(y));
    const std::set<std::pair<int32_t, int32_t>> held(journal.begin(), journal.end());
    for (int ty = by - R; ty <= by + R; ++ty)
        for (int tx = bx - R; tx <= bx + R; ++tx)
            if (in_sight(x, y, rr, tx, ty) && w.terrain.get_vis(tx, ty) == 0 && !held.count({tx, ty}))
                journal.emplace_back(tx, ty);
    return journal;
}

TEST(WorldScoutsSight, AScanJournalsEveryFoggedTileInViewInRowOrder) {
    // Parties on centres, edges and corners of tiles and chunks, with radii from a few tiles to
    // more than a dozen chunks across, over two kinds of ground around the origin: charted in a
    // scattered pattern with whole chunks never built; or charted throughout but for chunks
    // built and left in the fog and the end tiles of a few rows of the party's disc, each then
    // the one tile of fog of its chunk (the party at (8.5, 8.5), on low ground that adds nothing
    // to its radius, has the ends of its middle row alone in the chunks west and east of its
    // own). The party arrives where it stands, its journal holding a third of the fog it sees
    // (rows partly journalled) and a tile far off; then it takes a step towards home and scans
    // again.
    struct Case {
        float x, y, survey;
    };
    const Case cases[] = {
        {0.5f, 0.5f, 3.0f},        {16.0f, -16.0f, 12.0f},   {-33.25f, 47.75f, 12.0f},
        {15.999f, 31.5f, 7.5f},    {-0.001f, 0.0f, 20.0f},   {40.5f, -8.5f, 100.0f},
        {-120.75f, 60.25f, 250.0f}, {7.0f, 7.0f, 0.0f},      {-47.5f, -16.0f, 40.0f},
        {8.5f, 8.5f, 9.25f},
    };
    for (const bool throughout : {false, true}) {
        for (const Case& c : cases) {
            ColonyWorld w;
            load_catalog(w);
            std::set<std::pair<int, int>> fog;   // kept in the fog on ground charted throughout
            if (throughout) {
                const float rr = sight_radius(w, c.x, c.y, c.survey);
                const int R = static_cast<int>(std::ceil(rr));
                const int bx = static_cast<int>(std::floor(c.x)), by = static_cast<int>(std::floor(c.y));
                for (const int ty : {by, by + R - 1, by - R}) {
                    int west = bx + R + 1, east = bx - R - 1;
                    for (int tx = bx - R; tx <= bx + R; ++tx)
                        if (in_sight(c.x, c.y, rr, tx, ty)) {
                            west = std::min(west, tx);
                            east = std::max(east, tx);
                        }
                    fog.insert({west, ty});
                    fog.insert({east, ty});
                }
            }
            std::vector<ExploredTile> charted;
            for (int ty = -80; ty < 80; ++ty)
                for (int tx = -80; tx < 80; ++tx) {
                    const int kx = tx >> 4, ky = ty >> 4;
                    const bool take = throughout ? (kx * 3 + ky * 5 + 40) % 7 != 0 && !fog.count({tx, ty})
                                                 : (tx * 7 + ty * 3) % 5 == 0 && (kx + ky) % 3 != 0;
                    if (take) charted.emplace_back(tx, ty);
                }
            w.terrain.import_explored_tiles(charted);
            for (int ky = -5; throughout && ky < 5; ++ky)
                for (int kx = -5; kx < 5; ++kx)
                    if ((kx * 3 + ky * 5 + 40) % 7 == 0) w.terrain.get_chunk(kx, ky);
            ScoutExpedition p;
            p.name = "SCT-01";
            p.x = p.target_x = c.x;
            p.y = p.target_y = c.y;
            p.home_x = c.x + 300.0f;
            p.home_y = c.y - 200.0f;
            p.survey_radius = c.survey;
            for (const auto& t : journal_after_scan(w, {}, c.x, c.y, c.survey))
                if ((t.first + 2 * t.second) % 3 == 0) p.journal_tiles.push_back(t);
            p.journal_tiles.emplace_back(900, -900);
            w.scouts.push_back(p);
            for (int hour = 0; hour < 2; ++hour) {
                const std::vector<std::pair<int32_t, int32_t>> before = w.scouts[0].journal_tiles;
                w.update_fog_and_scouts();
                ASSERT_EQ(w.scouts.size(), 1u);
                const ScoutExpedition& q = w.scouts[0];
                ASSERT_EQ(q.journal_tiles, journal_after_scan(w, before, q.x, q.y, c.survey))
                    << "party at " << q.x << ", " << q.y << " surveying " << c.survey << " in hour " << hour
                    << (throughout ? " over ground charted throughout" : "");
            }
            EXPECT_NE(w.scouts[0].x, c.x);   // the second scan was from elsewhere
        }
    }
}

TEST(WorldScoutsSight, ScansStayTrueWhileTheGroundChangesUnderThem) {
    // A party walks out over ground charted throughout but for a few chunks, hour after hour;
    // meanwhile ground ahead is charted (chunks never built before among it), the terrain is
    // replaced by a copy of itself (every chunk elsewhere in memory) and then started over.
    ColonyWorld w;
    load_catalog(w);
    std::vector<ExploredTile> charted;
    for (int ty = -48; ty < 48; ++ty)
        for (int tx = -48; tx < 48; ++tx)
            if (((tx >> 4) * 5 + (ty >> 4) + 20) % 4 != 0 || (tx + ty) % 7 == 0) charted.emplace_back(tx, ty);
    w.terrain.import_explored_tiles(charted);
    ScoutExpedition p;
    p.name = "SCT-01";
    p.x = p.y = 0.5f;
    p.target_x = 70.0f;
    p.target_y = 25.0f;
    p.survey_radius = 14.0f;
    w.scouts.push_back(p);
    for (int hour = 0; hour < 12; ++hour) {
        if (hour == 3) {
            std::vector<ExploredTile> ahead;
            for (int ty = 0; ty < 30; ++ty)
                for (int tx = 40; tx < 70; ++tx)
                    if ((tx * 3 + ty) % 4 != 0) ahead.emplace_back(tx, ty);
            w.terrain.import_explored_tiles(ahead);
        }
        if (hour == 6) w.terrain = TerrainMap(w.terrain);
        if (hour == 9) w.terrain.reset(w.terrain.seed);
        const std::vector<std::pair<int32_t, int32_t>> before = w.scouts[0].journal_tiles;
        w.update_fog_and_scouts();
        ASSERT_EQ(w.scouts.size(), 1u);
        const ScoutExpedition& q = w.scouts[0];
        ASSERT_EQ(q.journal_tiles, journal_after_scan(w, before, q.x, q.y, p.survey_radius)) << "hour " << hour;
    }
}

TEST(WorldScoutsTravel, OutToTheTargetAndHomeWithTheJournal) {
    ColonyWorld w;
    load_catalog(w);
    const int id = w.dispatch_scout(14.0f, 4.0f, false);  // from the base (4, 0)
    ASSERT_EQ(id, 0);
    ScoutExpedition& p = w.scouts[0];
    EXPECT_EQ(p.name, "SCT-01");
    EXPECT_EQ(p.home_site, -1);
    EXPECT_FLOAT_EQ(p.survey_radius, 12.0f);
    EXPECT_FALSE(p.active);

    // Outward: each hour the party covers the speed of the slope it stands on, straight on.
    int hours = 0;
    while (!w.scouts[0].returning && hours < 40) {
        const ScoutExpedition before = w.scouts[0];
        const float v = party_speed(w, before.x, before.y);
        const float d = std::hypot(14.0f - before.x, 4.0f - before.y);
        w.update_fog_and_scouts();
        ++hours;
        const ScoutExpedition& now = w.scouts[0];
        if (v < d) {
            EXPECT_NEAR(std::hypot(now.x - before.x, now.y - before.y), v, 1e-3);
        } else {
            EXPECT_EQ(now.x, 14.0f);
            EXPECT_EQ(now.y, 4.0f);
        }
    }
    ASSERT_TRUE(w.scouts[0].returning);
    EXPECT_GE(hours, 3);  // 10.8 tiles at 3.2 or less an hour
    ASSERT_EQ(w.scouts[0].journal_benchmarks.size(), 1u);
    const SurveyBenchmark& bm = w.scouts[0].journal_benchmarks[0];
    EXPECT_FLOAT_EQ(bm.value, w.terrain.sample_elevation_m(14.0f, 4.0f));
    char label[32];
    std::snprintf(label, sizeof label, "BM %.0fm", static_cast<double>(bm.value));
    EXPECT_EQ(bm.label, label);
    EXPECT_TRUE(w.benchmarks.empty());  // nothing is charted before the party is home

    // The journal holds each uncharted tile once, and the map is still fogged there.
    std::set<std::pair<int32_t, int32_t>> seen(w.scouts[0].journal_tiles.begin(), w.scouts[0].journal_tiles.end());
    EXPECT_EQ(seen.size(), w.scouts[0].journal_tiles.size());
    EXPECT_GT(seen.size(), 400u);
    EXPECT_EQ(w.terrain.explored_count, 0);
    EXPECT_TRUE(seen.count({14, 4}));

    // Home: the journal, grown on the way back, is handed over and the one-off party disbands.
    size_t journal = 0;
    for (int h = 0; h < 40 && !w.scouts.empty(); ++h) {
        journal = w.scouts[0].journal_tiles.size();
        w.update_fog_and_scouts();
    }
    ASSERT_TRUE(w.scouts.empty());
    EXPECT_GT(journal, seen.size());
    EXPECT_EQ(w.terrain.explored_count, static_cast<int32_t>(journal));
    EXPECT_EQ(w.terrain.get_vis(14, 4), 1);
    ASSERT_EQ(w.benchmarks.size(), 1u);
    EXPECT_EQ(w.benchmarks[0].label, label);
    EXPECT_TRUE(logged(w, "] EXPEDITION RETURNED: Scout [SCT-01] debriefed field journal (+ " +
                              std::to_string(journal) + " tiles charted, 1 benchmarks)!"));
    EXPECT_EQ(w.log.back().site, -1);
}

TEST(WorldScoutsTravel, JournalNeverRepeatsATile) {
    ColonyWorld w;
    load_catalog(w);
    ScoutExpedition p;
    p.name = "SCT-01";
    p.x = 0.5f;
    p.y = 0.5f;
    p.target_x = 30.0f;
    p.journal_tiles = {{0, 0}, {1, 0}, {-3, 2}};  // written before, e.g. by another party in this place
    w.scouts.push_back(p);
    for (int hour = 0; hour < 3; ++hour) {
        w.update_fog_and_scouts();
        if (hour == 0) {
            // The list changes under the index: a party taken out and another put in its place.
            ScoutExpedition q = w.scouts[0];
            q.journal_tiles = {{0, 0}};
            w.scouts[0] = q;
        }
    }
    const auto& j = w.scouts[0].journal_tiles;
    std::set<std::pair<int32_t, int32_t>> seen(j.begin(), j.end());
    EXPECT_EQ(seen.size(), j.size());
    EXPECT_EQ(j.front(), (std::pair<int32_t, int32_t>{0, 0}));
    EXPECT_TRUE(seen.count({1, 0}));
}

TEST(WorldScoutsTravel, StandingPartySetsOutAgain) {
    ColonyWorld w;
    load_catalog(w);
    ScoutExpedition p;
    p.id = 2;
    p.name = "SCT-03";
    p.x = p.home_x = 5.0f;
    p.y = p.home_y = 6.0f;
    p.returning = true;
    p.active = true;
    p.journal_tiles = {{900, 900}};
    w.scouts.push_back(p);
    w.hours_elapsed = 30;
    w.update_fog_and_scouts();
    ASSERT_EQ(w.scouts.size(), 1u);
    const ScoutExpedition& q = w.scouts[0];
    EXPECT_FALSE(q.returning);
    EXPECT_EQ(q.tiles_mapped, 1);
    const float a = 0.45f * 30.0f + 2.1f * 2.0f;
    const float r = 26.0f + 2.0f;  // (30 div 12) mod 45 = 2
    EXPECT_FLOAT_EQ(q.target_x, 5.0f + r * std::cos(a));
    EXPECT_FLOAT_EQ(q.target_y, 6.0f + r * std::sin(a));
}

TEST(WorldScoutsTravel, TwoPartiesDisbandInOneHourAndTheRestMoveOnce) {
    ColonyWorld w;
    load_catalog(w);
    for (int i = 0; i < 4; ++i) {
        ScoutExpedition p;
        p.id = i;
        p.name = "SCT-0" + std::to_string(i + 1);
        p.home_x = p.x = static_cast<float>(20 * i);
        p.home_y = p.y = 0.0f;
        p.active = false;
        p.returning = i < 2;  // the first two stand at home, the others head out
        p.target_x = p.x;
        p.target_y = 30.0f;
        w.scouts.push_back(p);
    }
    w.update_fog_and_scouts();
    ASSERT_EQ(w.scouts.size(), 2u);
    EXPECT_EQ(w.scouts[0].name, "SCT-03");
    for (const ScoutExpedition& p : w.scouts)
        EXPECT_NEAR(p.y, party_speed(w, p.x, 0.0f), 1e-4) << p.name;  // moved exactly once
    // No journal and no benchmark: the returns are not logged.
    EXPECT_TRUE(w.log.empty());
}

TEST(WorldScoutsBenchmarks, AtMostSixtyFour) {
    ColonyWorld w;
    load_catalog(w);
    w.benchmarks.resize(63);
    ScoutExpedition a;
    a.name = "SCT-01";
    a.target_x = 0.5f;
    a.active = false;
    w.scouts.push_back(a);
    ScoutExpedition b = a;
    b.name = "SCT-02";
    b.x = b.target_x = 50.0f;
    w.scouts.push_back(b);
    w.update_fog_and_scouts();  // both arrive: 63 + 0 may take one, then 63 + 0 (the other's own) again
    ASSERT_EQ(w.scouts[0].journal_benchmarks.size(), 1u);
    ASSERT_EQ(w.scouts[1].journal_benchmarks.size(), 1u);
    w.scouts[0].journal_tiles.clear();
    w.scouts[1].journal_tiles.clear();
    w.scouts[0].x = w.scouts[0].home_x;  // both are home next hour
    w.scouts[1].x = w.scouts[1].home_x = 50.0f;
    w.scouts[0].y = w.scouts[1].y = 0.0f;
    w.update_fog_and_scouts();
    EXPECT_TRUE(w.scouts.empty());
    EXPECT_EQ(w.benchmarks.size(), 64u);
    // The second party's mark found no room, yet its line counts it.
    EXPECT_TRUE(logged(w, "] EXPEDITION RETURNED: Scout [SCT-02] debriefed field journal (+ 0 tiles charted, 1 benchmarks)!"));

    // With 64 kept, a party arriving at its target writes no mark at all.
    ScoutExpedition c = a;
    w.scouts.push_back(c);
    w.update_fog_and_scouts();
    EXPECT_TRUE(w.scouts[0].returning);
    EXPECT_TRUE(w.scouts[0].journal_benchmarks.empty());
}

TEST(WorldScoutsDispatch, StationLeadAndRedirection) {
    ColonyWorld w;
    load_catalog(w);
    add_people(w, 3);
    w.people[0].child = true;
    const int store = add_bare_site(w, EndpointKind::STOCK, 0, 7.0f, 8.0f);
    EXPECT_EQ(w.dispatch_scout(12.9f, -7.9f, false), 0);
    EXPECT_EQ(w.scouts[0].home_site, store);
    EXPECT_EQ(w.scouts[0].x, 7.0f);
    EXPECT_EQ(w.scouts[0].home_y, 8.0f);
    EXPECT_EQ(w.scouts[0].lead_person, 1);  // the first free adult
    EXPECT_EQ(w.people[1].site, -1);        // and still free
    EXPECT_TRUE(logged(w, "] DISPATCHED SCOUT EXPEDITION [SCT-01] -> (12, -7)."));
    EXPECT_EQ(w.log.back().site, store);
    EXPECT_EQ(w.log.back().level, 3);

    // A crewed lookout is the preferred station; its first crew member leads.
    const int watch = add_bare_site(w, EndpointKind::ROLE, role_index(w, "PERIMETER_WORKS.WATCH.RIDGE_LOOKOUT"), 30.0f, 1.0f);
    w.sites[watch].is_scout_or_lookout = true;
    w.sites[watch].crew = {2};
    EXPECT_EQ(w.dispatch_scout(0.0f, 0.0f, false), 1);
    EXPECT_EQ(w.scouts[1].home_site, watch);
    EXPECT_EQ(w.scouts[1].lead_person, 2);
    EXPECT_EQ(w.scouts[1].name, "SCT-02");
    for (int i = 2; i < 6; ++i) w.dispatch_scout(1.0f, 1.0f, false);
    ASSERT_EQ(w.scouts.size(), 6u);

    // A seventh one-off party redirects the first; a standing party is always new.
    w.scouts[0].returning = true;
    w.scouts[0].active = true;
    EXPECT_EQ(w.dispatch_scout(-40.5f, 22.2f, false), 0);
    EXPECT_EQ(w.scouts.size(), 6u);
    EXPECT_EQ(w.scouts[0].target_x, -40.5f);
    EXPECT_FALSE(w.scouts[0].returning);
    EXPECT_FALSE(w.scouts[0].active);
    EXPECT_EQ(w.scouts[0].home_site, store);
    EXPECT_TRUE(logged(w, "] REDIRECTED SCOUT [SCT-01] TO CHART (-40, 22)."));
    EXPECT_EQ(w.dispatch_scout(5.0f, 5.0f, true), 6);
    EXPECT_TRUE(w.scouts[6].active);
    EXPECT_EQ(w.scouts[6].name, "SCT-07");
}

// The orders refuse what names no party or lies beyond the map, and change nothing then.
TEST(WorldScoutsDispatch, OrdersRefuseWhatNamesNoPartyOrNoPlace) {
    ColonyWorld w;
    load_catalog(w);
    ASSERT_EQ(w.dispatch_scout(10.0f, 10.0f, false), 0);
    const ScoutExpedition before = w.scouts[0];
    const float inf = std::numeric_limits<float>::infinity();
    const struct {
        int32_t scout;
        float x, y;
    } refused[] = {{-1, 5.0f, 5.0f}, {1, 5.0f, 5.0f}, {0, std::nanf(""), 5.0f}, {0, 5.0f, inf}, {0, 1.0e6f, 0.0f}};
    for (const auto& r : refused) {
        EXPECT_FALSE(w.redirect_scout(r.scout, r.x, r.y));
        EXPECT_EQ(w.scouts[0].target_x, before.target_x);
        EXPECT_EQ(w.scouts[0].target_y, before.target_y);
    }
    EXPECT_FALSE(w.resume_scout(1));
    EXPECT_FALSE(w.recall_scout(-1));
    EXPECT_EQ(w.scouts[0].returning, before.returning);
    EXPECT_TRUE(w.redirect_scout(0, -kMapBoundTiles, kMapBoundTiles));
    EXPECT_EQ(w.scouts[0].target_x, -kMapBoundTiles);
}

TEST(WorldScoutsTravel, DamagedPartiesScanSafely) {
    ColonyWorld w;
    load_catalog(w);
    ScoutExpedition lost;
    lost.x = std::nanf("");
    lost.target_x = 5.0f;
    ScoutExpedition wide;
    wide.survey_radius = 1.0e9f;
    wide.target_x = 2.0e9f;
    ScoutExpedition far;
    far.x = far.target_x = 3.0e7f;
    w.scouts = {lost, wide, far};
    w.update_fog_and_scouts();
    EXPECT_EQ(w.scouts[0].x, 5.0f);  // it stands on its target again
    EXPECT_TRUE(w.scouts[0].returning);
    EXPECT_GT(w.scouts[1].journal_tiles.size(), 100000u);  // the widest disc, no wider
    EXPECT_LE(w.scouts[1].journal_tiles.size(), 197000u);  // pi x 250 x 250 tiles
    EXPECT_TRUE(w.scouts[2].journal_tiles.empty());
}

TEST(WorldScoutsDispatch, NoSitesMeansTheBase) {
    ColonyWorld w;
    w.base_x = -3.0f;
    w.base_y = 9.0f;
    EXPECT_EQ(w.dispatch_scout(10.0f, 10.0f, true), 0);
    EXPECT_EQ(w.scouts[0].home_site, -1);
    EXPECT_EQ(w.scouts[0].lead_person, -1);
    EXPECT_EQ(w.scouts[0].home_x, -3.0f);
    EXPECT_EQ(w.scouts[0].y, 9.0f);
    EXPECT_EQ(w.log.back().site, -1);
    // Dispatching runs the technology step.
    EXPECT_EQ(w.tech_nodes.size(), 21u);
}

}  // namespace
}  // namespace colony
