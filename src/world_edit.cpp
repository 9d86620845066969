// Editing the colony: placing sites, wiring, upgrading and removing routes, decommissioning sites, wiring clusters, changing crews, naming sites and finishing construction at once.
//
// Sections:
//   1. Shared checks
//   2. Placing a site
//   3. Wiring routes
//   4. Removing, upgrading, cluster wiring, crews, names and finishing construction
#include <algorithm>
#include <cmath>
#include <string>
#include <unordered_set>

#include "text_util.h"
#include "world.h"
#include "world_limits.h"

namespace colony {

namespace {

// ---- 1. Shared checks ----

// A new site's buffer of one pin, filled to the given fraction of its placed capacity (an empty
// one holds 0 whatever its capacity).
PinBuffer new_pin_buffer(const PinSpec& pin, float fill) {
    PinBuffer b;
    b.pin_index = pin.index;
    b.good = pin.good;
    b.capacity = placed_buffer_capacity(pin);
    b.flow = 0.0f;
    b.signal = true;
    b.amount = fill > 0.0f ? fill * b.capacity : 0.0f;
    return b;
}

// A float cut towards zero to a whole number for a log text; values that no whole number
// holds print as 0 rather than converting out of range.
long long whole(float v) {
    if (!std::isfinite(v) || std::fabs(v) > 1.0e15f) return 0;
    return static_cast<long long>(v);
}

bool is_water_tile(TileFeature f) {
    return f == TileFeature::RIVER_CHANNEL || f == TileFeature::RAPIDS || f == TileFeature::SPRING_HEAD ||
           f == TileFeature::FEN_MARSH;
}

bool is_open_ground(TileFeature f) {
    return f == TileFeature::SURVEY_BENCH || f == TileFeature::LIGHT_TIMBER || f == TileFeature::OLD_GROWTH_TIMBER ||
           f == TileFeature::ARABLE_LOAM || f == TileFeature::WIND_CREST;
}

int floor_int(float v) { return static_cast<int>(std::floor(v)); }

// The feature of a tile: from the chunk cache where the map or the chart has built its chunk,
// else sampled. No chunk is built for it, so that sites standing apart (a loaded file may spread
// its thousands of sites over the land) cost the few tiles they read, not the chunks around them.
TileFeature feature_at(const TerrainMap& terrain, int tx, int ty) { return terrain.tile_feature(tx, ty); }

uint64_t pair_key(int from, int to) {
    return (static_cast<uint64_t>(static_cast<uint32_t>(from)) << 32) | static_cast<uint32_t>(to);
}

// Whether the tier of a mode is one of the two best: a canonical link or an exact commodity.
bool is_direct(const ConnectionEval& e) {
    return static_cast<int>(e.tier) <= static_cast<int>(CompatTier::EXACT_COMMODITY);
}

}  // namespace

float placed_buffer_capacity(const PinSpec& pin) { return std::max(3.0f * pin.rate, 50.0f); }

float placed_store_capacity(const Catalog& catalog, EndpointRef endpoint) {
    const int32_t ci = endpoint.index;
    if (endpoint.kind == EndpointKind::STOCK && ci >= 0 && static_cast<size_t>(ci) < catalog.stocks.size())
        return catalog.stocks[static_cast<size_t>(ci)].capacity;
    if (endpoint.kind == EndpointKind::ENV && ci >= 0 && static_cast<size_t>(ci) < catalog.envs.size())
        return 999999.0f;
    return SiteState{}.capacity;
}

// ---- 2. Placing a site ----

// Gives a colonist who is alive, an adult and without work a place in a site's crew.
static void assign_to_crew(ColonyWorld& w, int site, Person& p) {
    p.site = site;
    w.sites[site].crew.push_back(p.id);
    w.idle_count -= 1;
    w.mark_structure_changed();
}

// Moves a position off the water, unless the role is meant to stand in the river: to the centre of
// the nearest open tile within 6 tiles in each axis, or nowhere when there is none.
static void move_off_water(const TerrainMap& terrain, const RoleSpec* role, bool is_source, float& x, float& y) {
    bool may_move = !is_source;
    if (role && role->affinity == TerrainAffinity::RIVER &&
        (role->title.find("RIVER") != std::string::npos || role->title.find("WHEEL") != std::string::npos ||
         role->title.find("WEIR") != std::string::npos || role->title.find("SLUICE") != std::string::npos))
        may_move = false;
    if (!may_move) return;
    const int tx = floor_int(x), ty = floor_int(y);
    if (!is_water_tile(feature_at(terrain, tx, ty))) return;
    int best = -1;
    int bx = 0, by = 0;
    for (int dy = -6; dy <= 6; ++dy)
        for (int dx = -6; dx <= 6; ++dx) {
            if (!is_open_ground(feature_at(terrain, tx + dx, ty + dy))) continue;
            const int d2 = dx * dx + dy * dy;
            if (best < 0 || d2 < best) {
                best = d2;
                bx = tx + dx;
                by = ty + dy;
            }
        }
    if (best >= 0) {
        x = static_cast<float>(bx) + 0.5f;
        y = static_cast<float>(by) + 0.5f;
    }
}

SiteRecord ColonyWorld::make_site_record(EndpointRef endpoint, float x, float y, bool force,
                                         const std::vector<int32_t>& nearby_sources) {
    const int kind = static_cast<int>(endpoint.kind);
    const int ci = endpoint.index;
    const RoleSpec* role = nullptr;
    if (kind == static_cast<int>(EndpointKind::ROLE) && ci >= 0 && ci < static_cast<int>(catalog.roles.size()))
        role = &catalog.roles[ci];
    const bool is_source = kind == static_cast<int>(EndpointKind::ENV);

    // 2. The record.
    SiteRecord record;
    SiteNode& s = record.node;
    SiteState& st = record.state;
    s.id = static_cast<int32_t>(sites.size());
    s.kind = endpoint.kind;
    s.catalog_index = ci;
    s.x = x;
    s.y = y;
    s.elevation_m = terrain.sample_elevation_m(x, y);
    s.tile_feature = feature_at(terrain, floor_int(x), floor_int(y));
    s.built = is_source || force;
    s.build_progress = s.built ? 1.0f : 0.15f;
    const float h = std::max(0.0f, 0.16f * (s.elevation_m - 75.0f));
    s.reveal_radius = 8.5f + h;
    std::string tag_number = "#";
    tag_number += std::to_string(s.id + 1);

    // 3. By kind.
    if (role) {
        s.unit_index = role->unit_index;
        s.label = role->title;
        s.callsign = role->designation + tag_number;
        s.crew_target = role->crew;
        s.is_scout_or_lookout = is_role_scout_or_lookout(*role);
        if (s.is_scout_or_lookout) s.reveal_radius = 16.0f + 1.6f * h;
    } else if (kind == static_cast<int>(EndpointKind::STOCK) && ci >= 0 &&
               ci < static_cast<int>(catalog.stocks.size())) {
        const StockSpec& spec = catalog.stocks[ci];
        s.label = spec.code;
        s.callsign = spec.designation + tag_number;
        s.crew_target = 0;
        st.capacity = placed_store_capacity(catalog, endpoint);
        st.stock = 0.0f;
        s.reveal_radius = 6.5f;
    } else if (is_source && ci >= 0 && ci < static_cast<int>(catalog.envs.size())) {
        const EnvSpec& env = catalog.envs[ci];
        s.label = "~" + env.code;
        s.callsign = env.designation + tag_number;
        s.crew_target = 0;
        st.capacity = placed_store_capacity(catalog, endpoint);
        st.stock = 999999.0f;
        s.reveal_radius = 5.0f;
    }
    if (!role) return record;

    // 4. Yield: ground that suits the role, around it, or a source nearby that feeds it directly.
    s.yield_multiplier = 1.0f;
    const TerrainAffinity need = role->affinity;
    if (need != TerrainAffinity::ANY) {
        bool suits = terrain.feature_affinity(s.tile_feature) == need;
        const int tx = floor_int(x), ty = floor_int(y);
        for (int dy = -3; dy <= 3 && !suits; ++dy)
            for (int dx = -3; dx <= 3 && !suits; ++dx)
                suits = terrain.feature_affinity(feature_at(terrain, tx + dx, ty + dy)) == need;
        const EndpointRef to{EndpointKind::ROLE, ci};
        // Each kind of source is asked once: many sources of a kind nearby (a loaded file may
        // stack thousands) cost a distance each, not a connection worked out each.
        std::vector<uint8_t> asked;
        for (int32_t k : nearby_sources) {
            if (suits) break;
            const SiteNode& o = sites[static_cast<size_t>(k)];
            if (o.kind != EndpointKind::ENV) continue;
            const float ddx = o.x - x, ddy = o.y - y;
            if (ddx * ddx + ddy * ddy > kSourceReach * kSourceReach) continue;
            if (o.catalog_index >= 0 && static_cast<size_t>(o.catalog_index) < catalog.envs.size()) {
                if (asked.empty()) asked.assign(catalog.envs.size(), 0);
                if (asked[static_cast<size_t>(o.catalog_index)]) continue;
                asked[static_cast<size_t>(o.catalog_index)] = 1;
            }
            suits = is_direct(catalog.evaluate_connection(EndpointRef{o.kind, o.catalog_index}, to, -1));
        }
        if (suits) s.yield_multiplier = 1.4f;
    }

    // 5. Pin buffers.
    for (const PinSpec& pin : role->inputs) {
        const bool harvest = is_env_harvest_pin(catalog, *role, pin);
        record.inputs.push_back(new_pin_buffer(pin, harvest ? 0.8f : s.built ? 0.25f : 0.0f));
    }
    for (const PinSpec& pin : role->outputs) record.outputs.push_back(new_pin_buffer(pin, s.built ? 0.2f : 0.0f));
    return record;
}

int32_t ColonyWorld::lay_out_site(EndpointRef endpoint, float x, float y, bool force) {
    if (!within_map_bound(x, y)) return -1;
    // A save file holds so many sites at most: the colony places no more, so that it still saves.
    if (sites_full()) {
        if (!sites_full_told) {
            sites_full_told = true;
            push_log(2, -1, "SITE REGISTER FULL: the colony holds " + std::to_string(sites.size()) +
                                " sites, the most a save file keeps; no new site will be placed.");
        }
        return -1;
    }

    const int ci = endpoint.index;
    const RoleSpec* role = nullptr;
    if (endpoint.kind == EndpointKind::ROLE && ci >= 0 && ci < static_cast<int>(catalog.roles.size()))
        role = &catalog.roles[ci];

    // 1. Off the water, unless the role is meant to stand in the river.
    move_off_water(terrain, role, endpoint.kind == EndpointKind::ENV, x, y);

    // 2 to 5. The record, its yield and its pin buffers; a removed source feeds nothing.
    std::vector<int32_t> sources;
    for (size_t k = 0; k < sites.size(); ++k)
        if (sites[k].kind == EndpointKind::ENV && !is_decommissioned(sites[k])) sources.push_back(static_cast<int32_t>(k));
    SiteRecord record = make_site_record(endpoint, x, y, force, sources);
    SiteNode& s = record.node;

    // 7. Name (the site is not in the list yet; its own id is left out of the count).
    if (s.custom_name.empty()) s.custom_name = generate_callsign_for_site(s);

    // 8. Its surroundings are charted and in sight at once.
    terrain.reveal_circle(x, y, s.reveal_radius, true);

    // 9. Append, then (6) crew it from the idle adults.
    const int index = append_site(std::move(record));
    if (role) {
        SiteNode& site = sites[index];
        for (Person& p : people) {
            if (static_cast<int>(site.crew.size()) >= site.crew_target) break;
            if (p.alive && !p.child && p.site < 0) assign_to_crew(*this, index, p);
        }
    }

    // 10. Log.
    const SiteNode& placed = sites[index];
    std::string line = placed.built ? "PLACED [" : "BLUEPRINT STAKED [";
    line += placed.callsign + "] " + placed.label + " @ (" + std::to_string(whole(placed.x)) + "," +
            std::to_string(whole(placed.y)) + " | " + std::to_string(whole(placed.elevation_m)) + "m)";
    push_log(0, index, line);

    // 11. Sources close by that feed the new role directly are wired to it.
    if (role && sites.size() >= 2) {
        const EndpointRef to{EndpointKind::ROLE, ci};
        for (int i = 0; i < index; ++i) {
            const SiteNode& o = sites[i];
            if (o.kind != EndpointKind::ENV || is_decommissioned(o)) continue;
            const float ddx = o.x - sites[index].x, ddy = o.y - sites[index].y;
            if (ddx * ddx + ddy * ddy > kSourceReach * kSourceReach) continue;
            const ConnectionEval mode = catalog.evaluate_connection(EndpointRef{o.kind, o.catalog_index}, to, -1);
            if (is_direct(mode)) connect_sites(i, index, mode);
        }
    }

    return index;
}

namespace {

// 12. The site step after a placement (a production hour, or in play the refresh that passes no
// time), then the technology step; nothing for a placement refused.
int32_t show_placed(ColonyWorld& w, int32_t index, bool production_hour) {
    if (index < 0) return index;
    if (production_hour)
        w.update_sites_and_production();
    else
        w.refresh_outside_the_hour(index);
    w.update_tech_and_commissions();
    return index;
}

}  // namespace

int32_t ColonyWorld::place_site(EndpointRef endpoint, float x, float y, bool force) {
    return show_placed(*this, lay_out_site(endpoint, x, y, force), true);
}

int32_t ColonyWorld::place_site_in_play(EndpointRef endpoint, float x, float y, bool force) {
    return show_placed(*this, lay_out_site(endpoint, x, y, force), false);
}

bool ColonyWorld::sites_full() const { return sites.size() >= save_limits::max_of(save_limits::Kind::SITE); }

// ---- 3. Wiring routes ----

namespace {

// The road upgrade that suits a medium: barrows run on graded tracks, wagons on paved roads,
// flumes in masonry, pipes and shafts on the fifth upgrade; other media on none.
RoadUpgrade upgrade_for_medium(MediumKind medium) {
    switch (medium) {
        case MediumKind::BARROW: return RoadUpgrade::GRADED_BARROW_TRACK;
        case MediumKind::WAGON: return RoadUpgrade::PAVED_ROAD;
        case MediumKind::FLUME: return RoadUpgrade::MASONRY_FLUME;
        case MediumKind::PIPE:
        case MediumKind::SHAFT: return RoadUpgrade::UPGRADE_5;
        default: return RoadUpgrade::NONE;
    }
}

// The road upgrade a new route of a medium starts with: its upgrade, once that is unlocked.
RoadUpgrade starting_upgrade(const ColonyWorld& w, MediumKind medium) {
    const RoadUpgrade upgrade = upgrade_for_medium(medium);
    if (upgrade == RoadUpgrade::NONE || !w.is_road_upgrade_unlocked(upgrade)) return RoadUpgrade::NONE;
    return upgrade;
}

}  // namespace

int32_t ColonyWorld::append_route(int32_t from, int32_t to, const ConnectionEval& mode) {
    RouteWire r;
    r.id = static_cast<int32_t>(routes.size());
    r.from_site = from;
    r.to_site = to;
    const SiteNode& a = sites[static_cast<size_t>(from)];
    const SiteNode& b = sites[static_cast<size_t>(to)];
    r.eval = mode;
    r.medium = r.eval.medium;
    r.effect = route_effect_of(r.eval);
    r.profile = terrain.analyze_route(a.x, a.y, b.x, b.y, r.medium, kRouteProfileSamples);
    return adopt_route(std::move(r));
}

int32_t ColonyWorld::connect_sites(int32_t from, int32_t to, const std::optional<ConnectionEval>& mode) {
    const int n = static_cast<int>(sites.size());
    if (from < 0 || from >= n || to < 0 || to >= n || from == to) return -1;
    // A decommissioned site takes no new routes.
    if (is_decommissioned(sites[from]) || is_decommissioned(sites[to])) return -1;
    for (size_t i = 0; i < routes.size(); ++i)
        if (routes[i].from_site == from && routes[i].to_site == to) return static_cast<int32_t>(i);
    // A save file holds so many routes at most: the colony makes no more, so that it still saves.
    if (routes.size() >= save_limits::max_of(save_limits::Kind::ROUTE)) {
        if (!routes_full_told) {
            routes_full_told = true;
            push_log(2, -1, "ROUTE NETWORK FULL: the colony holds " + std::to_string(routes.size()) +
                                " routes, the most a save file keeps; no new route will be made.");
        }
        return -1;
    }

    const SiteNode& a = sites[from];
    const SiteNode& b = sites[to];
    const int index = append_route(
        from, to,
        mode ? *mode
             : catalog.evaluate_connection(EndpointRef{a.kind, a.catalog_index}, EndpointRef{b.kind, b.catalog_index},
                                           -1));
    RouteWire& r = routes[static_cast<size_t>(index)];
    r.road_upgrade = starting_upgrade(*this, r.medium);
    push_log(3, to, "WIRED [" + a.callsign + " -> " + b.callsign + "] " + r.eval.title);
    update_tech_and_commissions();
    return index;
}

int32_t ColonyWorld::connect_sites_in_play(int32_t from, int32_t to, const std::optional<ConnectionEval>& mode) {
    const int32_t route = connect_sites(from, to, mode);
    if (route >= 0) {
        const int32_t ends[] = {from, to};
        refresh_outside_the_hour(ends);
    }
    return route;
}

// ---- 4. Removing, upgrading, cluster wiring, crews, names and finishing construction ----

namespace {

// Frees a colonist from its work site; an adult who is alive becomes idle.
void release(ColonyWorld& w, int32_t person) {
    Person* p = w.person_by_id(person);
    if (p == nullptr) return;
    p->site = -1;
    if (p->alive && !p->child) w.idle_count += 1;
}

}  // namespace

void show_decommissioned(SiteNode& s, SiteState& st) {
    s.label = std::string(kDecommissionedLabel);
    st.status.word = SiteWord::DECOMMISSIONED;
    st.status.report = SiteReport::NONE;
    st.status_code = -1;
    st.efficiency = 0.0f;
    st.output_rate = 0.0f;
}

bool ColonyWorld::remove_site(int32_t site) {
    if (site < 0 || site >= static_cast<int>(sites.size())) return false;
    SiteNode& s = sites[site];
    for (int32_t id : s.crew) release(*this, id);
    s.crew.clear();
    s.breaker_closed = false;
    show_decommissioned(s, state_of(site));
    mark_structure_changed();
    std::vector<uint8_t> doomed(routes.size(), 0);
    for (size_t r = 0; r < routes.size(); ++r)
        doomed[r] = routes[r].from_site == site || routes[r].to_site == site ? 1 : 0;
    erase_routes(doomed);
    return true;
}

bool ColonyWorld::remove_site_in_play(int32_t site) {
    if (site < 0 || site >= static_cast<int>(sites.size())) return false;
    // The far ends are read before remove_site deletes the routes that name them.
    std::vector<int32_t> touched = {site};
    for (const RouteWire& r : routes) {
        if (r.from_site == site) touched.push_back(r.to_site);
        else if (r.to_site == site) touched.push_back(r.from_site);
    }
    remove_site(site);
    refresh_outside_the_hour(touched);
    return true;
}

bool ColonyWorld::remove_route(int32_t route) {
    if (route < 0 || route >= static_cast<int>(routes.size())) return false;
    std::vector<uint8_t> doomed(routes.size(), 0);
    doomed[static_cast<size_t>(route)] = 1;
    erase_routes(doomed);
    return true;
}

bool ColonyWorld::remove_route_in_play(int32_t route) {
    if (route < 0 || route >= static_cast<int>(routes.size())) return false;
    const int32_t ends[] = {routes[static_cast<size_t>(route)].from_site, routes[static_cast<size_t>(route)].to_site};
    remove_route(route);
    refresh_outside_the_hour(ends);
    return true;
}

void ColonyWorld::upgrade_route(int32_t route, RoadUpgrade upgrade) {
    if (route < 0 || route >= static_cast<int>(routes.size())) return;
    routes[route].road_upgrade = upgrade;
    mark_structure_changed();
    push_log(3, routes[route].to_site, "UPGRADED ROUTE #" + std::to_string(route + 1) + " INFRASTRUCTURE.");
}

int32_t ColonyWorld::auto_wire_cluster(const std::vector<int32_t>& list) {
    const int n = static_cast<int>(sites.size());
    std::unordered_set<uint64_t> wired;
    wired.reserve(routes.size() * 2 + 8);
    for (const RouteWire& r : routes) wired.insert(pair_key(r.from_site, r.to_site));
    int count = 0;
    for (int a : list) {
        if (a < 0 || a >= n) continue;
        for (int b : list) {
            if (b < 0 || b >= n || b == a) continue;
            if (wired.count(pair_key(a, b))) continue;
            const ConnectionEval mode =
                catalog.evaluate_connection(EndpointRef{sites[a].kind, sites[a].catalog_index},
                                            EndpointRef{sites[b].kind, sites[b].catalog_index}, -1);
            if (!is_direct(mode)) continue;
            if (connect_sites(a, b, mode) < 0) continue;
            wired.insert(pair_key(a, b));
            ++count;
        }
    }
    return count;
}

int32_t ColonyWorld::auto_wire_cluster_in_play(const std::vector<int32_t>& list) {
    // Routes are only appended while a cluster is wired, so the new ones follow the old.
    const size_t before = routes.size();
    const int32_t count = auto_wire_cluster(list);
    std::vector<int32_t> ends;
    for (size_t r = before; r < routes.size(); ++r) {
        ends.push_back(routes[r].from_site);
        ends.push_back(routes[r].to_site);
    }
    // A site may stand at the ends of several new routes; the refresh takes it once either way.
    if (!ends.empty()) refresh_outside_the_hour(ends);
    return count;
}

void ColonyWorld::adjust_site_workers(int32_t site, int32_t delta) {
    if (site < 0 || site >= static_cast<int>(sites.size())) return;
    if (sites[site].kind != EndpointKind::ROLE) return;
    if (delta < 0) {
        std::vector<int32_t>& crew = sites[site].crew;
        const size_t n = std::min(static_cast<size_t>(-static_cast<long long>(delta)), crew.size());
        for (size_t i = 0; i < n; ++i) {
            const int32_t id = crew.back();
            crew.pop_back();
            release(*this, id);
            mark_structure_changed();
        }
    } else if (delta > 0) {
        size_t next = 0;
        for (int k = 0; k < delta; ++k) {
            while (next < people.size() && !(people[next].alive && !people[next].child && people[next].site < 0)) ++next;
            if (next >= people.size()) break;
            assign_to_crew(*this, site, people[next]);
        }
    }
    sites[site].crew_target = std::max(static_cast<int32_t>(sites[site].crew.size()), 1);
}

void ColonyWorld::staff_site(int32_t site, int32_t delta) {
    adjust_site_workers(site, delta);
    refresh_outside_the_hour(site);
}

bool ColonyWorld::rename_site(int32_t site, std::string_view name) {
    if (site < 0 || static_cast<size_t>(site) >= sites.size()) return false;
    sites[static_cast<size_t>(site)].custom_name = text::utf8_cut(text::without_controls(name), kSiteNameMaxBytes);
    return true;
}

void ColonyWorld::finish_construction(int32_t site) {
    if (site < 0 || static_cast<size_t>(site) >= sites.size()) return;
    SiteNode& s = sites[static_cast<size_t>(site)];
    s.built = true;
    s.build_progress = 1.0f;
    mark_structure_changed();
    refresh_outside_the_hour(site);
}

}  // namespace colony
