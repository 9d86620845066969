// Compendium data: the dossiers of the boundary and command units (GOVERNANCE, KNOWLEDGE, PERIMETER_PROTECTION, PERIMETER_WORKS, SIGNAL_PROCESSING).
//
// Flow rows: {commodity, rate, peer node, medium, purpose}; gate rows: {role, gate type, description}.
#include "compendium_data.h"

namespace colony::compendium {

namespace {
// All five dossiers in this file share this category. A unit moved to another tier needs its own
// string rather than this constant.
const char* const kCategory = "Tier V: Boundary & Command Substrate";
// PERIMETER_COMMAND is one of the five group keys listed on UnitCompendiumEntry, and all five
// dossiers here use it.
const char* const kGroup = "PERIMETER_COMMAND";
}  // namespace

// ---- GOVERNANCE ----
UnitCompendiumEntry dossier_governance() {
    // Designated initialisers must follow UnitCompendiumEntry's declaration order or the build
    // fails, and any field left out keeps its default. atomic_role_count and workforce are both
    // 44, and the purpose text repeats 44. These are separate literals, so a change to one must be
    // made to the others by hand. The ten input rows come from six units, and one peer can appear
    // several times (EXTRACTION three times), because each row is its own flow with its own medium
    // and purpose. The 0.0 msg VOICE row keeps the evacuation call as a flow with no daily amount.
    return {
        .unit_name = "GOVERNANCE",
        .title = "MASTER CLOCK, OVERSEERS & LABOUR TALLIES",
        .category = kCategory,
        .group_key = kGroup,
        .circuit_analogy = "Master Clock Oscillator (Φ1/Φ2) & Control Unit",
        .atomic_role_count = 44,
        .workforce = 44,
        .footprint = "Standard",
        .topographic_anchor = "Central knoll within earshot of every unit.",
        .elevation_guideline = "Highest ground inside the palisade.",
        .placement_strategy =
            "Houses the master clock bell tower, the tally house and the overseers' redoubt. "
            "Place it at the centre so every bell cue carries.",
        .commute_sensitivity = "Command (clerks and ringers live beside the tally house).",
        .operational_purpose =
            "Hand-wired netlist for GOVERNANCE (master clock bells, overseer rounds, labour tallies, quota audits, "
            "arbitration, sanctions). Command and audit assumptions: "
            "ASSUMED: The master clock rings 142 bell and horn cues a day from the central redoubt, with shift "
            "handovers at 06:00 and 18:00. "
            "ASSUMED: 44 clerks, overseers and bell ringers read every unit's tally slate once per shift and post the "
            "deficits on the quota board. "
            "ASSUMED: Labour is moved between units only by written edict carried to POPULATION, never by word of mouth. "
            "ASSUMED: Disputes and sanctions are settled at the evening tally, so no crew loses a working shift to a hearing.",
        .inputs = {
            {"CART_WORKS flow", "2.0 msg", "CART_WORKS", "RUNNER", "wagon fleet readiness and breakdown tally"},
            {"DEATH_RECYCLING flow", "1.0 msg", "DEATH_RECYCLING", "RUNNER", "daily death register for the labour rolls"},
            {"DEATH_RECYCLING flow", "0.5 msg", "DEATH_RECYCLING", "HAND", "succession claims on the tools and bunks of the dead"},
            {"ENVIRONMENT flow", "2.0 msg", "ENVIRONMENT", "RUNNER", "weather outlook and hazard warnings for shift planning"},
            {"EXTRACTION flow", "3.0 msg", "EXTRACTION", "RUNNER", "ore, stone and clay output tallies against quota"},
            {"EXTRACTION flow", "1.0 msg", "EXTRACTION", "RUNNER", "mine accident and roof fall reports"},
            {"EXTRACTION flow", "0.0 msg", "EXTRACTION", "VOICE", "evacuation call shouted from the pit head"},
            {"FOOD_PROCESSING flow", "2.0 msg", "FOOD_PROCESSING", "RUNNER", "bread and ration issue tallies"},
            {"FOOD_PROCESSING flow", "1.0 msg", "FOOD_PROCESSING", "HAND", "days of food remaining in the granaries"},
            {"HEALTH flow", "1.0 msg", "HEALTH", "RUNNER", "sick list and fitness-for-work returns"},
        },
        .outputs = {
            {"POPULATION supply", "4.0 msg", "POPULATION", "RUNNER", "labour reallocation edicts and apprentice postings"},
        },
        .logic_gates = {
            {"QUOTA_DEFICIT_COMPARATOR", "Comparator",
             "comparator: flags any unit whose shift tally falls more than a tenth below its quota"},
            {"LABOR_REALLOCATION_SELECTOR", "Priority Selector",
             "picks the under-crewed unit with the deepest deficit to receive the next spare hands"},
            {"DISCIPLINARY_SANCTION_GATE", "Signal Relay",
             "passes a sanction order to the overseers only once an arbitration verdict has been entered"},
            {"ARBITRATION_VERDICT_COMPARATOR", "Comparator",
             "comparator: weighs the witness slates of both parties against the colony code to settle a dispute"},
            {"RESTITUTION_COMPLIANCE_INHIBITOR", "Inhibitor",
             "withholds extra ration privileges from convicts who have not worked off a restitution order"},
            {"GOVERNANCE_DECREE_RUNNER", "Signal Relay",
             "carries sealed decree slates from the redoubt to every unit foreman before the next bell"},
        },
        .wiring_topology =
            "Wire the tally runners of EXTRACTION, FOOD_PROCESSING, HEALTH and DEATH_RECYCLING into the tally house, "
            "and send labour edicts on to POPULATION.",
    };
}

// ---- KNOWLEDGE ----
UnitCompendiumEntry dossier_knowledge() {
    // There is one input, from FOOD_PRODUCTION, and two outputs to GOVERNANCE. The two GOVERNANCE
    // rows share the same commodity text and differ in rate, medium and purpose (1.0 msg RUNNER
    // against 0.5 msg HAND), so a row is identified by its whole record, not its commodity. Of the
    // seven gates, only some descriptions begin with a kind prefix such as "comparator:" or
    // "inhibit:". CALENDAR_INTERCALATION_COMPARATOR has none, so the gate's kind should be read
    // from gate_type. The number 46 appears in both counts and in the purpose text.
    return {
        .unit_name = "KNOWLEDGE",
        .title = "SLATE ROM ARCHIVES, SURVEY LOGS & CANON",
        .category = kCategory,
        .group_key = kGroup,
        .circuit_analogy = "Microcode ROM & Inscribed Archive",
        .atomic_role_count = 46,
        .workforce = 46,
        .footprint = "Standard",
        .topographic_anchor = "Dry, level rock floor beside the tally house.",
        .elevation_guideline = "Raised ground safe from damp and flood.",
        .placement_strategy =
            "Houses the slate vault, the scriptorium and the shadow-stick yard. "
            "Place it next to GOVERNANCE so edicts and precedents pass by hand.",
        .commute_sensitivity = "Desk / Scribe labor.",
        .operational_purpose =
            "Hand-wired netlist for KNOWLEDGE (slate archives, survey logs, field almanac, calendar keeping, craft canon, "
            "edict reading). Record and calendar assumptions: "
            "ASSUMED: The archive holds every edict, survey log and harvest record on numbered slates in a dry stone vault. "
            "ASSUMED: 46 scribes and readers work day shift only, copying worn slates and reading edicts aloud to "
            "foremen who cannot read. "
            "ASSUMED: The calendar is checked against a shadow stick at each solstice and corrected by inserting whole days. "
            "ASSUMED: The methods of dying craft masters are copied onto slates before their knowledge is lost to the colony.",
        .inputs = {
            {"FOOD_PRODUCTION flow", "1.0 msg", "FOOD_PRODUCTION", "HAND", "harvest yields and sowing dates for the field almanac"},
        },
        .outputs = {
            {"GOVERNANCE supply", "1.0 msg", "GOVERNANCE", "RUNNER", "calendar corrections and sowing-day announcements"},
            {"GOVERNANCE supply", "0.5 msg", "GOVERNANCE", "HAND", "archived precedents consulted for arbitration"},
        },
        .logic_gates = {
            {"CALENDAR_SIGNAL_RUNNER", "Signal Relay",
             "carries the day number and season mark from the archive to the bell tower each dawn"},
            {"CANONICAL_CONSISTENCY_GATE", "Signal Relay",
             "lets a new slate into the canon only when it agrees with the master copy"},
            {"COLLAPSE_PRECURSOR_COMPARATOR", "Comparator",
             "comparator: compares the season's harvest and death tallies with past bad years to warn of a collapse"},
            {"CALENDAR_INTERCALATION_COMPARATOR", "Comparator",
             "inserts a correction day when the solstice shadow drifts from its calendar mark"},
            {"TRADE_ATTRITION_SELECTOR", "Priority Selector",
             "picks which dying craft gets the next apprentice, the one with the fewest masters left first"},
            {"EDICT_COMPREHENSION_INHIBITOR", "Inhibitor",
             "inhibit: holds an edict back from posting until a scribe has read it aloud to each foreman"},
            {"ARCHIVE_RUNNER", "Signal Relay",
             "fetches archived slates for the clerks and returns them to their shelves the same shift"},
        },
        .wiring_topology =
            "Take harvest records from FOOD_PRODUCTION and pass calendar corrections and precedents to GOVERNANCE; "
            "keep the vault beside the tally house.",
    };
}

// ---- PERIMETER_PROTECTION ----
UnitCompendiumEntry dossier_perimeter_protection() {
    // This is the only dossier here whose inputs come from stores. Peer nodes use "$$" plus the
    // store code, and environment outputs use "~~" plus the code, while the purpose text writes
    // the single-sign forms. The rates match the text: 2.0 kg of charcoal from $$CHARCOAL_DEPOT
    // and 2.0 kg of firewood from $$SPLIT_FIREWOOD_STACK. The two ~~SMOKE rows then give 2.0 + 2.0
    // = 4.0 kg out, one for each fuel. Both counts are 35. There are five output rows and seven
    // gates, and names such as PENAL_REGISTRY appear only inside description text.
    return {
        .unit_name = "PERIMETER_PROTECTION",
        .title = "WATCHTOWERS, TRIPWIRES & SENTRY POSTS",
        .category = kCategory,
        .group_key = kGroup,
        .circuit_analogy = "I/O Boundary Shield & Tripwire Bus",
        .atomic_role_count = 35,
        .workforce = 35,
        .footprint = "Standard",
        .topographic_anchor = "Outer perimeter line-of-sight clearing.",
        .elevation_guideline = "Ring of elevated timber watchtowers.",
        .placement_strategy =
            "Encloses the colony boundary. Operates tripwires, alarm gongs, and armed picket posts to prevent escapes "
            "and wild predator incursions.",
        .commute_sensitivity = "High (long march along boundary perimeter).",
        .operational_purpose =
            "Hand-wired netlist for PERIMETER_PROTECTION (watchtowers, rampart patrols, gatehouse portal control, "
            "tripwires, hound interception, predator deterrence). Process and surveillance assumptions: "
            "ASSUMED: Perimeter cordon encompasses 4 watchtowers, 1 central fortified gatehouse portal, and raked sand "
            "dead zones. "
            "ASSUMED: Watchtower night brazier burns 2 kg/day charcoal drawn from $CHARCOAL_DEPOT, exhausted to ~SMOKE "
            "as an optical night beacon. "
            "ASSUMED: Boundary predator deterrence fire pots burn 2 kg/day firewood billets drawn from "
            "$SPLIT_FIREWOOD_STACK, generating smoke to ~SMOKE. "
            "ASSUMED: Sentries and patrols communicate via acoustic warning bells (BELL), optical signal mirror flashes "
            "(FLAG), voice orders, and runner slates.",
        .inputs = {
            {"$$CHARCOAL_DEPOT flow", "2.0 kg", "$$CHARCOAL_DEPOT", "HEAD", "watchtower beacon brazier charcoal"},
            {"$$SPLIT_FIREWOOD_STACK flow", "2.0 kg", "$$SPLIT_FIREWOOD_STACK", "HEAD", "firewood billets for predator scare fire pots"},
        },
        .outputs = {
            {"GOVERNANCE supply", "2.0 msg", "GOVERNANCE", "FLAG", "optical signal flash to central redoubt"},
            {"~~SMOKE supply", "2.0 kg", "~~SMOKE", "HAND", "beacon charcoal consumed in watchtower brazier"},
            {"PERIMETER_WORKS supply", "1.0 msg", "PERIMETER_WORKS", "RUNNER", "loosened timber defect report to carpenters"},
            {"~~SMOKE supply", "2.0 kg", "~~SMOKE", "HAND", "wood smoke repelling carnivores along boundary"},
            {"GOVERNANCE supply", "1.0 msg", "GOVERNANCE", "RUNNER", "perimeter breach and containment report"},
        },
        .logic_gates = {
            {"MAIN_GATE_STRAP_BOLT_LIFTER", "Signal Relay",
             "lifts heavy oak crossbar securing double palisade entrance gates"},
            {"CONTAINMENT_RUNNER", "Signal Relay",
             "sprints perimeter apprehension slate directly to PENAL_REGISTRY desk"},
            {"PERIMETER_THREAT_COMPARATOR", "Comparator",
             "comparator: compares watchtower visual contacts against threat threshold to sound bells"},
            {"PORTAL_AUTHORIZATION_GATE", "Signal Relay",
             "logic gate: allows portal opening only when both token inspection and exit dispatch authority match"},
            {"CONTRABAND_INTERCEPTION_INHIBITOR", "Inhibitor",
             "inhibitor: blocks gate transit and locks portcullis if contraband spear probe detects concealed goods"},
            {"ALARM_SECTOR_SELECTOR", "Priority Selector",
             "selector: selects priority response team based on tripwire bell sector and ground spoor reports"},
            {"SECURITY_DISPATCH_RUNNER", "Signal Relay",
             "runner: delivers perimeter security incident alerts and fugitive custody slates to governance"},
        },
        .wiring_topology =
            "Connect tripwire cords to SIGNAL_PROCESSING alarm bells. Armed sentry pickets draw spears and rations from "
            "central stores.",
    };
}

// ---- PERIMETER_WORKS ----
UnitCompendiumEntry dossier_perimeter_works() {
    // This is the only dossier here whose workforce (55) differs from atomic_role_count (47), and
    // the purpose text states both numbers. Material rows trace through: ~~SUBSOIL brings in 900 +
    // 300 = 1200 kg, and the 300 kg of rampart earth comes back out as the 300 kg rampart bank.
    // 520 kg of ~~WOODLAND stakes in matches 520 kg of set stakes out and the text's 520 kg/day.
    // 260 kg of ~~ROCK_FACE in matches 260 kg of monoliths out. Spoil totals 600 + 35 = 635 kg,
    // smoke 60 + 25 = 85 kg and field soil 120 + 40 + 80 = 240 kg. The 24.0 kWh HARNESS row
    // repeats the text's ox figure.
    return {
        .unit_name = "PERIMETER_WORKS",
        .title = "PALISADES, DITCHES & BOUNDARY MONOLITHS",
        .category = kCategory,
        .group_key = kGroup,
        .circuit_analogy = "Die Margin Fortification & Ditches",
        .atomic_role_count = 47,
        .workforce = 55,
        .footprint = "Standard",
        .topographic_anchor = "Boundary line just outside the cleared ground.",
        .elevation_guideline = "Along the crest of the outer slope.",
        .placement_strategy =
            "Houses the ditch, palisade and monolith crews. "
            "Place it at the gatehouse so crews march out along the boundary in both directions.",
        .commute_sensitivity = "Heavy physical labor; distant march.",
        .operational_purpose =
            "Hand-wired. Annual averages per day. Key figures and assumptions: "
            "47 atomic roles worked by 55 convicts, day shift only. "
            "The boundary runs about 2.4 km, closed by an oak palisade, a ditch 2 m deep and a rammed rampart bank. "
            "Stakes last about eight years, so some 520 kg/day of new stakes replace rotten ones. "
            "Ditch scouring moves 900 kg/day of subsoil, and spoil not built into the bank goes to ~SPOIL_HEAP. "
            "The ox team gives 24 kWh/day of hauling. "
            "Brush is burnt only while the wind blows away from the palisade.",
        .inputs = {
            {"PERIMETER_PROTECTION flow", "1.0 msg", "PERIMETER_PROTECTION", "RUNNER", "defect reports of loosened and rotten palisade timbers"},
            {"~~WIND flow", "1.0 msg", "~~WIND", "HAND", "wind direction read before any brush is burnt"},
            {"~~PRECIPITATION flow", "1.0 msg", "~~PRECIPITATION", "HAND", "rain gauge reading to time ditch scouring"},
            {"~~SUBSOIL flow", "900.0 kg", "~~SUBSOIL", "BARROW", "ditch digging and scouring along the boundary line"},
            {"~~ROCK_FACE flow", "260.0 kg", "~~ROCK_FACE", "BARROW", "broken stone for boundary monoliths and ditch revetment"},
            {"~~DRAFT_HERD flow", "24.0 kWh", "~~DRAFT_HERD", "HARNESS", "oxen hauling palisade stakes and raising monoliths"},
            {"~~WOODLAND flow", "520.0 kg", "~~WOODLAND", "WAGON", "oak and chestnut stakes for palisade renewal"},
            {"~~WOODLAND flow", "140.0 kg", "~~WOODLAND", "HEAD", "thorn brush for the outer abatis"},
            {"~~WIND flow", "0.0 msg", "~~WIND", "VOICE", "gale warning called from the rampart"},
            {"~~SUBSOIL flow", "300.0 kg", "~~SUBSOIL", "BARROW", "earth for the rampart bank behind the palisade"},
        },
        .outputs = {
            {"~~FIELD_SOIL supply", "120.0 kg", "~~FIELD_SOIL", "BARROW", "topsoil stripped from the ditch line and spread on fields"},
            {"~~SPOIL_HEAP supply", "600.0 kg", "~~SPOIL_HEAP", "BARROW", "ditch spoil not needed for the rampart"},
            {"~~BUILT_FABRIC supply", "520.0 kg", "~~BUILT_FABRIC", "HAND", "palisade stakes set, tied and sharpened"},
            {"~~SMOKE supply", "60.0 kg", "~~SMOKE", "HAND", "cleared brush burnt to keep the field of view open"},
            {"~~FIELD_SOIL supply", "40.0 kg", "~~FIELD_SOIL", "HAND", "brush ash raked into outlying plots"},
            {"~~SMOKE supply", "25.0 kg", "~~SMOKE", "HAND", "charring of stake butts before setting"},
            {"~~FIELD_SOIL supply", "80.0 kg", "~~FIELD_SOIL", "BARROW", "rotten stake wood broken up as mulch"},
            {"~~BUILT_FABRIC supply", "260.0 kg", "~~BUILT_FABRIC", "HAND", "boundary monoliths and stone ditch revetment"},
            {"~~BUILT_FABRIC supply", "300.0 kg", "~~BUILT_FABRIC", "HAND", "rampart bank rammed behind the palisade"},
            {"~~SPOIL_HEAP supply", "35.0 kg", "~~SPOIL_HEAP", "BARROW", "broken stone and stake offcuts"},
        },
        .logic_gates = {
            {"DEFENSE_WORK_SELECTOR", "Priority Selector",
             "picks the next stretch of boundary to repair from the defect reports, worst breach first"},
            {"PALISADE_TIE_AND_KEEPER", "AND Gate",
             "AND gate: ties in a new stake only when its post hole is rammed and the withy lashings are soaked"},
            {"BREACH_ALARM_OR_KEEPER", "OR Gate",
             "OR gate: calls the repair crew out when a sentry reports a breach or a patrol finds a fallen stake"},
            {"PALISADE_ROT_COMPARATOR", "Comparator",
             "comparator: condemns a stake when a probe sinks deeper than a thumb's width into its butt"},
            {"BURN_WIND_INHIBITOR", "Inhibitor",
             "inhibitor: forbids brush burning whenever the wind blows toward the palisade or the dormitories"},
            {"PERIMETER_RUNNER", "Signal Relay",
             "carries repair requests and finished-work slates between the boundary crews and the gatehouse"},
        },
        .wiring_topology =
            "Take defect reports from PERIMETER_PROTECTION and stakes from ~WOODLAND; route spoil to ~SPOIL_HEAP "
            "and keep the crews within reach of the gatehouse.",
    };
}

// ---- SIGNAL_PROCESSING ----
UnitCompendiumEntry dossier_signal_processing() {
    // All four inputs come from WATER, at 2.0, 0.0, 1.0 and 0.5 msg, which sum to 3.5 msg. The
    // single GOVERNANCE output is a separate literal of 4.0 msg. The ten gates are the most of any
    // dossier in this file: five Signal Relay, three Comparator, one Priority Selector and one
    // Inhibitor, all using the type names listed on CompendiumLogicGate. The number 55 appears in
    // both counts and in the text, and the two 12-hour shifts are stated in both
    // commute_sensitivity and operational_purpose. Edits to shift or crew figures must therefore
    // touch every copy.
    return {
        .unit_name = "SIGNAL_PROCESSING",
        .title = "TELEGRAPH MASTS, SEMAPHORE & CRISIS MUX",
        .category = kCategory,
        .group_key = kGroup,
        .circuit_analogy = "Instruction Multiplexer & Priority MUX",
        .atomic_role_count = 55,
        .workforce = 55,
        .footprint = "Standard",
        .topographic_anchor = "Open hilltop with clear sight to the canal and towers.",
        .elevation_guideline = "Highest point in view of the redoubt.",
        .placement_strategy =
            "Houses the semaphore masts, the relay hut and the sorting desk. "
            "Place it between WATER and GOVERNANCE with clear sight of both.",
        .commute_sensitivity = "Continuous (masts are manned in two 12-hour shifts).",
        .operational_purpose =
            "Hand-wired netlist for SIGNAL_PROCESSING (semaphore masts, telegraph relays, runner lines, alert sorting, "
            "crisis multiplexing). Signalling assumptions: "
            "ASSUMED: Two semaphore masts and a relay line of runners link the canal gauges, the watchtowers and the "
            "central redoubt. "
            "ASSUMED: 55 signallers and runners work in two 12-hour shifts, so the masts are never unmanned. "
            "ASSUMED: Every message is sent twice and passed on only when both sendings agree. "
            "ASSUMED: Flood, fire and boundary alerts always go ahead of routine tallies, which wait at the mast until "
            "the line is clear.",
        .inputs = {
            {"WATER flow", "2.0 msg", "WATER", "RUNNER", "canal stage readings from the intake gauge"},
            {"WATER flow", "0.0 msg", "WATER", "BELL", "flood alarm rung at the main sluice"},
            {"WATER flow", "1.0 msg", "WATER", "RUNNER", "reservoir level and drought notices"},
            {"WATER flow", "0.5 msg", "WATER", "FLAG", "flag signal from the tail weir when a branch runs dry"},
        },
        .outputs = {
            {"GOVERNANCE supply", "4.0 msg", "GOVERNANCE", "RUNNER", "sorted and coded telemetry digest for central command"},
        },
        .logic_gates = {
            {"THRESHOLD_COMPARATOR", "Comparator",
             "comparator: raises an alert when a gauge reading crosses its marked danger line"},
            {"MAGNITUDE_COMPARATOR", "Comparator",
             "comparator: ranks simultaneous alerts by size so the largest is relayed first"},
            {"SHORT_SPRINT_RUNNER", "Signal Relay",
             "sprints urgent slates over the short legs between the mast and the redoubt"},
            {"PERIMETER_ENDURANCE_RUNNER", "Signal Relay",
             "runs the long boundary circuit collecting tripwire and watchtower slates"},
            {"RELAY_RUNNER_DISPATCHER", "Signal Relay",
             "assigns each waiting slate to the next rested runner in the relay line"},
            {"BUS_SATURATION_COMPARATOR", "Comparator",
             "comparator: counts the slates waiting at the mast and calls extra runners when more than six queue"},
            {"CODE_INTEGRITY_GATE", "Signal Relay",
             "passes a semaphore message on only when its repeat matches the first sending"},
            {"TELEMETRY_BAND_SELECTOR", "Priority Selector",
             "selector: sorts incoming signals into flood, fire, boundary and routine bands"},
            {"DISPATCH_OVERFLOW_INHIBITOR", "Inhibitor",
             "holds routine slates at the mast while crisis messages are being relayed"},
            {"CENTRAL_DISPATCH_RUNNER", "Signal Relay",
             "carries the coded telemetry digest from the mast to GOVERNANCE every hour"},
        },
        .wiring_topology =
            "Wire the gauge runners and the flood bell of WATER into the sorting desk and send one coded digest to "
            "GOVERNANCE; keep runner legs under 1 km.",
    };
}

}  // namespace colony::compendium
