// Save files: loading a ".col" file into a fresh world, checked whole before it replaces the running game, and restoring the loaded game's derived state.
//
// Sections:
//   1. Refusals and reading the file (regular files only, bounded, its END record first)
//   2. The loader: the records one by one into the staged world
//   3. The derived state of a loaded game: route profiles, sight, signals, statuses, counts,
//      ledger, milestones, worked out without producing, consuming or spoiling anything
//   4. load_from_file: the stages and the swap
#include "world.h"

#include "parallel_work.h"
#include "text_util.h"
#include "world_save_format.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <new>
#include <stdexcept>
#include <unordered_map>
#include <unordered_set>

namespace colony {

using namespace save_detail;

namespace {

// ---- 1. Refusals and reading the file ----

// Why a load was refused; the player reads it after "LOAD FAILED: ".
struct Refusal {
    std::string text;   // without the path, which every text ends with
    bool refused() const { return !text.empty(); }
};

std::string number_text(uint64_t v) {
    char buf[24];
    std::snprintf(buf, sizeof buf, "%llu", static_cast<unsigned long long>(v));
    return buf;
}

// The whole text of a save file in memory of its own: an anonymous mapping that the system may
// back with large pages. The first touch of fresh memory is what reading a big file mostly costs,
// and large pages cut it many times over where small ones are dear (virtual machines).
struct SaveText {
    char* data = nullptr;
    size_t size = 0;       // bytes read
    size_t mapped = 0;     // bytes of the mapping

    SaveText() = default;
    ~SaveText() {
        if (data) ::munmap(data, mapped);
    }
    SaveText(const SaveText&) = delete;
    SaveText& operator=(const SaveText&) = delete;

    std::string_view view() const { return std::string_view(data ? data : "", size); }

    // Room for `bytes` bytes; throws std::bad_alloc when there is none.
    void allocate(size_t bytes) {
        const size_t page = 4096;
        mapped = std::max<size_t>((bytes + page - 1) / page * page, page);
        void* m = ::mmap(nullptr, mapped, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (m == MAP_FAILED) {
            mapped = 0;
            throw std::bad_alloc();
        }
        data = static_cast<char*>(m);
#ifdef MADV_HUGEPAGE
        ::madvise(m, mapped, MADV_HUGEPAGE);  // a hint: without large pages it works as well
#endif
    }
};

// Reads a whole save file into `out`, refusing what is not one before a byte is read. A file that
// grows while it is read is read as far as its size when opened, plus the byte that shows it grew.
Refusal read_save_text(const std::string& path, SaveText& out) {
    int fd = -1;
    uint64_t size = 0;
    switch (text::open_regular_file(path.c_str(), fd, size)) {
        case text::OpenResult::MISSING: return {"Cannot open save file: "};
        case text::OpenResult::NOT_REGULAR: return {"Save file is not a regular file: "};
        case text::OpenResult::OPENED: break;
    }
    if (size > kMaxSaveBytes) {
        ::close(fd);
        return {std::string("Save file is too large (more than ") + kMaxSaveBytesText + "): "};
    }
    try {
        out.allocate(static_cast<size_t>(size) + 1);
    } catch (...) {
        ::close(fd);
        throw;
    }
    bool read = true;
    while (out.size < out.mapped) {
        const ssize_t n = ::read(fd, out.data + out.size, out.mapped - out.size);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) read = false;
        if (n <= 0) break;
        out.size += static_cast<size_t>(n);
    }
    ::close(fd);
    if (!read || out.size > kMaxSaveBytes) return {"Cannot read save file: "};
    return {};
}

// The lines of the text one at a time, without a copy; a final line without a line feed counts
// as a line, and a carriage return before the line feed is dropped.
struct LineReader {
    const char* p;
    const char* end;
    uint64_t number = 0;   // of the line last given, counted from 1

    explicit LineReader(std::string_view text) : p(text.data()), end(text.data() + text.size()) {}

    bool next(std::string_view& line) {
        if (p >= end) return false;
        const char* nl = static_cast<const char*>(std::memchr(p, '\n', static_cast<size_t>(end - p)));
        const char* stop = nl ? nl : end;
        line = std::string_view(p, static_cast<size_t>(stop - p));
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        p = nl ? nl + 1 : end;
        ++number;
        return true;
    }
};

bool is_blank(std::string_view line) {
    for (char c : line)
        if (!text::is_space(c)) return false;
    return true;
}

// The END record: the last line of the text that is not blank. Its tail is cut from `body`.
bool read_end_record(std::string_view text, std::string_view& body, RecordCounts& counts) {
    size_t stop = text.size();
    while (stop > 0 && text::is_space(text[stop - 1])) --stop;
    if (stop == 0) return false;
    const size_t nl = text.rfind('\n', stop - 1);
    const size_t start = nl == std::string_view::npos ? 0 : nl + 1;
    FieldCursor c(text.substr(start, stop - start));
    std::string_view tag;
    if (!c.word_view(tag) || tag != "END" || !c.u64(counts.lines)) return false;
    for (uint64_t& v : counts.of)
        if (!c.u64(v)) return false;
    body = text.substr(0, start);
    return true;
}

// Whether the first record after the magic line is a HEADER whose mode and seed can be read.
bool first_record_is_header(std::string_view text) {
    LineReader lines(text);
    std::string_view line;
    lines.next(line);
    while (lines.next(line)) {
        if (is_blank(line)) continue;
        FieldCursor c(line);
        std::string_view tag;
        int32_t mode;
        uint32_t seed;
        return c.word_view(tag) && tag == "HEADER" && c.i32(mode) && c.u32(seed);
    }
    return false;
}

const char* cause_text_for(DeathCause cause) {
    if (cause == DeathCause::HYPOTHERMIA) return "Omega-1: Hypothermia";
    if (cause == DeathCause::DEHYDRATION) return "Omega-6: Fatal dehydration";
    return "Omega-4: Starvation cachexia";
}

// Parses the part of a FOG word before or after its comma: leading white space and a sign, then
// decimal digits; anything after the digits is ignored. False when there are no digits or the
// number does not fit in 32 bits.
bool parse_fog_coord(const char* b, const char* e, int32_t& out) {
    while (b < e && text::is_space(*b)) ++b;
    bool neg = false;
    if (b < e && (*b == '+' || *b == '-')) neg = (*b++ == '-');
    const char* d = b;
    while (b < e && text::is_digit(*b)) ++b;
    if (b == d || b - d > 10) return false;
    long long v = 0;
    std::from_chars(d, b, v);
    if (neg) v = -v;
    if (v < INT32_MIN || v > INT32_MAX) return false;
    out = static_cast<int32_t>(v);
    return true;
}

// A charted tile of a FOG or SCOUT_FOG word, when the word names one within the map.
bool parse_tile(std::string_view word, int32_t& tx, int32_t& ty) {
    const size_t comma = word.find(',');
    const char* b = word.data();
    if (!parse_fog_coord(b, b + comma, tx) || !parse_fog_coord(b + comma + 1, b + word.size(), ty)) return false;
    const long long limit = static_cast<long long>(kPositionLimit);
    return std::llabs(tx) <= limit && std::llabs(ty) <= limit;
}

// ---- 2. The loader ----

// A route's mode as its record names it: the code as the writer put it down (blanks as '_',
// nothing as "-"), its pins and its good; `named` is false for a record without them.
struct PendingMode {
    bool named = false;
    std::string code;
    int32_t src_pin = -1;
    int32_t dst_pin = -1;
    int32_t good = -1;

