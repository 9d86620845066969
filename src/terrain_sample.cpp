// Terrain samplers: value noise, elevation, moisture, slope and tile features.
//
// Sections: noise, the terrain object's lifetime, elevation / moisture / slope,
// tile features and their names.
//
// Every integer step of the noise and of the tile hash is unsigned 32-bit with
// wrap-around, so the lattice and tile hashes of a seed never depend on the platform.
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

// floor(v) as a 32-bit integer without a library call; out of range held, NaN gives 0.
inline int32_t floor_i32(float v) {
    if (v > -2147483648.0f && v < 2147483648.0f) {
        const int32_t i = int32_t(v);  // truncates toward zero
        return float(i) > v ? i - 1 : i;
    }
    if (v != v) return 0;
    return v > 0.0f ? INT32_MAX : INT32_MIN;
}

// One octave of smoothed bilinear value noise.
float value_noise(float px, float py, uint32_t s) {
    int32_t ix = floor_i32(px);
    int32_t iy = floor_i32(py);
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

TerrainMap::TerrainMap(uint32_t s) : seed(s), generation(terrain_detail::new_generation()) {
    chunks.max_load_factor(1.0f);
}

TerrainMap::~TerrainMap() = default;

TerrainMap::TerrainMap(const TerrainMap& other)
    : seed(other.seed), explored_count(other.explored_count), charted_chunks(other.charted_chunks),
      chart_full(other.chart_full), chart_full_told(other.chart_full_told), chunks(other.chunks),
      generation(terrain_detail::new_generation()), sight_writes(other.sight_writes + 1) {}

TerrainMap::TerrainMap(TerrainMap&& other) noexcept
    : seed(other.seed), explored_count(other.explored_count), charted_chunks(other.charted_chunks),
      chart_full(other.chart_full), chart_full_told(other.chart_full_told), chunks(std::move(other.chunks)),
      generation(terrain_detail::new_generation()), sight_writes(other.sight_writes + 1) {
    other.generation = terrain_detail::new_generation();
}

TerrainMap& TerrainMap::operator=(const TerrainMap& other) {
    if (this != &other) {
        seed = other.seed;
        explored_count = other.explored_count;
        charted_chunks = other.charted_chunks;
        chart_full = other.chart_full;
        chart_full_told = other.chart_full_told;
        chunks = other.chunks;
        generation = terrain_detail::new_generation();
        sight_writes += 1;
    }
    return *this;
}

TerrainMap& TerrainMap::operator=(TerrainMap&& other) noexcept {
    if (this != &other) {
        seed = other.seed;
        explored_count = other.explored_count;
        charted_chunks = other.charted_chunks;
        chart_full = other.chart_full;
        chart_full_told = other.chart_full_told;
        chunks = std::move(other.chunks);
        generation = terrain_detail::new_generation();
        sight_writes += 1;
        other.generation = terrain_detail::new_generation();
    }
    return *this;
}

// ---- Elevation, moisture, slope ----

namespace {

// The ground elevation at a point, and the river's centre line at the same point (the tile
// features need both).
float elevation_and_river(float x, float y, uint32_t s, float& river_out) {
    float r = river_centre(x, y, s);
    river_out = r;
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

inline float elevation(float x, float y, uint32_t s) {
    float r;
    return elevation_and_river(x, y, s, r);
}

// Moisture from an elevation already sampled at the same point.
inline float moisture_at(float x, float y, float elevation, uint32_t s) {
    float k = std::clamp((elevation - 70.0f) / 110.0f, 0.0f, 1.0f);
    float m = 0.75f * fbm(0.04f * x + 11.0f, 0.04f * y - 7.0f, s + 901u, 3) + 0.45f * (1.0f - k);
    return std::clamp(m, 0.0f, 1.0f);
}

}  // namespace

float TerrainMap::sample_elevation_m(float x, float y) const { return elevation(x, y, seed); }

float TerrainMap::sample_moisture(float x, float y) const {
    return moisture_at(x, y, elevation(x, y, seed), seed);
}

float TerrainMap::sample_slope(float x, float y, float& grad_x, float& grad_y, float& slope) const {
    // The two samples of each component are one tile (10 m) apart.
    grad_x = (elevation(x + 0.5f, y, seed) - elevation(x - 0.5f, y, seed)) / 10.0f;
    grad_y = (elevation(x, y + 0.5f, seed) - elevation(x, y - 0.5f, seed)) / 10.0f;
    slope = 100.0f * std::sqrt(grad_x * grad_x + grad_y * grad_y);
    return slope;
}

// ---- Tile features ----

namespace {

// What the feature rules read at a tile centre.
struct TileSample {
    float cx, cy;      // the tile centre
    float elevation;   // at the centre
    float moisture;    // at the centre
    float grad_x, grad_y, slope;
    float river;       // the river's centre line at the centre
};

// The feature rules, the first that holds deciding; every inequality is strict.
TileFeature classify(const TileSample& t, int tx, int ty, uint32_t s) {
    const float e = t.elevation, m = t.moisture, grade = t.slope;
    const float dr = std::fabs(t.cx - t.river);

    uint32_t c = s + LATTICE_X * uint32_t(tx) + LATTICE_Y * uint32_t(ty) + 333u;
    c ^= c >> 13;
    c *= HASH_MUL;
    c ^= c >> 16;

    // 1. Water: river or creek; rapids where the north-south grade is steep.
    if (dr < 1.35f || (t.cx < t.river && std::fabs(t.cy - creek_line(t.cx)) < 0.8f)) {
        return (100.0f * std::fabs(t.grad_y) > 9.0f) ? TileFeature::RAPIDS : TileFeature::RIVER_CHANNEL;
    }
    // 2. Springs, rare, on wet middle ground.
    if (e > 92.0f && e < 128.0f && m > 0.66f && c % 97u == 0u) return TileFeature::SPRING_HEAD;
    // 3. High or steep rock; nothing else grows up there.
    if (e > 152.0f || (grade > 23.0f && e > 116.0f)) {
        float f = fbm(0.08f * t.cx, 0.08f * t.cy, s + 777u, 2);
        if (f > 0.6f) return TileFeature::IRON_ORE_SEAM;
        if (e > 162.0f && grade < 16.0f) return TileFeature::WIND_CREST;
        return TileFeature::LIMESTONE_SCARP;
    }
    // 4. Wet ground near the river.
    if (dr < 3.8f && m > 0.68f && c % 5u == 0u) {
        return (c % 2u == 0u) ? TileFeature::CLAY_EARTH : TileFeature::FEN_MARSH;
    }
    // 5. Timber stands.
    if (e > 74.0f && e < 150.0f) {
        float timber = fbm(0.055f * t.cx - 4.2f, 0.055f * t.cy + 8.1f, s + 444u, 3);
        if (timber > 0.56f) {
            return (timber > 0.66f) ? TileFeature::OLD_GROWTH_TIMBER : TileFeature::LIGHT_TIMBER;
        }
    }
    // 6. Level, low, moist ground for fields.
    if (grade < 16.0f && e < 106.0f && m > 0.4f) return TileFeature::ARABLE_LOAM;
    return TileFeature::SURVEY_BENCH;
}

inline float slope_of(float gx, float gy) { return 100.0f * std::sqrt(gx * gx + gy * gy); }

}  // namespace

TileFeature TerrainMap::sample_feature(int tx, int ty) const {
    TileSample t;
    t.cx = float(tx) + 0.5f;
    t.cy = float(ty) + 0.5f;
    t.elevation = elevation_and_river(t.cx, t.cy, seed, t.river);
    t.moisture = moisture_at(t.cx, t.cy, t.elevation, seed);
    sample_slope(t.cx, t.cy, t.grad_x, t.grad_y, t.slope);
    return classify(t, tx, ty, seed);
}

namespace terrain_detail {

void sample_chunk_tiles(const TerrainMap& map, int32_t tx0, int32_t ty0, float moisture[16][16],
                        uint8_t feature[16][16]) {
    constexpr int N = TerrainChunk::SIZE;
    const uint32_t s = map.seed;
    // Neighbouring tiles share the slope samples on their common edge: the east sample of one
    // tile is the west sample of the next, the south sample of one row the north of the next.
    // A sample is reused only when its coordinates are bit-identical, so every tile comes out
    // exactly as sample_feature would give it.
    float south_y[N], south_e[N];
    for (int r = 0; r < N; ++r) {
        const int32_t ty = int32_t(uint32_t(ty0) + uint32_t(r));
        float east_x = 0.0f, east_e = 0.0f;
        for (int c = 0; c < N; ++c) {
            const int32_t tx = int32_t(uint32_t(tx0) + uint32_t(c));
            TileSample t;
            t.cx = float(tx) + 0.5f;
            t.cy = float(ty) + 0.5f;
            t.elevation = elevation_and_river(t.cx, t.cy, s, t.river);
            t.moisture = moisture_at(t.cx, t.cy, t.elevation, s);

            const float wx = t.cx - 0.5f, ex = t.cx + 0.5f;
            const float we = (c > 0 && wx == east_x) ? east_e : elevation(wx, t.cy, s);
            east_x = ex;
            east_e = elevation(ex, t.cy, s);
            const float ny = t.cy - 0.5f, sy = t.cy + 0.5f;
            const float ne = (r > 0 && ny == south_y[c]) ? south_e[c] : elevation(t.cx, ny, s);
            south_y[c] = sy;
            south_e[c] = elevation(t.cx, sy, s);

            t.grad_x = (east_e - we) / 10.0f;
            t.grad_y = (south_e[c] - ne) / 10.0f;
            t.slope = slope_of(t.grad_x, t.grad_y);
            moisture[r][c] = t.moisture;
            feature[r][c] = uint8_t(classify(t, tx, ty, s));
        }
    }
}

}  // namespace terrain_detail

namespace {

constexpr int FEATURE_COUNT = kTileFeatureCount;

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
