// The fog of war hour by hour and the scout parties: sites' sight, travel, survey benchmarks, journals and debriefing, and dispatching.
//
// Sections:
//   1. Helpers
//   2. The hourly step's phases: travel, benchmarks, debriefing, the sight scan
//   3. The hourly step, and the room left in a party's journal
//   4. Dispatching a party
//   5. A party's orders
#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdio>
#include <string>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "world.h"
#include "world_limits.h"

namespace colony {

namespace {

// ---- 1. Helpers ----

// A party sets off to chart (x, y), and comes home once there.
void set_off(ScoutExpedition& sc, float x, float y) {
    sc.target_x = x;
    sc.target_y = y;
    sc.returning = false;
}

uint64_t tile_key(int tx, int ty) {
    return (static_cast<uint64_t>(static_cast<uint32_t>(tx)) << 32) | static_cast<uint32_t>(ty);
}

long long whole(float v) {
    if (!std::isfinite(v) || std::fabs(v) > 1.0e15f) return 0;
    return static_cast<long long>(v);
}

std::string benchmark_label(float value) {
    char buf[48];
    std::snprintf(buf, sizeof buf, "BM %.0fm", static_cast<double>(value));
    return buf;
}

// Marks a tile in a journal index; false when it was there already.
bool mark_tile(std::array<uint64_t, 4>& bits, int lx, int ly) {
    const int bit = ly * TerrainChunk::SIZE + lx;
    uint64_t& word = bits[static_cast<size_t>(bit >> 6)];
    const uint64_t m = uint64_t{1} << (bit & 63);
    if (word & m) return false;
    word |= m;
    return true;
}

bool journal_insert(HourlyCaches::JournalIndex& ix, int tx, int ty) {
    int kx = 0, ky = 0, lx = 0, ly = 0;
    TerrainMap::tile_to_chunk(tx, ty, kx, ky, lx, ly);
    return mark_tile(ix.tiles[TerrainMap::chunk_key(kx, ky)], lx, ly);
}

// The journal index of a party, kept in step with its journal: it is rebuilt whenever the
// journal no longer starts and ends where the index remembers (emptied, or another party).
HourlyCaches::JournalIndex& journal_index(ColonyWorld& w, size_t i) {
    if (w.caches.scout_journal_index.size() < w.scouts.size()) w.caches.scout_journal_index.resize(w.scouts.size());
    HourlyCaches::JournalIndex& ix = w.caches.scout_journal_index[i];
    const std::vector<std::pair<int32_t, int32_t>>& j = w.scouts[i].journal_tiles;
    const bool in_step = ix.synced <= j.size() &&
                         (ix.synced == 0 || (tile_key(j[0].first, j[0].second) == ix.first_key &&
                                             tile_key(j[ix.synced - 1].first, j[ix.synced - 1].second) == ix.last_key));
    if (!in_step) {
        ix.tiles.clear();
        ix.synced = 0;
    }
    for (; ix.synced < j.size(); ++ix.synced) journal_insert(ix, j[ix.synced].first, j[ix.synced].second);
    if (!j.empty()) {
        ix.first_key = tile_key(j[0].first, j[0].second);
        ix.last_key = tile_key(j.back().first, j.back().second);
    }
    return ix;
}

// The run of a row of tiles from bx - reach to bx + reach that a test of distance from a point in
// tile bx takes in: false when none. The tiles it takes in are contiguous and tile bx is as near
// the point as any, so each end is where the test turns: the circle's own ends (half-width w
// about the point at x) are a guess that the test itself then settles a tile at a time.
template <typename Inside>
bool row_within(const Inside& inside, int bx, int reach, double x, double w, int& lo, int& hi) {
    if (!inside(bx)) return false;
    lo = bx - reach;
    hi = bx + reach;
    if (w >= 0.0 && w <= double(reach)) {
        lo = std::clamp(static_cast<int>(std::ceil(x - 0.5 - w)), bx - reach, bx);
        hi = std::clamp(static_cast<int>(std::floor(x - 0.5 + w)), bx, bx + reach);
    }
    while (lo < bx && !inside(lo)) ++lo;
    while (lo > bx - reach && inside(lo - 1)) --lo;
    while (hi > bx && !inside(hi)) --hi;
    while (hi < bx + reach && inside(hi + 1)) ++hi;
    return true;
}

// One site's disc of sight, as TerrainMap::reveal_circle takes it: the tiles whose centres lie
// within the radius of the point, row by row.
struct SightDisc {
    double cx = 0, cy = 0, r2 = 0;
    int bx = 0, by = 0, reach = 0;
    bool inside(int tx, double ddy) const {
        const double ddx = double(tx) + 0.5 - cx;
        return ddx * ddx + ddy * ddy <= r2;
    }
    // The tiles of row ty within the disc, lo..hi (empty when lo > hi).
    void row_span(int ty, int& lo, int& hi) const {
        const double ddy = double(ty) + 0.5 - cy;
        const double rest = r2 - ddy * ddy;
        lo = 1;
        hi = 0;
        if (rest < 0.0) return;
        const double w = std::sqrt(rest);
        lo = std::max(static_cast<int>(std::ceil(cx - 0.5 - w)), bx - reach);
        hi = std::min(static_cast<int>(std::floor(cx - 0.5 + w)), bx + reach);
        // The square root may be off by a hair: settle both ends by the exact test.
        while (lo <= hi && !inside(lo, ddy)) ++lo;
        while (lo - 1 >= bx - reach && inside(lo - 1, ddy)) --lo;
        while (hi >= lo && !inside(hi, ddy)) --hi;
        while (hi + 1 <= bx + reach && inside(hi + 1, ddy)) ++hi;
    }
};

// Puts every tile of the runs (row, first, last tile) in active sight, as an active reveal does
// to each tile, in the order of the runs (so chunks are built in the order the reveals of the
// same discs would build them), and records what it laid as pieces of chunk rows.
void lay_sight_runs(TerrainMap& t, const std::vector<int32_t>& runs, std::vector<HourlyCaches::SightPiece>& pieces) {
    t.build_chunks_to_chart(runs);   // the chunks this sight charts for the first time, built together
    TerrainChunk* chunk = nullptr;
    for (size_t k = 0; k + 2 < runs.size(); k += 3) {
        const int ty = runs[k];
        int tx = runs[k + 1];
        const int last = runs[k + 2];
        while (tx <= last) {
            int kx = 0, ky = 0, lx = 0, ly = 0;
            TerrainMap::tile_to_chunk(tx, ty, kx, ky, lx, ly);
            const int stop = std::min(last - tx, TerrainChunk::SIZE - 1 - lx);
            if (chunk == nullptr || chunk->cx != kx || chunk->cy != ky) {
                chunk = t.chunk_to_chart(kx, ky);
                if (chunk == nullptr) {   // the chart is full and holds nothing here
                    tx += stop + 1;
                    continue;
                }
            }
            chunk->touched = 1;
            uint8_t* v = &chunk->vis[ly][lx];
            for (int i = 0; i <= stop; ++i) {
                if (v[i] != 0)
                    v[i] = 2;
                else
                    t.chart_tile(*chunk, v[i], 2);   // stays in the fog when the chart is full
            }
            pieces.push_back({chunk, static_cast<uint8_t>(ly), static_cast<uint8_t>(lx), static_cast<uint8_t>(lx + stop)});
            tx += stop + 1;
        }
    }
}

// Last hour's sight, laid as these pieces, becomes charted ground.
void clear_sight_pieces(const std::vector<HourlyCaches::SightPiece>& pieces) {
    for (const HourlyCaches::SightPiece& p : pieces) {
        uint8_t* v = p.chunk->vis[p.row];
        for (int i = p.first; i <= p.last; ++i)
            if (v[i] == 2) v[i] = 1;
    }
}

// The union of the discs of a key (x, y, radius per disc) as runs of tiles (row, first, last).
// Sites stand close together and their discs overlap many times over, so the discs are merged on
// a mask over their common bounds and each tile comes once; discs spread too thinly for a mask
// give each its own rows, disc by disc, as revealing each in turn would visit them.
void sight_runs_of(const std::vector<float>& key, std::vector<uint8_t>& mask, std::vector<int32_t>& runs) {
    runs.clear();
    const size_t count = key.size() / 3;
    if (count == 0) return;
    auto disc = [&key](size_t i) {
        SightDisc d;
        d.cx = key[3 * i];
        d.cy = key[3 * i + 1];
        const float radius = key[3 * i + 2];
        d.r2 = double(radius) * double(radius);
        d.reach = static_cast<int>(std::ceil(radius));
        d.bx = static_cast<int>(std::floor(key[3 * i]));
        d.by = static_cast<int>(std::floor(key[3 * i + 1]));
        return d;
    };
    long long x0 = 0, x1 = -1, y0 = 0, y1 = -1;
    double disc_area = 0.0;
    for (size_t i = 0; i < count; ++i) {
        const SightDisc d = disc(i);
        if (i == 0) {
            x0 = d.bx - d.reach;
            x1 = d.bx + d.reach;
            y0 = d.by - d.reach;
            y1 = d.by + d.reach;
        } else {
            x0 = std::min<long long>(x0, d.bx - d.reach);
            x1 = std::max<long long>(x1, d.bx + d.reach);
            y0 = std::min<long long>(y0, d.by - d.reach);
            y1 = std::max<long long>(y1, d.by + d.reach);
        }
        disc_area += double(2 * d.reach + 1) * double(2 * d.reach + 1);
    }

    const long long width = x1 - x0 + 1, height = y1 - y0 + 1;
    const double area = double(width) * double(height);
    if (area > 4.0 * disc_area + 65536.0 || area > double(1 << 24)) {
        for (size_t i = 0; i < count; ++i) {
            const SightDisc d = disc(i);
            for (int ty = d.by - d.reach; ty <= d.by + d.reach; ++ty) {
                int lo = 0, hi = 0;
                d.row_span(ty, lo, hi);
                if (lo > hi) continue;
                runs.push_back(ty);
                runs.push_back(lo);
                runs.push_back(hi);
            }
        }
        return;
    }

    mask.assign(static_cast<size_t>(width * height), 0);
    for (size_t i = 0; i < count; ++i) {
        const SightDisc d = disc(i);
        for (int ty = d.by - d.reach; ty <= d.by + d.reach; ++ty) {
            int lo = 0, hi = 0;
            d.row_span(ty, lo, hi);
            if (lo > hi) continue;
            uint8_t* row = mask.data() + static_cast<size_t>((ty - y0) * width);
            std::fill(row + (lo - x0), row + (hi - x0) + 1, uint8_t{1});
        }
    }
    for (long long ry = 0; ry < height; ++ry) {
        const uint8_t* row = mask.data() + static_cast<size_t>(ry * width);
        long long rx = 0;
        while (rx < width) {
            if (!row[rx]) {
                ++rx;
                continue;
            }
            const long long first = rx;
            while (rx < width && row[rx]) ++rx;
            runs.push_back(static_cast<int32_t>(y0 + ry));
            runs.push_back(static_cast<int32_t>(x0 + first));
            runs.push_back(static_cast<int32_t>(x0 + rx - 1));
        }
    }
}

// Sites' sight for this hour: last hour's sight becomes charted ground, then every site that
// shows its sight (not removed, and not a role without crew: the plan's discs) puts the disc of
// its sight radius in active sight; the fog ends up exactly as if each disc had been revealed in
// turn after TerrainMap::clear_active_los. What was laid is kept, and while no one else has put
// tiles into or out of sight (the terrain counts that), an hour whose discs are the same as the
// last leaves the fog as it is, and one whose discs changed (a site placed, removed, moved, crewed
// or left) takes only the last hour's pieces out of sight instead of searching every touched
// chunk. A site the fog's reveal handles on its own (off every map, or a radius that is no
// number) is revealed alone, and the next hour starts over.
void lay_site_sight(ColonyWorld& w) {
    HourlyCaches& c = w.caches;
    TerrainMap& t = w.terrain;
    const HourPlan& plan = w.hour_plan();
    const bool alone = !plan.sight_alone_sites.empty();

    const bool exact = c.sight_exact && c.sight_generation == t.generation && c.sight_writes == t.sight_writes;
    if (exact && !alone && (c.sight_version == plan.version || plan.sight_discs == c.sight_discs)) {
        c.sight_version = plan.version;
        return;
    }

    if (exact)
        clear_sight_pieces(c.sight_pieces);
    else
        t.clear_active_los();
    c.sight_pieces.clear();
    for (int32_t i : plan.sight_alone_sites) {
        const SiteNode& s = w.sites[static_cast<size_t>(i)];
        t.reveal_circle(s.x, s.y, s.reveal_radius, true);
    }
    sight_runs_of(plan.sight_discs, c.sight_mask, c.sight_runs);
    lay_sight_runs(t, c.sight_runs, c.sight_pieces);
    c.sight_discs = plan.sight_discs;
    c.sight_version = plan.version;
    // Tiles a reveal put in sight on its own are not among the pieces: next hour starts over.
    c.sight_exact = !alone;
    c.sight_generation = t.generation;
    c.sight_writes = t.sight_writes;
}

// ---- 2. The hourly step's phases ----

// The survey marks all parties' journals hold.
size_t journal_marks(const ColonyWorld& w) {
    size_t n = 0;
    for (const ScoutExpedition& sc : w.scouts) n += sc.journal_benchmarks.size();
    return n;
}

// A party's arrival where it was going: out there it marks a survey benchmark (while the
// colony's and its journal's marks stay within the colony's limit, and all journals' marks
// within what a save file holds) and turns for home.
void mark_benchmark_and_turn(ColonyWorld& w, ScoutExpedition& sc) {
    SurveyBenchmark bm;
    bm.x = sc.x;
    bm.y = sc.y;
    bm.value = w.terrain.sample_elevation_m(sc.x, sc.y);
    bm.label = benchmark_label(bm.value);
    if (w.benchmarks.size() + sc.journal_benchmarks.size() <= kMaxBenchmarks - 1 &&
        journal_marks(w) < save_limits::max_of(save_limits::Kind::JOURNAL_MARK))
        sc.journal_benchmarks.push_back(std::move(bm));
    sc.returning = true;
}

// A party home again: its journal's tiles charted, its benchmarks kept, a log line when it
// brought anything. Returns false when it disbands (it is erased at i, with its journal index,
// and the next party moves into its place); a standing party sets out on its next leg.
bool debrief_at_home(ColonyWorld& w, size_t i) {
    ScoutExpedition& sc = w.scouts[i];
    const int32_t before = w.terrain.explored_count;
    w.terrain.import_explored_tiles(sc.journal_tiles);
    const int32_t charted = w.terrain.explored_count - before;
    sc.tiles_mapped += charted;
    for (const SurveyBenchmark& bm : sc.journal_benchmarks)
        if (w.benchmarks.size() < kMaxBenchmarks) w.benchmarks.push_back(bm);
    if (charted > 0 || !sc.journal_benchmarks.empty())
        w.push_log(3, sc.home_site,
                   "EXPEDITION RETURNED: Scout [" + sc.name + "] debriefed field journal (+ " + std::to_string(charted) +
                       " tiles charted, " + std::to_string(sc.journal_benchmarks.size()) + " benchmarks)!");
    sc.journal_tiles.clear();
    sc.journal_benchmarks.clear();
    if (!sc.active) {
        w.scouts.erase(w.scouts.begin() + static_cast<std::ptrdiff_t>(i));
        std::vector<HourlyCaches::JournalIndex>& journals = w.caches.scout_journal_index;
        if (i < journals.size()) journals.erase(journals.begin() + static_cast<std::ptrdiff_t>(i));
        return false;
    }
    const int h = w.hours_elapsed;
    const float a = 0.45f * static_cast<float>(h) + 2.1f * static_cast<float>(sc.id);
    const float r = 26.0f + static_cast<float>((h / 12) % 45);
    set_off(sc, sc.home_x + r * std::cos(a), sc.home_y + r * std::sin(a));
    return true;
}

// A party's hour on the move: towards its target (or home when returning) at a pace the slope
// under it allows, arriving when the distance left is within one hour's pace. Returns false
// when it disbanded at home.
bool travel(ColonyWorld& w, size_t i) {
    ScoutExpedition& sc = w.scouts[i];
    const float dest_x = sc.returning ? sc.home_x : sc.target_x;
    const float dest_y = sc.returning ? sc.home_y : sc.target_y;
    const float ddx = dest_x - sc.x, ddy = dest_y - sc.y;
    const float d = std::sqrt(ddx * ddx + ddy * ddy);
    float gx = 0.0f, gy = 0.0f, slope = 0.0f;
    w.terrain.sample_slope(sc.x, sc.y, gx, gy, slope);
    const float v = std::clamp(3.2f / (0.04f * slope + 1.0f), 0.9f, 3.5f);

    if (v < d) {
        sc.x += ddx / d * v;
        sc.y += ddy / d * v;
        return true;
    }
    sc.x = dest_x;
    sc.y = dest_y;
    if (!sc.returning) {
        mark_benchmark_and_turn(w, sc);
        return true;
    }
    return debrief_at_home(w, i);
}

// The tiles of row ly of a chunk still in the fog, as bits (bit i for the tile in column i): a
// chunk never built is all fog, as TerrainMap::get_vis reads it.
uint32_t fog_of_row(const TerrainChunk* chunk, int ly) {
    static_assert(TerrainChunk::SIZE == 16, "a chunk's row is one 16-bit mask");
    if (chunk == nullptr) return 0xFFFFu;
    const uint8_t* vis = chunk->vis[ly];
#if defined(__SSE2__)
    const __m128i row = _mm_loadu_si128(reinterpret_cast<const __m128i*>(vis));
    return static_cast<uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(row, _mm_setzero_si128())));
#else
    uint32_t fog = 0;
    for (int i = 0; i < TerrainChunk::SIZE; ++i)
        if (vis[i] == 0) fog |= 1u << i;
    return fog;
#endif
}

