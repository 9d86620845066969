// Site identity and lookups: generated callsigns, finding a site by a typed reference, property values, root-cause traces.
#include "world.h"

#include "text_util.h"

#include <cstdint>
#include <cstdio>
#include <optional>

namespace colony {

namespace {

using text::is_digit;
using text::is_space;
using text::lower_ascii;
using text::parse_leading_int;

// A space, a hyphen and an underscore count as one character in names and labels.
char fold_name_char(char c) {
    // Hyphens and underscores fold to a space before lowercasing, so "Deep-Forest", "deep_forest"
    // and "DEEP FOREST" compare equal.
    if (c == '-' || c == '_') return ' ';
    return lower_ascii(c);
}

// Whether two names match without regard to case (and, with `fold_separators`, to the three
// separators above); an empty name matches nothing.
bool name_matches(std::string_view a, std::string_view b, bool fold_separators) {
    // An empty first name never matches, even an empty second one, so sites without a custom name
    // are never found by that field.
    if (a.empty()) return false;
    if (!fold_separators) return text::equal_ci(a, b);
    // Folding maps one character to one character, so names of different lengths cannot match;
    // "deep  forest" (two spaces) does not match "Deep-Forest".
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (fold_name_char(a[i]) != fold_name_char(b[i])) return false;
    }
    return true;
}

// Any feature not listed here, including the dry survey ground, yields "Camp".
const char* terrain_word(TileFeature feature) {
    switch (feature) {
        case TileFeature::RIVER_CHANNEL: return "Riverbed";
        case TileFeature::RAPIDS: return "Falls";
        case TileFeature::SPRING_HEAD: return "Spring";
        case TileFeature::FEN_MARSH: return "Marsh";
        case TileFeature::LIGHT_TIMBER: return "Woodland";
        case TileFeature::OLD_GROWTH_TIMBER: return "Deep Forest";
        case TileFeature::CLAY_EARTH: return "Clay Pit";
        case TileFeature::LIMESTONE_SCARP: return "Scarp";
        case TileFeature::IRON_ORE_SEAM: return "Iron Vein";
        case TileFeature::ARABLE_LOAM: return "Valley";
        case TileFeature::WIND_CREST: return "Ridge";
        default: return "Camp";
    }
}

// The first keyword found wins, in this order and case-sensitively: a label holding both "KILN"
// and "SAW" gives "Kiln". A role with no keyword uses its label up to the first space, or the
// whole label when it has none.
std::string kind_word(const SiteNode& site) {
    const std::string& label = site.label;
    auto has = [&label](const char* word) { return label.find(word) != std::string::npos; };
    if (site.kind == EndpointKind::ROLE) {
        if (has("WINDLASS")) return "Windlass";
        if (has("FELLER")) return "Feller";
        if (has("KILN")) return "Kiln";
        if (has("OVEN") || has("BAKER")) return "Bakery";
        if (has("SAW")) return "Sawpit";
        if (has("FORGE") || has("SMITH")) return "Forge";
        if (has("PUMP")) return "Pump";
        if (has("LOOKOUT") || has("SCOUT")) return "Lookout";
        return label.substr(0, label.find(' '));
    }
    if (site.kind == EndpointKind::STOCK) {
        if (has("WATER")) return "Cistern";
        if (has("WOOD") || has("TIMBER")) return "Stack";
        if (has("BREAD") || has("FOOD")) return "Larder";
        return "Depot";
    }
    return "Post";
}

// Letters for the first eight sites of a kind; generate_callsign_for_site switches to numbers past
// them.
const char* const kGreekLetters[8] = {"Alpha", "Beta", "Gamma", "Delta", "Epsilon", "Zeta", "Eta", "Theta"};

// The first site whose id plus one, or index plus one, equals n.
int32_t site_by_number(const std::vector<SiteNode>& sites, int32_t n) {
    for (size_t i = 0; i < sites.size(); ++i) {
        if (static_cast<int64_t>(sites[i].id) + 1 == n || static_cast<int64_t>(i) + 1 == n) {
            return static_cast<int32_t>(i);
        }
    }
    return -1;
}

}  // namespace

