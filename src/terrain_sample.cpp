// Terrain samplers: value noise, elevation, moisture, slope and tile features.
//
// Sections: noise (a point at a time, and four side by side for the slope), the terrain
// object's lifetime, elevation / moisture / slope, tile features and their names.
//
// Every integer step of the noise and of the tile hash is unsigned 32-bit with
// wrap-around, so the lattice and tile hashes of a seed never depend on the platform.
#include <algorithm>
#include <cmath>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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

namespace {

#if defined(__SSE2__)
// Four points at a time: the noise of each lane is exactly value_noise's and fbm's, step for
// step (the same single-precision operations in the same order, and the same integer hash).

// The low 32 bits of each lane times b.
inline __m128i mul_lo(__m128i a, uint32_t b) {
    const __m128i bb = _mm_set1_epi32(static_cast<int>(b));
    const __m128i even = _mm_mul_epu32(a, bb);
    const __m128i odd = _mm_mul_epu32(_mm_srli_epi64(a, 32), bb);
    return _mm_unpacklo_epi32(_mm_shuffle_epi32(even, _MM_SHUFFLE(0, 0, 2, 0)),
                              _mm_shuffle_epi32(odd, _MM_SHUFFLE(0, 0, 2, 0)));
}

inline __m128 lattice_value4(__m128i v) {
    const __m128i w = mul_lo(_mm_xor_si128(v, _mm_srli_epi32(v, 13)), HASH_MUL);
    const __m128i bits = _mm_xor_si128(_mm_and_si128(w, _mm_set1_epi32(65535)), _mm_srli_epi32(w, 16));
    return _mm_div_ps(_mm_cvtepi32_ps(bits), _mm_set1_ps(65535.0f));
}

// std::clamp(v, 0, 1) of each lane, a NaN kept.
inline __m128 clamp01(__m128 v) { return _mm_min_ps(_mm_set1_ps(1.0f), _mm_max_ps(_mm_setzero_ps(), v)); }

__m128 value_noise4(__m128 px, __m128 py, uint32_t s) {
    // A lane past the integer range (or not a number) takes floor_i32's other branches: all
    // four lanes go the scalar way then.
    const __m128 lo = _mm_set1_ps(-2147483648.0f), hi = _mm_set1_ps(2147483648.0f);
    const __m128 in = _mm_and_ps(_mm_and_ps(_mm_cmpgt_ps(px, lo), _mm_cmplt_ps(px, hi)),
                                 _mm_and_ps(_mm_cmpgt_ps(py, lo), _mm_cmplt_ps(py, hi)));
    if (_mm_movemask_ps(in) != 0xF) {
        alignas(16) float x[4], y[4], out[4];
        _mm_store_ps(x, px);
        _mm_store_ps(y, py);
        for (int k = 0; k < 4; ++k) out[k] = value_noise(x[k], y[k], s);
        return _mm_load_ps(out);
    }
    __m128i ix = _mm_cvttps_epi32(px), iy = _mm_cvttps_epi32(py);
    ix = _mm_add_epi32(ix, _mm_castps_si128(_mm_cmpgt_ps(_mm_cvtepi32_ps(ix), px)));   // minus 1 where truncation rose
    iy = _mm_add_epi32(iy, _mm_castps_si128(_mm_cmpgt_ps(_mm_cvtepi32_ps(iy), py)));
    const __m128 fx = clamp01(_mm_sub_ps(px, _mm_cvtepi32_ps(ix)));
    const __m128 fy = clamp01(_mm_sub_ps(py, _mm_cvtepi32_ps(iy)));
    const __m128 three = _mm_set1_ps(3.0f), two = _mm_set1_ps(2.0f), one = _mm_set1_ps(1.0f);
    const __m128 sx = _mm_mul_ps(_mm_mul_ps(_mm_sub_ps(three, _mm_mul_ps(two, fx)), fx), fx);
    const __m128 sy = _mm_mul_ps(_mm_mul_ps(_mm_sub_ps(three, _mm_mul_ps(two, fy)), fy), fy);
    const __m128i base =
        _mm_add_epi32(_mm_add_epi32(_mm_set1_epi32(static_cast<int>(s)), mul_lo(ix, LATTICE_X)), mul_lo(iy, LATTICE_Y));
    const __m128i step_x = _mm_set1_epi32(static_cast<int>(LATTICE_X)), step_y = _mm_set1_epi32(static_cast<int>(LATTICE_Y));
    const __m128 v00 = lattice_value4(base);
    const __m128 v10 = lattice_value4(_mm_add_epi32(base, step_x));
    const __m128 v01 = lattice_value4(_mm_add_epi32(base, step_y));
    const __m128 v11 = lattice_value4(_mm_add_epi32(_mm_add_epi32(base, step_x), step_y));
    const __m128 rx = _mm_sub_ps(one, sx), ry = _mm_sub_ps(one, sy);
    const __m128 top = _mm_add_ps(_mm_mul_ps(rx, v00), _mm_mul_ps(sx, v10));
    const __m128 bottom = _mm_add_ps(_mm_mul_ps(rx, v01), _mm_mul_ps(sx, v11));
    return _mm_add_ps(_mm_mul_ps(ry, top), _mm_mul_ps(sy, bottom));
}

__m128 fbm4(__m128 x, __m128 y, uint32_t seed, int octaves) {
    __m128 sum = _mm_setzero_ps();
    float frequency = 1.0f;
    float amplitude = 0.5f;
    uint32_t s = seed;
    for (int o = 0; o < octaves; ++o) {
        const __m128 f = _mm_set1_ps(frequency);
        sum = _mm_add_ps(sum, _mm_mul_ps(_mm_set1_ps(amplitude), value_noise4(_mm_mul_ps(f, x), _mm_mul_ps(f, y), s)));
        frequency *= 2.03f;
        amplitude *= 0.5f;
        s += 1013u;
    }
    return sum;
}
#endif

}  // namespace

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

