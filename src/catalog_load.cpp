// The catalog's TSV loader: file reading, line splitting, field parsing and the values derived from codes and keywords.
#include "catalog_internal.h"

// Sections: number readers · unit and good tables · role keyword rules · line readers · the loaders

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <initializer_list>
#include <limits>

#include "text_util.h"

namespace colony {

// ---- Number readers ----

namespace catalog_detail {

using text::is_digit;
using text::is_space;

// Worked cases: "  -3.5kg" reads -3.5, ".5" reads 0.5, and "." and "-inf" read 0. "1e40" is out of
// range for from_chars and reads 0. "2e9" is capped to 1e9, and "-2e9" to -1e9, because the cap is
// applied before the sign.
float read_float(std::string_view field) {
    size_t i = 0;
    while (i < field.size() && is_space(field[i])) ++i;
    bool negative = false;
    // The sign is consumed here because from_chars rejects a leading '+'. After a sign, "+-5" has
    // no digit to start and reads 0.
    if (i < field.size() && (field[i] == '+' || field[i] == '-')) {
        negative = field[i] == '-';
        ++i;
    }
    // Only plain decimal numbers: no "inf", "nan" or hexadecimal forms.
    bool starts = i < field.size() &&
                  (is_digit(field[i]) || (field[i] == '.' && i + 1 < field.size() && is_digit(field[i + 1])));
    if (!starts) return 0.0f;
    float value = 0.0f;
    auto res = std::from_chars(field.data() + i, field.data() + field.size(), value, std::chars_format::general);
    if (res.ec != std::errc() || !std::isfinite(value)) return 0.0f;
    // Far above any rate or amount a catalog gives, and far enough below the float range that no
    // hour of simulation multiplies it into an infinity.
    value = std::min(value, kMaxCatalogNumber);
    // Negating after the cap keeps both signs within the same bound.
    return negative ? -value : value;
}

// Integer columns hold their value at the ends of the 32-bit range, and read no digits as 0.
int32_t read_int(std::string_view field) { return text::read_leading_int_saturating(field); }

}  // namespace catalog_detail

namespace {

using catalog_detail::read_float;
using catalog_detail::read_int;

// Matching is exact and case-sensitive. An empty list gives false.
bool is_one_of(const std::string& s, std::initializer_list<const char*> words) {
    for (const char* w : words)
        if (s == w) return true;
    return false;
}

// True at the first keyword contains_ci accepts. An empty list gives false.
bool contains_any(const std::string& text, std::initializer_list<const char*> keywords) {
    for (const char* k : keywords)
        if (contains_ci(text, k)) return true;
    return false;
}

// ---- Unit and good tables ----

uint32_t unit_color(const std::string& code) {
    // Codes are checked in order by exact match. Any unlisted code gets the last color.
    if (is_one_of(code, {"TIME", "SIGNAL", "GOVERNANCE"})) return 0xffd8c858;
    if (code == "WATER") return 0xffe8a838;
    if (is_one_of(code, {"TIMBER", "AGRICULTURE"})) return 0xff589858;
    if (is_one_of(code, {"THERMAL", "FOUNDRY"})) return 0xff4068e8;
    if (is_one_of(code, {"LIVESTOCK", "FOOD_PROCESSING"})) return 0xff58b8d8;
    if (is_one_of(code, {"POPULATION", "HEALTH", "SANITATION"})) return 0xff9888e0;
    if (is_one_of(code, {"STRUCTURAL", "CERAMICS", "MACHINERY"})) return 0xffa8b4c0;
    return 0xffc8d0d8;
}

// Every code in a row shares that row's attributes.
struct GoodRow {
    std::initializer_list<const char*> codes;
    uint32_t tags;
    float kcal;
    float fuel;
    float water;
    uint32_t color;
};

constexpr uint32_t kPlainGood = 0xffd8d4c8;

// The physical attributes of the goods the economy knows by code; any other good is
// structural mass and mineral earth.
void apply_good_table(GoodSpec& g) {
    // The array is built once, on first use.
    static const GoodRow rows[] = {
        {{"LOG", "TIMBER"}, 0x88, 0, 14.0f, 0, 0xff589878},
        {{"FIREWOOD"}, 0x88, 0, 15.5f, 0, 0xff4888c8},
        {{"CHARCOAL"}, 0x108, 0, 29.5f, 0, 0xff4478e8},
        {{"BARK"}, 0xc08, 0, 11.0f, 0, kPlainGood},
        {{"STRAW"}, 0xc88, 0, 12.0f, 0, kPlainGood},
        {{"SMOKE"}, 0x1000, 0, 4.5f, 0, 0xff708098},
        {{"ASH"}, 0x4900, 0, 0, 0, kPlainGood},
        {{"RAW_WATER"}, 0x5, 0, 0, 0.85f, 0xffd09838},
        {{"POTABLE_WATER"}, 0x4003, 0, 0, 1.0f, 0xfff0c858},
        {{"WASTEWATER"}, 0x804, 0, 0, 0, 0xff887850},
        {{"WATER_POWER", "WIND_POWER", "DRAFT_WORK", "MECHANICAL_WORK"}, 0x2000, 0, 0, 0, 0xff50d8f0},
        {{"BREAD"}, 0x20, 2450, 0, 0, 0xff60b8e8},
        {{"RATION"}, 0x22, 1850, 0, 0.35f, 0xff58b0e0},
        {{"MEAT", "FISH"}, 0x60, 2100, 0, 0, kPlainGood},
        {{"CHEESE"}, 0x20, 3100, 0, 0, kPlainGood},
        {{"PICKLE", "DRIED_FOOD", "EGG"}, 0x20, 1600, 0, 0, kPlainGood},
        {{"GRAIN", "FLOUR"}, 0x860, 1400, 0, 0, kPlainGood},
        {{"VEGETABLE"}, 0x860, 750, 0, 0, kPlainGood},
        {{"SHEAF", "STANDING_GRAIN", "SEED"}, 0x840, 0, 0, 0, kPlainGood},
        {{"ALE"}, 0x22, 450, 0, 0.9f, kPlainGood},
        {{"VINEGAR"}, 0x4002, 0, 0, 0.5f, kPlainGood},
        {{"OIL"}, 0x30, 7500, 36.0f, 0, kPlainGood},
        {{"TAR_GREASE", "WAX"}, 0x10, 0, 36.0f, 0, kPlainGood},
        {{"CANDLE"}, 0x4008, 0, 18.0f, 0, kPlainGood},
        {{"SOAP", "MEDICINE"}, 0x4000, 0, 0, 0, kPlainGood},
        {{"STONE", "BRICK", "MORTAR", "LIME", "CLAY", "EARTH", "SPOIL", "SALT"}, 0x180, 0, 0, 0, kPlainGood},
        {{"IRON_ORE"}, 0x300, 0, 0, 0, kPlainGood},
        {{"IRON", "TOOLS", "HARDWARE", "WOODCRAFT"}, 0x280, 0, 0, 0, kPlainGood},
        {{"POTTERY", "WICKER", "CHAMBER_POT", "VEHICLE"}, 0x8080, 0, 0, 0, kPlainGood},
        {{"FIBER", "WOOL", "YARN", "CLOTHING", "HIDE", "LEATHER", "FOOTWEAR", "HARNESS"}, 0x400, 0, 0, 0, kPlainGood},
        {{"CLOTH", "RAGS"}, 0x4400, 0, 0, 0, kPlainGood},
        {{"COMPOST", "EXCRETA", "BONE_MEAL", "BONE", "CADAVER"}, 0x800, 0, 0, 0, kPlainGood},
        {{"LIVESTOCK", "DRAFT_ANIMAL"}, 0x10040, 0, 0, 0, kPlainGood},
    };
    // The first row listing the code wins, so a code listed in two rows would only ever get the
    // first row.
    for (const GoodRow& r : rows) {
        if (!is_one_of(g.code, r.codes)) continue;
        g.phys_tags = r.tags;
        g.kcal_per_unit = r.kcal;
        g.fuel_mj_per_kg = r.fuel;
        g.water_fraction = r.water;
        g.color = r.color;
        return;
    }
    // An unlisted good gets the same tags as the STONE row and the plain color. Its kcal, fuel and
    // water keep whatever they held before.
    g.phys_tags = 0x180;
    g.color = kPlainGood;
}

// ---- Role keyword rules ----

void derive_role_values(RoleSpec& r) {
    // The three flags are independent and a role may set several. The class below picks one by
    // priority.
    const std::string& u = r.unit_code;
    r.is_carrier = u == "TRANSPORT" ||
                   contains_any(r.title, {"CARRIER", "HAULER", "BARROW", "WAGON", "RUNNER", "PORTER", "DROVER",
                                          "BARGE", "BOAT", "RELAY"}) ||
                   contains_any(r.section, {"TRANSPORT", "CARRY", "DELIVERY", "HAUL"});
    r.is_signal = is_one_of(u, {"TIME", "GOVERNANCE", "SIGNAL"}) ||
                  contains_any(r.title, {"SENTINEL", "WATCHER", "COMPARATOR", "KEEPER", "TALLY", "CLERK", "DISPATCH",
                                         "READER", "BELL", "FLAG", "GATE", "LATCH"}) ||
                  contains_any(r.section, {"LOGIC", "SIGNAL", "AUDIT"});
    r.is_thermal = is_one_of(u, {"THERMAL", "FOUNDRY"}) ||
                   contains_any(r.title, {"KILN", "FURNACE", "BLOOM", "FORGE", "SMITH", "OVEN", "BOILER", "CAULDRON",
                                          "HEARTH", "CLAMP", "ROASTER", "BRAZIER", "FIREBOX", "STOKER"});

    const bool extraction = r.category == "EXTRACTION";
    // Worked case: the title "BELL RUNNER" is both signal (BELL) and carrier (RUNNER), so it gets
    // class 5. It still gets workload 1.35, because the workload test checks the carrier flag
    // before the signal flag.
    if (r.is_signal) r.process_class = 5;
    else if (r.is_carrier) r.process_class = 4;
    else if (r.is_thermal) r.process_class = 1;
    else if (extraction ||
             contains_any(r.title, {"FELLER", "QUARRY", "MINER", "DIGGER", "WELL", "FORAGER", "FISHER", "REAPER"}))
        r.process_class = 0;
    else if (contains_any(r.title, {"MILL", "SAW", "LOOM", "SPIN", "LATHE", "GRIND", "WHEEL", "CRUSH", "WINCH"}))
        r.process_class = 2;
    else if (contains_any(r.title, {"VAT", "TANK", "PIT", "TANNER", "BREW", "STEEP", "RETT", "SOAP", "COMPOST",
                                    "CISTERN", "PICKLE", "CHEESE"}))
        r.process_class = 3;
    else if (is_one_of(u, {"HEALTH", "POPULATION", "SANITATION"}) ||
             contains_any(r.title, {"NURSE", "MIDWIFE", "HEALER", "WARD", "LATRINE", "BATH"}))
        r.process_class = 6;
    else r.process_class = 7;

    // Earlier tests win. For example, "WOOD QUARRY" is FOREST, not LIMESTONE, and a title with
    // both "WELL" and "FISHER" is RIVER.
    if (u == "TIMBER" || contains_any(r.title, {"FELLER", "BARK", "WOOD"}) ||
        contains_any(r.description, {"forest", "timber"}))
        r.affinity = TerrainAffinity::FOREST;
    else if (u == "WATER" || contains_any(r.title, {"RIVER", "CANAL", "SLUICE", "WEIR", "FISHER", "AQUIFER", "WELL"}))
        r.affinity = TerrainAffinity::RIVER;
    else if (u == "CERAMICS" || contains_any(r.title, {"CLAY", "BRICK", "PEAT", "REED"}))
        r.affinity = TerrainAffinity::CLAY_FEN;
    else if (contains_any(r.title, {"QUARRY", "STONE", "LIME"}))
        r.affinity = TerrainAffinity::LIMESTONE;
    else if (contains_any(r.title, {"IRON_ORE", "BOG_ORE", "MINE"}))
        r.affinity = TerrainAffinity::IRON_ORE;
    else if (is_one_of(u, {"AGRICULTURE", "LIVESTOCK"}) || contains_any(r.title, {"PLOW", "CROP", "GRAIN", "PASTURE"}))
        r.affinity = TerrainAffinity::ARABLE;
    else if (contains_any(r.title, {"WIND", "SEMAPHORE", "BEACON", "LOOKOUT"}))
        r.affinity = TerrainAffinity::WIND_RIDGE;
    else r.affinity = TerrainAffinity::ANY;

    // Class 1 here means a thermal role that is neither signal nor carrier.
    if (extraction || r.is_carrier || r.process_class == 1) r.workload_factor = 1.35f;
    else if (r.is_signal) r.workload_factor = 0.85f;
    else r.workload_factor = 1.05f;

    // A listed unit code outranks the carrier and extraction tests.
    if (is_one_of(u, {"TIME", "HEALTH", "FOUNDRY", "MACHINERY", "STRUCTURAL"})) r.skill_difficulty = 0.65f;
    else if (r.is_carrier || extraction) r.skill_difficulty = 0.2f;
    else r.skill_difficulty = 0.4f;
}

// Words must match exactly in uppercase. An empty or unknown word gives HAND.
MediumKind medium_from_word(const std::string& w) {
    if (w == "BARROW") return MediumKind::BARROW;
    if (w == "WAGON" || w == "PACK") return MediumKind::WAGON;
    if (w == "FLUME") return MediumKind::FLUME;
    if (w == "PIPE") return MediumKind::PIPE;
    if (w == "SHAFT") return MediumKind::SHAFT;
    if (w == "HARNESS") return MediumKind::HARNESS;
    if (w == "VOICE") return MediumKind::VOICE;
    if (w == "RUNNER" || w == "WALK") return MediumKind::RUNNER;
    if (w == "FLAG") return MediumKind::FLAG;
    if (w == "BELL" || w == "HORN") return MediumKind::BELL;
    if (w == "HEAD") return MediumKind::HEAD;
    if (w == "AIR") return MediumKind::AIR;
    return MediumKind::HAND;
}

LinkKind link_kind_from_letter(const std::string& s) {
    // Only a single uppercase letter selects a kind. Anything longer, empty, lowercase, or another
    // letter gives MATERIAL.
    if (s.size() != 1) return LinkKind::MATERIAL;
    switch (s[0]) {
        case 'C': return LinkKind::COMMAND;
        case 'S': return LinkKind::SIGNAL;
        case 'W': return LinkKind::MECH_WORK;
        case 'P': return LinkKind::PERSONNEL;
        default: return LinkKind::MATERIAL;
    }
}

// `format` must hold exactly one %lld. Output longer than the buffer is truncated.
std::string numbered(const char* format, long long n) {
    char buf[48];
    std::snprintf(buf, sizeof buf, format, n);
    return buf;
}

// ---- Line readers (fields[0] is the kind letter) ----

using Fields = std::vector<std::string_view>;

// A row with an empty code is dropped. A repeated code points the lookup at the later unit, while
// the earlier one stays in the vector.
void read_unit(Catalog& cat, const Fields& f) {
    UnitSpec u;
    u.code = std::string(f[1]);
    if (u.code.empty()) return;
    // The index always equals the unit's position in cat.units.
    u.index = static_cast<int32_t>(cat.units.size());
    u.abbrev = u.code.substr(0, 3);
    u.name = unescape_tsv(f[2]);
    u.color = unit_color(u.code);
    cat.unit_by_code[u.code] = u.index;
    cat.units.push_back(std::move(u));
}

void read_good(Catalog& cat, const Fields& f) {
    GoodSpec g;
    g.code = std::string(f[1]);
    if (g.code.empty()) return;
    g.index = static_cast<int32_t>(cat.goods.size());
    g.name = unescape_tsv(f[2]);
    g.unit = unescape_tsv(f[3]);
    // Like every float column, an unreadable field gives 0.
    g.quantity_value = read_float(f[4]);
    apply_good_table(g);
    cat.good_by_code[g.code] = g.index;
    cat.goods.push_back(std::move(g));
}

void read_stock(Catalog& cat, const Fields& f) {
    StockSpec s;
    s.code = std::string(f[1]);
    if (s.code.empty()) return;
    s.index = static_cast<int32_t>(cat.stocks.size());
    // The stock is registered under both its plain and its "$"-prefixed code. Links name it by the
    // prefixed one.
    s.ref_code = "$" + s.code;
    // Index 0 gets "STK.01".
    s.designation = numbered("STK.%02lld", s.index + 1LL);
    s.label = std::string(f[2]);
    // Clamped to [0, 1]: "1.5" gives 1, and "-0.2" gives 0.
    s.spoilage_per_day = std::clamp(read_float(f[3]), 0.0f, 1.0f);
    cat.stock_by_code[s.code] = s.index;
    cat.stock_by_code[s.ref_code] = s.index;
    cat.stocks.push_back(std::move(s));
}

void read_env(Catalog& cat, const Fields& f) {
    EnvSpec e;
    e.code = std::string(f[1]);
    if (e.code.empty()) return;
    e.index = static_cast<int32_t>(cat.envs.size());
    // Links name a source by this "~"-prefixed form. Index 0 gets the designation "ENV.01".
    e.ref_code = "~" + e.code;
    e.designation = numbered("ENV.%02lld", e.index + 1LL);
    cat.env_by_code[e.code] = e.index;
    cat.env_by_code[e.ref_code] = e.index;
    cat.envs.push_back(std::move(e));
}

void read_role(Catalog& cat, const Fields& f, std::unordered_map<std::string, int32_t>& per_unit_count) {
    RoleSpec r;
    r.code = std::string(f[1]);
    if (r.code.empty()) return;
    r.index = static_cast<int32_t>(cat.roles.size());
    r.unit_code = std::string(f[2]);
    r.section = std::string(f[3]);
    r.title = std::string(f[4]);
    // A zero, empty or negative crew becomes 1.
    r.crew = std::clamp(read_int(f[5]), 1, 999);
    r.shift = std::string(f[6]);
    r.category = std::string(f[7]);
    r.description = unescape_tsv(f[8]);

    // Only units on earlier lines are found. A role naming a later or unknown unit keeps its
    // default unit_index.
    auto unit = cat.unit_by_code.find(r.unit_code);
    if (unit != cat.unit_by_code.end()) {
        r.unit_index = unit->second;
        cat.units[static_cast<size_t>(unit->second)].role_indices.push_back(r.index);
    }
    // The count is kept per unit code even if the unit is unknown. For example, the third role
    // under "TIMBER" gets "TIM.003".
    int32_t n = ++per_unit_count[r.unit_code];
    r.designation = r.unit_code.substr(0, 3) + numbered(".%03lld", n);

    derive_role_values(r);
    cat.role_by_code[r.code] = r.index;
    cat.roles.push_back(std::move(r));
}

void read_link(Catalog& cat, const Fields& f) {
    CanonicalLink l;
    // The index is the link's position, which build_link_index relies on.
    l.index = static_cast<int32_t>(cat.links.size());
    l.from_code = std::string(f[1]);
    l.to_code = std::string(f[2]);
    l.link_kind = link_kind_from_letter(std::string(f[3]));
    l.rate = read_float(f[4]);
    l.unit = std::string(f[5]);
    l.medium_word = std::string(f[6]);
    l.medium = medium_from_word(l.medium_word);
    l.description = unescape_tsv(f[7]);
    l.column8 = read_int(f[8]);
    // Only goods on earlier lines are found. An empty or unknown code gives -1.
    auto good = f[9].empty() ? cat.good_by_code.end() : cat.good_by_code.find(std::string(f[9]));
    l.good = good != cat.good_by_code.end() ? good->second : -1;
    cat.links.push_back(std::move(l));
}

// n tabs give n+1 fields, and adjacent tabs give empty fields. Even an empty line gives one field,
// so f[0] always exists.
void split_tabs(std::string_view line, Fields& out) {
    out.clear();
    size_t start = 0;
    while (true) {
        size_t tab = line.find('\t', start);
        if (tab == std::string_view::npos) {
            out.push_back(line.substr(start));
            return;
        }
        out.push_back(line.substr(start, tab - start));
        start = tab + 1;
    }
}

}  // namespace

// ---- The loaders ----

bool Catalog::load_from_tsv_content(const std::string& text, std::string* error) {
    // Parsing goes into a fresh catalog, so a failed load leaves *this untouched.
    Catalog fresh;
    std::unordered_map<std::string, int32_t> per_unit_count;
    std::string_view rest(text);
    if (rest.substr(0, 3) == "\xEF\xBB\xBF") rest.remove_prefix(3);  // byte-order mark

    Fields f;
    while (!rest.empty()) {
        size_t lf = rest.find('\n');
        std::string_view line = rest.substr(0, lf);
        // A last line without a newline is taken whole.
        rest.remove_prefix(lf == std::string_view::npos ? rest.size() : lf + 1);

        if (line.empty() || line[0] == '#') continue;
        // A line holding only "\r" becomes empty here. Its single empty field then fails the
        // one-character kind test and is skipped.
        if (line.back() == '\r') line.remove_suffix(1);
        split_tabs(line, f);
        // The kind field must be exactly one character.
        if (f[0].size() != 1) continue;
        const size_t n = f.size();
        // Rows with too few fields are dropped silently. Units must precede their roles, and goods
        // must precede their links.
        switch (f[0][0]) {
            case 'U': if (n >= 3) read_unit(fresh, f); break;
            case 'G': if (n >= 5) read_good(fresh, f); break;
            case 'R': if (n >= 9) read_role(fresh, f, per_unit_count); break;
            case 'S': if (n >= 4) read_stock(fresh, f); break;
            case 'E': if (n >= 2) read_env(fresh, f); break;
            case 'L': if (n >= 10) read_link(fresh, f); break;
            default: break;
        }
    }

    // A catalog without units or roles cannot run a colony: refuse it and keep the old one.
    if (fresh.units.empty() || fresh.roles.empty()) {
        if (error) *error = fresh.units.empty() ? "Colony catalog holds no units" : "Colony catalog holds no roles";
        return false;
    }
    // Both builders run on the fresh catalog before the move, so the pins and the index come with
    // it.
    catalog_detail::build_role_pins(fresh);
    catalog_detail::build_link_index(fresh);
    // Only successful loads take a number, so each accepted catalog gets a larger revision than
    // the one before.
    static uint64_t last_revision = 0;   // main thread only, as the whole catalog
    fresh.revision = ++last_revision;
    *this = std::move(fresh);
    return true;
}

bool Catalog::load_from_tsv(const std::string& path, std::string* error) {
    // A named pipe or a device is refused without waiting on it.
    int fd = -1;
    uint64_t size = 0;
    // MISSING and NOT_REGULAR return before any read.
    switch (text::open_regular_file(path.c_str(), fd, size)) {
        case text::OpenResult::MISSING:
            if (error) *error = "Cannot open colony TSV file: " + path;
            return false;
        case text::OpenResult::NOT_REGULAR:
            if (error) *error = "Colony TSV file is not a regular file: " + path;
            return false;
        case text::OpenResult::OPENED: break;
    }
    std::string text;
    // The size is only a capacity hint; the read goes to end of file.
    text.reserve(static_cast<size_t>(size));
    // The descriptor is closed whether or not the read succeeded, before the result is checked.
    const bool failed = !text::read_to_end(fd, text, UINT64_MAX);
    ::close(fd);
    if (failed) {
        if (error) *error = "Cannot read colony TSV file: " + path;
        return false;
    }
    std::string reason;
    if (!load_from_tsv_content(text, &reason)) {
        // The path is appended, for example "Colony catalog holds no units: " followed by the
        // path.
        if (error) *error = reason + ": " + path;
        return false;
    }
    return true;
}

}  // namespace colony