// A party's disc of sight for its scan: the tiles whose centres lie within radius rr of (x, y),
// reach R tiles at most from tile (bx, by).
struct ScanDisc {
    float x = 0, y = 0, rr = 0;
    int R = 0, bx = 0, by = 0;
    // The run lo..hi of row ty within the disc (a contiguous run of the row, found by the same
    // test a tile at a time would make); false when none.
    bool row(int ty, int& lo, int& hi) const {
        const float cy = static_cast<float>(ty) + 0.5f - y;
        auto inside = [&](int tx) {
            const float cx = static_cast<float>(tx) + 0.5f - x;
            return !(cx * cx + cy * cy > rr * rr);
        };
        const double rest = double(rr) * double(rr) - double(cy) * double(cy);
        return row_within(inside, bx, R, double(x), rest >= 0.0 ? std::sqrt(rest) : -1.0, lo, hi);
    }
    // Chunk columns kx0..kx1 that hold every tile of the disc in rows ty0..ty1, and a few more:
    // the circle's half-width at the row nearest the centre, a tile wider on each side than
    // any rounding of the test takes it.
    void columns(int ty0, int ty1, int& kx0, int& kx1) const {
        const double near = std::clamp(double(y) - 0.5, double(ty0), double(ty1)) + 0.5 - double(y);
        const double w = std::sqrt(std::max(0.0, double(rr) * double(rr) - near * near)) + 1.0;
        const int lo = std::clamp(static_cast<int>(std::floor(double(x) - 0.5 - w)), bx - R, bx);
        const int hi = std::clamp(static_cast<int>(std::ceil(double(x) - 0.5 + w)), bx, bx + R);
        kx0 = lo >> 4;
        kx1 = hi >> 4;
    }
};