// The octave sums an elevation is made of at (x, y): the river's wander and the upland's broad
// swell (g), ridges (q) and small relief (l).
struct ElevationNoise {
    float river = 0, g = 0, q = 0, l = 0;
};

inline ElevationNoise elevation_noise(float x, float y, uint32_t s) {
    ElevationNoise n;
    n.river = fbm(0.02f * x, 0.02f * y, s + 7u, 2);
    n.g = fbm(0.018f * x, 0.018f * y, s, 4);
    n.q = fbm(0.028f * x + 3.1f, 0.028f * y - 1.7f, s + 55u, 3);
    n.l = fbm(0.09f * x, 0.09f * y, s + 199u, 2);
    return n;
}

// The ground elevation at a point from its octave sums, and the river's centre line at the same
// point (the tile features need both).
inline float elevation_from(float x, float y, const ElevationNoise& n, float& river_out) {
    // The river runs north to south and wanders up to 14 tiles about x = 0.
    float r = 14.0f * std::sin(1.2f * n.river + 0.045f * y);
    river_out = r;
    float dr = std::fabs(x - r);
    float dc = (x < r) ? std::fabs(y - creek_line(x)) : 999.0f;

    float g = n.g;
    float q = n.q;
    float ridge = 1.0f - std::fabs(2.0f * q - 1.0f);
    float l = n.l;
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

float elevation_and_river(float x, float y, uint32_t s, float& river_out) {
    return elevation_from(x, y, elevation_noise(x, y, s), river_out);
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
#if defined(__SSE2__)
    // The four samples' noise side by side, each exactly as elevation() makes it.
    alignas(16) const float px[4] = {x + 0.5f, x - 0.5f, x, x};
    alignas(16) const float py[4] = {y, y, y + 0.5f, y - 0.5f};
    const __m128 vx = _mm_load_ps(px), vy = _mm_load_ps(py);
    alignas(16) float river[4], g[4], q[4], l[4];
    _mm_store_ps(river, fbm4(_mm_mul_ps(_mm_set1_ps(0.02f), vx), _mm_mul_ps(_mm_set1_ps(0.02f), vy), seed + 7u, 2));
    _mm_store_ps(g, fbm4(_mm_mul_ps(_mm_set1_ps(0.018f), vx), _mm_mul_ps(_mm_set1_ps(0.018f), vy), seed, 4));
    _mm_store_ps(q, fbm4(_mm_add_ps(_mm_mul_ps(_mm_set1_ps(0.028f), vx), _mm_set1_ps(3.1f)),
                         _mm_sub_ps(_mm_mul_ps(_mm_set1_ps(0.028f), vy), _mm_set1_ps(1.7f)), seed + 55u, 3));
    _mm_store_ps(l, fbm4(_mm_mul_ps(_mm_set1_ps(0.09f), vx), _mm_mul_ps(_mm_set1_ps(0.09f), vy), seed + 199u, 2));
    float e[4];
    for (int k = 0; k < 4; ++k) {
        ElevationNoise n;
        n.river = river[k];
        n.g = g[k];
        n.q = q[k];
        n.l = l[k];
        float r = 0.0f;
        e[k] = elevation_from(px[k], py[k], n, r);
    }
    grad_x = (e[0] - e[1]) / 10.0f;
    grad_y = (e[2] - e[3]) / 10.0f;
#else
    grad_x = (elevation(x + 0.5f, y, seed) - elevation(x - 0.5f, y, seed)) / 10.0f;
    grad_y = (elevation(x, y + 0.5f, seed) - elevation(x, y - 0.5f, seed)) / 10.0f;
#endif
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

TileFeature TerrainMap::tile_feature(int tx, int ty) const {
    int cx, cy, lx, ly;
    tile_to_chunk(tx, ty, cx, cy, lx, ly);
    const auto it = chunks.find(chunk_key(cx, cy));
    return it == chunks.end() ? sample_feature(tx, ty) : TileFeature(it->second.feature[ly][lx]);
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
