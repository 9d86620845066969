// Tests of the terrain samplers: noise, elevation, moisture, slope and tile features.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

#include "terrain.h"

using namespace colony;

TEST(TerrainNoise, OctaveCountsAndKnownValues) {
    // An octave count of zero or below yields 0.
    EXPECT_EQ(fbm(12.3f, -4.5f, 187204u, 0), 0.0f);
    EXPECT_EQ(fbm(12.3f, -4.5f, 187204u, -3), 0.0f);
    // Values worked out by hand from the noise formula (negative lattice, seed wrap-around).
    EXPECT_NEAR(fbm(0.37f, 1.91f, 187204u, 1), 0.4040127, 1e-5);
    EXPECT_NEAR(fbm(-3.7f, 12.25f, 187204u, 4), 0.2968693, 1e-5);
    EXPECT_NEAR(fbm(1234.5f, -987.25f, 0xFFFFFFF0u, 3), 0.4096235, 1e-4);
    // Two octaves of noise must stay between 0 and 0.75 over these 16,000 points.
    float highest2 = 0.0f;
    for (int i = -200; i < 200; ++i) {
        for (int j = -20; j < 20; ++j) {
            float v = fbm(i * 0.37f, j * 1.13f, 99u, 2);
            EXPECT_GE(v, 0.0f);
            highest2 = std::max(highest2, v);
        }
    }
    EXPECT_LE(highest2, 0.75f);
}

// Elevation, moisture and slope at fixed points of the seed 187204, worked out by hand
// (in double precision) from the formulas.
TEST(TerrainSample, ElevationMoistureSlopeAtFixedPoints) {
    struct Case {
        float x, y;
        double elevation, moisture, slope;
    };
    // Slope gets a looser tolerance than elevation and moisture, since it is a difference of
    // elevations and magnifies their rounding.
    const Case cases[] = {
        {0.0f, 0.0f, 70.46765, 0.80175, 48.85565},
        {100.5f, -37.25f, 129.84683, 0.35758, 15.76079},
        {-250.0f, 400.0f, 131.77340, 0.64973, 9.85616},
        {33.3f, 12.7f, 149.87747, 0.45848, 66.34583},
        {-60.0f, -20.0f, 170.56824, 0.35632, 34.63054},
        {-20.0f, -11.65f, 115.62260, 0.78840, 26.42182},  // in the creek's channel, 18 tiles from the river
        {1.15f, -1.2f, 69.12603, 0.81215, 21.11912},      // near both: only the river's cut applies
    };
    TerrainMap map(187204u);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "(" << c.x << ", " << c.y << ")");
        EXPECT_NEAR(map.sample_elevation_m(c.x, c.y), c.elevation, 0.005);
        EXPECT_NEAR(map.sample_moisture(c.x, c.y), c.moisture, 0.0005);
        float gx = 0, gy = 0, slope = 0;
        // sample_slope writes both gradients and the slope, and also returns the slope. The slope
        // is 100 × the gradient's length, a percent.
        float ret = map.sample_slope(c.x, c.y, gx, gy, slope);
        EXPECT_EQ(ret, slope);
        EXPECT_NEAR(slope, c.slope, 0.05);
        EXPECT_FLOAT_EQ(slope, 100.0f * std::sqrt(gx * gx + gy * gy));
    }
    float gx = 0, gy = 0, slope = 0;
    map.sample_slope(0.0f, 0.0f, gx, gy, slope);
    // At the origin the ground falls toward +x and rises toward +y.
    EXPECT_NEAR(gx, -0.30567, 1e-4);
    EXPECT_NEAR(gy, 0.38112, 1e-4);
}

