// Tests of the compendium dossiers' authored texts: the forms, lengths, vocabularies and totals they keep to.
#include <gtest/gtest.h>

#include <cctype>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "compendium_data.h"

using colony::CompendiumFlow;
using colony::CompendiumLogicGate;
using colony::UnitCompendiumEntry;

namespace {

// Shorthand for the dossier table walked by every test below.
const std::vector<UnitCompendiumEntry>& units() { return colony::get_unit_compendium_entries(); }

// compare limits the compared span to what s holds, so a prefix longer than s gives a mismatch
// rather than a read past the end.
bool starts_with(const std::string& s, const std::string& p) { return s.compare(0, p.size(), p) == 0; }
// The size check comes first because s.size() - p.size() would wrap around for a suffix longer
// than s.
bool ends_with(const std::string& s, const std::string& p) {
    return s.size() >= p.size() && s.compare(s.size() - p.size(), p.size(), p) == 0;
}
// Counts non-overlapping matches: the search resumes after the whole needle, so "aaa" holds "aa"
// once.
size_t count_of(const std::string& s, const std::string& needle) {
    size_t n = 0;
    for (size_t at = s.find(needle); at != std::string::npos; at = s.find(needle, at + needle.size())) ++n;
    return n;
}
// Sentences of a text that ends with a full stop: each ". " inside ends one more.
size_t sentence_count(const std::string& s) { return count_of(s, ". ") + 1; }
// Bytes pass through unsigned char so the multi-byte signs above 0x7F reach std::isupper as
// non-negative values; has_lower below does the same.
bool has_upper(const std::string& s) {
    for (unsigned char c : s)
        if (std::isupper(c)) return true;
    return false;
}
bool has_lower(const std::string& s) {
    for (unsigned char c : s)
        if (std::islower(c)) return true;
    return false;
}

// Source codes that may follow "~" in prose and "~~" in a flow's peer.
const std::set<std::string> kEnvCodes = {
    "AIR_TEMPERATURE", "APIARY", "AQUIFER", "BEDDING_IN_USE", "BUILT_FABRIC", "CLAY_PIT", "CLOTHES_IN_USE",
    "DEBRIS_HEAP", "DRAFT_HERD", "FIELD_CROP", "FIELD_SOIL", "GRAVEL_BAR", "GROUND_WETNESS", "LEACH_BED",
    "LIVING_BODIES", "MESS_TABLE", "MINE_AIR", "MINE_ROOF", "ORE_BODY", "PRECIPITATION", "QUARRY_LEDGE", "RIVER",
    "ROAD_NETWORK", "ROCK_FACE", "SAND_PIT", "SMOKE", "SPOIL_HEAP", "STEAM", "STREET_LITTER", "SUBSOIL",
    "WASTEWATER", "WIND", "WOODLAND"};
// Store codes that may follow "$" in prose and "$$" in a flow's peer.
const std::set<std::string> kStoreCodes = {
    "CALCINED_BONE_MEAL_BIN", "CHARCOAL_DEPOT", "CLEAN_THRESHED_GRAIN_SILO", "CURED_COMPOST_HEAP", "GRANARY_PITS",
    "MILLED_FLOUR_SILO", "MORTUARY_CADAVER_INTAKE", "POTABLE_WATER_CISTERN", "QUARRY_STONE_YARD",
    "QUICKLIME_KILN_BIN", "RAW_AQUIFER_WELL_SUMP", "RAW_BLOOM_IRON_STACK", "RAW_EXCRETA_PIT", "RAW_LOG_TIMBER_YARD",
    "RENDERED_CORPSE_TALLOW_DRUM", "SPLIT_FIREWOOD_STACK", "STANDARD_WORKWEAR_TUNICS_BIN",
    "STRIPPED_CONVICT_RAGS_BIN", "TOOL_MINING_PICKS_LOCKER", "WOVEN_COARSE_CLOTH_BOLTS"};

// Names of all dossiers, used to recognise a unit named inside another text.
std::set<std::string> unit_names() {
    std::set<std::string> out;
    for (const UnitCompendiumEntry& e : units()) out.insert(e.unit_name);
    return out;
}

// Every text of the three tables, labelled for failure messages.
std::vector<std::pair<std::string, std::string>> all_texts() {
    std::vector<std::pair<std::string, std::string>> out;
    for (const UnitCompendiumEntry& e : units()) {
        const std::string& u = e.unit_name;
        // Twelve string fields per dossier, each labelled with the unit name.
        for (const std::string* s : {&e.unit_name, &e.title, &e.category, &e.group_key, &e.circuit_analogy,
                                     &e.footprint, &e.topographic_anchor, &e.elevation_guideline,
                                     &e.placement_strategy, &e.commute_sensitivity, &e.operational_purpose,
                                     &e.wiring_topology})
            out.emplace_back(u, *s);
        // Flow texts from both the input and the output list, labelled "<unit> flow".
        for (const auto* list : {&e.inputs, &e.outputs})
            for (const CompendiumFlow& f : *list)
                for (const std::string* s : {&f.commodity, &f.rate, &f.peer_node, &f.medium, &f.purpose})
                    out.emplace_back(u + " flow", *s);
        for (const CompendiumLogicGate& g : e.logic_gates)
            for (const std::string* s : {&g.role_name, &g.gate_type, &g.description}) out.emplace_back(u + " gate", *s);
    }
    // Bus texts are labelled by bus number, rules with the bare word "rule".
    for (const colony::MacroBusEntry& b : colony::get_macro_buses())
        for (const std::string* s : {&b.name, &b.origin, &b.description, &b.destinations})
            out.emplace_back("bus " + std::to_string(b.bus_number), *s);
    for (const std::string& r : colony::get_circuit_golden_rules()) out.emplace_back("rule", r);
    return out;
}

// The prose fields of a dossier, in which stores and sources are written with one sign.
std::vector<const std::string*> prose_fields(const UnitCompendiumEntry& e) {
    // Title, footprint and flow rows are left out; flow peers write stores and sources with two
    // signs and are checked on their own in CompendiumFlows.
    std::vector<const std::string*> out = {&e.topographic_anchor, &e.elevation_guideline, &e.placement_strategy,
                                           &e.commute_sensitivity, &e.operational_purpose, &e.wiring_topology};
    for (const CompendiumLogicGate& g : e.logic_gates) out.push_back(&g.description);
    return out;
}

// The first matching marker decides, so a name holding both "_AND_" and "COMPARATOR" counts as an
// AND Gate; "_AND_" and "_OR_" need underscores on both sides, so a leading "AND_" or a word such
// as "FLOOR_X" does not match; with no marker the role is a Signal Relay.
std::string expected_gate_type(const std::string& role) {
    if (role.find("_AND_") != std::string::npos) return "AND Gate";
    if (role.find("_OR_") != std::string::npos) return "OR Gate";
    if (role.find("COMPARATOR") != std::string::npos) return "Comparator";
    if (role.find("INHIBITOR") != std::string::npos) return "Inhibitor";
    if (role.find("SELECTOR") != std::string::npos) return "Priority Selector";
    return "Signal Relay";
}

// A whole number with comma thousands separators ("0", "950", "12,000"); its value, or -1.
double grouped_number(const std::string& text) {
    // True for a run of one or more decimal digits; empty text fails.
    auto digits = [](const std::string& s) {
        if (s.empty()) return false;
        for (unsigned char c : s)
            if (!std::isdigit(c)) return false;
        return true;
    };
    // first is the first comma or npos, so without commas head is the whole text.
    const size_t first = text.find(',');
    const std::string head = text.substr(0, first);
    // The leading group takes 1 to 3 digits and may start with 0 only as the lone number "0":
    // "012" and "0,500" give -1, "0" gives 0. head[0] is read only after digits() has proved head
    // non-empty.
    if (!digits(head) || head.size() > 3 || (head[0] == '0' && (head.size() > 1 || first != std::string::npos)))
        return -1;
    double value = std::stod(head);
    // Each step reads the three digits after the comma at position at and moves 4 on to where the
    // next comma must be. For "12,000": head 12, at = 2, group "000", at + 4 = 6 is the end, value
    // 12000.
    for (size_t at = first; at != std::string::npos; at += 4) {
        const std::string group = text.substr(at + 1, 3);
        // A short group ("1,23") fails, as does a fourth digit where the next comma belongs
        // ("1,2345"); a trailing comma ("1,000,") passes this check once and then fails on the
        // empty group after it.
        if (group.size() != 3 || !digits(group) || (at + 4 < text.size() && text[at + 4] != ',')) return -1;
        value = value * 1000 + std::stod(group);
        // Stops after the group that reaches the end of the text.
        if (at + 4 >= text.size()) break;
    }
    return value;
}

// A rate such as "1,200.5 kg": sets its value and unit, false when it has another form.
bool parse_rate(const std::string& rate, double* value, std::string* unit) {
    // The number must end in a point and one tenth digit right before the first blank, with at
    // least one digit in front: "1.25 kg" fails because the character two before the blank is not
    // a point.
    const size_t blank = rate.find(' ');
    if (blank == std::string::npos || blank < 3 || rate[blank - 2] != '.') return false;
    const char tenth = rate[blank - 1];
    if (!std::isdigit(static_cast<unsigned char>(tenth))) return false;
    // For "12,000.0 kg": blank 8, the point at 6, tenth '0', whole part "12,000" gives 12000, so
    // value is 12000.0 and unit "kg".
    const double whole = grouped_number(rate.substr(0, blank - 2));
    if (whole < 0) return false;
    *unit = rate.substr(blank + 1);
    *value = whole + (tenth - '0') / 10.0;
    // value and unit are written before the unit is checked, so a false result may still have set
    // them.
    return *unit == "kg" || *unit == "msg" || *unit == "kWh";
}

// Each "$CODE" or "~CODE" written in a text, with its run of signs: {signs, code}.
std::vector<std::pair<std::string, std::string>> sign_codes(const std::string& text) {
    std::vector<std::pair<std::string, std::string>> out;
    // i always advances: a non-sign steps one byte, and a sign run moves i to k, which lies past
    // at least that run.
    for (size_t i = 0; i < text.size();) {
        if (text[i] != '$' && text[i] != '~') {
            ++i;
            continue;
        }
        size_t j = i;
        while (j < text.size() && (text[j] == '$' || text[j] == '~')) ++j;
        // The code is the run of capitals and underscores after the signs; "$$ORE_BIN." gives
        // {"$$", "ORE_BIN"}, and a sign followed by anything else gives an empty code, which
        // neither code set holds.
        size_t k = j;
        while (k < text.size() && (std::isupper(static_cast<unsigned char>(text[k])) || text[k] == '_')) ++k;
        out.emplace_back(text.substr(i, j - i), text.substr(j, k - j));
        i = k;
    }
    return out;
}

}  // namespace