// One chunk of a scan's band of rows (the rows of one chunk row): the chunk, looked up once for
// the band, and its block of the journal's index, looked up the first time a row of the chunk
// shows fog in view. A chunk never built is none; so is a block the index does not hold yet.
// The chart builds no chunk meanwhile, and a block, once made, stays where it is.
struct BandChunk {
    int ky = 0;
    bool chunk_found = false, seen_found = false;
    const TerrainChunk* chunk = nullptr;
    std::array<uint64_t, 4>* seen = nullptr;
};

// The chunk at (kx, ky), none when never built: from the chunks earlier scans found (a party
// walks over the same few chunks hour after hour), else from the terrain's cache.
const TerrainChunk* scan_chunk(const TerrainMap& t, HourlyCaches& caches, int kx, int ky) {
    if (caches.scan_chunks_generation != t.generation) {
        caches.scan_chunks = {};
        caches.scan_chunks_generation = t.generation;
    }
    const uint64_t key = TerrainMap::chunk_key(kx, ky);
    HourlyCaches::ScanChunk& slot = caches.scan_chunks[static_cast<size_t>((kx & 7) | ((ky & 7) << 3))];
    if (slot.chunk != nullptr && slot.key == key) return slot.chunk;
    const auto it = t.chunks.find(key);
    if (it == t.chunks.end()) return nullptr;
    slot.key = key;
    slot.chunk = &it->second;
    return slot.chunk;
}

