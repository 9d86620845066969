// Terrain samplers: value noise, elevation, moisture, slope and tile features.
//
// Sections: noise, the terrain object's lifetime, elevation / moisture / slope,
// tile features and their names.
//
// Every integer step of the noise and of the tile hash is unsigned 32-bit with
// wrap-around, so a seed gives the same landscape on every machine and build.
#include <algorithm>
#include <cmath>

#include "terrain.h"

namespace colony {

namespace {

constexpr uint32_t LATTICE_X = 374761393u;
constexpr uint32_t LATTICE_Y = 668265263u;
constexpr uint32_t HASH_MUL = 1274126177u;

// The value (0 .. 1) of one lattice corner.
inline float lattice_value(uint32_t v) {
    uint32_t w = (v ^ (v >> 13)) * HASH_MUL;
    return float((w & 65535u) ^ (w >> 16)) / 65535.0f;
}

// One octave of smoothed bilinear value noise.
float value_noise(float px, float py, uint32_t s) {
    int32_t ix = terrain_detail::floor_to_i32(px);
    int32_t iy = terrain_detail::floor_to_i32(py);
    // Past the integer range the fraction is meaningless; hold it so the blend stays bounded.
    float fx = std::clamp(px - float(ix), 0.0f, 1.0f);
    float fy = std::clamp(py - float(iy), 0.0f, 1.0f);
    float sx = (3.0f - 2.0f * fx) * fx * fx;
    float sy = (3.0f - 2.0f * fy) * fy * fy;
    uint32_t base = s + LATTICE_X * uint32_t(ix) + LATTICE_Y * uint32_t(iy);
    float v00 = lattice_value(base);
    float v10 = lattice_value(base + LATTICE_X);
    float v01 = lattice_value(base + LATTICE_Y);
    float v11 = lattice_value(base + LATTICE_X + LATTICE_Y);
    return (1.0f - sy) * ((1.0f - sx) * v00 + sx * v10) + sy * ((1.0f - sx) * v01 + sx * v11);
}

// Centre line of the river, which runs north to south and wanders up to 14 tiles about x = 0.
inline float river_centre(float x, float y, uint32_t s) {
    return 14.0f * std::sin(1.2f * fbm(0.02f * x, 0.02f * y, s + 7u, 2) + 0.045f * y);
}

// Centre line of the creek that joins the river from the west.
inline float creek_line(float x) { return 5.0f * std::cos(0.06f * x) + 0.35f * x - 6.0f; }

}  // namespace

// ---- Noise ----

namespace terrain_detail {

int32_t floor_to_i32(double v) {
    if (!(v == v)) return 0;
    if (v <= -2147483648.0) return INT32_MIN;
    if (v >= 2147483647.0) return INT32_MAX;
    return int32_t(std::floor(v));
}

}  // namespace terrain_detail

float fbm(float x, float y, uint32_t seed, int octaves) {
    float sum = 0.0f;
    float frequency = 1.0f;
    float amplitude = 0.5f;
    uint32_t s = seed;
    for (int o = 0; o < octaves; ++o) {
        sum += amplitude * value_noise(frequency * x, frequency * y, s);
        frequency *= 2.03f;
        amplitude *= 0.5f;
        s += 1013u;
    }
    return sum;
}

// ---- Lifetime ----

TerrainMap::TerrainMap(uint32_t s) : seed(s) { chunks.max_load_factor(1.0f); }

TerrainMap::~TerrainMap() = default;

// ---- Elevation, moisture, slope ----

float TerrainMap::sample_elevation_m(float x, float y) const {
    const uint32_t s = seed;
    float r = river_centre(x, y, s);
    float dr = std::fabs(x - r);
    float dc = (x < r) ? std::fabs(y - creek_line(x)) : 999.0f;

    float g = fbm(0.018f * x, 0.018f * y, s, 4);
    float q = fbm(0.028f * x + 3.1f, 0.028f * y - 1.7f, s + 55u, 3);
    float ridge = 1.0f - std::fabs(2.0f * q - 1.0f);
    float l = fbm(0.09f * x, 0.09f * y, s + 199u, 2);
    float upland = 78.0f + 95.0f * g + 48.0f * ridge * ridge + 10.0f * (l - 0.5f);
    float valley = 68.0f + 0.12f * y;

    float t = std::min(1.0f, dr / 26.0f);
    float w = (3.0f - 2.0f * t) * t * t;
    // Written as a weighted sum so the valley floor (w = 0) and the upland (w = 1) come out exactly.
    float h = (1.0f - w) * valley + w * upland;

    if (dr < 2.4f) {
        float u = dr / 2.4f;
        h -= 2.5f * (1.0f - u * u);
    } else if (dc < 1.3f) {
        float u = dc / 1.3f;
        h -= 3.2f * (1.0f - u * u);
    }
    return h;
}

namespace {

// Moisture from an elevation already sampled at the same point.
inline float moisture_at(float x, float y, float elevation, uint32_t s) {
    float k = std::clamp((elevation - 70.0f) / 110.0f, 0.0f, 1.0f);
    float m = 0.75f * fbm(0.04f * x + 11.0f, 0.04f * y - 7.0f, s + 901u, 3) + 0.45f * (1.0f - k);
    return std::clamp(m, 0.0f, 1.0f);
}

}  // namespace

float TerrainMap::sample_moisture(float x, float y) const {
    return moisture_at(x, y, sample_elevation_m(x, y), seed);
}

float TerrainMap::sample_slope(float x, float y, float& grad_x, float& grad_y, float& slope) const {
    // The two samples of each component are one tile (10 m) apart.
    grad_x = (sample_elevation_m(x + 0.5f, y) - sample_elevation_m(x - 0.5f, y)) / 10.0f;
    grad_y = (sample_elevation_m(x, y + 0.5f) - sample_elevation_m(x, y - 0.5f)) / 10.0f;
    slope = 100.0f * std::sqrt(grad_x * grad_x + grad_y * grad_y);
    return slope;
}

// ---- Tile features ----

namespace terrain_detail {

// The feature of tile (tx, ty) and the moisture at its centre, in one pass (the chunk builder
// needs both; the moisture is exactly what sample_moisture gives at the centre).
TileFeature feature_and_moisture(const TerrainMap& map, int tx, int ty, float& moisture_out) {
    const uint32_t s = map.seed;
    const float cx = float(tx) + 0.5f;
    const float cy = float(ty) + 0.5f;

    float elevation = map.sample_elevation_m(cx, cy);
    float m = moisture_at(cx, cy, elevation, s);
    moisture_out = m;
    float gx = 0.0f, gy = 0.0f, grade = 0.0f;
    map.sample_slope(cx, cy, gx, gy, grade);

    float r = river_centre(cx, cy, s);
    float dr = std::fabs(cx - r);
    float yc = creek_line(cx);

    uint32_t c = s + LATTICE_X * uint32_t(tx) + LATTICE_Y * uint32_t(ty) + 333u;
    c ^= c >> 13;
    c *= HASH_MUL;
    c ^= c >> 16;

    // 1. Water: river or creek; rapids where the north-south grade is steep.
    if (dr < 1.35f || (cx < r && std::fabs(cy - yc) < 0.8f)) {
        return (100.0f * std::fabs(gy) > 9.0f) ? TileFeature::RAPIDS : TileFeature::RIVER_CHANNEL;
    }
    // 2. Springs, rare, on wet middle ground.
    if (elevation > 92.0f && elevation < 128.0f && m > 0.66f && c % 97u == 0u) {
        return TileFeature::SPRING_HEAD;
    }
    // 3. High or steep rock; nothing else grows up there.
    if (elevation > 152.0f || (grade > 23.0f && elevation > 116.0f)) {
        float f = fbm(0.08f * cx, 0.08f * cy, s + 777u, 2);
        if (f > 0.6f) return TileFeature::IRON_ORE_SEAM;
        if (elevation > 162.0f && grade < 16.0f) return TileFeature::WIND_CREST;
        return TileFeature::LIMESTONE_SCARP;
    }
    // 4. Wet ground near the river.
    if (dr < 3.8f && m > 0.68f && c % 5u == 0u) {
        return (c % 2u == 0u) ? TileFeature::CLAY_EARTH : TileFeature::FEN_MARSH;
    }
    // 5. Timber stands.
    if (elevation > 74.0f && elevation < 150.0f) {
        float t = fbm(0.055f * cx - 4.2f, 0.055f * cy + 8.1f, s + 444u, 3);
        if (t > 0.56f) return (t > 0.66f) ? TileFeature::OLD_GROWTH_TIMBER : TileFeature::LIGHT_TIMBER;
    }
    // 6. Level, low, moist ground for fields.
    if (grade < 16.0f && elevation < 106.0f && m > 0.4f) return TileFeature::ARABLE_LOAM;
    return TileFeature::SURVEY_BENCH;
}

}  // namespace terrain_detail

TileFeature TerrainMap::sample_feature(int tx, int ty) const {
    float moisture = 0.0f;
    return terrain_detail::feature_and_moisture(*this, tx, ty, moisture);
}

namespace {

constexpr int FEATURE_COUNT = 12;

constexpr const char* FEATURE_NAMES[FEATURE_COUNT] = {
    "SURVEY BENCH (OPEN)",
    "RIVER CHANNEL",
    "RAPIDS & CATARACT",
    "AQUIFER SPRING HEAD",
    "FRESH FEN MARSH",
    "LIGHT TIMBER STAND",
    "HEAVY OLD-GROWTH TIMBER",
    "PUDDLED CLAY & BRICK EARTH",
    "SILURIAN LIMESTONE SCARP",
    "OUTCROP IRON ORE SEAM",
    "ALLUVIAL ARABLE LOAM",
    "EXPOSED WIND CREST",
};

constexpr TerrainAffinity FEATURE_AFFINITIES[FEATURE_COUNT] = {
    TerrainAffinity::ANY,       TerrainAffinity::RIVER,     TerrainAffinity::RIVER,
    TerrainAffinity::RIVER,     TerrainAffinity::CLAY_FEN,  TerrainAffinity::FOREST,
    TerrainAffinity::FOREST,    TerrainAffinity::CLAY_FEN,  TerrainAffinity::LIMESTONE,
    TerrainAffinity::IRON_ORE,  TerrainAffinity::ARABLE,    TerrainAffinity::WIND_RIDGE,
};

}  // namespace

TerrainAffinity TerrainMap::feature_affinity(TileFeature feature) const {
    unsigned v = unsigned(feature);
    return v < FEATURE_COUNT ? FEATURE_AFFINITIES[v] : TerrainAffinity::ANY;
}

const char* TerrainMap::feature_name(TileFeature feature) {
    unsigned v = unsigned(feature);
    return v < FEATURE_COUNT ? FEATURE_NAMES[v] : "OPEN GROUND";
}

}  // namespace colony