// ---- Whole-table text rules ----

TEST(CompendiumProse, EveryTextIsOneTrimmedLine) {
    // ASSERT on empty text keeps front() and back() from being read on it; the rest require one
    // line with no tab, no leading or trailing blank and no doubled blank.
    for (const auto& [where, text] : all_texts()) {
        SCOPED_TRACE(where + ": " + text);
        ASSERT_FALSE(text.empty());
        EXPECT_EQ(text.find_first_of("\n\r\t"), std::string::npos);
        EXPECT_NE(text.front(), ' ');
        EXPECT_NE(text.back(), ' ');
        EXPECT_EQ(text.find("  "), std::string::npos);
    }
}

TEST(CompendiumProse, OnlyThreeFootprintsAndOneAnalogyLeaveAscii) {
    // Only these two multi-byte sequences may appear; every other byte of every text must be plain
    // ASCII.
    const std::string squared = "\xc2\xb2", phi = "\xce\xa6";
    size_t squared_seen = 0, phi_seen = 0;
    for (const auto& [where, text] : all_texts()) {
        std::string rest = text;
        for (const std::string& allowed : {squared, phi}) {
            // Each match is erased from the copy and the search restarts from its start, so after
            // both passes only the bytes still to be checked remain.
            for (size_t at = rest.find(allowed); at != std::string::npos; at = rest.find(allowed)) {
                (allowed == squared ? squared_seen : phi_seen) += 1;
                rest.erase(at, allowed.size());
            }
        }
        for (unsigned char c : rest) EXPECT_LT(c, 0x80) << where << ": " << text;
    }
    // Across all texts the squared sign appears three times and phi twice.
    EXPECT_EQ(squared_seen, 3u);
    EXPECT_EQ(phi_seen, 2u);
    // Both phi occurrences sit in GOVERNANCE's circuit analogy and none anywhere else.
    for (const UnitCompendiumEntry& e : units())
        EXPECT_EQ(count_of(e.circuit_analogy, phi), e.unit_name == "GOVERNANCE" ? 2u : 0u) << e.unit_name;
}

