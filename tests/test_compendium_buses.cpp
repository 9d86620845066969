// Tests of the compendium's macro bus table and golden rules.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "compendium_data.h"

namespace {

// One expected row per bus, holding the four texts compared field by field with the MacroBusEntry
// at the same index.
struct ExpectedBus {
    const char* name;
    const char* origin;
    const char* destinations;
    const char* description;
};

// Row i is expected at index i of the table and under bus number i + 1.
const ExpectedBus kBuses[16] = {
    {"Hydraulic Distribution Bus", "WATER", "FOOD_PRODUCTION, FOOD_PROCESSING, METALWORK, HEALTH, TEXTILES",
     "Delivers raw canal water to agricultural furrows, quench water to forges, and potable water to kitchens and infirmaries."},
    {"Thermal Energy & Fuel Bus", "POWER", "METALWORK, FOOD_PROCESSING, SLEEPING_QUARTERS, INFRASTRUCTURE",
     "Routes dry hardwood cordwood and kiln charcoal to blast furnaces, bakery ovens, and dormitory hypocaust flues."},
    {"Raw Harvest Ingest Bus", "FOOD_PRODUCTION", "FOOD_PROCESSING, $GRAIN_CRIB",
     "Routes sheaves of rye, barley, oats, and field peas into central milling hopper gates."},
    {"Cooked Ration & Caloric Bus", "FOOD_PROCESSING", "All 24 Units (Bi-diurnal rations)",
     "Dispatches 1,200+ baked loaves and hot legume cauldrons to all 24 units every 12 hours."},
    {"Mineral & Metallurgy Bus", "EXTRACTION", "METALWORK, $ORE_BIN",
     "Moves crushed bog iron ore and hematite from hillside adits into blast furnace charging bins."},
    {"Tool & Equipment Supply Bus", "METALWORK", "EXTRACTION, FOOD_PRODUCTION, INFRASTRUCTURE, CART_WORKS",
     "Delivers forged pickaxes, hoes, billhooks, scythes, and wedges to primary labor crews."},
    {"Cart & Logistics Transport Bus", "CART_WORKS", "EXTRACTION, POWER, FOOD_PRODUCTION, ROAD_WORKS",
     "Provides heavy 4-wheeled ox wagons, wheelbarrows, and draft yokes for heavy transit."},
    {"Barracks Bedding & Shoring Bus", "BED_AND_OUTFITTING", "SLEEPING_QUARTERS, BARRACKS_CONSTRUCTION",
     "Provides mortised timber bunk frames, straw ticks, and pottery night pots to residential halls."},
    {"Apparel, Workwear & Harness Bus", "CLOTHING_AND_FOOTWEAR", "All 24 Units (Muster inspection)",
     "Distributes felted wool work frocks, rawhide clogs, and draft harnesses."},
    {"Metabolic Waste & Sludge Bus", "WASTE", "$RAW_EXCRETA_PIT, WASTE fermentation vats",
     "Collects latrine buckets and slaughterhouse viscera for anaerobic fermentation."},
    {"Bio-Nutrient Soil Recycling Bus", "WASTE / DEATH_RECYCLING", "FOOD_PRODUCTION ($CURED_COMPOST_HEAP)",
     "Returns pathogen-free cured compost and crushed bone meal phosphate to crop fields."},
    {"Somatic Error Recovery Bus", "HEALTH", "SLEEPING_QUARTERS, POPULATION, High-hazard work sites",
     "Conveys collapsed or fevered laborers to hospital wards and returns convalescents to muster rolls."},
    {"Necrotic Recycling Bus", "DEATH_RECYCLING", "$DISINFECTED_CLOTH_STOCK, Compost beds",
     "Receives deceased convicts for mortuary recording, clothing reclamation, cremation, and calcination."},
    {"Somatic Replenishment Bus", "POPULATION", "Under-crewed units via GOVERNANCE edicts",
     "Channels coming-of-age youths and postpartum recovered workers into under-crewed units."},
    {"Master Clock Acoustic Bus", "GOVERNANCE", "Entire Colony (06:00 and 18:00 bells)",
     "Broadcasts 142 acoustic bell and horn cues synchronizing the 12-hour diurnal shift handovers."},
    {"Telemetry & Crisis Signal Bus", "SIGNAL_PROCESSING", "GOVERNANCE, Overseer sentry posts",
     "Multiplexes tripwire fence breaks, fire smoke sightings, and canal flood alerts directly to central command."},
};

// Expected golden rules in table order; each opens with a title ended by the first ": ", which the
// rules test splits off.
const char* const kRules[5] = {
    "Respect the 12-Hour Commute Law: Never place heavy-labor units (like EXTRACTION or FOOD_PRODUCTION) more than 1.5 km from SLEEPING_QUARTERS without a graded gravel road. Commuting on foot burns calories and eats into socket hours.",
    "Downwind Siting for Fire and Effluent: Units emitting toxic smoke and foul odors (POWER charcoal kilns, METALWORK foundries, WASTE nightsoil pits, DEATH_RECYCLING pyres) must be sited strictly downwind and downstream of barracks and the infirmary.",
    "Gravity Drainage and Water Head: Water always flows downhill. Locate the WATER canal intake and settling reservoir above agricultural field terraces, and position WASTE ponds at the lowest elevation to prevent groundwater contamination.",
    "Capacitive Buffer Decoupling: Never wire an extraction node directly into a fast consumer without an intermediate stock ($RAW_LOG_TIMBER_YARD, $ORE_BIN, $GRAIN_CRIB). Buffers absorb shift change handovers, seasonal crop lulls, and severe blizzards.",
    "Wire the Human Logic Gates: Connect sensory runners to boolean logic roles (_AND_KEEPER, _COMPARATOR, _INHIBITOR). These gates throttle production in freezing weather, prevent over-irrigation, and sound the perimeter alarm before disasters spiral.",
};

}  // namespace

