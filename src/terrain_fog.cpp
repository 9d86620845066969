// Fog of war: revealing discs, line-of-sight reset, discovered features, explored-tile lists.
#include "terrain.h"

namespace colony {

uint8_t TerrainMap::get_vis(int, int) const { return 0; }
void TerrainMap::clear_active_los() {}
int TerrainMap::reveal_circle(float, float, float, bool, TileFeature*, int*, int*) { return 0; }
bool TerrainMap::has_discovered_feature(TileFeature) const { return false; }
bool TerrainMap::find_nearest_discovered_feature(TileFeature, float, float, float&, float&) const { return false; }
void TerrainMap::export_explored_tiles(std::vector<ExploredTile>& out) const { out.clear(); }
void TerrainMap::import_explored_tiles(const std::vector<ExploredTile>&) {}

}  // namespace colony
