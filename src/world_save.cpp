// Save files: writing a game to a ".col" text file, loading one back, and listing the saves of a folder.
//
// Sections:
//   1. Number and text formatting for the writer
//   2. A field cursor that reads a record the way a text stream would
//   3. save_to_file: the records in order, written to a temporary file and renamed over the target
//   4. load_from_file: the records one by one, then the final update steps
//   5. list_saves: one summary line per save file of a folder
#include "world.h"

#include "text_util.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace colony {

namespace {

constexpr const char* kSaveMagic = "COLONY_SAVE_V1";

// Positions read from a file are kept within this many tiles of the origin, so that the terrain
// samplers never see coordinates whose tile numbers overflow.
constexpr float kPositionLimit = 100000.0f;
// Counters read from a file (the clock, death and birth counts, tiles mapped) stay within this,
// so that the hours and deaths still to come cannot overflow them.
constexpr int32_t kCounterLimit = 1000000000;
// A scout party's survey radius read from a file stays within this many tiles.
constexpr float kSurveyRadiusLimit = 100.0f;
// A file larger than this is refused rather than read into memory.
constexpr std::uintmax_t kMaxSaveBytes = 512u * 1024u * 1024u;
// list_saves looks at no more than this much of each file.
constexpr size_t kListPeekBytes = 4096;

// ---- 1. Formatting ----

// Appends the record parts of one line; numbers as a default text stream prints them.
struct LineWriter {
    std::string out;

    void tag(const char* t) { out += t; }
    void i(long long v) {
        char buf[24];
        auto r = std::to_chars(buf, buf + sizeof buf, v);
        out += '\t';
        out.append(buf, r.ptr);
    }
    void u(unsigned long long v) {
        char buf[24];
        auto r = std::to_chars(buf, buf + sizeof buf, v);
        out += '\t';
        out.append(buf, r.ptr);
    }
    // Floating-point values: six significant digits, plain or exponent notation, as %g writes them.
    void f(double v) {
        char buf[48];
        auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::general, 6);
        out += '\t';
        out.append(buf, r.ptr);
    }
    // A charted tile: x "," y.
    void tile(int x, int y) {
        char buf[32];
        buf[0] = '\t';
        char* end = buf + sizeof buf;
        auto r = std::to_chars(buf + 1, end - 13, x);  // leave room for the comma and y
        char* p = r.ptr;
        *p++ = ',';
        r = std::to_chars(p, end, y);
        out.append(buf, r.ptr);
    }
    void b(bool v) { out += v ? "\t1" : "\t0"; }
    // A word in the middle of a record: white space would split the record, so it becomes '_',
    // and an empty word is written as "-" so the fields after it stay in place.
    void word(const std::string& s) {
        out += '\t';
        if (s.empty()) {
            out += '-';
            return;
        }
        for (char c : s) out += text::is_space(c) ? '_' : c;
    }
    // A text at the end of a record runs to the end of the line: only line breaks are replaced.
    void text(const std::string& s) {
        out += '\t';
        for (char c : s) out += (c == '\n' || c == '\r') ? ' ' : c;
    }
    void end() { out += '\n'; }
};

// ---- 2. Reading fields ----

using text::is_space;

// Reads whitespace-separated fields from one line. Like a text stream, once one field cannot be
// read every later read fails too and leaves its target unchanged.
struct FieldCursor {
    const char* p;
    const char* end;
    bool ok = true;

    FieldCursor(const char* b, const char* e) : p(b), end(e) {}

    void skip_space() {
        while (p < end && is_space(*p)) ++p;
    }

    bool word(std::string& out) {
        if (!ok) return false;
        skip_space();
        const char* s = p;
        while (p < end && !is_space(*p)) ++p;
        if (p == s) return fail();
        out.assign(s, p);
        return true;
    }