// ---- Dossier fields ----

TEST(CompendiumProse, TitlesAndFootprintsFollowTheirForms) {
    size_t standard = 0;
    for (const UnitCompendiumEntry& e : units()) {
        SCOPED_TRACE(e.unit_name);
        // Titles carry no lower-case letter and join two parts with exactly one " & ".
        EXPECT_FALSE(has_lower(e.title));
        EXPECT_EQ(count_of(e.title, " & "), 1u);
        // 21 dossiers use the word "Standard" instead of measured sides.
        if (e.footprint == "Standard") {
            ++standard;
            continue;
        }
        // "25,000 m² (250m x 100m)": the area is the product of the sides.
        const std::string& fp = e.footprint;
        // Offsets for "25,000 m² (250m x 100m)": unit is 6 and the marker takes 6 bytes, so width
        // starts at 12 and runs to cross 15, giving "250"; height starts at cross + 4 = 19 and
        // takes size - cross - 6 = 3 bytes, leaving out the closing "m)".
        const size_t unit = fp.find(" m\xc2\xb2 (");
        const size_t cross = fp.find("m x ");
        // These ASSERTs end the test before any substr is taken from a missing marker.
        ASSERT_NE(unit, std::string::npos) << fp;
        ASSERT_NE(cross, std::string::npos) << fp;
        ASSERT_TRUE(ends_with(fp, "m)")) << fp;
        const double area = grouped_number(fp.substr(0, unit));
        const double width = grouped_number(fp.substr(unit + 6, cross - unit - 6));
        const double height = grouped_number(fp.substr(cross + 4, fp.size() - cross - 6));
        EXPECT_GT(width, 0) << fp;
        EXPECT_GT(height, 0) << fp;
        // grouped_number gives -1 for a malformed part, which fails the checks above; exact
        // equality holds because all three values are whole numbers.
        EXPECT_EQ(area, width * height) << fp;
    }
    EXPECT_EQ(standard, 21u);
}

