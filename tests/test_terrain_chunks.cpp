// Tests of the terrain's chunk cache and its marching-squares contours.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "terrain.h"

using namespace colony;

// tile_to_chunk floors both coordinates into a chunk index and a local offset from 0 to 15, so
// negative tiles fall into the chunk to their west or north. For example, tx = -17 gives cx = -2
// and lx = 15, because -32 + 15 = -17. The extreme rows show this works across the whole int range
// without overflow: INT_MIN gives -134217728 with offset 0, and INT_MAX gives 134217727 with
// offset 15.
TEST(TerrainChunks, TileToChunkAndKeys) {
    struct Case {
        int tx, ty, cx, cy, lx, ly;
    };
    const Case cases[] = {
        {0, 0, 0, 0, 0, 0},
        {-1, -1, -1, -1, 15, 15},
        {-16, 0, -1, 0, 0, 0},
        {-17, 33, -2, 2, 15, 1},
        {15, 16, 0, 1, 15, 0},
        {std::numeric_limits<int>::min(), std::numeric_limits<int>::max(), -134217728, 134217727, 0, 15},
    };
    for (const Case& c : cases) {
        // Each output starts at 9, so a case passes only if tile_to_chunk writes every one of the
        // four.
        int cx = 9, cy = 9, lx = 9, ly = 9;
        TerrainMap::tile_to_chunk(c.tx, c.ty, cx, cy, lx, ly);
        EXPECT_EQ(cx, c.cx) << c.tx;
        EXPECT_EQ(cy, c.cy) << c.ty;
        EXPECT_EQ(lx, c.lx) << c.tx;
        EXPECT_EQ(ly, c.ly) << c.ty;
    }
    // chunk_key puts cx in the high 32 bits and cy in the low 32 bits, each as its unsigned
    // two's-complement pattern: (1, -1) gives 0x00000001 followed by 0xFFFFFFFF.
    EXPECT_EQ(TerrainMap::chunk_key(-1, -1), 0xFFFFFFFFFFFFFFFFull);
    EXPECT_EQ(TerrainMap::chunk_key(1, -1), 0x00000001FFFFFFFFull);
    EXPECT_EQ(TerrainMap::chunk_key(-2, 3), 0xFFFFFFFE00000003ull);
    // A negative cy must not sign-extend into the cx half, or (0, -1) and (-1, 0) would share a
    // key.
    EXPECT_NE(TerrainMap::chunk_key(0, -1), TerrainMap::chunk_key(-1, 0));
}

// get_chunk builds a chunk the first time it is asked for, while get_vis on an unbuilt chunk
// answers 0 and inserts nothing.
TEST(TerrainChunks, BuiltOnDemandFromTheSamplers) {
    TerrainMap map(187204u);
    EXPECT_EQ(map.get_vis(-20, 5), 0);
    EXPECT_TRUE(map.chunks.empty());  // asking for fog builds nothing

    // The third chunk lies far from the origin: 16 * 6000000 still fits in an int, so the tile
    // arithmetic below cannot overflow.
    for (auto [cx, cy] : {std::pair{-2, 0}, std::pair{1, -4}, std::pair{6000000, -5000000}}) {
        const TerrainChunk& ch = map.get_chunk(cx, cy);
        EXPECT_EQ(ch.cx, cx);
        EXPECT_EQ(ch.cy, cy);
        EXPECT_EQ(ch.touched, 0);
        // corner_elev is 17 by 17 and indexed [row][column], that is [y][x]. It samples whole-tile
        // corners, so its last row and column lie on the next chunk's first.
        for (int i = 0; i <= 16; ++i) {
            for (int j = 0; j <= 16; ++j) {
                ASSERT_EQ(ch.corner_elev[i][j], map.sample_elevation_m(float(16 * cx + j), float(16 * cy + i)));
            }
        }
        for (int r = 0; r < 16; ++r) {
            for (int c = 0; c < 16; ++c) {
                const int tx = 16 * cx + c, ty = 16 * cy + r;
                // Moisture is sampled at tile centres (+0.5), while the feature is sampled by the
                // integer tile.
                ASSERT_EQ(ch.moisture[r][c], map.sample_moisture(tx + 0.5f, ty + 0.5f));
                ASSERT_EQ(TileFeature(ch.feature[r][c]), map.sample_feature(tx, ty));
                ASSERT_EQ(ch.vis[r][c], 0);
            }
        }
    }
    EXPECT_EQ(map.chunks.size(), 3u);
    // A second get_chunk returns the same object and adds nothing to the cache.
    EXPECT_EQ(&map.get_chunk(-2, 0), &map.get_chunk(-2, 0));
    EXPECT_EQ(map.chunks.size(), 3u);
}

