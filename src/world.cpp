// The world's construction, site display names, and small helpers shared by the world's source files.
#include "world.h"

#include <cstdint>
#include <cstring>

namespace colony {

ColonyWorld::ColonyWorld() = default;

std::string SiteNode::display_name() const {
    return custom_name.empty() ? callsign : custom_name;
}

const std::string& ColonyWorld::good_code_of(int32_t good) const {
    return catalog.good_code(good);
}

float road_upgrade_factor(RoadUpgrade upgrade) {
    switch (upgrade) {
        case RoadUpgrade::GRADED_BARROW_TRACK: return 1.35f;
        case RoadUpgrade::PAVED_ROAD: return 1.85f;
        case RoadUpgrade::TIMBER_TRAMWAY: return 2.2f;
        case RoadUpgrade::MASONRY_FLUME: return 2.0f;
        case RoadUpgrade::UPGRADE_5: return 2.5f;
        default: return 1.0f;
    }
}

int32_t whole_percent(float fraction) {
    // A tiny allowance absorbs the float error of sums such as 0.15 + 0.38 before cutting.
    double pct = static_cast<double>(fraction) * 100.0 + 1e-4;
    if (!(pct > -2147483648.0)) return pct != pct ? 0 : INT32_MIN;
    if (pct >= 2147483647.0) return INT32_MAX;
    return static_cast<int32_t>(pct);
}

// Starts the terrain over on a seed: every tile back in the fog and nothing charted. The chunks of
// the same seed are rebuilt exactly as they are, so those already built are kept with their fog
// cleared instead of being built again; another seed drops them all.
void reseed_terrain(TerrainMap& terrain, uint32_t seed) {
    if (seed != terrain.seed) {
        terrain.reset(seed);
        return;
    }
    for (auto& entry : terrain.chunks) {
        entry.second.touched = 0;
        entry.second.charted = 0;
        std::memset(entry.second.vis, 0, sizeof entry.second.vis);
    }
    terrain.explored_count = 0;
    terrain.charted_chunks = 0;
    terrain.chart_full = terrain.chart_full_told = false;
    terrain.sight_writes += 1;
}

}  // namespace colony