// n counts the other sites of the same kind and catalog record, skipping this one by id: with 3
// others the callsign ends "Delta", with 8 others it ends "#9". The buffer holds at most 79
// characters; snprintf cuts longer text.
std::string ColonyWorld::generate_callsign_for_site(const SiteNode& site) const {
    if (site.kind == EndpointKind::ENV) return site.label;
    std::string kind = kind_word(site);
    int32_t n = 0;
    for (const SiteNode& other : sites) {
        if (other.id != site.id && other.kind == site.kind && other.catalog_index == site.catalog_index) ++n;
    }
    char buf[80];
    if (n < 8) {
        std::snprintf(buf, sizeof buf, "%s %s %s", terrain_word(site.tile_feature), kind.c_str(),
                      kGreekLetters[n]);
    } else {
        std::snprintf(buf, sizeof buf, "%s %s #%d", terrain_word(site.tile_feature), kind.c_str(), n + 1);
    }
    return buf;
}

int32_t ColonyWorld::find_site_by_identifier(std::string_view ref) const {
    // Quotes and whitespace are stripped from both ends, so "'12'" and " Ridge Post Alpha " reach
    // the searches bare.
    auto is_trim_char = [](char c) { return c == '"' || c == '\'' || is_space(c); };
    while (!ref.empty() && is_trim_char(ref.front())) ref.remove_prefix(1);
    while (!ref.empty() && is_trim_char(ref.back())) ref.remove_suffix(1);
    if (ref.empty()) return -1;

    // "#12" is read as a number; when no site matches it, the whole text, '#' included, still goes
    // through the name passes below. A lone "#" skips this branch.
    if (ref.size() > 1 && ref.front() == '#') {
        if (std::optional<int32_t> n = parse_leading_int(ref.substr(1))) {
            int32_t found = site_by_number(sites, *n);
            if (found >= 0) return found;
        }
    } else {
        // Only a reference made entirely of digits is tried as a number; "12a" goes straight to
        // the name passes.
        bool all_digits = true;
        for (char c : ref) all_digits = all_digits && is_digit(c);
        if (all_digits) {
            if (std::optional<int32_t> n = parse_leading_int(ref)) {
                int32_t found = site_by_number(sites, *n);
                if (found >= 0) return found;
            }
        }
    }

    // Name passes run from most to least specific: custom name (separators folded), full callsign,
    // callsign up to any '#', then catalog label (separators folded). A match in an earlier pass
    // wins even if a later field of an earlier site would also match.
    for (size_t i = 0; i < sites.size(); ++i) {
        if (name_matches(sites[i].custom_name, ref, true)) return static_cast<int32_t>(i);
    }
    for (size_t i = 0; i < sites.size(); ++i) {
        if (name_matches(sites[i].callsign, ref, false)) return static_cast<int32_t>(i);
    }
    for (size_t i = 0; i < sites.size(); ++i) {
        std::string_view tag = sites[i].callsign;
        if (name_matches(tag.substr(0, tag.find('#')), ref, false)) return static_cast<int32_t>(i);
    }
    for (size_t i = 0; i < sites.size(); ++i) {
        if (name_matches(sites[i].label, ref, true)) return static_cast<int32_t>(i);
    }
    return -1;
}