// The chunks of a scan's band of rows, by column from the disc's westmost: at most 2 x 250 + 1
// tiles, 33 columns.
struct ScanBand {
    static constexpr int kMaxColumns =
        (2 * static_cast<int>(TerrainMap::REVEAL_RADIUS_MAX) + 1 + TerrainChunk::SIZE - 1) / TerrainChunk::SIZE + 1;
    const TerrainMap& terrain;
    HourlyCaches& caches;
    int kx_west = 0;
    std::array<BandChunk, kMaxColumns> columns{};
    BandChunk& at(int kx, int ky) {
        BandChunk& c = columns[static_cast<size_t>(kx - kx_west)];
        if (!c.chunk_found || c.ky != ky) {
            c = BandChunk{};
            c.ky = ky;
            c.chunk_found = true;
            c.chunk = scan_chunk(terrain, caches, kx, ky);
        }
        return c;
    }
    // Whether every chunk of columns kx0..kx1 in chunk row ky is charted throughout (its count
    // of tiles out of the fog is all of them): then no tile there is in the fog.
    bool charted_throughout(int kx0, int kx1, int ky) {
        constexpr int kTiles = TerrainChunk::SIZE * TerrainChunk::SIZE;
        for (int kx = kx0; kx <= kx1; ++kx) {
            const BandChunk& c = at(kx, ky);
            if (c.chunk == nullptr || c.chunk->charted < kTiles) return false;
        }
        return true;
    }
};

