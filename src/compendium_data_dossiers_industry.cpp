// Compendium data: the dossiers of the industrial units (CART_WORKS, EXTRACTION, INFRASTRUCTURE, METALWORK, ROAD_WORKS, TEXTILES).
//
// Flow rows: {commodity, rate, peer node, medium, purpose}; gate rows: {role, gate type, description}.
#include "compendium_data.h"

namespace colony::compendium {

namespace {
// Category label shared by all six dossiers in this namespace, so they group together under one
// heading. It points at a string literal with static storage, so every returned entry can keep the
// pointer after the function returns. The unnamed namespace keeps this constant local to this
// translation unit, so other dossier files can define their own kCategory without a link clash.
const char* const kCategory = "Tier II: Industrial Foundation";
// Group key shared by all six dossiers here; like kCategory, it is a static string literal with
// internal linkage. Changing it re-keys every industrial unit at once, so any lookup that expects
// this key will stop matching all six entries together.
const char* const kGroup = "INDUSTRY";
}  // namespace

// ---- CART_WORKS ----
UnitCompendiumEntry dossier_cart_works() {
    // Builds a fresh entry on each call with C++20 designated initializers, which must follow the
    // member order of UnitCompendiumEntry or compilation fails. There are ten input rows, ten
    // output rows and six gates. Each rate is a text value that pairs a number with a unit, here
    // kg or msg, so any total must be parsed out of it. Worked totals: the five timber rows sum to
    // 160+90+70+40+30 = 390 kg, and every output row goes to $$SPLIT_FIREWOOD_STACK for
    // 45+20+12+30+25+10+8+6+5+4 = 165 kg. That leaves 225 kg of timber held in vehicles and yokes.
    return {
        .unit_name = "CART_WORKS",
        .title = "VEHICLE FABRICATION & WHEELWRIGHTING",
        .category = kCategory,
        .group_key = kGroup,
        .circuit_analogy = "Internal Data & Freight Bus Transceiver",
        .atomic_role_count = 80,
        .workforce = 80,
        .footprint = "Standard",
        .topographic_anchor = "Level yard on firm ground beside the main road.",
        .elevation_guideline = "Low ground near the timber yard, above the flood line.",
        .placement_strategy =
            "Houses the wheelwrights' shop, the tyre ring, the wagon shed and the barrow benches. "
            "Place it where the main roads meet.",
        .commute_sensitivity = "Moderate (repair gangs go out to stranded wagons).",
        .operational_purpose =
            "Hand-wired netlist for CART_WORKS (wheelwrighting, tyre shrinking, wagon and barrow building, axle "
            "greasing, yoke making, roadside repair). Fleet and workshop assumptions: "
            "ASSUMED: The colony runs about 30 ox wagons and 200 wheelbarrows, and every wagon needs a new wheel each year. "
            "ASSUMED: Oak, ash and elm season in $RAW_LOG_TIMBER_YARD a year per inch of thickness before they reach "
            "the benches. "
            "ASSUMED: Iron tyres, bolts and axle arms are forged by METALWORK to orders carried by runner; only the tyre "
            "shrinking is done here, with charcoal from $CHARCOAL_DEPOT. "
            "ASSUMED: Every scrap of wood goes back to $SPLIT_FIREWOOD_STACK.",
        .inputs = {
            {"$$RAW_LOG_TIMBER_YARD flow", "160.0 kg", "$$RAW_LOG_TIMBER_YARD", "WAGON", "seasoned oak for wagon beds and axles"},
            {"$$RAW_LOG_TIMBER_YARD flow", "90.0 kg", "$$RAW_LOG_TIMBER_YARD", "HAND", "ash for spokes, shafts and barrow handles"},
            {"$$RAW_LOG_TIMBER_YARD flow", "70.0 kg", "$$RAW_LOG_TIMBER_YARD", "HAND", "elm blocks for wheel hubs"},
            {"$$RAW_LOG_TIMBER_YARD flow", "1.0 msg", "$$RAW_LOG_TIMBER_YARD", "HAND", "yard tally of seasoned oak, ash and elm"},
            {"~~ROAD_NETWORK flow", "2.0 msg", "~~ROAD_NETWORK", "RUNNER", "breakdown calls from wagons stranded on the roads"},
            {"$$CHARCOAL_DEPOT flow", "25.0 kg", "$$CHARCOAL_DEPOT", "HEAD", "charcoal for heating iron tyres before shrinking on"},
            {"~~RIVER flow", "150.0 kg", "~~RIVER", "HEAD", "water for soaking felloes and quenching shrunk tyres"},
            {"$$RAW_LOG_TIMBER_YARD flow", "40.0 kg", "$$RAW_LOG_TIMBER_YARD", "HAND", "willow and birch for yokes and barrow trays"},
            {"$$RENDERED_CORPSE_TALLOW_DRUM flow", "3.0 kg", "$$RENDERED_CORPSE_TALLOW_DRUM", "HAND", "tallow for axle grease"},
            {"$$RAW_LOG_TIMBER_YARD flow", "30.0 kg", "$$RAW_LOG_TIMBER_YARD", "HAND", "pine boards for wagon sides and tailboards"},
        },
        .outputs = {
            {"$$SPLIT_FIREWOOD_STACK supply", "45.0 kg", "$$SPLIT_FIREWOOD_STACK", "BARROW", "sawing offcuts from wagon beds"},
            {"$$SPLIT_FIREWOOD_STACK supply", "20.0 kg", "$$SPLIT_FIREWOOD_STACK", "HAND", "spoke shavings and chips"},
            {"$$SPLIT_FIREWOOD_STACK supply", "12.0 kg", "$$SPLIT_FIREWOOD_STACK", "HAND", "broken spokes knocked out of repaired wheels"},
            {"$$SPLIT_FIREWOOD_STACK supply", "30.0 kg", "$$SPLIT_FIREWOOD_STACK", "HAND", "condemned wheels split for the fires"},
            {"$$SPLIT_FIREWOOD_STACK supply", "25.0 kg", "$$SPLIT_FIREWOOD_STACK", "HAND", "old wagon beds broken up after replacement"},
            {"$$SPLIT_FIREWOOD_STACK supply", "10.0 kg", "$$SPLIT_FIREWOOD_STACK", "HAND", "bark peeled from the axle logs"},
            {"$$SPLIT_FIREWOOD_STACK supply", "8.0 kg", "$$SPLIT_FIREWOOD_STACK", "HAND", "sawdust bagged as fire-lighter"},
            {"$$SPLIT_FIREWOOD_STACK supply", "6.0 kg", "$$SPLIT_FIREWOOD_STACK", "HAND", "split felloes that failed in the bending"},
            {"$$SPLIT_FIREWOOD_STACK supply", "5.0 kg", "$$SPLIT_FIREWOOD_STACK", "HAND", "worn yokes and shafts past repair"},
            {"$$SPLIT_FIREWOOD_STACK supply", "4.0 kg", "$$SPLIT_FIREWOOD_STACK", "HAND", "broken barrow trays and handles"},
        },
        .logic_gates = {
            {"NUT_AND_BOLT_TAPPER", "AND Gate",
             "AND gate: taps a bolt home only when its hole is bored true and the nut runs on by hand"},
            {"TIMBER_SEASONING_COMPARATOR", "Comparator",
             "comparator: releases timber to the benches only after it has seasoned a year per inch of thickness"},
            {"TYRE_FIT_HEAT_GATE", "Signal Relay",
             "lets the tyre gang drop a hot tyre on the wheel only when it glows dull red all round"},
            {"CART_REPAIR_TRIAGE_SELECTOR", "Priority Selector",
             "sends stranded ox wagons to the front of the repair queue and barrows to the back"},
            {"DRAFT_ALIGNMENT_INHIBITOR", "Inhibitor",
             "holds a wagon in the yard until its shafts and axles run true with the draft line"},
            {"CART_WORKS_RUNNER", "Signal Relay",
             "carries repair calls from the roads and wagon availability slates to GOVERNANCE"},
        },
        .wiring_topology =
            "Draw seasoned timber from $RAW_LOG_TIMBER_YARD and tyres from METALWORK; return offcuts to "
            "$SPLIT_FIREWOOD_STACK and report the fleet to GOVERNANCE.",
    };
}

// ---- EXTRACTION ----
UnitCompendiumEntry dossier_extraction() {
    // Returns a new entry by value with ten inputs, ten outputs and thirteen gates.
    // atomic_role_count 106 and workforce 116 are separate fields, and the prose repeats both, so
    // an edit to one must be mirrored in the text. The ore row of 650 kg against the 600 kg
    // METALWORK output matches the prose figures. The 800 kg of aquifer seepage leaves as the 800
    // kg ~~RIVER flume row, and the 140 kg of props turn up in the 120 kg and 40 kg ~~BUILT_FABRIC
    // rows. The water break-in warning has a rate of "0.0 msg": the row records a link but adds
    // nothing to daily totals.
    return {
        .unit_name = "EXTRACTION",
        .title = "MINING, QUARRYING & CLAY EXTRACTION",
        .category = kCategory,
        .group_key = kGroup,
        .circuit_analogy = "Raw Mineral & Substrate Ingest",
        .atomic_role_count = 106,
        .workforce = 116,
        .footprint = "Standard",
        .topographic_anchor = "Hillside with an exposed ore seam and a limestone face.",
        .elevation_guideline = "Adits cut into the slope above the valley floor.",
        .placement_strategy =
            "Houses the ore adits, the quarry face, the clay pit and the roasting heaps. "
            "Keep the adit mouths above the flood line and near a road.",
        .commute_sensitivity = "High (miners climb to the adits twice a day).",
        .operational_purpose =
            "Hand-wired. Annual averages per day. Key figures and assumptions: "
            "106 atomic roles worked by 116 miners, quarrymen and bailers in two 12-hour shifts. "
            "Two ore adits and a limestone quarry win about 650 kg/day of bog iron ore and hematite and 900 kg/day of "
            "stone, lime rock and clay. "
            "The galleries take 140 kg/day of props from $RAW_LOG_TIMBER_YARD. "
            "About 800 kg/day of seepage water is bailed and led off to ~RIVER. "
            "Waste rock goes to ~SPOIL_HEAP, and roasted ore goes by wagon to METALWORK.",
        .inputs = {
            {"~~ORE_BODY flow", "650.0 kg", "~~ORE_BODY", "HAND", "bog iron ore and hematite cut at the face"},
            {"$$TOOL_MINING_PICKS_LOCKER flow", "2.0 kg", "$$TOOL_MINING_PICKS_LOCKER", "HAND", "sharpened picks and wedges drawn each shift"},
            {"~~ORE_BODY flow", "1.0 msg", "~~ORE_BODY", "HAND", "assay of the ore grade at the face"},
            {"$$RAW_LOG_TIMBER_YARD flow", "140.0 kg", "$$RAW_LOG_TIMBER_YARD", "WAGON", "pit props and lagging boards"},
            {"~~MINE_ROOF flow", "1.0 msg", "~~MINE_ROOF", "RUNNER", "roof creak and prop strain reports from the galleries"},
            {"~~MINE_AIR flow", "30.0 kg", "~~MINE_AIR", "AIR", "fresh air drawn down the ventilation shaft"},
            {"~~AQUIFER flow", "1.0 msg", "~~AQUIFER", "HAND", "water level read at the sump gauge"},
            {"~~AQUIFER flow", "0.0 msg", "~~AQUIFER", "RUNNER", "warning of water breaking in at the face"},
            {"~~ORE_BODY flow", "900.0 kg", "~~ORE_BODY", "HAND", "limestone, clay and building stone won at the quarry"},
            {"~~AQUIFER flow", "800.0 kg", "~~AQUIFER", "HEAD", "seepage water bailed from the sump in buckets"},
        },
        .outputs = {
            {"~~SPOIL_HEAP supply", "400.0 kg", "~~SPOIL_HEAP", "BARROW", "waste rock from the ore galleries"},
            {"METALWORK supply", "600.0 kg", "METALWORK", "WAGON", "crushed and roasted ore for the bloomery"},
            {"~~SPOIL_HEAP supply", "250.0 kg", "~~SPOIL_HEAP", "BARROW", "quarry overburden and rubble"},
            {"~~BUILT_FABRIC supply", "120.0 kg", "~~BUILT_FABRIC", "HAND", "props and lagging set in the galleries"},
            {"~~BUILT_FABRIC supply", "40.0 kg", "~~BUILT_FABRIC", "HAND", "adit portals, ladders and haul ways"},
            {"~~RIVER supply", "800.0 kg", "~~RIVER", "FLUME", "mine water led off down the drainage flume"},
            {"~~SPOIL_HEAP supply", "60.0 kg", "~~SPOIL_HEAP", "HAND", "clay pit overburden"},
            {"~~SPOIL_HEAP supply", "30.0 kg", "~~SPOIL_HEAP", "HAND", "broken props and rotten lagging"},
            {"~~STEAM supply", "15.0 kg", "~~STEAM", "HAND", "steam off the ore roasting heaps"},
            {"~~SMOKE supply", "35.0 kg", "~~SMOKE", "HAND", "fire-setting and ore roasting smoke"},
        },
        .logic_gates = {
            {"FEATHER_AND_WEDGE_SETTER", "AND Gate",
             "AND gate: splits a quarry block only when the feather holes are drilled in line and the wedges are seated"},
            {"RUT_AND_WASHOUT_SCOUT", "AND Gate",
             "AND gate: closes a haul track when its ruts pass a hand deep and rain has washed out its drains"},
            {"EVACUATE_OR_KEEPER", "OR Gate",
             "OR gate: clears the galleries when the roof creaks or the candle flame burns blue"},
            {"ROOF_PROP_AND_KEEPER", "AND Gate",
             "AND gate: lets the miners advance the face only when the last props are set and lagged"},
            {"BAIL_RATE_COMPARATOR", "Comparator",
             "comparator: calls extra bailers when the sump rises faster than the buckets can lift it"},
            {"ORE_GRADE_COMPARATOR", "Comparator",
             "comparator: sends ore to the bloomery only when the assay shows it rich enough in iron"},
            {"ORE_DAYS_COMPARATOR", "Comparator",
             "comparator: compares ore in the charging bins with the bloomery's burn and speeds up the face when short"},
            {"CONVOY_DISPATCH_AND_KEEPER", "AND Gate",
             "AND gate: dispatches an ore convoy only when the wagons are loaded and the road is passable"},
            {"WEIGHT_MATCH_COMPARATOR", "Comparator",
             "checks each loaded wagon against its tally weight before it leaves the pit head"},
            {"BLOCK_ORDER_COMPARATOR", "Comparator",
             "comparator: cuts quarry blocks in the order the masons need them for the building queue"},
            {"CLAY_DAYS_COMPARATOR", "Comparator",
             "compares clay in store with the brick and daub orders and reopens the pit when short"},
            {"REPLANT_COMPARATOR", "Comparator",
             "comparator: orders a sapling planted on worked-out ground for every prop tree felled"},
            {"EXTRACTION_RUNNER", "Signal Relay",
             "carries output tallies and accident reports from the pit head to GOVERNANCE"},
        },
        .wiring_topology =
            "Send roasted ore to METALWORK through an ore stock and cut stone to $QUARRY_STONE_YARD; draw props from "
            "$RAW_LOG_TIMBER_YARD and picks from $TOOL_MINING_PICKS_LOCKER.",
    };
}

// ---- INFRASTRUCTURE ----
UnitCompendiumEntry dossier_infrastructure() {
    // Returns a new entry with ten inputs, ten outputs and nine gates. The lime cycle reads as a
    // loop through one store: the kiln puts 100 kg into $$QUICKLIME_KILN_BIN, and the unit draws
    // 60 kg for mortar plus 20 kg for limewash back out of it. That is a net gain of 20 kg a day,
    // and it feeds the LIME_DAYS_COMPARATOR tally row. The five ~~BUILT_FABRIC outputs sum to
    // 400+160+20+90+30 = 700 kg a day. The four request rows at 0.5 msg each come from other units
    // by runner or hand, which matches the repair-queue role of INFRA_RUNNER and
    // BUILD_QUEUE_SELECTOR.
    return {
        .unit_name = "INFRASTRUCTURE",
        .title = "CIVIL WORKS, MASONRY & CARPENTRY",
        .category = kCategory,
        .group_key = kGroup,
        .circuit_analogy = "Chassis & Substrate Integrity Monitor",
        .atomic_role_count = 100,
        .workforce = 119,
        .footprint = "Standard",
        .topographic_anchor = "Central yard on firm ground with road access.",
        .elevation_guideline = "Mid-slope, within reach of the quarry and the dormitories.",
        .placement_strategy =
            "Houses the masons' yard, the carpenters' shed, the lime kiln and the tool store. "
            "Keep the kiln downwind of SLEEPING_QUARTERS.",
        .commute_sensitivity = "High (crews walk to repair jobs across the colony).",
        .operational_purpose =
            "Hand-wired. Annual averages per day. Key figures and assumptions: "
            "100 atomic roles worked by 119 masons, carpenters, lime burners and labourers, day shift only. "
            "The works keep every wall, flue, culvert, bridge and sluice of the colony in repair and build new ones to "
            "order. "
            "Walls take about 500 kg/day of dressed stone from $QUARRY_STONE_YARD and 60 kg/day of slaked lime. "
            "The lime kiln burns about 300 kg/day of firewood for 100 kg/day of quicklime in $QUICKLIME_KILN_BIN. "
            "No mortar is laid in frost.",
        .inputs = {
            {"BED_AND_OUTFITTING flow", "0.5 msg", "BED_AND_OUTFITTING", "RUNNER", "requests for shelving and partition work in the halls"},
            {"CLOTHING_AND_FOOTWEAR flow", "6.0 kg", "CLOTHING_AND_FOOTWEAR", "HAND", "leather aprons and knee pads for the masons"},
            {"FOOD_PROCESSING flow", "0.5 msg", "FOOD_PROCESSING", "RUNNER", "oven and flue repair requests"},
            {"FOOD_PRODUCTION flow", "0.5 msg", "FOOD_PRODUCTION", "RUNNER", "field drain and byre repair requests"},
            {"$$QUARRY_STONE_YARD flow", "500.0 kg", "$$QUARRY_STONE_YARD", "WAGON", "dressed stone for walls, culverts and kilns"},
            {"$$SPLIT_FIREWOOD_STACK flow", "300.0 kg", "$$SPLIT_FIREWOOD_STACK", "WAGON", "firewood for the lime kiln"},
            {"$$QUICKLIME_KILN_BIN flow", "60.0 kg", "$$QUICKLIME_KILN_BIN", "HAND", "quicklime slaked for mortar"},
            {"$$QUICKLIME_KILN_BIN flow", "20.0 kg", "$$QUICKLIME_KILN_BIN", "HAND", "lime for whitewash and limewash"},
            {"~~SAND_PIT flow", "180.0 kg", "~~SAND_PIT", "BARROW", "sharp sand for mortar"},
            {"$$QUICKLIME_KILN_BIN flow", "1.0 msg", "$$QUICKLIME_KILN_BIN", "HAND", "lime bin tally for planning the next kiln burn"},
        },
        .outputs = {
            {"~~SMOKE supply", "90.0 kg", "~~SMOKE", "HAND", "lime kiln smoke"},
            {"$$QUICKLIME_KILN_BIN supply", "100.0 kg", "$$QUICKLIME_KILN_BIN", "HEAD", "burnt quicklime raked from the kiln into the bin"},
            {"~~STEAM supply", "40.0 kg", "~~STEAM", "HAND", "steam from slaking quicklime"},
            {"~~BUILT_FABRIC supply", "400.0 kg", "~~BUILT_FABRIC", "HAND", "stone walls, culverts and kiln linings built"},
            {"~~STEAM supply", "10.0 kg", "~~STEAM", "HAND", "moisture off drying mortar and limewash"},
            {"~~BUILT_FABRIC supply", "160.0 kg", "~~BUILT_FABRIC", "HAND", "timber sluices, bridges and roof repairs"},
            {"~~BUILT_FABRIC supply", "20.0 kg", "~~BUILT_FABRIC", "HAND", "limewashed walls inside the halls and infirmary"},
            {"~~BUILT_FABRIC supply", "90.0 kg", "~~BUILT_FABRIC", "HAND", "repointed walls and patched flues"},
            {"~~SPOIL_HEAP supply", "40.0 kg", "~~SPOIL_HEAP", "BARROW", "stone chips, broken mortar and kiln clinker"},
            {"~~BUILT_FABRIC supply", "30.0 kg", "~~BUILT_FABRIC", "HAND", "shelving, partitions and doors for the halls"},
        },
        .logic_gates = {
            {"SLUICE_GATE_CARPENTER", "Signal Relay",
             "frames and hangs a new oak sluice gate whenever WATER reports a failed board"},
            {"BUILD_QUEUE_SELECTOR", "Priority Selector",
             "orders the repair queue by danger, flues and sluices before walls and sheds"},
            {"COURSE_READY_AND_KEEPER", "AND Gate",
             "AND gate: lays the next course only when the last has set and mortar and stone are both to hand"},
            {"BURN_DONE_AND_KEEPER", "AND Gate",
             "AND gate: draws the kiln only when the burn has run three days and the top stones show white"},
            {"LIME_DAYS_COMPARATOR", "Comparator",
             "comparator: lights the lime kiln when quicklime in the bin falls below ten days of mortar"},
            {"TOOL_RETURN_COMPARATOR", "Comparator",
             "comparator: counts the trowels and chisels back at dusk against the morning issue"},
            {"RACK_LEVEL_COMPARATOR", "Comparator",
             "comparator: reads the brick rack against the flue and hearth jobs waiting in the queue"},
            {"TIMBER_DAYS_COMPARATOR", "Comparator",
             "compares timber on hand with the queued carpentry jobs and sends to the timber yard when short"},
            {"INFRA_RUNNER", "Signal Relay",
             "carries repair requests from every unit to the works foreman and completion slates back"},
        },
        .wiring_topology =
            "Draw stone from $QUARRY_STONE_YARD, firewood from $SPLIT_FIREWOOD_STACK and lime from $QUICKLIME_KILN_BIN; "
            "take repair requests from every unit and serve WATER first.",
    };
}

// ---- METALWORK ----
UnitCompendiumEntry dossier_metalwork() {
    // Returns a new entry with ten inputs, ten outputs and six gates; workforce 58 sits just above
    // atomic_role_count 55. Eight of the ten input rows come from CART_WORKS, mirroring the tyre
    // orders that dossier describes, and their message rates sum to 1+1+0.5+0.5+0.5+0.5+0.0 = 4.0
    // msg plus 30 kg of scrap. The road rush order carries "0.0 msg", so it adds nothing to daily
    // averages. The 90 kg $$RAW_BLOOM_IRON_STACK row matches the bloom figure in
    // operational_purpose. WORK_QUEUE_SELECTOR ranks mining picks ahead of cart ironwork, so
    // CART_WORKS orders wait behind EXTRACTION.
    return {
        .unit_name = "METALWORK",
        .title = "SMELTING, FORGE & TOOL FOUNDRY",
        .category = kCategory,
        .group_key = kGroup,
        .circuit_analogy = "Tool & Hardware Fabrication Foundry",
        .atomic_role_count = 55,
        .workforce = 58,
        .footprint = "Standard",
        .topographic_anchor = "Firm, stony ground by the canal, away from thatch.",
        .elevation_guideline = "Lower slope, downwind and downstream of the dormitories.",
        .placement_strategy =
            "Houses the bloomery, the forge hearths, the quench tubs and the tool store. "
            "Site it downwind of SLEEPING_QUARTERS and HEALTH.",
        .commute_sensitivity = "Moderate (smiths live near the forge; only the charcoal carriers walk).",
        .operational_purpose =
            "Hand-wired. Annual averages per day. Key figures and assumptions: "
            "55 atomic roles worked by 58 smelters, smiths and strikers, day shift with furnace watchers at night. "
            "The bloomery turns about 600 kg/day of roasted ore from EXTRACTION and 200 kg/day of charcoal into about "
            "90 kg/day of bloom iron for $RAW_BLOOM_IRON_STACK. "
            "The forge makes picks, hoes, scythes, wedges, tyres, axles and nails to order. "
            "Quench water is drawn from the WATER canal and run off to ~RIVER. "
            "Tools are inspected on return and reforged when cracked or worn.",
        .inputs = {
            {"BARRACKS_CONSTRUCTION flow", "0.5 msg", "BARRACKS_CONSTRUCTION", "RUNNER", "orders for nails, hinges and door straps"},
            {"BED_AND_OUTFITTING flow", "0.5 msg", "BED_AND_OUTFITTING", "HAND", "orders for bunk bolts and chest hasps"},
            {"CART_WORKS flow", "1.0 msg", "CART_WORKS", "RUNNER", "orders for iron wheel tyres"},
            {"CART_WORKS flow", "1.0 msg", "CART_WORKS", "RUNNER", "orders for axle arms and linchpins"},
            {"CART_WORKS flow", "0.5 msg", "CART_WORKS", "RUNNER", "orders for hub bands and bushes"},
            {"CART_WORKS flow", "0.5 msg", "CART_WORKS", "RUNNER", "orders for wagon bolts and clench nails"},
            {"CART_WORKS flow", "0.5 msg", "CART_WORKS", "HAND", "orders for barrow wheel rims and pins"},
            {"CART_WORKS flow", "0.5 msg", "CART_WORKS", "RUNNER", "orders for yoke rings and chain"},
            {"CART_WORKS flow", "30.0 kg", "CART_WORKS", "HAND", "worn tyres and broken ironwork returned for reforging"},
            {"CART_WORKS flow", "0.0 msg", "CART_WORKS", "RUNNER", "rush order to mend a broken axle out on the road"},
        },
        .outputs = {
            {"~~STEAM supply", "20.0 kg", "~~STEAM", "HAND", "quench steam from the tempering tubs"},
            {"~~SMOKE supply", "180.0 kg", "~~SMOKE", "AIR", "bloomery furnace smoke"},
            {"~~RIVER supply", "300.0 kg", "~~RIVER", "FLUME", "spent quench water run off to the river"},
            {"~~BUILT_FABRIC supply", "60.0 kg", "~~BUILT_FABRIC", "HAND", "hinges, straps and nails fitted to buildings"},
            {"~~BUILT_FABRIC supply", "40.0 kg", "~~BUILT_FABRIC", "HAND", "ironwork for sluice gates and bridges"},
            {"~~SMOKE supply", "40.0 kg", "~~SMOKE", "HAND", "smithy hearth smoke"},
            {"WASTE supply", "25.0 kg", "WASTE", "HAND", "bloomery slag and cinder for the waste pits"},
            {"$$RAW_BLOOM_IRON_STACK supply", "90.0 kg", "$$RAW_BLOOM_IRON_STACK", "HAND", "iron blooms stacked for the forge"},
            {"WASTE supply", "10.0 kg", "WASTE", "HAND", "ash and hammer scale swept from the smithy"},
            {"~~DEBRIS_HEAP supply", "15.0 kg", "~~DEBRIS_HEAP", "HAND", "broken furnace clay and scrap past reforging"},
        },
        .logic_gates = {
            {"BALANCE_AND_SOCKET_INSPECTOR", "AND Gate",
             "AND gate: passes a tool head only when it balances on the finger and its socket fits the haft"},
            {"CRACK_AND_WEAR_EXAMINER", "AND Gate",
             "AND gate: sends a returned tool to the scrap only when it is both cracked and worn past mending"},
            {"TAP_AND_KEEPER", "AND Gate",
             "AND gate: taps the slag only when the bloom has formed and the bellows have stopped"},
            {"ORE_READY_COMPARATOR", "Comparator",
             "comparator: charges the furnace only when roasted ore and charcoal are weighed out in the right ratio"},
            {"WORK_QUEUE_SELECTOR", "Priority Selector",
             "sets the forge order: broken mining picks first, then cart ironwork, then building hardware"},
            {"METALWORK_RUNNER", "Signal Relay",
             "carries finished tool slates to the lockers and new orders back to the forge"},
        },
        .wiring_topology =
            "Take roasted ore from EXTRACTION and charcoal from $CHARCOAL_DEPOT; stack blooms in $RAW_BLOOM_IRON_STACK "
            "and send tools to $TOOL_MINING_PICKS_LOCKER and CART_WORKS.",
    };
}

// ---- ROAD_WORKS ----
UnitCompendiumEntry dossier_road_works() {
    // Returns a new entry with ten inputs, ten outputs and six gates. Most material rows pair
    // one-to-one across the unit: 300 kg stone becomes 300 kg road base, 400 kg gravel becomes the
    // 400 kg wearing course, and the 120, 60 and 30 kg woodland rows become fascines, corduroy and
    // culverts. The 700+200 = 900 kg of subsoil splits into the 700 kg road bed and 300 kg of
    // surplus spoil. It is the only dossier here with an energy rate, "20.0 kWh" over the HARNESS
    // medium. Any code that totals rates by unit must therefore accept kWh as well as kg and msg.
    return {
        .unit_name = "ROAD_WORKS",
        .title = "CLEARWAYS, PAVING & DRAINAGE",
        .category = kCategory,
        .group_key = kGroup,
        .circuit_analogy = "Trace Routing & Clearway Layer",
        .atomic_role_count = 45,
        .workforce = 49,
        .footprint = "Standard",
        .topographic_anchor = "Any ground along the planned road line.",
        .elevation_guideline = "Follows the contours, avoiding hollows and steep grades.",
        .placement_strategy =
            "Houses the road gangs, their tool carts and the stone roller. "
            "It moves along the roads it builds, from SLEEPING_QUARTERS outwards.",
        .commute_sensitivity = "Mobile (the gang camps at the working end of the road).",
        .operational_purpose =
            "Hand-wired. Annual averages per day. Key figures and assumptions: "
            "45 atomic roles worked by 49 convicts, day shift only, moving camp along the road they work. "
            "The colony keeps about 12 km of graded road between the dormitories, the fields, the mines and the timber "
            "yard. "
            "A new stretch is cut, cambered and ditched, laid with 300 kg/day of broken stone and 400 kg/day of gravel, "
            "and rolled by an ox team giving 20 kWh/day. "
            "Soft ground is crossed on fascines or corduroy logs. "
            "Paving stops in heavy rain, and ruts are filled after every wet spell.",
        .inputs = {
            {"~~GROUND_WETNESS flow", "1.0 msg", "~~GROUND_WETNESS", "HAND", "ground wetness read before carts are let onto new work"},
            {"~~WOODLAND flow", "120.0 kg", "~~WOODLAND", "HEAD", "brushwood fascines for laying over boggy ground"},
            {"~~WOODLAND flow", "60.0 kg", "~~WOODLAND", "HAND", "logs for corduroy road over the fen"},
            {"~~WOODLAND flow", "30.0 kg", "~~WOODLAND", "HAND", "stakes for road edges and culvert mouths"},
            {"~~SUBSOIL flow", "700.0 kg", "~~SUBSOIL", "BARROW", "earth cut for the road camber and ditches"},
            {"~~SUBSOIL flow", "200.0 kg", "~~SUBSOIL", "BARROW", "fill for hollows and washouts"},
            {"$$QUARRY_STONE_YARD flow", "300.0 kg", "$$QUARRY_STONE_YARD", "WAGON", "broken stone for the road base"},
            {"~~GRAVEL_BAR flow", "400.0 kg", "~~GRAVEL_BAR", "WAGON", "gravel for the wearing course"},
            {"~~DRAFT_HERD flow", "20.0 kWh", "~~DRAFT_HERD", "HARNESS", "ox team drawing the stone roller"},
            {"~~PRECIPITATION flow", "1.0 msg", "~~PRECIPITATION", "HAND", "rain gauge reading to plan the paving days"},
        },
        .outputs = {
            {"~~SPOIL_HEAP supply", "300.0 kg", "~~SPOIL_HEAP", "BARROW", "surplus earth from the cuttings"},
            {"~~SPOIL_HEAP supply", "60.0 kg", "~~SPOIL_HEAP", "BARROW", "stumps and roots grubbed from the clearway"},
            {"~~ROAD_NETWORK supply", "700.0 kg", "~~ROAD_NETWORK", "HAND", "cambered and ditched road bed"},
            {"~~SPOIL_HEAP supply", "40.0 kg", "~~SPOIL_HEAP", "BARROW", "mud scraped from the ruts"},
            {"~~ROAD_NETWORK supply", "300.0 kg", "~~ROAD_NETWORK", "HAND", "rolled stone road base"},
            {"~~ROAD_NETWORK supply", "400.0 kg", "~~ROAD_NETWORK", "HAND", "gravel wearing course"},
            {"~~ROAD_NETWORK supply", "120.0 kg", "~~ROAD_NETWORK", "HAND", "fascine causeway over soft ground"},
            {"~~ROAD_NETWORK supply", "60.0 kg", "~~ROAD_NETWORK", "HAND", "corduroy logs laid across the fen"},
            {"~~ROAD_NETWORK supply", "30.0 kg", "~~ROAD_NETWORK", "HAND", "stone culverts and staked road edges"},
            {"~~ROAD_NETWORK supply", "1.0 msg", "~~ROAD_NETWORK", "RUNNER", "road condition boards posted for the wagon masters"},
        },
        .logic_gates = {
            {"ROAD_WORK_SELECTOR", "Priority Selector",
             "chooses the next stretch to work, the ore and grain haul roads first"},
            {"RUT_DEPTH_COMPARATOR", "Comparator",
             "comparator: sends a repair gang out when the ruts on a stretch pass a hand's depth"},
            {"CULVERT_BLOCK_OR_KEEPER", "OR Gate",
             "OR gate: clears a culvert when water stands on its upstream side or a runner reports it blocked"},
            {"BOG_DEPTH_COMPARATOR", "Comparator",
             "comparator: lays fascines where a probe sinks deeper than a knee into the road bed"},
            {"ROLL_READY_AND_KEEPER", "AND Gate",
             "AND gate: rolls a stretch only when the gravel is spread, the bed is damp but not wet and the oxen are yoked"},
            {"ROAD_RUNNER", "Signal Relay",
             "carries rut and washout reports from the wagon masters to the road gangs"},
        },
        .wiring_topology =
            "Draw stone from $QUARRY_STONE_YARD and gravel from ~GRAVEL_BAR; grade the roads from SLEEPING_QUARTERS to "
            "EXTRACTION and FOOD_PRODUCTION first.",
    };
}

// ---- TEXTILES ----
UnitCompendiumEntry dossier_textiles() {
    // Returns a new entry with ten inputs, ten outputs and nine gates. Workforce 249 is about
    // three times atomic_role_count 82, which shows the two fields are set independently with no
    // ratio between them. The 120 kg of flax from FOOD_PRODUCTION leaves partly as 40 kg of shives
    // to ~~FIELD_SOIL and 12 kg of linseed to FOOD_PROCESSING. Pond and dye water leave by flume
    // to ~~WASTEWATER, 400+150 = 550 kg, which keeps to the prose rule that retting water never
    // enters drinking channels. The "1.0 msg" WASTE row is the pond-draining notice, and it
    // travels by runner rather than flume.
    return {
        .unit_name = "TEXTILES",
        .title = "FLAX RETTING, SPINNING & WEAVING",
        .category = kCategory,
        .group_key = kGroup,
        .circuit_analogy = "Biological Gasket & Insulation Layer",
        .atomic_role_count = 82,
        .workforce = 249,
        .footprint = "Standard",
        .topographic_anchor = "Level ground by slow water for the retting ponds.",
        .elevation_guideline = "Low ground, downstream of the WATER intake.",
        .placement_strategy =
            "Houses the retting ponds, the scutching floor, the spinning sheds and the loom house. "
            "Keep the ponds downwind of SLEEPING_QUARTERS.",
        .commute_sensitivity = "Moderate (spinners work in the sheds; pond crews walk out).",
        .operational_purpose =
            "Hand-wired. Annual averages per day. Key figures and assumptions: "
            "82 atomic roles worked by 249 convicts, most of them spinners and weavers at the wheel and the loom. "
            "Flax is pulled by hand, retted in ponds for two weeks, scutched, spun and woven into about 85 kg/day of "
            "coarse cloth for $WOVEN_COARSE_CLOTH_BOLTS. "
            "Fleeces from the sheep fold are scoured, carded and felted. "
            "Hemp and nettle give rope, sacking and thread. "
            "Retting pond water is drained to ~WASTEWATER, never into the drinking channels.",
        .inputs = {
            {"BARRACKS_CONSTRUCTION flow", "0.5 msg", "BARRACKS_CONSTRUCTION", "RUNNER", "orders for sacking and rope for the building site"},
            {"BED_AND_OUTFITTING flow", "1.0 msg", "BED_AND_OUTFITTING", "RUNNER", "orders for ticking and blanket cloth"},
            {"CLOTHING_AND_FOOTWEAR flow", "1.0 msg", "CLOTHING_AND_FOOTWEAR", "RUNNER", "orders for frock cloth and felted wool"},
            {"FOOD_PRODUCTION flow", "120.0 kg", "FOOD_PRODUCTION", "HEAD", "bundles of pulled flax carried to the retting ponds"},
            {"FOOD_PRODUCTION flow", "25.0 kg", "FOOD_PRODUCTION", "HAND", "shorn fleeces from the sheep fold"},
            {"FOOD_PRODUCTION flow", "15.0 kg", "FOOD_PRODUCTION", "HAND", "woad and weld for the dye vats"},
            {"FOOD_PRODUCTION flow", "1.0 msg", "FOOD_PRODUCTION", "HAND", "flax pulling and shearing dates"},
            {"~~FIELD_CROP flow", "60.0 kg", "~~FIELD_CROP", "HEAD", "hemp stalks cut for rope and sacking"},
            {"~~FIELD_CROP flow", "20.0 kg", "~~FIELD_CROP", "HEAD", "nettle stems gathered for coarse thread"},
            {"~~PRECIPITATION flow", "1.0 msg", "~~PRECIPITATION", "HAND", "rain outlook for spreading flax to dew-ret"},
        },
        .outputs = {
            {"~~FIELD_SOIL supply", "40.0 kg", "~~FIELD_SOIL", "HAND", "flax shives and scutching tow dug into the fields"},
            {"~~FIELD_SOIL supply", "10.0 kg", "~~FIELD_SOIL", "HAND", "spent dye plants spread as mulch"},
            {"FOOD_PROCESSING supply", "12.0 kg", "FOOD_PROCESSING", "HAND", "linseed rippled from the flax for oil and meal"},
            {"WASTE supply", "15.0 kg", "WASTE", "HAND", "retting sludge dredged from the ponds"},
            {"~~WASTEWATER supply", "400.0 kg", "~~WASTEWATER", "FLUME", "retting pond water drained off after each batch"},
            {"WASTE supply", "5.0 kg", "WASTE", "HAND", "wool grease and dirt scoured from the fleeces"},
            {"WASTE supply", "3.0 kg", "WASTE", "HAND", "loom waste and thrums too short to spin"},
            {"WASTE supply", "1.0 msg", "WASTE", "RUNNER", "notice that the retting ponds are due to be drained"},
            {"~~SMOKE supply", "15.0 kg", "~~SMOKE", "HAND", "smoke from the dye vat fires"},
            {"~~WASTEWATER supply", "150.0 kg", "~~WASTEWATER", "FLUME", "spent dye and scouring liquor run off"},
        },
        .logic_gates = {
            {"RET_LIFT_AND_KEEPER", "AND Gate",
             "AND gate: lifts flax from the pond only when the fibre parts cleanly from the stalk and a dry spell is due"},
            {"RAIN_COVER_INHIBITOR", "Inhibitor",
             "keeps spread flax and drying yarn under cover while rain is falling"},
            {"YARN_GAUGE_SELECTOR", "Priority Selector",
             "sends fine yarn to the looms and coarse yarn to the rope walk by the open orders"},
            {"LOOM_READY_AND_KEEPER", "AND Gate",
             "AND gate: starts a warp only when the yarn is sized, the reed is clean and a weaver is free"},
            {"LOOM_STOP_OR_KEEPER", "OR Gate",
             "OR gate: stops a loom when a warp thread breaks or the shuttle jams"},
            {"DYE_SHADE_COMPARATOR", "Comparator",
             "comparator: matches each dye batch against the pattern swatch before the cloth is rinsed"},
            {"HAIR_SLIP_COMPARATOR", "Comparator",
             "comparator: tests a limed hide in the pit and lifts it when the hair slips under the thumb"},
            {"CLOTH_DAYS_COMPARATOR", "Comparator",
             "compares the cloth bolts in store with the days of orders waiting and sets more looms to work when short"},
            {"TEXTILE_RUNNER", "Signal Relay",
             "carries cloth orders from the outfitters and delivery slates back to the stores"},
        },
        .wiring_topology =
            "Take flax and fleeces from FOOD_PRODUCTION and deliver cloth to $WOVEN_COARSE_CLOTH_BOLTS; drain the ponds "
            "below every WATER intake and route sludge to WASTE.",
    };
}

}  // namespace colony::compendium