TEST(CompendiumProse, SitingAndWiringTextsKeepTheirLengths) {
    const std::set<std::string> names = unit_names();
    // Each field names a dossier text through a member pointer, with its byte-length bounds and
    // its most sentences.
    struct Field { const char* name; std::string UnitCompendiumEntry::*member; size_t min, max, sentences; };
    const Field fields[] = {
        {"topographic_anchor", &UnitCompendiumEntry::topographic_anchor, 13, 73, 2},
        {"elevation_guideline", &UnitCompendiumEntry::elevation_guideline, 13, 73, 2},
        {"placement_strategy", &UnitCompendiumEntry::placement_strategy, 98, 139, 3},
        {"wiring_topology", &UnitCompendiumEntry::wiring_topology, 122, 203, 4},
    };
    for (const UnitCompendiumEntry& e : units()) {
        for (const Field& f : fields) {
            const std::string& text = e.*f.member;
            SCOPED_TRACE(e.unit_name + " " + f.name + ": " + text);
            EXPECT_GE(text.size(), f.min);
            EXPECT_LE(text.size(), f.max);
            EXPECT_TRUE(ends_with(text, "."));
            // sentence_count counts right only for text ending in a full stop, which the line
            // above requires.
            EXPECT_LE(sentence_count(text), f.sentences);
        }
        // The wiring advice names the units or stores to wire to.
        bool names_target = e.wiring_topology.find('$') != std::string::npos;
        // Besides a '$' store, any other unit's name counts, matched as a substring, so a name
        // inside a longer word also counts; the dossier's own name never does.
        for (const std::string& n : names)
            if (n != e.unit_name && e.wiring_topology.find(n) != std::string::npos) names_target = true;
        EXPECT_TRUE(names_target) << e.unit_name << ": " << e.wiring_topology;
    }
}

