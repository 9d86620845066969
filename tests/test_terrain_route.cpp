// Tests of route profiles over the terrain of the seed 187204.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "terrain.h"

using namespace colony;

namespace {

// Gives one character per sample, 'W' for river channel or rapids and '.' otherwise, so that whole
// profiles compare as strings.
std::string water_pattern(const RouteProfileSummary& p) {
    std::string s;
    for (const CrossSectionSample& c : p.samples) {
        const bool wet = c.feature == uint8_t(TileFeature::RIVER_CHANNEL) || c.feature == uint8_t(TileFeature::RAPIDS);
        s += wet ? 'W' : '.';
    }
    return s;
}

}  // namespace

// A short route over the river and a long one across the landing, worked out by hand.
TEST(TerrainRoute, ShortAndLongRoutes) {
    struct Case {
        float x0, y0, x1, y1;
        MediumKind medium;
        double length, ascent, descent, max_grade, mean_cost, speed;
        int crossings;
    };
    // Lengths count 10 m per tile. The first route is sqrt(60² + 10²) = 60.83 tiles, or 608.28 m;
    // the second is sqrt(720² + 550²) = 906.04 tiles. Wagon and flume share the second profile and
    // differ only in cost and speed. Every expected speed fits 1 / (0.65 + 0.35 × mean cost): for
    // the barrow, 0.65 + 0.35 × 8.96094 = 3.7863, and 1 / 3.7863 = 0.2641.
    const Case cases[] = {
        {-30, -4, 30, 6, MediumKind::BARROW, 608.27625, 85.99147, 80.52891, 54.99953, 8.96094, 0.264108, 1},
        {-300, -200, 420, 350, MediumKind::WAGON, 9060.3532, 353.86356, 353.92182, 37.75080, 2.36833, 0.676171, 0},
        {-300, -200, 420, 350, MediumKind::FLUME, 9060.3532, 353.86356, 353.92182, 37.75080, 1.59743, 0.827060, 0},
    };
    TerrainMap map(187204u);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "to (" << c.x1 << ", " << c.y1 << ") medium " << int(c.medium));
        const RouteProfileSummary p = map.analyze_route(c.x0, c.y0, c.x1, c.y1, c.medium, 48);
        ASSERT_EQ(p.samples.size(), 48u);
        EXPECT_NEAR(p.length_m, c.length, 0.01);
        EXPECT_NEAR(p.ascent_m, c.ascent, 0.01);
        EXPECT_NEAR(p.descent_m, c.descent, 0.01);
        EXPECT_NEAR(p.max_grade_pct, c.max_grade, 0.01);
        EXPECT_NEAR(p.mean_cost, c.mean_cost, 0.001);
        EXPECT_NEAR(p.speed_factor, c.speed, 0.0001);
        EXPECT_EQ(p.river_crossings, c.crossings);
        // The last sample sits at the route's end, and the first has no earlier sample to take a
        // grade from.
        EXPECT_FLOAT_EQ(p.samples.back().distance_m, p.length_m);
        EXPECT_EQ(p.samples.front().grade_pct, 0.0f);
    }
}