// The slope's gradients are the elevation's differences over one tile, to the bit: on both sides
// of every lattice line of the noise, at negative and far points, past the noise's integer range
// and at points that are no number.
TEST(TerrainSample, SlopeIsTheDifferenceOfElevationsToTheBit) {
    // Floats are compared by their bits, so a NaN matches a NaN and -0 differs from 0.
    auto bits = [](float v) {
        uint32_t b = 0;
        std::memcpy(&b, &v, sizeof b);
        return b;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float far[][2] = {{1.0e8f, -3.0e7f}, {-2.1e10f, 5.0f}, {4.0e9f, 4.0e9f}, {nan, 1.0f}, {2.0f, nan},
                            {-99999.5f, 100000.0f}, {0.0f, -0.0f}};
    for (const uint32_t seed : {187204u, 0xFFFFFFF0u}) {
        const TerrainMap map(seed);
        auto check = [&](float x, float y) {
            float gx = 0, gy = 0, slope = 0;
            map.sample_slope(x, y, gx, gy, slope);
            // Each gradient is the elevation difference across one tile, from -0.5 to +0.5,
            // divided by 10 m, the tile's length.
            const float ex = (map.sample_elevation_m(x + 0.5f, y) - map.sample_elevation_m(x - 0.5f, y)) / 10.0f;
            const float ey = (map.sample_elevation_m(x, y + 0.5f) - map.sample_elevation_m(x, y - 0.5f)) / 10.0f;
            ASSERT_EQ(bits(gx), bits(ex)) << x << ", " << y;
            ASSERT_EQ(bits(gy), bits(ey)) << x << ", " << y;
        };
        // The steps of 1.37 cross many of the noise's lattice lines between about -411 and 411,
        // while the j term spreads y over about ±333.
        for (int i = -300; i <= 300; ++i)
            for (int j = -6; j <= 6; ++j) check(1.37f * float(i) + 0.013f * float(j), 55.5f * float(j) - 0.21f * float(i));
        for (const auto& p : far) check(p[0], p[1]);
    }
}

// One tile of every feature near the landing, with the values that decide it.
TEST(TerrainSample, FeatureOfFixedTiles) {
    struct Case {
        int tx, ty;
        TileFeature feature;
        double elevation;  // at the tile centre
    };
    // Each tile is sampled at its centre (tx + 0.5, ty + 0.5). The expected elevation fixes the
    // value that the thresholds in the notes are compared against.
    const Case cases[] = {
        {-26, -60, TileFeature::SURVEY_BENCH, 110.5159},       // steep (66 %) but below 116 m
        {-13, -60, TileFeature::RIVER_CHANNEL, 58.4118},       // 0.75 tiles from the river centre
        {-58, -32, TileFeature::RAPIDS, 171.5165},             // on the creek, 15.6 % north-south grade
        {-2, -34, TileFeature::SPRING_HEAD, 93.0716},          // wet, hash divisible by 97
        {-10, -60, TileFeature::FEN_MARSH, 64.9306},           // near the river, odd hash
        {-19, -60, TileFeature::LIGHT_TIMBER, 76.0940},
        {17, -60, TileFeature::OLD_GROWTH_TIMBER, 137.1532},
        {-17, -56, TileFeature::CLAY_EARTH, 66.2140},          // near the river, even hash
        {-60, -60, TileFeature::LIMESTONE_SCARP, 173.8220},
        {-45, -51, TileFeature::IRON_ORE_SEAM, 177.6523},
        {-6, -26, TileFeature::ARABLE_LOAM, 67.2858},
        {-38, -59, TileFeature::WIND_CREST, 187.1475},         // above 162 m, 13 % slope
    };
    TerrainMap map(187204u);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "tile (" << c.tx << ", " << c.ty << ")");
        EXPECT_EQ(map.sample_feature(c.tx, c.ty), c.feature);
        EXPECT_NEAR(map.sample_elevation_m(c.tx + 0.5f, c.ty + 0.5f), c.elevation, 0.005);
    }
}

TEST(TerrainSample, RuleOrderHoldsOverAnArea) {
    TerrainMap map(187204u);
    int high = 0;
    // This samples every third tile over a 240 × 240 area. Any tile above 152 m that is not water
    // must be a scarp, an ore seam or a crest.
    for (int ty = -120; ty < 120; ty += 3) {
        for (int tx = -120; tx < 120; tx += 3) {
            const float e = map.sample_elevation_m(tx + 0.5f, ty + 0.5f);
            const TileFeature f = map.sample_feature(tx, ty);
            if (e > 152.0f && f != TileFeature::RIVER_CHANNEL && f != TileFeature::RAPIDS) {
                ++high;
                EXPECT_TRUE(f == TileFeature::LIMESTONE_SCARP || f == TileFeature::IRON_ORE_SEAM ||
                            f == TileFeature::WIND_CREST)
                    << "tile (" << tx << ", " << ty << ") at " << e << " m is " << int(f);
            }
        }
    }
    // At least one high tile must be found, or the check above would test nothing.
    EXPECT_GT(high, 0);
}