// The tiles a scan may still put into its party's journal (ColonyWorld::journal_room), and
// whether it saw a tile to record when none was left.
struct JournalRoom {
    size_t left = 0;
    bool overflowed = false;
    // The tiles of `fresh` (bit i for column i) that fit, west to east; the rest are seen and
    // left out, to be recorded when the journals have room again.
    uint32_t take(uint32_t fresh) {
        const size_t n = static_cast<size_t>(std::popcount(fresh));
        if (n <= left) {
            left -= n;
            return fresh;
        }
        overflowed = true;
        uint32_t kept = 0;
        for (; left > 0; --left, fresh &= fresh - 1u) kept |= fresh & (~fresh + 1u);
        return kept;
    }
    bool spent() const { return overflowed && left == 0; }
};

// The tiles of run lo..hi of row ty still in the fog and not in the journal go into it and its
// index, west to east, as far as the room lasts: a chunk's row at a time, as masks of the row's
// sixteen tiles.
void journal_row(ScanBand& band, HourlyCaches::JournalIndex& ix, ScoutExpedition& p, JournalRoom& room, int ty,
                 int lo, int hi) {
    constexpr int N = TerrainChunk::SIZE;
    const int ky = ty >> 4, ly = ty & (N - 1);
    const int word = ly >> 2, shift = (ly & 3) * N;   // mark_tile's bit of (0, ly)
    for (int kx = lo >> 4; kx <= hi >> 4; ++kx) {
        const int first = std::max(lo - kx * N, 0), last = std::min(hi - kx * N, N - 1);
        BandChunk& c = band.at(kx, ky);
        const uint32_t span = ((2u << (last - first)) - 1u) << first;
        const uint32_t fog = fog_of_row(c.chunk, ly) & span;
        if (fog == 0) continue;
        if (!c.seen_found) {
            const auto it = ix.tiles.find(TerrainMap::chunk_key(kx, ky));
            c.seen_found = true;
            c.seen = it == ix.tiles.end() ? nullptr : &it->second;
        }
        const uint32_t seen = c.seen == nullptr ? 0u : static_cast<uint32_t>((*c.seen)[word] >> shift) & 0xFFFFu;
        uint32_t fresh = room.take(fog & ~seen);
        if (fresh == 0) {
            if (room.spent()) return;
            continue;
        }
        if (c.seen == nullptr) c.seen = &ix.tiles[TerrainMap::chunk_key(kx, ky)];
        (*c.seen)[word] |= uint64_t{fresh} << shift;
        for (; fresh != 0; fresh &= fresh - 1u) p.journal_tiles.emplace_back(kx * N + std::countr_zero(fresh), ty);
    }
}

