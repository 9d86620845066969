// Save files: a game into the bytes of a ".col" text file, those bytes onto the disk durably (on any thread), and listing the saves of a folder.
//
// Sections:
//   1. Number and text formatting for the writer
//   2. The records, in the order of the file
//   3. Saving in two halves: the bytes (capture_save takes the game, the records as text and the
//      charted chunks as a copy, held to the limits the loader keeps; compose_save_text makes the
//      file's bytes of it on any thread; write_save_text, both) and write_save_file (a temporary
//      file beside the target, synced, renamed over it, the folder synced; the temporaries that
//      killed saves of any name left in the folder removed; touches no world, so it runs on a
//      worker); save_to_file, all of them; remove_killed_save_temporaries, the same sweep as a
//      game starts
//   4. list_saves: one summary line per save file of a folder
// Loading lives in world_save_load.cpp; the limits and the field reader in world_save_format.h.
#include "world.h"

#include "text_util.h"
#include "world_save_format.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <limits>
#include <system_error>

namespace colony {

using namespace save_detail;

// The terrain's chart stops where a save file's does, so that every chart play reaches is written.
static_assert(TerrainMap::MAX_CHARTED_TILES == save_limits::max_of(save_limits::Kind::FOG_TILE));
static_assert(TerrainMap::MAX_CHARTED_CHUNKS == save_limits::kMaxChartedChunks);

namespace {

// ---- 1. Formatting ----

// The texts of the float values a save has written, by their bits: most of a colony's floats
// recur (a stock of 0, a buffer of 12.5, a full tank), and copying a text found here is far
// cheaper than working out the shortest digits again. Direct-mapped; a clash replaces the entry.
struct FloatTexts {
    static constexpr int kBits = 11;
    struct Entry {
        uint32_t bits = 0;
        uint8_t size = 0;   // 0: empty
        char text[15];      // "\t" and the number: at most 1 + 14 ("-1.1754944e-38")
    };
    std::array<Entry, size_t{1} << kBits> entries{};

    Entry& slot_of(uint32_t bits) { return entries[(bits * 0x9E3779B1u) >> (32 - kBits)]; }
};

// Writes the parts of one record line into a buffer; whole numbers in decimal, floating-point
// numbers in the shortest form that reads back to the very same value, in plain or exponent
// notation as %g chooses (0.45, 1.2345675e+06, 1e+38).
//
// A grown colony's file has hundreds of thousands of fields, so each is written straight into
// the buffer: the buffer is kept as large as its memory while the record lines are written (its
// first `used` bytes are the text so far) and cut to them by finish().
struct LineWriter {
    std::string& out;
    size_t used = 0;           // bytes written
    uint64_t lines = 0;
    size_t line_start = 0;     // where the line being written began
    size_t longest_line = 0;   // bytes, without its line feed
    FloatTexts floats;

    explicit LineWriter(std::string& buffer) : out(buffer) {
        out.clear();
        out.resize(out.capacity());
    }

    // Room for `n` more bytes at the end of the text, the buffer grown when it has not.
    char* room(size_t n) {
        if (used + n > out.size()) out.resize(std::max(out.size() * 2, used + n + 4096));
        return out.data() + used;
    }
    void moved_to(const char* end) { used = static_cast<size_t>(end - out.data()); }
    void put(const char* s, size_t n) {
        std::memcpy(room(n), s, n);
        used += n;
    }
    // The text written, the buffer cut to it.
    void finish() { out.resize(used); }

