// The hour kept exactly as it is: years and months of the sandbox, a grown colony, an edited colony and a campaign against recorded digests, and the hourly caches against a world that keeps none.
//
// Sections:
//   1. Colonies and the scripted edits
//   2. Recorded digests: runs compared bit for bit with the simulation as it was recorded
//   3. Caches: a world that keeps its hourly caches against one that forgets them every hour
//
// The recorded digests cover every field the simulation computes (world_fingerprint.h) and the
// records of the save file written at the end. A change to the hourly steps that changes any
// computed value, however slightly, fails here; a change that means to change behaviour records
// the digests again and says why. The grown colony is the benchmarks' (bench/bench_colonies.h).
// The save digests were recorded again when the save file gained its final record of counts and
// exact float writing; the world digests, and so the simulation, stayed as they were. The world
// digests were recorded again when the reserves of food, water and fuel came to count only the
// stocks the colonists draw on, and a removed site came to show itself decommissioned (its status
// word and no efficiency); the save digests stayed as they were. They were recorded again when the
// days of supply came to be the days the stores last at the bodies' draw (the history rows and the
// commission's progress read from them), and timber, straw, firewood and charcoal came to count
// only in the stocks, as the fuel does (the reserves and their history rows, the nodes' progress
// read from them): the sites, routes, colonists, counts, totals, fog, log and every unlock stayed
// bit for bit as they were, and so did the save digests. They were recorded again when the days
// came to count each store's spoilage in the order the colonists draw on the stores, immortal
// colonists to draw nothing, and a figure past 999 days to be carried as 1000: only the history
// rows of the days of food, water and fuel changed; every other field, the commission's
// progress included, and the save digests stayed bit for bit. The campaign's digest after its
// colony is lost was recorded again when a lost colony came to count nobody idle and no labour
// shares (its last hour had counted its dying there): every hour before, and the save, stayed as
// they were. The digests of the first week were recorded again when a new game came to count and
// measure its colonists as they land (the means and labour shares before the first hour, so the
// history rows the game starts with): every digest from the first week on, and every save, stayed
// as they were.
#include "world.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "../bench/bench_colonies.h"
#include "temp_folder.h"
#include "world_fingerprint.h"

using namespace colony;
using colony::testing::save_file_digest;
using colony::testing::world_digest;

