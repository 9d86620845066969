// The hour's plan of the colony's structure: which sites and routes take part in which hourly step and what those steps need of their records, worked out again only when the structure changed; and the changes of structure the screens make.
//
// Sections:
//   1. The sites: their production step, crew, work facts, stocks, ledger entries and sight
//   2. The routes: signal routes, material routes that can work, sensors' readings
//   3. The milestones' counts
//   4. hour_plan: worked out when the structure version moved, checked in the test build
//   5. Breakers, sensors' settings and active flags
#include <algorithm>
#include <cstdio>
#include <bit>
#include <cmath>
#include <cstdlib>

#include "world.h"

namespace colony {

namespace {

bool in_range(const std::vector<SiteNode>& sites, int32_t index) {
    return index >= 0 && static_cast<size_t>(index) < sites.size();
}

bool has(const std::string& text, const char* word) { return text.find(word) != std::string::npos; }

// ---- 1. The sites ----

// What production does with a site: by whether it is removed, names a record, is built, and by
// its kind, breaker and crew.
SiteStep step_of(const ColonyWorld& w, const SiteNode& s) {
    if (is_decommissioned(s)) return SiteStep::REMOVED;
    if (w.is_inert(s)) return SiteStep::INERT;
    if (!s.built) return SiteStep::BLUEPRINT;
    if (s.kind == EndpointKind::ENV) return SiteStep::SOURCE;
    if (s.kind == EndpointKind::STOCK) return SiteStep::STOCK;
    if (!s.breaker_closed) return SiteStep::ROLE_PAUSED;
    if (s.crew.empty()) return SiteStep::ROLE_UNSTAFFED;
    return SiteStep::ROLE_CREWED;
}

// Whether a site shows its sight: not removed, and not a role without crew (world_scouts.cpp).
bool shows_sight(const ColonyWorld& w, const SiteNode& s) {
    if (is_decommissioned(s) || w.is_inert(s)) return false;
    return !(s.kind == EndpointKind::ROLE && s.crew.empty());
}

// Points the fog's reveal refuses or treats specially keep its own handling (world_scouts.cpp).
bool sight_revealed_alone(const SiteNode& s, float radius) {
    return !std::isfinite(s.x) || !std::isfinite(s.y) || !(radius > 0.0f) || std::fabs(s.x) > 1.0e6f ||
           std::fabs(s.y) > 1.0e6f;
}

// What the ledger books of a built site that is not removed: a stock that holds a catalog good,
// or a role's pin buffers of a catalog good and a carrier's first output (whatever it holds now).
// A buffer's good other than a carrier's is its pin's and stays with the structure.
void plan_ledger_entries(const ColonyWorld& w, const CatalogFacts& facts, size_t site, int32_t stock_good,
                         HourPlan& p) {
    using Book = HourPlan::LedgerBook;
    const SiteNode& s = w.sites[site];
    if (s.kind == EndpointKind::STOCK) {
        if (w.is_valid_good(stock_good))
            p.ledger_entries.push_back({site * sizeof(SiteState), 2 * static_cast<uint32_t>(stock_good) + 1, Book::STOCK});
        return;
    }
    if (s.kind != EndpointKind::ROLE) return;
    const SiteState& st = w.site_states[site];
    const RoleSpec* role = w.role_of(s);
    const bool carrier = role != nullptr && role->is_carrier;
    const uint32_t first_output = st.pins_at + st.input_count;
    for (uint32_t k = 0; k < static_cast<uint32_t>(st.input_count) + st.output_count; ++k) {
        const uint32_t at = st.pins_at + k;
        const size_t offset = at * sizeof(PinBuffer);
        const int32_t good = w.pins[at].good;
        if (carrier && at == first_output) {
            p.ledger_entries.push_back({offset, 0, Book::CARRIER});
        } else if (w.is_valid_good(good)) {
            const size_t g = static_cast<size_t>(good);
            const bool counted = (ledger_heads(w.catalog.goods[g], facts.goods[g]) & ~LedgerGood::ONLY_IN_STOCKS) != 0;
            p.ledger_entries.push_back({offset, 2 * static_cast<uint32_t>(good), counted ? Book::BUFFER : Book::TOTAL_ONLY});
        }
    }
}

void plan_sites(ColonyWorld& w, const CatalogFacts& facts, HourPlan& p) {
    p.sites.assign(w.sites.size(), HourPlan::Site{});
    p.crew.clear();
    p.working_sites.clear();
    p.paused_sites.clear();
    p.paused_height_drops.clear();
    p.spill_stocks.clear();
    p.food_sites.clear();
    p.water_sites.clear();
    p.fuel_sites.clear();
    p.ledger_entries.clear();
    p.sight_discs.clear();
    p.sight_alone_sites.clear();
    for (size_t i = 0; i < w.sites.size(); ++i) {
        const SiteNode& s = w.sites[i];
        HourPlan::Site& e = p.sites[i];
        const int32_t index = static_cast<int32_t>(i);
        e.step = step_of(w, s);
        e.kind = s.kind;
        e.catalog_index = s.catalog_index;
        e.height_drop_c = 0.0065f * (s.elevation_m - 80.0f);
        if (e.step == SiteStep::ROLE_PAUSED) {
            p.paused_sites.push_back(index);
            p.paused_height_drops.push_back(e.height_drop_c);
        } else {
            p.working_sites.push_back(index);
        }
        e.yield_multiplier = s.yield_multiplier;
        e.crew_at = static_cast<uint32_t>(p.crew.size());
        e.crew_count = static_cast<uint32_t>(s.crew.size());
        p.crew.insert(p.crew.end(), s.crew.begin(), s.crew.end());
        if (const RoleSpec* role = w.role_of(s)) {
            const CatalogFacts::Role& known = facts.roles[static_cast<size_t>(s.catalog_index)];
            e.is_role = true;
            e.workload = role->workload_factor;
            e.internal = (known.flags & CatalogFacts::INTERNAL) != 0;
            e.labour_slot = known.labour_slot;
        }
        const bool removed = e.step == SiteStep::REMOVED;
        e.stock_good = w.stock_good_of(s);
        // A removed store is gone from the colony: it takes no spills, gives nobody anything and
        // counts in no reserve. What it held goes with it (the save keeps the number; nothing
        // reads it).
        if (s.kind == EndpointKind::STOCK && e.stock_good >= 0 && !removed) {
            p.spill_stocks.push_back(index);
            if (s.built) {
                const uint32_t tags = w.catalog.goods[static_cast<size_t>(e.stock_good)].phys_tags;
                if (tags & PhysTag::EDIBLE_KCAL) p.food_sites.push_back(index);
                if (tags & PhysTag::POTABLE_HYDRATION) p.water_sites.push_back(index);
                if (tags & PhysTag::SOLID_FUEL) p.fuel_sites.push_back(index);
            }
        }
        if (s.built && !removed) plan_ledger_entries(w, facts, i, e.stock_good, p);
        e.shows_sight = shows_sight(w, s);
        if (e.shows_sight) {
            const float radius = std::min(s.reveal_radius, TerrainMap::REVEAL_RADIUS_MAX);
            if (sight_revealed_alone(s, radius)) {
                p.sight_alone_sites.push_back(index);
            } else {
                p.sight_discs.push_back(s.x);
                p.sight_discs.push_back(s.y);
                p.sight_discs.push_back(radius);
            }
        }
    }
}

// ---- 2. The routes ----

// Where a consignment that arrives over a route goes.
HourPlan::Target target_of(const ColonyWorld& w, const SiteNode& dst) {
    if (dst.kind == EndpointKind::STOCK) return w.stock_of(dst) ? HourPlan::Target::STOCK : HourPlan::Target::NOTHING;
    const RoleSpec* role = w.role_of(dst);
    if (role == nullptr) return HourPlan::Target::NOTHING;
    return role->is_carrier ? HourPlan::Target::CARRIER : HourPlan::Target::ROLE;
}

// Whether a material route can work: both its sites built, switched on and not removed.
bool can_work(const std::vector<SiteNode>& sites, const RouteWire& route) {
    if (!in_range(sites, route.from_site) || !in_range(sites, route.to_site)) return false;
    const SiteNode& a = sites[static_cast<size_t>(route.from_site)];
    const SiteNode& b = sites[static_cast<size_t>(route.to_site)];
    return a.built && b.built && a.breaker_closed && b.breaker_closed && !is_decommissioned(a) &&
           !is_decommissioned(b);
}

void plan_routes(ColonyWorld& w, HourPlan& p) {
    p.material_routes.clear();
    p.effect_targets.clear();
    p.signal_routes.clear();
    std::vector<int32_t> reading(w.sites.size(), -1);
    for (size_t r = 0; r < w.routes.size(); ++r) {
        RouteWire& route = w.routes[r];
        const RouteEffect effect = route_effect(route);
        if (!route.active) continue;
        if (in_range(w.sites, route.from_site)) {
            p.sites[static_cast<size_t>(route.from_site)].wired = true;
            // The last active route in route order from a stock into a site gives its reading.
            if (in_range(w.sites, route.to_site) && w.sites[static_cast<size_t>(route.from_site)].kind == EndpointKind::STOCK)
                reading[static_cast<size_t>(route.to_site)] = static_cast<int32_t>(r);
        }
        if (is_signal_route(route)) {
            HourPlan::SignalRoute g;
            g.route = static_cast<int32_t>(r);
            g.from = route.from_site;
            g.to = route.to_site;
            g.ends_in_range = in_range(w.sites, route.from_site) && in_range(w.sites, route.to_site);
            if (g.ends_in_range) g.from_breaker_closed = w.sites[static_cast<size_t>(route.from_site)].breaker_closed;
            p.signal_routes.push_back(g);
            continue;
        }
        if (!can_work(w.sites, route)) continue;
        const SiteNode& src = w.sites[static_cast<size_t>(route.from_site)];
        const SiteNode& dst = w.sites[static_cast<size_t>(route.to_site)];
        HourPlan::Route m;
        m.route = static_cast<int32_t>(r);
        m.from = route.from_site;
        m.to = route.to_site;
        m.good = route.eval.good;
        const float up = road_upgrade_factor(route.road_upgrade);
        m.draw = std::max(route.eval.rate / 24.0f * route.capacity_factor * up, 0.25f);
        const float base = std::clamp(80.0f / std::max(route.profile.length_m, 20.0f), 0.2f, 1.5f);
        m.speed = std::clamp(base * route.profile.speed_factor * up, 0.18f, 1.0f);
        m.efficiency = route.eval.efficiency;
        m.link_kind = route.eval.link_kind;
        m.effect = effect;
        m.from_kind = src.kind;
        m.from_inert = w.is_inert(src);
        m.target = target_of(w, dst);
        p.material_routes.push_back(m);
        if (m.target == HourPlan::Target::ROLE || m.target == HourPlan::Target::CARRIER) p.effect_targets.push_back(m.to);
    }
    std::sort(p.effect_targets.begin(), p.effect_targets.end());
    p.effect_targets.erase(std::unique(p.effect_targets.begin(), p.effect_targets.end()), p.effect_targets.end());

    p.sensors.clear();
    const CatalogFacts& facts = w.catalog_facts();
    for (size_t i = 0; i < w.sites.size(); ++i) {
        const SiteNode& s = w.sites[i];
        if (!s.built || is_decommissioned(s)) continue;
        const RoleSpec* role = w.role_of(s);
        if (role == nullptr || !role->is_signal) continue;
        const int32_t from = reading[i] >= 0 ? w.routes[static_cast<size_t>(reading[i])].from_site : -1;
        p.sensors.push_back(
            {static_cast<int32_t>(i), reading[i], from, facts.roles[static_cast<size_t>(s.catalog_index)].flags});
    }
}

// ---- 3. The milestones' counts ----

// The built roles by what they count as, the last aquifer (or river) and woodland source (the
// commission's markers) and the routes out of sites that are not sources, active or not.
void plan_milestones(const ColonyWorld& w, const CatalogFacts& facts, HourPlan& p) {
    HourPlan::Milestones m;
    for (const SiteNode& s : w.sites) {
        if (is_decommissioned(s)) continue;
        if (s.kind == EndpointKind::ENV) {
            if (has(s.label, "AQUIFER") || has(s.label, "RIVER")) {
                m.has_aquifer = true;
                m.aq_x = s.x;
                m.aq_y = s.y;
            } else if (has(s.label, "WOOD")) {
                m.has_woodland = true;
                m.wood_x = s.x;
                m.wood_y = s.y;
            }
        } else if (s.built) {
            if (!w.role_of(s)) continue;
            ++m.N;
            const uint16_t f = facts.roles[static_cast<size_t>(s.catalog_index)].flags;
            m.W += (f & CatalogFacts::COUNTS_WATER) ? 1 : 0;
            m.P += (f & CatalogFacts::COUNTS_POWER) ? 1 : 0;
            m.K += (f & CatalogFacts::COUNTS_KETTLE) ? 1 : 0;
            m.S += (f & CatalogFacts::COUNTS_SHELTER) ? 1 : 0;
        }
    }
    for (const RouteWire& r : w.routes)
        if (in_range(w.sites, r.from_site) && w.sites[static_cast<size_t>(r.from_site)].kind != EndpointKind::ENV) ++m.R;
    p.milestones = m;
}

// Whether two plans say the same, bit for bit (the version they were made for aside): floats by
// their bits, so that a value that is no number still equals itself.
bool same(float a, float b) { return std::bit_cast<uint32_t>(a) == std::bit_cast<uint32_t>(b); }

bool same(const HourPlan::Site& a, const HourPlan::Site& b) {
    return a.step == b.step && a.kind == b.kind && a.is_role == b.is_role && a.internal == b.internal &&
           a.wired == b.wired && a.shows_sight == b.shows_sight && a.labour_slot == b.labour_slot &&
           a.catalog_index == b.catalog_index && a.stock_good == b.stock_good && same(a.height_drop_c, b.height_drop_c) &&
           same(a.yield_multiplier, b.yield_multiplier) && same(a.workload, b.workload) && a.crew_at == b.crew_at &&
           a.crew_count == b.crew_count;
}

bool same(const HourPlan::Route& a, const HourPlan::Route& b) {
    return a.route == b.route && a.from == b.from && a.to == b.to && a.good == b.good && same(a.draw, b.draw) &&
           same(a.speed, b.speed) && same(a.efficiency, b.efficiency) && a.link_kind == b.link_kind &&
           a.effect == b.effect && a.from_kind == b.from_kind && a.from_inert == b.from_inert && a.target == b.target;
}

bool same(const HourPlan::Sensor& a, const HourPlan::Sensor& b) {
    return a.site == b.site && a.reading_route == b.reading_route && a.reading_from == b.reading_from &&
           a.reads == b.reads;
}

bool same(const HourPlan::SignalRoute& a, const HourPlan::SignalRoute& b) {
    return a.route == b.route && a.from == b.from && a.to == b.to && a.ends_in_range == b.ends_in_range &&
           a.from_breaker_closed == b.from_breaker_closed;
}

bool same(const HourPlan::Milestones& a, const HourPlan::Milestones& b) {
    return a.N == b.N && a.W == b.W && a.P == b.P && a.K == b.K && a.S == b.S && a.R == b.R &&
           a.has_aquifer == b.has_aquifer && a.has_woodland == b.has_woodland && same(a.aq_x, b.aq_x) &&
           same(a.aq_y, b.aq_y) && same(a.wood_x, b.wood_x) && same(a.wood_y, b.wood_y);
}

bool same(int32_t a, int32_t b) { return a == b; }

bool same(const HourPlan::LedgerEntry& a, const HourPlan::LedgerEntry& b) {
    return a.offset == b.offset && a.row == b.row && a.book == b.book;
}

template <typename T>
bool same(const std::vector<T>& a, const std::vector<T>& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (!same(a[i], b[i])) return false;
    return true;
}

// The first part in which two plans differ, nullptr when they say the same.
const char* first_difference(const HourPlan& a, const HourPlan& b) {
    if (!same(a.sites, b.sites)) return "the sites' steps and facts";
    if (!same(a.crew, b.crew)) return "the crews";
    if (!same(a.working_sites, b.working_sites) || !same(a.paused_sites, b.paused_sites) ||
        !same(a.paused_height_drops, b.paused_height_drops))
        return "the working and paused sites";
    if (!same(a.material_routes, b.material_routes)) return "the material routes";
    if (!same(a.effect_targets, b.effect_targets)) return "the sites deliveries give effects";
    if (!same(a.signal_routes, b.signal_routes)) return "the signal routes";
    if (!same(a.sensors, b.sensors)) return "the sensors";
    if (!same(a.spill_stocks, b.spill_stocks)) return "the stocks outputs spill into";
    if (!same(a.food_sites, b.food_sites) || !same(a.water_sites, b.water_sites) || !same(a.fuel_sites, b.fuel_sites))
        return "the supply lines";
    if (!same(a.ledger_entries, b.ledger_entries)) return "the ledger's entries";
    if (!same(a.milestones, b.milestones)) return "the milestones' counts";
    if (!same(a.sight_discs, b.sight_discs) || !same(a.sight_alone_sites, b.sight_alone_sites)) return "the sight";
    return nullptr;
}

void work_out_plan(ColonyWorld& w, HourPlan& p) {
    w.sync_site_states();
    w.sync_route_states();
    const CatalogFacts& facts = w.catalog_facts();
    plan_sites(w, facts, p);
    plan_routes(w, p);
    plan_milestones(w, facts, p);
    p.version = w.structure_version;
    p.facts_revision = facts.revision;
    p.good_count = facts.good_count;
    p.role_count = facts.role_count;
}

}  // namespace

// ---- 4. hour_plan ----

// Whether the plan in the caches was worked out for the structure version, the catalog's facts
// and the number of sites the world has now.
static bool plan_is_current(ColonyWorld& w) {
    // The states follow the records first: a site or route appended by hand raises the version.
    w.sync_site_states();
    w.sync_route_states();
    const HourPlan& p = w.caches.plan;
    const CatalogFacts& facts = w.catalog_facts();
    return p.version == w.structure_version && p.facts_revision == facts.revision &&
           p.good_count == facts.good_count && p.role_count == facts.role_count && p.sites.size() == w.sites.size();
}

const HourPlan& ColonyWorld::hour_plan() {
    HourPlan& p = caches.plan;
    if (!plan_is_current(*this)) {
        work_out_plan(*this, p);
        return p;
    }
#ifdef COLONY_CHECK_PLAN
    if (const char* part = stale_plan_part()) {
        std::fprintf(stderr,
                     "The colony's structure changed without mark_structure_changed(): the hour's plan of "
                     "version %llu no longer matches %s.\n",
                     static_cast<unsigned long long>(structure_version), part);
        std::abort();
    }
#endif
    return p;
}

const char* ColonyWorld::stale_plan_part() {
    if (!plan_is_current(*this)) return nullptr;
    HourPlan fresh;
    work_out_plan(*this, fresh);
    return first_difference(fresh, caches.plan);
}

// ---- 5. Breakers, sensors' settings and active flags ----

void ColonyWorld::set_breaker(int32_t site, bool closed) {
    if (site < 0 || static_cast<size_t>(site) >= sites.size()) return;
    SiteNode& s = sites[static_cast<size_t>(site)];
    if (s.breaker_closed == closed) return;
    s.breaker_closed = closed;
    mark_structure_changed();
}

void ColonyWorld::set_breaker_in_play(int32_t site, bool closed) {
    if (site < 0 || static_cast<size_t>(site) >= sites.size()) return;
    set_breaker(site, closed);
    refresh_outside_the_hour(site);
}

void ColonyWorld::tune_sensor_in_play(int32_t site, float threshold, bool invert) {
    if (site < 0 || static_cast<size_t>(site) >= sites.size() || !std::isfinite(threshold)) return;
    SiteNode& s = sites[static_cast<size_t>(site)];
    if (s.threshold == threshold && s.invert_signal == invert) return;
    s.threshold = threshold;
    s.invert_signal = invert;
    refresh_outside_the_hour(site);
}

void ColonyWorld::set_route_active(int32_t route, bool active) {
    if (route < 0 || static_cast<size_t>(route) >= routes.size()) return;
    RouteWire& r = routes[static_cast<size_t>(route)];
    if (r.active == active) return;
    r.active = active;
    mark_structure_changed();
}

}  // namespace colony
