// Tests of the compendium tables' shape: accessors, order, fixed fields, row names, groups and sums.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "compendium_data.h"

using colony::CompendiumFlow;
using colony::CompendiumLogicGate;
using colony::UnitCompendiumEntry;

namespace {

// Builds one string from the peer_node of each flow, in vector order and separated by ", ", so a
// whole row can be compared with one entry of kRowNames. An empty vector gives an empty string.
// For example, peers A, B and C give "A, B, C".
std::string join_peers(const std::vector<CompendiumFlow>& flows) {
    std::string out;
    // The separator depends on whether out is still empty, not on the loop position. So the first
    // name goes in bare and each later name is prefixed with ", ".
    for (const CompendiumFlow& f : flows) out += (out.empty() ? "" : ", ") + f.peer_node;
    return out;
}

// Joins role_name values the same way join_peers joins peers. The result is compared with the
// gates column of kRowNames.
std::string join_roles(const std::vector<CompendiumLogicGate>& gates) {
    std::string out;
    for (const CompendiumLogicGate& g : gates) out += (out.empty() ? "" : ", ") + g.role_name;
    return out;
}

// One expected row per dossier. The rows are paired with the accessor's entries by index, not
// looked up by name, so their order must match the table's order of unit names exactly.
struct FixedDossier {
    const char* unit_name;
    const char* title;
    const char* group_key;
    // Compared byte for byte with the library's text. Rows whose analogy contains escaped
    // characters must hold exactly the same bytes, not just text that looks the same.
    const char* circuit_analogy;
    // Expected atomic_role_count. In every row it is at most workforce, which SumsAndListBounds
    // also checks entry by entry. Summed over the 24 rows it gives 1684.
    int roles;
    // Expected workforce. The 24 rows add up to 2847, the total SumsAndListBounds expects, so
    // changing one value here means changing that total too.
    int workforce;
    // Most rows hold "Standard". The FOOD_PRODUCTION, POWER and WATER rows hold an area text
    // instead, which is also compared exactly.
    const char* footprint;
    // Expected lengths of the inputs, outputs and logic_gates vectors. Each must equal the count
    // of comma-separated names in the same row of kRowNames, because both tables are checked
    // against the same entry. For example, DEATH_RECYCLING expects 7 inputs, 10 outputs and 7
    // gates.
    size_t inputs, outputs, gates;
};

// The dossiers' fixed fields, in table order.
const FixedDossier kFixed[24] = {
    {"BARRACKS_CONSTRUCTION", "DORMITORY EXPANSION & STRUCTURAL FRAMING", "RESIDENTIAL", "Die Expansion & Structural Scaling Logic", 42, 46, "Standard", 10, 10, 7},
    {"BED_AND_OUTFITTING", "BUNK CARPENTRY, MATTRESSES & POTTERY", "RESIDENTIAL", "Bunk & Chassis Socket Hardware", 40, 40, "Standard", 10, 10, 7},
    {"CART_WORKS", "VEHICLE FABRICATION & WHEELWRIGHTING", "INDUSTRY", "Internal Data & Freight Bus Transceiver", 80, 80, "Standard", 10, 10, 6},
    {"CLOTHING_AND_FOOTWEAR", "TAILORING, COBBLING & WORKWEAR", "RESIDENTIAL", "Thermal Wrapping & Protection Layer", 58, 138, "Standard", 10, 10, 7},
    {"DEATH_RECYCLING", "MORTUARY, CREMATION & BONE CALCINATION", "SOMATIC_WASTE", "Necrotic Reclamation & Calcine Recovery", 63, 64, "Standard", 7, 10, 7},
    {"ENVIRONMENT", "FIRE WATCH, FLOOD GAUGES & METEOROLOGY", "SOMATIC_WASTE", "Environmental Telemetry & Hazard Sensors", 66, 66, "Standard", 9, 7, 10},
    {"EXTRACTION", "MINING, QUARRYING & CLAY EXTRACTION", "INDUSTRY", "Raw Mineral & Substrate Ingest", 106, 116, "Standard", 10, 10, 13},
    {"FOOD_PROCESSING", "MILLING, BAKERY, BREWING & PROVISIONS", "SUBSTRATE", "Refined Caloric Register", 135, 250, "Standard", 10, 10, 7},
    {"FOOD_PRODUCTION", "FIELD AGRICULTURE & ANIMAL HUSBANDRY", "SUBSTRATE", "Metabolic Biomass Ingest (ALU Fuel Pipeline)", 102, 649, "400,000 m\xc2\xb2 (800m x 500m)", 10, 10, 7},
    {"GOVERNANCE", "MASTER CLOCK, OVERSEERS & LABOUR TALLIES", "PERIMETER_COMMAND", "Master Clock Oscillator (\xce\xa6" "1/\xce\xa6" "2) & Control Unit", 44, 44, "Standard", 10, 1, 6},
    {"HEALTH", "INFIRMARY, SURGICAL TRIAGE & RECOVERY", "SOMATIC_WASTE", "Biological Parity Check & Error Recovery", 85, 86, "Standard", 10, 10, 10},
    {"INFRASTRUCTURE", "CIVIL WORKS, MASONRY & CARPENTRY", "INDUSTRY", "Chassis & Substrate Integrity Monitor", 100, 119, "Standard", 10, 10, 9},
    {"KNOWLEDGE", "SLATE ROM ARCHIVES, SURVEY LOGS & CANON", "PERIMETER_COMMAND", "Microcode ROM & Inscribed Archive", 46, 46, "Standard", 1, 2, 7},
    {"METALWORK", "SMELTING, FORGE & TOOL FOUNDRY", "INDUSTRY", "Tool & Hardware Fabrication Foundry", 55, 58, "Standard", 10, 10, 6},
    {"PERIMETER_PROTECTION", "WATCHTOWERS, TRIPWIRES & SENTRY POSTS", "PERIMETER_COMMAND", "I/O Boundary Shield & Tripwire Bus", 35, 35, "Standard", 2, 5, 7},
    {"PERIMETER_WORKS", "PALISADES, DITCHES & BOUNDARY MONOLITHS", "PERIMETER_COMMAND", "Die Margin Fortification & Ditches", 47, 55, "Standard", 10, 10, 6},
    {"POPULATION", "MATERNAL CARE, CRECHE & WORKER MUSTER", "SOMATIC_WASTE", "Labor Register Allocation & Refresh", 106, 130, "Standard", 5, 7, 10},
    {"POWER", "THERMAL POWER & MECHANICAL DRIVE", "SUBSTRATE", "Thermal & Mechanical Energy Bus", 74, 138, "40,000 m\xc2\xb2 (200m x 200m)", 10, 10, 8},
    {"ROAD_WORKS", "CLEARWAYS, PAVING & DRAINAGE", "INDUSTRY", "Trace Routing & Clearway Layer", 45, 49, "Standard", 10, 10, 6},
    {"SIGNAL_PROCESSING", "TELEGRAPH MASTS, SEMAPHORE & CRISIS MUX", "PERIMETER_COMMAND", "Instruction Multiplexer & Priority MUX", 55, 55, "Standard", 4, 1, 10},
    {"SLEEPING_QUARTERS", "RESIDENTIAL DORMITORIES & HYPOCAUSTS", "RESIDENTIAL", "Capacitive Labor Refresh Registers", 62, 87, "Standard", 10, 10, 9},
    {"TEXTILES", "FLAX RETTING, SPINNING & WEAVING", "INDUSTRY", "Biological Gasket & Insulation Layer", 82, 249, "Standard", 10, 10, 9},
    {"WASTE", "NIGHTSOIL, COMPOSTING & REFUSE SANITATION", "SOMATIC_WASTE", "Drain & Effluent Recirculation Bus", 66, 90, "Standard", 10, 10, 13},
    {"WATER", "WATER SUPPLY & HYDRAULIC DISTRIBUTION", "SUBSTRATE", "Hydraulic Coolant & Pressure Bus", 90, 157, "25,000 m\xc2\xb2 (250m x 100m)", 10, 10, 9},
};

// Expected joined names for one dossier, in the same index order as kFixed. Each field is a ",
// "-joined list as join_peers or join_roles builds it. Names keep their prefixes and their
// repeats, and a one-item list such as KNOWLEDGE's inputs has no comma.
struct RowNames {
    const char* inputs;
    const char* outputs;
    const char* gates;
};

// Input peers, output peers and gate roles of every dossier, in row order.
const RowNames kRowNames[24] = {
    {"~~SUBSOIL, ~~GRAVEL_BAR, $$QUARRY_STONE_YARD, $$RAW_LOG_TIMBER_YARD, ~~DRAFT_HERD, ~~WOODLAND, ~~CLAY_PIT, $$RAW_LOG_TIMBER_YARD, ~~SUBSOIL, ~~RIVER",
     "~~SPOIL_HEAP, ~~BUILT_FABRIC, ~~BUILT_FABRIC, ~~BUILT_FABRIC, ~~BUILT_FABRIC, ~~SPOIL_HEAP, ~~BUILT_FABRIC, ~~BUILT_FABRIC, ~~BUILT_FABRIC, ~~BUILT_FABRIC",
     "STAKE_AND_WITHE_WEAVER, BARRACKS_BUILD_SELECTOR, SITE_READY_AND_KEEPER, WEATHER_INHIBITOR, TIMBER_STOCK_COMPARATOR, DAUB_MIX_OR_KEEPER, BARRACKS_RUNNER"},
    {"$$RAW_LOG_TIMBER_YARD, ~~WOODLAND, $$RAW_LOG_TIMBER_YARD, $$RAW_LOG_TIMBER_YARD, $$WOVEN_COARSE_CLOTH_BOLTS, $$WOVEN_COARSE_CLOTH_BOLTS, $$WOVEN_COARSE_CLOTH_BOLTS, $$RAW_LOG_TIMBER_YARD, ~~WOODLAND, ~~QUARRY_LEDGE",
     "$$SPLIT_FIREWOOD_STACK, $$SPLIT_FIREWOOD_STACK, ~~BUILT_FABRIC, $$SPLIT_FIREWOOD_STACK, ~~BUILT_FABRIC, ~~BEDDING_IN_USE, ~~BEDDING_IN_USE, ~~BEDDING_IN_USE, ~~BUILT_FABRIC, ~~BUILT_FABRIC",
     "FRAME_FIT_AND_KEEPER, POT_FIRING_READY_AND_KEEPER, BUNK_NEEDS_COMPARATOR, POT_DEFECT_OR_KEEPER, OUTFIT_QUEUE_SELECTOR, SEASONING_CHECK_INHIBITOR, BED_RUNNER"},
    {"$$RAW_LOG_TIMBER_YARD, $$RAW_LOG_TIMBER_YARD, $$RAW_LOG_TIMBER_YARD, $$RAW_LOG_TIMBER_YARD, ~~ROAD_NETWORK, $$CHARCOAL_DEPOT, ~~RIVER, $$RAW_LOG_TIMBER_YARD, $$RENDERED_CORPSE_TALLOW_DRUM, $$RAW_LOG_TIMBER_YARD",
     "$$SPLIT_FIREWOOD_STACK, $$SPLIT_FIREWOOD_STACK, $$SPLIT_FIREWOOD_STACK, $$SPLIT_FIREWOOD_STACK, $$SPLIT_FIREWOOD_STACK, $$SPLIT_FIREWOOD_STACK, $$SPLIT_FIREWOOD_STACK, $$SPLIT_FIREWOOD_STACK, $$SPLIT_FIREWOOD_STACK, $$SPLIT_FIREWOOD_STACK",
     "NUT_AND_BOLT_TAPPER, TIMBER_SEASONING_COMPARATOR, TYRE_FIT_HEAT_GATE, CART_REPAIR_TRIAGE_SELECTOR, DRAFT_ALIGNMENT_INHIBITOR, CART_WORKS_RUNNER"},
    {"$$WOVEN_COARSE_CLOTH_BOLTS, $$WOVEN_COARSE_CLOTH_BOLTS, ~~APIARY, ~~WOODLAND, $$RAW_LOG_TIMBER_YARD, ~~CLOTHES_IN_USE, $$RENDERED_CORPSE_TALLOW_DRUM, ~~CLOTHES_IN_USE, ~~CLOTHES_IN_USE, $$STANDARD_WORKWEAR_TUNICS_BIN",
     "~~STREET_LITTER, $$STANDARD_WORKWEAR_TUNICS_BIN, INFRASTRUCTURE, $$STANDARD_WORKWEAR_TUNICS_BIN, $$STANDARD_WORKWEAR_TUNICS_BIN, ~~CLOTHES_IN_USE, ~~CLOTHES_IN_USE, ~~CLOTHES_IN_USE, $$SPLIT_FIREWOOD_STACK, $$SPLIT_FIREWOOD_STACK",
     "HEM_AND_CUFF_TURNER, MEND_OR_SCRAP_SELECTOR, WORKWEAR_DAYS_COMPARATOR, LYE_STRENGTH_COMPARATOR, DRY_WEATHER_INHIBITOR, BOOT_ISSUE_AND_KEEPER, CLOTHING_RUNNER"},
    {"~~LIVING_BODIES, ~~LIVING_BODIES, $$MORTUARY_CADAVER_INTAKE, $$SPLIT_FIREWOOD_STACK, FOOD_PRODUCTION, HEALTH, POPULATION",
     "$$MORTUARY_CADAVER_INTAKE, $$MORTUARY_CADAVER_INTAKE, $$STRIPPED_CONVICT_RAGS_BIN, ~~BEDDING_IN_USE, $$RENDERED_CORPSE_TALLOW_DRUM, ~~STEAM, ~~SMOKE, WASTE, $$CALCINED_BONE_MEAL_BIN, POPULATION",
     "DEATH_RUNNER, ASH_AND_BONE_SHOVELER, SOMATIC_DEATH_CONFIRM_GATE, SUCCESSION_PRIORITY_SELECTOR, DEPLETED_CRAFT_THRESHOLD_COMPARATOR, CREMATION_HEAT_COMPARATOR, SUCCESSION_DISPUTE_INHIBITOR"},
    {"$$CHARCOAL_DEPOT, ~~RIVER, ~~RIVER, ~~SAND_PIT, FOOD_PROCESSING, INFRASTRUCTURE, POWER, POWER, WASTE",
     "~~SMOKE, ~~FIELD_SOIL, ~~STEAM, ~~WASTEWATER, ~~SPOIL_HEAP, GOVERNANCE, FOOD_PRODUCTION",
     "FROST_WARNING_RUNNER, AGRICULTURAL_DISPATCH_RUNNER, BUCKET_RUNNER, SAND_RUNNER, FROST_RISK_COMPARATOR, AIR_STAGNATION_GATE, FIRE_SUPPRESSION_SELECTOR, GREENHOUSE_VENT_INHIBITOR, RAIN_PRECIPITATION_COMPARATOR, ENVIRONMENT_ALERT_RUNNER"},
    {"~~ORE_BODY, $$TOOL_MINING_PICKS_LOCKER, ~~ORE_BODY, $$RAW_LOG_TIMBER_YARD, ~~MINE_ROOF, ~~MINE_AIR, ~~AQUIFER, ~~AQUIFER, ~~ORE_BODY, ~~AQUIFER",
     "~~SPOIL_HEAP, METALWORK, ~~SPOIL_HEAP, ~~BUILT_FABRIC, ~~BUILT_FABRIC, ~~RIVER, ~~SPOIL_HEAP, ~~SPOIL_HEAP, ~~STEAM, ~~SMOKE",
     "FEATHER_AND_WEDGE_SETTER, RUT_AND_WASHOUT_SCOUT, EVACUATE_OR_KEEPER, ROOF_PROP_AND_KEEPER, BAIL_RATE_COMPARATOR, ORE_GRADE_COMPARATOR, ORE_DAYS_COMPARATOR, CONVOY_DISPATCH_AND_KEEPER, WEIGHT_MATCH_COMPARATOR, BLOCK_ORDER_COMPARATOR, CLAY_DAYS_COMPARATOR, REPLANT_COMPARATOR, EXTRACTION_RUNNER"},
    {"EXTRACTION, EXTRACTION, $$CLEAN_THRESHED_GRAIN_SILO, $$GRANARY_PITS, $$GRANARY_PITS, $$GRANARY_PITS, $$GRANARY_PITS, ~~CLAY_PIT, $$MILLED_FLOUR_SILO, $$MILLED_FLOUR_SILO",
     "WASTE, $$GRANARY_PITS, ~~GROUND_WETNESS, ~~BUILT_FABRIC, POWER, WASTE, FOOD_PRODUCTION, POWER, WASTE, $$MILLED_FLOUR_SILO",
     "HOME_DELIVERY_RUNNER, MILL_FEED_COMPARATOR, DAYS_OF_FOOD_COMPARATOR, FAMINE_AND_KEEPER, RESERVE_UNSEAL_AND_KEEPER, BOWL_TALLY_COMPARATOR, KITCHEN_RUNNER"},
    {"BARRACKS_CONSTRUCTION, ENVIRONMENT, FOOD_PROCESSING, FOOD_PROCESSING, FOOD_PROCESSING, FOOD_PROCESSING, FOOD_PROCESSING, FOOD_PROCESSING, ~~FIELD_SOIL, $$CALCINED_BONE_MEAL_BIN",
     "METALWORK, ~~FIELD_SOIL, WASTE, ~~FIELD_SOIL, ~~FIELD_SOIL, WATER, WATER, POWER, ~~STEAM, ~~FIELD_SOIL",
     "SEED_SELECTOR, BREEDING_SELECTOR, HARVEST_CALL_OR_KEEPER, STOOK_RAIN_AND_KEEPER, SOWING_PERMIT_AND_KEEPER, PEST_THRESHOLD_COMPARATOR, FIELD_MESSAGE_RUNNER"},
    {"CART_WORKS, DEATH_RECYCLING, DEATH_RECYCLING, ENVIRONMENT, EXTRACTION, EXTRACTION, EXTRACTION, FOOD_PROCESSING, FOOD_PROCESSING, HEALTH",
     "POPULATION",
     "QUOTA_DEFICIT_COMPARATOR, LABOR_REALLOCATION_SELECTOR, DISCIPLINARY_SANCTION_GATE, ARBITRATION_VERDICT_COMPARATOR, RESTITUTION_COMPLIANCE_INHIBITOR, GOVERNANCE_DECREE_RUNNER"},
    {"EXTRACTION, FOOD_PROCESSING, FOOD_PROCESSING, FOOD_PROCESSING, FOOD_PRODUCTION, ~~CLOTHES_IN_USE, ~~RIVER, $$WOVEN_COARSE_CLOTH_BOLTS, ~~LIVING_BODIES, $$WOVEN_COARSE_CLOTH_BOLTS",
     "~~WASTEWATER, WASTE, ~~CLOTHES_IN_USE, ~~CLOTHES_IN_USE, ~~SPOIL_HEAP, ~~CLOTHES_IN_USE, ~~STEAM, ~~SMOKE, ~~SPOIL_HEAP, WASTE",
     "OUTBREAK_ALARM_RUNNER, QUARANTINE_TRIGGER_RUNNER, QUARANTINE_GATE_GUARD, QUARANTINE_MEAL_RUNNER, TRIAGE_SEVERITY_SELECTOR, QUARANTINE_ADMIT_OR_KEEPER, RELEASE_FIT_AND_KEEPER, OUTBREAK_THRESHOLD_COMPARATOR, CAUTERY_HEAT_INHIBITOR, HEALTH_RUNNER"},
    {"BED_AND_OUTFITTING, CLOTHING_AND_FOOTWEAR, FOOD_PROCESSING, FOOD_PRODUCTION, $$QUARRY_STONE_YARD, $$SPLIT_FIREWOOD_STACK, $$QUICKLIME_KILN_BIN, $$QUICKLIME_KILN_BIN, ~~SAND_PIT, $$QUICKLIME_KILN_BIN",
     "~~SMOKE, $$QUICKLIME_KILN_BIN, ~~STEAM, ~~BUILT_FABRIC, ~~STEAM, ~~BUILT_FABRIC, ~~BUILT_FABRIC, ~~BUILT_FABRIC, ~~SPOIL_HEAP, ~~BUILT_FABRIC",
     "SLUICE_GATE_CARPENTER, BUILD_QUEUE_SELECTOR, COURSE_READY_AND_KEEPER, BURN_DONE_AND_KEEPER, LIME_DAYS_COMPARATOR, TOOL_RETURN_COMPARATOR, RACK_LEVEL_COMPARATOR, TIMBER_DAYS_COMPARATOR, INFRA_RUNNER"},
    {"FOOD_PRODUCTION",
     "GOVERNANCE, GOVERNANCE",
     "CALENDAR_SIGNAL_RUNNER, CANONICAL_CONSISTENCY_GATE, COLLAPSE_PRECURSOR_COMPARATOR, CALENDAR_INTERCALATION_COMPARATOR, TRADE_ATTRITION_SELECTOR, EDICT_COMPREHENSION_INHIBITOR, ARCHIVE_RUNNER"},
    {"BARRACKS_CONSTRUCTION, BED_AND_OUTFITTING, CART_WORKS, CART_WORKS, CART_WORKS, CART_WORKS, CART_WORKS, CART_WORKS, CART_WORKS, CART_WORKS",
     "~~STEAM, ~~SMOKE, ~~RIVER, ~~BUILT_FABRIC, ~~BUILT_FABRIC, ~~SMOKE, WASTE, $$RAW_BLOOM_IRON_STACK, WASTE, ~~DEBRIS_HEAP",
     "BALANCE_AND_SOCKET_INSPECTOR, CRACK_AND_WEAR_EXAMINER, TAP_AND_KEEPER, ORE_READY_COMPARATOR, WORK_QUEUE_SELECTOR, METALWORK_RUNNER"},
    {"$$CHARCOAL_DEPOT, $$SPLIT_FIREWOOD_STACK",
     "GOVERNANCE, ~~SMOKE, PERIMETER_WORKS, ~~SMOKE, GOVERNANCE",
     "MAIN_GATE_STRAP_BOLT_LIFTER, CONTAINMENT_RUNNER, PERIMETER_THREAT_COMPARATOR, PORTAL_AUTHORIZATION_GATE, CONTRABAND_INTERCEPTION_INHIBITOR, ALARM_SECTOR_SELECTOR, SECURITY_DISPATCH_RUNNER"},
    {"PERIMETER_PROTECTION, ~~WIND, ~~PRECIPITATION, ~~SUBSOIL, ~~ROCK_FACE, ~~DRAFT_HERD, ~~WOODLAND, ~~WOODLAND, ~~WIND, ~~SUBSOIL",
     "~~FIELD_SOIL, ~~SPOIL_HEAP, ~~BUILT_FABRIC, ~~SMOKE, ~~FIELD_SOIL, ~~SMOKE, ~~FIELD_SOIL, ~~BUILT_FABRIC, ~~BUILT_FABRIC, ~~SPOIL_HEAP",
     "DEFENSE_WORK_SELECTOR, PALISADE_TIE_AND_KEEPER, BREACH_ALARM_OR_KEEPER, PALISADE_ROT_COMPARATOR, BURN_WIND_INHIBITOR, PERIMETER_RUNNER"},
    {"DEATH_RECYCLING, FOOD_PRODUCTION, GOVERNANCE, $$STRIPPED_CONVICT_RAGS_BIN, $$POTABLE_WATER_CISTERN",
     "~~CLOTHES_IN_USE, DEATH_RECYCLING, ~~MESS_TABLE, SLEEPING_QUARTERS, FOOD_PROCESSING, GOVERNANCE, WATER",
     "GAIT_AND_POSTURE_DRILLER, DRAFT_NOTICE_RUNNER, BREEDING_ELIGIBILITY_GATE, OVULATION_PEAK_COMPARATOR, LABOR_PROGRESSION_COMPARATOR, APPRENTICE_ALLOCATION_SELECTOR, LABOR_DEFICIT_INHIBITOR, CENSUS_DISPATCH_RUNNER, SHIFT_DISPATCH_RUNNER, LABOR_ALLOCATION_RUNNER"},
    {"CART_WORKS, EXTRACTION, EXTRACTION, EXTRACTION, FOOD_PROCESSING, FOOD_PROCESSING, FOOD_PROCESSING, FOOD_PRODUCTION, FOOD_PRODUCTION, FOOD_PRODUCTION",
     "~~WOODLAND, $$RAW_LOG_TIMBER_YARD, $$SPLIT_FIREWOOD_STACK, ~~SMOKE, ~~FIELD_SOIL, ~~FIELD_SOIL, $$CHARCOAL_DEPOT, ~~SMOKE, CLOTHING_AND_FOOTWEAR, ENVIRONMENT",
     "BREED_SELECTOR, FUEL_DAYS_COMPARATOR, WINTER_FUEL_AND_KEEPER, CHARCOAL_DAYS_COMPARATOR, NIGHT_HEAT_AND_KEEPER, MILL_SELECT_OR_KEEPER, WORK_ROSTER_COMPARATOR, POWER_RUNNER"},
    {"~~GROUND_WETNESS, ~~WOODLAND, ~~WOODLAND, ~~WOODLAND, ~~SUBSOIL, ~~SUBSOIL, $$QUARRY_STONE_YARD, ~~GRAVEL_BAR, ~~DRAFT_HERD, ~~PRECIPITATION",
     "~~SPOIL_HEAP, ~~SPOIL_HEAP, ~~ROAD_NETWORK, ~~SPOIL_HEAP, ~~ROAD_NETWORK, ~~ROAD_NETWORK, ~~ROAD_NETWORK, ~~ROAD_NETWORK, ~~ROAD_NETWORK, ~~ROAD_NETWORK",
     "ROAD_WORK_SELECTOR, RUT_DEPTH_COMPARATOR, CULVERT_BLOCK_OR_KEEPER, BOG_DEPTH_COMPARATOR, ROLL_READY_AND_KEEPER, ROAD_RUNNER"},
    {"WATER, WATER, WATER, WATER",
     "GOVERNANCE",
     "THRESHOLD_COMPARATOR, MAGNITUDE_COMPARATOR, SHORT_SPRINT_RUNNER, PERIMETER_ENDURANCE_RUNNER, RELAY_RUNNER_DISPATCHER, BUS_SATURATION_COMPARATOR, CODE_INTEGRITY_GATE, TELEMETRY_BAND_SELECTOR, DISPATCH_OVERFLOW_INHIBITOR, CENTRAL_DISPATCH_RUNNER"},
    {"BED_AND_OUTFITTING, BED_AND_OUTFITTING, FOOD_PROCESSING, FOOD_PRODUCTION, POPULATION, POWER, POWER, $$RENDERED_CORPSE_TALLOW_DRUM, ~~AIR_TEMPERATURE, ~~WIND",
     "~~SMOKE, ~~SMOKE, ~~FIELD_SOIL, ~~SMOKE, ~~SPOIL_HEAP, ~~SPOIL_HEAP, ~~WASTEWATER, ~~STEAM, ~~STEAM, ~~SPOIL_HEAP",
     "CHAMBER_POT_RUNNER, SMOKE_VENT_OR_KEEPER, FUMIGATION_READY_AND_KEEPER, OCCUPANCY_RATE_COMPARATOR, SLEEP_ORDER_AND_KEEPER, FLUE_TEMP_COMPARATOR, GALE_SHUTTER_INHIBITOR, BUNK_DEFECT_SELECTOR, SLEEPING_RUNNER"},
    {"BARRACKS_CONSTRUCTION, BED_AND_OUTFITTING, CLOTHING_AND_FOOTWEAR, FOOD_PRODUCTION, FOOD_PRODUCTION, FOOD_PRODUCTION, FOOD_PRODUCTION, ~~FIELD_CROP, ~~FIELD_CROP, ~~PRECIPITATION",
     "~~FIELD_SOIL, ~~FIELD_SOIL, FOOD_PROCESSING, WASTE, ~~WASTEWATER, WASTE, WASTE, WASTE, ~~SMOKE, ~~WASTEWATER",
     "RET_LIFT_AND_KEEPER, RAIN_COVER_INHIBITOR, YARN_GAUGE_SELECTOR, LOOM_READY_AND_KEEPER, LOOM_STOP_OR_KEEPER, DYE_SHADE_COMPARATOR, HAIR_SLIP_COMPARATOR, CLOTH_DAYS_COMPARATOR, TEXTILE_RUNNER"},
    {"BARRACKS_CONSTRUCTION, BED_AND_OUTFITTING, CLOTHING_AND_FOOTWEAR, DEATH_RECYCLING, FOOD_PROCESSING, FOOD_PROCESSING, FOOD_PROCESSING, FOOD_PROCESSING, FOOD_PROCESSING, FOOD_PROCESSING",
     "$$CURED_COMPOST_HEAP, FOOD_PRODUCTION, FOOD_PRODUCTION, ~~SPOIL_HEAP, ~~BUILT_FABRIC, ~~BUILT_FABRIC, $$RAW_EXCRETA_PIT, $$RAW_EXCRETA_PIT, ~~SUBSOIL, ~~LEACH_BED",
     "BIN_EMPTYING_RUNNER, DIVERSION_GATE_KEEPER, OVERFLOW_ALERT_RUNNER, CN_BALANCE_COMPARATOR, TURN_AND_KEEPER, COMPOST_DAYS_COMPARATOR, PIT_FULL_COMPARATOR, NEW_PIT_AND_KEEPER, LIME_DAYS_COMPARATOR, SEEPAGE_AND_KEEPER, TRENCH_FILL_COMPARATOR, VAULT_SPACE_COMPARATOR, WASTE_RUNNER"},
    {"FOOD_PROCESSING, FOOD_PRODUCTION, FOOD_PRODUCTION, FOOD_PRODUCTION, INFRASTRUCTURE, INFRASTRUCTURE, INFRASTRUCTURE, INFRASTRUCTURE, POPULATION, POWER",
     "$$RAW_AQUIFER_WELL_SUMP, ~~SPOIL_HEAP, ~~BUILT_FABRIC, ~~BUILT_FABRIC, ~~BUILT_FABRIC, ~~DEBRIS_HEAP, ~~DEBRIS_HEAP, ~~BUILT_FABRIC, ~~BUILT_FABRIC, ~~BUILT_FABRIC",
     "MAIN_GATE_OPERATOR, FLOOD_STAGE_COMPARATOR, LOW_STAGE_COMPARATOR, JUNCTION_RUNNER, DRY_ARM_OR_KEEPER, ALL_TAILS_AND_KEEPER, RESERVOIR_LOW_COMPARATOR, DROUGHT_AND_KEEPER, WATER_DESK_RUNNER"},
};

// Maps each of the five group keys to the category text an entry of that group must carry.
// FixedFieldsMatchTheirTable derives the expected category from it.
// GroupFiltersSelectTheirDossiers treats its keys as the complete set of allowed groups.
const std::map<std::string, std::string> kCategoryByGroup = {
    {"SUBSTRATE", "Tier I: Survival Substrate"},
    {"INDUSTRY", "Tier II: Industrial Foundation"},
    {"RESIDENTIAL", "Tier III: Somatic Maintenance & Chassis"},
    {"SOMATIC_WASTE", "Tier IV: Somatic Error Recovery & Drain"},
    {"PERIMETER_COMMAND", "Tier V: Boundary & Command Substrate"},
};

// Scans the shared table in order for an exact, case-sensitive unit_name match. It returns the
// first hit, or nullptr when no name matches. The pointer stays usable after the call because the
// accessor hands out one long-lived object, as the first test checks.
const UnitCompendiumEntry* find_dossier(const std::string& name) {
    for (const UnitCompendiumEntry& e : colony::get_unit_compendium_entries())
        if (e.unit_name == name) return &e;
    return nullptr;
}

}  // namespace

