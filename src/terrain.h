// The terrain of one seed: samplers, tile features, the chunk cache with contours and fog of war, route profiles, grid references.
#pragma once
//
// Sections:
//   1. Tile features
//   2. Contours and chunks
//   3. Route profiles
//   4. The terrain object (samplers, chunk cache, fog of war, route analysis)
//   5. Grid references
//   6. Building blocks shared by the terrain's source files

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "catalog.h"

namespace colony {

// ---- 1. Tile features ----

// What a tile offers; values above WIND_CREST are named "OPEN GROUND".
enum class TileFeature : uint8_t {
    SURVEY_BENCH = 0,
    RIVER_CHANNEL = 1,
    RAPIDS = 2,
    SPRING_HEAD = 3,
    FEN_MARSH = 4,
    LIGHT_TIMBER = 5,
    OLD_GROWTH_TIMBER = 6,
    CLAY_EARTH = 7,
    LIMESTONE_SCARP = 8,
    IRON_ORE_SEAM = 9,
    ARABLE_LOAM = 10,
    WIND_CREST = 11
};

// The number of tile features, SURVEY_BENCH to WIND_CREST.
inline constexpr int kTileFeatureCount = 12;

// ---- 2. Contours and chunks ----

// One stretch of a contour line inside a chunk, in tile coordinates.
struct ContourSegment {
    float x0 = 0.0f;
    float y0 = 0.0f;
    float x1 = 0.0f;
    float y1 = 0.0f;
    float dir_x = 0.0f;   // unit vector pointing downhill across the cell
    float dir_y = -1.0f;
    int32_t level_m = 0;  // a multiple of 5
    uint8_t major = 0;    // level is a multiple of 25
    uint8_t steep = 0;    // the cell's mean gradient exceeds 22 %
};

// A block of 16 by 16 tiles: what the map draws there and the fog of war of its tiles.
struct TerrainChunk {
    static constexpr int SIZE = 16;

    int32_t cx = 0;
    int32_t cy = 0;
    uint8_t touched = 0;                    // some tile was ever revealed or imported
    uint16_t charted = 0;                   // tiles out of the fog (vis not 0), 0 .. 256
    float corner_elev[SIZE + 1][SIZE + 1] = {};  // [i][j] at point (16 cx + j, 16 cy + i)
    float moisture[SIZE][SIZE] = {};        // [row][column] at the tile centres
    uint8_t feature[SIZE][SIZE] = {};       // TileFeature of each tile
    uint8_t vis[SIZE][SIZE] = {};           // 0 fog, 1 charted, 2 in sight this hour
    std::vector<ContourSegment> contours;   // by level, then cell row, then cell column
};

// ---- 3. Route profiles ----

// One sample along a straight route, with a simple model of the strata beneath.
struct CrossSectionSample {
    float distance_m = 0.0f;
    float ground_m = 100.0f;
    float water_table_m = 82.0f;
    float shale_top_m = 70.0f;
    float limestone_top_m = 45.0f;
    float grade_pct = 0.0f;     // signed, from the previous sample, positive uphill
    float cost_factor = 1.0f;   // working cost of this stretch for the route's medium
    uint8_t feature = 0;        // TileFeature under the sample
};

// The profile of a straight route between two points.
struct RouteProfileSummary {
    float length_m = 0.0f;
    float ascent_m = 0.0f;
    float descent_m = 0.0f;
    float max_grade_pct = 0.0f;
    float mean_cost = 1.0f;
    float speed_factor = 1.0f;  // 0.25 .. 1.35
    int32_t river_crossings = 0;
    std::vector<CrossSectionSample> samples;
};

// ---- 4. The terrain object ----

// A charted tile as listed for the save file: (tx, ty).
using ExploredTile = std::pair<int, int>;

struct TerrainMap {
    static constexpr uint32_t DEFAULT_SEED = 187204;
    static constexpr float REVEAL_RADIUS_MAX = 250.0f;  // tiles; larger discs are clamped
    static constexpr int IMPORT_TILE_LIMIT = 100000;    // imported tiles farther out are ignored

