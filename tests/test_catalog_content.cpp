// Tests of the shipped catalog data/colony.tsv, read through the real loader: counts, crews,
// named roles, stocks and sources, the sandbox wiring, keyword flags and link coverage.
//
// Sections: 1. fixture  2. counts and crews  3. codes and links  4. named records
//           5. text searches of the starting colonies  6. sandbox and campaign wiring
//           7. keyword flags
#include <gtest/gtest.h>

#include <iterator>
#include <set>
#include <sstream>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "catalog.h"

namespace {

using colony::Catalog;
using colony::CompatTier;
using colony::EndpointKind;
using colony::EndpointRef;
using colony::LinkKind;

// ---- 1. The shipped catalog, loaded once for the whole suite ----

const Catalog& shipped() {
    // Loads the shipped data once for the suite. A load failure is recorded without stopping the
    // run. The path is joined by literal concatenation, so COLONY_SOURCE_DIR must expand to a
    // string literal.
    static const Catalog cat = [] {
        Catalog c;
        std::string err;
        EXPECT_TRUE(c.load_from_tsv(COLONY_SOURCE_DIR "/data/colony.tsv", &err)) << err;
        return c;
    }();
    return cat;
}

// Splits on whitespace, so long name lists can be written as one string. An empty text gives an
// empty vector.
std::vector<std::string> split_words(const std::string& text) {
    std::istringstream in(text);
    std::vector<std::string> out;
    for (std::string w; in >> w;) out.push_back(w);
    return out;
}

// Role index by exact title within a unit, -1 when none.
int role_by_title(const Catalog& c, const std::string& unit, const std::string& title) {
    // The first role in catalog order whose unit and title both match exactly.
    for (const auto& r : c.roles)
        if (r.unit_code == unit && r.title == title) return r.index;
    return -1;
}

// The text search the starting colonies use: an exact role code, else the first role of the
// unit (any unit when empty) whose code or title contains the text.
int find_role(const Catalog& c, const std::string& text, const std::string& unit) {
    // An exact code wins first. A failed search returns 0, not -1, so a miss yields a real record
    // and shows up only as a wrong code in the assertions.
    if (auto it = c.role_by_code.find(text); it != c.role_by_code.end()) return it->second;
    for (const auto& r : c.roles) {
        if (!unit.empty() && r.unit_code != unit) continue;
        // Substring match on code or title, first hit in catalog order. For example, "BOIL" must
        // reach BOILING_KETTLE_TENDER before any other WATER role containing those letters, so the
        // order of the data matters.
        if (r.code.find(text) != std::string::npos || r.title.find(text) != std::string::npos)
            return r.index;
    }
    return 0;
}

// Like the role search, this returns stock 0 on a miss, and any stock whose code contains the word
// can win.
int find_stock(const Catalog& c, const std::string& word) {
    for (const auto& s : c.stocks)
        if (s.code.find(word) != std::string::npos) return s.index;
    return 0;
}

// Same first-substring rule over source codes, with 0 on a miss.
int find_env(const Catalog& c, const std::string& word) {
    for (const auto& e : c.envs)
        if (e.code.find(word) != std::string::npos) return e.index;
    return 0;
}

// Maps "no good" (-1) to the empty string, so expectations can write "" for routes without a good.
std::string good_of(const Catalog& c, int32_t good) { return good < 0 ? "" : c.good_code(good); }

// ---- 2. Counts and crews ----

struct UnitRow {
    // Row i must match the loaded unit i: code, size of its role list, and the crew summed over
    // those roles.
    const char* code;
    int roles;
    int crew;
};

// In the order of the compendium's unit filter.
const UnitRow kUnits[] = {
    {"WATER", 90, 157},           {"POWER", 74, 138},
    {"FOOD_PRODUCTION", 102, 649}, {"FOOD_PROCESSING", 135, 250},
    {"HEALTH", 85, 86},           {"ENVIRONMENT", 66, 66},
    {"WASTE", 66, 90},            {"SIGNAL_PROCESSING", 55, 55},
    {"GOVERNANCE", 44, 44},       {"KNOWLEDGE", 46, 46},
    {"INFRASTRUCTURE", 100, 119}, {"ROAD_WORKS", 45, 49},
    {"PERIMETER_WORKS", 47, 55},  {"PERIMETER_PROTECTION", 35, 35},
    {"EXTRACTION", 106, 116},     {"METALWORK", 55, 58},
    {"CART_WORKS", 80, 80},       {"BARRACKS_CONSTRUCTION", 42, 46},
    {"BED_AND_OUTFITTING", 40, 40}, {"SLEEPING_QUARTERS", 62, 87},
    {"POPULATION", 106, 130},     {"DEATH_RECYCLING", 63, 64},
    {"TEXTILES", 82, 249},        {"CLOTHING_AND_FOOTWEAR", 58, 138},
};

TEST(CatalogContent, RecordCountsMatchTheFixedTexts) {
    const Catalog& c = shipped();
    // The counts agree with the table: its role column sums to 1684, and the test below checks
    // every role against a unit.
    EXPECT_EQ(c.units.size(), 24u);
    EXPECT_EQ(c.roles.size(), 1684u);
    EXPECT_EQ(c.links.size(), 3537u);
    EXPECT_EQ(c.stocks.size(), 32u);
}

TEST(CatalogContent, UnitsInLexiconOrderWithTheirRolesAndCrews) {
    const Catalog& c = shipped();
    // A hard assertion, so the loop below never indexes past the table.
    ASSERT_EQ(c.units.size(), std::size(kUnits));
    int all_crew = 0;
    for (size_t i = 0; i < c.units.size(); ++i) {
        const auto& u = c.units[i];
        EXPECT_EQ(u.code, kUnits[i].code) << i;
        EXPECT_EQ(static_cast<int>(u.role_indices.size()), kUnits[i].roles) << u.code;
        int crew = 0;
        // Crew is summed through the unit's role indices, not by scanning all roles.
        for (int32_t r : u.role_indices) crew += c.roles[r].crew;
        EXPECT_EQ(crew, kUnits[i].crew) << u.code;
        all_crew += crew;
    }
    // The table's crew column sums to 2847, so every role's crew is counted once across the units.
    EXPECT_EQ(all_crew, 2847);
}

// ---- 3. Codes and links ----

TEST(CatalogContent, CodesAreUniqueAndEveryRoleBelongsToAUnit) {
    const Catalog& c = shipped();
    // Codes get a kind prefix before insertion, so uniqueness is checked within each kind, and a
    // unit and a good may share a code.
    std::set<std::string> seen;
    for (const auto& u : c.units) EXPECT_TRUE(!u.code.empty() && seen.insert("U" + u.code).second) << u.code;
    for (const auto& g : c.goods) EXPECT_TRUE(!g.code.empty() && seen.insert("G" + g.code).second) << g.code;
    for (const auto& s : c.stocks) EXPECT_TRUE(!s.code.empty() && seen.insert("S" + s.code).second) << s.code;
    for (const auto& e : c.envs) EXPECT_TRUE(!e.code.empty() && seen.insert("E" + e.code).second) << e.code;
    for (const auto& r : c.roles) {
        EXPECT_TRUE(!r.code.empty() && seen.insert("R" + r.code).second) << r.code;
        EXPECT_GE(r.unit_index, 0) << r.code;
        // A role code is its unit, section and title joined by dots. The title itself has no
        // lowercase ASCII letters.
        EXPECT_EQ(r.code, r.unit_code + "." + r.section + "." + r.title);
        for (char ch : r.title) EXPECT_FALSE(ch >= 'a' && ch <= 'z') << r.title;
        EXPECT_FALSE(r.description.empty()) << r.code;
    }
}

TEST(CatalogContent, EveryLinkNamesKnownEndpointsAndCarriesKnownGoods) {
    const Catalog& c = shipped();
    std::set<std::string> pairs;
    for (const auto& l : c.links) {
        // An end is known if it is a role code, a '$'-prefixed stock code, or a '~'-prefixed
        // source code.
        for (const std::string* end : {&l.from_code, &l.to_code}) {
            bool known = c.role_by_code.count(*end) ||
                         (end->front() == '$' && c.stock_by_code.count(*end)) ||
                         (end->front() == '~' && c.env_by_code.count(*end));
            EXPECT_TRUE(known) << *end;
        }
        // Rule: MATERIAL and MECH_WORK links carry a good (index >= 0), and every other kind
        // carries none.
        bool material = l.link_kind == LinkKind::MATERIAL || l.link_kind == LinkKind::MECH_WORK;
        EXPECT_EQ(material, l.good >= 0) << l.from_code << " -> " << l.to_code;
        EXPECT_GT(l.rate, 0.0f) << l.from_code << " -> " << l.to_code;
        // The key includes kind and good, so two links between the same ends are allowed only if
        // the kind or the good differs.
        std::string key = l.from_code + ">" + l.to_code + ">" +
                          std::to_string(static_cast<int>(l.link_kind)) + ">" + std::to_string(l.good);
        EXPECT_TRUE(pairs.insert(key).second) << "repeated link " << key;
    }
}

TEST(CatalogContent, EveryRoleHasALinkInAndALinkOut) {
    for (const auto& r : shipped().roles) {
        int in = 0, out = 0;
        // Synthetic pins do not count: every role needs at least one linked input and one linked
        // output.
        for (const auto& p : r.inputs) in += p.is_synthetic ? 0 : 1;
        for (const auto& p : r.outputs) out += p.is_synthetic ? 0 : 1;
        EXPECT_GT(in, 0) << r.code;
        EXPECT_GT(out, 0) << r.code;
    }
}

// ---- 4. Named records ----

TEST(CatalogContent, RolesNamedByTheStartersAndTheTechnologyTree) {
    const Catalog& c = shipped();
    // Full codes that other code looks up directly must exist verbatim.
    for (const char* code : {"WATER.AQUIFER.WELL_SITE.ROPE_LIFT.OPERATION.WINDLASS_TURNER",
                             "WATER.AQUIFER.WELL_SITE.ROPE_LIFT.OPERATION.BUCKET_TIPPER",
                             "POWER.FUEL_HARVEST.TIMBER_FELL.FELLER",
                             "POWER.FUEL_HARVEST.TIMBER_FELL.BRANCH_STRIPPER",
                             "POWER.FUEL_HARVEST.TIMBER_FELL.LOG_SPLITTER",
                             "WATER.CANAL_LOGIC.RESERVE.RESERVOIR_LOW_COMPARATOR"})
        EXPECT_TRUE(c.role_by_code.count(code)) << code;

    // Titles grouped by unit, checked by exact title within that unit.
    const std::pair<const char*, const char*> unlocks[] = {
        {"WATER", "WINDLASS_TURNER BUCKET_TIPPER RIVER_WATER_DRAWER WATER_SURVEYOR BOILING_KETTLE_TENDER"},
        {"POWER", "FELLER BRANCH_STRIPPER LOG_SPLITTER CHARCOAL_CLAMP_BURNER BILLET_STACKER "
                  "GREEN_BRICK_MOLDER UPDRAFT_KILN_FIRER"},
        {"ENVIRONMENT", "PROSPECTOR"},
        {"PERIMETER_PROTECTION", "LOOKOUT"},
        {"FOOD_PROCESSING", "STEW_POT_STIRRER PORTION_LADLER QUERN_TURNER OVEN_PEEL_BAKER BREAD_ISSUER"},
        {"BARRACKS_CONSTRUCTION", "DAUB_CLAY_DIGGER WITHE_CUTTER"},
        {"SLEEPING_QUARTERS", "UNDERFLOOR_FIREBOX_STOKER"},
        {"WASTE", "LATRINE_TRENCH_DIGGER NIGHTSOIL_BUCKET_CARRIER"},
        {"FOOD_PRODUCTION", "GLEANER FLAIL_THRESHER"},
        {"EXTRACTION", "CLAY_PIT_SPADER LIMESTONE_BREAKER ORE_SEAM_PICKMAN MINE_WATER_BAILER"},
        {"INFRASTRUCTURE", "LIME_KILN_BURNER MORTAR_MIXER"},
        {"METALWORK", "ORE_ROASTING_PILE_TENDER BLOOMERY_CHARGER SHINGLING_HAMMERMAN EDGE_TOOL_SMITH"},
    };
    for (const auto& [unit, titles] : unlocks)
        for (const auto& t : split_words(titles))
            EXPECT_GE(role_by_title(c, unit, t), 0) << unit << " " << t;
}

TEST(CatalogContent, EveryDossierGateIsASignalRoleOfItsUnit) {
    // Each unit's gate titles, checked below to be signal roles that send at least one SIGNAL or
    // COMMAND link.
    const std::pair<const char*, const char*> gates[] = {
        {"BARRACKS_CONSTRUCTION", "STAKE_AND_WITHE_WEAVER BARRACKS_BUILD_SELECTOR SITE_READY_AND_KEEPER WEATHER_INHIBITOR TIMBER_STOCK_COMPARATOR DAUB_MIX_OR_KEEPER BARRACKS_RUNNER"},
        {"BED_AND_OUTFITTING", "FRAME_FIT_AND_KEEPER POT_FIRING_READY_AND_KEEPER BUNK_NEEDS_COMPARATOR POT_DEFECT_OR_KEEPER OUTFIT_QUEUE_SELECTOR SEASONING_CHECK_INHIBITOR BED_RUNNER"},
        {"CART_WORKS", "NUT_AND_BOLT_TAPPER TIMBER_SEASONING_COMPARATOR TYRE_FIT_HEAT_GATE CART_REPAIR_TRIAGE_SELECTOR DRAFT_ALIGNMENT_INHIBITOR CART_WORKS_RUNNER"},
        {"CLOTHING_AND_FOOTWEAR", "HEM_AND_CUFF_TURNER MEND_OR_SCRAP_SELECTOR WORKWEAR_DAYS_COMPARATOR LYE_STRENGTH_COMPARATOR DRY_WEATHER_INHIBITOR BOOT_ISSUE_AND_KEEPER CLOTHING_RUNNER"},
        {"DEATH_RECYCLING", "DEATH_RUNNER ASH_AND_BONE_SHOVELER SOMATIC_DEATH_CONFIRM_GATE SUCCESSION_PRIORITY_SELECTOR DEPLETED_CRAFT_THRESHOLD_COMPARATOR CREMATION_HEAT_COMPARATOR SUCCESSION_DISPUTE_INHIBITOR"},
        {"ENVIRONMENT", "FROST_WARNING_RUNNER AGRICULTURAL_DISPATCH_RUNNER BUCKET_RUNNER SAND_RUNNER FROST_RISK_COMPARATOR AIR_STAGNATION_GATE FIRE_SUPPRESSION_SELECTOR GREENHOUSE_VENT_INHIBITOR RAIN_PRECIPITATION_COMPARATOR ENVIRONMENT_ALERT_RUNNER"},
        {"EXTRACTION", "FEATHER_AND_WEDGE_SETTER RUT_AND_WASHOUT_SCOUT EVACUATE_OR_KEEPER ROOF_PROP_AND_KEEPER BAIL_RATE_COMPARATOR ORE_GRADE_COMPARATOR ORE_DAYS_COMPARATOR CONVOY_DISPATCH_AND_KEEPER WEIGHT_MATCH_COMPARATOR BLOCK_ORDER_COMPARATOR CLAY_DAYS_COMPARATOR REPLANT_COMPARATOR EXTRACTION_RUNNER"},
        {"FOOD_PROCESSING", "HOME_DELIVERY_RUNNER MILL_FEED_COMPARATOR DAYS_OF_FOOD_COMPARATOR FAMINE_AND_KEEPER RESERVE_UNSEAL_AND_KEEPER BOWL_TALLY_COMPARATOR KITCHEN_RUNNER"},
        {"FOOD_PRODUCTION", "SEED_SELECTOR BREEDING_SELECTOR HARVEST_CALL_OR_KEEPER STOOK_RAIN_AND_KEEPER SOWING_PERMIT_AND_KEEPER PEST_THRESHOLD_COMPARATOR FIELD_MESSAGE_RUNNER"},
        {"GOVERNANCE", "QUOTA_DEFICIT_COMPARATOR LABOR_REALLOCATION_SELECTOR DISCIPLINARY_SANCTION_GATE ARBITRATION_VERDICT_COMPARATOR RESTITUTION_COMPLIANCE_INHIBITOR GOVERNANCE_DECREE_RUNNER"},
        {"HEALTH", "OUTBREAK_ALARM_RUNNER QUARANTINE_TRIGGER_RUNNER QUARANTINE_GATE_GUARD QUARANTINE_MEAL_RUNNER TRIAGE_SEVERITY_SELECTOR QUARANTINE_ADMIT_OR_KEEPER RELEASE_FIT_AND_KEEPER OUTBREAK_THRESHOLD_COMPARATOR CAUTERY_HEAT_INHIBITOR HEALTH_RUNNER"},
        {"INFRASTRUCTURE", "SLUICE_GATE_CARPENTER BUILD_QUEUE_SELECTOR COURSE_READY_AND_KEEPER BURN_DONE_AND_KEEPER LIME_DAYS_COMPARATOR TOOL_RETURN_COMPARATOR RACK_LEVEL_COMPARATOR TIMBER_DAYS_COMPARATOR INFRA_RUNNER"},
        {"KNOWLEDGE", "CALENDAR_SIGNAL_RUNNER CANONICAL_CONSISTENCY_GATE COLLAPSE_PRECURSOR_COMPARATOR CALENDAR_INTERCALATION_COMPARATOR TRADE_ATTRITION_SELECTOR EDICT_COMPREHENSION_INHIBITOR ARCHIVE_RUNNER"},
        {"METALWORK", "BALANCE_AND_SOCKET_INSPECTOR CRACK_AND_WEAR_EXAMINER TAP_AND_KEEPER ORE_READY_COMPARATOR WORK_QUEUE_SELECTOR METALWORK_RUNNER"},
        {"PERIMETER_PROTECTION", "MAIN_GATE_STRAP_BOLT_LIFTER CONTAINMENT_RUNNER PERIMETER_THREAT_COMPARATOR PORTAL_AUTHORIZATION_GATE CONTRABAND_INTERCEPTION_INHIBITOR ALARM_SECTOR_SELECTOR SECURITY_DISPATCH_RUNNER"},
        {"PERIMETER_WORKS", "DEFENSE_WORK_SELECTOR PALISADE_TIE_AND_KEEPER BREACH_ALARM_OR_KEEPER PALISADE_ROT_COMPARATOR BURN_WIND_INHIBITOR PERIMETER_RUNNER"},
        {"POPULATION", "GAIT_AND_POSTURE_DRILLER DRAFT_NOTICE_RUNNER BREEDING_ELIGIBILITY_GATE OVULATION_PEAK_COMPARATOR LABOR_PROGRESSION_COMPARATOR APPRENTICE_ALLOCATION_SELECTOR LABOR_DEFICIT_INHIBITOR CENSUS_DISPATCH_RUNNER SHIFT_DISPATCH_RUNNER LABOR_ALLOCATION_RUNNER"},
        {"POWER", "BREED_SELECTOR FUEL_DAYS_COMPARATOR WINTER_FUEL_AND_KEEPER CHARCOAL_DAYS_COMPARATOR NIGHT_HEAT_AND_KEEPER MILL_SELECT_OR_KEEPER WORK_ROSTER_COMPARATOR POWER_RUNNER"},
        {"ROAD_WORKS", "ROAD_WORK_SELECTOR RUT_DEPTH_COMPARATOR CULVERT_BLOCK_OR_KEEPER BOG_DEPTH_COMPARATOR ROLL_READY_AND_KEEPER ROAD_RUNNER"},
        {"SIGNAL_PROCESSING", "THRESHOLD_COMPARATOR MAGNITUDE_COMPARATOR SHORT_SPRINT_RUNNER PERIMETER_ENDURANCE_RUNNER RELAY_RUNNER_DISPATCHER BUS_SATURATION_COMPARATOR CODE_INTEGRITY_GATE TELEMETRY_BAND_SELECTOR DISPATCH_OVERFLOW_INHIBITOR CENTRAL_DISPATCH_RUNNER"},
        {"SLEEPING_QUARTERS", "CHAMBER_POT_RUNNER SMOKE_VENT_OR_KEEPER FUMIGATION_READY_AND_KEEPER OCCUPANCY_RATE_COMPARATOR SLEEP_ORDER_AND_KEEPER FLUE_TEMP_COMPARATOR GALE_SHUTTER_INHIBITOR BUNK_DEFECT_SELECTOR SLEEPING_RUNNER"},
        {"TEXTILES", "RET_LIFT_AND_KEEPER RAIN_COVER_INHIBITOR YARN_GAUGE_SELECTOR LOOM_READY_AND_KEEPER LOOM_STOP_OR_KEEPER DYE_SHADE_COMPARATOR HAIR_SLIP_COMPARATOR CLOTH_DAYS_COMPARATOR TEXTILE_RUNNER"},
        {"WASTE", "BIN_EMPTYING_RUNNER DIVERSION_GATE_KEEPER OVERFLOW_ALERT_RUNNER CN_BALANCE_COMPARATOR TURN_AND_KEEPER COMPOST_DAYS_COMPARATOR PIT_FULL_COMPARATOR NEW_PIT_AND_KEEPER LIME_DAYS_COMPARATOR SEEPAGE_AND_KEEPER TRENCH_FILL_COMPARATOR VAULT_SPACE_COMPARATOR WASTE_RUNNER"},
        {"WATER", "MAIN_GATE_OPERATOR FLOOD_STAGE_COMPARATOR LOW_STAGE_COMPARATOR JUNCTION_RUNNER DRY_ARM_OR_KEEPER ALL_TAILS_AND_KEEPER RESERVOIR_LOW_COMPARATOR DROUGHT_AND_KEEPER WATER_DESK_RUNNER"},
    };
    const Catalog& c = shipped();
    size_t count = 0;
    // count totals every name in the table, so adding or dropping a name must change the expected
    // 196.
    for (const auto& [unit, names] : gates)
        for (const auto& name : split_words(names)) {
            ++count;
            int r = role_by_title(c, unit, name);
            ASSERT_GE(r, 0) << unit << " " << name;
            EXPECT_TRUE(c.roles[r].is_signal) << c.roles[r].code;
            // A gate passes only if at least one non-synthetic output is a SIGNAL or COMMAND link.
            bool wired = false;
            for (const auto& p : c.roles[r].outputs)
                wired = wired || (!p.is_synthetic && (p.link_kind == LinkKind::SIGNAL ||
                                                      p.link_kind == LinkKind::COMMAND));
            EXPECT_TRUE(wired) << c.roles[r].code << " sends no signal or command";
        }
    EXPECT_EQ(count, 196u);
}

TEST(CatalogContent, StocksHoldTheirIntendedGoods) {
    const Catalog& c = shipped();
    // Several stocks may hold the same good (GRAIN, TOOLS and CLOTH each appear twice), so this
    // maps stock to good and not the reverse.
    const std::pair<const char*, const char*> goods[] = {
        {"RAW_AQUIFER_WELL_SUMP", "RAW_WATER"}, {"POTABLE_WATER_CISTERN", "POTABLE_WATER"},
        {"SPLIT_FIREWOOD_STACK", "FIREWOOD"},   {"RAW_LOG_TIMBER_YARD", "LOG"},
        {"CHARCOAL_DEPOT", "CHARCOAL"},         {"CLEAN_THRESHED_GRAIN_SILO", "GRAIN"},
        {"GRANARY_PITS", "GRAIN"},              {"MILLED_FLOUR_SILO", "FLOUR"},
        {"BAKED_BREAD_RACK", "BREAD"},          {"COOKED_RATIONS_CROCKS", "RATION"},
        {"GRAIN_CRIB", "SHEAF"},                {"CURED_COMPOST_HEAP", "COMPOST"},
        {"RAW_EXCRETA_PIT", "EXCRETA"},         {"CALCINED_BONE_MEAL_BIN", "BONE_MEAL"},
        {"MORTUARY_CADAVER_INTAKE", "CADAVER"}, {"RENDERED_CORPSE_TALLOW_DRUM", "TAR_GREASE"},
        {"QUARRY_STONE_YARD", "STONE"},         {"QUICKLIME_KILN_BIN", "LIME"},
        {"ORE_BIN", "IRON_ORE"},                {"RAW_BLOOM_IRON_STACK", "IRON"},
        {"CENTRAL_TOOL_DEPOT", "TOOLS"},        {"TOOL_MINING_PICKS_LOCKER", "TOOLS"},
        {"WOVEN_COARSE_CLOTH_BOLTS", "CLOTH"},  {"DISINFECTED_CLOTH_STOCK", "CLOTH"},
        {"STANDARD_WORKWEAR_TUNICS_BIN", "CLOTHING"}, {"STRIPPED_CONVICT_RAGS_BIN", "RAGS"},
    };
    for (const auto& [stock, good] : goods) {
        auto it = c.stock_by_code.find(stock);
        ASSERT_NE(it, c.stock_by_code.end()) << stock;
        EXPECT_EQ(good_of(c, c.stocks[it->second].good), good) << stock;
    }
    // Every stock holds a good, and its daily spoilage lies in [0, 0.05).
    for (const auto& s : c.stocks) {
        EXPECT_GE(s.good, 0) << s.code << " has no good";
        EXPECT_GE(s.spoilage_per_day, 0.0f) << s.code;
        EXPECT_LT(s.spoilage_per_day, 0.05f) << s.code;
    }
}

TEST(CatalogContent, SourcesOfTheDossiersExistAndOnlyTwoNameTheStartingSources) {
    const Catalog& c = shipped();
    const char* envs =
        "AIR_TEMPERATURE APIARY AQUIFER BEDDING_IN_USE BUILT_FABRIC CLAY_PIT CLOTHES_IN_USE "
        "DEBRIS_HEAP DRAFT_HERD FIELD_CROP FIELD_SOIL GRAVEL_BAR GROUND_WETNESS LEACH_BED "
        "LIVING_BODIES MESS_TABLE MINE_AIR MINE_ROOF ORE_BODY PRECIPITATION QUARRY_LEDGE RIVER "
        "ROAD_NETWORK ROCK_FACE SAND_PIT SMOKE SPOIL_HEAP STEAM STREET_LITTER SUBSOIL WASTEWATER "
        "WIND WOODLAND";
    for (const auto& e : split_words(envs)) EXPECT_TRUE(c.env_by_code.count(e)) << e;
    // Counting substring hits shows that find_env("AQUIFER") and find_env("WOODLAND") can each
    // reach only one source.
    int aquifer = 0, woodland = 0;
    for (const auto& e : c.envs) {
        aquifer += e.code.find("AQUIFER") != std::string::npos;
        woodland += e.code.find("WOODLAND") != std::string::npos;
    }
    EXPECT_EQ(aquifer, 1);
    EXPECT_EQ(woodland, 1);
    // The two starting sources supply the goods their first routes carry: RAW_WATER and LOG.
    EXPECT_EQ(good_of(c, c.envs[c.env_by_code.at("AQUIFER")].good), "RAW_WATER");
    EXPECT_EQ(good_of(c, c.envs[c.env_by_code.at("WOODLAND")].good), "LOG");
    // Stock codes that must exist verbatim.
    const char* stores =
        "CALCINED_BONE_MEAL_BIN CHARCOAL_DEPOT CLEAN_THRESHED_GRAIN_SILO CURED_COMPOST_HEAP "
        "GRANARY_PITS MILLED_FLOUR_SILO MORTUARY_CADAVER_INTAKE POTABLE_WATER_CISTERN "
        "QUARRY_STONE_YARD QUICKLIME_KILN_BIN RAW_AQUIFER_WELL_SUMP RAW_BLOOM_IRON_STACK "
        "RAW_EXCRETA_PIT RAW_LOG_TIMBER_YARD RENDERED_CORPSE_TALLOW_DRUM SPLIT_FIREWOOD_STACK "
        "STANDARD_WORKWEAR_TUNICS_BIN STRIPPED_CONVICT_RAGS_BIN TOOL_MINING_PICKS_LOCKER "
        "WOVEN_COARSE_CLOTH_BOLTS BAKED_BREAD_RACK CENTRAL_TOOL_DEPOT GRAIN_CRIB ORE_BIN "
        "DISINFECTED_CLOTH_STOCK";
    for (const auto& s : split_words(stores)) EXPECT_TRUE(c.stock_by_code.count(s)) << s;
}

TEST(CatalogContent, GoodsThatAreEatenDrunkOrBurntCarryTheirEnergies) {
    const Catalog& c = shipped();
    // Goods the colony needs by code, then one energy field checked for each of three of them.
    for (const char* code : {"POTABLE_WATER", "RAW_WATER", "BREAD", "RATION", "GRAIN", "FLOUR",
                             "FIREWOOD", "CHARCOAL", "LOG", "TIMBER", "STRAW", "SMOKE", "TOOLS",
                             "MECHANICAL_WORK"})
        EXPECT_TRUE(c.good_by_code.count(code)) << code;
    EXPECT_GT(c.goods[c.good_by_code.at("BREAD")].kcal_per_unit, 0.0f);
    EXPECT_GT(c.goods[c.good_by_code.at("POTABLE_WATER")].water_fraction, 0.0f);
    EXPECT_GT(c.goods[c.good_by_code.at("CHARCOAL")].fuel_mj_per_kg, 0.0f);
}

// ---- 5. Text searches of the starting colonies find the intended records first ----

TEST(CatalogContent, StartingColonySearchesFindTheIntendedRecords) {
    const Catalog& c = shipped();
    // Text, unit filter, and the full code the search must reach first.
    const std::tuple<const char*, const char*, const char*> roles[] = {
        {"BOIL", "WATER", "WATER.POTABLE.KETTLE_HOUSE.BOILING_KETTLE_TENDER"},
        {"CHARCOAL", "POWER", "POWER.FUEL_HARVEST.EARTH_MOUND_CLAMP.CHARCOAL_CLAMP_BURNER"},
        {"MILL", "FOOD_PROCESSING", "FOOD_PROCESSING.GRAIN.MILL_HOUSE.GRIST_MILL_GRINDER"},
        {"BAKER", "FOOD_PROCESSING", "FOOD_PROCESSING.BREAD.OVEN_HOUSE.OVEN_PEEL_BAKER"},
        {"WARD", "POPULATION", "POPULATION.MATERNAL_CARE.LYING_IN.LYING_IN_WARD_MATRON"},
        {"WATER_SURVEYOR", "WATER", "WATER.SURVEY.WATER_TABLE.WATER_SURVEYOR"},
    };
    for (const auto& [text, unit, code] : roles)
        EXPECT_EQ(c.roles[find_role(c, text, unit)].code, code) << text;
    // Search word and expected stock code. "FIREWOOD" must hit SPLIT_FIREWOOD_STACK before any
    // other stock containing that word.
    const std::pair<const char*, const char*> stocks[] = {
        {"RAW_AQUIFER_WELL_SUMP", "RAW_AQUIFER_WELL_SUMP"},
        {"POTABLE_WATER_CISTERN", "POTABLE_WATER_CISTERN"},
        {"FIREWOOD", "SPLIT_FIREWOOD_STACK"},
        {"CHARCOAL", "CHARCOAL_DEPOT"},
        {"GRAIN_SILO", "CLEAN_THRESHED_GRAIN_SILO"},
        {"BREAD", "BAKED_BREAD_RACK"},
        {"RATIONS", "COOKED_RATIONS_CROCKS"},
    };
    for (const auto& [word, code] : stocks) EXPECT_EQ(c.stocks[find_stock(c, word)].code, code) << word;
    // The substring counts checked above are what keep these two searches unambiguous.
    EXPECT_EQ(c.envs[find_env(c, "AQUIFER")].code, "AQUIFER");
    EXPECT_EQ(c.envs[find_env(c, "WOODLAND")].code, "WOODLAND");
}

// ---- 6. Sandbox and campaign wiring ----

// The endpoints of the sandbox colony, in placement order (site number minus one).
std::vector<EndpointRef> sandbox_sites(const Catalog& c) {
    // An empty unit lets a full code hit the exact branch of find_role. The lambdas capture the
    // catalog by reference.
    auto role = [&](const char* t, const char* u) { return EndpointRef{EndpointKind::ROLE, find_role(c, t, u)}; };
    auto stock = [&](const char* w) { return EndpointRef{EndpointKind::STOCK, find_stock(c, w)}; };
    auto env = [&](const char* w) { return EndpointRef{EndpointKind::ENV, find_env(c, w)}; };
    // Site numbers used by the routes are these positions plus one: 1 is AQUIFER, 2 the windlass,
    // 4 the raw sump, 6 the cistern, 19 the reservoir comparator.
    return {env("AQUIFER"),
            role("WATER.AQUIFER.WELL_SITE.ROPE_LIFT.OPERATION.WINDLASS_TURNER", ""),
            role("WATER.AQUIFER.WELL_SITE.ROPE_LIFT.OPERATION.BUCKET_TIPPER", ""),
            stock("RAW_AQUIFER_WELL_SUMP"),
            role("BOIL", "WATER"),
            stock("POTABLE_WATER_CISTERN"),
            env("WOODLAND"),
            role("POWER.FUEL_HARVEST.TIMBER_FELL.FELLER", ""),
            role("POWER.FUEL_HARVEST.TIMBER_FELL.BRANCH_STRIPPER", ""),
            role("POWER.FUEL_HARVEST.TIMBER_FELL.LOG_SPLITTER", ""),
            stock("FIREWOOD"),
            role("CHARCOAL", "POWER"),
            stock("CHARCOAL"),
            stock("GRAIN_SILO"),
            role("MILL", "FOOD_PROCESSING"),
            role("BAKER", "FOOD_PROCESSING"),
            stock("BREAD"),
            stock("RATIONS"),
            role("WATER.CANAL_LOGIC.RESERVE.RESERVOIR_LOW_COMPARATOR", ""),
            role("WARD", "POPULATION"),
            role("WATER_SURVEYOR", "WATER")};
}

struct Route {
    int from, to;       // site numbers from 1
    const char* good;   // "" for none
    LinkKind kind;
};

// For example, {6, 19} has the cistern signal the reservoir comparator, and {19, 2} has it command
// the windlass, closing the water-level loop.
const Route kSandboxRoutes[] = {
    {1, 2, "RAW_WATER", LinkKind::MATERIAL},     {2, 3, "RAW_WATER", LinkKind::MATERIAL},
    {3, 4, "RAW_WATER", LinkKind::MATERIAL},     {4, 5, "RAW_WATER", LinkKind::MATERIAL},
    {5, 6, "POTABLE_WATER", LinkKind::MATERIAL}, {7, 8, "LOG", LinkKind::MATERIAL},
    {8, 9, "LOG", LinkKind::MATERIAL},           {9, 10, "LOG", LinkKind::MATERIAL},
    {10, 11, "FIREWOOD", LinkKind::MATERIAL},    {9, 12, "FIREWOOD", LinkKind::MATERIAL},
    {12, 13, "CHARCOAL", LinkKind::MATERIAL},    {11, 5, "FIREWOOD", LinkKind::MATERIAL},
    {14, 15, "GRAIN", LinkKind::MATERIAL},       {15, 16, "FLOUR", LinkKind::MATERIAL},
    {11, 16, "FIREWOOD", LinkKind::MATERIAL},    {6, 16, "POTABLE_WATER", LinkKind::MATERIAL},
    {16, 17, "BREAD", LinkKind::MATERIAL},       {6, 19, "", LinkKind::SIGNAL},
    {19, 2, "", LinkKind::COMMAND},              {16, 20, "BREAD", LinkKind::MATERIAL},
};

TEST(CatalogContent, SandboxRoutesAreCanonicalAndCarryTheIntendedGoods) {
    const Catalog& c = shipped();
    auto sites = sandbox_sites(c);
    for (const auto& r : kSandboxRoutes) {
        // Site numbers start at 1, hence the minus one.
        auto mode = c.evaluate_connection(sites[r.from - 1], sites[r.to - 1]);
        EXPECT_EQ(mode.tier, CompatTier::CANONICAL_BLUEPRINT) << r.from << " -> " << r.to;
        EXPECT_EQ(good_of(c, mode.good), r.good) << r.from << " -> " << r.to;
        EXPECT_EQ(mode.link_kind, r.kind) << r.from << " -> " << r.to;
    }
    // The commission of a new campaign: the two sources feed the windlass and the feller.
    for (auto [src, dst] : {std::pair{0, 1}, std::pair{6, 7}})
        EXPECT_EQ(c.evaluate_connection(sites[src], sites[dst]).tier, CompatTier::CANONICAL_BLUEPRINT);
}

TEST(CatalogContent, SandboxRolesNeedNoMaterialTheLayoutDoesNotBring) {
    // A role starves on any material input that nothing delivers, so every material input of
    // a sandbox role must come from the layout's own routes or straight from a source.
    const Catalog& c = shipped();
    auto sites = sandbox_sites(c);
    // Returns the code a pin uses to name its peer: the role code, or the stock's or source's
    // ref_code. Any non-role, non-stock kind is taken as a source.
    auto code_of = [&](EndpointRef e) {
        switch (e.kind) {
            case EndpointKind::ROLE: return c.roles[e.index].code;
            case EndpointKind::STOCK: return c.stocks[e.index].ref_code;
            default: return c.envs[e.index].ref_code;
        }
    };
    // Pairs of peer codes along the layout's routes, compared against what each role's input pins
    // name.
    std::set<std::pair<std::string, std::string>> routed;
    for (const auto& r : kSandboxRoutes) routed.insert({code_of(sites[r.from - 1]), code_of(sites[r.to - 1])});
    for (const auto& site : sites) {
        if (site.kind != EndpointKind::ROLE) continue;
        const auto& role = c.roles[site.index];
        for (const auto& p : role.inputs) {
            // Only linked MATERIAL inputs are checked. Inputs fed straight from a source ('~') are
            // skipped, and so are MECH_WORK and signal inputs.
            if (p.is_synthetic || p.link_kind != LinkKind::MATERIAL || p.peer_code.front() == '~') continue;
            EXPECT_TRUE(routed.count({p.peer_code, role.code})) << role.code << " needs " << p.peer_code;
        }
    }
}

TEST(CatalogContent, SandboxChainsFillTheStoresTheyDrawFrom) {
    // For the stores the colony lives on, what the layout's routes bring in a day exceeds what
    // they take out, so water, firewood, charcoal and bread are made faster than they are used.
    const Catalog& c = shipped();
    auto sites = sandbox_sites(c);
    // Site numbers of the stores: raw sump 4, cistern 6, firewood 11, charcoal 13, bread rack 17.
    for (int store : {4, 6, 11, 13, 17}) {
        float in = 0, out = 0;
        for (const auto& r : kSandboxRoutes) {
            auto mode = c.evaluate_connection(sites[r.from - 1], sites[r.to - 1]);
            if (r.to == store) in += mode.rate;
            // Outflow counts only MATERIAL routes, so the cistern's signal route to site 19 does
            // not count against it.
            if (r.from == store && mode.link_kind == LinkKind::MATERIAL) out += mode.rate;
        }
        // The inflow must exceed the outflow by half again, not merely match it.
        EXPECT_GT(in, 1.5f * out) << c.stocks[sites[store - 1].index].code;
    }
}

// ---- 7. Keyword flags ----

TEST(CatalogContent, KeywordFlagsFallOnTheIntendedRoles) {
    const Catalog& c = shipped();
    // Expected values of the three keyword flags, per role title within its unit.
    struct Row {
        const char* unit;
        const char* title;
        bool signal, carrier, thermal;
    };
    const Row rows[] = {
        {"WATER", "RESERVOIR_LOW_COMPARATOR", true, false, false},
        {"WATER", "JUNCTION_RUNNER", true, true, false},
        {"WATER", "WINDLASS_TURNER", false, false, false},
        {"WATER", "BOILING_KETTLE_TENDER", false, false, false},
        {"WATER", "DRINKING_PAIL_CARRIER", false, true, false},
        {"POWER", "CHARCOAL_CLAMP_BURNER", false, false, true},
        {"POWER", "FELLER", false, false, false},
        {"FOOD_PROCESSING", "OVEN_PEEL_BAKER", false, false, true},
        {"FOOD_PROCESSING", "GRIST_MILL_GRINDER", false, false, false},
        {"SLEEPING_QUARTERS", "UNDERFLOOR_FIREBOX_STOKER", false, false, true},
        {"WASTE", "NIGHTSOIL_BUCKET_CARRIER", false, true, false},
        {"METALWORK", "BLOOMERY_CHARGER", false, false, true},
        {"GOVERNANCE", "SHIFT_BELL_RINGER", true, false, false},
        {"SIGNAL_PROCESSING", "SEMAPHORE_ARM_HAULER", true, true, false},
        {"POPULATION", "LYING_IN_WARD_MATRON", false, false, false},
    };
    // A title missing from its unit stops this row with a hard assertion before the roles vector
    // is indexed.
    for (const auto& row : rows) {
        int r = role_by_title(c, row.unit, row.title);
        ASSERT_GE(r, 0) << row.title;
        EXPECT_EQ(c.roles[r].is_signal, row.signal) << row.title;
        EXPECT_EQ(c.roles[r].is_carrier, row.carrier) << row.title;
        EXPECT_EQ(c.roles[r].is_thermal, row.thermal) << row.title;
    }
    // The reserve sensor reads "at or below" its mark, and the frost sensor, fed by no stock,
    // reads the air temperature.
    EXPECT_NE(c.roles[role_by_title(c, "WATER", "RESERVOIR_LOW_COMPARATOR")].title.find("LOW"), std::string::npos);
    const auto& frost = c.roles[role_by_title(c, "ENVIRONMENT", "FROST_RISK_COMPARATOR")];
    // rfind("$", 0) returns 0 only for a code that starts with '$', so each peer of the frost
    // sensor must be something other than a stock.
    for (const auto& p : frost.inputs) EXPECT_NE(p.peer_code.rfind("$", 0), 0u) << p.peer_code;
}

}  // namespace