// Checks that each accessor gives back the same object on every call and that the three tables
// have fixed sizes.
TEST(CompendiumTables, AccessorsHandOutOneCompleteObject) {
    const auto& units = colony::get_unit_compendium_entries();
    const auto& buses = colony::get_macro_buses();
    const auto& rules = colony::get_circuit_golden_rules();
    // Comparing addresses rather than contents requires each accessor to return a reference to one
    // object kept across calls. A function that built and returned a new table each time would
    // give different addresses and fail.
    EXPECT_EQ(&units, &colony::get_unit_compendium_entries());
    EXPECT_EQ(&buses, &colony::get_macro_buses());
    EXPECT_EQ(&rules, &colony::get_circuit_golden_rules());
    // Fixed counts: 24 dossiers, 16 macro buses and 5 golden rules. Adding or removing a row in
    // any table breaks this test first.
    EXPECT_EQ(units.size(), 24u);
    EXPECT_EQ(buses.size(), 16u);
    EXPECT_EQ(rules.size(), 5u);
}

// Checks that the dossiers are sorted strictly by unit_name.
TEST(CompendiumTables, DossiersStandInByteOrderOfUnitName) {
    const auto& units = colony::get_unit_compendium_entries();
    // ASSERT stops the test if the count is wrong, so front(), back() and the indexed loop below
    // never touch an empty or short table.
    ASSERT_EQ(units.size(), 24u);
    // Pinning both ends gives a clear message when the whole order shifts, before the pairwise
    // checks report many separate failures.
    EXPECT_EQ(units.front().unit_name, "BARRACKS_CONSTRUCTION");
    EXPECT_EQ(units.back().unit_name, "WATER");
    // std::string's less-than compares character by character as bytes, so an underscore sorts
    // after every capital letter. Strict less-than also rejects duplicate names. For example,
    // FOOD_PROCESSING comes before FOOD_PRODUCTION because at the ninth character C is less than
    // D.
    for (size_t i = 1; i < units.size(); ++i)
        EXPECT_LT(units[i - 1].unit_name, units[i].unit_name) << "at " << i;
}

