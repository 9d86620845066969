// Tests of the fog of war: disc reveals, line of sight, discovered features, explored-tile lists.
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <set>

#include "terrain.h"

using namespace colony;

namespace {

// These are the features this test expects a reveal to report as found.
bool notable(TileFeature f) {
    return f == TileFeature::SPRING_HEAD || f == TileFeature::OLD_GROWTH_TIMBER || f == TileFeature::CLAY_EARTH ||
           f == TileFeature::LIMESTONE_SCARP || f == TileFeature::IRON_ORE_SEAM;
}

// A set compares tile lists regardless of order and also exposes duplicates through its size.
std::set<ExploredTile> as_set(const std::vector<ExploredTile>& v) { return {v.begin(), v.end()}; }

}  // namespace

// A tile counts when its centre lies within the radius, boundary included. A radius of 0 at (10.5,
// -3.5) hits only tile (10, -4), whose centre that is. A centre at 10.25 touches no tile centre.
TEST(TerrainFog, RevealCountsDiscs) {
    struct Case {
        float cx, cy, radius;
        int count;
    };
    const Case cases[] = {
        {10.5f, -3.5f, 0.0f, 1},     // only the tile whose centre is the point
        {10.25f, -3.5f, 0.0f, 0},
        {10.5f, -3.5f, 1.0f, 5},     // the tile and its four edge neighbours
        {10.5f, -3.5f, 3.0f, 29},
        {-40.5f, 20.5f, 12.0f, 441},
        {0.0f, 0.0f, 12.0f, 448},    // about a tile corner
        {0.5f, 0.5f, -1.0f, 0},
        {0.5f, 0.5f, -std::numeric_limits<float>::infinity(), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "(" << c.cx << ", " << c.cy << ") r " << c.radius);
        TerrainMap map;
        EXPECT_EQ(map.reveal_circle(c.cx, c.cy, c.radius, false), c.count);
        EXPECT_EQ(map.explored_count, c.count);
        // Only tiles that are newly charted count, so repeating the same reveal adds nothing.
        EXPECT_EQ(map.reveal_circle(c.cx, c.cy, c.radius, false), 0);  // the second time nothing is new
        EXPECT_EQ(map.explored_count, c.count);
    }
    TerrainMap map;
    map.reveal_circle(10.5f, -3.5f, 1.0f, false);
    EXPECT_EQ(map.get_vis(10, -4), 1);
    EXPECT_EQ(map.get_vis(11, -4), 1);
    EXPECT_EQ(map.get_vis(10, -5), 1);
    // Tile (11, -3) has its centre at (11.5, -2.5), which is sqrt(2) from the point and outside a
    // radius of 1.
    EXPECT_EQ(map.get_vis(11, -3), 0);  // diagonal, 1.41 tiles away
    // Tile (10, -4) lies in chunk (0, -1), which the reveal marks as touched.
    EXPECT_EQ(map.get_chunk(0, -1).touched, 1);
}

TEST(TerrainFog, RefusesBadCentresAndClampsTheRadius) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Case {
        float cx, cy, radius;
    };
    // The refused cases are NaN or infinite centres, a NaN radius, and a centre of 3e9, which lies
    // beyond the int tile range.
    const Case refused[] = {{nan, 0, 5}, {0, nan, 5}, {inf, 0, 5}, {0, -inf, 5}, {0, 0, nan}, {3.0e9f, 0, 5}};
    for (const Case& c : refused) {
        TerrainMap map;
        TileFeature found = TileFeature::RAPIDS;
        EXPECT_EQ(map.reveal_circle(c.cx, c.cy, c.radius, true, &found), 0);
        // Even on refusal, the found output is set to SURVEY_BENCH, the value that means no
        // notable find, and no chunk is built.
        EXPECT_EQ(found, TileFeature::SURVEY_BENCH);
        EXPECT_TRUE(map.chunks.empty());
    }
    TerrainMap map;
    // The radius is clamped to 250. Tile 250 has its centre at 250.5, exactly 250 from 0.5, so it
    // is inside; tile 251 is not.
    EXPECT_EQ(map.reveal_circle(0.5f, 0.5f, 1.0e9f, false), 196321);  // the disc of radius 250
    EXPECT_EQ(map.get_vis(250, 0), 1);
    EXPECT_EQ(map.get_vis(251, 0), 0);
}