TEST(TerrainRoute, SamplesStrataAndCosts) {
    TerrainMap map(187204u);
    const RouteProfileSummary p = map.analyze_route(-30, -4, 30, 6, MediumKind::WAGON, 48);
    // 48 samples make 47 stretches, so sample w lies w × step along the line, at t = w / 47
    // between its ends.
    const float step = p.length_m / 47.0f;
    for (size_t w = 0; w < p.samples.size(); ++w) {
        const CrossSectionSample& s = p.samples[w];
        const float t = float(w) / 47.0f, px = -30 + 60 * t, py = -4 + 10 * t;
        EXPECT_NEAR(s.distance_m, w * step, 1e-3);
        EXPECT_NEAR(s.ground_m, map.sample_elevation_m(px, py), 1e-3);
        // The water table and the tops of shale and limestone follow fixed formulas of position.
        // The shale top stays at least 2 m under the ground, and the limestone top at least 6 m
        // under the shale.
        EXPECT_NEAR(s.water_table_m, 0.1f * py + 68.5f, 1e-3);
        const float strata = 0.18f * (px - 8) + 6 * std::sin(0.05f * px);
        EXPECT_NEAR(s.shale_top_m, std::min(s.ground_m - 2, 62 + strata), 1e-3);
        EXPECT_NEAR(s.limestone_top_m, std::min(42 + 1.15f * strata, s.shale_top_m - 6), 1e-3);
        EXPECT_LE(s.limestone_top_m, s.shale_top_m - 6);
        if (w > 0) {
            // A grade is the percent rise over the stretch from the previous sample.
            EXPECT_NEAR(s.grade_pct, 100 * (s.ground_m - p.samples[w - 1].ground_m) / step, 1e-2);
        }
    }

    // The cost of each stretch by medium, from its grade.
    struct Case {
        MediumKind medium;
        float (*cost)(float grade);
    };
    // A flume costs more than 0.35 only above a 1.5 % grade, so level and downhill stretches are
    // cheap. Barrow and wagon pay for rise and fall alike, with a steeper charge past 12 %: a
    // grade of 20 costs 1 + 2.8 + 2 = 5.8. Voice, flag and bell ignore grade. The other kinds, and
    // the unknown value 200, take the hand formula.
    const Case media[] = {
        {MediumKind::FLUME, [](float g) { return g > 1.5f ? 1 + 0.25f * g : 0.35f; }},
        {MediumKind::BARROW, [](float g) { float k = std::fabs(g); return 1 + 0.14f * k + (k > 12 ? 0.25f * (k - 12) : 0); }},
        {MediumKind::WAGON, [](float g) { float k = std::fabs(g); return 1 + 0.14f * k + (k > 12 ? 0.25f * (k - 12) : 0); }},
        {MediumKind::VOICE, [](float) { return 1.0f; }},
        {MediumKind::FLAG, [](float) { return 1.0f; }},
        {MediumKind::BELL, [](float) { return 1.0f; }},
        {MediumKind::HAND, [](float g) { return 1 + 0.09f * std::fabs(g); }},
        {MediumKind::PIPE, [](float g) { return 1 + 0.09f * std::fabs(g); }},
        {MediumKind::AIR, [](float g) { return 1 + 0.09f * std::fabs(g); }},
        {MediumKind(200), [](float g) { return 1 + 0.09f * std::fabs(g); }},
    };
    for (const Case& m : media) {
        SCOPED_TRACE(int(m.medium));
        const RouteProfileSummary q = map.analyze_route(-30, -4, 30, 6, m.medium, 48);
        // The first sample's grade is 0, so it takes the level cost: 0.35 for a flume and 1
        // otherwise.
        EXPECT_FLOAT_EQ(q.samples[0].cost_factor, m.medium == MediumKind::FLUME ? 0.35f : 1.0f);
        float sum = q.samples[0].cost_factor;
        for (size_t w = 1; w < q.samples.size(); ++w) {
            EXPECT_NEAR(q.samples[w].cost_factor, m.cost(q.samples[w].grade_pct), 1e-4);
            sum += q.samples[w].cost_factor;
        }
        // mean_cost is the plain average over all 48 samples, the first one included.
        EXPECT_NEAR(q.mean_cost, sum / 48, 1e-4);
    }
}

TEST(TerrainRoute, SampleCountsAndZeroLength) {
    TerrainMap map(187204u);
    // A count under 8, even a negative one, is raised to 8.
    EXPECT_EQ(map.analyze_route(0, 0, 10, 10, MediumKind::HAND, 3).samples.size(), 8u);
    EXPECT_EQ(map.analyze_route(0, 0, 10, 10, MediumKind::HAND, -5).samples.size(), 8u);
    EXPECT_EQ(map.analyze_route(0, 0, 10, 10, MediumKind::HAND, 48).samples.size(), 48u);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // A NaN start and a far end still yield the requested number of samples.
    EXPECT_EQ(map.analyze_route(nan, 0, 1.0e30f, 10, MediumKind::HAND, 48).samples.size(), 48u);
    EXPECT_TRUE(map.chunks.empty());  // profiles sample directly and cache nothing

    for (MediumKind m : {MediumKind::HAND, MediumKind::FLUME}) {
        const RouteProfileSummary p = map.analyze_route(12.3f, -4.5f, 12.3f, -4.5f, m, 16);
        // A route with no extent is measured as 1 m long, and every sample takes the ground at its
        // start.
        EXPECT_EQ(p.length_m, 1.0f);
        const float cost = m == MediumKind::FLUME ? 0.35f : 1.0f;
        for (const CrossSectionSample& s : p.samples) {
            EXPECT_EQ(s.ground_m, map.sample_elevation_m(12.3f, -4.5f));
            EXPECT_EQ(s.grade_pct, 0.0f);
            EXPECT_FLOAT_EQ(s.cost_factor, cost);
        }
        EXPECT_EQ(p.ascent_m, 0.0f);
        EXPECT_EQ(p.descent_m, 0.0f);
        EXPECT_FLOAT_EQ(p.mean_cost, cost);
        // A flume on level ground runs at 1 / 0.7725; nothing else exceeds 1.
        EXPECT_NEAR(p.speed_factor, m == MediumKind::FLUME ? 1.0 / 0.7725 : 1.0, 1e-5);
    }
    // A barrow up a scarp (mean cost about 24.9) is held at a quarter of the speed.
    const RouteProfileSummary steep = map.analyze_route(-32, -60, -29, -60, MediumKind::BARROW, 8);
    EXPECT_NEAR(steep.mean_cost, 24.908, 0.01);
    // The fit noted above gives 1 / (0.65 + 0.35 × 24.908) ≈ 0.107 here, which is below the 0.25
    // the barrow is held to.
    EXPECT_EQ(steep.speed_factor, 0.25f);
}