    bool names(const ConnectionEval& e) const {
        if (e.src_pin != src_pin || e.dst_pin != dst_pin || e.good != good) return false;
        if (e.code.empty()) return code == "-";
        if (e.code.size() != code.size()) return false;
        for (size_t i = 0; i < code.size(); ++i)
            if ((text::is_space(e.code[i]) ? '_' : e.code[i]) != code[i]) return false;
        return true;
    }
};

// What the last hour's consignments brought a site (a SITE_EFFECTS record).
struct HourEffects {
    int32_t site = -1;
    float power_assist = 0.0f;
    float heat_bonus = 0.0f;
    float tool_multiplier = 1.0f;
};

// A site's last hour as its SITE_HOUR line shows it, put in place once every record is in
// (show_site_hours): the status, the figures, and the buffers as that hour found them (none when
// the line holds none).
struct ShownHour {
    int32_t site = -1;
    SiteStatus status;
    float efficiency = 0.0f;
    float temperature = 0.0f;
    float output = 0.0f;
    std::vector<float> found;
};

// Source sites by square cells of the reach within which they raise a new role's yield, so that
// a site's nearby sources are found without passing over every site.
struct SourceGrid {
    static constexpr float kCell = 16.0f;
    std::unordered_map<uint64_t, std::vector<int32_t>> cells;

    static int32_t cell_of(float v) { return static_cast<int32_t>(std::floor(v / kCell)); }
    static uint64_t key(int32_t cx, int32_t cy) {
        return (static_cast<uint64_t>(static_cast<uint32_t>(cx)) << 32) | static_cast<uint32_t>(cy);
    }
    void add(int32_t site, float x, float y) { cells[key(cell_of(x), cell_of(y))].push_back(site); }
    void near(float x, float y, std::vector<int32_t>& out) const {
        out.clear();
        const int32_t cx = cell_of(x), cy = cell_of(y);
        for (int32_t dy = -1; dy <= 1; ++dy)
            for (int32_t dx = -1; dx <= 1; ++dx) {
                auto it = cells.find(key(cx + dx, cy + dy));
                if (it != cells.end()) out.insert(out.end(), it->second.begin(), it->second.end());
            }
    }
};

struct Loader {
    ColonyWorld& w;
    const TerrainMap* running_terrain;   // when given, its chunks serve a file of the same seed
    RecordCounts expected;
    RecordCounts seen;
    Refusal refusal;
    uint64_t line_no = 0;
    bool has_header = false;
    uint64_t placeholders_unused = 0;   // unrecognised lines that may have been SITE lines
    std::vector<ExploredTile> fog;
    SourceGrid sources;
    std::vector<int32_t> nearby;
    // The chunks of the file's charted tiles, each counted once, so that a file cannot make the
    // load build chunks without end (its sites read the ground they stand on without building
    // chunks, and their sight builds no more than the chart may still take).
    std::unordered_set<uint64_t> needed_chunks;
    uint64_t last_fog_chunk = ~0ull;
    std::vector<PendingMode> pending_modes;   // one per route, worked out once every record is in
    std::vector<HourEffects> hour_effects;    // laid on once the load's signal step has run
    std::vector<std::pair<int32_t, bool>> sensor_readings;   // (sensor, its last hour's reading)
    std::vector<std::pair<int32_t, float>> route_flows;   // (route, what it carried in the hour)
    uint64_t rule_text_bytes = 0;
    uint64_t alias_text_bytes = 0;
    // The sites' last hours as the file shows them, in file order, put in place once every record
    // is in (show_site_hours): a role's figures are held to its crew, which later records give.
    std::vector<ShownHour> shown_hours;

    Loader(ColonyWorld& staged, const TerrainMap* running, const RecordCounts& counts)
        : w(staged), running_terrain(running), expected(counts) {}

    bool refuse(std::string text) {
        if (!refusal.refused()) refusal.text = std::move(text);
        return false;
    }
    bool damaged(const char* what) {
        return refuse("Save file is damaged (line " + number_text(line_no) + ": " + what + "): ");
    }
    // Counts `n` more of a kind; refuses the file once it holds more than its END record says.
    bool count(Kind k, uint64_t n = 1) {
        seen[k] += n;
        if (seen[k] <= expected[k]) return true;
        return refuse("Save file is incomplete (its end record counts " + number_text(expected[k]) + " " +
                      kind_info(k).what + ", the file holds more): ");
    }

    bool record(std::string_view tag, FieldCursor& c);
    bool header(FieldCursor& c);
    bool ledger(FieldCursor& c);
    bool tech(FieldCursor& c);
    bool fog_line(FieldCursor& c);
    bool site(FieldCursor& c);
    bool site_buffers(FieldCursor& c, bool inputs);
    bool site_out_goods(FieldCursor& c);
    bool site_capacities(FieldCursor& c);
    bool site_flows(FieldCursor& c);
    bool site_hour(FieldCursor& c);
    bool site_effects(FieldCursor& c);
    bool site_yield(FieldCursor& c);
    bool site_signal(FieldCursor& c);
    bool route(FieldCursor& c);
    bool packet(FieldCursor& c);
    bool route_flow(FieldCursor& c);
    bool person(FieldCursor& c);
    bool site_crew(FieldCursor& c);
    bool scout(FieldCursor& c);
    bool scout_fog(FieldCursor& c);
    bool scout_mark(FieldCursor& c);
    bool benchmark(FieldCursor& c);
    bool site_name(FieldCursor& c);
    bool rule(FieldCursor& c);
    bool alias(FieldCursor& c);

