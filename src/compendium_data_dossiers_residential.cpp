// Compendium data: the dossiers of the residential units (BARRACKS_CONSTRUCTION, BED_AND_OUTFITTING, CLOTHING_AND_FOOTWEAR, SLEEPING_QUARTERS).
//
// Flow rows: {commodity, rate, peer node, medium, purpose}; gate rows: {role, gate type, description}.
#include "compendium_data.h"

namespace colony::compendium {

namespace {
// Category label that all four dossier functions below use as their .category value, so the four
// residential units always report the same tier. The anonymous namespace gives it internal
// linkage, so another dossier file can define its own kCategory without a link clash. It points at
// a string literal, which stays valid for the whole run of the program.
const char* const kCategory = "Tier III: Somatic Maintenance & Chassis";
// Group key used as .group_key by each of the four entries in this file. No entry spells the
// string itself, so changing it here moves all four units together. Like kCategory, it has
// internal linkage and points at a literal that lasts for the whole program.
const char* const kGroup = "RESIDENTIAL";
}  // namespace

// ---- BARRACKS_CONSTRUCTION ----
UnitCompendiumEntry dossier_barracks_construction() {
    // Builds the entry with C++20 designated initializers. These must name fields in the order
    // UnitCompendiumEntry declares them, and any field left out takes its default. Each rate is a
    // string holding a number and a unit, so totals have to be worked out by hand. The nine kg
    // input rows sum to 2510 kg, plus 18 kWh from the ox team. Outputs sum to 1945 kg: 1480 kg to
    // ~~BUILT_FABRIC and 465 kg to ~~SPOIL_HEAP. ~~SUBSOIL (640 + 150 kg) and
    // $$RAW_LOG_TIMBER_YARD (450 + 120 kg) each stay as two rows, one per purpose. The 450, 380,
    // 300 and 420 kg and the 18 kWh in operational_purpose repeat row values, so edit both places
    // together.
    return {
        .unit_name = "BARRACKS_CONSTRUCTION",
        .title = "DORMITORY EXPANSION & STRUCTURAL FRAMING",
        .category = kCategory,
        .group_key = kGroup,
        .circuit_analogy = "Die Expansion & Structural Scaling Logic",
        .atomic_role_count = 42,
        .workforce = 46,
        .footprint = "Standard",
        .topographic_anchor = "Level, well-drained ground beside the sleeping quarters.",
        .elevation_guideline = "Low terrace above the flood line, below the wind ridge.",
        .placement_strategy =
            "Houses the framing, wattle and daub crews. "
            "Place it on the edge of SLEEPING_QUARTERS so new bays extend the existing rows.",
        .commute_sensitivity = "Moderate (short walk from the yard to each new bay).",
        .operational_purpose =
            "Hand-wired. Annual averages per day. Key figures and assumptions: "
            "42 atomic roles worked by 46 convicts, day shift only. "
            "One dormitory bay of 24 bunks rises in about 30 days from 450 kg/day of squared logs, 380 kg/day of dressed "
            "stone and 300 kg/day of clay daub. "
            "The ox team gives 18 kWh/day of hauling for ridge beams and the stone sledge. "
            "Footing spoil of about 420 kg/day goes to ~SPOIL_HEAP. "
            "Daubing and roofing stop in frost, gale and heavy rain, about one day in five in winter.",
        .inputs = {
            {"~~SUBSOIL flow", "640.0 kg", "~~SUBSOIL", "BARROW", "earth dug for footing trenches and floor levelling"},
            {"~~GRAVEL_BAR flow", "220.0 kg", "~~GRAVEL_BAR", "BARROW", "gravel for drained wall footings"},
            {"$$QUARRY_STONE_YARD flow", "380.0 kg", "$$QUARRY_STONE_YARD", "WAGON", "dressed stone for sill courses and hearth bases"},
            {"$$RAW_LOG_TIMBER_YARD flow", "450.0 kg", "$$RAW_LOG_TIMBER_YARD", "WAGON", "squared logs for wall posts and roof trusses"},
            {"~~DRAFT_HERD flow", "18.0 kWh", "~~DRAFT_HERD", "HARNESS", "ox team dragging ridge beams and the stone sledge"},
            {"~~WOODLAND flow", "90.0 kg", "~~WOODLAND", "HEAD", "hazel stakes and withies for wattle panels"},
            {"~~CLAY_PIT flow", "300.0 kg", "~~CLAY_PIT", "BARROW", "raw clay for daub"},
            {"$$RAW_LOG_TIMBER_YARD flow", "120.0 kg", "$$RAW_LOG_TIMBER_YARD", "HEAD", "split laths and roof shingles"},
            {"~~SUBSOIL flow", "150.0 kg", "~~SUBSOIL", "BARROW", "rammed earth for dormitory floors"},
            {"~~RIVER flow", "160.0 kg", "~~RIVER", "HEAD", "water buckets for puddling daub"},
        },
        .outputs = {
            {"~~SPOIL_HEAP supply", "420.0 kg", "~~SPOIL_HEAP", "BARROW", "surplus trench spoil tipped at the heap"},
            {"~~BUILT_FABRIC supply", "380.0 kg", "~~BUILT_FABRIC", "HAND", "stone footings and sill courses laid"},
            {"~~BUILT_FABRIC supply", "410.0 kg", "~~BUILT_FABRIC", "HAND", "wall posts and roof trusses raised for a new bay"},
            {"~~BUILT_FABRIC supply", "260.0 kg", "~~BUILT_FABRIC", "HAND", "wattle panels daubed and smoothed into walls"},
            {"~~BUILT_FABRIC supply", "110.0 kg", "~~BUILT_FABRIC", "HAND", "lath and shingle roof cover"},
            {"~~SPOIL_HEAP supply", "45.0 kg", "~~SPOIL_HEAP", "BARROW", "offcuts, broken daub and sweepings from the building site"},
            {"~~BUILT_FABRIC supply", "200.0 kg", "~~BUILT_FABRIC", "HAND", "rammed earth floors"},
            {"~~BUILT_FABRIC supply", "35.0 kg", "~~BUILT_FABRIC", "HAND", "door frames, shutters and plank benches hung in finished bays"},
            {"~~BUILT_FABRIC supply", "60.0 kg", "~~BUILT_FABRIC", "HAND", "storm repairs to cracked daub and slipped shingles"},
            {"~~BUILT_FABRIC supply", "25.0 kg", "~~BUILT_FABRIC", "HAND", "eaves boards and drainage gutters"},
        },
        .logic_gates = {
            {"STAKE_AND_WITHE_WEAVER", "AND Gate",
             "AND gate: weaves a wattle panel only when driven stakes and soaked withies are both to hand"},
            {"BARRACKS_BUILD_SELECTOR", "Priority Selector",
             "picks the next bay to raise from the overcrowding tally, the fullest dormitory first"},
            {"SITE_READY_AND_KEEPER", "AND Gate",
             "AND gate: releases the framing crew only when the footings are cured, timber is stacked and the oxen are free"},
            {"WEATHER_INHIBITOR", "Inhibitor",
             "inhibitor: halts daubing and roof work in frost, gale or heavy rain"},
            {"TIMBER_STOCK_COMPARATOR", "Comparator",
             "comparator: holds framing when squared logs in $RAW_LOG_TIMBER_YARD fall below one bay's worth"},
            {"DAUB_MIX_OR_KEEPER", "OR Gate",
             "OR gate: calls for a fresh daub mix when the tubs run dry or a woven panel is ready"},
            {"BARRACKS_RUNNER", "Signal Relay",
             "carries bay completion slates and timber requests between the building site and the stores"},
        },
        .wiring_topology =
            "Feed squared logs from $RAW_LOG_TIMBER_YARD and stone from $QUARRY_STONE_YARD; hand finished bays to "
            "SLEEPING_QUARTERS and keep the clay pit within barrow reach.",
    };
}

// ---- BED_AND_OUTFITTING ----
UnitCompendiumEntry dossier_bed_and_outfitting() {
    // Follows the same layout as the barracks entry, with ten input rows, ten output rows and
    // seven gate rows. Four input rows draw on $$RAW_LOG_TIMBER_YARD for 180 + 60 + 90 + 45 = 375
    // kg. Three draw on $$WOVEN_COARSE_CLOTH_BOLTS for 30 + 18 + 6 = 54 kg. Outputs go 70 kg to
    // $$SPLIT_FIREWOOD_STACK, 104 kg to ~~BEDDING_IN_USE and 270 kg to ~~BUILT_FABRIC. In
    // operational_purpose, 12 two-tier frames × 2 = 24 bunks per bay, the same 24 that
    // SLEEPING_QUARTERS quotes. Its 80 kg mattress input from this unit equals the 80 kg mattress
    // output row here. Here atomic_role_count and workforce are both 40.
    return {
        .unit_name = "BED_AND_OUTFITTING",
        .title = "BUNK CARPENTRY, MATTRESSES & POTTERY",
        .category = kCategory,
        .group_key = kGroup,
        .circuit_analogy = "Bunk & Chassis Socket Hardware",
        .atomic_role_count = 40,
        .workforce = 40,
        .footprint = "Standard",
        .topographic_anchor = "Dry, sheltered yard near the timber stores.",
        .elevation_guideline = "Low ground beside the sleeping quarters.",
        .placement_strategy =
            "Houses the joinery benches, the mattress loft and a small pottery kiln. "
            "Place it between $RAW_LOG_TIMBER_YARD and SLEEPING_QUARTERS.",
        .commute_sensitivity = "Moderate (deliveries carried by hand across the dormitory yard).",
        .operational_purpose =
            "Hand-wired. Annual averages per day. Key figures and assumptions: "
            "40 atomic roles worked by 40 convicts, day shift only. "
            "Each dormitory bay of 24 bunks needs 12 two-tier frames, 24 straw mattresses and 6 chamber pots. "
            "Frames take 180 kg/day of seasoned pine; ticks take 30 kg/day of cloth from $WOVEN_COARSE_CLOTH_BOLTS and "
            "are restuffed every three months. "
            "The pottery kiln fires one load a week. "
            "Offcuts and shavings go to $SPLIT_FIREWOOD_STACK, so none of the timber is wasted.",
        .inputs = {
            {"$$RAW_LOG_TIMBER_YARD flow", "180.0 kg", "$$RAW_LOG_TIMBER_YARD", "WAGON", "seasoned pine logs for bunk posts and rails"},
            {"~~WOODLAND flow", "40.0 kg", "~~WOODLAND", "HEAD", "hazel and willow rods for wicker baskets"},
            {"$$RAW_LOG_TIMBER_YARD flow", "60.0 kg", "$$RAW_LOG_TIMBER_YARD", "BARROW", "oak for mortise pegs and wedges"},
            {"$$RAW_LOG_TIMBER_YARD flow", "90.0 kg", "$$RAW_LOG_TIMBER_YARD", "BARROW", "planks for bunk boards and chests"},
            {"$$WOVEN_COARSE_CLOTH_BOLTS flow", "30.0 kg", "$$WOVEN_COARSE_CLOTH_BOLTS", "HAND", "ticking cloth for straw mattresses"},
            {"$$WOVEN_COARSE_CLOTH_BOLTS flow", "18.0 kg", "$$WOVEN_COARSE_CLOTH_BOLTS", "HAND", "blanket cloth for bedding sets"},
            {"$$WOVEN_COARSE_CLOTH_BOLTS flow", "6.0 kg", "$$WOVEN_COARSE_CLOTH_BOLTS", "HAND", "thread and patch cloth for mending ticks"},
            {"$$RAW_LOG_TIMBER_YARD flow", "45.0 kg", "$$RAW_LOG_TIMBER_YARD", "HEAD", "billets to fire the pottery kiln"},
            {"~~WOODLAND flow", "70.0 kg", "~~WOODLAND", "HEAD", "bracken and dry grass for mattress stuffing"},
            {"~~QUARRY_LEDGE flow", "120.0 kg", "~~QUARRY_LEDGE", "BARROW", "fireclay and grit temper dug at the quarry ledge"},
        },
        .outputs = {
            {"$$SPLIT_FIREWOOD_STACK supply", "35.0 kg", "$$SPLIT_FIREWOOD_STACK", "BARROW", "sawing offcuts bundled as kindling"},
            {"$$SPLIT_FIREWOOD_STACK supply", "20.0 kg", "$$SPLIT_FIREWOOD_STACK", "BARROW", "shavings and chips from the joinery benches"},
            {"~~BUILT_FABRIC supply", "150.0 kg", "~~BUILT_FABRIC", "HAND", "two-tier bunk frames set into dormitory bays"},
            {"$$SPLIT_FIREWOOD_STACK supply", "15.0 kg", "$$SPLIT_FIREWOOD_STACK", "HAND", "broken bunk rails cut down for the fires"},
            {"~~BUILT_FABRIC supply", "55.0 kg", "~~BUILT_FABRIC", "HAND", "storage chests and peg rails fixed to dormitory walls"},
            {"~~BEDDING_IN_USE supply", "80.0 kg", "~~BEDDING_IN_USE", "HEAD", "fresh straw mattresses carried to the bunks"},
            {"~~BEDDING_IN_USE supply", "18.0 kg", "~~BEDDING_IN_USE", "HAND", "blanket sets issued to new arrivals"},
            {"~~BEDDING_IN_USE supply", "6.0 kg", "~~BEDDING_IN_USE", "HAND", "mended ticks returned to their bunks"},
            {"~~BUILT_FABRIC supply", "40.0 kg", "~~BUILT_FABRIC", "HAND", "fired chamber pots and water jugs placed in the halls"},
            {"~~BUILT_FABRIC supply", "25.0 kg", "~~BUILT_FABRIC", "HAND", "wicker baskets and pot stands for the halls"},
        },
        .logic_gates = {
            {"FRAME_FIT_AND_KEEPER", "AND Gate",
             "AND gate: passes a bunk frame for assembly only when every mortise is cut and every peg is dry"},
            {"POT_FIRING_READY_AND_KEEPER", "AND Gate",
             "AND gate: lights the pottery kiln only when the pots are bone dry and a full load is stacked"},
            {"BUNK_NEEDS_COMPARATOR", "Comparator",
             "comparator: compares beds on hand with the dormitory head count and orders frames when short"},
            {"POT_DEFECT_OR_KEEPER", "OR Gate",
             "OR gate: breaks up a fired pot that rings cracked when tapped or weeps water when filled"},
            {"OUTFIT_QUEUE_SELECTOR", "Priority Selector",
             "sets the order of work between bunks, mattresses and pots by the oldest unfilled request"},
            {"SEASONING_CHECK_INHIBITOR", "Inhibitor",
             "keeps green timber off the joinery benches until it has seasoned a full winter"},
            {"BED_RUNNER", "Signal Relay",
             "carries bedding requests from the dormitory wardens and delivery slates back to the stores"},
        },
        .wiring_topology =
            "Draw timber from $RAW_LOG_TIMBER_YARD and cloth from $WOVEN_COARSE_CLOTH_BOLTS; deliver frames and bedding "
            "to SLEEPING_QUARTERS and offcuts to $SPLIT_FIREWOOD_STACK.",
    };
}

// ---- CLOTHING_AND_FOOTWEAR ----
UnitCompendiumEntry dossier_clothing_and_footwear() {
    // Here workforce (138) far exceeds atomic_role_count (58), which operational_purpose puts down
    // to part-time evening menders. The other entries pair 46/42, 40/40 and 87/62. The two cloth
    // rows total 65 + 20 = 85 kg, and the 65 kg repeats the figure in the prose.
    // $$STANDARD_WORKWEAR_TUNICS_BIN gives 60 kg for the muster and takes back 55 + 22 + 24 = 101
    // kg. ~~CLOTHES_IN_USE sends in 30 + 25 + 12 = 67 kg and receives 60 + 14 + 8 = 82 kg. Peer
    // fields mix forms: most carry a "$$" or "~~" prefix, while INFRASTRUCTURE carries none.
    return {
        .unit_name = "CLOTHING_AND_FOOTWEAR",
        .title = "TAILORING, COBBLING & WORKWEAR",
        .category = kCategory,
        .group_key = kGroup,
        .circuit_analogy = "Thermal Wrapping & Protection Layer",
        .atomic_role_count = 58,
        .workforce = 138,
        .footprint = "Standard",
        .topographic_anchor = "Sheltered yard on a stream for the wash house.",
        .elevation_guideline = "Low ground, downstream of the drinking water intake.",
        .placement_strategy =
            "Houses the cutting tables, the cobblers' benches, the tan pits and the wash house. "
            "Keep the tan pits downwind of the dormitories.",
        .commute_sensitivity = "Moderate (issues are carried to each unit at the muster).",
        .operational_purpose =
            "Hand-wired. Annual averages per day. Key figures and assumptions: "
            "58 atomic roles worked by 138 convicts, many of them part-time menders on the evening shift. "
            "Every convict is issued two work frocks a year, one pair of clogs and one pair of rawhide boots, and a "
            "felted over-frock every second winter. "
            "About 65 kg/day of coarse cloth is cut and sewn. "
            "Soiled workwear is washed once a week in lye. "
            "Garments past mending go to the rag bale and clog offcuts to $SPLIT_FIREWOOD_STACK.",
        .inputs = {
            {"$$WOVEN_COARSE_CLOTH_BOLTS flow", "65.0 kg", "$$WOVEN_COARSE_CLOTH_BOLTS", "BARROW", "coarse cloth cut into frocks and trousers"},
            {"$$WOVEN_COARSE_CLOTH_BOLTS flow", "20.0 kg", "$$WOVEN_COARSE_CLOTH_BOLTS", "HAND", "felted wool for winter over-frocks"},
            {"~~APIARY flow", "3.0 kg", "~~APIARY", "HAND", "beeswax for waxing thread and proofing boots"},
            {"~~WOODLAND flow", "25.0 kg", "~~WOODLAND", "HEAD", "oak bark for the tan pits"},
            {"$$RAW_LOG_TIMBER_YARD flow", "40.0 kg", "$$RAW_LOG_TIMBER_YARD", "BARROW", "alder and willow blocks for clog soles"},
            {"~~CLOTHES_IN_USE flow", "30.0 kg", "~~CLOTHES_IN_USE", "HAND", "worn garments handed in for mending"},
            {"$$RENDERED_CORPSE_TALLOW_DRUM flow", "4.0 kg", "$$RENDERED_CORPSE_TALLOW_DRUM", "HAND", "tallow dubbin for softening leather"},
            {"~~CLOTHES_IN_USE flow", "25.0 kg", "~~CLOTHES_IN_USE", "HEAD", "bundles of soiled workwear collected for the wash house"},
            {"~~CLOTHES_IN_USE flow", "12.0 kg", "~~CLOTHES_IN_USE", "HAND", "worn-out boots and clogs returned for resoling"},
            {"$$STANDARD_WORKWEAR_TUNICS_BIN flow", "60.0 kg", "$$STANDARD_WORKWEAR_TUNICS_BIN", "HAND", "tunics drawn for the muster issue"},
        },
        .outputs = {
            {"~~STREET_LITTER supply", "3.0 kg", "~~STREET_LITTER", "HAND", "thread ends and leather scraps swept from the workshop"},
            {"$$STANDARD_WORKWEAR_TUNICS_BIN supply", "55.0 kg", "$$STANDARD_WORKWEAR_TUNICS_BIN", "BARROW", "new frocks and trousers folded into the bin"},
            {"INFRASTRUCTURE supply", "6.0 kg", "INFRASTRUCTURE", "HAND", "leather aprons and knee pads for the masons"},
            {"$$STANDARD_WORKWEAR_TUNICS_BIN supply", "22.0 kg", "$$STANDARD_WORKWEAR_TUNICS_BIN", "HAND", "mended garments returned to stock"},
            {"$$STANDARD_WORKWEAR_TUNICS_BIN supply", "24.0 kg", "$$STANDARD_WORKWEAR_TUNICS_BIN", "HAND", "washed and dried workwear back to the bin"},
            {"~~CLOTHES_IN_USE supply", "60.0 kg", "~~CLOTHES_IN_USE", "HAND", "workwear issued at the muster inspection"},
            {"~~CLOTHES_IN_USE supply", "14.0 kg", "~~CLOTHES_IN_USE", "HAND", "clogs and rawhide boots fitted to the wearer"},
            {"~~CLOTHES_IN_USE supply", "8.0 kg", "~~CLOTHES_IN_USE", "HAND", "winter over-frocks issued at the first frost"},
            {"$$SPLIT_FIREWOOD_STACK supply", "10.0 kg", "$$SPLIT_FIREWOOD_STACK", "BARROW", "clog sole offcuts and spent tan bark dried for burning"},
            {"$$SPLIT_FIREWOOD_STACK supply", "6.0 kg", "$$SPLIT_FIREWOOD_STACK", "HAND", "rags past mending baled as fire-lighters"},
        },
        .logic_gates = {
            {"HEM_AND_CUFF_TURNER", "AND Gate",
             "AND gate: turns a hem or cuff only when the seam is sound and a matching patch is cut"},
            {"MEND_OR_SCRAP_SELECTOR", "OR Gate",
             "OR gate: sends a worn garment to the rag bale when it is torn past patching or rotten at the seams"},
            {"WORKWEAR_DAYS_COMPARATOR", "Comparator",
             "comparator: compares tunics in the bin with the days left to the next muster and speeds up cutting when short"},
            {"LYE_STRENGTH_COMPARATOR", "Comparator",
             "comparator: tests the wash-house lye with an egg float before soiled clothes go in"},
            {"DRY_WEATHER_INHIBITOR", "Inhibitor",
             "stops washed workwear going out to the drying lines in rain or fog"},
            {"BOOT_ISSUE_AND_KEEPER", "AND Gate",
             "AND gate: issues new boots only when the old pair is handed in and worn through"},
            {"CLOTHING_RUNNER", "Signal Relay",
             "carries muster shortfall lists from the foremen and issue slates back to the stores"},
        },
        .wiring_topology =
            "Draw cloth from $WOVEN_COARSE_CLOTH_BOLTS and keep $STANDARD_WORKWEAR_TUNICS_BIN stocked; site the wash house "
            "below the WATER intake and the tan pits away from SLEEPING_QUARTERS.",
    };
}

// ---- SLEEPING_QUARTERS ----
UnitCompendiumEntry dossier_sleeping_quarters() {
    // Holds nine gate rows, against seven in each of the other three entries. Several peers here
    // are plain unit names with no prefix: BED_AND_OUTFITTING, FOOD_PROCESSING, FOOD_PRODUCTION,
    // POWER and POPULATION. Rates mix units. Three rows count in msg (2 from POPULATION, 1 each
    // from ~~AIR_TEMPERATURE and ~~WIND), and the rest count in kg. POWER supplies 400 + 40 = 440
    // kg, and the 400 kg matches operational_purpose. Outputs total 120 kg to ~~SMOKE, 73 kg to
    // ~~SPOIL_HEAP and 70 kg to ~~STEAM. The 1.5 km in wiring_topology and the 24 bunks in the
    // occupancy comparator exist only as text, not as numeric fields.
    return {
        .unit_name = "SLEEPING_QUARTERS",
        .title = "RESIDENTIAL DORMITORIES & HYPOCAUSTS",
        .category = kCategory,
        .group_key = kGroup,
        .circuit_analogy = "Capacitive Labor Refresh Registers",
        .atomic_role_count = 62,
        .workforce = 87,
        .footprint = "Standard",
        .topographic_anchor = "Level, dry ground at the heart of the colony.",
        .elevation_guideline = "Mid-slope, above the flood line and out of the wind.",
        .placement_strategy =
            "Houses the dormitory bays and their hypocaust floors. "
            "Every commute is measured from here, so place it first and build outwards.",
        .commute_sensitivity = "Primary Anchor (every commute starts and ends here).",
        .operational_purpose =
            "Hand-wired. Annual averages per day. Key figures and assumptions: "
            "62 atomic roles worked by 87 wardens, stokers and cleaners over both shifts. "
            "Each bay holds 24 bunks in two tiers; the convicts sleep in two 12-hour shifts, so every bunk is used twice "
            "a day. "
            "Hypocaust floors burn about 400 kg/day of firewood in winter and a quarter of that in summer. "
            "Floor straw is changed weekly and every bay is fumigated once a season. "
            "Night pots are emptied into the latrines before the morning bell.",
        .inputs = {
            {"BED_AND_OUTFITTING flow", "80.0 kg", "BED_AND_OUTFITTING", "HEAD", "fresh straw mattresses for the bunks"},
            {"BED_AND_OUTFITTING flow", "10.0 kg", "BED_AND_OUTFITTING", "HAND", "chamber pots and water jugs for each bay"},
            {"FOOD_PROCESSING flow", "90.0 kg", "FOOD_PROCESSING", "HEAD", "evening broth kettles for the dormitory hearths"},
            {"FOOD_PRODUCTION flow", "60.0 kg", "FOOD_PRODUCTION", "BARROW", "straw for floor litter and bedding changes"},
            {"POPULATION flow", "2.0 msg", "POPULATION", "RUNNER", "bunk assignments for newcomers and transfers"},
            {"POWER flow", "400.0 kg", "POWER", "WAGON", "firewood for the hypocaust fires"},
            {"POWER flow", "40.0 kg", "POWER", "BARROW", "charcoal for the night braziers"},
            {"$$RENDERED_CORPSE_TALLOW_DRUM flow", "3.0 kg", "$$RENDERED_CORPSE_TALLOW_DRUM", "HAND", "tallow for rush lights and candles"},
            {"~~AIR_TEMPERATURE flow", "1.0 msg", "~~AIR_TEMPERATURE", "HAND", "evening temperature reading to set the night firing"},
            {"~~WIND flow", "1.0 msg", "~~WIND", "HAND", "wind reading for the shutters and smoke vents"},
        },
        .outputs = {
            {"~~SMOKE supply", "110.0 kg", "~~SMOKE", "AIR", "hypocaust flue smoke from the stoke holes"},
            {"~~SMOKE supply", "8.0 kg", "~~SMOKE", "HAND", "brazier fumes vented through the roof"},
            {"~~FIELD_SOIL supply", "30.0 kg", "~~FIELD_SOIL", "BARROW", "hearth and hypocaust ash spread on the fields"},
            {"~~SMOKE supply", "2.0 kg", "~~SMOKE", "HAND", "rush light and candle soot"},
            {"~~SPOIL_HEAP supply", "55.0 kg", "~~SPOIL_HEAP", "BARROW", "spent floor straw raked out weekly"},
            {"~~SPOIL_HEAP supply", "12.0 kg", "~~SPOIL_HEAP", "BARROW", "sweepings of grit and broken daub"},
            {"~~WASTEWATER supply", "140.0 kg", "~~WASTEWATER", "HEAD", "wash water carried out in buckets"},
            {"~~STEAM supply", "50.0 kg", "~~STEAM", "HAND", "breath and sweat moisture vented from crowded bays"},
            {"~~STEAM supply", "20.0 kg", "~~STEAM", "HAND", "steam from wet clothes drying by the flues"},
            {"~~SPOIL_HEAP supply", "6.0 kg", "~~SPOIL_HEAP", "HAND", "straw from burst mattresses"},
        },
        .logic_gates = {
            {"CHAMBER_POT_RUNNER", "Signal Relay",
             "empties the night pots into the latrine pit before the morning bell"},
            {"SMOKE_VENT_OR_KEEPER", "OR Gate",
             "OR gate: opens the roof vents when smoke hangs below the rafters or a sleeper starts coughing"},
            {"FUMIGATION_READY_AND_KEEPER", "AND Gate",
             "AND gate: starts a juniper smoke fumigation only when the bay is empty and its shutters are shut"},
            {"OCCUPANCY_RATE_COMPARATOR", "Comparator",
             "comparator: compares sleepers per bay with its 24 bunks and asks for a new bay when it runs over"},
            {"SLEEP_ORDER_AND_KEEPER", "AND Gate",
             "AND gate: calls lights out only when the night shift has left and the day shift is counted in"},
            {"FLUE_TEMP_COMPARATOR", "Comparator",
             "comparator: feels the hypocaust floor and cuts the firing when it is too hot to keep a palm on"},
            {"GALE_SHUTTER_INHIBITOR", "Inhibitor",
             "bars the shutters and damps the fires when a gale could blow sparks into the thatch"},
            {"BUNK_DEFECT_SELECTOR", "Priority Selector",
             "sends a broken bunk to the mender or the firewood stack, mending the beds of the sick first"},
            {"SLEEPING_RUNNER", "Signal Relay",
             "carries occupancy counts and repair requests from the wardens to POPULATION and the joiners"},
        },
        .wiring_topology =
            "Site it first, within 1.5 km of every heavy-labour unit; feed it firewood from POWER and bedding from "
            "BED_AND_OUTFITTING, and send occupancy counts to POPULATION.",
    };
}

}  // namespace colony::compendium
