// Compendium data: the dossiers of the survival substrate units (FOOD_PROCESSING, FOOD_PRODUCTION, POWER, WATER).
//
// Flow rows: {commodity, rate, peer node, medium, purpose}; gate rows: {role, gate type, description}.
#include "compendium_data.h"

namespace colony::compendium {

namespace {
// Used as the .category of all four dossiers below, so the four units share one heading. A string
// literal lasts for the whole program, so every entry that points at it stays valid after its
// function returns. The unnamed namespace keeps both names private to this file.
const char* const kCategory = "Tier I: Survival Substrate";
// Used as the .group_key of each of the four dossiers, so changing this one string moves all four
// units into another group together.
const char* const kGroup = "SUBSTRATE";
}  // namespace

// ---- FOOD_PROCESSING ----
UnitCompendiumEntry dossier_food_processing() {
    // Designated initializers must name members in the order UnitCompendiumEntry declares them,
    // and members left out take their defaults, so a new field goes at its declared place. Several
    // figures are written twice and must change together: 135 roles and 250 workers appear both in
    // the fields and in the operational text, and the 900 kg grain and 850 kg flour rows match
    // that text. The 90 kg bran row and the two RUNNER orders to POWER reappear, with the same
    // rate and wording, among the inputs of FOOD_PRODUCTION and POWER. The 0.0 kg reserve row
    // keeps the sealed pits listed though their daily average is zero.
    return {
        .unit_name = "FOOD_PROCESSING",
        .title = "MILLING, BAKERY, BREWING & PROVISIONS",
        .category = kCategory,
        .group_key = kGroup,
        .circuit_analogy = "Refined Caloric Register",
        .atomic_role_count = 135,
        .workforce = 250,
        .footprint = "Standard",
        .topographic_anchor = "Firm, dry ground beside the granaries and the mill race.",
        .elevation_guideline = "Low terrace near the water mill, above the flood line.",
        .placement_strategy =
            "Houses the mill, the bakery ovens, the brewhouse and the ration kitchens. "
            "Place it between the granaries and SLEEPING_QUARTERS.",
        .commute_sensitivity = "High (two meal issues a day reach every unit).",
        .operational_purpose =
            "exempt PORTION_LADLER : serves every person through the builder's universal per-head ration links; "
            "exempt BREAD_ISSUER : serves every person through the builder's universal per-head bread links; "
            "Hand-wired. Annual averages per day. Key figures and assumptions: "
            "135 atomic roles worked by 250 millers, bakers, brewers and cooks over both shifts. "
            "About 900 kg/day of threshed grain is milled and 850 kg/day of flour is baked into some 1,200 loaves. "
            "Two hot meals a day are ladled from legume and oat cauldrons at the meal bells. "
            "Barley is malted and brewed into ale. "
            "A sealed famine reserve in $GRANARY_PITS is opened only by edict.",
        .inputs = {
            {"EXTRACTION flow", "8.0 kg", "EXTRACTION", "HAND", "rock salt for brine, bread and the curing tubs"},
            {"EXTRACTION flow", "2.0 kg", "EXTRACTION", "WAGON", "quern and millstone blanks from the quarry"},
            {"$$CLEAN_THRESHED_GRAIN_SILO flow", "900.0 kg", "$$CLEAN_THRESHED_GRAIN_SILO", "WAGON", "threshed rye and barley for the mill hoppers"},
            {"$$GRANARY_PITS flow", "250.0 kg", "$$GRANARY_PITS", "HEAD", "sacks of barley for malting and brewing"},
            {"$$GRANARY_PITS flow", "180.0 kg", "$$GRANARY_PITS", "BARROW", "field peas and beans for the pottage cauldrons"},
            {"$$GRANARY_PITS flow", "120.0 kg", "$$GRANARY_PITS", "HAND", "oats for porridge and gruel"},
            {"$$GRANARY_PITS flow", "0.0 kg", "$$GRANARY_PITS", "HAND", "sealed famine reserve, opened only by edict"},
            {"~~CLAY_PIT flow", "15.0 kg", "~~CLAY_PIT", "HEAD", "clay for sealing oven doors and patching hearths"},
            {"$$MILLED_FLOUR_SILO flow", "850.0 kg", "$$MILLED_FLOUR_SILO", "HEAD", "flour sacks carried to the bakery troughs"},
            {"$$MILLED_FLOUR_SILO flow", "60.0 kg", "$$MILLED_FLOUR_SILO", "HAND", "flour for thickening pottage and gruel"},
        },
        .outputs = {
            {"WASTE supply", "120.0 kg", "WASTE", "HAND", "kitchen peelings and scraps for the compost heaps"},
            {"$$GRANARY_PITS supply", "40.0 kg", "$$GRANARY_PITS", "HAND", "dried and salted provisions laid down for winter"},
            {"~~GROUND_WETNESS supply", "150.0 kg", "~~GROUND_WETNESS", "HAND", "scullery and brewhouse water soaked away in the yard"},
            {"~~BUILT_FABRIC supply", "10.0 kg", "~~BUILT_FABRIC", "HAND", "relined oven floors and rebuilt hearth stones"},
            {"POWER supply", "2.0 msg", "POWER", "RUNNER", "oven and brewhouse fuel orders for the coming day"},
            {"WASTE supply", "40.0 kg", "WASTE", "HAND", "spent brewing grain and hops"},
            {"FOOD_PRODUCTION supply", "90.0 kg", "FOOD_PRODUCTION", "HAND", "bran and whey fed to the pigs and poultry"},
            {"POWER supply", "1.0 msg", "POWER", "RUNNER", "grist orders for the water mill"},
            {"WASTE supply", "0.5 msg", "WASTE", "RUNNER", "collection calls when the kitchen refuse bins are full"},
            {"$$MILLED_FLOUR_SILO supply", "850.0 kg", "$$MILLED_FLOUR_SILO", "HEAD", "sacks of fresh flour carried up into the silo"},
        },
        .logic_gates = {
            {"HOME_DELIVERY_RUNNER", "Signal Relay",
             "carries ration baskets to crews that cannot leave their posts at the meal bells"},
            {"MILL_FEED_COMPARATOR", "Comparator",
             "comparator: feeds the millstones only while the grain in the hopper stays above the eye of the stone"},
            {"DAYS_OF_FOOD_COMPARATOR", "Comparator",
             "comparator: compares food in store with the head count and warns GOVERNANCE below thirty days"},
            {"FAMINE_AND_KEEPER", "AND Gate",
             "AND gate: declares famine rations only when stores fall below ten days and no harvest is due"},
            {"RESERVE_UNSEAL_AND_KEEPER", "AND Gate",
             "AND gate: opens the sealed reserve pits only when famine is declared and GOVERNANCE has signed the edict"},
            {"BOWL_TALLY_COMPARATOR", "Comparator",
             "comparator: counts the bowls returned against the head count to catch missed or doubled meals"},
            {"KITCHEN_RUNNER", "Signal Relay",
             "carries head counts from the muster to the kitchens and shortage slates to the granaries"},
        },
        .wiring_topology =
            "Draw grain from $CLEAN_THRESHED_GRAIN_SILO and $GRANARY_PITS and flour from $MILLED_FLOUR_SILO; send scraps "
            "to WASTE and fuel orders to POWER.",
    };
}

// ---- FOOD_PRODUCTION ----
UnitCompendiumEntry dossier_food_production() {
    // Each input's commodity is its peer node's name plus " flow", and each output's is the peer's
    // name plus " supply", as in the other dossiers. The footprint of 800m x 500m gives 400,000
    // m², the 40 ha of the operational text. The figure 649 appears in the workforce field, the
    // commute note and that text alike. The irrigation calls (2.0 msg), the sluice request (0.0
    // msg) and the 120 kg of straw reappear as inputs of WATER and POWER. The 90 kg of bran and
    // whey mirrors FOOD_PROCESSING's output, so a changed rate must be changed on both sides.
    return {
        .unit_name = "FOOD_PRODUCTION",
        .title = "FIELD AGRICULTURE & ANIMAL HUSBANDRY",
        .category = kCategory,
        .group_key = kGroup,
        .circuit_analogy = "Metabolic Biomass Ingest (ALU Fuel Pipeline)",
        .atomic_role_count = 102,
        .workforce = 649,
        .footprint = "400,000 m² (800m x 500m)",
        .topographic_anchor = "Broad arable valley floor with deep, stone-free soil.",
        .elevation_guideline = "Valley bottom and lower terraces, below the canal.",
        .placement_strategy =
            "Houses the ploughed fields, the kitchen gardens, the byres and the threshing floor. "
            "Lay the fields below the WATER canal.",
        .commute_sensitivity = "Extreme (649 convicts walk out to fields up to 800m long).",
        .operational_purpose =
            "Hand-wired. Annual averages per day. Key figures and assumptions: "
            "102 atomic roles worked by 649 convicts, the largest crew of the colony, on day shift with harvest overtime. "
            "The farm covers 40 ha in a four-field rotation of rye, barley, oats and field peas, with kitchen gardens, "
            "pigs, poultry, a sheep fold and a dairy herd. "
            "About 1,100 kg/day of grain and pulses goes to FOOD_PROCESSING on annual average, most of it in a six-week "
            "harvest. "
            "Fields are dressed with manure, compost from WASTE and bone meal from $CALCINED_BONE_MEAL_BIN. "
            "Furrows are watered from the WATER canal on call.",
        .inputs = {
            {"BARRACKS_CONSTRUCTION flow", "0.5 msg", "BARRACKS_CONSTRUCTION", "RUNNER", "requests for thatching straw and reed for new bays"},
            {"ENVIRONMENT flow", "1.0 msg", "ENVIRONMENT", "RUNNER", "frost and rain warnings for sowing and harvest"},
            {"FOOD_PROCESSING flow", "90.0 kg", "FOOD_PROCESSING", "HAND", "bran and whey for the pigs and poultry"},
            {"FOOD_PROCESSING flow", "2.0 msg", "FOOD_PROCESSING", "RUNNER", "orders for grain, peas and vegetables for the kitchens"},
            {"FOOD_PROCESSING flow", "40.0 kg", "FOOD_PROCESSING", "HAND", "cleaned seed grain returned from the threshing floor"},
            {"FOOD_PROCESSING flow", "1.0 msg", "FOOD_PROCESSING", "HAND", "slaughter lists for the butchery"},
            {"FOOD_PROCESSING flow", "0.5 msg", "FOOD_PROCESSING", "RUNNER", "butter and cheese quotas for the dairy"},
            {"FOOD_PROCESSING flow", "0.5 msg", "FOOD_PROCESSING", "RUNNER", "milk and egg quotas for the creche and kitchens"},
            {"~~FIELD_SOIL flow", "1,500.0 kg", "~~FIELD_SOIL", "HAND", "topsoil turned by spade and plough each day"},
            {"$$CALCINED_BONE_MEAL_BIN flow", "8.0 kg", "$$CALCINED_BONE_MEAL_BIN", "HAND", "bone meal phosphate for the barley fields"},
        },
        .outputs = {
            {"METALWORK supply", "1.0 msg", "METALWORK", "RUNNER", "orders for new and reground hoes, sickles and scythes"},
            {"~~FIELD_SOIL supply", "180.0 kg", "~~FIELD_SOIL", "HAND", "manure from the byres forked onto the fields"},
            {"WASTE supply", "60.0 kg", "WASTE", "HAND", "byre litter and chaff for the compost heaps"},
            {"~~FIELD_SOIL supply", "300.0 kg", "~~FIELD_SOIL", "HAND", "stubble and straw ploughed back in"},
            {"~~FIELD_SOIL supply", "40.0 kg", "~~FIELD_SOIL", "HAND", "seed grain sown in the furrows"},
            {"WATER supply", "2.0 msg", "WATER", "RUNNER", "irrigation calls for dry furrows"},
            {"WATER supply", "0.0 msg", "WATER", "RUNNER", "request to close the field sluices before a flood"},
            {"POWER supply", "120.0 kg", "POWER", "WAGON", "straw bales and dry stalks for kindling and clamp covers"},
            {"~~STEAM supply", "25.0 kg", "~~STEAM", "HAND", "moisture driven off the hay and malt drying racks"},
            {"~~FIELD_SOIL supply", "60.0 kg", "~~FIELD_SOIL", "HAND", "ash and bone meal dressing spread on the barley fields"},
        },
        .logic_gates = {
            {"SEED_SELECTOR", "Priority Selector",
             "chooses the seed for each field by the rotation of rye, barley, oats and peas"},
            {"BREEDING_SELECTOR", "Priority Selector",
             "picks the bulls, rams and boars for the breeding season by the yield of their stock"},
            {"HARVEST_CALL_OR_KEEPER", "OR Gate",
             "OR gate: calls the harvest when the grain is hard to the thumbnail or a storm is forecast"},
            {"STOOK_RAIN_AND_KEEPER", "AND Gate",
             "AND gate: carts the sheaves in only when the stooks have stood three dry days and the rain holds off"},
            {"SOWING_PERMIT_AND_KEEPER", "AND Gate",
             "AND gate: permits sowing only when the soil is warm, no frost is forecast and the seed is cleaned"},
            {"PEST_THRESHOLD_COMPARATOR", "Comparator",
             "comparator: sends the bird scarers and weeding gangs out when pests pass a tally of ten per row"},
            {"FIELD_MESSAGE_RUNNER", "Signal Relay",
             "carries field orders from the bailiff to the gang foremen across the farm"},
        },
        .wiring_topology =
            "Take canal water from WATER and compost from WASTE; feed threshed grain to $CLEAN_THRESHED_GRAIN_SILO and "
            "keep the fields within 1.5 km of SLEEPING_QUARTERS.",
    };
}

// ---- POWER ----
UnitCompendiumEntry dossier_power() {
    // The footprint of 200m x 200m is 40,000 m², the 4 ha fuel yard of the operational text, and
    // the 74 roles and 138 workers there repeat the two count fields. The 1,400 kg of logs, 1,100
    // kg of billets and 220 kg of charcoal in the outputs match the figures quoted in that text.
    // Rates are strings and may carry a thousands comma, as "1,400.0 kg" does. The fuel and grist
    // orders and the straw row quote FOOD_PROCESSING's and FOOD_PRODUCTION's output rows word for
    // word, rate included.
    return {
        .unit_name = "POWER",
        .title = "THERMAL POWER & MECHANICAL DRIVE",
        .category = kCategory,
        .group_key = kGroup,
        .circuit_analogy = "Thermal & Mechanical Energy Bus",
        .atomic_role_count = 74,
        .workforce = 138,
        .footprint = "40,000 m² (200m x 200m)",
        .topographic_anchor = "Woodland edge with a stream fast enough for a wheel.",
        .elevation_guideline = "Lower slopes, with the clamps downwind of the colony.",
        .placement_strategy =
            "Houses the felling crews, the splitting yard, the charcoal clamps and the mill wheel. "
            "Keep the clamps downwind of SLEEPING_QUARTERS.",
        .commute_sensitivity = "Moderate (fellers walk out to the coppice each morning).",
        .operational_purpose =
            "Hand-wired. Annual averages per day. Key figures and assumptions: "
            "74 atomic roles worked by 138 fellers, splitters, colliers and millers on day shift, with clamp watchers "
            "at night. "
            "The fuel yard covers 4 ha beside a coppiced woodland cut on a twelve-year cycle. "
            "Felling sends about 1,400 kg/day of logs to $RAW_LOG_TIMBER_YARD and 1,100 kg/day of split billets to "
            "$SPLIT_FIREWOOD_STACK. "
            "Charcoal clamps yield 220 kg/day for the forges and braziers. "
            "The grain mill turns on a water wheel or a post windmill, with an ox gin for still, dry days.",
        .inputs = {
            {"CART_WORKS flow", "1.0 msg", "CART_WORKS", "RUNNER", "log wagon availability for the felling crews"},
            {"EXTRACTION flow", "60.0 kg", "EXTRACTION", "HAND", "turf and earth to seal the charcoal clamps"},
            {"EXTRACTION flow", "1.0 msg", "EXTRACTION", "RUNNER", "pit prop and drying fire orders from the mines"},
            {"EXTRACTION flow", "0.5 msg", "EXTRACTION", "RUNNER", "firewood calls for fire-setting at the ore face"},
            {"FOOD_PROCESSING flow", "2.0 msg", "FOOD_PROCESSING", "RUNNER", "oven and brewhouse fuel orders for the coming day"},
            {"FOOD_PROCESSING flow", "1.0 msg", "FOOD_PROCESSING", "RUNNER", "grist orders for the water mill"},
            {"FOOD_PROCESSING flow", "1.0 msg", "FOOD_PROCESSING", "RUNNER", "malt kiln fuel orders from the brewhouse"},
            {"FOOD_PRODUCTION flow", "120.0 kg", "FOOD_PRODUCTION", "WAGON", "straw bales and dry stalks for kindling and clamp covers"},
            {"FOOD_PRODUCTION flow", "60.0 kg", "FOOD_PRODUCTION", "HAND", "fodder oats and hay for the mill and hauling oxen"},
            {"FOOD_PRODUCTION flow", "0.0 msg", "FOOD_PRODUCTION", "RUNNER", "notice of stubble burning on the fields"},
        },
        .outputs = {
            {"~~WOODLAND supply", "15.0 kg", "~~WOODLAND", "HAND", "coppice stools cut back and saplings replanted"},
            {"$$RAW_LOG_TIMBER_YARD supply", "1,400.0 kg", "$$RAW_LOG_TIMBER_YARD", "WAGON", "felled logs hauled to the timber yard"},
            {"$$SPLIT_FIREWOOD_STACK supply", "1,100.0 kg", "$$SPLIT_FIREWOOD_STACK", "HAND", "split and stacked firewood billets"},
            {"~~SMOKE supply", "140.0 kg", "~~SMOKE", "HAND", "smoke from the smouldering charcoal clamps"},
            {"~~FIELD_SOIL supply", "40.0 kg", "~~FIELD_SOIL", "HAND", "wood ash from the clamps spread as potash"},
            {"~~FIELD_SOIL supply", "20.0 kg", "~~FIELD_SOIL", "HAND", "brash and bark mulch from the felling sites"},
            {"$$CHARCOAL_DEPOT supply", "220.0 kg", "$$CHARCOAL_DEPOT", "HEAD", "finished charcoal sacked into the depot"},
            {"~~SMOKE supply", "60.0 kg", "~~SMOKE", "HAND", "smoke from brash burning in the felling coupes"},
            {"CLOTHING_AND_FOOTWEAR supply", "25.0 kg", "CLOTHING_AND_FOOTWEAR", "HAND", "oak bark stripped from felled trunks for the tan pits"},
            {"ENVIRONMENT supply", "1.0 msg", "ENVIRONMENT", "RUNNER", "charcoal clamp lighting and burning notices"},
        },
        .logic_gates = {
            {"BREED_SELECTOR", "Priority Selector",
             "chooses which oxen to breed as draught replacements by their strength and temper"},
            {"FUEL_DAYS_COMPARATOR", "Comparator",
             "comparator: compares firewood on the stack with the days of burning left and sends more fellers when short"},
            {"WINTER_FUEL_AND_KEEPER", "AND Gate",
             "AND gate: doubles the cutting gangs when frost is forecast and the firewood stack is short"},
            {"CHARCOAL_DAYS_COMPARATOR", "Comparator",
             "comparator: lights a new clamp when charcoal in $CHARCOAL_DEPOT falls below twenty days of forge use"},
            {"NIGHT_HEAT_AND_KEEPER", "AND Gate",
             "AND gate: fires the hypocausts overnight only when the reading is below freezing and the stokers are on shift"},
            {"MILL_SELECT_OR_KEEPER", "OR Gate",
             "OR gate: puts the mill on the wind sails or on the water wheel, whichever is turning"},
            {"WORK_ROSTER_COMPARATOR", "Comparator",
             "compares the felling roster with the day's fuel orders and moves hands between felling and splitting"},
            {"POWER_RUNNER", "Signal Relay",
             "carries fuel orders in and delivery slates out between the fuel yard and every hearth"},
        },
        .wiring_topology =
            "Send logs to $RAW_LOG_TIMBER_YARD, billets to $SPLIT_FIREWOOD_STACK and charcoal to $CHARCOAL_DEPOT; take "
            "fuel orders from FOOD_PROCESSING and report clamp burns to ENVIRONMENT.",
    };
}

// ---- WATER ----
UnitCompendiumEntry dossier_water() {
    // Water is counted by weight at 1 kg to the litre, so the 12,000 kg FLUME row into the sump is
    // the 12,000 litres a day the operational text says the intake takes. The footprint of 250m x
    // 100m is 25,000 m², the 2.5 ha of the sump. The figures 90 and 157 repeat the two count
    // fields. The two FOOD_PRODUCTION RUNNER rows at 2.0 and 0.0 msg repeat that dossier's outputs
    // to WATER. Each dossier here lists ten inputs and ten outputs, while the gate lists run to
    // seven, seven, eight and nine rows.
    return {
        .unit_name = "WATER",
        .title = "WATER SUPPLY & HYDRAULIC DISTRIBUTION",
        .category = kCategory,
        .group_key = kGroup,
        .circuit_analogy = "Hydraulic Coolant & Pressure Bus",
        .atomic_role_count = 90,
        .workforce = 157,
        .footprint = "25,000 m² (250m x 100m)",
        .topographic_anchor = "River bend with a firm bank for the intake weir.",
        .elevation_guideline = "Above the fields and the colony, so water falls to every unit.",
        .placement_strategy =
            "Houses the intake weir, the settling sump, the canal branches and the sluice gates. "
            "Place the intake upstream of every WASTE outfall.",
        .commute_sensitivity = "High (gate keepers walk the whole canal on every round).",
        .operational_purpose =
            "Hand-wired. Conventions: rates are annual averages per day and water is counted by weight, 1 kg to the "
            "litre. Key figures and assumptions: "
            "90 atomic roles worked by 157 convicts over both shifts, the gate keepers never leaving their posts. "
            "The canal intake takes about 12,000 kg/day into a settling sump of 2.5 ha, from which the furrows, the "
            "kitchens, the forges and the infirmary are served by gravity. "
            "A flood closes the main gate; a drought rations the sump to drinking water. "
            "Silt is dredged from the sump and the channels every season.",
        .inputs = {
            {"FOOD_PROCESSING flow", "1.0 msg", "FOOD_PROCESSING", "RUNNER", "daily call for potable water at the kitchens and brewhouse"},
            {"FOOD_PRODUCTION flow", "2.0 msg", "FOOD_PRODUCTION", "RUNNER", "irrigation calls for dry furrows"},
            {"FOOD_PRODUCTION flow", "0.0 msg", "FOOD_PRODUCTION", "RUNNER", "request to close the field sluices before a flood"},
            {"FOOD_PRODUCTION flow", "0.5 msg", "FOOD_PRODUCTION", "HAND", "watering rota for the kitchen gardens"},
            {"INFRASTRUCTURE flow", "60.0 kg", "INFRASTRUCTURE", "WAGON", "oak sluice boards and gate timbers"},
            {"INFRASTRUCTURE flow", "120.0 kg", "INFRASTRUCTURE", "WAGON", "dressed stone for canal lining and weir repairs"},
            {"INFRASTRUCTURE flow", "30.0 kg", "INFRASTRUCTURE", "HAND", "lime mortar for pointing the channel walls"},
            {"INFRASTRUCTURE flow", "0.5 msg", "INFRASTRUCTURE", "RUNNER", "repair schedule for the sluices and the weir"},
            {"POPULATION flow", "0.5 msg", "POPULATION", "RUNNER", "crew postings for the canal and sluice gangs"},
            {"POWER flow", "1.0 msg", "POWER", "RUNNER", "mill race demand for the grain wheel"},
        },
        .outputs = {
            {"$$RAW_AQUIFER_WELL_SUMP supply", "12,000.0 kg", "$$RAW_AQUIFER_WELL_SUMP", "FLUME", "canal water delivered into the settling sump"},
            {"~~SPOIL_HEAP supply", "300.0 kg", "~~SPOIL_HEAP", "BARROW", "silt dredged from the settling sump and channels"},
            {"~~BUILT_FABRIC supply", "60.0 kg", "~~BUILT_FABRIC", "HAND", "sluice boards and gates hung in the channel"},
            {"~~BUILT_FABRIC supply", "120.0 kg", "~~BUILT_FABRIC", "HAND", "relined channel walls and weir stones"},
            {"~~BUILT_FABRIC supply", "45.0 kg", "~~BUILT_FABRIC", "HAND", "pointed and puddled canal banks"},
            {"~~DEBRIS_HEAP supply", "40.0 kg", "~~DEBRIS_HEAP", "HAND", "weed and brushwood raked from the intake screens"},
            {"~~DEBRIS_HEAP supply", "20.0 kg", "~~DEBRIS_HEAP", "HAND", "rotten boards and broken stone from repairs"},
            {"~~BUILT_FABRIC supply", "30.0 kg", "~~BUILT_FABRIC", "HAND", "wellhead covers and bucket gantries"},
            {"~~BUILT_FABRIC supply", "25.0 kg", "~~BUILT_FABRIC", "HAND", "field sluices and furrow boards"},
            {"~~BUILT_FABRIC supply", "15.0 kg", "~~BUILT_FABRIC", "HAND", "stepping stones and footbridges over the channels"},
        },
        .logic_gates = {
            {"MAIN_GATE_OPERATOR", "Signal Relay",
             "winds the main intake gate up or down to the setting chalked on the gauge board"},
            {"FLOOD_STAGE_COMPARATOR", "Comparator",
             "comparator: shuts the intake and rings the flood bell when the river passes the red mark"},
            {"LOW_STAGE_COMPARATOR", "Comparator",
             "comparator: cuts deliveries to the fields when the river falls below the intake sill"},
            {"JUNCTION_RUNNER", "Signal Relay",
             "walks the canal junctions carrying gate settings to the branch keepers"},
            {"DRY_ARM_OR_KEEPER", "OR Gate",
             "OR gate: closes a canal arm when its tail runs dry or its bank is breached"},
            {"ALL_TAILS_AND_KEEPER", "AND Gate",
             "AND gate: rings the watering turn over only when every furrow tail reports wet"},
            {"RESERVOIR_LOW_COMPARATOR", "Comparator",
             "comparator: sets the well windlass going when the potable cistern falls below its mark"},
            {"DROUGHT_AND_KEEPER", "AND Gate",
             "AND gate: declares drought rationing only when the sump is low and no rain has fallen for ten days"},
            {"WATER_DESK_RUNNER", "Signal Relay",
             "carries stage readings and delivery tallies from the water desk to SIGNAL_PROCESSING"},
        },
        .wiring_topology =
            "Feed $RAW_AQUIFER_WELL_SUMP from the intake and branch to FOOD_PRODUCTION, FOOD_PROCESSING, METALWORK and "
            "HEALTH; send stage readings to SIGNAL_PROCESSING.",
    };
}

}  // namespace colony::compendium