// Compares each entry's scalar fields and list lengths with the kFixed row at the same index.
TEST(CompendiumTables, FixedFieldsMatchTheirTable) {
    const auto& units = colony::get_unit_compendium_entries();
    // Guards the fixed 24-step loop, so units[i] is always in range.
    ASSERT_EQ(units.size(), 24u);
    for (size_t i = 0; i < 24; ++i) {
        const FixedDossier& want = kFixed[i];
        const UnitCompendiumEntry& got = units[i];
        // Adds the unit name to any failure in this pass, since an index alone would be hard to
        // trace back to a row.
        SCOPED_TRACE(want.unit_name);
        EXPECT_EQ(got.unit_name, want.unit_name);
        EXPECT_EQ(got.title, want.title);
        EXPECT_EQ(got.group_key, want.group_key);
        // The category is derived from the group key rather than stored in kFixed. For example,
        // group SUBSTRATE must give "Tier I: Survival Substrate". A key missing from the map makes
        // at() throw, and gtest reports that as a failure of this test.
        EXPECT_EQ(got.category, kCategoryByGroup.at(want.group_key));
        EXPECT_EQ(got.circuit_analogy, want.circuit_analogy);
        EXPECT_EQ(got.atomic_role_count, want.roles);
        EXPECT_EQ(got.workforce, want.workforce);
        EXPECT_EQ(got.footprint, want.footprint);
        // Only the lengths are checked here. The names inside these lists are checked by
        // PeerNodesAndGateRolesMatchTheirRowOrder.
        EXPECT_EQ(got.inputs.size(), want.inputs);
        EXPECT_EQ(got.outputs.size(), want.outputs);
        EXPECT_EQ(got.logic_gates.size(), want.gates);
    }
}