    bool i64(long long& out, long long lo, long long hi) {
        if (!ok) return false;
        skip_space();
        const char* s = p;
        bool neg = false;
        if (p < end && (*p == '+' || *p == '-')) neg = (*p++ == '-');
        const char* digits = p;
        while (p < end && *p >= '0' && *p <= '9') ++p;
        if (p == digits) {
            p = s;
            return fail();
        }
        unsigned long long mag = 0;
        auto r = std::from_chars(digits, p, mag);
        if (r.ec != std::errc()) return fail();
        long long v;
        if (neg) {
            if (mag > 9223372036854775808ull) return fail();
            v = mag == 9223372036854775808ull ? INT64_MIN : -static_cast<long long>(mag);
        } else {
            if (mag > static_cast<unsigned long long>(INT64_MAX)) return fail();
            v = static_cast<long long>(mag);
        }
        if (v < lo || v > hi) return fail();
        out = v;
        return true;
    }

    bool i32(int32_t& out) {
        long long v;
        if (!i64(v, INT32_MIN, INT32_MAX)) return false;
        out = static_cast<int32_t>(v);
        return true;
    }

    bool u32(uint32_t& out) {
        long long v;
        if (!i64(v, 0, UINT32_MAX)) return false;
        out = static_cast<uint32_t>(v);
        return true;
    }

    bool flag(bool& out) {
        int32_t v;
        if (!i32(v)) return false;
        out = v != 0;
        return true;
    }

    // A decimal floating-point number: sign, digits with an optional point, optional exponent.
    // Infinities, NaN and values beyond the double range are refused.
    bool f64(double& out) {
        if (!ok) return false;
        skip_space();
        const char* s = p;
        const char* q = p;
        if (q < end && (*q == '+' || *q == '-')) ++q;
        bool neg = q > p && *p == '-';
        const char* mant = q;
        int digits = 0;
        while (q < end && *q >= '0' && *q <= '9') ++q, ++digits;
        if (q < end && *q == '.') {
            ++q;
            while (q < end && *q >= '0' && *q <= '9') ++q, ++digits;
        }
        if (digits == 0) return fail();
        if (q < end && (*q == 'e' || *q == 'E')) {
            const char* e = q + 1;
            if (e < end && (*e == '+' || *e == '-')) ++e;
            if (e < end && *e >= '0' && *e <= '9') {
                while (e < end && *e >= '0' && *e <= '9') ++e;
                q = e;
            }
        }
        double v = 0;
        auto r = std::from_chars(mant, q, v);
        if (r.ec != std::errc() || r.ptr != q || !std::isfinite(v)) {
            p = s;
            return fail();
        }
        p = q;
        out = neg ? -v : v;
        return true;
    }

    bool f32(float& out) {
        double v;
        if (!f64(v)) return false;
        if (std::fabs(v) > 3.4028234663852886e38) return fail();
        out = static_cast<float>(v);
        return true;
    }

    // The rest of the line after any leading white space.
    std::string rest_trimmed() {
        skip_space();
        return std::string(p, end);
    }
    // The rest of the line as it stands.
    std::string rest() { return std::string(p, end); }

    bool fail() {
        ok = false;
        return false;
    }
};

float clamp_position(float v) { return std::clamp(v, -kPositionLimit, kPositionLimit); }

// Parses the part of a FOG word before or after its comma: leading white space and a sign, then
// decimal digits; anything after the digits is ignored. False when there are no digits or the
// number does not fit in 32 bits.
bool parse_fog_coord(const char* b, const char* e, int32_t& out) {
    while (b < e && is_space(*b)) ++b;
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

bool read_whole_file(const std::string& path, std::string& out, bool& opened) {
    opened = false;
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return false;
    opened = true;
    out.clear();
    // Room for the whole file at once, so the text is not copied as it grows.
    if (std::fseek(f, 0, SEEK_END) == 0) {
        const long size = std::ftell(f);
        if (size > 0) out.reserve(static_cast<size_t>(std::min<long long>(size, static_cast<long long>(kMaxSaveBytes))));
        std::rewind(f);
    }
    char buf[65536];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) {
        if (out.size() + n > kMaxSaveBytes) {
            std::fclose(f);
            return false;
        }
        out.append(buf, n);
    }
    bool good = !std::ferror(f);
    std::fclose(f);
    return good;
}

