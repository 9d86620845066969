// Route profiles: length, climb, grades, working cost and river crossings of a straight line.
#include <algorithm>
#include <cmath>

#include "terrain.h"

namespace colony {

namespace {

// Working cost of one stretch for a medium, from its signed grade in percent.
float stretch_cost(MediumKind medium, float grade) {
    const float k = std::fabs(grade);
    switch (medium) {
        case MediumKind::FLUME:
            // Water runs down a flume by itself; pushing it uphill is dear.
            return grade > 1.5f ? 1.0f + 0.25f * grade : 0.35f;
        case MediumKind::BARROW:
        case MediumKind::WAGON:
            return 1.0f + 0.14f * k + (k > 12.0f ? 0.25f * (k - 12.0f) : 0.0f);
        case MediumKind::VOICE:
        case MediumKind::FLAG:
        case MediumKind::BELL:
            return 1.0f;
        default:
            return 1.0f + 0.09f * k;
    }
}

inline bool on_water(uint8_t feature) {
    return feature == uint8_t(TileFeature::RIVER_CHANNEL) || feature == uint8_t(TileFeature::RAPIDS);
}

}  // namespace

RouteProfileSummary TerrainMap::analyze_route(float x0, float y0, float x1, float y1, MediumKind medium,
                                              int samples) const {
    RouteProfileSummary out;
    const int n = std::max(samples, 8);
    const float dx = x1 - x0;
    const float dy = y1 - y0;
    out.length_m = std::max(10.0f * std::sqrt(dx * dx + dy * dy), 1.0f);
    const float step = out.length_m / float(n - 1);
    out.samples.resize(size_t(n));

    // A tile's feature is read from its chunk when that chunk is already built (the chunk holds
    // exactly what the sampler gives) and sampled otherwise; no chunk is built here. Successive
    // samples mostly fall in the same chunk, so the last one found is kept at hand.
    const TerrainChunk* last = nullptr;
    uint64_t last_key = 0;
    bool last_valid = false;
    auto feature_at = [&](int tx, int ty) -> uint8_t {
        int cx, cy, lx, ly;
        tile_to_chunk(tx, ty, cx, cy, lx, ly);
        const uint64_t key = chunk_key(cx, cy);
        if (!last_valid || key != last_key) {
            auto it = chunks.find(key);
            last = it == chunks.end() ? nullptr : &it->second;
            last_key = key;
            last_valid = true;
        }
        if (last) return last->feature[ly][lx];
        return uint8_t(sample_feature(tx, ty));
    };

    float cost_sum = 0.0f;
    for (int w = 0; w < n; ++w) {
        CrossSectionSample& s = out.samples[size_t(w)];
        const float t = float(w) / float(n - 1);
        const float px = x0 + t * dx;
        const float py = y0 + t * dy;
        s.distance_m = float(w) * step;
        s.ground_m = sample_elevation_m(px, py);
        s.feature = feature_at(terrain_detail::floor_to_i32(px), terrain_detail::floor_to_i32(py));

        // A simple layered model of the ground beneath: shale above limestone, both dipping east.
        const float strata = 0.18f * (px - 8.0f) + 6.0f * std::sin(0.05f * px);
        s.water_table_m = 0.1f * py + 68.5f;
        s.shale_top_m = std::min(s.ground_m - 2.0f, 62.0f + strata);
        s.limestone_top_m = std::min(42.0f + 1.15f * strata, s.shale_top_m - 6.0f);

        if (w == 0) {
            s.grade_pct = 0.0f;
            s.cost_factor = (medium == MediumKind::FLUME) ? 0.35f : 1.0f;
            if (on_water(s.feature)) out.river_crossings = 1;
        } else {
            const CrossSectionSample& prev = out.samples[size_t(w - 1)];
            const float rise = s.ground_m - prev.ground_m;
            if (rise > 0.0f) {
                out.ascent_m += rise;
            } else {
                out.descent_m += -rise;
            }
            s.grade_pct = step > 0.01f ? 100.0f * rise / step : 0.0f;
            out.max_grade_pct = std::max(out.max_grade_pct, std::fabs(s.grade_pct));
            s.cost_factor = stretch_cost(medium, s.grade_pct);
            if (on_water(s.feature) && !on_water(prev.feature)) ++out.river_crossings;
        }
        cost_sum += s.cost_factor;
    }
    out.mean_cost = cost_sum / float(n);
    out.speed_factor = std::clamp(1.0f / (0.35f * out.mean_cost + 0.65f), 0.25f, 1.35f);
    return out;
}

}  // namespace colony
