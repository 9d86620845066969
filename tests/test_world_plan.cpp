// The hour's plan of the colony's structure: kept while the structure stands, worked out again by every operation that changes it, and the hours it drives the same as those of a world that works it out afresh every hour.
#include "world.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <random>
#include <string>

#include "../bench/bench_colonies.h"
#include "temp_folder.h"
#include "world_fingerprint.h"

using namespace colony;
using colony::testing::world_digest;

namespace {

std::unique_ptr<ColonyWorld> sandbox() {
    auto w = std::make_unique<ColonyWorld>();
    std::string err;
    EXPECT_TRUE(w->init(bench::catalog_path(), kDefaultTerrainSeed, &err)) << err;
    return w;
}

// One change of structure a player, the screens or the console could make, chosen by a draw of
// the generator: a site placed (built or a blueprint), removed, crewed or left, built at once or
// switched; a route wired, removed, upgraded or switched; a scout sent out. The same draw makes
// the same change in two worlds of the same structure.
struct Draw {
    uint32_t op, a, b, c;
};

void change_structure(ColonyWorld& w, const Draw& d) {
    const uint32_t op = d.op % 10, a = d.a, b = d.b, c = d.c;
    const int32_t sites = static_cast<int32_t>(w.sites.size());
    const int32_t routes = static_cast<int32_t>(w.routes.size());
    const int32_t site = sites > 0 ? static_cast<int32_t>(a % static_cast<uint32_t>(sites)) : -1;
    const int32_t other = sites > 0 ? static_cast<int32_t>(b % static_cast<uint32_t>(sites)) : -1;
    const int32_t route = routes > 0 ? static_cast<int32_t>(a % static_cast<uint32_t>(routes)) : -1;
    const float dx = static_cast<float>(b % 81) - 40.0f, dy = static_cast<float>(c % 81) - 40.0f;
    switch (op) {
        case 0: {
            EndpointRef ep{EndpointKind::ROLE, 0};
            const uint32_t kind = b % 3;
            if (kind == 0 && !w.catalog.roles.empty()) {
                ep = {EndpointKind::ROLE, static_cast<int32_t>(a % w.catalog.roles.size())};
            } else if (kind == 1 && !w.catalog.stocks.empty()) {
                ep = {EndpointKind::STOCK, static_cast<int32_t>(a % w.catalog.stocks.size())};
            } else if (!w.catalog.envs.empty()) {
                ep = {EndpointKind::ENV, static_cast<int32_t>(a % w.catalog.envs.size())};
            }
            w.place_site(ep, w.base_x + dx, w.base_y + dy, (c & 1) != 0);
            break;
        }
        case 1: w.remove_site(site); break;
        case 2:
        case 3: w.connect_sites(site, other); break;
        case 4: w.remove_route(route); break;
        case 5: w.upgrade_route(route, static_cast<RoadUpgrade>(c % 5)); break;
        case 6:
            if (site >= 0) w.set_breaker(site, !w.sites[static_cast<size_t>(site)].breaker_closed);
            break;
        case 7:
            if (route >= 0) w.set_route_active(route, !w.routes[static_cast<size_t>(route)].active);
            break;
        case 8: w.staff_site(site, static_cast<int32_t>(c % 5) - 2); break;
        case 9:
            if ((c & 3) == 0)
                w.dispatch_scout(w.base_x + 2.0f * dx, w.base_y + 2.0f * dy, false);
            else
                w.finish_construction(site);
            break;
        default: break;
    }
}

}  // namespace

// Two months of a sandbox with a change of structure every few hours (and a save loaded back
// into both halfway): before every hour the plan the hours would use is the one the sites and
// routes give afresh, and the world that keeps its plan plays every hour exactly as one that
// forgets it (and every other hourly cache) before each hour.
TEST(WorldHourPlan, RandomChangesOfStructureKeepThePlanTrue) {
    auto kept = sandbox();
    auto forgetful = sandbox();
    std::mt19937 twister(20261215u);
    auto rng = [&twister] { return static_cast<uint32_t>(twister()); };
    colony_test::TempFolder dir("qlm_plan_");
    const std::string path = dir.file("halfway.col");
    constexpr int kHours = 60 * 24;
    for (int h = 1; h <= kHours; ++h) {
        SCOPED_TRACE("hour " + std::to_string(h));
        const uint32_t changes = rng() % 4 == 0 ? 1 + rng() % 3 : 0;
        for (uint32_t k = 0; k < changes; ++k) {
            const Draw d{rng(), rng(), rng(), rng()};
            change_structure(*kept, d);
            change_structure(*forgetful, d);
        }
        if (h == kHours / 2) {
            std::string err;
            ASSERT_TRUE(kept->save_to_file(path, &err)) << err;
            ASSERT_TRUE(kept->load_from_file(path, &err)) << err;
            ASSERT_TRUE(forgetful->load_from_file(path, &err)) << err;
        }
        const char* stale = kept->stale_plan_part();
        ASSERT_EQ(stale, nullptr) << "the plan no longer matches " << stale;
        kept->tick_hour();
        forgetful->caches.clear();
        forgetful->tick_hour();
        ASSERT_EQ(world_digest(*kept), world_digest(*forgetful));
    }
    EXPECT_GT(kept->sites.size(), 40u);   // the changes did build up a colony
}

// A change of structure made by hand and not marked is found by the check, and marking it makes
// the plan true again at the next look.
TEST(WorldHourPlan, AnUnmarkedChangeIsFoundAndAMarkedOneIsNot) {
    auto w = sandbox();
    w->tick_hour();
    ASSERT_EQ(w->stale_plan_part(), nullptr);
    int32_t site = -1;
    for (size_t i = 0; i < w->sites.size() && site < 0; ++i)
        if (w->sites[i].kind == EndpointKind::ROLE && w->sites[i].built && w->sites[i].breaker_closed)
            site = static_cast<int32_t>(i);
    ASSERT_GE(site, 0);
    w->sites[static_cast<size_t>(site)].breaker_closed = false;
    EXPECT_STREQ(w->stale_plan_part(), "the sites' steps and facts");
    w->mark_structure_changed();
    EXPECT_EQ(w->stale_plan_part(), nullptr);
    w->hour_plan();
    EXPECT_EQ(w->stale_plan_part(), nullptr);
}