// An import that charts many chunks at once builds them side by side: each must come out as the
// chunk built alone would, with its contours.
TEST(TerrainChunks, ChunksChartedTogetherMatchChunksBuiltAlone) {
    // Both maps share a seed, so any difference comes from building many chunks at once rather
    // than one at a time.
    TerrainMap together(187204u), alone(187204u);
    std::vector<ExploredTile> tiles;
    for (int cy = -6; cy < 6; ++cy)
        for (int cx = -6; cx < 6; ++cx) tiles.emplace_back(16 * cx + 3, 16 * cy + 5);
    together.import_explored_tiles(tiles);
    ASSERT_EQ(together.chunks.size(), tiles.size());
    EXPECT_EQ(together.explored_count, static_cast<int32_t>(tiles.size()));
    for (const auto& [key, ch] : together.chunks) {
        const TerrainChunk& ref = alone.get_chunk(ch.cx, ch.cy);
        ASSERT_EQ(key, TerrainMap::chunk_key(ch.cx, ch.cy));
        ASSERT_EQ(std::memcmp(ch.corner_elev, ref.corner_elev, sizeof ref.corner_elev), 0);
        ASSERT_EQ(std::memcmp(ch.moisture, ref.moisture, sizeof ref.moisture), 0);
        ASSERT_EQ(std::memcmp(ch.feature, ref.feature, sizeof ref.feature), 0);
        // The contour lists must match in length, order, start x and level.
        ASSERT_EQ(ch.contours.size(), ref.contours.size());
        for (size_t i = 0; i < ch.contours.size(); ++i) {
            ASSERT_EQ(ch.contours[i].x0, ref.contours[i].x0);
            ASSERT_EQ(ch.contours[i].level_m, ref.contours[i].level_m);
        }
        EXPECT_EQ(ch.touched, 1);
        // vis is indexed [ly][lx], so [5][3] is the imported tile at local (3, 5).
        EXPECT_EQ(ch.vis[5][3], 1);
    }
}

// A chunk built on another thread through build_chunk_alone is the one the cache builds; adopting
// it never replaces a chunk the cache holds, whose fog stays.
TEST(TerrainChunks, AChunkBuiltAloneIsTheCachesAndAdoptionKeepsTheFog) {
    TerrainMap map(187204u);
    // build_chunk_alone is static and takes the seed, so it needs no TerrainMap.
    TerrainChunk built = TerrainMap::build_chunk_alone(187204u, 7, -3);
    const TerrainChunk& ref = map.get_chunk(7, -3);
    EXPECT_EQ(std::memcmp(built.corner_elev, ref.corner_elev, sizeof ref.corner_elev), 0);
    EXPECT_EQ(std::memcmp(built.moisture, ref.moisture, sizeof ref.moisture), 0);
    EXPECT_EQ(std::memcmp(built.feature, ref.feature, sizeof ref.feature), 0);
    EXPECT_EQ(std::memcmp(built.vis, ref.vis, sizeof ref.vis), 0);
    EXPECT_EQ(built.touched, ref.touched);
    ASSERT_EQ(built.contours.size(), ref.contours.size());
    for (size_t i = 0; i < ref.contours.size(); ++i) {
        EXPECT_EQ(built.contours[i].x0, ref.contours[i].x0);
        EXPECT_EQ(built.contours[i].y1, ref.contours[i].y1);
        EXPECT_EQ(built.contours[i].level_m, ref.contours[i].level_m);
    }

    // The centre (120, -40) is the middle of chunk (7, -3). A radius of 3 keeps the reveal inside
    // that chunk.
    map.reveal_circle(16.0f * 7 + 8.0f, 16.0f * -3 + 8.0f, 3.0f, false);
    // This is a copy, taken so the fog after the refused adoption can be compared with it.
    const TerrainChunk before = map.get_chunk(7, -3);
    ASSERT_EQ(before.touched, 1);
    // The key is already cached, so adopt_chunk returns false and leaves the held chunk and its
    // revealed tiles as they were.
    EXPECT_FALSE(map.adopt_chunk(std::move(built)));
    EXPECT_EQ(std::memcmp(map.get_chunk(7, -3).vis, before.vis, sizeof before.vis), 0);
    // A chunk under a new key is accepted and becomes the cache's second entry.
    EXPECT_TRUE(map.adopt_chunk(TerrainMap::build_chunk_alone(187204u, 8, -3)));
    EXPECT_EQ(map.chunks.size(), 2u);
}