TEST(CompendiumProse, CommuteSensitivityOpensWithItsLevelWord) {
    // Opening word per unit; KNOWLEDGE and PERIMETER_WORKS are held to fixed whole texts instead.
    const std::map<std::string, std::string> level = {
        {"BARRACKS_CONSTRUCTION", "Moderate"}, {"BED_AND_OUTFITTING", "Moderate"}, {"CART_WORKS", "Moderate"},
        {"CLOTHING_AND_FOOTWEAR", "Moderate"}, {"DEATH_RECYCLING", "Moderate"}, {"METALWORK", "Moderate"},
        {"POWER", "Moderate"}, {"TEXTILES", "Moderate"}, {"EXTRACTION", "High"}, {"FOOD_PROCESSING", "High"},
        {"INFRASTRUCTURE", "High"}, {"PERIMETER_PROTECTION", "High"}, {"POPULATION", "High"}, {"WASTE", "High"},
        {"WATER", "High"}, {"ENVIRONMENT", "Continuous"}, {"SIGNAL_PROCESSING", "Continuous"},
        {"FOOD_PRODUCTION", "Extreme"}, {"HEALTH", "Critical"}, {"GOVERNANCE", "Command"}, {"ROAD_WORKS", "Mobile"},
        {"SLEEPING_QUARTERS", "Primary Anchor"}};
    for (const UnitCompendiumEntry& e : units()) {
        const std::string& text = e.commute_sensitivity;
        SCOPED_TRACE(e.unit_name + ": " + text);
        if (e.unit_name == "KNOWLEDGE") {
            EXPECT_EQ(text, "Desk / Scribe labor.");
        } else if (e.unit_name == "PERIMETER_WORKS") {
            EXPECT_EQ(text, "Heavy physical labor; distant march.");
        } else {
            // ASSERT makes every other dossier appear in the map.
            ASSERT_EQ(level.count(e.unit_name), 1u);
            EXPECT_TRUE(starts_with(text, level.at(e.unit_name) + " ("));
            EXPECT_TRUE(ends_with(text, ")."));
            // The level plus " (" and ")." is level + 4 bytes, so the bound needs at least one
            // byte inside the parentheses: "High (x)." is 9 bytes against 8.
            EXPECT_GT(text.size(), level.at(e.unit_name).size() + 4);
        }
    }
}