    // The chart holds at most the tiles, and the chunks with a tile charted, that a save file
    // holds (world_limits.h): a tile that would pass either stays in the fog, and `chart_full`
    // tells that some tile did; `chart_full_told` is for whoever tells the player, once.
    static constexpr int32_t MAX_CHARTED_TILES = 2097152;
    static constexpr int32_t MAX_CHARTED_CHUNKS = 8192;

    uint32_t seed = DEFAULT_SEED;
    int32_t explored_count = 0;  // tiles that ever left the fog since the last reset
    int32_t charted_chunks = 0;  // chunks with a tile out of the fog
    bool chart_full = false;
    bool chart_full_told = false;
    // Chunks by key; node-based, so a reference to a chunk survives the cache growing.
    std::unordered_map<uint64_t, TerrainChunk> chunks;
    // For caches kept outside the terrain (the world's sight of its sites). `generation` is new,
    // unique in the process, whenever the chunks kept so far may be gone: at construction, at
    // every reset and when a terrain is copied or moved into this one; a reference to a chunk
    // taken under one generation is valid only while it lasts. `sight_writes` counts the fog
    // operations that may have put tiles into active sight or taken them out of it (active
    // reveals, clear_active_los, reset, and whoever else writes visibility must count too).
    uint64_t generation = 0;
    uint64_t sight_writes = 0;

    explicit TerrainMap(uint32_t seed = DEFAULT_SEED);
    ~TerrainMap();
    // Copies and moves hand the chunk cache over whole (a load swaps in the terrain it has built),
    // under a new generation.
    TerrainMap(const TerrainMap& other);
    TerrainMap(TerrainMap&& other) noexcept;
    TerrainMap& operator=(const TerrainMap& other);
    TerrainMap& operator=(TerrainMap&& other) noexcept;

    // Forgets every chunk with its contours and fog, and starts over on a new seed.
    void reset(uint32_t new_seed);

    // Samplers: pure functions of the seed.
    float sample_elevation_m(float x, float y) const;
    float sample_moisture(float x, float y) const;
    float sample_slope(float x, float y, float& grad_x, float& grad_y, float& slope) const;
    TileFeature sample_feature(int tx, int ty) const;
    // The feature of a tile read from its chunk when the cache holds it, else sampled: the same
    // value either way, and nothing is built (placement reads the ground around a site so, which
    // may lie far from any chunk the map or the chart needs).
    TileFeature tile_feature(int tx, int ty) const;
    TerrainAffinity feature_affinity(TileFeature feature) const;
    static const char* feature_name(TileFeature feature);

    // Chunk cache.
    static uint64_t chunk_key(int cx, int cy);
    static void tile_to_chunk(int tx, int ty, int& cx, int& cy, int& lx, int& ly);
    TerrainChunk& get_chunk(int cx, int cy);
    void build_chunk(TerrainChunk& chunk) const;
    // Builds the chunks of these keys (chunk_key) that the cache lacks, side by side, so that the
    // get_chunk calls that follow find them; nothing is charted. Throws std::bad_alloc when
    // memory runs out (the chunks it placed are gone again).
    void build_missing_chunks(const std::vector<uint64_t>& keys);
    // Chunks built away from the cache. build_chunk_alone reads nothing but its arguments (it
    // samples through a terrain of its own), so a worker may run it while the frame thread uses
    // and changes this terrain; the chunk is exactly the one get_chunk would build. adopt_chunk
    // (on the thread that owns the terrain) puts such a chunk into the cache unless the cache
    // already holds one there, whose fog then stays as it is; true when adopted.
    static TerrainChunk build_chunk_alone(uint32_t seed, int cx, int cy);
    bool adopt_chunk(TerrainChunk&& chunk);