TEST(TerrainChunks, ReferencesSurviveGrowthUntilReset) {
    TerrainMap map;
    // The reference is held while 168 more chunks are inserted. It must stay valid and keep its
    // data, so growth of the map must not move chunks.
    TerrainChunk& first = map.get_chunk(0, 0);
    first.vis[3][4] = 1;
    const float corner = first.corner_elev[5][5];
    for (int cy = -6; cy <= 6; ++cy) {
        for (int cx = -6; cx <= 6; ++cx) map.get_chunk(cx, cy);
    }
    // The loop covers a 13 by 13 block, which includes (0, 0), so the cache holds 169 chunks.
    EXPECT_EQ(map.chunks.size(), 169u);
    EXPECT_EQ(&map.get_chunk(0, 0), &first);
    EXPECT_EQ(first.vis[3][4], 1);
    EXPECT_EQ(first.corner_elev[5][5], corner);
    EXPECT_LE(map.chunks.load_factor(), 1.0f);

    map.explored_count = 7;
    // reset takes the new seed, zeroes explored_count and drops every chunk, so references taken
    // before it must not be used.
    map.reset(42u);
    EXPECT_EQ(map.seed, 42u);
    EXPECT_EQ(map.explored_count, 0);
    EXPECT_TRUE(map.chunks.empty());
}

namespace {

// A chunk at the origin whose corners are all `base`, for hand-made contour cases.
TerrainChunk flat_chunk(float base) {
    // Only corner_elev is filled. Every other field keeps its default, so tracing depends on the
    // corners alone.
    TerrainChunk ch;
    for (auto& row : ch.corner_elev) {
        for (float& v : row) v = base;
    }
    return ch;
}

}  // namespace

TEST(TerrainContours, FlatChunkHasNoSegments) {
    TerrainChunk ch = flat_chunk(70.0f);
    // A leftover segment is planted first; it must vanish, proving that trace_contours clears the
    // list before filling it.
    ch.contours.push_back(ContourSegment{});  // tracing starts from an empty list
    terrain_detail::trace_contours(ch);
    EXPECT_TRUE(ch.contours.empty());
}

