// The terminal's site verbs: scout sends a party to a cell or a position, rename names a site, valve opens, shuts or toggles a site's breaker.
#include "qlm_terminal.h"

#include <cmath>
#include <optional>
#include <string>
#include <utility>

#include "qlm_terminal_format.h"
#include "terrain.h"
#include "text_util.h"
#include "world.h"

namespace colony {

namespace {

// The site a word names, or -1; never an index outside the site list.
int32_t site_of(const ColonyWorld& w, const std::string& word) {
    const int32_t i = w.find_site_by_identifier(word);
    return (i >= 0 && static_cast<size_t>(i) < w.sites.size()) ? i : -1;
}

constexpr const char* kInvalidScoutDestination = "Invalid scout destination. Use tile coordinate like 'V21'.";

// The reply when the world refuses a destination (not finite, or beyond the map's bound).
std::string beyond_map(float x, float y) {
    return qlm::format_line(qlm::kLineBytes, "Invalid scout destination: (%.0f, %.0f) lies beyond the map.", double(x),
                            double(y));
}

}  // namespace

void QLMTerminal::cmd_scout(const std::vector<std::string>& args) {
    if (!world) return;
    if (args.empty()) {
        print_error("Usage: scout <tile_id> (e.g. 'scout v21') or 'scout <tx> <ty>'");
        return;
    }
    // A grid reference: the party goes to the cell's centre. Further words are not read.
    float x = 0.0f, y = 0.0f;
    GridCoords cell;
    if (GridCoords::parse(args[0], x, y, &cell)) {
        if (world->dispatch_scout(x, y, false) < 0) {
            print_error(beyond_map(x, y));
            return;
        }
        print_success("Scout dispatched to Tile " + cell.to_string() + " (tx=" + std::to_string(qlm::whole(x)) +
                      ", ty=" + std::to_string(qlm::whole(y)) + ").");
        return;
    }
    // Two numbers: a position in tiles. Infinity, not-a-number and what a float cannot hold are
    // no position; a readable position beyond the map is refused by the world.
    if (args.size() >= 2) {
        const std::optional<float> px = text::read_number(args[0]);
        const std::optional<float> py = text::read_number(args[1]);
        if (px && py && std::isfinite(*px) && std::isfinite(*py)) {
            if (world->dispatch_scout(*px, *py, false) < 0) {
                print_error(beyond_map(*px, *py));
                return;
            }
            print_success("Scout dispatched to coordinates (" + std::to_string(qlm::whole(*px)) + ", " +
                          std::to_string(qlm::whole(*py)) + ").");
            return;
        }
    }
    print_error(kInvalidScoutDestination);
}

void QLMTerminal::cmd_rename(const std::vector<std::string>& args) {
    if (!world || args.size() < 2) {
        print_error("Usage: rename <#site_id | name> \"<new_name>\"");
        return;
    }
    const int32_t site = site_of(*world, args[0]);
    if (site < 0) {
        print_error("Site '" + args[0] + "' not found.");
        return;
    }
    // The world's one rule for names; an empty name clears it.
    world->rename_site(site, args[1]);
    const std::string& name = world->sites[static_cast<size_t>(site)].custom_name;
    print_success("Site #" + std::to_string(site + 1) + " callsign updated to \"" + name + "\".");
}

void QLMTerminal::cmd_valve(const std::vector<std::string>& args) {
    if (!world || args.empty()) {
        print_error("Usage: valve <site_id | name> [open | shut | toggle]");
        return;
    }
    const int32_t site = site_of(*world, args[0]);
    if (site < 0) {
        print_error("Site '" + args[0] + "' not found.");
        return;
    }
    // The words are compared exactly: "open", "shut" or "close"; anything else toggles. The valve
    // is the site's breaker, which production reads every hour and the save file keeps; the gate
    // beside it belongs to the signal routes, which set it again every hour.
    const std::string number = "Site #" + std::to_string(site + 1);
    // A removed site stays switched off for good (its removal shut it): no valve runs it again.
    if (is_decommissioned(world->sites[static_cast<size_t>(site)])) {
        print_error(number + " is decommissioned: its gate stays SHUT.");
        return;
    }
    const bool closed = world->sites[static_cast<size_t>(site)].breaker_closed;
    const std::string word = args.size() >= 2 ? args[1] : std::string();
    const bool open = word == "open" ? true : (word == "shut" || word == "close") ? false : !closed;
    world->set_breaker(site, open);
    world->refresh_outside_the_hour();
    // An open valve runs the site only while no signal holds its gate shut; the reply says which
    // holds, as the site's status does.
    if (open && !std::as_const(*world).state_of(site).gate_open) {
        print("[WARN] " + number + " valve is now OPEN, but a signal holds its gate SHUT.", QLMColor::Error);
        return;
    }
    print_success(number + " gate is now " + (open ? "OPEN." : "SHUT."));
}

}  // namespace colony