// Checks the order and content of every dossier's input peers, output peers and gate roles by
// comparing joined strings.
TEST(CompendiumTables, PeerNodesAndGateRolesMatchTheirRowOrder) {
    const auto& units = colony::get_unit_compendium_entries();
    ASSERT_EQ(units.size(), 24u);
    for (size_t i = 0; i < 24; ++i) {
        SCOPED_TRACE(units[i].unit_name);
        // One string comparison checks the names, how many there are and their order all at once,
        // and a failure prints both full lists side by side. For example, KNOWLEDGE's inputs must
        // join to exactly "FOOD_PRODUCTION".
        EXPECT_EQ(join_peers(units[i].inputs), kRowNames[i].inputs);
        EXPECT_EQ(join_peers(units[i].outputs), kRowNames[i].outputs);
        EXPECT_EQ(join_roles(units[i].logic_gates), kRowNames[i].gates);
    }
}

// Counts how many entries carry each group key, and confirms that every entry's key is a known
// group.
TEST(CompendiumTables, GroupFiltersSelectTheirDossiers) {
    const auto& units = colony::get_unit_compendium_entries();
    // Each case pairs a key with the number of entries whose group_key must equal it exactly.
    struct Case { const char* key; size_t count; };
    // The five real groups cover 4 + 6 + 4 + 5 + 5 = 24 entries, so every dossier falls in exactly
    // one of them. "ALL", a lowercase key and a slash-separated variant must match nothing. The
    // comparison is exact and case-sensitive, and no entry stores a catch-all key.
    const Case cases[] = {{"SUBSTRATE", 4}, {"INDUSTRY", 6}, {"RESIDENTIAL", 4}, {"SOMATIC_WASTE", 5},
                          {"PERIMETER_COMMAND", 5}, {"ALL", 0}, {"substrate", 0}, {"SOMATIC/WASTE", 0}};
    for (const Case& c : cases) {
        size_t n = 0;
        // The bool from == converts to 0 or 1, so n ends as the number of exact matches.
        for (const UnitCompendiumEntry& e : units) n += (e.group_key == c.key);
        EXPECT_EQ(n, c.count) << c.key;
    }
    // Each entry's group_key must be one of the five map keys. A key that is merely misspelled
    // would otherwise only show up as a wrong count above.
    for (const UnitCompendiumEntry& e : units)
        EXPECT_EQ(kCategoryByGroup.count(e.group_key), 1u) << e.unit_name << " has key " << e.group_key;
}