// Every case of the cell at the north-west corner of chunk (0, 0): corners at 2 m or 8 m, so
// the 5 m contour crosses every edge at its midpoint.
TEST(TerrainContours, CaseTableOfTheFirstCell) {
    // The case index sets one bit per high corner: 1 for top-left, 2 for top-right, 4 for
    // bottom-right and 8 for bottom-left. Complementary indices such as 1 and 14 give the same
    // segment. The saddles 5 and 10 give two segments each.
    struct P {
        float x, y;
    };
    // Level 5 lies (5 - 2) / (8 - 2) = 0.5 of the way along each edge, hence the midpoints.
    const P top{0.5f, 0.0f}, right{1.0f, 0.5f}, bottom{0.5f, 1.0f}, left{0.0f, 0.5f};
    struct Case {
        int index;
        std::vector<std::pair<P, P>> segments;
    };
    const Case cases[] = {
        {1, {{left, top}}},    {14, {{left, top}}},   {2, {{top, right}}},   {13, {{top, right}}},
        {3, {{left, right}}},  {12, {{left, right}}}, {4, {{right, bottom}}}, {11, {{right, bottom}}},
        {5, {{left, bottom}, {top, right}}},          {6, {{top, bottom}}},  {9, {{top, bottom}}},
        {7, {{left, bottom}}}, {8, {{left, bottom}}},
        {10, {{left, top}, {right, bottom}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "case " << c.index);
        TerrainChunk ch = flat_chunk(2.0f);
        if (c.index & 1) ch.corner_elev[0][0] = 8.0f;  // TL
        if (c.index & 2) ch.corner_elev[0][1] = 8.0f;  // TR
        if (c.index & 4) ch.corner_elev[1][1] = 8.0f;  // BR
        if (c.index & 8) ch.corner_elev[1][0] = 8.0f;  // BL
        terrain_detail::trace_contours(ch);
        // At least, not exactly: a raised corner also belongs to neighbouring cells, which add
        // their own segments after the first cell's.
        ASSERT_GE(ch.contours.size(), c.segments.size());
        for (size_t k = 0; k < c.segments.size(); ++k) {
            const ContourSegment& s = ch.contours[k];
            EXPECT_EQ(s.level_m, 5);
            EXPECT_FLOAT_EQ(s.x0, c.segments[k].first.x);
            EXPECT_FLOAT_EQ(s.y0, c.segments[k].first.y);
            EXPECT_FLOAT_EQ(s.x1, c.segments[k].second.x);
            EXPECT_FLOAT_EQ(s.y1, c.segments[k].second.y);
            EXPECT_EQ(s.dir_x, ch.contours[0].dir_x);  // both halves of a saddle alike
            EXPECT_EQ(s.dir_y, ch.contours[0].dir_y);
        }
        // The segments after the first cell's belong to other cells.
        for (size_t k = c.segments.size(); k < ch.contours.size(); ++k) {
            const ContourSegment& s = ch.contours[k];
            // A later segment whose ends stay within 1 and whose midpoint falls inside [0, 1) x
            // [0, 1) would be one more segment from the first cell, which is not allowed.
            EXPECT_FALSE(std::max(s.x0, s.x1) <= 1.0f && std::max(s.y0, s.y1) <= 1.0f &&
                         (s.x0 + s.x1) / 2 < 1.0f && (s.y0 + s.y1) / 2 < 1.0f);
        }
    }
}

// The 6 m rise over the cell's diagonal of sqrt(2) tiles is about 4.24 m per tile. The downhill
// unit vector is (sqrt(0.5), sqrt(0.5)).
TEST(TerrainContours, DirectionFlagsAndLevels) {
    // North-west corner high: downhill points south-east, 4.24 m per tile is steep.
    TerrainChunk ch = flat_chunk(2.0f);
    ch.corner_elev[0][0] = 8.0f;
    terrain_detail::trace_contours(ch);
    ASSERT_FALSE(ch.contours.empty());
    EXPECT_NEAR(ch.contours[0].dir_x, std::sqrt(0.5f), 1e-6);
    EXPECT_NEAR(ch.contours[0].dir_y, std::sqrt(0.5f), 1e-6);
    EXPECT_EQ(ch.contours[0].steep, 1);

    // A gentle cell (1 m per tile) is not steep; a corner exactly on a level counts as above it.
    ch = flat_chunk(70.0f);
    ch.corner_elev[0][0] = 71.0f;
    terrain_detail::trace_contours(ch);
    // The corners at 70 count as on or above level 70, so no edge crosses that level. No corner
    // reaches 75.
    EXPECT_TRUE(ch.contours.empty());  // levels 70 (every corner on or above) and 75 (none)
    ch = flat_chunk(69.0f);
    // Here the single corner at exactly 70 is the only one on or above level 70, so level 70 is
    // crossed.
    ch.corner_elev[0][0] = 70.0f;
    terrain_detail::trace_contours(ch);
    ASSERT_FALSE(ch.contours.empty());
    EXPECT_EQ(ch.contours[0].level_m, 70);
    EXPECT_EQ(ch.contours[0].steep, 0);
    EXPECT_EQ(ch.contours[0].major, 0);

    struct Case {
        float base, peak;
        int level;
        uint8_t major;
    };
    // Levels are multiples of 5, and a level is major when it is a multiple of 25, negative levels
    // included: -25 and 50 are major, -5 and 10 are not. Each base and peak pair spans only its
    // own level.
    const Case cases[] = {{-27.0f, -23.0f, -25, 1}, {-7.0f, -3.0f, -5, 0}, {48.0f, 52.0f, 50, 1}, {8.0f, 12.0f, 10, 0}};
    for (const Case& c : cases) {
        ch = flat_chunk(c.base);
        ch.corner_elev[0][0] = c.peak;
        terrain_detail::trace_contours(ch);
        ASSERT_FALSE(ch.contours.empty()) << c.level;
        EXPECT_EQ(ch.contours[0].level_m, c.level);
        EXPECT_EQ(ch.contours[0].major, c.major) << c.level;
    }
}

// Contours of real chunks: ordered by level, then cell row, then column; every end point lies on
// a cell edge where the edge's linear profile reaches the level.
TEST(TerrainContours, RealChunksCrossTheirLevels) {
    TerrainMap map(187204u);
    size_t total = 0;
    for (auto [cx, cy] : {std::pair{0, 0}, std::pair{-3, -4}, std::pair{2, 3}}) {
        const TerrainChunk& ch = map.get_chunk(cx, cy);
        const float ox = 16.0f * cx, oy = 16.0f * cy;
        auto corner = [&](int i, int j) { return ch.corner_elev[i][j]; };
        // Elevation along the cell edge through a point (one coordinate is whole).
        auto edge_value = [&](float x, float y, int k, int l) {
            const float lx = x - ox - l, ly = y - oy - k;
            if (std::fabs(ly) < 1e-5f) return corner(k, l) + (corner(k, l + 1) - corner(k, l)) * lx;
            if (std::fabs(ly - 1) < 1e-5f) return corner(k + 1, l) + (corner(k + 1, l + 1) - corner(k + 1, l)) * lx;
            if (std::fabs(lx) < 1e-5f) return corner(k, l) + (corner(k + 1, l) - corner(k, l)) * ly;
            return corner(k, l + 1) + (corner(k + 1, l + 1) - corner(k, l + 1)) * ly;
        };
        long last_order = -1;
        for (const ContourSegment& s : ch.contours) {
            EXPECT_EQ(s.level_m % 5, 0);
            EXPECT_EQ(s.major, s.level_m % 25 == 0 ? 1 : 0);
            EXPECT_NEAR(s.dir_x * s.dir_x + s.dir_y * s.dir_y, 1.0f, 1e-5);
            // The segment's midpoint lies inside the cell that produced it, so flooring the
            // midpoint finds the cell.
            const int l = int(std::floor((s.x0 + s.x1) / 2 - ox));
            const int k = int(std::floor((s.y0 + s.y1) / 2 - oy));
            ASSERT_TRUE(k >= 0 && k < 16 && l >= 0 && l < 16);
            // The level is shifted by 100000 so negative levels still sort correctly, then
            // multiplied by 256 cells per level and offset by row and column. For example, level
            // -5, row 2, column 3 gives 99995 * 256 + 35. A non-decreasing key means the list is
            // sorted by level, then row, then column.
            const long order = (long(s.level_m) + 100000) * 256 + k * 16 + l;
            EXPECT_GE(order, last_order);
            last_order = order;
            EXPECT_NEAR(edge_value(s.x0, s.y0, k, l), float(s.level_m), 1e-3);
            EXPECT_NEAR(edge_value(s.x1, s.y1, k, l), float(s.level_m), 1e-3);
        }
        total += ch.contours.size();
    }
    // This guards against the checks above passing only because the three chunks had no contours.
    EXPECT_GT(total, 0u);
}
