// The terminal's route verbs: route wires one site to another, sever removes a route by number or by its two sites, isolate cuts every route of a site.
#include "qlm_terminal.h"

#include <optional>
#include <string>
#include <vector>

#include "qlm_terminal_format.h"
#include "text_util.h"
#include "world.h"
#include "world_limits.h"

namespace colony {

namespace {

// The site a word names, or -1; never an index outside the site list.
int32_t site_of(const ColonyWorld& w, const std::string& word) {
    const int32_t i = w.find_site_by_identifier(word);
    return (i >= 0 && static_cast<size_t>(i) < w.sites.size()) ? i : -1;
}

// The first route, in index order, from `from` to `to` (that direction only), or -1.
int32_t route_between(const ColonyWorld& w, int32_t from, int32_t to) {
    for (size_t i = 0; i < w.routes.size(); ++i)
        if (w.routes[i].from_site == from && w.routes[i].to_site == to) return static_cast<int32_t>(i);
    return -1;
}

// Why the world refused to wire two sites that were found and differ.
std::string refusal_reason(const ColonyWorld& w, int32_t from, int32_t to) {
    for (int32_t s : {from, to}) {
        const SiteNode& site = w.sites[static_cast<size_t>(s)];
        if (is_decommissioned(site))
            return "Failed to establish route: site #" + std::to_string(s + 1) + " [" + site.display_name() +
                   "] is decommissioned.";
    }
    return "Failed to establish route: physical pins incompatible or duplicate connection.";
}

}  // namespace

void QLMTerminal::cmd_route(const std::vector<std::string>& args) {
    if (args.size() < 3) {
        print_error("Usage: route <src> -> <dst> [--medium <type>]");
        return;
    }
    if (args[1] != "->" && args[1] != "=>") {
        print_error("Expected '->' operator between source and destination pins.");
        return;
    }
    if (!world) {
        print_error("Source site '" + args[0] + "' not found.");
        return;
    }
    ColonyWorld& w = *world;
    // Both lookups come before either result is judged. Words after the destination (such as
    // "--medium PIPE") are not read: the world picks the best mode for the two sites.
    const int32_t from = site_of(w, args[0]);
    const int32_t to = site_of(w, args[2]);
    if (from < 0) {
        print_error("Source site '" + args[0] + "' not found.");
        return;
    }
    if (to < 0) {
        print_error("Destination site '" + args[2] + "' not found.");
        return;
    }
    if (from == to) {
        print_error("Cannot connect a site to itself.");
        return;
    }
    if (route_between(w, from, to) >= 0) {
        print_error("Failed to establish route: physical pins incompatible or duplicate connection.");
        return;
    }
    if (w.routes.size() >= save_limits::max_of(save_limits::Kind::ROUTE)) {
        print_error("Cannot establish route: " + save_limits::at_most_text(save_limits::Kind::ROUTE) + ".");
        return;
    }
    const int32_t id = w.connect_sites_in_play(from, to);
    if (id < 0 || static_cast<size_t>(id) >= w.routes.size()) {
        print_error(refusal_reason(w, from, to));
        return;
    }
    const RouteWire& r = w.routes[static_cast<size_t>(id)];
    const float eff_pct = r.eval.efficiency * 100.0f;
    print_success(qlm::format_line(qlm::kLineBytes, "Route #%d established [%s -> %s] (Tier %d: %s, Eff: %.1f%%)",
                                   id + 1, w.sites[static_cast<size_t>(from)].display_name().c_str(),
                                   w.sites[static_cast<size_t>(to)].display_name().c_str(),
                                   static_cast<int>(r.eval.tier), r.eval.code.c_str(), double(eff_pct)));
}

void QLMTerminal::cmd_sever(const std::vector<std::string>& args) {
    if (args.empty()) {
        print_error("Usage: sever <route_id> or sever <src> -> <dst>");
        return;
    }
    if (!world) {
        print_error("Route not found.");
        return;
    }
    ColonyWorld& w = *world;

    // By number, tried first whatever follows: "#7", "7" or "7x" name route #7. Numbers below 1
    // name no route (and "-2147483648" must not wrap round when made an index).
    std::string_view first = args[0];
    if (!first.empty() && first.front() == '#') first.remove_prefix(1);
    if (std::optional<int32_t> n = text::read_whole_number(first); n && *n >= 1) {
        if (w.remove_route_in_play(*n - 1)) {
            print_success("Route #" + std::to_string(*n) + " severed. Pins released.");
            return;
        }
    }

    // By its two sites; only "->" forms the pair here.
    if (args.size() >= 3 && args[1] == "->") {
        const int32_t from = site_of(w, args[0]);
        const int32_t to = site_of(w, args[2]);
        if (from >= 0 && to >= 0) {
            const int32_t r = route_between(w, from, to);
            if (r >= 0 && w.remove_route_in_play(r)) {
                print_success("Route between " + args[0] + " and " + args[2] + " severed.");
                return;
            }
        }
    }
    print_error("Route not found.");
}

void QLMTerminal::cmd_isolate(const std::vector<std::string>& args) {
    if (args.empty()) {
        print_error("Usage: isolate <site_id | name>");
        return;
    }
    const int32_t site = world ? site_of(*world, args[0]) : -1;
    if (site < 0) {
        print_error("Site '" + args[0] + "' not found.");
        return;
    }
    ColonyWorld& w = *world;
    // Backwards, so a removal (which moves the later routes down by one) never moves a route that
    // is still to be visited.
    // The site and every site it was wired to show the cut at once, worked out once for them all.
    int count = 0;
    std::vector<int32_t> ends = {site};
    for (size_t i = w.routes.size(); i-- > 0;) {
        if (i >= w.routes.size()) continue;
        const RouteWire& r = w.routes[i];
        if (r.from_site != site && r.to_site != site) continue;
        const int32_t other = r.from_site == site ? r.to_site : r.from_site;
        if (!w.remove_route(static_cast<int32_t>(i))) continue;
        ends.push_back(other);
        ++count;
    }
    if (count > 0) w.refresh_outside_the_hour(ends);
    print_success("Site #" + std::to_string(site + 1) + " [" + w.sites[static_cast<size_t>(site)].display_name() +
                  "] isolated. " + std::to_string(count) + " route(s) dismantled.");
}

}  // namespace colony