// Adds up the role, workforce and list sizes over all entries and checks per-entry bounds along
// the way.
TEST(CompendiumTables, SumsAndListBounds) {
    int roles = 0, workforce = 0;
    size_t inputs = 0, outputs = 0, gates = 0;
    // Iterates the accessor's table directly, so the totals cover whatever entries it holds, not
    // just kFixed's 24 rows.
    for (const UnitCompendiumEntry& e : colony::get_unit_compendium_entries()) {
        SCOPED_TRACE(e.unit_name);
        roles += e.atomic_role_count;
        workforce += e.workforce;
        inputs += e.inputs.size();
        outputs += e.outputs.size();
        gates += e.logic_gates.size();
        // Workforce is never below the role count. Rows such as BED_AND_OUTFITTING, where both are
        // 40, sit exactly at this bound.
        EXPECT_GE(e.workforce, e.atomic_role_count);
        // Every entry has between 1 and 10 inputs and between 1 and 10 outputs. KNOWLEDGE's single
        // input and GOVERNANCE's single output sit at the lower bound.
        EXPECT_GE(e.inputs.size(), 1u);
        EXPECT_LE(e.inputs.size(), 10u);
        EXPECT_GE(e.outputs.size(), 1u);
        EXPECT_LE(e.outputs.size(), 10u);
        // Gate counts run from 6, as for CART_WORKS, up to 13, as for EXTRACTION and WASTE.
        EXPECT_GE(e.logic_gates.size(), 6u);
        EXPECT_LE(e.logic_gates.size(), 13u);
    }
    // These totals equal the column sums of kFixed. For example, inputs are eighteen rows of 10
    // plus 7, 9, 1, 2, 5 and 4, giving 180 + 28 = 208. Outputs are eighteen tens plus 7, 1, 2, 5,
    // 7 and 1, giving 203.
    EXPECT_EQ(roles, 1684);
    EXPECT_EQ(workforce, 2847);
    EXPECT_EQ(inputs, 208u);
    EXPECT_EQ(outputs, 203u);
    EXPECT_EQ(gates, 196u);
}

