// Catalog name functions, good lookups and the text helpers the loader uses.
#include "catalog.h"

#include "text_util.h"

namespace colony {

// An out-of-range value, such as a LinkKind cast from 7, falls back to "MATERIAL", the name at
// index 0.
const char* Catalog::link_kind_name(LinkKind kind) {
    static const char* const names[] = {"MATERIAL", "MECH_WORK", "SIGNAL", "COMMAND", "PERSONNEL"};
    unsigned v = static_cast<unsigned>(kind);
    return v < 5 ? names[v] : names[0];
}

// Values past 12 fall back to the first name, "HAND".
const char* Catalog::medium_name(MediumKind medium) {
    static const char* const names[] = {"HAND", "BARROW", "WAGON", "FLUME", "PIPE", "SHAFT", "HARNESS",
                                        "VOICE", "RUNNER", "FLAG", "BELL", "HEAD", "AIR"};
    unsigned v = static_cast<unsigned>(medium);
    return v < 13 ? names[v] : names[0];
}

// Unlike the two functions above, an out-of-range tier does not reuse a table entry; it gets the
// generic "COMPATIBLE".
const char* Catalog::compat_tier_name(CompatTier tier) {
    static const char* const names[] = {"TIER 1: CANONICAL BLUEPRINT", "TIER 2: EXACT COMMODITY",
                                        "TIER 3: LOGISTICS RELAY",     "TIER 4: PHYSICAL SUBSTITUTE",
                                        "TIER 5: ENGINEERING HOOK",    "TIER 6: IMPROVISED BRIGADE"};
    unsigned v = static_cast<unsigned>(tier);
    return v < 6 ? names[v] : "COMPATIBLE";
}

// The out-of-range fallback "ANY" is shorter than the table's own "ANY TERRAIN" for value 0.
const char* Catalog::affinity_name(TerrainAffinity affinity) {
    static const char* const names[] = {"ANY TERRAIN",           "FOREST / TIMBER STAND", "RIVER / SPRING / CANAL",
                                        "CLAY PIT / FEN MARSH",  "LIMESTONE / ESCARPMENT", "IRON ORE SEAM",
                                        "ARABLE VALLEY SOIL",    "HIGH WIND RIDGE"};
    unsigned v = static_cast<unsigned>(affinity);
    return v < 8 ? names[v] : "ANY";
}

// Bits are visited from 0 to 20 and named ones are joined with " | ". For example, 0x3 gives
// "RAW_WATER | POTABLE_HYDRATION". Bits above 20 and the unnamed bits 16 and 19 are skipped, so
// 0x10000 alone gives "GENERAL".
std::string Catalog::describe_phys_tags(uint32_t tags) {
    // Bits 16 (live animals) and 19 (personnel) have no display name.
    static const char* const names[21] = {
        "RAW_WATER",       "POTABLE_HYDRATION", "GREY_LIQUOR",      "SOLID_FUEL",        "LIQUID_FUEL",
        "EDIBLE_KCAL",     "RAW_CROP",          "STRUCTURAL_MASS",  "MINERAL_EARTH",     "METAL_TOOL",
        "FIBER_TEXTILE",   "ORGANIC_FERTILIZER", "WASTE_HEAT_FLUE", "MECH_TORQUE_KWH",   "MEDICAL_SANITARY",
        "VESSEL_CONTAINER", nullptr,            "SENSOR_SIGNAL",    "RELAY_COMMAND",     nullptr,
        "UNIVERSAL_PAYLOAD"};
    std::string out;
    for (unsigned bit = 0; bit < 21; ++bit) {
        if (!(tags & (1u << bit)) || !names[bit]) continue;
        if (!out.empty()) out += " | ";
        out += names[bit];
    }
    if (out.empty()) out = "GENERAL";
    return out;
}

// Negative or too-large indices return the static fallback. Otherwise the reference points into
// goods and lasts only until that vector changes.
const std::string& Catalog::good_code(int32_t good) const {
    static const std::string fallback = "SIGNAL";
    if (good < 0 || static_cast<size_t>(good) >= goods.size()) return fallback;
    return goods[static_cast<size_t>(good)].code;
}

const std::string& Catalog::good_name(int32_t good) const {
    static const std::string fallback = "Signal / Control";
    if (good < 0 || static_cast<size_t>(good) >= goods.size()) return fallback;
    return goods[static_cast<size_t>(good)].name;
}

// A pair is consumed as a unit, so "\\\\t" yields a backslash followed by 't', not a TAB.
std::string unescape_tsv(std::string_view field) {
    std::string out;
    out.reserve(field.size());
    for (size_t i = 0; i < field.size(); ++i) {
        char c = field[i];
        // A backslash as the last character has no partner and is copied as written.
        if (c == '\\' && i + 1 < field.size()) {
            char n = field[i + 1];
            if (n == '\\') { out += '\\'; ++i; continue; }
            if (n == 't') { out += '\t'; ++i; continue; }
            if (n == 'n') { out += '\n'; ++i; continue; }
        }
        out += c;
    }
    return out;
}

// Forwards to text::contains_ci.
bool contains_ci(std::string_view haystack, std::string_view keyword) { return text::contains_ci(haystack, keyword); }

}  // namespace colony