// The log's line, once a game, when a party first sees tiles its journal has no room for.
void tell_journals_full(ColonyWorld& w, const ScoutExpedition& p) {
    if (w.journals_full_told) return;
    w.journals_full_told = true;
    size_t held = 0;
    for (const ScoutExpedition& sc : w.scouts) held += sc.journal_tiles.size();
    w.push_log(2, p.home_site,
               "FIELD JOURNALS FULL: Scout [" + p.name + "] has no room left in its journal (the parties' journals hold " +
                   std::to_string(held) + " tiles, and a save file keeps " +
                   std::to_string(save_limits::max_of(save_limits::Kind::JOURNAL_TILE)) +
                   " with a share for each party); it records no new tiles until journals are debriefed at home.");
}

// A party's sight scan: the uncharted tiles in view go into its journal, row by row, west to
// east, as far as the journal has room. A band of rows (one chunk row) whose chunks in view are
// all charted throughout holds nothing for it and is passed over.
void scan_into_journal(ColonyWorld& w, size_t i) {
    ScoutExpedition& p = w.scouts[i];
    const float e = w.terrain.sample_elevation_m(p.x, p.y);
    // A party put somewhere no map reaches, or given an absurd radius (a damaged save, a
    // typed order), scans nothing or at most the widest disc the fog reveals at once.
    const float rr =
        std::min(std::max(0.0f, 0.14f * (e - 80.0f)) + p.survey_radius, TerrainMap::REVEAL_RADIUS_MAX);
    if (!within_map_bound(p.x, p.y) || !(rr >= 0.0f)) return;
    constexpr int N = TerrainChunk::SIZE;
    ScanDisc d;
    d.x = p.x;
    d.y = p.y;
    d.rr = rr;
    d.R = static_cast<int>(std::ceil(rr));
    d.bx = static_cast<int>(std::floor(p.x));
    d.by = static_cast<int>(std::floor(p.y));
    HourlyCaches::JournalIndex& ix = journal_index(w, i);
    JournalRoom room{w.journal_room(static_cast<int32_t>(i))};
    ScanBand band{w.terrain, w.caches};
    band.kx_west = (d.bx - d.R) >> 4;
    for (int ky = (d.by - d.R) >> 4; ky <= (d.by + d.R) >> 4 && !room.spent(); ++ky) {
        const int ty0 = std::max(d.by - d.R, ky * N), ty1 = std::min(d.by + d.R, ky * N + N - 1);
        int kx0 = 0, kx1 = 0;
        d.columns(ty0, ty1, kx0, kx1);
        if (band.charted_throughout(kx0, kx1, ky)) continue;
        for (int ty = ty0; ty <= ty1 && !room.spent(); ++ty) {
            int lo = 0, hi = 0;
            if (d.row(ty, lo, hi)) journal_row(band, ix, p, room, ty, lo, hi);
        }
    }
    if (room.overflowed) tell_journals_full(w, p);
    if (!p.journal_tiles.empty()) {
        ix.synced = p.journal_tiles.size();
        ix.first_key = tile_key(p.journal_tiles.front().first, p.journal_tiles.front().second);
        ix.last_key = tile_key(p.journal_tiles.back().first, p.journal_tiles.back().second);
    }
}

}  // namespace