TEST(CompendiumProse, OperationalPurposeTakesOneOfTwoForms) {
    // Eight units use the netlist form; every other unit falls to the figures form, and exactly 16
    // must.
    const std::set<std::string> netlist = {"CART_WORKS", "DEATH_RECYCLING", "ENVIRONMENT", "GOVERNANCE",
                                           "KNOWLEDGE", "PERIMETER_PROTECTION", "POPULATION", "SIGNAL_PROCESSING"};
    const std::string figures = "Hand-wired. Annual averages per day. Key figures and assumptions: ";
    const std::string ladler =
        "exempt PORTION_LADLER : serves every person through the builder's universal per-head ration links";
    const std::string issuer =
        "exempt BREAD_ISSUER : serves every person through the builder's universal per-head bread links";
    size_t figure_form = 0;
    for (const UnitCompendiumEntry& e : units()) {
        const std::string& text = e.operational_purpose;
        SCOPED_TRACE(e.unit_name + ": " + text);
        EXPECT_GE(text.size(), 428u);
        EXPECT_LE(text.size(), 961u);
        EXPECT_TRUE(ends_with(text, "."));
        if (netlist.count(e.unit_name)) {
            const std::string opening = "Hand-wired netlist for " + e.unit_name + " (";
            ASSERT_TRUE(starts_with(text, opening));
            // The first "). " closes the opening parenthesis; the heading from there to the first
            // "ASSUMED: " must end with ": " and hold no ". ".
            const size_t close = text.find("). ");
            const size_t first = text.find("ASSUMED: ");
            ASSERT_NE(close, std::string::npos);
            ASSERT_NE(first, std::string::npos);
            ASSERT_LT(close, first);
            const std::string heading = text.substr(close + 3, first - close - 3);
            EXPECT_TRUE(ends_with(heading, ": ")) << heading;
            EXPECT_EQ(heading.find(". "), std::string::npos) << heading;
            // Four ASSUMED parts: the first follows the heading's ": ", the other three each
            // follow a sentence's ". ".
            EXPECT_EQ(count_of(text, "ASSUMED: "), 4u);
            EXPECT_EQ(count_of(text, ". ASSUMED: "), 3u);
            continue;
        }
        ++figure_form;
        if (e.unit_name == "FOOD_PROCESSING") {
            // FOOD_PROCESSING puts its two exemption clauses, joined by "; ", before the figures
            // opening, and WATER opens with its own conventions.
            EXPECT_TRUE(starts_with(text, ladler + "; " + issuer + "; " + figures));
        } else if (e.unit_name == "WATER") {
            EXPECT_TRUE(starts_with(text, "Hand-wired. Conventions: "));
        } else {
            EXPECT_TRUE(starts_with(text, figures));
        }
        // The figures form never uses ASSUMED parts.
        EXPECT_EQ(text.find("ASSUMED: "), std::string::npos);
        // The figures form states the unit's labour figures.
        EXPECT_NE(text.find(std::to_string(e.atomic_role_count) + " atomic roles"), std::string::npos);
        EXPECT_NE(text.find(std::to_string(e.workforce) + " "), std::string::npos);
    }
    EXPECT_EQ(figure_form, 16u);
}

TEST(CompendiumProse, ProseWritesStoresAndSourcesWithOneSign) {
    for (const UnitCompendiumEntry& e : units()) {
        for (const std::string* text : prose_fields(e)) {
            SCOPED_TRACE(e.unit_name + ": " + *text);
            for (const auto& [sign, name] : sign_codes(*text)) {
                ASSERT_EQ(sign.size(), 1u) << sign << name;
                // With a one-character sign, "$" picks the store codes and anything else, which
                // can only be "~", the source codes; "$$" or "$~" in prose fails the size check
                // above.
                EXPECT_EQ((sign == "$" ? kStoreCodes : kEnvCodes).count(name), 1u) << sign << name;
            }
        }
    }
}

// ---- Flow rows ----

TEST(CompendiumFlows, CommodityAndPeerFollowTheirForms) {
    const std::set<std::string> names = unit_names();
    // Counts of peers by kind, kept apart for inputs and outputs.
    struct Forms { size_t unit = 0, env = 0, store = 0; };
    Forms in, out;
    for (const UnitCompendiumEntry& e : units()) {
        for (bool inbound : {true, false}) {
            for (const CompendiumFlow& f : inbound ? e.inputs : e.outputs) {
                SCOPED_TRACE(e.unit_name + " " + f.commodity);
                // The commodity is derived from the peer: "~~RIVER" gives "~~RIVER flow" on an
                // input and "~~RIVER supply" on an output.
                EXPECT_EQ(f.commodity, f.peer_node + (inbound ? " flow" : " supply"));
                Forms& forms = inbound ? in : out;
                // Two-sign peers must name a known source ("~~") or store ("$$"); anything else
                // must be another dossier's name, never the dossier's own.
                if (starts_with(f.peer_node, "~~")) {
                    EXPECT_EQ(kEnvCodes.count(f.peer_node.substr(2)), 1u);
                    ++forms.env;
                } else if (starts_with(f.peer_node, "$$")) {
                    EXPECT_EQ(kStoreCodes.count(f.peer_node.substr(2)), 1u);
                    ++forms.store;
                } else {
                    EXPECT_EQ(names.count(f.peer_node), 1u);
                    EXPECT_NE(f.peer_node, e.unit_name);
                    ++forms.unit;
                }
            }
        }
    }
    // 208 input rows (100 + 59 + 49) and 203 output rows (42 + 127 + 34), 411 in all.
    EXPECT_EQ(in.unit, 100u);
    EXPECT_EQ(in.env, 59u);
    EXPECT_EQ(in.store, 49u);
    EXPECT_EQ(out.unit, 42u);
    EXPECT_EQ(out.env, 127u);
    EXPECT_EQ(out.store, 34u);
}

