// Fog of war: disc reveals, the end-of-hour line-of-sight reset, discovered features, explored-tile lists.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <unordered_set>

#include "terrain.h"

namespace colony {

namespace {

constexpr int N = TerrainChunk::SIZE;

// Centres this far out no longer convert safely to tile numbers.
constexpr double REVEAL_CENTRE_LIMIT = 1073741824.0;  // 2^30 tiles

inline bool is_notable(uint8_t feature) {
    switch (TileFeature(feature)) {
        case TileFeature::SPRING_HEAD:
        case TileFeature::OLD_GROWTH_TIMBER:
        case TileFeature::CLAY_EARTH:
        case TileFeature::LIMESTONE_SCARP:
        case TileFeature::IRON_ORE_SEAM:
            return true;
        default:
            return false;
    }
}

// The tile under (cx + c, cy + r) of a chunk, as the save file lists it.
inline ExploredTile chunk_tile(const TerrainChunk& chunk, int c, int r) {
    return {int(uint32_t(chunk.cx) * uint32_t(N) + uint32_t(c)), int(uint32_t(chunk.cy) * uint32_t(N) + uint32_t(r))};
}

// The chunks a pass of charting takes in, in the order it reaches them, worked out ahead so that
// those the cache lacks can be built side by side first. A chunk with nothing charted yet becomes
// one more charted chunk when the pass reaches it; once the chart holds its most chunks the pass
// takes in no other, so no other needs building.
struct ChartPlan {
    const TerrainMap& map;
    size_t room;
    std::unordered_set<uint64_t> taken;
    std::vector<uint64_t> missing;   // chunks taken in that the cache lacks, in order
    uint64_t last_key = 0;
    bool have_last = false;