namespace {

// ---- 1. Colonies and the scripted edits ----

// The first role, stock or source whose code holds the text.
EndpointRef find_endpoint(const ColonyWorld& w, EndpointKind kind, const std::string& text) {
    if (kind == EndpointKind::ROLE) {
        for (const RoleSpec& r : w.catalog.roles)
            if (r.code.find(text) != std::string::npos) return {kind, r.index};
    } else if (kind == EndpointKind::STOCK) {
        for (const StockSpec& s : w.catalog.stocks)
            if (s.code.find(text) != std::string::npos) return {kind, s.index};
    } else {
        for (const EnvSpec& e : w.catalog.envs)
            if (e.code.find(text) != std::string::npos) return {kind, e.index};
    }
    ADD_FAILURE() << "no catalog record holds " << text;
    return {kind, 0};
}

// What a player, the interface and the terminal's directives do to a colony over its first
// 240 hours, one edit at a time before the hour it names: sites placed (crewed or not, a store,
// a source that wires itself), removed, moved, left without crew and crewed again; routes
// removed, added, switched off and upgraded; breakers opened; scouts sent out beyond the limit
// of six; a directive's wide survey. Site numbers are those of the sandbox layout (the first
// copy of a grown colony).
void edit_before_hour(ColonyWorld& w, int hour) {
    const float bx = w.base_x, by = w.base_y;
    switch (hour) {
        case 5:
            w.place_site(find_endpoint(w, EndpointKind::ROLE, "TIMBER_FELL.FELLER"), bx + 30.0f, by + 10.0f, true);
            break;
        case 12: w.place_site(find_endpoint(w, EndpointKind::STOCK, "FIREWOOD"), bx - 30.0f, by - 20.0f, false); break;
        case 20: w.remove_site(8); break;
        case 30:
            w.remove_route(3);
            w.connect_sites(9, 5);
            break;
        case 40: w.adjust_site_workers(1, -10); break;
        case 45: w.dispatch_scout(bx + 40.0f, by - 35.0f, false); break;
        case 50:
            w.set_breaker(2, false);
            w.upgrade_route(0, RoadUpgrade::PAVED_ROAD);
            break;
        case 55: w.terrain.reveal_circle(bx, by, 60.0f, true); break;
        case 60: w.adjust_site_workers(1, 2); break;
        case 65: w.place_site(find_endpoint(w, EndpointKind::ENV, "WOODLAND"), bx + 31.0f, by + 12.0f, true); break;
        case 70: w.set_breaker(2, true); break;
        case 80:
            // A site moved by hand (no operation moves one): the world is told its structure changed.
            w.sites[4].x += 3.0f;
            w.sites[4].y -= 2.0f;
            w.mark_structure_changed();
            break;
        case 90: {
            const int32_t s = w.place_site(find_endpoint(w, EndpointKind::STOCK, "CHARCOAL"), bx, by - 2.0f, true);
            if (s >= 0) w.state_of(s).stock = 400.0f;
            break;
        }
        case 100:
            for (int k = 0; k < 7; ++k) w.dispatch_scout(bx - 20.0f + 9.0f * k, by + 30.0f, false);
            break;
        case 120: w.set_route_active(2, false); break;
        case 150: w.set_route_active(2, true); break;
        case 160: w.remove_site(w.sites.size() > 22 ? 22 : 0); break;
        case 200: w.place_site(find_endpoint(w, EndpointKind::ROLE, "LOOKOUT"), bx - 40.0f, by + 5.0f, true); break;
        default: break;
    }
}

std::unique_ptr<ColonyWorld> sandbox() {
    auto w = std::make_unique<ColonyWorld>();
    std::string err;
    EXPECT_TRUE(w->init(bench::catalog_path(), kDefaultTerrainSeed, &err)) << err;
    return w;
}

// Digests of a run: the world after chosen hours, and the save records at the end.
struct RunDigests {
    std::vector<uint64_t> at_hours;
    uint64_t save = 0;
    size_t save_lines = 0;
};

// Runs a colony for `hours` hours, editing it on the way when asked, and digests the world after
// each hour of `checkpoints` and its save file at the end.
RunDigests run(ColonyWorld& w, int hours, const std::vector<int>& checkpoints, bool edits) {
    RunDigests out;
    size_t next = 0;
    for (int h = 1; h <= hours; ++h) {
        if (edits) edit_before_hour(w, h);
        w.tick_hour();
        if (next < checkpoints.size() && checkpoints[next] == h) {
            out.at_hours.push_back(world_digest(w));
            ++next;
        }
    }
    colony_test::TempFolder dir("qlm_year_");
    const std::string path = dir.file("end.col");
    EXPECT_TRUE(w.save_to_file(path));
    const colony::testing::SaveDigest save = save_file_digest(path);
    out.save = save.digest;
    out.save_lines = save.lines;
    return out;
}

void expect_digests(const RunDigests& got, const std::vector<int>& checkpoints, const std::vector<uint64_t>& world,
                    uint64_t save, size_t save_lines) {
    ASSERT_EQ(got.at_hours.size(), world.size());
    for (size_t i = 0; i < world.size(); ++i)
        EXPECT_EQ(got.at_hours[i], world[i])
            << "world after hour " << checkpoints[i] << " differs: 0x" << std::hex << got.at_hours[i];
    EXPECT_EQ(got.save_lines, save_lines);
    EXPECT_EQ(got.save, save) << "save records differ: 0x" << std::hex << got.save;
}

constexpr int kYear = 360 * 24;

}  // namespace