TEST(CompendiumFlows, RatesAndMediaUseTheirVocabulary) {
    // Counts per (unit, medium) pair over both directions; they add up to 411, the same rows
    // counted in CommodityAndPeerFollowTheirForms.
    const std::map<std::pair<std::string, std::string>, size_t> expected = {
        {{"kWh", "HARNESS"}, 3}, {{"msg", "RUNNER"}, 79}, {{"msg", "HAND"}, 22}, {{"msg", "VOICE"}, 3},
        {{"msg", "FLAG"}, 2},    {{"msg", "BELL"}, 1},    {{"kg", "HAND"}, 172}, {{"kg", "BARROW"}, 57},
        {{"kg", "HEAD"}, 37},    {{"kg", "WAGON"}, 21},   {{"kg", "FLUME"}, 7},  {{"kg", "AIR"}, 5},
        {{"kg", "RUNNER"}, 2}};
    std::map<std::pair<std::string, std::string>, size_t> seen;
    std::map<std::string, size_t> zero;
    std::vector<std::string> harness_rows;
    double top = -1;
    std::string top_row;
    for (const UnitCompendiumEntry& e : units()) {
        for (bool inbound : {true, false}) {
            for (const CompendiumFlow& f : inbound ? e.inputs : e.outputs) {
                SCOPED_TRACE(e.unit_name + " " + f.commodity + " " + f.rate);
                double value = 0;
                std::string unit;
                // ASSERT ends the test at the first rate parse_rate rejects.
                ASSERT_TRUE(parse_rate(f.rate, &value, &unit));
                ++seen[{unit, f.medium}];
                if (value == 0) ++zero[unit];
                if (f.medium == "HARNESS") harness_rows.push_back(e.unit_name + (inbound ? " <- " : " -> ") + f.peer_node);
                // The largest value is compared across units, so kg, msg and kWh rates compete on
                // the number alone; a later row equal to the current top appends " (tied)", which
                // makes the check below fail when the top is shared.
                if (value > top) {
                    top = value;
                    top_row = e.unit_name + " -> " + f.peer_node + " by " + f.medium + ": " + f.rate;
                } else if (value == top) {
                    top_row += " (tied)";
                }
            }
        }
    }
    EXPECT_EQ(seen, expected);
    EXPECT_EQ(zero["msg"], 10u);
    EXPECT_EQ(zero["kg"], 4u);
    EXPECT_EQ(top_row, "WATER -> $$RAW_AQUIFER_WELL_SUMP by FLUME: 12,000.0 kg");
    // Only three rows use HARNESS, all inputs from the draft-herd source, in dossier order.
    EXPECT_EQ(harness_rows, (std::vector<std::string>{"BARRACKS_CONSTRUCTION <- ~~DRAFT_HERD",
                                                      "PERIMETER_WORKS <- ~~DRAFT_HERD", "ROAD_WORKS <- ~~DRAFT_HERD"}));
}

TEST(CompendiumFlows, PurposesAreShortLowerCasePhrases) {
    for (const UnitCompendiumEntry& e : units()) {
        for (const auto* list : {&e.inputs, &e.outputs}) {
            for (const CompendiumFlow& f : *list) {
                SCOPED_TRACE(e.unit_name + ": " + f.purpose);
                // Purposes run 5 to 80 bytes, with no capital letter and no closing full stop.
                EXPECT_GE(f.purpose.size(), 5u);
                EXPECT_LE(f.purpose.size(), 80u);
                EXPECT_FALSE(has_upper(f.purpose));
                EXPECT_FALSE(ends_with(f.purpose, "."));
            }
        }
    }
}

// ---- Gate rows ----