// ---- 3. The hourly step, and the room left in a party's journal ----

// The sites' sight, then every party in order: its travel (a party that disbands is gone, and
// the next one is handled in its place), then its sight scan; last the journal indexes of
// parties gone.
void ColonyWorld::update_fog_and_scouts() {
    lay_site_sight(*this);
    size_t i = 0;
    while (i < scouts.size()) {
        if (!travel(*this, i)) continue;
        scan_into_journal(*this, i);
        ++i;
    }
    if (caches.scout_journal_index.size() > scouts.size()) caches.scout_journal_index.resize(scouts.size());
    tell_if_chart_full();
}

void ColonyWorld::tell_if_chart_full() {
    if (!terrain.chart_full || terrain.chart_full_told) return;
    terrain.chart_full_told = true;
    push_log(2, -1, "SURVEY ARCHIVE FULL: the chart holds " + std::to_string(terrain.explored_count) + " tiles in " +
                        std::to_string(terrain.charted_chunks) + " chunks, the most a save file keeps (" +
                        std::to_string(TerrainMap::MAX_CHARTED_TILES) + " tiles in " +
                        std::to_string(TerrainMap::MAX_CHARTED_CHUNKS) +
                        " chunks); no more land will be charted.");
}

size_t ColonyWorld::journal_room(int32_t scout) const {
    if (scout < 0 || static_cast<size_t>(scout) >= scouts.size()) return 0;
    const size_t limit = save_limits::max_of(save_limits::Kind::JOURNAL_TILE);
    const size_t share = limit / scouts.size();
    size_t held = 0, short_of_share = 0;   // all journals' tiles, and what the parties lack of their shares
    for (const ScoutExpedition& sc : scouts) {
        const size_t own = sc.journal_tiles.size();
        held += own;
        if (own < share) short_of_share += share - own;
    }
    if (held >= limit) return 0;
    const size_t free = limit - held;
    const size_t own = scouts[static_cast<size_t>(scout)].journal_tiles.size();
    // Its own share's remainder, and what no party's share needs.
    const size_t room = (own < share ? share - own : 0) + (free > short_of_share ? free - short_of_share : 0);
    return std::min(room, free);
}

