// Compendium data: the 16 inter-unit macro system buses and the 5 golden rules of circuit design.
#include "compendium_data.h"

namespace colony::compendium {

// Fields per bus: number, name, origin, description, destinations.
std::vector<MacroBusEntry> macro_bus_records() {
    // Each record holds its bus number as a literal rather than taking it from its position, so
    // list order and numbers must be kept in step by hand; the header promises 16 buses with bus 1
    // first. The origin names one unit, or two joined by " / " as in bus 11. Destinations is free
    // text that mixes unit names, '$' store codes and phrases such as "All 24 Units", so it cannot
    // be split into codes on commas alone. Figures inside descriptions, such as the 142 cues of
    // bus 15, are plain text.
    return {
        {1, "Hydraulic Distribution Bus", "WATER",
         "Delivers raw canal water to agricultural furrows, quench water to forges, and potable water to kitchens and infirmaries.",
         "FOOD_PRODUCTION, FOOD_PROCESSING, METALWORK, HEALTH, TEXTILES"},
        {2, "Thermal Energy & Fuel Bus", "POWER",
         "Routes dry hardwood cordwood and kiln charcoal to blast furnaces, bakery ovens, and dormitory hypocaust flues.",
         "METALWORK, FOOD_PROCESSING, SLEEPING_QUARTERS, INFRASTRUCTURE"},
        {3, "Raw Harvest Ingest Bus", "FOOD_PRODUCTION",
         "Routes sheaves of rye, barley, oats, and field peas into central milling hopper gates.",
         "FOOD_PROCESSING, $GRAIN_CRIB"},
        {4, "Cooked Ration & Caloric Bus", "FOOD_PROCESSING",
         "Dispatches 1,200+ baked loaves and hot legume cauldrons to all 24 units every 12 hours.",
         "All 24 Units (Bi-diurnal rations)"},
        {5, "Mineral & Metallurgy Bus", "EXTRACTION",
         "Moves crushed bog iron ore and hematite from hillside adits into blast furnace charging bins.",
         "METALWORK, $ORE_BIN"},
        {6, "Tool & Equipment Supply Bus", "METALWORK",
         "Delivers forged pickaxes, hoes, billhooks, scythes, and wedges to primary labor crews.",
         "EXTRACTION, FOOD_PRODUCTION, INFRASTRUCTURE, CART_WORKS"},
        {7, "Cart & Logistics Transport Bus", "CART_WORKS",
         "Provides heavy 4-wheeled ox wagons, wheelbarrows, and draft yokes for heavy transit.",
         "EXTRACTION, POWER, FOOD_PRODUCTION, ROAD_WORKS"},
        {8, "Barracks Bedding & Shoring Bus", "BED_AND_OUTFITTING",
         "Provides mortised timber bunk frames, straw ticks, and pottery night pots to residential halls.",
         "SLEEPING_QUARTERS, BARRACKS_CONSTRUCTION"},
        {9, "Apparel, Workwear & Harness Bus", "CLOTHING_AND_FOOTWEAR",
         "Distributes felted wool work frocks, rawhide clogs, and draft harnesses.",
         "All 24 Units (Muster inspection)"},
        {10, "Metabolic Waste & Sludge Bus", "WASTE",
         "Collects latrine buckets and slaughterhouse viscera for anaerobic fermentation.",
         "$RAW_EXCRETA_PIT, WASTE fermentation vats"},
        {11, "Bio-Nutrient Soil Recycling Bus", "WASTE / DEATH_RECYCLING",
         "Returns pathogen-free cured compost and crushed bone meal phosphate to crop fields.",
         "FOOD_PRODUCTION ($CURED_COMPOST_HEAP)"},
        {12, "Somatic Error Recovery Bus", "HEALTH",
         "Conveys collapsed or fevered laborers to hospital wards and returns convalescents to muster rolls.",
         "SLEEPING_QUARTERS, POPULATION, High-hazard work sites"},
        {13, "Necrotic Recycling Bus", "DEATH_RECYCLING",
         "Receives deceased convicts for mortuary recording, clothing reclamation, cremation, and calcination.",
         "$DISINFECTED_CLOTH_STOCK, Compost beds"},
        {14, "Somatic Replenishment Bus", "POPULATION",
         "Channels coming-of-age youths and postpartum recovered workers into under-crewed units.",
         "Under-crewed units via GOVERNANCE edicts"},
        {15, "Master Clock Acoustic Bus", "GOVERNANCE",
         "Broadcasts 142 acoustic bell and horn cues synchronizing the 12-hour diurnal shift handovers.",
         "Entire Colony (06:00 and 18:00 bells)"},
        {16, "Telemetry & Crisis Signal Bus", "SIGNAL_PROCESSING",
         "Multiplexes tripwire fence breaks, fire smoke sightings, and canal flood alerts directly to central command.",
         "GOVERNANCE, Overseer sentry posts"},
    };
}

// Each rule is one text: its title, ": ", and the rule itself.
std::vector<std::string> golden_rule_texts() {
    // Holds five rules with rule 1 first, as the header declares. Each string contains ": "
    // exactly once, so splitting at the first ": " gives the title and the body; a new rule must
    // keep that form. Store codes inside the text use one '$', as the catalog's own codes do,
    // unlike the "$$" form of dossier peer_node fields. Unit names are upper case, the same as the
    // dossiers' unit_name values.
    return {
        "Respect the 12-Hour Commute Law: Never place heavy-labor units (like EXTRACTION or FOOD_PRODUCTION) more than 1.5 km from SLEEPING_QUARTERS without a graded gravel road. Commuting on foot burns calories and eats into socket hours.",
        "Downwind Siting for Fire and Effluent: Units emitting toxic smoke and foul odors (POWER charcoal kilns, METALWORK foundries, WASTE nightsoil pits, DEATH_RECYCLING pyres) must be sited strictly downwind and downstream of barracks and the infirmary.",
        "Gravity Drainage and Water Head: Water always flows downhill. Locate the WATER canal intake and settling reservoir above agricultural field terraces, and position WASTE ponds at the lowest elevation to prevent groundwater contamination.",
        "Capacitive Buffer Decoupling: Never wire an extraction node directly into a fast consumer without an intermediate stock ($RAW_LOG_TIMBER_YARD, $ORE_BIN, $GRAIN_CRIB). Buffers absorb shift change handovers, seasonal crop lulls, and severe blizzards.",
        "Wire the Human Logic Gates: Connect sensory runners to boolean logic roles (_AND_KEEPER, _COMPARATOR, _INHIBITOR). These gates throttle production in freezing weather, prevent over-irrigation, and sound the perimeter alarm before disasters spiral.",
    };
}

}  // namespace colony::compendium