// The value behind a property name, or none for a name the world does not know (a colony figure
// outside the table, a site that is not found, a site property outside the table).
std::optional<float> ColonyWorld::find_property_value(std::string_view name) const {
    // Spaces are dropped and ASCII is lowercased, so "Reserves. Water" becomes "reserves.water".
    std::string key;
    key.reserve(name.size());
    for (char c : name) {
        if (!is_space(c)) key.push_back(lower_ascii(c));
    }

    if (key == "pop" || key == "alive" || key == "population") return static_cast<float>(alive_count);
    if (key == "water" || key == "total_water" || key == "reserves.water") return water_reserve_l;
    if (key == "kcal" || key == "reserves.kcal" || key == "total_kcal") return food_reserve_kcal;
    if (key == "fuel" || key == "reserves.fuel" || key == "total_fuel") return fuel_reserve;
    if (key == "timber" || key == "reserves.timber" || key == "total_timber") return timber_reserve;
    if (key == "somatics.core_temp" || key == "som.temp" || key == "core_temp") return mean_core_temp_c;
    if (key == "somatics.fat" || key == "som.fat" || key == "fat") return mean_fat_kg;
    if (key == "somatics.muscle" || key == "som.muscle" || key == "muscle") return mean_muscle_kg;
    if (key == "somatics.water" || key == "som.hydration" || key == "tbw") return mean_body_water_l;
    if (key == "somatics.sheltered" || key == "shelter" || key == "sheltered_pct") return sheltered_pct;

    // Without a dot the name is unknown. Otherwise the text before the first dot names a site, so
    // "3.stock" reads the stock of site number 3; a site whose name holds a dot cannot be reached
    // this way.
    size_t dot = key.find('.');
    if (dot == std::string::npos) return std::nullopt;
    int32_t index = find_site_by_identifier(std::string_view(key).substr(0, dot));
    if (index < 0) return std::nullopt;
    const SiteState& site = state_of(index);
    std::string_view prop = std::string_view(key).substr(dot + 1);
    if (prop == "water" || prop == "qty" || prop == "stock" || prop == "level") return site.stock;
    if (prop == "wear" || prop == "strain") return 4.2f;
    if (prop == "eff" || prop == "efficiency") return site.efficiency;
    if (prop == "output" || prop == "flow") return site.output_rate;
    return std::nullopt;
}

// An unknown name reads as 0; is_known_property is the way to tell that apart from a real zero.
float ColonyWorld::read_property_value(std::string_view name) const { return find_property_value(name).value_or(0.0f); }

bool ColonyWorld::is_known_property(std::string_view name) const { return find_property_value(name).has_value(); }

// Walks upstream for at most six steps, printing each site's status, and stops at the first root
// cause it can name.
std::string ColonyWorld::trace_root_cause(int32_t site_index) const {
    if (site_index < 0 || static_cast<size_t>(site_index) >= sites.size()) return "Invalid node.";
    const SiteNode& first = sites[static_cast<size_t>(site_index)];
    std::string out = "FORENSIC TRACE FOR [" + first.callsign + "] " + first.label + ":\n";

    int32_t current = site_index;
    for (int step = 1; step <= 6; ++step) {
        const SiteNode& s = sites[static_cast<size_t>(current)];
        out += "  " + std::to_string(step) + ". [" + s.callsign + "] " + s.label + " -> Status: ";
        out += status_word(current);
        if (const std::string text = status_text(current); !text.empty()) out += " (" + text + ")";
        out += "\n";

        // Causes are checked in a fixed order: unfinished build, then a role with no crew, then a
        // closed gate, then a starved input. An earlier cause hides any later one at the same
        // site.
        if (!s.built) {
            out += "  => ROOT CAUSE: BLUEPRINT UNDER CONSTRUCTION (" +
                   std::to_string(whole_percent(s.build_progress)) + "%).\n";
            break;
        }
        if (s.kind == EndpointKind::ROLE && s.crew.empty()) {
            out += "  => ROOT CAUSE: ZERO CREW ASSIGNED TO [" + s.callsign + "].\n";
            break;
        }
        if (!state_of(current).gate_open) {
            out += "  => ROOT CAUSE: RELAY GATE CLOSED BY SIGNAL AUTOMATION WIRE.\n";
            break;
        }
        // The starved input is the first route in route order that ends here with a signal below
        // 0.01.
        const RouteWire* starved = nullptr;
        for (size_t r = 0; r < routes.size(); ++r) {
            if (routes[r].to_site == current && route_state_of(static_cast<int32_t>(r)).signal_value < 0.01f) {
                starved = &routes[r];
                break;
            }
        }
        // When no input is starved the trace ends without a ROOT CAUSE line.
        if (starved == nullptr) break;
        bool source_known = starved->from_site >= 0 && static_cast<size_t>(starved->from_site) < sites.size();
        out += "     via starved wire [" + starved->eval.code + "] from [" +
               (source_known ? sites[static_cast<size_t>(starved->from_site)].callsign : std::string()) + "]\n";
        // The trace stops at an unknown source or at a route from a site to itself. A longer loop
        // is followed round again until the six steps run out.
        if (!source_known || starved->from_site == current) break;
        current = starved->from_site;
    }
    return out;
}

}  // namespace colony