// Splits text into lines at line feeds; a final line without a line feed counts as a line.
std::vector<std::string_view> split_lines(const std::string& text) {
    std::vector<std::string_view> lines;
    lines.reserve(static_cast<size_t>(std::count(text.begin(), text.end(), '\n')) + 1);
    size_t start = 0;
    while (start < text.size()) {
        size_t nl = text.find('\n', start);
        if (nl == std::string::npos) nl = text.size();
        std::string_view line(text.data() + start, nl - start);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        lines.push_back(line);
        start = nl + 1;
    }
    return lines;
}

// A HEADER line is readable when its mode and seed can be read.
bool header_readable(std::string_view line) {
    FieldCursor c(line.data(), line.data() + line.size());
    std::string tag;
    int32_t mode = 0;
    uint32_t seed = 0;
    return c.word(tag) && tag == "HEADER" && c.i32(mode) && c.u32(seed);
}

const char* cause_text_for(DeathCause cause) {
    if (cause == DeathCause::HYPOTHERMIA) return "Omega-1: Hypothermia";
    if (cause == DeathCause::DEHYDRATION) return "Omega-6: Fatal dehydration";
    return "Omega-4: Starvation cachexia";
}

}  // namespace

// ---- 3. Saving ----

bool ColonyWorld::save_to_file(const std::string& path, std::string* error) const {
    namespace fs = std::filesystem;
    LineWriter w;
    w.out.reserve(4096 + sites.size() * 160 + people.size() * 120 + routes.size() * 40);
    w.out += kSaveMagic;
    w.end();

    // HEADER
    w.tag("HEADER");
    w.i(static_cast<int>(mode));
    w.u(terrain.seed);
    w.b(instant_build);
    w.i(hours_elapsed);
    w.i(year);
    w.i(day);
    w.i(hour);
    w.i(current_tier);
    w.i(alive_count);
    w.f(charted_km2<double>(terrain.explored_count));
    w.f(base_x);
    w.f(base_y);
    w.f(sheltered_pct);
    w.end();

    // LEDGER
    w.tag("LEDGER");
    w.f(harvested_total);
    w.f(consumed_total);
    w.f(spoiled_total);
    w.i(casualty_count);
    w.i(birth_count);
    for (int v : deaths_by_cause) w.i(v);
    w.end();

    // TECH
    w.tag("TECH");
    for (const TechNodeSpec& n : tech_nodes) w.b(n.unlocked);
    w.end();

    // FOG_COUNT and FOG, 64 tiles a line
    std::vector<ExploredTile> tiles;
    terrain.export_explored_tiles(tiles);
    w.tag("FOG_COUNT");
    w.i(static_cast<long long>(tiles.size()));
    w.end();
    for (size_t i = 0; i < tiles.size(); ++i) {
        if (i % 64 == 0) w.tag("FOG");
        w.tile(tiles[i].first, tiles[i].second);
        if (i % 64 == 63 || i + 1 == tiles.size()) w.end();
    }

    // SITE, SITE_IN, SITE_OUT
    for (const SiteNode& s : sites) {
        w.tag("SITE");
        w.i(s.id);
        w.i(static_cast<int>(s.kind));
        w.i(s.catalog_index);
        w.f(s.x);
        w.f(s.y);
        w.b(s.built);
        w.f(s.build_progress);
        w.b(s.breaker_closed);
        w.f(s.threshold);
        w.b(s.invert_signal);
        w.i(s.crew_target);
        w.f(s.stock);
        w.b(is_decommissioned(s));
        w.end();
        if (!s.inputs.empty()) {
            w.tag("SITE_IN");
            w.i(s.id);
            for (const PinBuffer& b : s.inputs) w.f(b.amount);
            w.end();
        }
        if (!s.outputs.empty()) {
            w.tag("SITE_OUT");
            w.i(s.id);
            for (const PinBuffer& b : s.outputs) w.f(b.amount);
            w.end();
        }
    }

    // ROUTE
    for (const RouteWire& r : routes) {
        w.tag("ROUTE");
        w.i(r.from_site);
        w.i(r.to_site);
        w.i(static_cast<int>(r.road_upgrade));
        w.b(r.active);
        w.f(r.capacity_factor);
        w.f(r.delivered_total);
        w.end();
    }

    // PERSON
    for (const Person& p : people) {
        w.tag("PERSON");
        w.i(p.id);
        w.word(p.name);
        w.i(p.site);
        w.f(p.age_years);
        w.b(p.female);
        w.b(p.child);
        w.b(p.pregnant);
        w.b(p.alive);
        w.f(p.nutrition_pct);
        w.f(p.hydration_pct);
        w.f(p.fat_kg);
        w.f(p.muscle_kg);
        w.f(p.body_water_l);
        w.f(p.core_temp_c);
        w.f(p.fatigue_pct);
        w.f(p.skill);
        w.i(static_cast<int32_t>(p.death_cause));
        w.end();
    }

    // SCOUT; the survey radius follows the fields older files already had.
    for (const ScoutExpedition& s : scouts) {
        w.tag("SCOUT");
        w.word(s.name);
        w.i(s.home_site);
        w.f(s.x);
        w.f(s.y);
        w.f(s.target_x);
        w.f(s.target_y);
        w.f(s.home_x);
        w.f(s.home_y);
        w.b(s.returning);
        w.b(s.active);
        w.i(s.tiles_mapped);
        w.f(s.survey_radius);
        w.end();
    }

    // BENCHMARK
    for (const SurveyBenchmark& b : benchmarks) {
        w.tag("BENCHMARK");
        w.f(b.x);
        w.f(b.y);
        w.f(b.value);
        w.text(b.label);
        w.end();
    }

    // SITE_NAME
    for (const SiteNode& s : sites) {
        if (s.custom_name.empty()) continue;
        w.tag("SITE_NAME");
        w.i(s.id);
        w.text(s.custom_name);
        w.end();
    }

    // RULE
    for (const PersistentRule& r : rules) {
        w.tag("RULE");
        w.i(r.id);
        w.b(r.enabled);
        w.word(r.property);
        w.word(r.op);
        w.f(r.threshold);
        w.text(r.command);
        w.end();
    }

    // ALIAS
    for (const auto& [name, text] : aliases) {
        w.tag("ALIAS");
        w.word(name);
        w.text(text);
        w.end();
    }

    // The game goes to a temporary file beside the target, which replaces the target only
    // once every byte is written and the file is closed, so a failed save leaves the
    // previous file as it was.
    fs::path target(path);
    std::error_code ec;
    if (target.has_parent_path()) fs::create_directories(target.parent_path(), ec);
    fs::path dir = target.has_parent_path() ? target.parent_path() : fs::path(".");
    static unsigned serial = 0;
    std::string tmp_path;
    int fd = -1;
    for (int attempt = 0; attempt < 16 && fd < 0; ++attempt) {
        char suffix[48];
        std::snprintf(suffix, sizeof suffix, ".tmp-%ld-%u", static_cast<long>(::getpid()), ++serial);
        tmp_path = (dir / ("." + target.filename().string() + suffix)).string();
        fd = ::open(tmp_path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST) break;
    }
    if (fd < 0) {
        if (error) *error = "Cannot open file for writing: " + path;
        return false;
    }
    bool written = text::write_all(fd, w.out.data(), w.out.size());
    bool closed = ::close(fd) == 0;
    if (!written || !closed) {
        ::unlink(tmp_path.c_str());
        if (error) *error = "Cannot write save file: " + path;
        return false;
    }
    if (std::rename(tmp_path.c_str(), path.c_str()) != 0) {
        ::unlink(tmp_path.c_str());
        if (error) *error = "Cannot replace save file: " + path;
        return false;
    }
    return true;
}

