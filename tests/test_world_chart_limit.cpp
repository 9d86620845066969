// A save file's limits kept in play: sight, scouts and surveys chart no more than a file holds, wiring makes no more routes and the routes send no more consignments, the log says so once, and a colony grown to each limit, or loaded from a file at every limit and played on, saves and loads again.
#include "world.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "../bench/bench_colonies.h"
#include "every_limit_file.h"
#include "temp_folder.h"
#include "world_limits.h"

namespace colony {
namespace {

using save_limits::Kind;
using save_limits::max_of;
using TempDir = colony_test::TempFolder;

std::string read_text(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The charted tiles and the chunks holding them, counted from the fog itself.
struct ChartCount {
    uint64_t tiles = 0, chunks = 0;
};
ChartCount count_chart(const TerrainMap& t) {
    ChartCount c;
    for (const auto& [key, chunk] : t.chunks) {
        uint64_t here = 0;
        for (const auto& row : chunk.vis)
            for (uint8_t v : row) here += v != 0;
        c.tiles += here;
        c.chunks += here > 0;
    }
    return c;
}

// The log's lines that say the chart is full, without their time stamps.
std::vector<std::string> full_chart_lines(const ColonyWorld& w) {
    std::vector<std::string> out;
    for (const auto& e : w.log) {
        const size_t at = e.text.find("SURVEY ARCHIVE FULL: ");
        if (at != std::string::npos) out.push_back(e.text.substr(at));
    }
    return out;
}

// The game saved, loaded into a new world holding the catalog, and saved again: both saves are
// written, and the second file is the first.
void expect_saves_and_loads_again(const ColonyWorld& w, const TempDir& dir) {
    std::string err;
    const std::string first = dir.file("first.col"), again = dir.file("again.col");
    ASSERT_TRUE(w.save_to_file(first, &err)) << err;
    auto loaded = std::make_unique<ColonyWorld>();
    loaded->catalog = w.catalog;
    ASSERT_TRUE(loaded->load_from_file(first, &err)) << err;
    ASSERT_TRUE(loaded->save_to_file(again, &err)) << err;
    EXPECT_EQ(read_text(first), read_text(again));
    const ChartCount c = count_chart(loaded->terrain);
    EXPECT_LE(c.tiles, max_of(Kind::FOG_TILE));
    EXPECT_LE(c.chunks, save_limits::kMaxChartedChunks);
}

// The first role whose sites are lookouts (the widest sight), crewed by one colonist each.
struct Lookouts {
    ColonyWorld& w;
    int32_t role = -1;
    explicit Lookouts(ColonyWorld& world) : w(world) {
        for (size_t i = 0; i < w.catalog.roles.size() && role < 0; ++i)
            if (w.make_site_record({EndpointKind::ROLE, static_cast<int32_t>(i)}, 0, 0, true, {}).node.is_scout_or_lookout)
                role = static_cast<int32_t>(i);
    }
    // Lays out a lookout at each point as placement makes it, crewed, its sight laid by the hours
    // (in a world with no colonists yet: they are made here).
    void place(const std::vector<std::pair<float, float>>& at) {
        w.populate_colonists(static_cast<int32_t>(at.size() * 2));
        size_t next = 0;
        for (auto [x, y] : at) {
            SiteRecord record = w.make_site_record({EndpointKind::ROLE, role}, x, y, true, {});
            while (next < w.people.size() && w.people[next].child) ++next;
            if (next < w.people.size()) {
                w.people[next].site = static_cast<int32_t>(w.sites.size());
                record.node.crew.push_back(w.people[next].id);
                ++next;
            }
            w.append_site(std::move(record));
        }
        w.mark_structure_changed();
    }
};

std::unique_ptr<ColonyWorld> empty_sandbox() {
    auto w = bench::make_sandbox();
    bench::empty_for_copies(w.get(), 0);
    w->people.clear();
    w->log.clear();
    return w;
}

// Sight packed edge to edge over more land than a file holds: the hours chart up to the chunk
// limit and stop; the log says so once. A scout's journal then fills those chunks to the tile
// limit and no further; a reveal, a journal and a survey beyond the chart chart nothing and build
// no chunk for sight. The game saves and loads again.
TEST(ChartLimit, SightAndJournalsStopAtTheChunkAndTileLimitsAndTheGameSaves) {
    auto w = empty_sandbox();
    Lookouts lookouts(*w);
    ASSERT_GE(lookouts.role, 0);
    std::vector<std::pair<float, float>> at;
    for (int gy = 0; gy < 72; ++gy)
        for (int gx = 0; gx < 72; ++gx) at.emplace_back(w->base_x + gx * 21.0f, w->base_y + gy * 21.0f);
    lookouts.place(at);
    for (int h = 0; h < 2; ++h) w->tick_hour();

    ChartCount c = count_chart(w->terrain);
    EXPECT_EQ(c.chunks, save_limits::kMaxChartedChunks);
    EXPECT_LE(c.tiles, max_of(Kind::FOG_TILE));
    EXPECT_EQ(static_cast<uint64_t>(w->terrain.explored_count), c.tiles);
    EXPECT_EQ(static_cast<uint64_t>(w->terrain.charted_chunks), c.chunks);
    ASSERT_EQ(full_chart_lines(*w), std::vector<std::string>{
        "SURVEY ARCHIVE FULL: the chart holds " + std::to_string(c.tiles) + " tiles in 8192 chunks, the most a save "
        "file keeps (2097152 tiles in 8192 chunks); no more land will be charted."});

    // A journal of every tile of the charted chunks, and of land beyond them, debriefed.
    std::vector<ExploredTile> journal;
    for (const auto& [key, chunk] : w->terrain.chunks)
        if (chunk.charted > 0)
            for (int r = 0; r < 16; ++r)
                for (int col = 0; col < 16; ++col) journal.emplace_back(chunk.cx * 16 + col, chunk.cy * 16 + r);
    journal.emplace_back(-9000, 10);
    w->terrain.import_explored_tiles(journal);
    c = count_chart(w->terrain);
    EXPECT_EQ(c.tiles, max_of(Kind::FOG_TILE));
    EXPECT_EQ(c.chunks, save_limits::kMaxChartedChunks);
    const size_t chunks_built = w->terrain.chunks.size();
    EXPECT_EQ(w->terrain.reveal_circle(w->base_x - 5000.0f, w->base_y, 40.0f, true), 0);
    EXPECT_EQ(w->terrain.chunks.size(), chunks_built);
    w->tick_hour();
    EXPECT_EQ(count_chart(w->terrain).tiles, c.tiles);
    EXPECT_EQ(full_chart_lines(*w).size(), 1u);   // once a game

    TempDir dir;
    expect_saves_and_loads_again(*w, dir);
}

// Sight spread thin, a disc every few chunks: the chunk limit binds long before the tile limit,
// and the game saves.
TEST(ChartLimit, SparseSightStopsAtTheChunkLimitAndTheGameSaves) {
    auto w = empty_sandbox();
    Lookouts lookouts(*w);
    ASSERT_GE(lookouts.role, 0);
    std::vector<std::pair<float, float>> at;
    for (int gy = 0; gy < 40; ++gy)
        for (int gx = 0; gx < 40; ++gx) at.emplace_back(w->base_x + gx * 120.0f, w->base_y + gy * 120.0f);
    lookouts.place(at);
    w->tick_hour();

    const ChartCount c = count_chart(w->terrain);
    EXPECT_EQ(c.chunks, save_limits::kMaxChartedChunks);
    EXPECT_LT(c.tiles, max_of(Kind::FOG_TILE) * 4 / 5);   // a disc fills at most pi/4 of its chunks
    EXPECT_EQ(full_chart_lines(*w).size(), 1u);
    TempDir dir;
    expect_saves_and_loads_again(*w, dir);
}

// The colony laid out like the benchmarks' colonies, 858 copies of the sandbox's 21 sites and 33
// routes (18,018 sites, 28,314 routes: as many copies as the route limit lets this layout hold):
// its chart passes the file's long before its sites or routes do, so placement and the hours stop
// charting; the game saves, loads (its sites beyond the chart stand on land it leaves unbuilt) and
// saves again to the same file.
TEST(ChartLimit, AColonyWhoseSitesSeeMoreLandThanAFileChartsSavesAndLoads) {
    auto w = bench::make_colony(18018);
    ASSERT_EQ(w->sites.size(), 18018u);
    ASSERT_LE(w->routes.size(), max_of(Kind::ROUTE));
    w->tick_hour();
    EXPECT_EQ(full_chart_lines(*w).size(), 1u);
    TempDir dir;
    expect_saves_and_loads_again(*w, dir);
}

// A party home with a journal of one tile a chunk, in more chunks than the chart can still take:
// its debriefing charts the chunks the chart takes, in the journal's order, and builds no chunk
// past them; their tiles stay in the fog and the log says once that the chart is full.
TEST(ChartLimit, APartyHomeChartsItsJournalUpToTheChunkLimitAndBuildsNoChunkPastIt) {
    auto w = empty_sandbox();
    TerrainMap& t = w->terrain;
    const size_t room = static_cast<size_t>(TerrainMap::MAX_CHARTED_CHUNKS - t.charted_chunks);
    const size_t beyond = 3000;
    ScoutExpedition party;
    party.name = "SCT-01";
    party.x = party.home_x = party.target_x = w->base_x;
    party.y = party.home_y = party.target_y = w->base_y;
    party.returning = true;
    party.active = false;
    // Far west of anything charted, a chunk a tile, rows of a hundred chunks.
    auto journal_tile = [](size_t k) {
        return ExploredTile{16 * (-3000 + static_cast<int>(k % 100)) + 3, 16 * static_cast<int>(k / 100) + 3};
    };
    for (size_t k = 0; k < room + beyond; ++k) party.journal_tiles.push_back(journal_tile(k));
    w->scouts.push_back(party);
    const size_t chunks_before = t.chunks.size();

    w->update_fog_and_scouts();
    EXPECT_EQ(t.charted_chunks, TerrainMap::MAX_CHARTED_CHUNKS);
    EXPECT_EQ(t.chunks.size(), chunks_before + room);
    for (size_t k : {size_t{0}, room - 1, room, room + beyond - 1}) {
        const auto [tx, ty] = journal_tile(k);
        EXPECT_EQ(t.get_vis(tx, ty), k < room ? 1 : 0) << k;
        EXPECT_EQ(t.chunks.count(TerrainMap::chunk_key(tx >> 4, ty >> 4)), k < room ? 1u : 0u) << k;
    }
    EXPECT_TRUE(w->scouts.empty());   // a one-off party, disbanded
    EXPECT_EQ(full_chart_lines(*w).size(), 1u);
}

// Lookouts close together, their sight covering more land than the chart takes, listed from the
// south while sight is laid from the north: a load charts the chart's limit and builds no chunk
// besides, the land the hour's sight reaches first charted.
TEST(ChartLimit, ALoadBuildsOnlyTheChunksItsSitesSightCharts) {
    auto w = empty_sandbox();
    Lookouts lookouts(*w);
    ASSERT_GE(lookouts.role, 0);
    std::vector<std::pair<float, float>> at;
    for (int gy = 45; gy >= 0; --gy)
        for (int gx = 0; gx < 50; ++gx) at.emplace_back(gx * 32.0f + 0.5f, gy * 32.0f + 0.5f);
    lookouts.place(at);
    w->terrain.reset(w->terrain.seed);   // nothing charted: the load's sight charts it all
    TempDir dir;
    const std::string path = dir.file("lookouts.col");
    std::string err;
    ASSERT_TRUE(w->save_to_file(path, &err)) << err;

    auto loaded = std::make_unique<ColonyWorld>();
    loaded->catalog = w->catalog;
    ASSERT_TRUE(loaded->load_from_file(path, &err)) << err;
    const TerrainMap& t = loaded->terrain;
    EXPECT_EQ(t.charted_chunks, TerrainMap::MAX_CHARTED_CHUNKS);
    EXPECT_EQ(t.chunks.size(), static_cast<size_t>(TerrainMap::MAX_CHARTED_CHUNKS));
    EXPECT_NE(t.get_vis(0, 0), 0);         // the north-west lookout's own tile
    EXPECT_EQ(t.get_vis(0, 45 * 32), 0);   // the south-west lookout's, listed first
}

// The log's lines that begin with `head`, without their time stamps.
std::vector<std::string> log_lines(const ColonyWorld& w, const std::string& head) {
    std::vector<std::string> out;
    for (const auto& e : w.log) {
        const size_t at = e.text.find(head);
        if (at != std::string::npos) out.push_back(e.text.substr(at));
    }
    return out;
}

size_t on_the_way(const ColonyWorld& w) {
    size_t n = 0;
    for (size_t r = 0; r < w.routes.size(); ++r) n += w.packets_of(static_cast<int32_t>(r)).size();
    return n;
}

// The benchmarks' file at every limit: its sites see past its charted square, and the sight a
// load lays stops at the chart's limits, so the loaded game saves, and that file loads again.
// Played on for some hours, its routes (at the route limit, the goods on the way at theirs) would
// send more than a file holds: they send none until some arrive, the log says so once, and the
// game still saves and loads.
TEST(ChartLimit, TheFileAtEveryLimitLoadsAndSavesAgainAndAfterHoursOfPlay) {
    auto w = std::make_unique<ColonyWorld>();
    std::string err;
    ASSERT_TRUE(w->init(bench::catalog_path(), kDefaultTerrainSeed, &err)) << err;
    TempDir dir;
    const std::string path = dir.file("every_limit.col");
    {
        std::ofstream out(path, std::ios::binary);
        out << testing::file_at_every_limit_text(w->catalog);
    }
    auto loaded = std::make_unique<ColonyWorld>();
    loaded->catalog = w->catalog;
    ASSERT_TRUE(loaded->load_from_file(path, &err)) << err;
    EXPECT_EQ(full_chart_lines(*loaded).size(), 1u);
    const ChartCount c = count_chart(loaded->terrain);
    EXPECT_EQ(c.chunks, save_limits::kMaxChartedChunks);
    EXPECT_LE(c.tiles, max_of(Kind::FOG_TILE));
    const std::string again = dir.file("again.col");
    ASSERT_TRUE(loaded->save_to_file(again, &err)) << err;
    {
        auto reloaded = std::make_unique<ColonyWorld>();
        reloaded->catalog = w->catalog;
        ASSERT_TRUE(reloaded->load_from_file(again, &err)) << err;
        EXPECT_EQ(count_chart(reloaded->terrain).tiles, c.tiles);
    }

    ASSERT_EQ(loaded->routes.size(), max_of(Kind::ROUTE));
    for (int h = 0; h < 3; ++h) {
        loaded->tick_hour();
        EXPECT_LE(on_the_way(*loaded), max_of(Kind::PACKET)) << "hour " << h;
    }
    EXPECT_EQ(log_lines(*loaded, "ROUTES FULL: ").size(), 1u);
    const std::string played = dir.file("played.col");
    ASSERT_TRUE(loaded->save_to_file(played, &err)) << err;
    auto reloaded = std::make_unique<ColonyWorld>();
    reloaded->catalog = w->catalog;
    ASSERT_TRUE(reloaded->load_from_file(played, &err)) << err;
    EXPECT_EQ(on_the_way(*reloaded), on_the_way(*loaded));
}

// A colony holding the most routes a file holds: wiring by hand or a cluster's makes no route, and
// the log says so once; a route wired before is still found, and with one route gone one more can
// be made.
TEST(ChartLimit, WiringStopsAtTheRouteLimit) {
    auto w = bench::make_colony(20);
    ASSERT_GE(w->routes.size(), 2u);
    const RouteWire pair = w->routes.front();
    ASSERT_TRUE(w->remove_route(0));
    RouteWire copy = w->routes.front();
    const int32_t kept_from = copy.from_site, kept_to = copy.to_site;
    while (w->routes.size() < max_of(Kind::ROUTE)) {
        copy.id = static_cast<int32_t>(w->routes.size());
        w->routes.push_back(copy);
    }
    w->sync_route_states();
    w->mark_structure_changed();
    w->log.clear();

    EXPECT_EQ(w->connect_sites(pair.from_site, pair.to_site, pair.eval), -1);
    EXPECT_EQ(w->auto_wire_cluster({pair.from_site, pair.to_site}), 0);
    EXPECT_EQ(w->routes.size(), max_of(Kind::ROUTE));
    EXPECT_EQ(log_lines(*w, "ROUTE NETWORK FULL: ").size(), 1u);
    EXPECT_EQ(w->connect_sites(kept_from, kept_to), 0);   // the pair's first route

    ASSERT_TRUE(w->remove_route(static_cast<int32_t>(w->routes.size()) - 1));
    EXPECT_GE(w->connect_sites(pair.from_site, pair.to_site, pair.eval), 0);
    EXPECT_EQ(w->routes.size(), max_of(Kind::ROUTE));
}

}  // namespace
}  // namespace colony