    void chart_collected_fog() {
        if (fog.empty()) return;
        w.terrain.import_explored_tiles(fog);
        fog.clear();
    }
    // Counts a chunk the file charts; false (and the file refused) past the chart's limit.
    bool need_chunk(uint64_t key);
    void add_placeholder_site();
    void fill_sites_up_to(uint64_t count);
    bool site_index(FieldCursor& c, int32_t& index);
};

bool Loader::need_chunk(uint64_t key) {
    if (!needed_chunks.insert(key).second || needed_chunks.size() <= kMaxChartedChunks) return true;
    return refuse("Save file charts too much land (more than " + number_text(kMaxChartedChunks) +
                  " chunks of 16 by 16 tiles): ");
}

bool Loader::record(std::string_view tag, FieldCursor& c) {
    if (!has_header) {
        if (tag == "HEADER" && header(c)) return true;
        return refuse("Save file has no readable HEADER record: ");
    }
    // Site ids are positions: once the records after the sites begin, a last SITE line that could
    // not be recognised still has its place.
    const bool after_sites = tag == "ROUTE" || tag == "ROUTE_FLOW" || tag == "PACKET" || tag == "PERSON" ||
                             tag == "SITE_CREW" || tag == "SCOUT" || tag == "SCOUT_FOG" || tag == "SCOUT_MARK" ||
                             tag == "BENCHMARK" || tag == "SITE_NAME" || tag == "RULE" || tag == "ALIAS";
    if (after_sites) fill_sites_up_to(expected[Kind::SITE]);
    // The charted tiles go into the terrain before the sites, whose ground is then read from the
    // chunks the fog has built anyway.
    if (tag != "FOG" && tag != "FOG_COUNT" && tag != "TECH" && tag != "LEDGER") chart_collected_fog();
    if (tag == "SITE") return site(c);
    if (tag == "SITE_IN") return site_buffers(c, true);
    if (tag == "SITE_OUT") return site_buffers(c, false);
    if (tag == "SITE_OUT_GOOD") return site_out_goods(c);
    if (tag == "SITE_CAPACITY") return site_capacities(c);
    if (tag == "SITE_FLOW") return site_flows(c);
    if (tag == "SITE_HOUR") return site_hour(c);
    if (tag == "SITE_EFFECTS") return site_effects(c);
    if (tag == "SITE_YIELD") return site_yield(c);
    if (tag == "SITE_SIGNAL") return site_signal(c);
    if (tag == "ROUTE") return route(c);
    if (tag == "PACKET") return packet(c);
    if (tag == "ROUTE_FLOW") return route_flow(c);
    if (tag == "PERSON") return person(c);
    if (tag == "SITE_CREW") return site_crew(c);
    if (tag == "SCOUT") return scout(c);
    if (tag == "SCOUT_FOG") return scout_fog(c);
    if (tag == "SCOUT_MARK") return scout_mark(c);
    if (tag == "BENCHMARK") return benchmark(c);
    if (tag == "SITE_NAME") return site_name(c);
    if (tag == "RULE") return rule(c);
    if (tag == "ALIAS") return alias(c);
    if (tag == "FOG") return fog_line(c);
    if (tag == "LEDGER") return ledger(c);
    if (tag == "TECH") return tech(c);
    if (tag == "HEADER") return damaged("a second HEADER record");
    if (tag != "FOG_COUNT") ++placeholders_unused;
    return true;  // FOG_COUNT, and tags of later versions or damaged lines, are skipped
}

bool Loader::header(FieldCursor& c) {
    int32_t m = 0, tier = -1, pop = 0;  // a missing tier: the one the tree gives the mode
    uint32_t seed = kDefaultTerrainSeed;
    bool instant = false;
    double km2 = 0;
    if (!c.i32(m) || !c.u32(seed)) return false;
    c.flag(instant);
    c.i32_in(w.hours_elapsed, 0, kCounterLimit);
    c.i32_in(w.year, 1, kCounterLimit);
    c.i32_in(w.day, 1, 360);
    c.i32_in(w.hour, 0, 23);
    c.i32(tier);
    c.i32(pop);
    c.f64_in(km2, 0.0, 1.0e12);
    c.f32_in(w.base_x, -kPositionLimit, kPositionLimit);
    c.f32_in(w.base_y, -kPositionLimit, kPositionLimit);
    c.f32_in(w.sheltered_pct, 0.0f, 100.0f);
    w.mode = m == 1 ? GameMode::CAMPAIGN : GameMode::SANDBOX;
    w.instant_build = instant;
    // The terrain follows its seed alone: the running game's chunks of the same seed are the very
    // chunks this game needs, and are taken over with their fog cleared instead of built again.
    if (running_terrain && seed == running_terrain->seed && !running_terrain->chunks.empty()) {
        w.terrain = *running_terrain;
        reseed_terrain(w.terrain, seed);
    } else {
        w.terrain.reset(seed);
    }
    w.init_tech_tree();
    if (tier >= 0) w.current_tier = std::clamp(tier, 1, 7);
    has_header = true;
    fog.reserve(static_cast<size_t>(expected[Kind::FOG_TILE]));
    w.sites.reserve(static_cast<size_t>(expected[Kind::SITE]));
    shown_hours.reserve(static_cast<size_t>(expected[Kind::SITE]));
    w.routes.reserve(static_cast<size_t>(expected[Kind::ROUTE]));
    w.people.reserve(static_cast<size_t>(expected[Kind::PERSON]));
    w.scouts.reserve(static_cast<size_t>(expected[Kind::SCOUT]));
    w.rules.reserve(static_cast<size_t>(expected[Kind::RULE]));
    return true;
}

bool Loader::ledger(FieldCursor& c) {
    c.f64_in(w.harvested_total, 0.0, kTotalLimit);
    c.f64_in(w.consumed_total, 0.0, kTotalLimit);
    c.f64_in(w.spoiled_total, 0.0, kTotalLimit);
    c.i32_in(w.casualty_count, 0, kCounterLimit);
    c.i32_in(w.birth_count, 0, kCounterLimit);
    for (int32_t& v : w.deaths_by_cause) c.i32_in(v, 0, kCounterLimit);
    return true;
}

bool Loader::tech(FieldCursor& c) {
    for (TechNodeSpec& n : w.tech_nodes) {
        int32_t v;
        if (!c.i32(v)) break;
        n.unlocked = v != 0;
        n.progress = n.unlocked ? 1.0f : 0.0f;
    }
    return true;
}

bool Loader::fog_line(FieldCursor& c) {
    std::string_view word;
    while (c.word_view(word)) {
        if (word.find(',') == std::string_view::npos) continue;
        if (!count(Kind::FOG_TILE)) return false;
        int32_t tx, ty;
        if (!parse_tile(word, tx, ty)) continue;
        // Tiles come chunk by chunk as the writer puts them down: most share the last one's chunk.
        const uint64_t key = TerrainMap::chunk_key(tx >> 4, ty >> 4);
        if (key != last_fog_chunk && !need_chunk(key)) return false;
        last_fog_chunk = key;
        fog.emplace_back(tx, ty);
    }
    return true;
}

// An inert stand-in for a site the file names but the loader cannot make: it keeps the ids of
// the later sites in their places and takes part in no hourly step.
void Loader::add_placeholder_site() {
    SiteRecord record;
    SiteNode& s = record.node;
    s.id = static_cast<int32_t>(w.sites.size());
    s.catalog_index = -1;
    s.breaker_closed = false;
    s.crew_target = 0;
    show_decommissioned(s, record.state);
    w.append_site(std::move(record));
}

// Stand-ins for SITE lines the loader could not recognise, up to `n` sites: at most one for each
// unrecognised line so far (a site the END record counts and no line holds stays missing).
void Loader::fill_sites_up_to(uint64_t n) {
    while (w.sites.size() < n && placeholders_unused > 0) {
        if (!count(Kind::SITE)) return;
        add_placeholder_site();
        --placeholders_unused;
    }
}

bool Loader::site(FieldCursor& c) {
    int32_t id = 0, kind = 0, index = 0, crew_target = 1;
    float x = 0, y = 0, progress = 1.0f, threshold = 0.3f, stock = 0;
    bool built = true, breaker = true, invert = false, decommissioned = false;
    const bool readable = c.i32(id) && c.i32(kind) && c.i32(index) && c.f32_in(x, -kPositionLimit, kPositionLimit) &&
                          c.f32_in(y, -kPositionLimit, kPositionLimit);
    c.flag(built);
    c.f32_in(progress, 0.0f, 1.0f);
    c.flag(breaker);
    c.f32_in(threshold, -kThresholdLimit, kThresholdLimit);
    c.flag(invert);
    c.i32_in(crew_target, 0, kCrewTargetLimit);
    c.f32_in(stock, 0.0f, kAmountLimit);
    c.flag(decommissioned);
    // A line whose id lies ahead of the sites made so far follows lines that could not be
    // recognised as SITE lines: each of those keeps its place.
    if (readable && id > 0 && static_cast<uint64_t>(id) > w.sites.size() &&
        static_cast<uint64_t>(id) < expected[Kind::SITE])
        fill_sites_up_to(static_cast<uint64_t>(id));
    if (!count(Kind::SITE)) return false;

    const int32_t kinds[3] = {static_cast<int32_t>(w.catalog.roles.size()), static_cast<int32_t>(w.catalog.stocks.size()),
                              static_cast<int32_t>(w.catalog.envs.size())};
    if (!readable || kind < 0 || kind > 2 || index < 0 || index >= kinds[kind]) {
        // No such catalog record: an inert removed site keeps the later ids aligned.
        add_placeholder_site();
        SiteNode& s = w.sites.back();
        if (readable) {
            const bool known_kind = kind >= 0 && kind <= 2;
            s.kind = static_cast<EndpointKind>(known_kind ? kind : 0);
            s.catalog_index = known_kind ? index : -1;
            s.x = x;
            s.y = y;
            s.built = built;
            s.build_progress = progress;
        }
        return true;
    }
    const EndpointRef ep{static_cast<EndpointKind>(kind), index};
    if (ep.kind == EndpointKind::ROLE) sources.near(x, y, nearby);
    else nearby.clear();
    SiteRecord record = w.make_site_record(ep, x, y, true, nearby);
    SiteNode& s = record.node;
    s.built = built;
    s.build_progress = progress;
    s.breaker_closed = breaker;
    s.threshold = threshold;
    s.invert_signal = invert;
    s.crew_target = crew_target;
    record.state.stock = stock;
    if (decommissioned) show_decommissioned(s, record.state);
    if (ep.kind == EndpointKind::ENV && !decommissioned) sources.add(s.id, x, y);
    w.append_site(std::move(record));
    return true;
}

// The id of a record's site; false (the record is skipped) when it names none.
bool Loader::site_index(FieldCursor& c, int32_t& index) {
    index = -1;
    return c.i32(index) && index >= 0 && static_cast<size_t>(index) < w.sites.size();
}

bool Loader::site_buffers(FieldCursor& c, bool inputs) {
    int32_t id;
    if (!site_index(c, id)) return true;
    for (PinBuffer& b : inputs ? w.inputs_of(id) : w.outputs_of(id))
        if (!c.f32_in(b.amount, 0.0f, kAmountLimit)) break;
    return true;
}

bool Loader::site_out_goods(FieldCursor& c) {
    int32_t id;
    if (!site_index(c, id)) return true;
    const int32_t goods = static_cast<int32_t>(w.catalog.goods.size());
    for (PinBuffer& b : w.outputs_of(id)) {
        int32_t g;
        if (!c.i32(g)) break;
        if (g >= -1 && g < goods) b.good = g;
    }
    return true;
}

// The sizes a directive grew: the store's, then each input and each output buffer's, in pin
// order. A size only ever grows past what placement gave, so a value below it (or no number)
// leaves the placed size, and numbers missing at the end leave the later buffers as placed.
bool Loader::site_capacities(FieldCursor& c) {
    int32_t id;
    if (!site_index(c, id)) return true;
    const auto grow = [&c](float& capacity) {
        float v = 0.0f;
        if (!c.f32_in(v, 0.0f, kAmountLimit)) return false;
        capacity = std::max(capacity, v);
        return true;
    };
    if (!grow(w.state_of(id).capacity)) return true;
    for (PinBuffer& b : w.inputs_of(id))
        if (!grow(b.capacity)) return true;
    for (PinBuffer& b : w.outputs_of(id))
        if (!grow(b.capacity)) return true;
    return true;
}

// What the routes moved through each pin buffer so far, in pin order (inputs, then outputs);
// buffers beyond the numbers present keep 0.
bool Loader::site_flows(FieldCursor& c) {
    int32_t id;
    if (!site_index(c, id)) return true;
    for (PinBuffer& b : w.inputs_of(id))
        if (!c.f32_in(b.flow, 0.0f, kAmountLimit)) return true;
    for (PinBuffer& b : w.outputs_of(id))
        if (!c.f32_in(b.flow, 0.0f, kAmountLimit)) return true;
    return true;
}

// Whether a status is one a site of its kind shows after an hour: a blueprint is under
// construction; built, a source is a natural source, a stockpile nominal or empty, a role paused,
// gated off, unstaffed or at work (with no report, an input of its own starved, or its output
// not wired). A built site that has had no hour yet shows the word it was placed with.
bool status_fits_site(const SiteNode& s, const RoleSpec* role, const SiteStatus& status) {
    const SiteWord word = status.word;
    const SiteReport report = status.report;
    if (!s.built) return word == SiteWord::UNDER_CONSTRUCTION && report == SiteReport::BUILDING;
    if (word == SiteWord::NOMINAL && report == SiteReport::NONE) return true;
    if (s.kind == EndpointKind::ENV) return word == SiteWord::NATURAL_SOURCE && report == SiteReport::NONE;
    if (s.kind == EndpointKind::STOCK) return word == SiteWord::DEPLETED && report == SiteReport::EMPTY_SILO;
    if (role == nullptr) return false;
    switch (word) {
        case SiteWord::PAUSED_MANUAL: return report == SiteReport::PAUSED;
        case SiteWord::GATED_OFF: return report == SiteReport::GATED_OFF;
        case SiteWord::UNSTAFFED: return report == SiteReport::NO_CREW;
        case SiteWord::STARVED_IDLE:
        case SiteWord::THROTTLED:
        case SiteWord::OPERATIONAL:
            return report == SiteReport::NONE || report == SiteReport::WIRE_OUT ||
                   (report == SiteReport::STARVED && status.pin < role->inputs.size());
        default: return false;
    }
}

// The code the production step gives a status: the starved pin's good, the empty store's good,
// or the fixed code of the report.
int32_t status_code_of(const ColonyWorld& w, const SiteNode& s, const RoleSpec* role, const SiteStatus& status) {
    switch (status.report) {
        case SiteReport::BUILDING: return -3;
        case SiteReport::NO_CREW: return -2;
        case SiteReport::WIRE_OUT: return -4;
        case SiteReport::STARVED: return role->inputs[status.pin].good;
        case SiteReport::EMPTY_SILO: return w.stock_good_of(s);
        default: return -1;
    }
}

// A site's last hour as the file shows it, taken only as far as it fits the site: the status must
// be one of its kind and the figures ones an hour gives (else the line is left out, as is a line
// that cannot be read in full or names a status of no kind the game knows, and the load works
// that site's status out for itself). No hour gives a figure that is not finite, an efficiency
// or output below 0 or a local temperature past the file's limit; whether a role's efficiency
// and output are within what its crew can make waits for the crew, which later records give
// (show_site_hours). Of the figures it takes what the hour writes of such a site: every site's
// local temperature, a role's efficiency and a working role's output, the pin a role was last
// starved on and the progress a site last showed in construction; the rest is what the status
// gives (its code, a blueprint's progress) or what placement gave (a stock's and a source's
// efficiency of 1, no pin). A removed site shows itself removed whatever the line says.
bool Loader::site_hour(FieldCursor& c) {
    int32_t id;
    if (!site_index(c, id)) return true;
    const SiteNode& s = w.sites[static_cast<size_t>(id)];
    int32_t word = 0, report = 0, pin = 0, percent = 0, code = -1;
    double efficiency = 0, temperature = 0, rate = 0;
    uint32_t found = 0;
    if (!(c.i32(word) && c.i32(report) && c.i32_in(pin, 0, UINT16_MAX) && c.i32_in(percent, 0, 100) && c.i32(code) &&
          c.f64_any(efficiency) && c.f64_any(temperature) && c.f64_any(rate) && c.u32(found)))
        return true;
    // A word or report of no kind the game knows: the line names no status.
    if (word < 0 || word > static_cast<int32_t>(SiteWord::DECOMMISSIONED) || report < 0 ||
        report > static_cast<int32_t>(SiteReport::WIRE_OUT))
        return true;
    // Figures no hour gives (a NaN fails every comparison).
    if (!(efficiency >= 0.0 && efficiency <= kAmountLimit && rate >= 0.0 && rate <= kAmountLimit &&
          std::fabs(temperature) <= kTemperatureLimit))
        return true;
    ShownHour hour;
    hour.site = id;
    hour.status.word = static_cast<SiteWord>(word);
    hour.status.report = static_cast<SiteReport>(report);
    hour.status.pin = static_cast<uint16_t>(pin);
    // The progress a site showed while it was built stays with it; a source is never built.
    hour.status.percent = s.kind == EndpointKind::ENV ? 0 : percent;
    const RoleSpec* role = w.role_of(s);
    if (!is_decommissioned(s) && !status_fits_site(s, role, hour.status)) return true;
    // The input a role was last starved on stays with it (the hour names it again only when the
    // role starves again); no other site has one.
    if (role == nullptr || hour.status.pin >= role->inputs.size()) hour.status.pin = 0;
    hour.efficiency = static_cast<float>(efficiency);
    hour.temperature = static_cast<float>(temperature);
    hour.output = static_cast<float>(rate);
    // The buffers as the hour found them, when the line holds one amount for each of the site's.
    const SiteState& st = w.state_of(id);
    if (found != 0 && found == static_cast<uint32_t>(st.input_count) + st.output_count) {
        hour.found.assign(found, 0.0f);
        for (float& a : hour.found)
            if (!c.f32_in(a, 0.0f, kAmountLimit)) {
                hour.found.clear();
                break;
            }
    }
    shown_hours.push_back(std::move(hour));
    return true;
}

// Whether the efficiency and output a role's hour line shows are ones its hour can make: the
// efficiency at most what its crew makes of the role at their best, the output at most what that
// efficiency makes on its outputs, each with a margin for the rounding of the hour's arithmetic.
// The crew is the larger of the crew it has and its target: a colonist who died in the hour just
// gone worked in it and has left the crew since, and a crew grows past its target only when the
// target is changed, which works the site out again.
bool figures_fit_role(const SiteNode& s, const RoleSpec& role, const ShownHour& hour, bool at_work) {
    constexpr double kRounding = 1.0 + 1e-4;
    const double crew = std::max(static_cast<double>(s.crew.size()), static_cast<double>(s.crew_target));
    if (hour.efficiency > best_role_efficiency(role, crew, s.yield_multiplier) * kRounding) return false;
    return !at_work || hour.output <= best_role_output(role, hour.efficiency) * kRounding;
}

// A site's last hour in place as its line shows it; false (and the site left as it was) when its
// role's figures are more than its crew can make.
bool show_site_hour(ColonyWorld& w, const ShownHour& hour) {
    SiteNode& s = w.sites[static_cast<size_t>(hour.site)];
    SiteState& st = w.state_of(hour.site);
    if (is_decommissioned(s)) {
        st.status.pin = hour.status.pin;
        st.local_temp_c = hour.temperature;
        show_decommissioned(s, st);
        return true;
    }
    const RoleSpec* role = w.role_of(s);
    const SiteWord word = hour.status.word;
    const bool role_hour = role != nullptr && word != SiteWord::NOMINAL && s.built;
    const bool at_work =
        role_hour && (word == SiteWord::STARVED_IDLE || word == SiteWord::THROTTLED || word == SiteWord::OPERATIONAL);
    if (role_hour && !figures_fit_role(s, *role, hour, at_work)) return false;
    st.status = hour.status;
    st.status_code = status_code_of(w, s, role, hour.status);
    st.local_temp_c = hour.temperature;
    if (role_hour) st.efficiency = hour.efficiency;
    st.output_rate = at_work ? hour.output : 0.0f;
    if (!s.built) show_under_construction(s, st);
    return true;
}

// The sites' last hours as the file shows them, and the buffers as those hours found them, in
// place: those the file names, and for every other pin what it holds. The sites whose last hour
// the file does not show, or shows with figures no hour of theirs gives, are listed in `unshown`.
void show_site_hours(ColonyWorld& w, const Loader& loader, std::vector<int32_t>& unshown) {
    w.pins_found.resize(w.pins.size());
    for (size_t k = 0; k < w.pins.size(); ++k) w.pins_found[k] = w.pins[k].amount;
    std::vector<uint8_t> shown(w.sites.size(), 0);
    for (const ShownHour& hour : loader.shown_hours) {
        if (!show_site_hour(w, hour)) continue;
        shown[static_cast<size_t>(hour.site)] = 1;
        const SiteState& st = w.state_of(hour.site);
        if (hour.found.empty() || hour.found.size() != static_cast<size_t>(st.input_count) + st.output_count) continue;
        std::copy(hour.found.begin(), hour.found.end(), w.pins_found.begin() + st.pins_at);
    }
    unshown.clear();
    for (size_t i = 0; i < w.sites.size(); ++i)
        if (shown[i] == 0) unshown.push_back(static_cast<int32_t>(i));
}

// What the consignments of the hour just gone brought a site (power, heat, tools), as the file
// keeps it; a line that cannot be read in full is left out.
bool Loader::site_effects(FieldCursor& c) {
    HourEffects e;
    if (!site_index(c, e.site)) return true;
    if (c.f32_in(e.power_assist, 0.0f, kAmountLimit) && c.f32_in(e.heat_bonus, 0.0f, kTemperatureLimit) &&
        c.f32_in(e.tool_multiplier, 0.0f, kFactorLimit))
        hour_effects.push_back(e);
    return true;
}

// A role's yield as its placement gave it, where a source that raised it has been removed since;
// only a yield placement can give a role that needs some ground (1, or 1.4) is taken.
bool Loader::site_yield(FieldCursor& c) {
    int32_t id;
    float yield = 0.0f;
    if (!site_index(c, id) || !c.f32_in(yield, 0.0f, kFactorLimit)) return true;
    SiteNode& s = w.sites[static_cast<size_t>(id)];
    const RoleSpec* role = w.role_of(s);
    if (role == nullptr || role->affinity == TerrainAffinity::ANY) return true;
    if (yield == 1.0f || yield == 1.4f) s.yield_multiplier = yield;
    return true;
}

// What a sensor read in the hour just gone (on or off), shown by its outputs and the gates it
// holds once the load's signal step has run. Only the 0 or 1 the writer puts is taken: a line
// with any other flag is left out, and the load reads that sensor itself.
bool Loader::site_signal(FieldCursor& c) {
    int32_t id;
    bool on = true;
    if (site_index(c, id) && c.bit(on)) sensor_readings.emplace_back(id, on);
    return true;
}

bool Loader::route(FieldCursor& c) {
    int32_t from = -1, to = -1, upgrade = 0;
    bool active = true;
    float factor = 1.0f, delivered = 0;
    c.i32(from);
    c.i32(to);
    const bool has_upgrade = c.i32(upgrade);
    c.flag(active);
    c.f32_in(factor, 0.0f, kFactorLimit);
    c.f32_in(delivered, 0.0f, kAmountLimit);
    PendingMode pending;
    std::string_view code;
    pending.named = c.word_view(code) && c.i32(pending.src_pin) && c.i32(pending.dst_pin) && c.i32(pending.good);
    if (pending.named) pending.code.assign(code.data(), code.size());
    const int32_t n = static_cast<int32_t>(w.sites.size());
    if (from < 0 || from >= n || to < 0 || to >= n || from == to) return damaged("a route between sites that do not exist");
    if (!count(Kind::ROUTE)) return false;

    // The route as wiring makes it; its mode is worked out with all the others once every record
    // is in, and its profile after that.
    RouteWire r;
    r.from_site = from;
    r.to_site = to;
    r.road_upgrade = static_cast<RoadUpgrade>(has_upgrade && upgrade >= 0 && upgrade <= 255 ? upgrade : 0);
    r.active = active;
    r.capacity_factor = factor;
    const int32_t index = w.adopt_route(std::move(r));
    w.route_state_of(index).delivered_total = delivered;
    pending_modes.push_back(std::move(pending));
    return true;
}

bool Loader::packet(FieldCursor& c) {
    int32_t route = -1, kind = 0;
    RoutePacket p;
    c.i32(route);
    c.i32(p.good);
    c.i32(kind);
    c.f32_in(p.amount, 0.0f, kAmountLimit);
    c.f32_in(p.progress, 0.0f, 1.0f);
    c.f32_in(p.speed, 0.0f, 1.0f);
    if (route < 0 || static_cast<size_t>(route) >= w.routes.size()) return damaged("goods on a route that does not exist");
    if (!count(Kind::PACKET)) return false;
    p.link_kind = static_cast<LinkKind>(kind >= 0 && kind <= static_cast<int>(LinkKind::PERSONNEL) ? kind : 0);
    if (!w.add_packet(route, p)) return damaged("more consignments on a route than it carries");
    return true;
}

// What a route carried in the hour just gone; a line that names no route, or cannot be read, is
// left out.
bool Loader::route_flow(FieldCursor& c) {
    int32_t route = -1;
    float carried = 0.0f;
    if (!c.i32(route) || route < 0 || static_cast<size_t>(route) >= w.routes.size()) return true;
    if (c.f32_in(carried, 0.0f, kAmountLimit)) route_flows.emplace_back(route, carried);
    return true;
}

bool Loader::person(FieldCursor& c) {
    if (!count(Kind::PERSON)) return false;
    Person p;
    c.i32(p.id);
    c.word(p.name);
    p.name = text::without_controls(p.name);
    c.i32(p.site);
    c.f32_in(p.age_years, 0.0f, kBodyLimit);
    c.flag(p.female);
    c.flag(p.child);
    c.flag(p.pregnant);
    c.flag(p.alive);
    c.f32_in(p.nutrition_pct, -kBodyLimit, kBodyLimit);
    c.f32_in(p.hydration_pct, -kBodyLimit, kBodyLimit);
    c.f32_in(p.fat_kg, -kBodyLimit, kBodyLimit);
    c.f32_in(p.muscle_kg, -kBodyLimit, kBodyLimit);
    c.f32_in(p.body_water_l, -kBodyLimit, kBodyLimit);
    c.f32_in(p.core_temp_c, -kTemperatureLimit, kTemperatureLimit);
    c.f32_in(p.fatigue_pct, -kBodyLimit, kBodyLimit);
    c.f32_in(p.skill, -kBodyLimit, kBodyLimit);
    int32_t cause = 0;
    c.i32(cause);
    p.death_cause = static_cast<DeathCause>(cause >= 0 && cause < kDeathCauseSlots ? cause : 0);
    if (!p.alive) p.cause_text = cause_text_for(p.death_cause);
    // A work site that does not exist, or was removed, leaves the colonist free.
    const bool site_ok = p.site >= 0 && static_cast<size_t>(p.site) < w.sites.size() &&
                         !is_decommissioned(w.sites[static_cast<size_t>(p.site)]);
    if (!site_ok) p.site = -1;
    // Crews hold colonists' ids, as the death step and releases look them up.
    if (p.alive && p.site >= 0) {
        w.sites[static_cast<size_t>(p.site)].crew.push_back(p.id);
        w.mark_structure_changed();
    }
    w.people.push_back(std::move(p));
    return true;
}

// A crew's own order (the colonists' order gives every other crew): taken when it lists the
// very colonists the crew already holds.
bool Loader::site_crew(FieldCursor& c) {
    int32_t id;
    if (!site_index(c, id)) return true;
    std::vector<int32_t>& crew = w.sites[static_cast<size_t>(id)].crew;
    std::vector<int32_t> order;
    order.reserve(crew.size());
    int32_t member;
    while (order.size() <= crew.size() && c.i32(member)) order.push_back(member);
    if (!std::is_permutation(order.begin(), order.end(), crew.begin(), crew.end())) return true;
    crew = std::move(order);
    w.mark_structure_changed();
    return true;
}

bool Loader::scout(FieldCursor& c) {
    if (!count(Kind::SCOUT)) return false;
    ScoutExpedition s;
    s.id = static_cast<int32_t>(w.scouts.size());
    s.serial = ++w.scout_serials_given;
    s.lead_person = -1;
    s.home_site = -1;
    s.survey_radius = 11.0f;
    s.returning = false;
    s.active = true;
    s.tiles_mapped = 0;
    c.word(s.name);
    s.name = text::without_controls(s.name);
    c.i32(s.home_site);
    c.f32_in(s.x, -kPositionLimit, kPositionLimit);
    c.f32_in(s.y, -kPositionLimit, kPositionLimit);
    c.f32_in(s.target_x, -kPositionLimit, kPositionLimit);
    c.f32_in(s.target_y, -kPositionLimit, kPositionLimit);
    c.f32_in(s.home_x, -kPositionLimit, kPositionLimit);
    c.f32_in(s.home_y, -kPositionLimit, kPositionLimit);
    c.flag(s.returning);
    c.flag(s.active);
    c.i32_in(s.tiles_mapped, 0, kCounterLimit);
    c.f32_in(s.survey_radius, 0.0f, kSurveyRadiusLimit);
    c.i32_in(s.id, 0, kCounterLimit);
    c.i32_in(s.lead_person, -1, INT32_MAX);
    if (s.home_site < 0 || static_cast<size_t>(s.home_site) >= w.sites.size()) s.home_site = -1;
    w.scouts.push_back(std::move(s));
    return true;
}

bool Loader::scout_fog(FieldCursor& c) {
    int32_t index = -1;
    if (!c.i32(index) || index < 0 || static_cast<size_t>(index) >= w.scouts.size())
        return damaged("a journal of a scout party that does not exist");
    std::vector<std::pair<int32_t, int32_t>>& journal = w.scouts[static_cast<size_t>(index)].journal_tiles;
    std::string_view word;
    while (c.word_view(word)) {
        if (word.find(',') == std::string_view::npos) continue;
        if (!count(Kind::JOURNAL_TILE)) return false;
        int32_t tx, ty;
        if (parse_tile(word, tx, ty)) journal.emplace_back(tx, ty);
    }
    return true;
}

bool Loader::scout_mark(FieldCursor& c) {
    int32_t index = -1;
    if (!c.i32(index) || index < 0 || static_cast<size_t>(index) >= w.scouts.size())
        return damaged("a journal of a scout party that does not exist");
    if (!count(Kind::JOURNAL_MARK)) return false;
    SurveyBenchmark b;
    b.value = 100.0f;
    c.f32_in(b.x, -kPositionLimit, kPositionLimit);
    c.f32_in(b.y, -kPositionLimit, kPositionLimit);
    c.f32_in(b.value, -kAmountLimit, kAmountLimit);
    if (c.ok) b.label = text::without_controls(c.rest_after_separator());
    w.scouts[static_cast<size_t>(index)].journal_benchmarks.push_back(std::move(b));
    return true;
}

bool Loader::benchmark(FieldCursor& c) {
    if (!count(Kind::BENCHMARK)) return false;
    SurveyBenchmark b;
    b.value = 100.0f;
    c.f32_in(b.x, -kPositionLimit, kPositionLimit);
    c.f32_in(b.y, -kPositionLimit, kPositionLimit);
    c.f32_in(b.value, -kAmountLimit, kAmountLimit);
    if (c.ok) b.label = text::without_controls(c.rest_after_separator());
    w.benchmarks.push_back(std::move(b));
    return true;
}

bool Loader::site_name(FieldCursor& c) {
    if (!count(Kind::SITE_NAME)) return false;
    int32_t id;
    if (!site_index(c, id)) return true;
    w.rename_site(id, c.rest_after_separator());
    return true;
}

bool Loader::rule(FieldCursor& c) {
    if (!count(Kind::RULE)) return false;
    PersistentRule r;
    if (!(c.i32(r.id) && c.flag(r.enabled) && c.word(r.property) && c.word(r.op) &&
          c.f32_in(r.threshold, -kThresholdLimit, kThresholdLimit)))
        return true;  // an unreadable rule is dropped
    r.property = text::without_controls(r.property);
    r.op = text::without_controls(r.op);
    r.command = text::without_controls(c.rest_after_separator());
    rule_text_bytes += r.property.size() + r.op.size() + r.command.size();
    if (rule_text_bytes > kMaxRuleTextBytes)
        return refuse(std::string("Save file has too much rule text (more than ") + kMaxRuleTextBytesText + "): ");
    r.last_trip_hour = -1;
    r.tripped = false;
    w.rules.push_back(std::move(r));
    return true;
}

bool Loader::alias(FieldCursor& c) {
    if (!count(Kind::ALIAS)) return false;
    std::string name;
    if (!c.word(name)) return true;
    name = text::without_controls(name);
    std::string value = text::without_controls(c.rest_after_separator());
    alias_text_bytes += name.size() + value.size();
    if (alias_text_bytes > kMaxAliasTextBytes)
        return refuse(std::string("Save file has too much alias text (more than ") + kMaxAliasTextBytesText + "): ");
    w.aliases[name] = std::move(value);
    return true;
}

// Reads every record line of the body (between the magic line and the END record).
Refusal read_records(std::string_view body, Loader& ld) {
    LineReader lines(body);
    std::string_view line;
    lines.next(line);  // the magic line
    uint64_t record_lines = 0;
    while (lines.next(line)) {
        ld.line_no = lines.number;
        if (lines.number > kMaxLines)
            return {"Save file has too many lines (more than " + number_text(kMaxLines) + "): "};
        if (line.size() > kMaxLineBytes)
            return {"Save file has a line too long (line " + number_text(lines.number) + "): "};
        if (is_blank(line)) continue;
        FieldCursor c(line);
        std::string_view tag;
        c.word_view(tag);
        if (tag == "END") return {"Save file is damaged (line " + number_text(lines.number) + ": an END record before the end): "};
        if (++record_lines > ld.expected.lines)
            return {"Save file is incomplete (its end record counts " + number_text(ld.expected.lines) +
                    " records, the file holds more): "};
        if (!ld.record(tag, c)) return ld.refusal;
    }
    if (!ld.has_header) return {"Save file has no readable HEADER record: "};
    ld.fill_sites_up_to(ld.expected[Kind::SITE]);
    if (ld.refusal.refused()) return ld.refusal;
    ld.seen.lines = record_lines;
    if (ld.seen.lines != ld.expected.lines)
        return {"Save file is incomplete (its end record counts " + number_text(ld.expected.lines) +
                " records, the file holds " + number_text(ld.seen.lines) + "): "};
    for (int k = 0; k < kKindCount; ++k) {
        const Kind kind = static_cast<Kind>(k);
        if (ld.seen[kind] != ld.expected[kind])
            return {"Save file is incomplete (its end record counts " + number_text(ld.expected[kind]) + " " +
                    kind_info(kind).what + ", the file holds " + number_text(ld.seen[kind]) + "): "};
    }
    return {};
}

// ---- 3. The derived state of a loaded game ----

// The routes' modes: the best mode of each pair of endpoints worked out once and side by side,
// then each route takes it, or the mode its record names when the player chose another.
void resolve_route_modes(ColonyWorld& w, const std::vector<PendingMode>& pending) {
    // An endpoint by kind and catalog index; every endpoint that names no record is alike.
    auto part = [&w](const SiteNode& s) {
        const uint32_t i = w.is_inert(s) ? 0xffffffu : static_cast<uint32_t>(s.catalog_index) & 0xffffffu;
        return (static_cast<uint64_t>(s.kind) << 24) | i;
    };
    std::unordered_map<uint64_t, size_t> pair_of_key;
    std::vector<std::pair<EndpointRef, EndpointRef>> pairs;
    std::vector<size_t> pair_of_route(w.routes.size());
    for (size_t i = 0; i < w.routes.size(); ++i) {
        const SiteNode& a = w.sites[static_cast<size_t>(w.routes[i].from_site)];
        const SiteNode& b = w.sites[static_cast<size_t>(w.routes[i].to_site)];
        const auto [it, fresh] = pair_of_key.try_emplace((part(a) << 32) | part(b), pairs.size());
        if (fresh) pairs.emplace_back(EndpointRef{a.kind, a.catalog_index}, EndpointRef{b.kind, b.catalog_index});
        pair_of_route[i] = it->second;
    }
    std::vector<ConnectionEval> best(pairs.size());
    for_each_in_parallel(pairs.size(), 16, [&](size_t k) {
        best[k] = w.catalog.evaluate_connection(pairs[k].first, pairs[k].second, -1);
    });
    for_each_in_parallel(w.routes.size(), 64, [&](size_t i) {
        RouteWire& r = w.routes[i];
        const ConnectionEval* mode = &best[pair_of_route[i]];
        std::vector<ConnectionEval> all;
        if (pending[i].named && !pending[i].names(*mode)) {
            all = w.catalog.list_all_connection_modes(pairs[pair_of_route[i]].first, pairs[pair_of_route[i]].second);
            for (const ConnectionEval& e : all)
                if (pending[i].names(e)) {
                    mode = &e;
                    break;
                }
        }
        r.eval = *mode;
        r.medium = mode->medium;
    });
}

// The routes' profiles over the loaded terrain, as wiring works them out, side by side (each reads
// the terrain and writes its own route only).
void profile_routes(ColonyWorld& w) {
    for_each_in_parallel(w.routes.size(), 64, [&w](size_t i) {
        RouteWire& r = w.routes[i];
        const SiteNode& a = w.sites[static_cast<size_t>(r.from_site)];
        const SiteNode& b = w.sites[static_cast<size_t>(r.to_site)];
        r.profile = w.terrain.analyze_route(a.x, a.y, b.x, b.y, r.medium, kRouteProfileSamples);
    });
}

// Everything of a loaded game the file does not hold, worked out from what it holds. Nothing here
// moves a party, produces, consumes, spoils, builds or unlocks: the game is as it was saved. The
// statuses the file shows stand as saved; those of the sites `unshown` lists (every site of a file
// written before files showed them) are worked out as the production step shows them.
void restore_derived_state(ColonyWorld& w, std::vector<int32_t> unshown, const Loader& loader) {
    const std::vector<HourEffects>& hour_effects = loader.hour_effects;
    const std::vector<std::pair<int32_t, float>>& route_flows = loader.route_flows;
    w.update_weather();
    // The sites' sight this hour; the parties stay where they are (they move with the hours).
    std::vector<ScoutExpedition> parties;
    parties.swap(w.scouts);
    w.update_fog_and_scouts();
    w.scouts.swap(parties);
    w.update_signals_and_gates();
    // The readings the sensors took in the saved hour, as the file keeps them (a file without
    // them has its sensors read the stocks as they stand), and the gates as those set them.
    w.show_sensor_readings(loader.sensor_readings);
    // A status the file shows stands only where it agrees with the site's gate (a built role
    // switched on shows itself gated off exactly while its gate is shut); else it is worked out.
    for (size_t i = 0; i < w.sites.size(); ++i) {
        const SiteNode& s = w.sites[i];
        if (!s.built || !s.breaker_closed || is_decommissioned(s) || w.role_of(s) == nullptr) continue;
        const SiteState& st = w.site_states[i];
        if ((st.status.word == SiteWord::GATED_OFF) == st.gate_open) unshown.push_back(static_cast<int32_t>(i));
    }
    std::sort(unshown.begin(), unshown.end());
    unshown.erase(std::unique(unshown.begin(), unshown.end()), unshown.end());
    // What the last hour's consignments brought as the file keeps it: the statuses, counts and
    // days below read it as the saved game did. The first hour starts every site's effects
    // afresh, as it would have in the saved game.
    for (const HourEffects& e : hour_effects) {
        SiteState& st = w.state_of(e.site);
        st.power_assist = e.power_assist;
        st.heat_bonus = e.heat_bonus;
        st.tool_multiplier = e.tool_multiplier;
    }
    w.caches.effects_afresh_version = 0;
    // What each route carried in the hour just gone, as the file keeps it (a signal route's
    // reading too: the route step of the saved hour left it as the file says).
    for (RouteState& state : w.route_states) state.signal_value = 0.0f;
    for (const auto& [route, carried] : route_flows) w.route_state_of(route).signal_value = carried;
    w.recount_colonists();
    w.check_colony_lost();
    if (unshown.size() == w.sites.size())
        w.refresh_site_statuses();
    else
        w.refresh_site_statuses(unshown);
    w.update_global_ledger();
    w.reset_histories();
    w.refresh_tech_and_commissions();
}

}  // namespace

// ---- 4. load_from_file ----

bool ColonyWorld::load_staged(const std::string& path, const TerrainMap* running_terrain, std::string* error) {
    auto fail = [&](const Refusal& r) {
        if (error) *error = r.text + path;
        return false;
    };
    try {
        SaveText file_text;
        if (Refusal r = read_save_text(path, file_text); r.refused()) return fail(r);
        const std::string_view content = file_text.view();
        {
            const size_t nl = content.find('\n');
            std::string_view first(content.data(), nl == std::string_view::npos ? content.size() : nl);
            if (first.find(kSaveMagic) == std::string_view::npos) return fail({"Invalid save header in: "});
        }
        if (!first_record_is_header(content)) return fail({"Save file has no readable HEADER record: "});
        std::string_view body;
        RecordCounts expected;
        if (!read_end_record(content, body, expected)) return fail({"Save file is incomplete (no end record): "});
        if (expected.lines > kMaxLines)
            return fail({"Save file has too many lines (more than " + number_text(kMaxLines) + "): "});
        for (int k = 0; k < kKindCount; ++k) {
            const KindInfo& info = kKinds[static_cast<size_t>(k)];
            if (expected.of[static_cast<size_t>(k)] > info.max)
                return fail({std::string("Save file has too many ") + info.what + " (more than " +
                             number_text(info.max) + "): "});
        }
        Loader loader(*this, running_terrain, expected);
        if (Refusal r = read_records(body, loader); r.refused()) return fail(r);
        loader.chart_collected_fog();
        resolve_route_modes(*this, loader.pending_modes);
        profile_routes(*this);
        std::vector<int32_t> unshown;
        show_site_hours(*this, loader, unshown);
        restore_derived_state(*this, std::move(unshown), loader);
        push_log(3, -1, "COLONY STATE LOADED FROM [" + path + "].");
    } catch (const std::bad_alloc&) {
        return fail({"Not enough memory to load save file: "});
    } catch (const std::length_error&) {
        return fail({"Not enough memory to load save file: "});
    }
    return true;
}

bool ColonyWorld::load_from_file(const std::string& path, std::string* error) {
    // The file is read into a world of its own, which replaces the running game only once every
    // record is in and the counts agree; until then the running game is left exactly as it was.
    // The staged world borrows the catalog, which goes back on every path.
    struct CatalogLoan {
        Catalog& owner;
        Catalog& borrower;
        bool returned = false;
        ~CatalogLoan() {
            if (!returned) owner = std::move(borrower);
        }
    };
    try {
        ColonyWorld staged;
        staged.catalog = std::move(catalog);
        CatalogLoan loan{catalog, staged.catalog};
        staged.keep_directive_settings_of(*this);
        if (!staged.load_staged(path, &terrain, error)) return false;
        loan.returned = true;
        *this = std::move(staged);
    } catch (const std::bad_alloc&) {
        if (error) *error = "Not enough memory to load save file: " + path;
        return false;
    }
    return true;
}

void ColonyWorld::keep_directive_settings_of(const ColonyWorld& running) {
    immortal_colonists = running.immortal_colonists;
    weather_locked = running.weather_locked;
    locked_temperature_c = running.locked_temperature_c;
    commission_done_mask = running.commission_done_mask;
}

void ColonyWorld::take_directive_settings_of(const ColonyWorld& running) {
    const bool weather_changed =
        weather_locked != running.weather_locked || (weather_locked && locked_temperature_c != running.locked_temperature_c);
    const bool steps_changed = commission_done_mask != running.commission_done_mask;
    keep_directive_settings_of(running);
    // The weather of this hour follows the lock (and nothing but the clock besides), and what the
    // screens read of it (the sites' warmth, the days of fuel) with it.
    if (weather_changed) {
        update_weather();
        rework_gates({}, true);
        refresh_site_statuses();
        refresh_outside_the_hour();
    }
    // The commission's steps show the ones the console forced as they stand now.
    if (steps_changed) refresh_tech_and_commissions();
}

}  // namespace colony
