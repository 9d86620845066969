// Compendium data: the dossiers of the somatic and waste units (DEATH_RECYCLING, ENVIRONMENT, HEALTH, POPULATION, WASTE).
//
// Flow rows: {commodity, rate, peer node, medium, purpose}; gate rows: {role, gate type, description}.
#include "compendium_data.h"

namespace colony::compendium {

namespace {
// Category label shared by the five dossier functions below, each of which copies this pointer
// into its .category, so editing this one literal refiles all five units at once. The pointer and
// the characters are both const, and the literal has static storage duration, so the pointer held
// by every returned entry stays valid for the whole run. The unnamed namespace gives it internal
// linkage, so a kCategory in another compendium file does not clash with it.
const char* const kCategory = "Tier IV: Somatic Error Recovery & Drain";
// Group key copied into .group_key by all five dossiers in this file, so these units are grouped
// together under one key. Like kCategory, it points at a static literal and has internal linkage
// from the unnamed namespace. Changing it regroups every unit here together, not just one of them.
const char* const kGroup = "SOMATIC_WASTE";
}  // namespace

// ---- DEATH_RECYCLING ----
UnitCompendiumEntry dossier_death_recycling() {
    // Each call builds a new entry by aggregate initialization with designated initializers. C++20
    // requires these to appear in the member order of UnitCompendiumEntry, so reordering lines can
    // break the build. Members not named here take their default member initializer or are
    // value-initialized. A peer is not a unique key: $$MORTUARY_CADAVER_INTAKE appears as an input
    // and in two output rows, one of them at 0.0 kg for epidemic overflow. The 30.0 kg WASTE row
    // matches the DEATH_RECYCLING row in dossier_waste. The 1.0 msg POPULATION row matches the row
    // in dossier_population. The prose writes $SPLIT_FIREWOOD_STACK where the rows use $$, so text
    // searches should try both forms.
    return {
        .unit_name = "DEATH_RECYCLING",
        .title = "MORTUARY, CREMATION & BONE CALCINATION",
        .category = kCategory,
        .group_key = kGroup,
        .circuit_analogy = "Necrotic Reclamation & Calcine Recovery",
        .atomic_role_count = 63,
        .workforce = 64,
        .footprint = "Standard",
        .topographic_anchor = "Isolated clearing downwind of the colony.",
        .elevation_guideline = "Low ground, downstream of every water intake.",
        .placement_strategy =
            "Houses the mortuary, the rendering shed, the pyre ground and the bone kiln. "
            "Keep it downwind and out of sight of SLEEPING_QUARTERS.",
        .commute_sensitivity = "Moderate (bodies are carried in; the crew stays on site).",
        .operational_purpose =
            "Hand-wired netlist for DEATH_RECYCLING (death confirmation, mortuary records, clothing reclamation, "
            "rendering, cremation, bone calcination). Mortuary and reclamation assumptions: "
            "ASSUMED: On annual average one convict dies a day, and each body of about 65 kg is confirmed, recorded and "
            "washed within a shift. "
            "ASSUMED: The clothing and bedding of the dead are stripped, boiled and returned to stock, never burnt with "
            "the body. "
            "ASSUMED: A cremation burns about 180 kg of firewood from $SPLIT_FIREWOOD_STACK, and the calcined bone is "
            "crushed to meal for $CALCINED_BONE_MEAL_BIN. "
            "ASSUMED: The tools and bunk of the dead pass to the next apprentice on the roll, and disputes go to "
            "GOVERNANCE.",
        .inputs = {
            {"~~LIVING_BODIES flow", "1.0 msg", "~~LIVING_BODIES", "RUNNER", "death notices from the dormitories and work sites"},
            {"~~LIVING_BODIES flow", "65.0 kg", "~~LIVING_BODIES", "HAND", "bodies of the dead carried in on stretchers"},
            {"$$MORTUARY_CADAVER_INTAKE flow", "65.0 kg", "$$MORTUARY_CADAVER_INTAKE", "HAND", "bodies drawn from the cold store for rendering and cremation"},
            {"$$SPLIT_FIREWOOD_STACK flow", "180.0 kg", "$$SPLIT_FIREWOOD_STACK", "WAGON", "pyre wood for cremation"},
            {"FOOD_PRODUCTION flow", "20.0 kg", "FOOD_PRODUCTION", "BARROW", "carcasses of fallen livestock for rendering"},
            {"HEALTH flow", "0.5 msg", "HEALTH", "RUNNER", "certificates of death from the infirmary"},
            {"POPULATION flow", "1.0 msg", "POPULATION", "RUNNER", "muster roll checks of the names to strike off"},
        },
        .outputs = {
            {"$$MORTUARY_CADAVER_INTAKE supply", "65.0 kg", "$$MORTUARY_CADAVER_INTAKE", "HAND", "washed and tagged bodies laid in the cold store"},
            {"$$MORTUARY_CADAVER_INTAKE supply", "0.0 kg", "$$MORTUARY_CADAVER_INTAKE", "HAND", "overflow bodies held during an epidemic"},
            {"$$STRIPPED_CONVICT_RAGS_BIN supply", "2.0 kg", "$$STRIPPED_CONVICT_RAGS_BIN", "HAND", "clothing stripped from the dead for disinfection"},
            {"~~BEDDING_IN_USE supply", "3.0 kg", "~~BEDDING_IN_USE", "HAND", "bedding of the dead boiled and returned to the bunks"},
            {"$$RENDERED_CORPSE_TALLOW_DRUM supply", "6.0 kg", "$$RENDERED_CORPSE_TALLOW_DRUM", "HAND", "rendered tallow for candles, soap and dubbin"},
            {"~~STEAM supply", "20.0 kg", "~~STEAM", "AIR", "steam from the rendering cauldrons"},
            {"~~SMOKE supply", "150.0 kg", "~~SMOKE", "AIR", "pyre smoke from the cremation ground"},
            {"WASTE supply", "30.0 kg", "WASTE", "BARROW", "offal and rendering residue for the fermentation vats"},
            {"$$CALCINED_BONE_MEAL_BIN supply", "8.0 kg", "$$CALCINED_BONE_MEAL_BIN", "BARROW", "calcined bone crushed to meal for the fields"},
            {"POPULATION supply", "1.0 msg", "POPULATION", "RUNNER", "death register entries and names struck from the rolls"},
        },
        .logic_gates = {
            {"DEATH_RUNNER", "Signal Relay",
             "carries death notices from the dormitories and work sites to the mortuary clerk"},
            {"ASH_AND_BONE_SHOVELER", "AND Gate",
             "AND gate: shovels out a pyre only when the ash is cold and the bone sieve is set up"},
            {"SOMATIC_DEATH_CONFIRM_GATE", "Signal Relay",
             "releases a body to the mortuary only after two witnesses confirm there is no breath or pulse"},
            {"SUCCESSION_PRIORITY_SELECTOR", "Priority Selector",
             "gives the dead worker's post and tools to the first in line on the craft's apprentice roll"},
            {"DEPLETED_CRAFT_THRESHOLD_COMPARATOR", "Comparator",
             "comparator: warns GOVERNANCE when deaths leave a craft with fewer than two trained hands"},
            {"CREMATION_HEAT_COMPARATOR", "Comparator",
             "comparator: judges pyre heat by the colour of the flame and adds wood until the bones calcine white"},
            {"SUCCESSION_DISPUTE_INHIBITOR", "Inhibitor",
             "holds a dead convict's post and goods back while two claimants dispute them"},
        },
        .wiring_topology =
            "Take death notices from HEALTH and POPULATION and pyre wood from $SPLIT_FIREWOOD_STACK; send bone meal to "
            "$CALCINED_BONE_MEAL_BIN and residue to WASTE.",
    };
}

// ---- ENVIRONMENT ----
UnitCompendiumEntry dossier_environment() {
    // The figures here only partly balance row by row. The 60.0 kg of sand drawn in leaves as 40.0
    // kg raked into ~~FIELD_SOIL plus 20.0 kg of fouled sand to ~~SPOIL_HEAP. The 3.0 kg of
    // charcoal leaves as 3.0 kg of signal smoke. ~~RIVER has two rows with different units: 2.0
    // msg of gauge readings by HAND, and 400.0 kg of fire water by FLUME. Any total must therefore
    // group rates by their unit suffix, not by peer. The POWER "0.0 msg" VOICE row records an
    // alarm path with no daily average. atomic_role_count and workforce are both 66, while there
    // are only ten gate rows.
    return {
        .unit_name = "ENVIRONMENT",
        .title = "FIRE WATCH, FLOOD GAUGES & METEOROLOGY",
        .category = kCategory,
        .group_key = kGroup,
        .circuit_analogy = "Environmental Telemetry & Hazard Sensors",
        .atomic_role_count = 66,
        .workforce = 66,
        .footprint = "Standard",
        .topographic_anchor = "Open rise with a view over fields, woods and river.",
        .elevation_guideline = "Hilltop tower above the tree line.",
        .placement_strategy =
            "Houses the fire-watch tower, the flood and rain gauges, the fire pond and the bucket store. "
            "Place it in sight of the woods and the river.",
        .commute_sensitivity = "Continuous (gauges are read around the clock).",
        .operational_purpose =
            "Hand-wired netlist for ENVIRONMENT (fire watch, flood gauges, rain gauges, frost readings, smoke control, "
            "fire suppression). Monitoring and hazard assumptions: "
            "ASSUMED: A fire-watch tower and three flood gauge posts are read every two hours, day and night. "
            "ASSUMED: The fire pond holds a day's bucket water drawn from ~RIVER, and the spark trays are kept full of "
            "sand from ~SAND_PIT. "
            "ASSUMED: A frost warning goes out when the evening reading falls within two degrees of freezing. "
            "ASSUMED: Still air that holds smoke over the dormitories stops all burning at the POWER clamps and the "
            "METALWORK hearths until the wind rises.",
        .inputs = {
            {"$$CHARCOAL_DEPOT flow", "3.0 kg", "$$CHARCOAL_DEPOT", "HEAD", "charcoal for the signal fire on the watch tower"},
            {"~~RIVER flow", "2.0 msg", "~~RIVER", "HAND", "river stage read at the flood gauge posts"},
            {"~~RIVER flow", "400.0 kg", "~~RIVER", "FLUME", "fire water led into the pond by the watch tower"},
            {"~~SAND_PIT flow", "60.0 kg", "~~SAND_PIT", "BARROW", "sand for the fire buckets and spark trays"},
            {"FOOD_PROCESSING flow", "1.0 msg", "FOOD_PROCESSING", "RUNNER", "oven and kiln firing times to watch for chimney fires"},
            {"INFRASTRUCTURE flow", "0.5 msg", "INFRASTRUCTURE", "RUNNER", "notice of lime burns and works that raise dust and smoke"},
            {"POWER flow", "1.0 msg", "POWER", "RUNNER", "charcoal clamp lighting and burning notices"},
            {"POWER flow", "0.0 msg", "POWER", "VOICE", "shouted alarm of a clamp or woodland fire"},
            {"WASTE flow", "0.5 msg", "WASTE", "RUNNER", "compost heat and pit seepage reports"},
        },
        .outputs = {
            {"~~SMOKE supply", "3.0 kg", "~~SMOKE", "HAND", "signal fire smoke from the watch tower"},
            {"~~FIELD_SOIL supply", "40.0 kg", "~~FIELD_SOIL", "BARROW", "used fire sand and quenched embers raked into the soil"},
            {"~~STEAM supply", "30.0 kg", "~~STEAM", "HAND", "steam off quenched fires and damped clamps"},
            {"~~WASTEWATER supply", "300.0 kg", "~~WASTEWATER", "FLUME", "fire water run off after drills and fires"},
            {"~~SPOIL_HEAP supply", "20.0 kg", "~~SPOIL_HEAP", "BARROW", "fouled sand from the fire buckets"},
            {"GOVERNANCE supply", "2.0 msg", "GOVERNANCE", "RUNNER", "weather outlook and hazard warnings for the shift plan"},
            {"FOOD_PRODUCTION supply", "1.0 msg", "FOOD_PRODUCTION", "RUNNER", "frost and rain warnings for the field crews"},
        },
        .logic_gates = {
            {"FROST_WARNING_RUNNER", "Signal Relay",
             "carries the evening frost warning to the field foremen and the dormitory stokers"},
            {"AGRICULTURAL_DISPATCH_RUNNER", "Signal Relay",
             "takes rain and drought readings to FOOD_PRODUCTION before the morning muster"},
            {"BUCKET_RUNNER", "Signal Relay",
             "runs filled fire buckets from the pond to the fire line in a chain"},
            {"SAND_RUNNER", "Signal Relay",
             "brings sand from the pit to refill the spark trays and fire buckets"},
            {"FROST_RISK_COMPARATOR", "Comparator",
             "comparator: sounds a frost warning when the evening reading falls within two degrees of freezing"},
            {"AIR_STAGNATION_GATE", "Signal Relay",
             "passes a smoke ban to POWER and METALWORK when still air holds smoke over the dormitories"},
            {"FIRE_SUPPRESSION_SELECTOR", "Priority Selector",
             "sends beaters, buckets or sand by the kind of fire, the one nearest the dormitories first"},
            {"GREENHOUSE_VENT_INHIBITOR", "Inhibitor",
             "keeps the cold-frame vents shut while the air is below freezing or a gale blows"},
            {"RAIN_PRECIPITATION_COMPARATOR", "Comparator",
             "comparator: compares the day's rain gauge with the season's mean to declare wet or dry spells"},
            {"ENVIRONMENT_ALERT_RUNNER", "Signal Relay",
             "carries fire, flood and frost alerts to SIGNAL_PROCESSING for relay to central command"},
        },
        .wiring_topology =
            "Send weather warnings to GOVERNANCE and FOOD_PRODUCTION, fill the fire pond from ~RIVER, and take burn "
            "notices from POWER and INFRASTRUCTURE.",
    };
}

// ---- HEALTH ----
UnitCompendiumEntry dossier_health() {
    // The prose in operational_purpose restates the numeric fields, 85 roles, 86 workers and 240
    // kg/day of river water. Nothing links the text to .atomic_role_count, .workforce or the
    // ~~RIVER row, so a change to one must be copied into the others by hand. Some flows pair up.
    // The 10.0 kg of soiled garments taken in returns as the 10.0 kg boiled-garments row. Linen
    // comes from two $$WOVEN_COARSE_CLOTH_BOLTS rows, 5.0 + 4.0 = 9.0 kg. ~~CLOTHES_IN_USE leaves
    // in three rows totalling 17.0 kg. The 0.0 kg WASTE row covers sealed quarantine waste, which
    // has no daily average.
    return {
        .unit_name = "HEALTH",
        .title = "INFIRMARY, SURGICAL TRIAGE & RECOVERY",
        .category = kCategory,
        .group_key = kGroup,
        .circuit_analogy = "Biological Parity Check & Error Recovery",
        .atomic_role_count = 85,
        .workforce = 86,
        .footprint = "Standard",
        .topographic_anchor = "Quiet, sheltered ground upwind of smoke and pits.",
        .elevation_guideline = "Gentle slope above the flood line, near clean water.",
        .placement_strategy =
            "Houses the wards, the surgery, the dressing boilers and a fenced quarantine ward. "
            "Place it close to SLEEPING_QUARTERS but upwind of WASTE.",
        .commute_sensitivity = "Critical (the sick must reach the wards within the hour).",
        .operational_purpose =
            "Hand-wired. Annual averages per day. Key figures and assumptions: "
            "85 atomic roles worked by 86 physicians, orderlies and runners over both shifts. "
            "About one convict in forty is off work sick on any day, and the mines and quarries send one serious injury "
            "every two days. "
            "The wards hold 60 pallets and a fenced quarantine ward of 12. "
            "Every dressing and garment is boiled before reuse, with about 240 kg/day of water carried from ~RIVER. "
            "Patients are discharged only when fit, and each return is reported to GOVERNANCE so the crews can be "
            "refilled.",
        .inputs = {
            {"EXTRACTION flow", "1.0 msg", "EXTRACTION", "RUNNER", "injury reports from the mines and quarries"},
            {"FOOD_PROCESSING flow", "45.0 kg", "FOOD_PROCESSING", "HEAD", "broth and soft bread for the wards"},
            {"FOOD_PROCESSING flow", "3.0 kg", "FOOD_PROCESSING", "RUNNER", "vinegar and salt for washing wounds"},
            {"FOOD_PROCESSING flow", "6.0 kg", "FOOD_PROCESSING", "HAND", "ale for fevered patients"},
            {"FOOD_PRODUCTION flow", "2.0 kg", "FOOD_PRODUCTION", "RUNNER", "honey and garden herbs for salves"},
            {"~~CLOTHES_IN_USE flow", "10.0 kg", "~~CLOTHES_IN_USE", "HAND", "soiled garments taken from admitted patients"},
            {"~~RIVER flow", "240.0 kg", "~~RIVER", "HEAD", "water carried for washing and boiling"},
            {"$$WOVEN_COARSE_CLOTH_BOLTS flow", "5.0 kg", "$$WOVEN_COARSE_CLOTH_BOLTS", "HAND", "linen for bandages and dressings"},
            {"~~LIVING_BODIES flow", "4.0 msg", "~~LIVING_BODIES", "RUNNER", "sick calls from the dormitories and work sites"},
            {"$$WOVEN_COARSE_CLOTH_BOLTS flow", "4.0 kg", "$$WOVEN_COARSE_CLOTH_BOLTS", "HAND", "cloth for ward sheets and screens"},
        },
        .outputs = {
            {"~~WASTEWATER supply", "220.0 kg", "~~WASTEWATER", "HEAD", "used wash water carried to the soak pit"},
            {"WASTE supply", "25.0 kg", "WASTE", "BARROW", "soiled dressings and ward slops for the pits"},
            {"~~CLOTHES_IN_USE supply", "10.0 kg", "~~CLOTHES_IN_USE", "HAND", "boiled garments returned to discharged patients"},
            {"~~CLOTHES_IN_USE supply", "4.0 kg", "~~CLOTHES_IN_USE", "HAND", "slings and splints worn home by convalescents"},
            {"~~SPOIL_HEAP supply", "6.0 kg", "~~SPOIL_HEAP", "HAND", "spent straw from the ward pallets"},
            {"~~CLOTHES_IN_USE supply", "3.0 kg", "~~CLOTHES_IN_USE", "HAND", "fresh bandages on outpatients sent back to work"},
            {"~~STEAM supply", "30.0 kg", "~~STEAM", "HAND", "steam from the dressing boilers"},
            {"~~SMOKE supply", "10.0 kg", "~~SMOKE", "HAND", "smoke of the cautery brazier and fumigation herbs"},
            {"~~SPOIL_HEAP supply", "2.0 kg", "~~SPOIL_HEAP", "HAND", "broken splints and surgical waste"},
            {"WASTE supply", "0.0 kg", "WASTE", "BARROW", "quarantine ward waste sealed during an outbreak"},
        },
        .logic_gates = {
            {"OUTBREAK_ALARM_RUNNER", "Signal Relay",
             "carries the outbreak alarm to GOVERNANCE and the dormitory wardens within the hour"},
            {"QUARANTINE_TRIGGER_RUNNER", "Signal Relay",
             "takes the order to open the quarantine ward to the gate guard and the kitchens"},
            {"QUARANTINE_GATE_GUARD", "Signal Relay",
             "lets nobody in or out of the quarantine ward without the physician's token"},
            {"QUARANTINE_MEAL_RUNNER", "Signal Relay",
             "leaves meals at the quarantine fence and takes the empty bowls back to be boiled"},
            {"TRIAGE_SEVERITY_SELECTOR", "Priority Selector",
             "sorts the sick and injured into surgery, ward and outpatient queues by severity"},
            {"QUARANTINE_ADMIT_OR_KEEPER", "OR Gate",
             "OR gate: admits a patient to quarantine when a fever or a rash is found on arrival"},
            {"RELEASE_FIT_AND_KEEPER", "AND Gate",
             "AND gate: discharges a patient only when the fever has been gone two days and the wound is closed"},
            {"OUTBREAK_THRESHOLD_COMPARATOR", "Comparator",
             "comparator: declares an outbreak when three or more fevers come from one dormitory in a day"},
            {"CAUTERY_HEAT_INHIBITOR", "Inhibitor",
             "stops the surgeon cauterising until the iron glows cherry red in the brazier"},
            {"HEALTH_RUNNER", "Signal Relay",
             "carries sick lists and fitness-for-work returns to GOVERNANCE each shift"},
        },
        .wiring_topology =
            "Wire injury and sick calls from EXTRACTION and the dormitories to triage, draw broth from FOOD_PROCESSING "
            "and linen from $WOVEN_COARSE_CLOTH_BOLTS, and report returns to GOVERNANCE.",
    };
}

// ---- POPULATION ----
UnitCompendiumEntry dossier_population() {
    // .workforce (130) is larger than .atomic_role_count (106), so the two fields are set
    // separately and neither is derived from the other. Elsewhere in this file they are 63/64,
    // 66/66, 85/86 and 66/90. The 1.0 msg input from DEATH_RECYCLING matches that unit's 1.0 msg
    // POPULATION output. The 0.0 msg DEATH_RECYCLING output marks a stillbirth or infant-death
    // notice with no daily average. The input and output lists differ in length (five against
    // seven), so code reading an entry must not assume the two lists pair up row by row.
    return {
        .unit_name = "POPULATION",
        .title = "MATERNAL CARE, CRECHE & WORKER MUSTER",
        .category = kCategory,
        .group_key = kGroup,
        .circuit_analogy = "Labor Register Allocation & Refresh",
        .atomic_role_count = 106,
        .workforce = 130,
        .footprint = "Standard",
        .topographic_anchor = "Sheltered level ground inside the palisade.",
        .elevation_guideline = "Mid-slope beside the dormitories, out of the wind.",
        .placement_strategy =
            "Houses the creche, the midwives' house, the drill yard and the muster ground. "
            "Place it next to SLEEPING_QUARTERS and GOVERNANCE.",
        .commute_sensitivity = "High (every gang marches from the muster ground twice a day).",
        .operational_purpose =
            "Hand-wired netlist for POPULATION (maternal care, creche, youth training, apprenticeships, census, worker "
            "muster). Demographic and muster assumptions: "
            "ASSUMED: Expectant and nursing mothers are kept on light duties for a year and return to the muster "
            "through a draft notice. "
            "ASSUMED: The creche keeps infants and children through both shifts, with milk and eggs from "
            "FOOD_PRODUCTION and water from $POTABLE_WATER_CISTERN. "
            "ASSUMED: Youths join the work rolls at fourteen after a gait and posture drill, first as apprentices to the "
            "craft with the fewest trained hands. "
            "ASSUMED: The muster ground counts every convict twice a day and sends the census to GOVERNANCE.",
        .inputs = {
            {"DEATH_RECYCLING flow", "1.0 msg", "DEATH_RECYCLING", "RUNNER", "names struck from the rolls after a death"},
            {"FOOD_PRODUCTION flow", "15.0 kg", "FOOD_PRODUCTION", "HEAD", "milk and eggs for nursing mothers and infants"},
            {"GOVERNANCE flow", "4.0 msg", "GOVERNANCE", "RUNNER", "labour reallocation edicts and apprentice postings"},
            {"$$STRIPPED_CONVICT_RAGS_BIN flow", "3.0 kg", "$$STRIPPED_CONVICT_RAGS_BIN", "HAND", "disinfected rags cut down for swaddling and creche bedding"},
            {"$$POTABLE_WATER_CISTERN flow", "120.0 kg", "$$POTABLE_WATER_CISTERN", "HEAD", "drinking and washing water for the creche"},
        },
        .outputs = {
            {"~~CLOTHES_IN_USE supply", "3.0 kg", "~~CLOTHES_IN_USE", "HAND", "swaddling and child smocks in use"},
            {"DEATH_RECYCLING supply", "0.0 msg", "DEATH_RECYCLING", "RUNNER", "notice of a stillbirth or an infant death"},
            {"~~MESS_TABLE supply", "2.0 msg", "~~MESS_TABLE", "HAND", "head counts posted at the mess tables for the ration issue"},
            {"SLEEPING_QUARTERS supply", "2.0 msg", "SLEEPING_QUARTERS", "RUNNER", "bunk assignments for newcomers and transfers"},
            {"FOOD_PROCESSING supply", "1.0 msg", "FOOD_PROCESSING", "RUNNER", "daily head count for the ration and bread issue"},
            {"GOVERNANCE supply", "1.0 msg", "GOVERNANCE", "RUNNER", "census returns and labour deficit lists"},
            {"WATER supply", "0.5 msg", "WATER", "RUNNER", "crew postings for the canal and sluice gangs"},
        },
        .logic_gates = {
            {"GAIT_AND_POSTURE_DRILLER", "AND Gate",
             "AND gate: passes a youth fit for heavy work only when gait and posture both hold under a loaded yoke"},
            {"DRAFT_NOTICE_RUNNER", "Signal Relay",
             "delivers draft notices to youths coming of age and to recovered mothers"},
            {"BREEDING_ELIGIBILITY_GATE", "Signal Relay",
             "enters a couple on the family roll only when both are fit and their crews can spare them"},
            {"OVULATION_PEAK_COMPARATOR", "Comparator",
             "comparator: counts the months since a mother's last birth against the spacing rule"},
            {"LABOR_PROGRESSION_COMPARATOR", "Comparator",
             "comparator: moves an apprentice up a grade when their output matches a journeyman's for a month"},
            {"APPRENTICE_ALLOCATION_SELECTOR", "Priority Selector",
             "assigns each new apprentice to the craft with the fewest trained hands left"},
            {"LABOR_DEFICIT_INHIBITOR", "Inhibitor",
             "bars transfers out of any unit already below its minimum crew"},
            {"CENSUS_DISPATCH_RUNNER", "Signal Relay",
             "carries the daily census from the muster ground to GOVERNANCE"},
            {"SHIFT_DISPATCH_RUNNER", "Signal Relay",
             "calls each work gang to the muster ground before its shift bell"},
            {"LABOR_ALLOCATION_RUNNER", "Signal Relay",
             "walks newly assigned workers to their unit foremen and brings back the receipt"},
        },
        .wiring_topology =
            "Take edicts from GOVERNANCE and death notices from DEATH_RECYCLING; send head counts to FOOD_PROCESSING and "
            "bunk assignments to SLEEPING_QUARTERS.",
    };
}

// ---- WASTE ----
UnitCompendiumEntry dossier_waste() {
    // Several prose figures appear again in the rows. The 280 kg/day of nightsoil is the 280.0 kg
    // $$RAW_EXCRETA_PIT row, layered with a further 40.0 kg of lime and ash. The ninety-day cure
    // is restated by COMPOST_DAYS_COMPARATOR. Compost flows as 180.0 kg into $$CURED_COMPOST_HEAP
    // and 150.0 kg carted to FOOD_PRODUCTION. Six input rows share the commodity string
    // "FOOD_PROCESSING flow" and differ only in rate and purpose, one of them a 0.0 kg
    // condemned-grain row. The second column holds the gate type. LIME_DAYS_COMPARATOR and
    // VAULT_SPACE_COMPARATOR lack the "comparator:" prefix in their text, so read the type from
    // the column.
    return {
        .unit_name = "WASTE",
        .title = "NIGHTSOIL, COMPOSTING & REFUSE SANITATION",
        .category = kCategory,
        .group_key = kGroup,
        .circuit_analogy = "Drain & Effluent Recirculation Bus",
        .atomic_role_count = 66,
        .workforce = 90,
        .footprint = "Standard",
        .topographic_anchor = "Low, clay-bottomed ground away from every well.",
        .elevation_guideline = "Lowest ground of the colony, below the fields.",
        .placement_strategy =
            "Houses the latrines, the nightsoil pits, the compost bays and the leach bed. "
            "Keep it downwind and downhill of SLEEPING_QUARTERS and HEALTH.",
        .commute_sensitivity = "High (daily rounds of every latrine and refuse bin).",
        .operational_purpose =
            "Hand-wired. Annual averages per day. Key figures and assumptions: "
            "66 atomic roles worked by 90 convicts, day shift only. "
            "The colony makes about 280 kg/day of nightsoil and 300 kg/day of kitchen, workshop and rendering refuse. "
            "Nightsoil is layered with lime and ash in pits that are capped when full and left for a year. "
            "Kitchen scraps and straw rot in turned heaps for ninety days, then cure in $CURED_COMPOST_HEAP before they "
            "are carted to FOOD_PRODUCTION. "
            "Pits and leach beds lie below every well, and pit liquor never reaches ~RIVER.",
        .inputs = {
            {"BARRACKS_CONSTRUCTION flow", "30.0 kg", "BARRACKS_CONSTRUCTION", "BARROW", "straw and daub trimmings from the building site"},
            {"BED_AND_OUTFITTING flow", "12.0 kg", "BED_AND_OUTFITTING", "HEAD", "spent mattress straw for the compost heaps"},
            {"CLOTHING_AND_FOOTWEAR flow", "8.0 kg", "CLOTHING_AND_FOOTWEAR", "BARROW", "tan pit sludge and leather parings"},
            {"DEATH_RECYCLING flow", "30.0 kg", "DEATH_RECYCLING", "BARROW", "offal and rendering residue for the fermentation vats"},
            {"FOOD_PROCESSING flow", "120.0 kg", "FOOD_PROCESSING", "BARROW", "kitchen peelings and scraps"},
            {"FOOD_PROCESSING flow", "40.0 kg", "FOOD_PROCESSING", "BARROW", "spent brewing grain and hops"},
            {"FOOD_PROCESSING flow", "25.0 kg", "FOOD_PROCESSING", "BARROW", "bran sweepings and spoilt flour"},
            {"FOOD_PROCESSING flow", "15.0 kg", "FOOD_PROCESSING", "HAND", "fish and meat bones from the kitchens"},
            {"FOOD_PROCESSING flow", "60.0 kg", "FOOD_PROCESSING", "HEAD", "slops and dish water from the scullery"},
            {"FOOD_PROCESSING flow", "0.0 kg", "FOOD_PROCESSING", "BARROW", "spoiled grain condemned from the granaries"},
        },
        .outputs = {
            {"$$CURED_COMPOST_HEAP supply", "180.0 kg", "$$CURED_COMPOST_HEAP", "BARROW", "turned compost set aside to cure for a season"},
            {"FOOD_PRODUCTION supply", "150.0 kg", "FOOD_PRODUCTION", "WAGON", "cured compost carted to the fields"},
            {"FOOD_PRODUCTION supply", "1.0 msg", "FOOD_PRODUCTION", "RUNNER", "notice of compost ready for spreading"},
            {"~~SPOIL_HEAP supply", "20.0 kg", "~~SPOIL_HEAP", "BARROW", "grit, broken pots and refuse that will not rot"},
            {"~~BUILT_FABRIC supply", "40.0 kg", "~~BUILT_FABRIC", "HAND", "new latrine trenches, screens and seats"},
            {"~~BUILT_FABRIC supply", "25.0 kg", "~~BUILT_FABRIC", "HAND", "wattle linings and covers for the compost bays"},
            {"$$RAW_EXCRETA_PIT supply", "280.0 kg", "$$RAW_EXCRETA_PIT", "HEAD", "latrine buckets emptied into the nightsoil pit"},
            {"$$RAW_EXCRETA_PIT supply", "40.0 kg", "$$RAW_EXCRETA_PIT", "HAND", "lime and ash layered over the nightsoil"},
            {"~~SUBSOIL supply", "60.0 kg", "~~SUBSOIL", "BARROW", "earth backfill over full latrine trenches"},
            {"~~LEACH_BED supply", "200.0 kg", "~~LEACH_BED", "HAND", "pit liquor drained off into the leach bed"},
        },
        .logic_gates = {
            {"BIN_EMPTYING_RUNNER", "Signal Relay",
             "collects the kitchen and workshop refuse bins on a fixed round each morning"},
            {"DIVERSION_GATE_KEEPER", "Signal Relay",
             "swings the diversion board that sends storm water round the pits instead of through them"},
            {"OVERFLOW_ALERT_RUNNER", "Signal Relay",
             "runs word of an overflowing pit to the sanitation foreman and to ENVIRONMENT"},
            {"CN_BALANCE_COMPARATOR", "Comparator",
             "comparator: weighs the straw against the nightsoil and scraps going on each heap so it rots without stinking"},
            {"TURN_AND_KEEPER", "AND Gate",
             "AND gate: turns a compost heap only when its core is hot and the crew has forks free"},
            {"COMPOST_DAYS_COMPARATOR", "Comparator",
             "comparator: releases a heap to the fields once it has cured ninety days and no longer smells"},
            {"PIT_FULL_COMPARATOR", "Comparator",
             "comparator: closes a nightsoil pit when it is filled to an arm's length below the rim"},
            {"NEW_PIT_AND_KEEPER", "AND Gate",
             "AND gate: opens a new pit only when the old one is capped and the site lies downhill of every well"},
            {"LIME_DAYS_COMPARATOR", "Comparator",
             "compares the lime left for layering with the days to the next kiln burn"},
            {"SEEPAGE_AND_KEEPER", "AND Gate",
             "AND gate: moves a pit when seepage shows and a well lies downhill of it"},
            {"TRENCH_FILL_COMPARATOR", "Comparator",
             "comparator: orders a latrine trench backfilled when it is two-thirds full"},
            {"VAULT_SPACE_COMPARATOR", "Comparator",
             "compares free space in the covered vaults with the week's refuse forecast"},
            {"WASTE_RUNNER", "Signal Relay",
             "carries pit, heap and vault tallies to GOVERNANCE and compost notices to FOOD_PRODUCTION"},
        },
        .wiring_topology =
            "Take kitchen refuse from FOOD_PROCESSING and residue from DEATH_RECYCLING; keep the pits downhill of "
            "$POTABLE_WATER_CISTERN and cart cured compost to FOOD_PRODUCTION.",
    };
}

}  // namespace colony::compendium