TEST(TerrainRoute, ReverseDirectionMirrorsTheProfile) {
    TerrainMap map(187204u);
    const RouteProfileSummary there = map.analyze_route(-30, -4, 30, 6, MediumKind::FLUME, 48);
    const RouteProfileSummary back = map.analyze_route(30, 6, -30, -4, MediumKind::FLUME, 48);
    EXPECT_NEAR(there.ascent_m, back.descent_m, 0.01);
    EXPECT_NEAR(there.descent_m, back.ascent_m, 0.01);
    EXPECT_NEAR(there.max_grade_pct, back.max_grade_pct, 0.01);
    for (size_t w = 1; w < 48; ++w) {
        // Forward sample w is the rise from point w - 1 to point w. The reversed run meets those
        // two points at its samples 47 - w and 48 - w, in the other order, so forward sample 1
        // pairs with back sample 47 and has the opposite sign.
        EXPECT_NEAR(there.samples[w].grade_pct, -back.samples[48 - w].grade_pct, 0.01);
        // Downhill a flume costs 0.35; uphill more.
        if (back.samples[48 - w].grade_pct < 0) {
            EXPECT_FLOAT_EQ(back.samples[48 - w].cost_factor, 0.35f);
        }
    }
}

TEST(TerrainRoute, RiverCrossings) {
    struct Case {
        float x0, y0, x1, y1;
        int samples;
        int crossings;
        const char* water;
    };
    // river_crossings counts runs of wet samples, including a run that starts at the first sample:
    // one run gives 1, two runs give 2 and none gives 0.
    const Case cases[] = {
        {0.86f, -6, -1.16f, -10, 16, 1, "WWWWWWWWWWWWWWWW"},  // starts in the river and stays
        {-30, -4, 30, 6, 48, 1, "...........................WWW.................."},
        {5, -60, 15, 60, 48, 2, "...........................WWW....WWWW.........."},  // out and back in
        {-300, -200, 420, 350, 48, 0, "................................................"},
    };
    TerrainMap map(187204u);
    for (const Case& c : cases) {
        const RouteProfileSummary p = map.analyze_route(c.x0, c.y0, c.x1, c.y1, MediumKind::HAND, c.samples);
        EXPECT_EQ(water_pattern(p), c.water);
        EXPECT_EQ(p.river_crossings, c.crossings) << c.water;
    }
}

// Features read from chunks already in the cache give the same profile, bit for bit, as the
// samplers alone, also where only some of the chunks along the line are built; no chunk is built.
TEST(TerrainRoute, CachedChunksGiveTheSameProfile) {
    struct Line {
        float x0, y0, x1, y1;
    };
    const Line lines[] = {{-30, -4, 30, 6}, {5, -60, 15, 60}, {-41.3f, 17.9f, -6.2f, -33.4f}, {12, 12, 12, 12}};
    for (const Line& l : lines) {
        SCOPED_TRACE(testing::Message() << "from (" << l.x0 << ", " << l.y0 << ")");
        TerrainMap cold(187204u);
        const RouteProfileSummary want = cold.analyze_route(l.x0, l.y0, l.x1, l.y1, MediumKind::BARROW, 48);
        EXPECT_TRUE(cold.chunks.empty());

        TerrainMap warm(187204u);
        // Every other chunk along the line, then all of them.
        for (int pass = 0; pass < 2; ++pass) {
            // Pass 0 visits every second sample and builds only chunks whose cx + cy is even,
            // leaving gaps along the line. Pass 1 adds the rest, so the second comparison runs
            // with every chunk on the line cached.
            for (int w = 0; w < 48; w += pass == 0 ? 2 : 1) {
                const float t = float(w) / 47.0f;
                // These are the same points that analyze_route samples for a count of 48, at t = w
                // / 47, floored to tiles and mapped to their chunks.
                const int tx = terrain_detail::floor_to_i32(l.x0 + t * (l.x1 - l.x0));
                const int ty = terrain_detail::floor_to_i32(l.y0 + t * (l.y1 - l.y0));
                int cx, cy, lx, ly;
                TerrainMap::tile_to_chunk(tx, ty, cx, cy, lx, ly);
                if (pass == 0 && ((cx + cy) & 1)) continue;
                warm.get_chunk(cx, cy);
            }
            const size_t built = warm.chunks.size();
            const RouteProfileSummary got = warm.analyze_route(l.x0, l.y0, l.x1, l.y1, MediumKind::BARROW, 48);
            // The profile must read only chunks that are already cached and build none.
            EXPECT_EQ(warm.chunks.size(), built);
            ASSERT_EQ(got.samples.size(), want.samples.size());
            EXPECT_EQ(got.ascent_m, want.ascent_m);
            EXPECT_EQ(got.descent_m, want.descent_m);
            EXPECT_EQ(got.mean_cost, want.mean_cost);
            EXPECT_EQ(got.river_crossings, want.river_crossings);
            for (size_t k = 0; k < got.samples.size(); ++k) {
                // Features are compared exactly, so a cached chunk must decide each tile just as
                // the samplers alone do.
                EXPECT_EQ(got.samples[k].feature, want.samples[k].feature) << "pass " << pass << " sample " << k;
                EXPECT_EQ(got.samples[k].ground_m, want.samples[k].ground_m);
                EXPECT_EQ(got.samples[k].cost_factor, want.samples[k].cost_factor);
            }
        }
    }
}
