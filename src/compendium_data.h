// The compendium's reference tables: unit dossiers, macro buses and golden rules, read-only.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace colony {

// One row of a dossier's input or output table.
struct CompendiumFlow {
    std::string commodity;  // peer_node + " flow" (input) or + " supply" (output)
    std::string rate;       // daily amount with its unit, e.g. "2.0 kg", "1.0 msg", "18.0 kWh"
    std::string peer_node;  // a unit name, "~~" + environment code or "$$" + store code
    std::string medium;     // upper-case medium name, e.g. "HAND", "RUNNER"
    std::string purpose;    // short lower-case phrase
};

// One human logic gate of a unit: a role whose decision steers the unit's work.
struct CompendiumLogicGate {
    std::string role_name;
    std::string gate_type;  // "AND Gate", "OR Gate", "Comparator", "Inhibitor", "Priority Selector", "Signal Relay"
    std::string description;
};

// The dossier of one catalog unit.
struct UnitCompendiumEntry {
    std::string unit_name;
    std::string title;
    std::string category;
    std::string group_key;  // SUBSTRATE, INDUSTRY, RESIDENTIAL, SOMATIC_WASTE or PERIMETER_COMMAND
    std::string circuit_analogy;
    int32_t atomic_role_count = 0;
    int32_t workforce = 0;
    std::string footprint;
    std::string topographic_anchor;
    std::string elevation_guideline;
    std::string placement_strategy;
    std::string commute_sensitivity;
    std::string operational_purpose;
    std::vector<CompendiumFlow> inputs;
    std::vector<CompendiumFlow> outputs;
    std::vector<CompendiumLogicGate> logic_gates;
    std::string wiring_topology;
};

// One inter-unit macro system bus.
struct MacroBusEntry {
    int32_t bus_number = 0;  // 1 to 16
    std::string name;
    std::string origin;
    std::string description;
    std::string destinations;
};

// The 24 unit dossiers in ascending byte order of unit_name.
const std::vector<UnitCompendiumEntry>& get_unit_compendium_entries();
// The 16 macro buses, bus 1 first.
const std::vector<MacroBusEntry>& get_macro_buses();
// The 5 golden rules of colony circuit design, rule 1 first.
const std::vector<std::string>& get_circuit_golden_rules();

}  // namespace colony