// Sight states: 0 means never charted, 1 means charted, and 2 means charted and in active sight.
TEST(TerrainFog, SightStatesAcrossRevealsAndTheHour) {
    TerrainMap map;
    EXPECT_EQ(map.reveal_circle(5.5f, 5.5f, 0.0f, false), 1);
    EXPECT_EQ(map.get_vis(5, 5), 1);
    EXPECT_EQ(map.reveal_circle(5.5f, 5.5f, 0.0f, true), 0);  // charted tile comes in sight, not counted
    EXPECT_EQ(map.get_vis(5, 5), 2);
    EXPECT_EQ(map.reveal_circle(5.5f, 5.5f, 0.0f, false), 0);  // a passive reveal keeps it in sight
    EXPECT_EQ(map.get_vis(5, 5), 2);
    EXPECT_EQ(map.reveal_circle(-20.5f, 7.5f, 0.0f, true), 1);
    EXPECT_EQ(map.get_vis(-21, 7), 2);
    map.import_explored_tiles({{-21, 7}});  // an import never lowers sight
    EXPECT_EQ(map.get_vis(-21, 7), 2);

    // clear_active_los drops every 2 back to 1 and leaves explored_count unchanged.
    map.clear_active_los();
    EXPECT_EQ(map.get_vis(5, 5), 1);
    EXPECT_EQ(map.get_vis(-21, 7), 1);
    EXPECT_EQ(map.explored_count, 2);
}

TEST(TerrainFog, ReportsTheFirstNewNotableFeature) {
    TerrainMap map(187204u);
    const float cx = -50.5f, cy = -55.5f, radius = 6.0f;
    // The notable tiles of the disc in reveal order: rows north to south, west to east.
    std::vector<ExploredTile> notables;
    // int() truncates toward zero, but a window of plus or minus 7 still covers the radius-6 disc.
    // The loops visit rows outer and columns inner, matching the reveal order.
    for (int ty = int(cy) - 7; ty <= int(cy) + 7; ++ty) {
        for (int tx = int(cx) - 7; tx <= int(cx) + 7; ++tx) {
            const float ddx = tx + 0.5f - cx, ddy = ty + 0.5f - cy;
            if (ddx * ddx + ddy * ddy <= radius * radius && notable(map.sample_feature(tx, ty)))
                notables.push_back({tx, ty});
        }
    }
    ASSERT_GE(notables.size(), 2u);

    // Chart the first one beforehand: the reveal must report the second.
    map.reveal_circle(notables[0].first + 0.5f, notables[0].second + 0.5f, 0.0f, false);
    TileFeature found = TileFeature::RAPIDS;
    int fx = 0, fy = 0;
    map.reveal_circle(cx, cy, radius, true, &found, &fx, &fy);
    EXPECT_EQ(fx, notables[1].first);
    EXPECT_EQ(fy, notables[1].second);
    EXPECT_EQ(found, map.sample_feature(fx, fy));

    // Nothing new: nothing reported, outputs other than the feature untouched.
    fx = fy = 12345;
    map.reveal_circle(cx, cy, radius, true, &found, &fx, &fy);
    EXPECT_EQ(found, TileFeature::SURVEY_BENCH);
    EXPECT_EQ(fx, 12345);
}