// ---- 2. Recorded digests ----

TEST(WorldYearBaseline, SandboxYear) {
    auto w = sandbox();
    const std::vector<int> at = {1, 24, 168, 2000, kYear};
    const RunDigests got = run(*w, kYear, at, false);
    EXPECT_EQ(w->alive_count, 85);
    expect_digests(got, at,
                   {0x13280486581bb549ull, 0x5e72e24881f46e43ull, 0x6a4cecca0598a942ull, 0x8004494847dee68eull,
                    0xcfa9899ec66c47f0ull},
                   0xa72447420ff43c03ull, 581);
}

// Eight copies of the sandbox layout (168 sites, 246 routes, immortal colonists) keep the test
// within seconds under the sanitizers; DISABLED_GrownColony48Year below is the colony of the
// benchmarks, for a build without them.
TEST(WorldYearBaseline, GrownColonyYear) {
    auto w = bench::make_grown(8);
    const std::vector<int> at = {1, 24, 168, 2000, kYear};
    const RunDigests got = run(*w, kYear, at, false);
    expect_digests(got, at,
                   {0x78d8a999d38dcb22ull, 0xba5bb8ff332b8f88ull, 0x238b89ea9a7a320dull, 0x1e6aa95db2a8ed62ull,
                    0x5363b01d227da4b7ull},
                   0x8e8838028c74e75dull, 1943);
}

TEST(WorldYearBaseline, EditedSandboxMonth) {
    auto w = sandbox();
    const std::vector<int> at = {6, 13, 21, 31, 41, 46, 51, 56, 61, 66, 71, 81, 91, 101, 121, 151, 161, 201, 720};
    const RunDigests got = run(*w, 720, at, true);
    expect_digests(got, at,
                   {0x57a825961425dbc5ull, 0xe1171c37331092afull, 0x4164d54b398ee520ull, 0x46f7669b1a89f798ull,
                    0x0ab7493e1f8c4b55ull, 0x116462e3b54ed813ull, 0xa8aca3f2d6bdaefdull, 0xfda8694b079a86daull,
                    0x1f61594b88a4b1f3ull, 0x8127658300cc47a2ull, 0x06f0a01dff99aeecull, 0xe9397943bcbb4891ull,
                    0x30d5b7a7853ea3e3ull, 0x20ee220e2675b3eeull, 0x7ebf08a48856a092ull, 0x79730999c612df30ull,
                    0xd703043ff146d0d0ull, 0xf4d2bba9591eb6caull, 0xd4a77559df68eedaull},
                   0xcc673b3262975133ull, 402);
}

// A campaign on a new seed started in a world that has run a grown colony: construction, the
// technology tree and colonists who die, from caches left by another game.
TEST(WorldYearBaseline, CampaignAfterAGrownColony) {
    auto w = bench::make_grown(3);
    for (int h = 0; h < 30; ++h) w->tick_hour();
    w->immortal_colonists = false;
    w->start_new_game(GameMode::CAMPAIGN, 99173, 30, false);
    const std::vector<int> at = {0 + 1, 24, 300, 1500};
    const RunDigests got = run(*w, 1500, at, false);
    expect_digests(got, at,
                   {0x5e57dfcab9dbdc2dull, 0xb0d54ae854afc7fbull, 0x07077df1fe43bb93ull, 0x2477338079ca6ce5ull},
                   0x005db3c6e47f3edcull, 56);
}

// The benchmarks' grown colony (48 copies, 1,008 sites) for a whole year: too slow for the
// sanitizer build, so run by hand in a release build:
//   colony_tests --gtest_also_run_disabled_tests --gtest_filter='*GrownColony48Year'
TEST(WorldYearBaseline, DISABLED_GrownColony48Year) {
    auto w = bench::make_grown(48);
    const std::vector<int> at = {1, 24, 168, 2000, kYear};
    const RunDigests got = run(*w, kYear, at, false);
    expect_digests(got, at,
                   {0xaf50e389aa95ae42ull, 0x8c4f88b1dca56257ull, 0x5de3717c41e449a9ull, 0x3c366820fccab0e5ull,
                    0x0be32adafc7d4095ull},
                   0xaa02858e9b94ea4cull, 8943);
}