// Checks every text field, flow and gate of one dossier in full, beyond the shape-only checks
// above.
TEST(CompendiumTables, PerimeterProtectionDossierIsComplete) {
    // ASSERT ends the test on nullptr, so the pp-> dereferences below only run when the dossier
    // was found.
    const UnitCompendiumEntry* pp = find_dossier("PERIMETER_PROTECTION");
    ASSERT_NE(pp, nullptr);
    // Strings are compared exactly, so the trailing period and capitalisation are part of the
    // expected value.
    EXPECT_EQ(pp->topographic_anchor, "Outer perimeter line-of-sight clearing.");
    EXPECT_EQ(pp->elevation_guideline, "Ring of elevated timber watchtowers.");
    EXPECT_EQ(pp->placement_strategy,
              "Encloses the colony boundary. Operates tripwires, alarm gongs, and armed picket posts to prevent "
              "escapes and wild predator incursions.");
    EXPECT_EQ(pp->commute_sensitivity, "High (long march along boundary perimeter).");
    // Adjacent string literals join into one string, so the spaces at the end of each piece belong
    // to the expected text. Dropping one would join two words and fail the comparison.
    EXPECT_EQ(pp->operational_purpose,
              "Hand-wired netlist for PERIMETER_PROTECTION (watchtowers, rampart patrols, gatehouse portal control, "
              "tripwires, hound interception, predator deterrence). Process and surveillance assumptions: ASSUMED: "
              "Perimeter cordon encompasses 4 watchtowers, 1 central fortified gatehouse portal, and raked sand dead "
              "zones. ASSUMED: Watchtower night brazier burns 2 kg/day charcoal drawn from $CHARCOAL_DEPOT, exhausted "
              "to ~SMOKE as an optical night beacon. ASSUMED: Boundary predator deterrence fire pots burn 2 kg/day "
              "firewood billets drawn from $SPLIT_FIREWOOD_STACK, generating smoke to ~SMOKE. ASSUMED: Sentries and "
              "patrols communicate via acoustic warning bells (BELL), optical signal mirror flashes (FLAG), voice "
              "orders, and runner slates.");
    EXPECT_EQ(pp->wiring_topology,
              "Connect tripwire cords to SIGNAL_PROCESSING alarm bells. Armed sentry pickets draw spears and rations "
              "from central stores.");

    // Each inner vector lists one flow's fields in the order flow_fields builds them: commodity,
    // rate, peer_node, medium, purpose. Their peer column matches this dossier's row in kRowNames.
    const std::vector<std::vector<std::string>> inputs = {
        {"$$CHARCOAL_DEPOT flow", "2.0 kg", "$$CHARCOAL_DEPOT", "HEAD", "watchtower beacon brazier charcoal"},
        {"$$SPLIT_FIREWOOD_STACK flow", "2.0 kg", "$$SPLIT_FIREWOOD_STACK", "HEAD", "firewood billets for predator scare fire pots"},
    };
    // Five outputs, in row order, including two separate SMOKE and two separate GOVERNANCE flows.
    // Their order and their repeats both matter.
    const std::vector<std::vector<std::string>> outputs = {
        {"GOVERNANCE supply", "2.0 msg", "GOVERNANCE", "FLAG", "optical signal flash to central redoubt"},
        {"~~SMOKE supply", "2.0 kg", "~~SMOKE", "HAND", "beacon charcoal consumed in watchtower brazier"},
        {"PERIMETER_WORKS supply", "1.0 msg", "PERIMETER_WORKS", "RUNNER", "loosened timber defect report to carpenters"},
        {"~~SMOKE supply", "2.0 kg", "~~SMOKE", "HAND", "wood smoke repelling carnivores along boundary"},
        {"GOVERNANCE supply", "1.0 msg", "GOVERNANCE", "RUNNER", "perimeter breach and containment report"},
    };
    // Each row holds role_name, gate_type and description, in the order the loop below builds
    // them. The role names follow this dossier's gates row in kRowNames.
    const std::vector<std::vector<std::string>> gates = {
        {"MAIN_GATE_STRAP_BOLT_LIFTER", "Signal Relay", "lifts heavy oak crossbar securing double palisade entrance gates"},
        {"CONTAINMENT_RUNNER", "Signal Relay", "sprints perimeter apprehension slate directly to PENAL_REGISTRY desk"},
        {"PERIMETER_THREAT_COMPARATOR", "Comparator", "comparator: compares watchtower visual contacts against threat threshold to sound bells"},
        {"PORTAL_AUTHORIZATION_GATE", "Signal Relay", "logic gate: allows portal opening only when both token inspection and exit dispatch authority match"},
        {"CONTRABAND_INTERCEPTION_INHIBITOR", "Inhibitor", "inhibitor: blocks gate transit and locks portcullis if contraband spear probe detects concealed goods"},
        {"ALARM_SECTOR_SELECTOR", "Priority Selector", "selector: selects priority response team based on tripwire bell sector and ground spoor reports"},
        {"SECURITY_DISPATCH_RUNNER", "Signal Relay", "runner: delivers perimeter security incident alerts and fugitive custody slates to governance"},
    };
    // Turns a flow into a vector of strings, so a whole flow is compared with one EXPECT_EQ and
    // printed in full on a mismatch.
    auto flow_fields = [](const CompendiumFlow& f) {
        return std::vector<std::string>{f.commodity, f.rate, f.peer_node, f.medium, f.purpose};
    };
    // Checking the size with ASSERT before the loop keeps pp->inputs[i] in range. A shorter vector
    // stops the test instead of reading past the end.
    ASSERT_EQ(pp->inputs.size(), inputs.size());
    for (size_t i = 0; i < inputs.size(); ++i) EXPECT_EQ(flow_fields(pp->inputs[i]), inputs[i]) << "input " << i;
    ASSERT_EQ(pp->outputs.size(), outputs.size());
    for (size_t i = 0; i < outputs.size(); ++i) EXPECT_EQ(flow_fields(pp->outputs[i]), outputs[i]) << "output " << i;
    ASSERT_EQ(pp->logic_gates.size(), gates.size());
    for (size_t i = 0; i < gates.size(); ++i) {
        const CompendiumLogicGate& g = pp->logic_gates[i];
        // The extra parentheses keep the commas inside the braced list from splitting the macro's
        // arguments.
        EXPECT_EQ((std::vector<std::string>{g.role_name, g.gate_type, g.description}), gates[i]) << "gate " << i;
    }
}