    void tag(const char* t) { put(t, std::strlen(t)); }
    void raw(const char* begin, const char* end) { put(begin, static_cast<size_t>(end - begin)); }
    void i(long long v) {
        char* p = room(24);
        *p = '\t';
        moved_to(std::to_chars(p + 1, p + 24, v).ptr);
    }
    void u(unsigned long long v) {
        char* p = room(24);
        *p = '\t';
        moved_to(std::to_chars(p + 1, p + 24, v).ptr);
    }
    // A float field. A value that is not finite (which no loaded game can reach) is written as
    // the nearest finite one, 0 for NaN, so every file reads back.
    void f(float v) {
        if (!std::isfinite(v)) v = std::isnan(v) ? 0.0f : std::copysign(FLT_MAX, v);
        uint32_t bits;
        std::memcpy(&bits, &v, sizeof bits);
        FloatTexts::Entry& e = floats.slot_of(bits);
        if (e.size == 0 || e.bits != bits) {
            e.text[0] = '\t';
            auto r = std::to_chars(e.text + 1, e.text + sizeof e.text, v, std::chars_format::general);
            e.bits = bits;
            e.size = static_cast<uint8_t>(r.ptr - e.text);
        }
        std::memcpy(room(sizeof e.text), e.text, sizeof e.text);   // the whole slot, then the text's length
        used += e.size;
    }
    void d(double v) {
        if (!std::isfinite(v)) v = std::isnan(v) ? 0.0 : std::copysign(DBL_MAX, v);
        char* p = room(48);
        *p = '\t';
        moved_to(std::to_chars(p + 1, p + 48, v, std::chars_format::general).ptr);
    }
    // A charted tile: x "," y.
    void tile(int x, int y) {
        char* p = room(32);
        *p = '\t';
        p = std::to_chars(p + 1, p + 13, x).ptr;   // leaves room for the comma and y
        *p++ = ',';
        moved_to(std::to_chars(p, p + 12, y).ptr);
    }
    void b(bool v) { put(v ? "\t1" : "\t0", 2); }
    // A word in the middle of a record: white space would split the record, so it becomes '_',
    // and an empty word is written as "-" so the fields after it stay in place.
    void word(const std::string& s) {
        if (s.empty()) {
            put("\t-", 2);
            return;
        }
        char* p = room(1 + s.size());
        *p++ = '\t';
        for (char c : s) *p++ = text::is_space(c) ? '_' : c;
        moved_to(p);
    }
    // A text at the end of a record runs to the end of the line: only line breaks are replaced.
    void text(const std::string& s) {
        char* p = room(1 + s.size());
        *p++ = '\t';
        for (char c : s) *p++ = (c == '\n' || c == '\r') ? ' ' : c;
        moved_to(p);
    }
    void end() {
        longest_line = std::max(longest_line, used - line_start);
        put("\n", 1);
        line_start = used;
        ++lines;
    }
};

// What one save writes, counted for its END line and held to the limits the loader keeps.
struct Written {
    RecordCounts counts;
    uint64_t charted_chunks = 0;
    uint64_t rule_text_bytes = 0;    // the rules' words and commands as written
    uint64_t alias_text_bytes = 0;   // the aliases' names and texts as written
};

// The size of a word as LineWriter::word writes it.
size_t written_word_size(const std::string& s) { return s.empty() ? 1 : s.size(); }

// ---- 2. The records ----

void write_header(const ColonyWorld& w, LineWriter& o) {
    o.tag("HEADER");
    o.i(static_cast<int>(w.mode));
    o.u(w.terrain.seed);
    o.b(w.instant_build);
    o.i(w.hours_elapsed);
    o.i(w.year);
    o.i(w.day);
    o.i(w.hour);
    o.i(w.current_tier);
    o.i(w.alive_count);
    o.d(charted_km2<double>(w.terrain.explored_count));
    o.f(w.base_x);
    o.f(w.base_y);
    o.f(w.sheltered_pct);
    o.end();

    o.tag("LEDGER");
    o.d(w.harvested_total);
    o.d(w.consumed_total);
    o.d(w.spoiled_total);
    o.i(w.casualty_count);
    o.i(w.birth_count);
    for (int v : w.deaths_by_cause) o.i(v);
    o.end();

    o.tag("TECH");
    for (const TechNodeSpec& n : w.tech_nodes) o.b(n.unlocked);
    o.end();
}

// Whether none of a word's eight bytes is zero.
constexpr bool no_zero_byte(uint64_t v) {
    return ((v - 0x0101010101010101ull) & ~v & 0x8080808080808080ull) == 0;
}

constexpr int kChunkSide = TerrainChunk::SIZE;
constexpr size_t kFogTilesPerLine = 64;

// The digits of a whole number as the writer puts it.
size_t decimal_size(int v) {
    char buf[12];
    return static_cast<size_t>(std::to_chars(buf, buf + sizeof buf, v).ptr - buf);
}

// A tile's column and row from its chunk's place, as the file writes them (the wrap of 32 bits
// kept, as the terrain numbers its tiles).
int tile_x(const SaveCapture::FogChunk& c, int col) {
    return static_cast<int>(static_cast<uint32_t>(c.cx) * kChunkSide + static_cast<uint32_t>(col));
}
int tile_y(const SaveCapture::FogChunk& c, int row) {
    return static_cast<int>(static_cast<uint32_t>(c.cy) * kChunkSide + static_cast<uint32_t>(row));
}

// The charted tiles, chunk by chunk in the order of their rows and columns and tile by tile
// within each, so that the same fog always gives the same lines, however the chunk cache grew:
// the FOG_COUNT line is written, the chunks copied into the capture, and the FOG lines (64 tiles
// each) counted as written, with their bytes; compose_save_text writes them out.
uint64_t capture_fog(const ColonyWorld& w, std::vector<const TerrainChunk*>& chunks, LineWriter& o, Written& n,
                     SaveCapture& capture) {
    chunks.clear();
    uint64_t count = 0;
    for (const auto& entry : w.terrain.chunks) {
        const TerrainChunk& c = entry.second;
        if (!c.touched) continue;
        uint64_t here = 0;
        for (const auto& row : c.vis)
            for (uint8_t v : row) here += v != 0;
        if (here == 0) continue;
        count += here;
        chunks.push_back(&c);
    }
    std::sort(chunks.begin(), chunks.end(), [](const TerrainChunk* a, const TerrainChunk* b) {
        return a->cy != b->cy ? a->cy < b->cy : a->cx < b->cx;
    });
    n.charted_chunks = chunks.size();
    n.counts[Kind::FOG_TILE] = count;
    o.tag("FOG_COUNT");
    o.u(count);
    o.end();
    capture.fog_at = o.used;
    capture.fog.resize(chunks.size());
    // Each tile writes "\t" x "," y; each line "FOG" and its line feed.
    uint64_t bytes = 0;
    for (size_t k = 0; k < chunks.size(); ++k) {
        const TerrainChunk& from = *chunks[k];
        SaveCapture::FogChunk& c = capture.fog[k];
        c.cx = from.cx;
        c.cy = from.cy;
        std::memcpy(c.vis, from.vis, sizeof c.vis);
        uint32_t in_column[kChunkSide] = {};
        for (int r = 0; r < kChunkSide; ++r) {
            uint32_t in_row = 0;
            for (int col = 0; col < kChunkSide; ++col) {
                const uint32_t charted = c.vis[r][col] != 0;
                in_row += charted;
                in_column[col] += charted;
            }
            if (in_row > 0) bytes += in_row * (2 + decimal_size(tile_y(c, r)));
        }
        for (int col = 0; col < kChunkSide; ++col)
            if (in_column[col] > 0) bytes += in_column[col] * decimal_size(tile_x(c, col));
    }
    const uint64_t lines = (count + kFogTilesPerLine - 1) / kFogTilesPerLine;
    o.lines += lines;   // the longest of them (64 tiles of 24 bytes at most) is far within a record's limit
    return bytes + lines * 4;
}

// The FOG lines of a capture. They are most of a grown colony's file, so their text is put
// together with as little work per tile as can be: a chunk's 16 columns ("\t" x ",") and each
// row's y are formatted once, each in a slot of 16 bytes copied whole (its length tells how far
// the line moves on); a row charted from end to end that fits in the line is written without a
// test a tile; a line gathers on the stack and is appended at once.
void append_fog_lines(const std::vector<SaveCapture::FogChunk>& chunks, std::string& out) {
    constexpr int N = kChunkSide;
    constexpr size_t kSlot = 16;   // "\t-2147483648," (13 bytes) and "-2147483648" (11) fit
    struct Slot {
        char text[kSlot];
        size_t size;
    };
    // The line's room: "FOG", 64 tiles of at most 1 + 11 + 1 + 11 bytes, the line feed and the
    // slack of the last slot copied whole.
    char line[3 + kFogTilesPerLine * (2 + 2 * 11) + 1 + 2 * kSlot];
    char* p = line;
    size_t in_line = 0;
    auto put_tag_if_first = [&] {
        if (in_line == 0) {
            std::memcpy(p, "FOG", 3);
            p += 3;
        }
    };
    auto end_line = [&] {
        *p++ = '\n';
        out.append(line, static_cast<size_t>(p - line));
        p = line;
        in_line = 0;
    };
    Slot columns[N] = {};
    for (const SaveCapture::FogChunk& c : chunks) {
        for (int col = 0; col < N; ++col) {
            Slot& s = columns[col];
            s.text[0] = '\t';
            char* end = std::to_chars(s.text + 1, s.text + kSlot - 1, tile_x(c, col)).ptr;
            *end++ = ',';
            s.size = static_cast<size_t>(end - s.text);
        }
        for (int r = 0; r < N; ++r) {
            uint64_t half[2];
            std::memcpy(half, c.vis[r], sizeof half);
            if ((half[0] | half[1]) == 0) continue;
            const bool full = no_zero_byte(half[0]) && no_zero_byte(half[1]);
            Slot y{};
            y.size = static_cast<size_t>(std::to_chars(y.text, y.text + kSlot, tile_y(c, r)).ptr - y.text);
            if (full && in_line + N <= kFogTilesPerLine) {
                put_tag_if_first();
                for (const Slot& x : columns) {
                    std::memcpy(p, x.text, kSlot);
                    p += x.size;
                    std::memcpy(p, y.text, kSlot);
                    p += y.size;
                }
                in_line += N;
                if (in_line == kFogTilesPerLine) end_line();
                continue;
            }
            for (int col = 0; col < N; ++col) {
                if (c.vis[r][col] == 0) continue;
                put_tag_if_first();
                std::memcpy(p, columns[col].text, kSlot);
                p += columns[col].size;
                std::memcpy(p, y.text, kSlot);
                p += y.size;
                if (++in_line == kFogTilesPerLine) end_line();
            }
        }
    }
    if (in_line > 0) end_line();
}

// Whether a crew is listed in the order the loader rebuilds it (the colonists' order), so that
// its SITE_CREW line may be left out.
bool crew_in_people_order(const ColonyWorld& w, const SiteNode& s) {
    int64_t last = -1;
    for (int32_t id : s.crew) {
        // Colonists' ids are their positions in every game the program makes.
        const bool at_own_place = id >= 0 && static_cast<size_t>(id) < w.people.size() &&
                                  w.people[static_cast<size_t>(id)].id == id;
        if (!at_own_place || id <= last) return false;
        last = id;
    }
    return true;
}

// What a site's last production hour showed (its status, efficiency, local temperature and
// output), and the buffers as that hour found them, in pin order, where they differ from what the
// buffers hold now (else a count of 0): a loaded game shows what the saved one showed, and a
// change made before its first hour is worked out on the buffers that hour worked on.
void write_site_hour(const ColonyWorld& w, int32_t index, LineWriter& o) {
    const SiteState& st = w.state_of(index);
    o.tag("SITE_HOUR");
    o.i(w.sites[static_cast<size_t>(index)].id);
    o.i(static_cast<int>(st.status.word));
    o.i(static_cast<int>(st.status.report));
    o.i(st.status.pin);
    o.i(st.status.percent);
    o.i(st.status_code);
    o.f(st.efficiency);
    o.f(st.local_temp_c);
    o.f(st.output_rate);
    const size_t first = st.pins_at, count = static_cast<size_t>(st.input_count) + st.output_count;
    bool differs = false;
    if (first + count <= w.pins_found.size() && first + count <= w.pins.size())
        for (size_t k = first; k < first + count && !differs; ++k) differs = w.pins_found[k] != w.pins[k].amount;
    o.u(differs ? count : 0);
    if (differs)
        for (size_t k = first; k < first + count; ++k) o.f(w.pins_found[k]);
    o.end();
}

// The sizes of a site's store and of its pin buffers (inputs, then outputs, in pin order), when a
// directive grew any of them past what placement gives it: a loaded store holds all it held and
// takes deliveries up to the size it had. Games whose sizes are all as placed write no line.
void write_site_capacities(const ColonyWorld& w, int32_t index, LineWriter& o) {
    const SiteNode& s = w.sites[static_cast<size_t>(index)];
    const SiteState& st = w.state_of(index);
    const std::span<const PinBuffer> inputs = w.inputs_of(index);
    const std::span<const PinBuffer> outputs = w.outputs_of(index);
    const RoleSpec* role = w.role_of(s);
    const auto grown = [](std::span<const PinBuffer> buffers, const std::vector<PinSpec>* pins) {
        for (size_t k = 0; k < buffers.size(); ++k)
            if (pins && (k >= pins->size() || buffers[k].capacity != placed_buffer_capacity((*pins)[k]))) return true;
        return false;
    };
    const bool differs = st.capacity != placed_store_capacity(w.catalog, EndpointRef{s.kind, s.catalog_index}) ||
                         grown(inputs, role ? &role->inputs : nullptr) ||
                         grown(outputs, role ? &role->outputs : nullptr);
    if (!differs) return;
    o.tag("SITE_CAPACITY");
    o.i(s.id);
    o.f(st.capacity);
    for (const PinBuffer& b : inputs) o.f(b.capacity);
    for (const PinBuffer& b : outputs) o.f(b.capacity);
    o.end();
}

// What the routes have drawn from or delivered into each of a site's pin buffers since it was
// placed (inputs, then outputs, in pin order; the probe shows them), when any is not 0.
void write_site_flows(const ColonyWorld& w, int32_t index, LineWriter& o) {
    const std::span<const PinBuffer> inputs = w.inputs_of(index);
    const std::span<const PinBuffer> outputs = w.outputs_of(index);
    const auto any = [](std::span<const PinBuffer> buffers) {
        for (const PinBuffer& b : buffers)
            if (b.flow != 0.0f) return true;
        return false;
    };
    if (!any(inputs) && !any(outputs)) return;
    o.tag("SITE_FLOW");
    o.i(w.sites[static_cast<size_t>(index)].id);
    for (const PinBuffer& b : inputs) o.f(b.flow);
    for (const PinBuffer& b : outputs) o.f(b.flow);
    o.end();
}

// The removed sources of a game, which a load does not count towards the yield of a role placed
// after them (a removed source feeds nothing); most games have none.
std::vector<int32_t> removed_sources(const ColonyWorld& w) {
    std::vector<int32_t> found;
    for (size_t i = 0; i < w.sites.size(); ++i)
        if (w.sites[i].kind == EndpointKind::ENV && is_decommissioned(w.sites[i])) found.push_back(static_cast<int32_t>(i));
    return found;
}

// A role's yield, when a source that raised it at its placement has been removed since: the load
// works a yield out from the sources that are live, and the role keeps what its placement gave it.
void write_site_yield(const ColonyWorld& w, int32_t index, const std::vector<int32_t>& removed, LineWriter& o) {
    const SiteNode& s = w.sites[static_cast<size_t>(index)];
    if (removed.empty() || s.kind != EndpointKind::ROLE || s.yield_multiplier == 1.0f) return;
    bool near = false;
    for (const int32_t k : removed) {
        if (k >= index) break;
        const SiteNode& src = w.sites[static_cast<size_t>(k)];
        const float dx = src.x - s.x, dy = src.y - s.y;
        near = near || dx * dx + dy * dy <= kSourceReach * kSourceReach;
    }
    if (!near) return;
    o.tag("SITE_YIELD");
    o.i(s.id);
    o.f(s.yield_multiplier);
    o.end();
}

// A sensor's reading as its last hour took it (its outputs carry it): a load shows the gates it
// holds as the saved game did, not as its stocks would read after the hour.
void write_site_signal(const ColonyWorld& w, int32_t index, LineWriter& o) {
    const SiteNode& s = w.sites[static_cast<size_t>(index)];
    const RoleSpec* role = w.role_of(s);
    const std::span<const PinBuffer> outputs = w.outputs_of(index);
    if (role == nullptr || !role->is_signal || !s.built || is_decommissioned(s) || outputs.empty()) return;
    o.tag("SITE_SIGNAL");
    o.i(s.id);
    o.b(outputs.front().signal);
    o.end();
}

void write_sites(const ColonyWorld& w, LineWriter& o, Written& n) {
    const std::vector<int32_t> removed = removed_sources(w);
    for (size_t i = 0; i < w.sites.size(); ++i) {
        const SiteNode& s = w.sites[i];
        const int32_t index = static_cast<int32_t>(i);
        const std::span<const PinBuffer> inputs = w.inputs_of(index);
        const std::span<const PinBuffer> outputs = w.outputs_of(index);
        o.tag("SITE");
        o.i(s.id);
        o.i(static_cast<int>(s.kind));
        o.i(s.catalog_index);
        o.f(s.x);
        o.f(s.y);
        o.b(s.built);
        o.f(s.build_progress);
        o.b(s.breaker_closed);
        o.f(s.threshold);
        o.b(s.invert_signal);
        o.i(s.crew_target);
        o.f(w.state_of(index).stock);
        o.b(is_decommissioned(s));
        o.end();
        if (!inputs.empty()) {
            o.tag("SITE_IN");
            o.i(s.id);
            for (const PinBuffer& b : inputs) o.f(b.amount);
            o.end();
        }
        if (!outputs.empty()) {
            o.tag("SITE_OUT");
            o.i(s.id);
            for (const PinBuffer& b : outputs) o.f(b.amount);
            o.end();
        }
        // The goods of the output buffers, when a delivery changed one (a carrier's does).
        const RoleSpec* role = w.role_of(s);
        bool goods_changed = false;
        for (size_t k = 0; k < outputs.size() && !goods_changed; ++k)
            goods_changed = !role || k >= role->outputs.size() || outputs[k].good != role->outputs[k].good;
        if (goods_changed) {
            o.tag("SITE_OUT_GOOD");
            o.i(s.id);
            for (const PinBuffer& b : outputs) o.i(b.good);
            o.end();
        }
        write_site_capacities(w, index, o);
        write_site_flows(w, index, o);
        write_site_hour(w, index, o);
        // What the consignments of the hour just gone brought (power, heat, tools), when any did:
        // the hour's readouts read it (a crew's work and warmth, and with them the days of
        // supply), so that a loaded game shows the hour as the saved one showed it. The next
        // hour starts the effects afresh in either game.
        const SiteState& st = w.state_of(index);
        if (st.power_assist != 0.0f || st.heat_bonus != 0.0f || st.tool_multiplier != 1.0f) {
            o.tag("SITE_EFFECTS");
            o.i(s.id);
            o.f(st.power_assist);
            o.f(st.heat_bonus);
            o.f(st.tool_multiplier);
            o.end();
        }
        write_site_yield(w, index, removed, o);
        write_site_signal(w, index, o);
    }
    n.counts[Kind::SITE] = w.sites.size();
}

void write_routes(const ColonyWorld& w, LineWriter& o, Written& n) {
    for (size_t index = 0; index < w.routes.size(); ++index) {
        const RouteWire& r = w.routes[index];
        const std::span<const RoutePacket> packets = w.packets_of(static_cast<int32_t>(index));
        o.tag("ROUTE");
        o.i(r.from_site);
        o.i(r.to_site);
        o.i(static_cast<int>(r.road_upgrade));
        o.b(r.active);
        o.f(r.capacity_factor);
        o.f(w.route_state_of(static_cast<int32_t>(index)).delivered_total);
        // The mode, so that one the player chose over the best comes back.
        o.word(r.eval.code);
        o.i(r.eval.src_pin);
        o.i(r.eval.dst_pin);
        o.i(r.eval.good);
        o.end();
        // What the route carried in the hour just gone (the map's wire labels and the inspector
        // show it), when it carried anything: a loaded game shows the hour as the saved one did.
        if (const float carried = w.route_state_of(static_cast<int32_t>(index)).signal_value; carried != 0.0f) {
            o.tag("ROUTE_FLOW");
            o.i(r.id);
            o.f(carried);
            o.end();
        }
        for (const RoutePacket& p : packets) {
            o.tag("PACKET");
            o.i(r.id);
            o.i(p.good);
            o.i(static_cast<int>(p.link_kind));
            o.f(p.amount);
            o.f(p.progress);
            o.f(p.speed);
            o.end();
        }
        n.counts[Kind::PACKET] += packets.size();
    }
    n.counts[Kind::ROUTE] = w.routes.size();
}

void write_people(const ColonyWorld& w, LineWriter& o, Written& n) {
    for (const Person& p : w.people) {
        o.tag("PERSON");
        o.i(p.id);
        o.word(p.name);
        o.i(p.site);
        o.f(p.age_years);
        o.b(p.female);
        o.b(p.child);
        o.b(p.pregnant);
        o.b(p.alive);
        o.f(p.nutrition_pct);
        o.f(p.hydration_pct);
        o.f(p.fat_kg);
        o.f(p.muscle_kg);
        o.f(p.body_water_l);
        o.f(p.core_temp_c);
        o.f(p.fatigue_pct);
        o.f(p.skill);
        o.i(static_cast<int32_t>(p.death_cause));
        o.end();
    }
    n.counts[Kind::PERSON] = w.people.size();
    // Crews whose order the colonists' order does not give (a crew member added after others).
    for (const SiteNode& s : w.sites) {
        if (crew_in_people_order(w, s)) continue;
        o.tag("SITE_CREW");
        o.i(s.id);
        for (int32_t id : s.crew) o.i(id);
        o.end();
    }
}

void write_scouts(const ColonyWorld& w, LineWriter& o, Written& n) {
    for (size_t i = 0; i < w.scouts.size(); ++i) {
        const ScoutExpedition& s = w.scouts[i];
        // The survey radius, id and lead follow the fields older files already had.
        o.tag("SCOUT");
        o.word(s.name);
        o.i(s.home_site);
        o.f(s.x);
        o.f(s.y);
        o.f(s.target_x);
        o.f(s.target_y);
        o.f(s.home_x);
        o.f(s.home_y);
        o.b(s.returning);
        o.b(s.active);
        o.i(s.tiles_mapped);
        o.f(s.survey_radius);
        o.i(s.id);
        o.i(s.lead_person);
        o.end();
        // The journal the party carries home: uncharted tiles, 64 a line, and survey marks.
        const auto& tiles = s.journal_tiles;
        for (size_t t = 0; t < tiles.size(); ++t) {
            if (t % 64 == 0) {
                o.tag("SCOUT_FOG");
                o.i(static_cast<long long>(i));
            }
            o.tile(tiles[t].first, tiles[t].second);
            if (t % 64 == 63 || t + 1 == tiles.size()) o.end();
        }
        for (const SurveyBenchmark& b : s.journal_benchmarks) {
            o.tag("SCOUT_MARK");
            o.i(static_cast<long long>(i));
            o.f(b.x);
            o.f(b.y);
            o.f(b.value);
            o.text(b.label);
            o.end();
        }
        n.counts[Kind::JOURNAL_TILE] += tiles.size();
        n.counts[Kind::JOURNAL_MARK] += s.journal_benchmarks.size();
    }
    n.counts[Kind::SCOUT] = w.scouts.size();
}

void write_marks_names_rules(const ColonyWorld& w, LineWriter& o, Written& n) {
    for (const SurveyBenchmark& b : w.benchmarks) {
        o.tag("BENCHMARK");
        o.f(b.x);
        o.f(b.y);
        o.f(b.value);
        o.text(b.label);
        o.end();
    }
    n.counts[Kind::BENCHMARK] = w.benchmarks.size();
    for (const SiteNode& s : w.sites) {
        if (s.custom_name.empty()) continue;
        o.tag("SITE_NAME");
        o.i(s.id);
        o.text(s.custom_name);
        o.end();
        ++n.counts[Kind::SITE_NAME];
    }
    for (const PersistentRule& r : w.rules) {
        o.tag("RULE");
        o.i(r.id);
        o.b(r.enabled);
        o.word(r.property);
        o.word(r.op);
        o.f(r.threshold);
        o.text(r.command);
        o.end();
        n.rule_text_bytes += written_word_size(r.property) + written_word_size(r.op) + r.command.size();
    }
    n.counts[Kind::RULE] = w.rules.size();
    // Aliases by name, so the same aliases always give the same lines.
    std::vector<const std::pair<const std::string, std::string>*> aliases;
    aliases.reserve(w.aliases.size());
    for (const auto& entry : w.aliases) aliases.push_back(&entry);
    std::sort(aliases.begin(), aliases.end(), [](const auto* a, const auto* b) { return a->first < b->first; });
    for (const auto* entry : aliases) {
        o.tag("ALIAS");
        o.word(entry->first);
        o.text(entry->second);
        o.end();
        n.alias_text_bytes += written_word_size(entry->first) + entry->second.size();
    }
    n.counts[Kind::ALIAS] = w.aliases.size();
}

void write_end(LineWriter& o, const Written& n) {
    const uint64_t lines = o.lines - 1;  // the records after the magic line
    o.tag("END");
    o.u(lines);
    for (uint64_t c : n.counts.of) o.u(c);
    o.end();
}

// Why the loader would refuse the file just written, as the error text before the path; empty
// when it would take it. Such a file is never written, so it cannot replace a good one.
std::string beyond_limits(const LineWriter& o, const Written& n, uint64_t file_bytes) {
    auto too_large = [](const std::string& what) { return "Colony too large to save (more than " + what + "): "; };
    for (int k = 0; k < kKindCount; ++k) {
        const KindInfo& info = kKinds[static_cast<size_t>(k)];
        if (n.counts.of[static_cast<size_t>(k)] > info.max) return too_large(std::to_string(info.max) + " " + info.what);
    }
    if (n.charted_chunks > kMaxChartedChunks)
        return too_large(std::to_string(kMaxChartedChunks) + " chunks of 16 by 16 tiles charted");
    if (n.rule_text_bytes > kMaxRuleTextBytes) return too_large(std::string(kMaxRuleTextBytesText) + " of rule text");
    if (n.alias_text_bytes > kMaxAliasTextBytes) return too_large(std::string(kMaxAliasTextBytesText) + " of alias text");
    if (o.longest_line > kMaxLineBytes) return too_large(std::to_string(kMaxLineBytes) + " bytes in one record");
    if (o.lines > kMaxLines) return too_large(std::to_string(kMaxLines) + " lines");
    if (file_bytes > kMaxSaveBytes) return too_large(kMaxSaveBytesText);
    return {};
}

// The buffers of save_to_file, kept from one save to the next so that a save writes into memory
// already at hand instead of faulting in a fresh megabyte or more (main thread only; a save
// written aside fills buffers of its own).
struct KeptSave {
    SaveCapture capture;
    std::string text;
};
KeptSave& kept_save() {
    static KeptSave kept;
    return kept;
}

// ---- 3. Writing the file ----

// The temporary file a save writes beside its target: "." + target + ".tmp-" + process id + "-" +
// serial number; the longest such suffix (two 10-digit numbers), and so the longest target name
// whose temporary name a file system of 255-byte names still takes.
constexpr size_t kTemporaryExtraBytes = 1 + 5 + 10 + 1 + 10;
constexpr size_t kMaxFileNameBytes = 255;
constexpr size_t kMaxSaveNameBytes = kMaxFileNameBytes - kTemporaryExtraBytes;

// Whether a name is a temporary file of a save: "." + a target + ".tmp-" + process id + "-" +
// serial number. Gives the target and the process id.
bool is_temporary(const std::string& name, std::string& target, long& pid) {
    if (name.size() < 2 || name[0] != '.') return false;
    const size_t tmp = name.rfind(".tmp-");
    if (tmp == std::string::npos || tmp < 2) return false;
    const char* p = name.data() + tmp + 5;
    const char* end = name.data() + name.size();
    const char* dash = std::find(p, end, '-');
    if (dash == p || dash == end || dash + 1 == end) return false;
    for (const char* q = p; q < end; ++q)
        if (q != dash && !text::is_digit(*q)) return false;
    auto r = std::from_chars(p, dash, pid);
    // (A number no process id can be is not one of ours.)
    if (r.ec != std::errc() || r.ptr != dash || pid <= 0 || pid > std::numeric_limits<pid_t>::max()) return false;
    target = name.substr(1, tmp - 1);
    return true;
}

// The saves of this process writing their temporary files now: counted from before the file is
// made until it is renamed or removed, so that a sweep seeing none knows that a temporary file
// with this process's id is not one being written.
std::atomic<int> g_saves_writing{0};

struct SaveWriting {
    SaveWriting() { g_saves_writing.fetch_add(1, std::memory_order_acq_rel); }
    ~SaveWriting() { g_saves_writing.fetch_sub(1, std::memory_order_acq_rel); }
    SaveWriting(const SaveWriting&) = delete;
    SaveWriting& operator=(const SaveWriting&) = delete;
};

// Removes the temporary files that earlier saves left behind when their process was killed
// mid-save, whatever file they were saving: files of our own naming whose process is gone, and of
// this process's own ones, those for `own_target` (which the save about to begin replaces; others
// may be under way), or with no target (a game starting) any while this process writes none: a
// killed game's whose process id the system has given again to this one. Only regular files in
// the folder itself go (no link is followed); a folder that cannot be read is left alone.
void remove_stale_temporaries(const std::string& dir, const std::string* own_target) {
    DIR* d = ::opendir(dir.c_str());
    if (!d) return;
    const int dfd = ::dirfd(d);
    std::string of;
    while (const dirent* e = ::readdir(d)) {
        long pid = 0;
        const std::string name = e->d_name;
        if (!is_temporary(name, of, pid)) continue;
        const bool own = pid == static_cast<long>(::getpid());
        const bool gone = own ? (own_target ? of == *own_target : g_saves_writing.load(std::memory_order_acquire) == 0)
                              : (::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH);
        if (!gone) continue;  // a save of another running game, or of this one, still under way
        struct stat st{};
        if (::fstatat(dfd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode))
            ::unlinkat(dfd, name.c_str(), 0);
    }
    ::closedir(d);
}

// Flushes a folder's entries to the disk, so a rename in it survives a power cut. Folders that
// cannot be synced (some file systems refuse it) are left as they are.
void sync_folder(const std::string& dir) {
    const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

// The serial numbers of this process's temporary files, and the test's probe before a rename.
std::atomic<unsigned> g_temporary_serial{0};
std::atomic<SaveRenameProbe> g_rename_probe{nullptr};

int fsync_retrying(int fd) {
    int r;
    do {
        r = ::fsync(fd);
    } while (r != 0 && errno == EINTR);
    return r;
}

// A failed step of a save as the player reads it: what failed, the path, and the system's reason
// in brackets ("Cannot write save file: saves/x.col (No space left on device)").
std::string save_failure_text(const char* what, const std::string& path, int err) {
    return what + path + " (" + text::error_reason(err) + ")";
}

}  // namespace

bool ColonyWorld::capture_save(const std::string& path, SaveCapture& capture, std::string* error) const {
    std::string& text = capture.records;
    std::vector<const TerrainChunk*> chunks;
    LineWriter o(text);
    Written n;
    o.tag(kSaveMagic);
    o.end();
    write_header(*this, o);
    const uint64_t fog_bytes = capture_fog(*this, chunks, o, n, capture);
    write_sites(*this, o, n);
    write_routes(*this, o, n);
    write_people(*this, o, n);
    write_scouts(*this, o, n);
    write_marks_names_rules(*this, o, n);
    write_end(o, n);
    o.finish();
    capture.file_bytes = text.size() + fog_bytes;
    if (const std::string why = beyond_limits(o, n, capture.file_bytes); !why.empty()) {
        if (error) *error = why + path;
        return false;
    }
    return true;
}

void compose_save_text(const SaveCapture& capture, std::string& text) {
    text.clear();
    text.reserve(static_cast<size_t>(capture.file_bytes));
    text.append(capture.records, 0, capture.fog_at);
    append_fog_lines(capture.fog, text);
    text.append(capture.records, capture.fog_at, std::string::npos);
}

bool ColonyWorld::write_save_text(const std::string& path, std::string& text, std::string* error) const {
    SaveCapture capture;
    if (!capture_save(path, capture, error)) return false;
    compose_save_text(capture, text);
    return true;
}

bool ColonyWorld::save_to_file(const std::string& path, std::string* error) const {
    KeptSave& kept = kept_save();
    if (!capture_save(path, kept.capture, error)) return false;
    compose_save_text(kept.capture, kept.text);
    return write_save_file(path, kept.text, error);
}

void remove_killed_save_temporaries(const std::string& folder) { remove_stale_temporaries(folder, nullptr); }

void set_save_rename_probe(SaveRenameProbe probe) { g_rename_probe.store(probe, std::memory_order_release); }

bool write_save_file(const std::string& path, std::string_view bytes, std::string* error) {
    namespace fs = std::filesystem;
    // The game goes to a temporary file beside the target, which replaces the target only once
    // every byte is on the disk, so a failed save, a kill or a power cut leaves the previous file
    // whole. Each failure names its step, the path and the system's reason.
    auto fail = [&](const char* what, int err) {
        if (error) *error = save_failure_text(what, path, err);
        return false;
    };
    const fs::path target(path);
    // A folder that cannot be made fails the open below; its own reason is the one to give (the
    // open would only say that the folder is not there).
    std::error_code folder_error;
    if (target.has_parent_path()) fs::create_directories(target.parent_path(), folder_error);
    const std::string dir = target.has_parent_path() ? target.parent_path().string() : std::string(".");
    const std::string name = target.filename().string();
    if (name.size() > kMaxSaveNameBytes) {
        if (error) *error = "Save name too long (at most " + std::to_string(kMaxSaveNameBytes) + " bytes): " + path;
        return false;
    }
    remove_stale_temporaries(dir, &name);
    const SaveWriting writing;
    std::string tmp_path;
    int fd = -1;
    int open_errno = 0;
    for (int attempt = 0; attempt < 16 && fd < 0; ++attempt) {
        char suffix[48];
        std::snprintf(suffix, sizeof suffix, ".tmp-%ld-%u", static_cast<long>(::getpid()),
                      g_temporary_serial.fetch_add(1, std::memory_order_relaxed) + 1);
        tmp_path = (fs::path(dir) / ("." + name + suffix)).string();
        fd = ::open(tmp_path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        open_errno = fd < 0 ? errno : 0;
        if (fd < 0 && open_errno != EEXIST) break;
    }
    if (fd < 0) {
        const bool folder_missing = open_errno == ENOENT || open_errno == ENOTDIR;
        return fail("Cannot open file for writing: ", folder_error && folder_missing ? folder_error.value() : open_errno);
    }
    int write_errno = 0;
    if (!text::write_all(fd, bytes.data(), bytes.size()) || fsync_retrying(fd) != 0) write_errno = errno;
    if (::close(fd) != 0 && write_errno == 0) write_errno = errno;
    if (write_errno != 0) {
        ::unlink(tmp_path.c_str());
        return fail("Cannot write save file: ", write_errno);
    }
    if (const SaveRenameProbe probe = g_rename_probe.load(std::memory_order_acquire)) probe(tmp_path);
    if (std::rename(tmp_path.c_str(), path.c_str()) != 0) {
        const int rename_errno = errno;
        ::unlink(tmp_path.c_str());
        return fail("Cannot replace save file: ", rename_errno);
    }
    sync_folder(dir);
    return true;
}

// ---- 4. Listing ----

std::vector<SaveSlotInfo> ColonyWorld::list_saves(const std::string& folder) const {
    namespace fs = std::filesystem;
    constexpr size_t kListPeekBytes = 4096;  // only the start of each file is read
    std::vector<SaveSlotInfo> out;
    std::error_code ec;
    fs::directory_iterator it(folder, ec);
    if (ec) return out;
    for (; it != fs::directory_iterator(); it.increment(ec)) {
        if (ec) break;
        const fs::directory_entry& entry = *it;
        // Regular files only: a link is not followed.
        std::error_code sec;
        fs::file_status st = entry.symlink_status(sec);
        if (sec || !fs::is_regular_file(st)) continue;
        if (entry.path().extension() != ".col") continue;
        // (A save under way, or one killed mid-save, is never listed: its temporary file ends
        // in ".tmp-" and numbers.)
        const std::string file_name = entry.path().filename().string();

        int fd = -1;
        uint64_t size = 0;
        if (text::open_regular_file(entry.path().c_str(), fd, size) != text::OpenResult::OPENED) continue;
        char buf[kListPeekBytes];
        size_t n = 0;
        while (n < sizeof buf) {
            ssize_t r = ::read(fd, buf + n, sizeof buf - n);
            if (r < 0 && errno == EINTR) continue;
            if (r <= 0) break;
            n += static_cast<size_t>(r);
        }
        ::close(fd);
        std::string_view head(buf, n);
        size_t nl = head.find('\n');
        if (nl == std::string_view::npos) continue;
        if (head.substr(0, nl).find(kSaveMagic) == std::string_view::npos) continue;
        std::string_view second = head.substr(nl + 1);
        if (second.empty()) continue;
        size_t nl2 = second.find('\n');
        if (nl2 != std::string_view::npos) second = second.substr(0, nl2);

        SaveSlotInfo info;
        int32_t m = 0, year_v = 1, day_v = 42, hour_v = 6, tier_v = 1, pop_v = 30, hours_v = 0;
        uint32_t seed_v = 0;
        bool instant_v = false;
        double km2 = 0;
        FieldCursor c(second);
        std::string tag;
        c.word(tag);
        c.i32(m);
        c.u32(seed_v);
        c.flag(instant_v);
        c.i32(hours_v);
        c.i32(year_v);
        c.i32(day_v);
        c.i32(hour_v);
        c.i32(tier_v);
        c.i32(pop_v);
        c.f64_in(km2, 0.0, 1.0e12);
        info.file_name = file_name;
        info.path = entry.path().string();
        info.mode = static_cast<GameMode>(m == 1 ? 1 : 0);
        info.year = year_v;
        info.day = day_v;
        info.hour = hour_v;
        info.population = pop_v;
        info.tier = tier_v;
        info.explored_km2 = static_cast<float>(km2);
        char summary[160];
        std::snprintf(summary, sizeof summary, "%s | %s (Tier %d/7) | Y%02d D%03d %02d:00 | Pop %d | %.2f km2",
                      info.file_name.c_str(), m == 1 ? "CAMPAIGN" : "SANDBOX", tier_v, year_v, day_v, hour_v,
                      pop_v, km2);
        info.summary = summary;
        out.push_back(std::move(info));
    }
    return out;
}

}  // namespace colony