TEST(CompendiumGates, GateTypeFollowsRoleName) {
    std::map<std::string, size_t> per_type;
    for (const UnitCompendiumEntry& e : units()) {
        for (const CompendiumLogicGate& g : e.logic_gates) {
            EXPECT_EQ(g.gate_type, expected_gate_type(g.role_name)) << e.unit_name << " " << g.role_name;
            // Role names hold only capitals and underscores, and start and end with a capital
            // letter.
            EXPECT_TRUE(std::isupper(static_cast<unsigned char>(g.role_name.front()))) << g.role_name;
            EXPECT_TRUE(std::isupper(static_cast<unsigned char>(g.role_name.back()))) << g.role_name;
            for (char c : g.role_name)
                EXPECT_TRUE(std::isupper(static_cast<unsigned char>(c)) || c == '_') << g.role_name;
            ++per_type[g.gate_type];
        }
    }
    // 196 gates in all.
    const std::map<std::string, size_t> expected = {{"AND Gate", 36},   {"OR Gate", 12},
                                                    {"Comparator", 56}, {"Inhibitor", 15},
                                                    {"Priority Selector", 20}, {"Signal Relay", 57}};
    EXPECT_EQ(per_type, expected);
}

TEST(CompendiumGates, RoleNamesAreUniqueButOne) {
    // Units and descriptions per role name in table order, so the shared name lists INFRASTRUCTURE
    // before WASTE.
    std::map<std::string, std::vector<std::pair<std::string, std::string>>> where;
    for (const UnitCompendiumEntry& e : units())
        for (const CompendiumLogicGate& g : e.logic_gates) where[g.role_name].emplace_back(e.unit_name, g.description);
    for (const auto& [role, places] : where) {
        // LIME_DAYS_COMPARATOR is the one role name used twice, once in each of those units, with
        // different descriptions.
        if (role == "LIME_DAYS_COMPARATOR") {
            ASSERT_EQ(places.size(), 2u);
            EXPECT_EQ(places[0].first, "INFRASTRUCTURE");
            EXPECT_EQ(places[1].first, "WASTE");
            EXPECT_NE(places[0].second, places[1].second);
        } else {
            EXPECT_EQ(places.size(), 1u) << role;
        }
    }
}

TEST(CompendiumGates, DescriptionsFollowTheirForm) {
    // Which openings each gate type may use when a description names its kind.
    const std::map<std::string, std::vector<std::string>> openings = {
        {"AND Gate", {"AND gate: "}},       {"OR Gate", {"OR gate: "}},
        {"Comparator", {"comparator: "}},   {"Inhibitor", {"inhibitor: ", "inhibit: "}},
        {"Priority Selector", {"selector: "}}, {"Signal Relay", {"runner: ", "logic gate: "}}};
    // Union of all allowed openings, used to tell whether a description names a kind at all.
    const std::vector<std::string> kind_openings = {"AND gate: ", "OR gate: ",  "comparator: ", "inhibitor: ",
                                                    "inhibit: ",  "selector: ", "runner: ",     "logic gate: "};
    size_t with_kind = 0;
    for (const UnitCompendiumEntry& e : units()) {
        for (const CompendiumLogicGate& g : e.logic_gates) {
            const std::string& d = g.description;
            SCOPED_TRACE(e.unit_name + " " + g.role_name + ": " + d);
            // Descriptions are one clause of 32 to 138 bytes, without ". " or a closing full stop.
            EXPECT_GE(d.size(), 32u);
            EXPECT_LE(d.size(), 138u);
            EXPECT_FALSE(ends_with(d, "."));
            EXPECT_EQ(d.find(". "), std::string::npos);
            // Only the "AND gate: " and "OR gate: " openings may start with a capital.
            if (!starts_with(d, "AND gate: ") && !starts_with(d, "OR gate: ")) {
                EXPECT_TRUE(std::islower(static_cast<unsigned char>(d[0])));
            }
            bool names_kind = false;
            for (const std::string& o : kind_openings) names_kind |= starts_with(d, o);
            if (names_kind) {
                ++with_kind;
                bool matches_type = false;
                // A description naming a kind must use one allowed for its own type: a Comparator
                // opening with "inhibit: " fails.
                for (const std::string& o : openings.at(g.gate_type)) matches_type |= starts_with(d, o);
                EXPECT_TRUE(matches_type);
            }
        }
    }
    // 104 of the 196 descriptions open with a kind.
    EXPECT_EQ(with_kind, 104u);
}
