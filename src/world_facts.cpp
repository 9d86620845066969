// What the hourly steps read of the catalog's records beyond their numbers (ledger headings, labour slots, indoor work, sensor keywords, harvesting pins, route modes), worked out once instead of compared every hour.
#include <string>

#include "world.h"

namespace colony {

namespace {

bool has(const std::string& text, const char* word) { return text.find(word) != std::string::npos; }

// The ledger headings a good counts under by its code (besides its physical tags), and whether
// it is the raw water that a potable store takes in at a lower share.
uint8_t good_flags(const GoodSpec& g) {
    uint8_t f = 0;
    if (g.code == "LOG" || g.code == "TIMBER") f |= CatalogFacts::TIMBER;
    if (g.code == "STRAW") f |= CatalogFacts::STRAW;
    if (g.code == "FIREWOOD") f |= CatalogFacts::FIREWOOD;
    if (g.code == "CHARCOAL") f |= CatalogFacts::CHARCOAL;
    if (g.code == "RAW_WATER") f |= CatalogFacts::RAW_WATER;
    return f;
}

// Labour slot of a role's unit code.
uint8_t labour_slot(const std::string& unit) {
    if (unit == "WATER") return 0;
    if (unit == "FOOD_PRODUCTION" || unit == "FOOD_PROCESSING") return 1;
    if (unit == "POWER") return 2;
    if (unit == "METALWORK" || unit == "EXTRACTION") return 3;
    if (unit == "INFRASTRUCTURE" || unit == "ROAD_WORKS" || unit == "PERIMETER_WORKS" ||
        unit == "BARRACKS_CONSTRUCTION")
        return 4;
    if (unit == "HEALTH" || unit == "POPULATION" || unit == "WASTE") return 5;
    return 6;
}

uint16_t role_flags(const RoleSpec& role) {
    uint16_t f = milestone_flags(role);
    if (role.category == "INTERNAL") f |= CatalogFacts::INTERNAL;
    // The keyword tests of a sensor are case-sensitive searches anywhere in the title.
    if (has(role.title, "LOW") || has(role.title, "DEFICIT")) f |= CatalogFacts::READS_LOW;
    if (has(role.title, "FROST") || has(role.title, "COLD")) f |= CatalogFacts::READS_FROST;
    return f;
}

void work_out(CatalogFacts& facts, const Catalog& catalog) {
    facts.goods.clear();
    facts.roles.clear();
    facts.harvest_input.clear();
    for (const GoodSpec& g : catalog.goods) facts.goods.push_back(good_flags(g));
    for (const RoleSpec& r : catalog.roles) {
        CatalogFacts::Role role;
        role.flags = role_flags(r);
        role.labour_slot = labour_slot(r.unit_code);
        role.first_input = static_cast<uint32_t>(facts.harvest_input.size());
        role.input_count = static_cast<uint32_t>(r.inputs.size());
        for (const PinSpec& pin : r.inputs) facts.harvest_input.push_back(is_env_harvest_pin(catalog, r, pin) ? 1 : 0);
        facts.roles.push_back(role);
    }
    facts.revision = catalog.revision;
    facts.good_count = catalog.goods.size();
    facts.role_count = catalog.roles.size();
    facts.ready = true;
}

}  // namespace

const CatalogFacts& ColonyWorld::catalog_facts() {
    CatalogFacts& f = caches.facts;
    if (!f.ready || f.revision != catalog.revision || f.good_count != catalog.goods.size() ||
        f.role_count != catalog.roles.size())
        work_out(f, catalog);
    return f;
}

RouteEffect route_effect_of(const ConnectionEval& mode) {
    if (mode.code == "SIG-GATE") return RouteEffect::SIGNAL_GATE;
    if (mode.code == "PWR-SHFT") return RouteEffect::POWER_SHAFT;
    if (mode.code == "FLUE-HT") return RouteEffect::FLUE_HEAT;
    if (mode.code == "TOOL-MNT") return RouteEffect::TOOL_SUPPLY;
    return RouteEffect::GOODS;
}

RouteEffect route_effect(RouteWire& route) {
    if (route.effect == RouteEffect::UNRESOLVED) route.effect = route_effect_of(route.eval);
    return route.effect;
}

}  // namespace colony