TEST(TerrainFog, DiscoveredFeaturesAndTheNearest) {
    TerrainMap map(187204u);
    float ox = 77.0f, oy = 77.0f;
    EXPECT_FALSE(map.has_discovered_feature(TileFeature::LIMESTONE_SCARP));
    // When no such feature has been found, the call returns false and leaves the output point
    // unchanged.
    EXPECT_FALSE(map.find_nearest_discovered_feature(TileFeature::LIMESTONE_SCARP, 0, 0, ox, oy));
    EXPECT_EQ(ox, 77.0f);

    map.get_chunk(-4, -4);  // built but never revealed: its features are not discovered
    EXPECT_FALSE(map.has_discovered_feature(TileFeature::LIMESTONE_SCARP));

    // One reveal is passive and one active; tiles from both count as discovered.
    map.reveal_circle(-55.5f, -55.5f, 9.0f, false);
    map.reveal_circle(30.5f, 20.5f, 9.0f, true);
    for (TileFeature f : {TileFeature::LIMESTONE_SCARP, TileFeature::RIVER_CHANNEL, TileFeature::WIND_CREST}) {
        SCOPED_TRACE(int(f));
        // Brute force over the charted tiles.
        bool any = false;
        double best = 0, bx = 0, by = 0;
        // The window covers both discs: tiles -65 to -47 around -55.5, and tiles 11 to 39 around
        // (30.5, 20.5).
        for (int ty = -80; ty < 40; ++ty) {
            for (int tx = -80; tx < 50; ++tx) {
                if (map.get_vis(tx, ty) == 0 || map.sample_feature(tx, ty) != f) continue;
                const double d = (tx + 0.5 - 10.0) * (tx + 0.5 - 10.0) + (ty + 0.5 + 3.0) * (ty + 0.5 + 3.0);
                if (!any || d < best) {
                    any = true;
                    best = d;
                    bx = tx + 0.5;
                    by = ty + 0.5;
                }
            }
        }
        EXPECT_EQ(map.has_discovered_feature(f), any);
        ox = oy = 0;
        EXPECT_EQ(map.find_nearest_discovered_feature(f, 10.0f, -3.0f, ox, oy), any);
        if (any) {
            const double got = (ox - 10.0) * (ox - 10.0) + (oy + 3.0) * (oy + 3.0);
            // Distances are compared rather than points, since two tiles at equal distance could
            // both be correct answers.
            EXPECT_DOUBLE_EQ(got, best) << bx << "," << by;
        }
    }
    map.reset(187204u);
    EXPECT_FALSE(map.has_discovered_feature(TileFeature::LIMESTONE_SCARP));
    std::vector<ExploredTile> out{{1, 1}};
    // export_explored_tiles empties the vector before filling it, so the planted (1, 1) must be
    // gone.
    map.export_explored_tiles(out);
    EXPECT_TRUE(out.empty());
}

TEST(TerrainFog, ExportImportRoundTrip) {
    TerrainMap map(187204u);
    map.reveal_circle(0.5f, 0.5f, 12.0f, false);
    map.reveal_circle(40.0f, -33.0f, 5.5f, true);   // in sight: saved like charted
    map.reveal_circle(-100.2f, 60.7f, 3.0f, false);
    std::vector<ExploredTile> saved;
    map.export_explored_tiles(saved);
    // The export lists each charted tile once, including tiles in sight, so its length equals
    // explored_count.
    ASSERT_EQ(int(saved.size()), map.explored_count);
    EXPECT_EQ(as_set(saved).size(), saved.size());
    // Within each chunk the tiles run row by row, west to east.
    for (size_t i = 1; i < saved.size(); ++i) {
        int cx0, cy0, cx1, cy1, lx, ly;
        TerrainMap::tile_to_chunk(saved[i - 1].first, saved[i - 1].second, cx0, cy0, lx, ly);
        TerrainMap::tile_to_chunk(saved[i].first, saved[i].second, cx1, cy1, lx, ly);
        if (cx0 == cx1 && cy0 == cy1) {
            // Comparing (y, x) pairs checks row-major order within a chunk. The order of chunks
            // themselves is not checked.
            EXPECT_TRUE(std::pair(saved[i - 1].second, saved[i - 1].first) < std::pair(saved[i].second, saved[i].first));
        }
    }

    TerrainMap loaded(187204u);
    std::vector<ExploredTile> with_repeats = saved;
    // Duplicates are appended so the import is shown to count each tile once.
    with_repeats.push_back(saved.front());
    with_repeats.push_back(saved.back());
    loaded.import_explored_tiles(with_repeats);
    EXPECT_EQ(loaded.explored_count, map.explored_count);  // repeats counted once
    std::vector<ExploredTile> again;
    loaded.export_explored_tiles(again);
    EXPECT_EQ(as_set(again), as_set(saved));
    // Tiles that were in sight when saved come back as 1.
    for (const auto& [tx, ty] : saved) ASSERT_EQ(loaded.get_vis(tx, ty), 1);  // sight is not saved
}

TEST(TerrainFog, ImportIgnoresTilesFarBeyondTheMap) {
    TerrainMap map;
    // The limit itself is accepted; one tile past it, in any direction, is skipped, and so is the
    // int extreme. Only the last tile is charted, building a single chunk.
    const int far = TerrainMap::IMPORT_TILE_LIMIT + 1;
    const int huge = std::numeric_limits<int>::max();
    map.import_explored_tiles({{far, 0}, {0, -far}, {huge, huge}, {-huge, 3}, {TerrainMap::IMPORT_TILE_LIMIT, -5}});
    EXPECT_EQ(map.explored_count, 1);
    EXPECT_EQ(map.chunks.size(), 1u);
    EXPECT_EQ(map.get_vis(TerrainMap::IMPORT_TILE_LIMIT, -5), 1);
}