    // Fog of war.
    uint8_t get_vis(int tx, int ty) const;
    // Whether the chart may take a tile of a chunk with no tile charted yet (a chunk the cache
    // lacks needs building only then).
    bool may_chart_new_chunk() const {
        return explored_count < MAX_CHARTED_TILES && charted_chunks < MAX_CHARTED_CHUNKS;
    }
    // Takes tile `v` of `chunk`, in the fog, out of it as `to` (1 charted, 2 in sight): false, the
    // tile left in the fog and the chart marked full, when the chart holds its most.
    bool chart_tile(TerrainChunk& chunk, uint8_t& v, uint8_t to) {
        if (explored_count >= MAX_CHARTED_TILES || (chunk.charted == 0 && charted_chunks >= MAX_CHARTED_CHUNKS)) {
            chart_full = true;
            return false;
        }
        if (chunk.charted++ == 0) ++charted_chunks;
        ++explored_count;
        v = to;
        return true;
    }
    // The chunk of a tile about to be charted or put in sight: built when the chart may still
    // take a new chunk, else the one in the cache or none (nothing there can leave the fog).
    TerrainChunk* chunk_to_chart(int cx, int cy);
    // Builds side by side the chunks the cache lacks that charting these runs of tiles in turn
    // (three numbers a run: its row, first and last tile) would take in, only as many as the
    // chart may still take; the chunk_to_chart calls of that pass then build none.
    void build_chunks_to_chart(const std::vector<int32_t>& runs);
    void clear_active_los();
    int reveal_circle(float cx, float cy, float radius, bool active, TileFeature* found = nullptr,
                      int* fx = nullptr, int* fy = nullptr);
    bool has_discovered_feature(TileFeature feature) const;
    bool find_nearest_discovered_feature(TileFeature feature, float x, float y, float& out_x,
                                         float& out_y) const;
    void export_explored_tiles(std::vector<ExploredTile>& out) const;
    void import_explored_tiles(const std::vector<ExploredTile>& tiles);

    // Profile of the straight line from (x0, y0) to (x1, y1): from the samplers, with tile
    // features read from chunks already in the cache. Builds no chunk.
    RouteProfileSummary analyze_route(float x0, float y0, float x1, float y1, MediumKind medium,
                                      int samples) const;
};

// ---- 5. Grid references ----

// A 100 m cell of the map grid: "N14" at home, "NE2-C05" or "N1E2-C05" elsewhere.
struct GridCoords {
    static constexpr int32_t SECTOR_LIMIT = 9999;  // farthest sector distance a reference can name

    int32_t sector_x = 0;
    int32_t sector_y = 0;  // negative to the north
    char column = 'A';     // 'A' .. 'Z', west to east
    int32_t row = 1;       // 1 .. 26, north to south

    static GridCoords from_world(float x, float y);
    static void to_world(const GridCoords& coords, float& x, float& y);
    static std::string get_sector_prefix(int sector_x, int sector_y);
    std::string to_string() const;
    static bool parse(std::string_view text, float& x, float& y, GridCoords* out = nullptr);
};

// ---- 6. Building blocks shared by the terrain's source files ----

// Fractal value noise: n octaves summed without normalisation (0 .. 1 - 2^-n).
float fbm(float x, float y, uint32_t seed, int octaves);

namespace terrain_detail {

// A chunk-cache generation no terrain of the process has had yet (TerrainMap::generation).
uint64_t new_generation();

// floor(v) as a 32-bit integer, held to the integer range; NaN gives 0.
int32_t floor_to_i32(double v);

// Moisture and feature of the 16 by 16 tiles from (tx0, ty0), exactly as the samplers give them.
void sample_chunk_tiles(const TerrainMap& map, int32_t tx0, int32_t ty0, float moisture[16][16],
                        uint8_t feature[16][16]);

// Marching-squares contours of a chunk whose corner elevations are filled in.
void trace_contours(TerrainChunk& chunk);

// Builds every chunk of the list (placed in the cache, not yet built), on several threads when
// there are many. Throws std::bad_alloc when memory runs out.
void build_chunks(const TerrainMap& map, const std::vector<TerrainChunk*>& list);

}  // namespace terrain_detail

}  // namespace colony