// ---- 3. Caches ----

namespace {

// A world with the shipped catalog and no game yet, as the program has before its first game.
std::unique_ptr<ColonyWorld> catalog_only() {
    auto w = std::make_unique<ColonyWorld>();
    std::string err;
    EXPECT_TRUE(w->catalog.load_from_tsv(bench::catalog_path(), &err)) << err;
    return w;
}

// Runs both worlds hour by hour (editing both alike when asked), the second forgetting every
// hourly cache before each hour, and expects them equal after every hour.
void expect_same_hours(ColonyWorld& kept, ColonyWorld& forgetful, int hours, bool edits, const char* what) {
    ASSERT_EQ(world_digest(kept), world_digest(forgetful)) << what << ": differ before the first hour";
    for (int h = 1; h <= hours; ++h) {
        if (edits) {
            edit_before_hour(kept, h);
            edit_before_hour(forgetful, h);
        }
        kept.tick_hour();
        forgetful.caches.clear();
        forgetful.tick_hour();
        ASSERT_EQ(world_digest(kept), world_digest(forgetful)) << what << ": differ after hour " << h;
    }
}

}  // namespace

TEST(WorldHourCaches, EditsGiveTheHoursOfAWorldWithoutCaches) {
    auto kept = bench::make_grown(3);
    auto forgetful = bench::make_grown(3);
    expect_same_hours(*kept, *forgetful, 240, true, "grown colony");
    auto small_kept = sandbox();
    auto small_forgetful = sandbox();
    expect_same_hours(*small_kept, *small_forgetful, 240, true, "sandbox");
}

TEST(WorldHourCaches, ANewGameInAPlayedWorldPlaysLikeOneInAFreshWorld) {
    auto played = bench::make_grown(3);
    for (int h = 1; h <= 60; ++h) {
        edit_before_hour(*played, h);
        played->tick_hour();
    }
    played->immortal_colonists = false;
    auto fresh = catalog_only();
    for (GameMode mode : {GameMode::CAMPAIGN, GameMode::SANDBOX}) {
        for (uint32_t seed : {kDefaultTerrainSeed, 55501u}) {
            played->start_new_game(mode, seed, 30, false);
            fresh->start_new_game(mode, seed, 30, false);
            expect_same_hours(*played, *fresh, 120, mode == GameMode::SANDBOX, "new game");
            if (HasFatalFailure()) return;
        }
    }
}

TEST(WorldHourCaches, ALoadInAPlayedWorldPlaysLikeOneInAFreshWorld) {
    colony_test::TempFolder dir("qlm_cache_load_");
    const std::string path = dir.file("grown.col");
    {
        auto source = bench::make_grown(3);
        for (int h = 1; h <= 80; ++h) {
            edit_before_hour(*source, h);
            source->tick_hour();
        }
        ASSERT_TRUE(source->save_to_file(path));
    }
    auto played = sandbox();
    for (int h = 1; h <= 50; ++h) {
        edit_before_hour(*played, h);
        played->tick_hour();
    }
    auto fresh = catalog_only();
    // A loading site is placed under the air of the game going out (the loader's weather step
    // comes last), and a removed site keeps the local temperature of that moment for good: both
    // worlds load under the same air.
    fresh->temperature_c = played->temperature_c;
    std::string err;
    ASSERT_TRUE(played->load_from_file(path, &err)) << err;
    ASSERT_TRUE(fresh->load_from_file(path, &err)) << err;
    expect_same_hours(*played, *fresh, 200, true, "loaded game");
}