TEST(TerrainSample, SameSeedSameLandscapeOtherSeedOther) {
    // Maps a and b share a seed and must match at every point; c, on seed 5, must differ
    // somewhere.
    TerrainMap a(187204u), b(187204u), c(5u);
    int differ = 0;
    for (int ty = -40; ty < 40; ty += 7) {
        for (int tx = -40; tx < 40; tx += 5) {
            const float x = tx * 1.37f, y = ty * 0.91f;
            EXPECT_EQ(a.sample_elevation_m(x, y), b.sample_elevation_m(x, y));
            EXPECT_EQ(a.sample_moisture(x, y), b.sample_moisture(x, y));
            EXPECT_EQ(a.sample_feature(tx, ty), b.sample_feature(tx, ty));
            if (a.sample_elevation_m(x, y) != c.sample_elevation_m(x, y)) ++differ;
        }
    }
    EXPECT_GT(differ, 0);
}

TEST(TerrainSample, NonFiniteAndHugeInputIsSafe) {
    TerrainMap map;
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float odd[] = {inf, -inf, nan, 3.0e38f, -3.0e38f, 4.0e9f};
    for (float v : odd) {
        (void)map.sample_elevation_m(v, 0.0f);
        (void)map.sample_elevation_m(0.0f, v);
        (void)map.sample_moisture(v, v);
        float gx, gy, s;
        (void)map.sample_slope(v, -v, gx, gy, s);
        (void)fbm(v, v, 1u, 4);
    }
    // A NaN position yields a NaN elevation rather than some number.
    EXPECT_TRUE(std::isnan(map.sample_elevation_m(nan, 0.0f)));
    const int edges[] = {std::numeric_limits<int>::min(), std::numeric_limits<int>::max(), 0};
    for (int tx : edges) {
        // Even at the int extremes a tile gets one of the features 0 to 11.
        for (int ty : edges) EXPECT_LE(int(map.sample_feature(tx, ty)), 11);
    }
}

TEST(TerrainSample, FeatureNamesAndAffinities) {
    struct Case {
        int value;
        const char* name;
        TerrainAffinity affinity;
    };
    // Value 12 and values beyond it read as "OPEN GROUND" with affinity ANY, a different name from
    // value 0, which also has affinity ANY.
    const Case cases[] = {
        {0, "SURVEY BENCH (OPEN)", TerrainAffinity::ANY},
        {1, "RIVER CHANNEL", TerrainAffinity::RIVER},
        {2, "RAPIDS & CATARACT", TerrainAffinity::RIVER},
        {3, "AQUIFER SPRING HEAD", TerrainAffinity::RIVER},
        {4, "FRESH FEN MARSH", TerrainAffinity::CLAY_FEN},
        {5, "LIGHT TIMBER STAND", TerrainAffinity::FOREST},
        {6, "HEAVY OLD-GROWTH TIMBER", TerrainAffinity::FOREST},
        {7, "PUDDLED CLAY & BRICK EARTH", TerrainAffinity::CLAY_FEN},
        {8, "SILURIAN LIMESTONE SCARP", TerrainAffinity::LIMESTONE},
        {9, "OUTCROP IRON ORE SEAM", TerrainAffinity::IRON_ORE},
        {10, "ALLUVIAL ARABLE LOAM", TerrainAffinity::ARABLE},
        {11, "EXPOSED WIND CREST", TerrainAffinity::WIND_RIDGE},
        {12, "OPEN GROUND", TerrainAffinity::ANY},
        {255, "OPEN GROUND", TerrainAffinity::ANY},
    };
    TerrainMap map;
    for (const Case& c : cases) {
        // Any int is cast to the enum, including values that name no feature.
        const TileFeature f = TileFeature(c.value);
        EXPECT_STREQ(TerrainMap::feature_name(f), c.name) << c.value;
        EXPECT_EQ(map.feature_affinity(f), c.affinity) << c.value;
    }
}