// Copies the first dossier, changes the copy's name, one input purpose, its gates and its outputs,
// and then checks that the original is unchanged. This holds only if the entry's members copy by
// value instead of sharing storage.
TEST(CompendiumTables, CopyOfADossierIsIndependent) {
    const UnitCompendiumEntry& original = colony::get_unit_compendium_entries().front();
    // These are saved as separate std::string and size_t values before the copy is edited, so the
    // checks below compare against values that cannot move with the original.
    const std::string name = original.unit_name;
    // at(0) throws if the first dossier has no inputs. kFixed gives BARRACKS_CONSTRUCTION 10.
    const std::string first_purpose = original.inputs.at(0).purpose;
    const size_t gates = original.logic_gates.size();

    UnitCompendiumEntry copy = original;
    copy.unit_name = "CHANGED";
    copy.inputs[0].purpose = "changed";
    // Clearing the gates and appending to the outputs change vector sizes. If the vectors were
    // shared, the original's gate count checked below would change too.
    copy.logic_gates.clear();
    copy.outputs.push_back(copy.inputs[0]);

    EXPECT_EQ(original.unit_name, name);
    EXPECT_EQ(original.inputs[0].purpose, first_purpose);
    EXPECT_EQ(original.logic_gates.size(), gates);
    // Reads the table again through the accessor, which shows that the shared object itself kept
    // its first name, not only the reference taken earlier.
    EXPECT_EQ(colony::get_unit_compendium_entries().front().unit_name, name);
}
