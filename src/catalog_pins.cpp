// Role pins: one pin per role end of every link, then the rule pins every role kind receives.
#include "catalog_internal.h"

#include <algorithm>
#include <cstdio>

namespace colony::catalog_detail {

namespace {

// Tags come from the linked good when its index is within cat.goods. A negative or too-large good
// falls through to the link kind instead, and any kind not listed there gives 0.
uint32_t link_tags(const Catalog& cat, const CanonicalLink& l) {
    if (l.good >= 0 && static_cast<size_t>(l.good) < cat.goods.size())
        return cat.goods[static_cast<size_t>(l.good)].phys_tags;
    switch (l.link_kind) {
        case LinkKind::MECH_WORK: return PhysTag::MECH_TORQUE_KWH;
        case LinkKind::SIGNAL:
        // SIGNAL and COMMAND links get the same two bits, so a pin of either kind carries both
        // sensor and relay traffic.
        case LinkKind::COMMAND: return PhysTag::SENSOR_SIGNAL | PhysTag::RELAY_COMMAND;
        case LinkKind::PERSONNEL: return PhysTag::PERSONNEL;
        default: return 0;
    }
}

// Builds one non-synthetic pin for one end of a link. The index is the pin's slot in the role's
// input or output list, while the name counts from one: index 0 gives "IN-1" or "OUT-1".
PinSpec link_pin(const Catalog& cat, const CanonicalLink& l, uint32_t tags, bool input, size_t index) {
    PinSpec p;
    p.index = static_cast<int32_t>(index);
    p.is_input = input ? 1 : 0;
    p.is_synthetic = 0;
    char name[32];
    std::snprintf(name, sizeof name, input ? "IN-%zu" : "OUT-%zu", index + 1);
    p.name = name;
    p.link_kind = l.link_kind;
    p.medium = l.medium;
    p.good = l.good;
    p.phys_tags = tags;
    // Rates are floored at 0.1, so a link whose rate is 0 or negative still yields a pin with rate
    // 0.1.
    p.rate = std::max(l.rate, 0.1f);
    p.unit = l.unit;
    // The description comes from the link's own text first, then from the good's name, and last
    // from a fixed signal label for a link without a good.
    if (!l.description.empty()) p.description = l.description;
    else if (l.good >= 0) p.description = cat.good_name(l.good);
    else p.description = input ? "signal in" : "signal out";
    // The peer is the far end of the link: an input pin records where the link came from, and an
    // output pin records where it goes.
    p.peer_code = input ? l.from_code : l.to_code;
    p.link_index = l.index;
    return p;
}

// A stockpile learns its good from the first link with a good that touches it.
void touch_stock(Catalog& cat, const std::string& code, const CanonicalLink& l, uint32_t tags) {
    auto it = cat.stock_by_code.find(code);
    // Codes that are not stockpiles leave the catalog unchanged, and so do links without a good.
    if (it == cat.stock_by_code.end() || l.good < 0) return;
    StockSpec& s = cat.stocks[static_cast<size_t>(it->second)];
    // Only the first good is kept. Later links with other goods still OR in their tags, so a
    // stockpile's tags grow across links while its good stays fixed.
    if (s.good < 0) s.good = l.good;
    s.phys_tags |= tags;
}

void add_rule_pin(std::vector<PinSpec>& list, bool input, const char* name, LinkKind kind, MediumKind medium,
                  int32_t good, uint32_t tags, float rate, const char* unit, const char* description) {
    PinSpec p;
    // The index is the list size before the push, so rule pins number on from the link pins
    // already in the list.
    p.index = static_cast<int32_t>(list.size());
    p.is_input = input ? 1 : 0;
    p.is_synthetic = 1;
    p.name = name;
    p.link_kind = kind;
    p.medium = medium;
    p.good = good;
    p.phys_tags = tags;
    p.rate = rate;
    p.unit = unit;
    p.description = description;
    list.push_back(std::move(p));
}

int32_t good_index(const Catalog& cat, const char* code) {
    auto it = cat.good_by_code.find(code);
    // Returns -1 when the code is not in good_by_code; step 2 tests for that value before adding
    // some of its pins.
    return it == cat.good_by_code.end() ? -1 : it->second;
}

}  // namespace

// Step 1 must finish before step 2. The OUT-SIG and OUT-FLUE checks look at the outputs that links
// created, and the rule pins' indices continue after the link pins.
void build_role_pins(Catalog& cat) {
    // Step 1: the pins born of links, in link order.
    for (const CanonicalLink& l : cat.links) {
        const uint32_t tags = link_tags(cat, l);

        auto from_role = cat.role_by_code.find(l.from_code);
        // The from end is tried first as a role, then as an environment code starting with '~',
        // then as a stockpile code starting with '$'; any other code is skipped.
        if (from_role != cat.role_by_code.end()) {
            RoleSpec& r = cat.roles[static_cast<size_t>(from_role->second)];
            r.outputs.push_back(link_pin(cat, l, tags, false, r.outputs.size()));
        } else if (!l.from_code.empty() && l.from_code[0] == '~') {
            auto it = cat.env_by_code.find(l.from_code);
            if (it != cat.env_by_code.end()) {
                EnvSpec& e = cat.envs[static_cast<size_t>(it->second)];
                // An environment takes only the first good it sees, but it gathers tags from every
                // link leaving it.
                if (e.good < 0 && l.good >= 0) e.good = l.good;
                e.phys_tags |= tags;
            }
        } else if (!l.from_code.empty() && l.from_code[0] == '$') {
            touch_stock(cat, l.from_code, l, tags);
        }

        // The to end checks only roles and '$' stockpiles, so a link into a '~' code adds nothing
        // on this side.
        auto to_role = cat.role_by_code.find(l.to_code);
        if (to_role != cat.role_by_code.end()) {
            RoleSpec& r = cat.roles[static_cast<size_t>(to_role->second)];
            r.inputs.push_back(link_pin(cat, l, tags, true, r.inputs.size()));
        } else if (!l.to_code.empty() && l.to_code[0] == '$') {
            touch_stock(cat, l.to_code, l, tags);
        }
    }

    // Step 2: the rule pins, role by role.
    const int32_t smoke = good_index(cat, "SMOKE");
    const int32_t tools = good_index(cat, "TOOLS");
    const int32_t mech = good_index(cat, "MECHANICAL_WORK");
    constexpr uint32_t kSignalBits = PhysTag::SENSOR_SIGNAL | PhysTag::RELAY_COMMAND;

    for (RoleSpec& r : cat.roles) {
        // Crew scales most rule-pin rates. With crew 0 those rates are 0, because rule pins get no
        // 0.1 floor.
        const float c = static_cast<float>(r.crew);
        if (r.is_carrier) {
            // Carrier pins take any good (good -1) at 120 kg per crew member, so crew 3 gives 360
            // kg each way.
            add_rule_pin(r.inputs, true, "IN-ANY", LinkKind::MATERIAL, MediumKind::BARROW, -1,
                         kSignalBits | PhysTag::UNIVERSAL_PAYLOAD, 120.0f * c, "kg",
                         "Universal carrier pickup (any good or message)");
            add_rule_pin(r.outputs, false, "OUT-ANY", LinkKind::MATERIAL, MediumKind::BARROW, -1,
                         kSignalBits | PhysTag::UNIVERSAL_PAYLOAD, 120.0f * c, "kg",
                         "Universal carrier delivery (relays upstream good)");
        }
        // A signal role gets OUT-SIG only when no link has already given it a SIGNAL or COMMAND
        // output.
        if (r.is_signal && std::none_of(r.outputs.begin(), r.outputs.end(), [](const PinSpec& p) {
                return p.link_kind == LinkKind::SIGNAL || p.link_kind == LinkKind::COMMAND;
            }))
            add_rule_pin(r.outputs, false, "OUT-SIG", LinkKind::COMMAND, MediumKind::VOICE, -1, kSignalBits, 24.0f,
                         "msg", "Control signal / threshold state output");
        // OUT-FLUE needs SMOKE in the catalog and a thermal role with no smoke output yet. It runs
        // 40 kg per crew member, so crew 2 gives 80 kg.
        if (smoke >= 0 && r.is_thermal &&
            std::none_of(r.outputs.begin(), r.outputs.end(), [smoke](const PinSpec& p) { return p.good == smoke; }))
            add_rule_pin(r.outputs, false, "OUT-FLUE", LinkKind::MATERIAL, MediumKind::PIPE, smoke,
                         PhysTag::WASTE_HEAT_FLUE, 40.0f * c, "kg",
                         "Exhaust flue heat (pipe to warm shelters or drying sheds)");
        // Every role gets IN-GATE at rate 1, whatever its flags.
        add_rule_pin(r.inputs, true, "IN-GATE", LinkKind::COMMAND, MediumKind::VOICE, -1, kSignalBits, 1.0f, "msg",
                     "Relay gate / automatic shift enable-disable control");
        // Non-signal roles get IN-PWR even when MECHANICAL_WORK is missing, in which case its good
        // is -1. It runs 8 kWh per crew member.
        if (!r.is_signal)
            add_rule_pin(r.inputs, true, "IN-PWR", LinkKind::MECH_WORK, MediumKind::SHAFT, mech,
                         PhysTag::MECH_TORQUE_KWH, 8.0f * c, "kWh",
                         "Mechanical / draft power assist (+80% output, -45% worker kcal burn)");
        // Every role gets IN-HEAT at a fixed 15 kg. Its good is -1 when SMOKE is missing.
        add_rule_pin(r.inputs, true, "IN-HEAT", LinkKind::MATERIAL, MediumKind::PIPE, smoke,
                     PhysTag::SOLID_FUEL | PhysTag::WASTE_HEAT_FLUE, 15.0f, "kg",
                     "Workspace heating (flue heat pipe or charcoal brazier against frost)");
        // IN-TOOL needs TOOLS in the catalog and is skipped for signal roles. It runs 0.5 per crew
        // member, so crew 4 gives 2 ea.
        if (tools >= 0 && !r.is_signal)
            add_rule_pin(r.inputs, true, "IN-TOOL", LinkKind::MATERIAL, MediumKind::HAND, tools, PhysTag::METAL_TOOL,
                         0.5f * c, "ea", "Forged tool & hardware upkeep (+35% role efficiency)");
    }
}

}  // namespace colony::catalog_detail
