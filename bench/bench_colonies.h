// Colonies the benchmarks run on: the sandbox with immortal colonists, and grown colonies made of copies of it.
#pragma once

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "world.h"

namespace colony::bench {

inline const char* catalog_path() { return COLONY_SOURCE_DIR "/data/colony.tsv"; }

inline std::unique_ptr<ColonyWorld> make_sandbox() {
    auto w = std::make_unique<ColonyWorld>();
    std::string err;
    if (!w->init(catalog_path(), kDefaultTerrainSeed, &err)) {
        std::fprintf(stderr, "catalog: %s\n", err.c_str());
        std::exit(1);
    }
    // The benchmarks run the colony for many game years; immortal colonists keep every step of
    // the hour at work instead of timing a lost colony that does nothing.
    w->immortal_colonists = true;
    return w;
}

// Empties the world of its sites, routes and parties and gives it colonists enough that the
// adults alone fill `crew` places (one colonist in 14 is a child, as populate_colonists makes them).
inline void empty_for_copies(ColonyWorld* w, int crew) {
    int people = crew;
    while (people - std::max(people / 14, 1) < crew) ++people;
    w->sites.clear();
    w->site_states.clear();
    w->pins.clear();
    w->routes.clear();
    w->scouts.clear();
    w->populate_colonists(people);
}

// Grows a colony out of copies of the sandbox layout: `clusters` copies of its sites on a grid
// 70 by 50 tiles apart (7 copies a row), each wired like the original (22 routes inside a copy:
// the layout's 20 and the 2 its sources wire themselves), and each copy after the first also fed
// by the one before it along the first eleven of those routes. A copy holds 21 sites and 33
// routes (22 for the first). The colony has colonists enough to crew every role site fully, as
// a colony grown in play would: the adults fill the crews and the children stay idle.
// grow_colony does it in a world that holds the sandbox layout (such as the game's own world at
// start-up); make_grown in a new sandbox.
inline void grow_colony(ColonyWorld* w, int clusters) {
    struct Spot {
        EndpointRef ep;
        float dx, dy;
        float stock;
    };
    std::vector<Spot> layout;
    int crew_per_copy = 0;
    for (size_t i = 0; i < w->sites.size(); ++i) {
        const SiteNode& s = w->sites[i];
        EndpointRef ep;
        ep.kind = s.kind;
        ep.index = s.catalog_index;
        layout.push_back({ep, s.x - w->base_x, s.y - w->base_y, w->state_of(static_cast<int32_t>(i)).stock});
        if (s.kind == EndpointKind::ROLE) crew_per_copy += s.crew_target;
    }
    std::vector<std::pair<int, int>> wires;
    for (const RouteWire& r : w->routes) wires.emplace_back(r.from_site, r.to_site);

    empty_for_copies(w, clusters * crew_per_copy);
    const int n = static_cast<int>(layout.size());
    for (int c = 0; c < clusters; ++c) {
        float ox = w->base_x + static_cast<float>((c % 7) * 70 - 210);
        float oy = w->base_y + static_cast<float>((c / 7) * 50 - 150);
        for (const Spot& s : layout) {
            int si = w->place_site(s.ep, ox + s.dx, oy + s.dy, true);
            w->state_of(si).stock = s.stock;
        }
        for (auto [a, b] : wires) w->connect_sites(c * n + a, c * n + b);
        if (c > 0) {
            for (size_t k = 0; k < wires.size() && k < 11; ++k)
                w->connect_sites((c - 1) * n + wires[k].first, c * n + wires[k].second);
        }
    }
    w->dispatch_scout(w->base_x - 28.0f, w->base_y + 18.0f, true);
    w->reset_histories();
}

inline std::unique_ptr<ColonyWorld> make_grown(int clusters) {
    auto w = make_sandbox();
    grow_colony(w.get(), clusters);
    return w;
}

// The benchmarks' colonies by size: about `sites` sites (whole copies of the sandbox layout, 21
// sites each) laid out, wired, upgraded and crewed as grow_colony lays them out, with the
// surroundings of every site charted, but built without the production hour and the technology
// step that every placement runs (which would take minutes at 20,000 sites) and without a log.
// The colonies of 1,000 to 20,000 sites that the hour's scale is measured on, and the colonies
// the loads are measured on, are all made here.
inline std::unique_ptr<ColonyWorld> make_colony(int sites) {
    auto w = make_sandbox();
    struct Spot {
        EndpointRef ep;
        float dx, dy, stock;
    };
    std::vector<Spot> layout;
    int crew_per_copy = 0;
    for (size_t i = 0; i < w->sites.size(); ++i) {
        const SiteNode& s = w->sites[i];
        layout.push_back({{s.kind, s.catalog_index}, s.x - w->base_x, s.y - w->base_y,
                          w->state_of(static_cast<int32_t>(i)).stock});
        if (s.kind == EndpointKind::ROLE) crew_per_copy += s.crew_target;
    }
    struct Wire {
        int from, to;
        ConnectionEval mode;
        RoadUpgrade upgrade;
    };
    std::vector<Wire> wires;
    for (const RouteWire& r : w->routes) wires.push_back({r.from_site, r.to_site, r.eval, r.road_upgrade});
    const int n = static_cast<int>(layout.size());
    const int clusters = std::max((sites + n - 1) / n, 1);
    w->log.clear();
    empty_for_copies(w.get(), clusters * crew_per_copy);
    size_t next_person = 0;
    auto wire = [&](int a, int b, const Wire& like) {
        const int32_t r = w->append_route(a, b, like.mode);
        w->routes[static_cast<size_t>(r)].road_upgrade = like.upgrade;
    };
    for (int c = 0; c < clusters; ++c) {
        const float ox = w->base_x + static_cast<float>((c % 7) * 70 - 210);
        const float oy = w->base_y + static_cast<float>((c / 7) * 50 - 150);
        for (const Spot& s : layout) {
            SiteRecord record = w->make_site_record(s.ep, ox + s.dx, oy + s.dy, true, {});
            SiteNode& site = record.node;
            record.state.stock = s.stock;
            w->terrain.reveal_circle(site.x, site.y, site.reveal_radius, true);
            while (static_cast<int>(site.crew.size()) < site.crew_target && next_person < w->people.size()) {
                Person& p = w->people[next_person++];
                if (p.child) continue;
                p.site = site.id;
                site.crew.push_back(p.id);
            }
            w->append_site(std::move(record));
        }
        for (const Wire& k : wires) wire(c * n + k.from, c * n + k.to, k);
        if (c > 0)
            for (size_t k = 0; k < wires.size() && k < 11; ++k)
                wire((c - 1) * n + wires[k].from, c * n + wires[k].to, wires[k]);
    }
    w->idle_count = 0;
    for (const Person& p : w->people)
        if (p.alive && !p.child && p.site < 0) ++w->idle_count;
    w->mark_structure_changed();   // the routes' upgrades were set by hand
    w->dispatch_scout(w->base_x - 28.0f, w->base_y + 18.0f, true);
    w->update_sites_and_production();
    w->update_global_ledger();
    w->reset_histories();
    return w;
}

// Opens the breaker of nine sites in ten (all but every tenth), as a player who has switched most
// of a colony off: those sites pause and their routes carry nothing.
inline void switch_off_most_sites(ColonyWorld& w) {
    for (size_t i = 0; i < w.sites.size(); ++i)
        if (i % 10 != 0) w.set_breaker(static_cast<int32_t>(i), false);
}

}  // namespace colony::bench