    explicit ChartPlan(const TerrainMap& m)
        : map(m),
          room(m.may_chart_new_chunk() ? static_cast<size_t>(TerrainMap::MAX_CHARTED_CHUNKS - m.charted_chunks) : 0) {}
    bool full() const { return taken.size() >= room; }
    // The pass reaches a tile of chunk `key`.
    void reach(uint64_t key) {
        if (have_last && key == last_key) return;
        last_key = key;
        have_last = true;
        if (full()) return;
        const auto it = map.chunks.find(key);
        if (it != map.chunks.end() && it->second.charted > 0) return;   // charted already
        if (taken.insert(key).second && it == map.chunks.end()) missing.push_back(key);
    }
};

}  // namespace

uint8_t TerrainMap::get_vis(int tx, int ty) const {
    int cx, cy, lx, ly;
    tile_to_chunk(tx, ty, cx, cy, lx, ly);
    auto it = chunks.find(chunk_key(cx, cy));
    return it == chunks.end() ? 0 : it->second.vis[ly][lx];
}

void TerrainMap::clear_active_los() {
    sight_writes += 1;
    for (auto& [key, chunk] : chunks) {
        if (!chunk.touched) continue;
        for (auto& row : chunk.vis) {
            for (uint8_t& v : row) {
                if (v == 2) v = 1;
            }
        }
    }
}

int TerrainMap::reveal_circle(float cx, float cy, float radius, bool active, TileFeature* found, int* fx,
                              int* fy) {
    if (found) *found = TileFeature::SURVEY_BENCH;  // stands for "nothing notable"
    if (!std::isfinite(cx) || !std::isfinite(cy) || std::isnan(radius)) return 0;
    if (std::fabs(double(cx)) >= REVEAL_CENTRE_LIMIT || std::fabs(double(cy)) >= REVEAL_CENTRE_LIMIT) return 0;
    radius = std::min(radius, REVEAL_RADIUS_MAX);
    if (radius <= -1.0f) return 0;  // its whole-tile reach would be negative
    const int reach = int(std::ceil(radius));
    const int bx = int(std::floor(cx));
    const int by = int(std::floor(cy));
    const double r2 = double(radius) * double(radius);
    if (active) sight_writes += 1;

    int revealed = 0;
    TerrainChunk* chunk = nullptr;
    for (int dy = -reach; dy <= reach; ++dy) {
        const int ty = by + dy;
        const double ddy = double(ty) + 0.5 - double(cy);
        for (int dx = -reach; dx <= reach; ++dx) {
            const int tx = bx + dx;
            const double ddx = double(tx) + 0.5 - double(cx);
            if (ddx * ddx + ddy * ddy > r2) continue;
            int ccx, ccy, lx, ly;
            tile_to_chunk(tx, ty, ccx, ccy, lx, ly);
            if (!chunk || chunk->cx != ccx || chunk->cy != ccy) {
                chunk = chunk_to_chart(ccx, ccy);
                if (!chunk) continue;   // the chart is full and holds nothing here
            }
            chunk->touched = 1;
            uint8_t& v = chunk->vis[ly][lx];
            if (v == 0) {
                if (!chart_tile(*chunk, v, active ? 2 : 1)) continue;
                ++revealed;
                if (found && *found == TileFeature::SURVEY_BENCH && is_notable(chunk->feature[ly][lx])) {
                    *found = TileFeature(chunk->feature[ly][lx]);
                    if (fx) *fx = tx;
                    if (fy) *fy = ty;
                }
            } else if (active) {
                v = 2;
            }
        }
    }
    return revealed;
}

bool TerrainMap::has_discovered_feature(TileFeature feature) const {
    const uint8_t f = uint8_t(feature);
    for (const auto& [key, chunk] : chunks) {
        if (!chunk.touched) continue;
        for (int r = 0; r < N; ++r) {
            for (int c = 0; c < N; ++c) {
                if (chunk.vis[r][c] != 0 && chunk.feature[r][c] == f) return true;
            }
        }
    }
    return false;
}

bool TerrainMap::find_nearest_discovered_feature(TileFeature feature, float x, float y, float& out_x,
                                                 float& out_y) const {
    const uint8_t f = uint8_t(feature);
    bool any = false;
    double best = 0.0, best_x = 0.0, best_y = 0.0;
    for (const auto& [key, chunk] : chunks) {
        if (!chunk.touched) continue;
        for (int r = 0; r < N; ++r) {
            for (int c = 0; c < N; ++c) {
                if (chunk.vis[r][c] == 0 || chunk.feature[r][c] != f) continue;
                const double px = double(N) * chunk.cx + c + 0.5;
                const double py = double(N) * chunk.cy + r + 0.5;
                const double d = (px - x) * (px - x) + (py - y) * (py - y);
                if (!any || d < best) {
                    any = true;
                    best = d;
                    best_x = px;
                    best_y = py;
                }
            }
        }
    }
    if (any) {
        out_x = float(best_x);
        out_y = float(best_y);
    }
    return any;
}

void TerrainMap::export_explored_tiles(std::vector<ExploredTile>& out) const {
    out.clear();
    for (const auto& [key, chunk] : chunks) {
        if (!chunk.touched) continue;
        for (int r = 0; r < N; ++r) {
            for (int c = 0; c < N; ++c) {
                if (chunk.vis[r][c] != 0) out.push_back(chunk_tile(chunk, c, r));
            }
        }
    }
}

void TerrainMap::import_explored_tiles(const std::vector<ExploredTile>& tiles) {
    // A damaged save must not make the terrain build chunks without end.
    auto within = [](int tx, int ty) {
        return tx >= -IMPORT_TILE_LIMIT && tx <= IMPORT_TILE_LIMIT && ty >= -IMPORT_TILE_LIMIT && ty <= IMPORT_TILE_LIMIT;
    };
    // The chunks the tiles need that the cache lacks are built together first (a loaded game
    // charts hundreds of them at once), and only those the chart can still take: a returning
    // party may bring a journal spread over thousands of chunks past a full chart.
    ChartPlan plan(*this);
    for (const auto& [tx, ty] : tiles) {
        if (plan.full()) break;
        if (within(tx, ty)) plan.reach(chunk_key(tx >> 4, ty >> 4));
    }
    build_missing_chunks(plan.missing);

    TerrainChunk* chunk = nullptr;
    for (const auto& [tx, ty] : tiles) {
        if (!within(tx, ty)) continue;
        int cx, cy, lx, ly;
        tile_to_chunk(tx, ty, cx, cy, lx, ly);
        if (!chunk || chunk->cx != cx || chunk->cy != cy) {
            chunk = chunk_to_chart(cx, cy);
            if (!chunk) continue;   // the chart is full and holds nothing here
        }
        chunk->touched = 1;
        uint8_t& v = chunk->vis[ly][lx];
        if (v == 0) chart_tile(*chunk, v, 1);
    }
}

void TerrainMap::build_chunks_to_chart(const std::vector<int32_t>& runs) {
    ChartPlan plan(*this);
    for (size_t k = 0; k + 2 < runs.size() && !plan.full(); k += 3) {
        const int cy = runs[k] >> 4;
        for (int cx = runs[k + 1] >> 4; cx <= runs[k + 2] >> 4; ++cx) plan.reach(chunk_key(cx, cy));
    }
    build_missing_chunks(plan.missing);
}

TerrainChunk* TerrainMap::chunk_to_chart(int cx, int cy) {
    if (may_chart_new_chunk()) return &get_chunk(cx, cy);
    auto it = chunks.find(chunk_key(cx, cy));
    if (it == chunks.end() || it->second.charted == 0) {
        chart_full = true;
        return nullptr;
    }
    return &it->second;
}

}  // namespace colony
