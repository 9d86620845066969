// The chunk cache: chunk keys, building chunks, and their marching-squares contours.
#include <atomic>
#include <algorithm>
#include <cmath>
#include <vector>

#include "parallel_work.h"
#include "terrain.h"

namespace colony {

namespace {

constexpr int N = TerrainChunk::SIZE;

// Tile coordinate of a chunk's first column or row. Wraps (never overflows) for chunk
// coordinates far beyond any map; those tiles are never reached by play.
inline int32_t chunk_origin_tile(int32_t c) { return int32_t(uint32_t(c) * uint32_t(N)); }

// Where along the edge from a to b the level is crossed (0 at a, 1 at b).
inline float edge_param(float level, float a, float b) {
    float d = b - a;
    if (std::fabs(d) < 0.00001f) return 0.5f;
    return std::clamp((level - a) / d, 0.0f, 1.0f);
}

// Cells whose spread of elevations could need more levels than this are left without contours
// (only reached far outside any playable area, where floats lose their metres).
constexpr double MAX_CONTOUR_LEVELS = 4096.0;

}  // namespace

// ---- Cache ----

void TerrainMap::reset(uint32_t new_seed) {
    seed = new_seed;
    explored_count = 0;
    charted_chunks = 0;
    chart_full = chart_full_told = false;
    chunks.clear();
    chunks.max_load_factor(1.0f);
    generation = terrain_detail::new_generation();
    sight_writes += 1;
}

uint64_t TerrainMap::chunk_key(int cx, int cy) {
    // Both halves are taken as unsigned 32-bit numbers, so no negative value is ever shifted.
    return (uint64_t(uint32_t(cx)) << 32) | uint64_t(uint32_t(cy));
}

void TerrainMap::tile_to_chunk(int tx, int ty, int& cx, int& cy, int& lx, int& ly) {
    // Arithmetic shift and mask: floor division by 16, local 0..15 also for negative tiles.
    cx = tx >> 4;
    cy = ty >> 4;
    lx = tx & (N - 1);
    ly = ty & (N - 1);
}

TerrainChunk& TerrainMap::get_chunk(int cx, int cy) {
    auto [it, inserted] = chunks.try_emplace(chunk_key(cx, cy));
    if (inserted) {
        it->second.cx = cx;
        it->second.cy = cy;
        build_chunk(it->second);
    }
    return it->second;
}

void TerrainMap::build_missing_chunks(const std::vector<uint64_t>& keys) {
    std::vector<TerrainChunk*> fresh;
    for (uint64_t key : keys) {
        auto [it, inserted] = chunks.try_emplace(key);
        if (!inserted) continue;
        it->second.cx = int32_t(uint32_t(key >> 32));
        it->second.cy = int32_t(uint32_t(key));
        fresh.push_back(&it->second);
    }
    try {
        terrain_detail::build_chunks(*this, fresh);
    } catch (...) {
        for (const TerrainChunk* c : fresh) chunks.erase(chunk_key(c->cx, c->cy));
        throw;
    }
}

TerrainChunk TerrainMap::build_chunk_alone(uint32_t seed, int cx, int cy) {
    const TerrainMap sampler(seed);
    TerrainChunk chunk;
    chunk.cx = cx;
    chunk.cy = cy;
    sampler.build_chunk(chunk);
    return chunk;
}

bool TerrainMap::adopt_chunk(TerrainChunk&& chunk) {
    const auto [it, inserted] = chunks.try_emplace(chunk_key(chunk.cx, chunk.cy));
    if (inserted) it->second = std::move(chunk);
    return inserted;
}

// ---- Building ----

void TerrainMap::build_chunk(TerrainChunk& chunk) const {
    const double ox = double(N) * chunk.cx;
    const double oy = double(N) * chunk.cy;
    for (int i = 0; i <= N; ++i) {
        for (int j = 0; j <= N; ++j) {
            chunk.corner_elev[i][j] = sample_elevation_m(float(ox + j), float(oy + i));
        }
    }
    terrain_detail::sample_chunk_tiles(*this, chunk_origin_tile(chunk.cx), chunk_origin_tile(chunk.cy),
                                       chunk.moisture, chunk.feature);
    for (auto& row : chunk.vis) {
        for (uint8_t& v : row) v = 0;
    }
    chunk.touched = 0;
    chunk.charted = 0;
    terrain_detail::trace_contours(chunk);
}

namespace terrain_detail {

void build_chunks(const TerrainMap& map, const std::vector<TerrainChunk*>& list) {
    // Each chunk is a pure function of the seed and its place, so they are built side by side; a
    // few dozen chunks are not worth starting a thread for.
    for_each_in_parallel(list.size(), 32, [&](size_t i) { map.build_chunk(*list[i]); });
}

uint64_t new_generation() {
    // Atomic, as a terrain may be made off the main thread (a load builds its world aside).
    static std::atomic<uint64_t> last{0};
    return last.fetch_add(1, std::memory_order_relaxed) + 1;
}

void trace_contours(TerrainChunk& chunk) {
    chunk.contours.clear();
    const auto& e = chunk.corner_elev;

    float lowest = e[0][0], highest = e[0][0];
    bool finite = true;
    for (int i = 0; i <= N; ++i) {
        for (int j = 0; j <= N; ++j) {
            float v = e[i][j];
            if (!std::isfinite(v)) finite = false;
            lowest = std::min(lowest, v);
            highest = std::max(highest, v);
        }
    }
    if (!finite) return;
    const double first = 5.0 * std::floor(double(lowest) / 5.0);
    const double last = 5.0 * std::ceil(double(highest) / 5.0);
    if (first < -2.0e9 || last > 2.0e9 || (last - first) / 5.0 > MAX_CONTOUR_LEVELS) return;

    // What does not depend on the level: each cell's downhill direction, steepness and range.
    struct CellInfo {
        float dir_x, dir_y, lo, hi;
        uint8_t steep;
    };
    CellInfo cells[N][N];
    for (int k = 0; k < N; ++k) {
        for (int l = 0; l < N; ++l) {
            float tl = e[k][l], tr = e[k][l + 1], br = e[k + 1][l + 1], bl = e[k + 1][l];
            float gx = ((tr - tl) + (br - bl)) / 2.0f;
            float gy = ((br - tr) + (bl - tl)) / 2.0f;
            float g = std::sqrt(gx * gx + gy * gy);
            CellInfo& ci = cells[k][l];
            if (g > 0.0001f) {
                ci.dir_x = -gx / g;
                ci.dir_y = -gy / g;
            } else {
                ci.dir_x = 0.0f;
                ci.dir_y = -1.0f;
            }
            ci.steep = (g / 10.0f > 0.22f) ? 1 : 0;
            ci.lo = std::min(std::min(tl, tr), std::min(br, bl));
            ci.hi = std::max(std::max(tl, tr), std::max(br, bl));
        }
    }

    const double ox = double(N) * chunk.cx;
    const double oy = double(N) * chunk.cy;
    for (int32_t level = int32_t(first); level <= int32_t(last); level += 5) {
        const float lv = float(level);
        const uint8_t major = (level % 25 == 0) ? 1 : 0;
        for (int k = 0; k < N; ++k) {
            const float y = float(oy + k);
            for (int l = 0; l < N; ++l) {
                const CellInfo& ci = cells[k][l];
                if (lv > ci.hi || lv <= ci.lo) continue;  // cases 0 and 15
                float tl = e[k][l], tr = e[k][l + 1], br = e[k + 1][l + 1], bl = e[k + 1][l];
                int index = (tl >= lv ? 1 : 0) | (tr >= lv ? 2 : 0) | (br >= lv ? 4 : 0) | (bl >= lv ? 8 : 0);
                if (index == 0 || index == 15) continue;
                const float x = float(ox + l);
                const float top_x = x + edge_param(lv, tl, tr), top_y = y;
                const float right_x = x + 1.0f, right_y = y + edge_param(lv, tr, br);
                const float bottom_x = x + edge_param(lv, bl, br), bottom_y = y + 1.0f;
                const float left_x = x, left_y = y + edge_param(lv, tl, bl);
                auto add = [&](float ax, float ay, float bx, float by) {
                    chunk.contours.push_back(
                        ContourSegment{ax, ay, bx, by, ci.dir_x, ci.dir_y, level, major, ci.steep});
                };
                // Fixed table; saddles (5 and 10) are resolved without looking at the centre.
                switch (index) {
                    case 1: case 14: add(left_x, left_y, top_x, top_y); break;
                    case 2: case 13: add(top_x, top_y, right_x, right_y); break;
                    case 3: case 12: add(left_x, left_y, right_x, right_y); break;
                    case 4: case 11: add(right_x, right_y, bottom_x, bottom_y); break;
                    case 5:
                        add(left_x, left_y, bottom_x, bottom_y);
                        add(top_x, top_y, right_x, right_y);
                        break;
                    case 6: case 9: add(top_x, top_y, bottom_x, bottom_y); break;
                    case 7: case 8: add(left_x, left_y, bottom_x, bottom_y); break;
                    case 10:
                        add(left_x, left_y, top_x, top_y);
                        add(right_x, right_y, bottom_x, bottom_y);
                        break;
                    default: break;
                }
            }
        }
    }
}

}  // namespace terrain_detail

}  // namespace colony
