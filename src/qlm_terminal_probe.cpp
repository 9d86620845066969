// The terminal's pin probe: what one site holds at each of its input and output pins.
#include "qlm_terminal.h"

#include <string>

#include "qlm_terminal_format.h"
#include "world.h"

namespace colony {

void QLMTerminal::cmd_probe(const std::vector<std::string>& args) {
    if (args.empty()) {
        print_error("Usage: probe <#site_id | name | unit_code>");
        return;
    }
    const int32_t index = world ? world->find_site_by_identifier(args[0]) : -1;
    if (index < 0 || static_cast<size_t>(index) >= world->sites.size()) {
        print_error("Site '" + args[0] + "' not found.");
        return;
    }
    const SiteNode& s = world->sites[static_cast<size_t>(index)];
    const ColonyWorld& w = *world;
    const std::span<const PinBuffer> inputs = w.inputs_of(index);
    const std::span<const PinBuffer> outputs = w.outputs_of(index);
    print("PROBING PIN MATRIX: " + s.display_name() + " (" + s.callsign + ")", QLMColor::Header);

    // Pins are numbered by their place in the list, from 1. Amounts are in the pin's good's own
    // unit; an input's flow is the running total its routes have delivered, not a rate.
    const Catalog& catalog = w.catalog;
    print("  Inputs (" + std::to_string(inputs.size()) + "):", QLMColor::Normal);
    for (size_t i = 0; i < inputs.size(); ++i) {
        const PinBuffer& b = inputs[i];
        const std::string unit = qlm::unit_after(catalog, b.good);
        print(qlm::format_line(qlm::kPinLineBytes, "    [IN-%d] Qty: %.1f / %.1f%s (Flow total: %.1f%s)",
                               static_cast<int>(i + 1), double(b.amount), double(b.capacity), unit.c_str(),
                               double(b.flow), unit.c_str()),
              QLMColor::Normal);
    }
    print("  Outputs (" + std::to_string(outputs.size()) + "):", QLMColor::Normal);
    for (size_t i = 0; i < outputs.size(); ++i) {
        const PinBuffer& b = outputs[i];
        print(qlm::format_line(qlm::kPinLineBytes, "    [OUT-%d] Qty: %.1f / %.1f%s", static_cast<int>(i + 1),
                               double(b.amount), double(b.capacity), qlm::unit_after(catalog, b.good).c_str()),
              QLMColor::Normal);
    }
}

}  // namespace colony
