// The chunk cache: building chunks and their marching-squares contours.
#include "terrain.h"

namespace colony {

namespace terrain_detail {
void trace_contours(TerrainChunk&) {}
}  // namespace terrain_detail

void TerrainMap::reset(uint32_t new_seed) {
    seed = new_seed;
    explored_count = 0;
    chunks.clear();
}
uint64_t TerrainMap::chunk_key(int cx, int cy) {
    return (uint64_t(uint32_t(cx)) << 32) | uint64_t(uint32_t(cy));
}
void TerrainMap::tile_to_chunk(int, int, int& cx, int& cy, int& lx, int& ly) { cx = cy = lx = ly = 0; }
TerrainChunk& TerrainMap::get_chunk(int cx, int cy) {
    TerrainChunk& c = chunks[chunk_key(cx, cy)];
    c.cx = cx;
    c.cy = cy;
    return c;
}
void TerrainMap::build_chunk(TerrainChunk&) const {}

}  // namespace colony