// ---- 4. Dispatching a party ----

int32_t ColonyWorld::dispatch_scout(float x, float y, bool standing) {
    if (!within_map_bound(x, y)) return -1;

    int station = -1;
    for (size_t k = 0; k < sites.size(); ++k) {
        const SiteNode& s = sites[k];
        if (is_decommissioned(s)) continue;
        if (s.is_scout_or_lookout && !s.crew.empty()) {
            station = static_cast<int>(k);
            break;
        }
    }
    if (station < 0)
        for (size_t k = 0; k < sites.size(); ++k)
            if (!is_decommissioned(sites[k])) {
                station = static_cast<int>(k);
                break;
            }
    const float hx = station >= 0 ? sites[station].x : base_x;
    const float hy = station >= 0 ? sites[station].y : base_y;
    std::string where = "(";
    where += std::to_string(whole(x));
    where += ", ";
    where += std::to_string(whole(y));
    where += ").";

    if (!standing && scouts.size() >= 6) {
        redirect_scout(0, x, y);
        push_log(3, station, "REDIRECTED SCOUT [" + scouts[0].name + "] TO CHART " + where);
        return scouts[0].id;
    }

    ScoutExpedition sc;
    sc.id = static_cast<int32_t>(scouts.size());
    sc.serial = ++scout_serials_given;
    char name[24];
    std::snprintf(name, sizeof name, "SCT-%02d", sc.id + 1);
    sc.name = name;
    sc.home_site = station;
    sc.x = sc.home_x = hx;
    sc.y = sc.home_y = hy;
    sc.target_x = x;
    sc.target_y = y;
    sc.survey_radius = 12.0f;
    sc.returning = false;
    sc.active = standing;
    sc.tiles_mapped = 0;
    sc.lead_person = -1;
    if (station >= 0 && !sites[station].crew.empty()) {
        sc.lead_person = sites[station].crew.front();
    } else {
        for (const Person& p : people)
            if (p.alive && !p.child && p.site < 0) {
                sc.lead_person = p.id;
                break;
            }
    }
    const std::string line = "DISPATCHED SCOUT EXPEDITION [" + sc.name + "] -> " + where;
    scouts.push_back(std::move(sc));
    const int index = static_cast<int>(scouts.size()) - 1;
    push_log(3, station, line);
    update_tech_and_commissions();
    return index;
}

// ---- 5. A party's orders ----

bool ColonyWorld::redirect_scout(int32_t scout, float x, float y) {
    if (scout < 0 || static_cast<size_t>(scout) >= scouts.size() || !within_map_bound(x, y)) return false;
    ScoutExpedition& sc = scouts[static_cast<size_t>(scout)];
    set_off(sc, x, y);
    sc.active = false;
    return true;
}

bool ColonyWorld::resume_scout(int32_t scout) {
    if (scout < 0 || static_cast<size_t>(scout) >= scouts.size()) return false;
    ScoutExpedition& sc = scouts[static_cast<size_t>(scout)];
    // A leg of its own from where it stands, its bearing from its place and the hour.
    const float a = 2.2f * static_cast<float>(scout) + 0.35f * static_cast<float>(hours_elapsed);
    set_off(sc, sc.x + 36.0f * std::cos(a), sc.y + 36.0f * std::sin(a));
    sc.active = true;
    return true;
}

bool ColonyWorld::recall_scout(int32_t scout) {
    if (scout < 0 || static_cast<size_t>(scout) >= scouts.size()) return false;
    ScoutExpedition& sc = scouts[static_cast<size_t>(scout)];
    sc.returning = true;
    sc.active = false;
    sc.target_x = sc.home_x;
    sc.target_y = sc.home_y;
    return true;
}

}  // namespace colony