// ---- 4. Loading ----

bool ColonyWorld::load_from_file(const std::string& path, std::string* error) {
    std::string content;
    bool opened = false;
    if (!read_whole_file(path, content, opened)) {
        if (error) *error = (opened ? "Invalid save header in: " : "Cannot open save file: ") + path;
        return false;
    }
    std::vector<std::string_view> lines = split_lines(content);
    if (lines.empty() || lines[0].find(kSaveMagic) == std::string_view::npos) {
        if (error) *error = "Invalid save header in: " + path;
        return false;
    }
    bool has_header = false;
    for (size_t i = 1; i < lines.size() && !has_header; ++i) has_header = header_readable(lines[i]);
    if (!has_header) {
        if (error) *error = "Save file has no readable HEADER record: " + path;
        return false;
    }

    // From here on the file replaces the running game; unlike a new game, a load also replaces
    // the terminal's rules and aliases (the file holds its own) and clears the forced commission
    // steps.
    reset_game_state();
    rules.clear();
    aliases.clear();
    commission_done_mask = 0;

    std::vector<ExploredTile> fog_tiles;
    {
        // Room for the charted tiles up front: a tile takes at least four characters of a FOG line.
        size_t room = 0;
        for (size_t li = 1; li < lines.size(); ++li)
            if (lines[li].substr(0, 3) == "FOG") room += lines[li].size() / 4;
        fog_tiles.reserve(room);
    }
    for (size_t li = 1; li < lines.size(); ++li) {
        std::string_view line = lines[li];
        FieldCursor c(line.data(), line.data() + line.size());
        std::string tag;
        if (!c.word(tag)) continue;  // empty line

        if (tag == "HEADER") {
            int32_t m = 0, tier = current_tier;
            uint32_t seed = kDefaultTerrainSeed;
            bool instant = false;
            int32_t pop = 0;
            double km2 = 0;
            c.i32(m);
            c.u32(seed);
            c.flag(instant);
            c.i32(hours_elapsed);
            c.i32(year);
            c.i32(day);
            c.i32(hour);
            c.i32(tier);
            c.i32(pop);
            c.f64(km2);
            c.f32(base_x);
            c.f32(base_y);
            c.f32(sheltered_pct);
            hours_elapsed = std::clamp(hours_elapsed, 0, kCounterLimit);
            year = std::clamp(year, 1, kCounterLimit);
            hour = std::clamp(hour, 0, 23);
            day = std::clamp(day, 1, 360);
            base_x = clamp_position(base_x);
            base_y = clamp_position(base_y);
            mode = m == 1 ? GameMode::CAMPAIGN : GameMode::SANDBOX;
            instant_build = instant;
            reseed_terrain(terrain, seed);
            init_tech_tree();
            current_tier = std::clamp(tier, 1, 7);
        } else if (tag == "LEDGER") {
            c.f64(harvested_total);
            c.f64(consumed_total);
            c.f64(spoiled_total);
            c.i32(casualty_count);
            c.i32(birth_count);
            for (int& v : deaths_by_cause) c.i32(v);
            casualty_count = std::clamp(casualty_count, 0, kCounterLimit);
            birth_count = std::clamp(birth_count, 0, kCounterLimit);
            for (int& v : deaths_by_cause) v = std::clamp(v, 0, kCounterLimit);
        } else if (tag == "TECH") {
            for (TechNodeSpec& n : tech_nodes) {
                int32_t v;
                if (!c.i32(v)) break;
                n.unlocked = v != 0;
                n.progress = n.unlocked ? 1.0f : 0.0f;
            }
        } else if (tag == "FOG") {
            std::string word;
            while (c.word(word)) {
                size_t comma = word.find(',');
                if (comma == std::string::npos) continue;
                int32_t tx, ty;
                const char* b = word.data();
                if (!parse_fog_coord(b, b + comma, tx) ||
                    !parse_fog_coord(b + comma + 1, b + word.size(), ty))
                    continue;
                if (std::abs(static_cast<long long>(tx)) > static_cast<long long>(kPositionLimit) ||
                    std::abs(static_cast<long long>(ty)) > static_cast<long long>(kPositionLimit))
                    continue;
                fog_tiles.emplace_back(tx, ty);
            }
        } else if (tag == "SITE") {
            int32_t id = 0, kind = 0, index = 0, crew_target = 1;
            float x = 0, y = 0, progress = 1.0f, threshold = 0.3f, stock = 0;
            bool built = true, breaker = true, invert = false, decommissioned = false;
            c.i32(id);
            c.i32(kind);
            c.i32(index);
            c.f32(x);
            c.f32(y);
            c.flag(built);
            c.f32(progress);
            c.flag(breaker);
            c.f32(threshold);
            c.flag(invert);
            c.i32(crew_target);
            c.f32(stock);
            c.flag(decommissioned);
            x = clamp_position(x);
            y = clamp_position(y);
            int32_t count = kind == 0   ? static_cast<int32_t>(catalog.roles.size())
                            : kind == 1 ? static_cast<int32_t>(catalog.stocks.size())
                            : kind == 2 ? static_cast<int32_t>(catalog.envs.size())
                                        : 0;
            int32_t si = -1;
            if (index >= 0 && index < count) {
                EndpointRef ep;
                ep.kind = static_cast<EndpointKind>(kind);
                ep.index = index;
                si = place_site(ep, x, y, true);
            }
            if (si < 0) {
                // No such catalog record: an inert removed site keeps the later ids aligned.
                SiteNode s;
                s.id = static_cast<int32_t>(sites.size());
                s.kind = static_cast<EndpointKind>(kind >= 0 && kind <= 2 ? kind : 0);
                s.catalog_index = index;
                s.x = x;
                s.y = y;
                s.built = built;
                s.build_progress = progress;
                s.breaker_closed = false;
                s.crew_target = 0;
                s.label = std::string(kDecommissionedLabel);
                sites.push_back(std::move(s));
                continue;
            }
            SiteNode& s = sites[si];
            for (int32_t pid : s.crew) {
                if (Person* p = person_by_id(pid)) p->site = -1;
            }
            s.crew.clear();
            s.built = built;
            s.build_progress = progress;
            s.breaker_closed = breaker;
            s.threshold = threshold;
            s.invert_signal = invert;
            s.crew_target = crew_target;
            s.stock = stock;
            // A removed site comes back removed: its crew freed and the routes its placement
            // wired dropped again.
            if (decommissioned) remove_site(si);
        } else if (tag == "SITE_IN" || tag == "SITE_OUT") {
            int32_t id = -1;
            c.i32(id);
            if (id < 0 || id >= static_cast<int32_t>(sites.size())) continue;
            std::vector<PinBuffer>& bufs = tag == "SITE_IN" ? sites[id].inputs : sites[id].outputs;
            for (PinBuffer& b : bufs) {
                if (!c.f32(b.amount)) break;
            }
        } else if (tag == "ROUTE") {
            int32_t from = -1, to = -1, upgrade = 0;
            bool active = true;
            float factor = 1.0f, delivered = 0;
            c.i32(from);
            c.i32(to);
            bool has_upgrade = c.i32(upgrade);
            c.flag(active);
            c.f32(factor);
            c.f32(delivered);
            int32_t r = connect_sites(from, to);
            if (r < 0) continue;
            RouteWire& rw = routes[r];
            if (has_upgrade && upgrade >= 0 && upgrade <= 255) rw.road_upgrade = static_cast<RoadUpgrade>(upgrade);
            else rw.road_upgrade = static_cast<RoadUpgrade>(0);
            rw.active = active;
            rw.capacity_factor = factor;
            rw.delivered_total = delivered;
        } else if (tag == "PERSON") {
            Person p;
            c.i32(p.id);
            c.word(p.name);
            c.i32(p.site);
            c.f32(p.age_years);
            c.flag(p.female);
            c.flag(p.child);
            c.flag(p.pregnant);
            c.flag(p.alive);
            c.f32(p.nutrition_pct);
            c.f32(p.hydration_pct);
            c.f32(p.fat_kg);
            c.f32(p.muscle_kg);
            c.f32(p.body_water_l);
            c.f32(p.core_temp_c);
            c.f32(p.fatigue_pct);
            c.f32(p.skill);
            int32_t cause = 0;
            c.i32(cause);
            p.death_cause = static_cast<DeathCause>(cause >= 0 && cause < kDeathCauseSlots ? cause : 0);
            if (!p.alive) p.cause_text = cause_text_for(p.death_cause);
            // A work site that does not exist, or was removed, leaves the colonist free.
            bool site_ok = p.site >= 0 && p.site < static_cast<int32_t>(sites.size()) &&
                           !is_decommissioned(sites[p.site]);
            if (!site_ok) p.site = -1;
            // Crews hold colonists' ids, as the death step and releases look them up.
            if (p.alive && p.site >= 0) sites[p.site].crew.push_back(p.id);
            people.push_back(std::move(p));
        } else if (tag == "SCOUT") {
            ScoutExpedition s;
            s.id = static_cast<int32_t>(scouts.size());
            s.lead_person = -1;
            s.home_site = -1;
            s.survey_radius = 11.0f;
            s.returning = false;
            s.active = true;
            s.tiles_mapped = 0;
            c.word(s.name);
            c.i32(s.home_site);
            c.f32(s.x);
            c.f32(s.y);
            c.f32(s.target_x);
            c.f32(s.target_y);
            c.f32(s.home_x);
            c.f32(s.home_y);
            c.flag(s.returning);
            c.flag(s.active);
            c.i32(s.tiles_mapped);
            c.f32(s.survey_radius);
            if (s.home_site < 0 || s.home_site >= static_cast<int32_t>(sites.size())) s.home_site = -1;
            s.x = clamp_position(s.x);
            s.y = clamp_position(s.y);
            s.target_x = clamp_position(s.target_x);
            s.target_y = clamp_position(s.target_y);
            s.home_x = clamp_position(s.home_x);
            s.home_y = clamp_position(s.home_y);
            s.survey_radius = std::clamp(s.survey_radius, 0.0f, kSurveyRadiusLimit);
            s.tiles_mapped = std::clamp(s.tiles_mapped, 0, kCounterLimit);
            scouts.push_back(std::move(s));
        } else if (tag == "BENCHMARK") {
            SurveyBenchmark b;
            b.x = 0;
            b.y = 0;
            b.value = 100.0f;
            c.f32(b.x);
            c.f32(b.y);
            c.f32(b.value);
            if (c.ok) {
                std::string label = c.rest();
                if (!label.empty() && label[0] == '\t') label.erase(0, 1);
                b.label = std::move(label);
            }
            benchmarks.push_back(std::move(b));
        } else if (tag == "SITE_NAME") {
            int32_t id;
            if (!c.i32(id)) continue;
            std::string name = c.rest_trimmed();
            if (id >= 0 && id < static_cast<int32_t>(sites.size()) && sites[id].id == id)
                sites[id].custom_name = std::move(name);
        } else if (tag == "RULE") {
            PersistentRule r;
            int32_t id = 0;
            bool enabled = true;
            float threshold = 0;
            std::string property, op;
            if (!(c.i32(id) && c.flag(enabled) && c.word(property) && c.word(op) && c.f32(threshold)))
                continue;
            r.id = id;
            r.enabled = enabled;
            r.property = std::move(property);
            r.op = std::move(op);
            r.threshold = threshold;
            r.command = c.rest_trimmed();
            r.last_trip_hour = -1;
            r.tripped = false;
            rules.push_back(std::move(r));
        } else if (tag == "ALIAS") {
            std::string name;
            if (!c.word(name)) continue;
            aliases[name] = c.rest_trimmed();
        }
        // Any other tag, FOG_COUNT among them, is ignored.
    }

    if (!fog_tiles.empty()) terrain.import_explored_tiles(fog_tiles);
    update_weather();
    update_fog_and_scouts();
    update_people_physiology();
    update_sites_and_production();
    update_global_ledger();
    update_tech_and_commissions();
    reset_histories();
    push_log(3, -1, "COLONY STATE LOADED FROM [" + path + "].");
    return true;
}

// ---- 5. Listing ----

std::vector<SaveSlotInfo> ColonyWorld::list_saves(const std::string& folder) const {
    namespace fs = std::filesystem;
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

        std::FILE* f = std::fopen(entry.path().c_str(), "rb");
        if (!f) continue;
        char buf[kListPeekBytes];
        size_t n = std::fread(buf, 1, sizeof buf, f);
        std::fclose(f);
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
        FieldCursor c(second.data(), second.data() + second.size());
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
        c.f64(km2);
        info.file_name = entry.path().filename().string();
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
