// The world's construction, site display names, and small helpers shared by the world's source files.
#include "world.h"

#include <cstdint>
#include <cstring>

namespace colony {

ColonyWorld::ColonyWorld() = default;

std::string SiteNode::display_name() const {
    return custom_name.empty() ? callsign : custom_name;
}

const RoleSpec* ColonyWorld::role_of(const SiteNode& site) const {
    if (site.kind != EndpointKind::ROLE) return nullptr;
    if (site.catalog_index < 0 || static_cast<size_t>(site.catalog_index) >= catalog.roles.size()) return nullptr;
    return &catalog.roles[static_cast<size_t>(site.catalog_index)];
}

const StockSpec* ColonyWorld::stock_of(const SiteNode& site) const {
    if (site.kind != EndpointKind::STOCK) return nullptr;
    if (site.catalog_index < 0 || static_cast<size_t>(site.catalog_index) >= catalog.stocks.size()) return nullptr;
    return &catalog.stocks[static_cast<size_t>(site.catalog_index)];
}

const EnvSpec* ColonyWorld::env_of(const SiteNode& site) const {
    if (site.kind != EndpointKind::ENV) return nullptr;
    if (site.catalog_index < 0 || static_cast<size_t>(site.catalog_index) >= catalog.envs.size()) return nullptr;
    return &catalog.envs[static_cast<size_t>(site.catalog_index)];
}

bool ColonyWorld::is_inert(const SiteNode& site) const {
    return role_of(site) == nullptr && stock_of(site) == nullptr && env_of(site) == nullptr;
}

int32_t ColonyWorld::stock_good_of(const SiteNode& site) const {
    const StockSpec* spec = stock_of(site);
    if (spec == nullptr || !is_valid_good(spec->good)) return -1;
    return spec->good;
}

bool ColonyWorld::is_valid_good(int32_t good) const {
    return good >= 0 && static_cast<size_t>(good) < catalog.goods.size();
}

const std::string& ColonyWorld::good_code_of(int32_t good) const {
    return catalog.good_code(good);
}

const Person* ColonyWorld::person_by_id(int32_t id) const {
    if (id >= 0 && static_cast<size_t>(id) < people.size() && people[static_cast<size_t>(id)].id == id)
        return &people[static_cast<size_t>(id)];
    for (const Person& p : people)
        if (p.id == id) return &p;
    return nullptr;
}

Person* ColonyWorld::person_by_id(int32_t id) {
    return const_cast<Person*>(static_cast<const ColonyWorld&>(*this).person_by_id(id));
}

float road_upgrade_factor(RoadUpgrade upgrade) {
    switch (upgrade) {
        case RoadUpgrade::GRADED_BARROW_TRACK: return 1.35f;
        case RoadUpgrade::PAVED_ROAD: return 1.85f;
        case RoadUpgrade::TIMBER_TRAMWAY: return 2.2f;
        case RoadUpgrade::MASONRY_FLUME: return 2.0f;
        case RoadUpgrade::UPGRADE_5: return 2.5f;
        default: return 1.0f;
    }
}

int32_t whole_percent(float fraction) {
    // A tiny allowance absorbs the float error of sums such as 0.15 + 0.38 before cutting.
    double pct = static_cast<double>(fraction) * 100.0 + 1e-4;
    if (!(pct > -2147483648.0)) return pct != pct ? 0 : INT32_MIN;
    if (pct >= 2147483647.0) return INT32_MAX;
    return static_cast<int32_t>(pct);
}

const char* game_mode_name(GameMode mode) {
    return mode == GameMode::CAMPAIGN ? "CAMPAIGN" : "SANDBOX";
}

bool is_signal_route(const RouteWire& route) {
    if (!route.active) return false;
    if (route.eval.link_kind == LinkKind::SIGNAL || route.eval.link_kind == LinkKind::COMMAND) return true;
    if (route.effect != RouteEffect::UNRESOLVED) return route.effect == RouteEffect::SIGNAL_GATE;
    return route.eval.code == "SIG-GATE";
}

// Starts the terrain over on a seed: every tile back in the fog and nothing charted. The chunks of
// the same seed are rebuilt exactly as they are, so those already built are kept with their fog
// cleared instead of being built again; another seed drops them all.
void reseed_terrain(TerrainMap& terrain, uint32_t seed) {
    if (seed != terrain.seed) {
        terrain.reset(seed);
        return;
    }
    for (auto& entry : terrain.chunks) {
        entry.second.touched = 0;
        std::memset(entry.second.vis, 0, sizeof entry.second.vis);
    }
    terrain.explored_count = 0;
    terrain.sight_writes += 1;
}

}  // namespace colony