TEST(CompendiumBuses, TableMatchesItsBusesInNumberOrder) {
    const auto& buses = colony::get_macro_buses();
    // ASSERT rather than EXPECT, so the loop below never reads past the 16 rows of kBuses.
    ASSERT_EQ(buses.size(), 16u);
    std::set<std::string> names;
    for (size_t i = 0; i < buses.size(); ++i) {
        SCOPED_TRACE(i);
        // Numbers must run 1 to 16 in table order, with no gap or repeat.
        EXPECT_EQ(buses[i].bus_number, static_cast<int32_t>(i + 1));
        EXPECT_EQ(buses[i].name, kBuses[i].name);
        EXPECT_EQ(buses[i].origin, kBuses[i].origin);
        EXPECT_EQ(buses[i].destinations, kBuses[i].destinations);
        EXPECT_EQ(buses[i].description, kBuses[i].description);
        names.insert(buses[i].name);
    }
    // The set holds 16 names only if no two buses share a name.
    EXPECT_EQ(names.size(), 16u);
}

TEST(CompendiumBuses, OriginsNameDossiersAndOnlyBusElevenHasTwo) {
    std::set<std::string> units;
    // Dossier unit names, against which each bus origin is checked.
    for (const colony::UnitCompendiumEntry& e : colony::get_unit_compendium_entries()) units.insert(e.unit_name);
    for (const colony::MacroBusEntry& b : colony::get_macro_buses()) {
        // A joint origin is written with " / "; for "WASTE / DEATH_RECYCLING" join is 5, the first
        // name is substr(0, 5) and the second starts at join + 3, past the three-character
        // separator.
        const size_t join = b.origin.find(" / ");
        // Comparing two booleans demands both directions: bus 11 must carry the separator and no
        // other bus may.
        EXPECT_EQ(join != std::string::npos, b.bus_number == 11) << b.origin;
        if (join == std::string::npos) {
            EXPECT_EQ(units.count(b.origin), 1u) << b.origin;
        } else {
            EXPECT_EQ(units.count(b.origin.substr(0, join)), 1u) << b.origin;
            EXPECT_EQ(units.count(b.origin.substr(join + 3)), 1u) << b.origin;
        }
        // One sentence; stores are written with a single sign.
        EXPECT_EQ(b.description.back(), '.') << b.name;
        // With no ". " inside and a full stop at the end, the description is exactly one sentence.
        EXPECT_EQ(b.description.find(". "), std::string::npos) << b.name;
        // Destinations write stores with one sign, as in "$GRAIN_CRIB", so a doubled "$$" is
        // rejected.
        EXPECT_EQ(b.destinations.find("$$"), std::string::npos) << b.name;
    }
}

TEST(CompendiumRules, FiveRulesEachHoldTheirTitle) {
    const auto& rules = colony::get_circuit_golden_rules();
    // ASSERT keeps the loop from indexing kRules past its five entries.
    ASSERT_EQ(rules.size(), 5u);
    for (size_t i = 0; i < rules.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(rules[i], kRules[i]);
        // The title ends at the first ": ", e.g. "Respect the 12-Hour Commute Law"; ASSERT_NE ends
        // the test when a rule has no such separator.
        const size_t colon = rules[i].find(": ");
        ASSERT_NE(colon, std::string::npos);
        // Body of the rule, after the two characters of ": ".
        const std::string rule = rules[i].substr(colon + 2);
        EXPECT_EQ(rule.back(), '.');
        size_t sentences = 1;
        // Counts sentences as one plus each ". " found, resuming two characters on; rule one's
        // body has "gravel road. Commuting" once, giving 2, while "1.5 km" has no blank after its
        // point and does not count.
        for (size_t at = rule.find(". "); at != std::string::npos; at = rule.find(". ", at + 2)) ++sentences;
        // A rule body holds at most two sentences.
        EXPECT_LE(sentences, 2u);
    }
}
