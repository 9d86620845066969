// The three compendium tables, built once before main, and their read-only accessors.
#include "compendium_data.h"

namespace colony {

// Each dossier, bus list and rule list is written out as data in its own file
// (compendium_data_dossiers_*.cpp, compendium_data_buses.cpp); these return the
// records by value so the tables below can be built from them in a fixed order.
namespace compendium {
UnitCompendiumEntry dossier_barracks_construction();
UnitCompendiumEntry dossier_bed_and_outfitting();
UnitCompendiumEntry dossier_cart_works();
UnitCompendiumEntry dossier_clothing_and_footwear();
UnitCompendiumEntry dossier_death_recycling();
UnitCompendiumEntry dossier_environment();
UnitCompendiumEntry dossier_extraction();
UnitCompendiumEntry dossier_food_processing();
UnitCompendiumEntry dossier_food_production();
UnitCompendiumEntry dossier_governance();
UnitCompendiumEntry dossier_health();
UnitCompendiumEntry dossier_infrastructure();
UnitCompendiumEntry dossier_knowledge();
UnitCompendiumEntry dossier_metalwork();
UnitCompendiumEntry dossier_perimeter_protection();
UnitCompendiumEntry dossier_perimeter_works();
UnitCompendiumEntry dossier_population();
UnitCompendiumEntry dossier_power();
UnitCompendiumEntry dossier_road_works();
UnitCompendiumEntry dossier_signal_processing();
UnitCompendiumEntry dossier_sleeping_quarters();
UnitCompendiumEntry dossier_textiles();
UnitCompendiumEntry dossier_waste();
UnitCompendiumEntry dossier_water();
std::vector<MacroBusEntry> macro_bus_records();
std::vector<std::string> golden_rule_texts();
}  // namespace compendium

// Built in this order by static initialisation and destroyed in reverse at exit.
// Nothing writes them afterwards; no other static initialiser reads them.
static const std::vector<UnitCompendiumEntry> g_UnitEntries = {
    compendium::dossier_barracks_construction(),
    compendium::dossier_bed_and_outfitting(),
    compendium::dossier_cart_works(),
    compendium::dossier_clothing_and_footwear(),
    compendium::dossier_death_recycling(),
    compendium::dossier_environment(),
    compendium::dossier_extraction(),
    compendium::dossier_food_processing(),
    compendium::dossier_food_production(),
    compendium::dossier_governance(),
    compendium::dossier_health(),
    compendium::dossier_infrastructure(),
    compendium::dossier_knowledge(),
    compendium::dossier_metalwork(),
    compendium::dossier_perimeter_protection(),
    compendium::dossier_perimeter_works(),
    compendium::dossier_population(),
    compendium::dossier_power(),
    compendium::dossier_road_works(),
    compendium::dossier_signal_processing(),
    compendium::dossier_sleeping_quarters(),
    compendium::dossier_textiles(),
    compendium::dossier_waste(),
    compendium::dossier_water(),
};
static const std::vector<MacroBusEntry> g_MacroBuses = compendium::macro_bus_records();
static const std::vector<std::string> g_GoldenRules = compendium::golden_rule_texts();

const std::vector<UnitCompendiumEntry>& get_unit_compendium_entries() { return g_UnitEntries; }
const std::vector<MacroBusEntry>& get_macro_buses() { return g_MacroBuses; }
const std::vector<std::string>& get_circuit_golden_rules() { return g_GoldenRules; }

}  // namespace colony
