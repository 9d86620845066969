// Terrain samplers: value noise, elevation, moisture, slope and tile features.
#include "terrain.h"

namespace colony {

float fbm(float, float, uint32_t, int) { return 0.0f; }

namespace terrain_detail {
int32_t floor_to_i32(double) { return 0; }
}  // namespace terrain_detail

TerrainMap::TerrainMap(uint32_t s) : seed(s) {}
TerrainMap::~TerrainMap() = default;

float TerrainMap::sample_elevation_m(float, float) const { return 0.0f; }
float TerrainMap::sample_moisture(float, float) const { return 0.0f; }
float TerrainMap::sample_slope(float, float, float& gx, float& gy, float& slope) const {
    gx = gy = slope = 0.0f;
    return 0.0f;
}
TileFeature TerrainMap::sample_feature(int, int) const { return TileFeature::SURVEY_BENCH; }
TerrainAffinity TerrainMap::feature_affinity(TileFeature) const { return TerrainAffinity::ANY; }
const char* TerrainMap::feature_name(TileFeature) { return "OPEN GROUND"; }

}  // namespace colony
