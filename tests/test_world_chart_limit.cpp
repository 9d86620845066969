// A save file's limits kept in play: sight, scouts and surveys chart no more than a file holds, scouts' journals note no more tiles or marks than it holds, wiring makes no more routes, the routes send no more consignments and placing makes no more sites, the log says so once a game, and a colony grown to each limit, or loaded from a file at every limit and played on, saves and loads again.
#include "world.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "../bench/bench_colonies.h"
#include "every_limit_file.h"
#include "temp_folder.h"
#include "world_fixture.h"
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

// ---- scouts' journals ----

size_t journal_tiles(const ColonyWorld& w) {
    size_t n = 0;
    for (const ScoutExpedition& sc : w.scouts) n += sc.journal_tiles.size();
    return n;
}

size_t journal_marks(const ColonyWorld& w) {
    size_t n = 0;
    for (const ScoutExpedition& sc : w.scouts) n += sc.journal_benchmarks.size();
    return n;
}

// `n` distinct tiles far out in the fog, as a journal notes them.
std::vector<ExploredTile> fog_tiles(size_t n, int x0 = -90000) {
    std::vector<ExploredTile> out;
    out.reserve(n);
    for (size_t i = 0; i < n; ++i) out.emplace_back(x0 + static_cast<int>(i % 4096), static_cast<int>(i / 4096));
    return out;
}

// A one-off party standing at (x, y) on its way to a point further east, its journal holding `journal`.
ScoutExpedition party_at(const ColonyWorld& w, float x, float y, std::vector<ExploredTile> journal = {}) {
    ScoutExpedition sc;
    sc.id = static_cast<int32_t>(w.scouts.size());
    char name[24];
    std::snprintf(name, sizeof name, "SCT-%02d", sc.id + 1);
    sc.name = name;
    sc.x = x;
    sc.y = y;
    sc.target_x = x + 5000.0f;
    sc.target_y = y;
    sc.home_x = w.base_x;
    sc.home_y = w.base_y;
    sc.survey_radius = 12.0f;
    sc.active = false;
    sc.journal_tiles = std::move(journal);
    return sc;
}

// The sandbox's terrain and clock with six parties sent from the base to the map's far reaches,
// as the player may send them; no sites or colonists, so that the hours go fast. Their journals
// grow by some 420 tiles an hour and would pass what a file keeps before hour 1,400: they stop
// there, each party with its share, and keep walking; the log says so once. The game saves and
// loads, and the loaded game, played on, records no more, says so in its own log, and saves again.
TEST(ChartLimit, FarScoutsJournalsStopAtWhatAFileKeepsAndTheGameSavesAndLoads) {
    auto w = empty_sandbox();
    const std::pair<float, float> targets[] = {{99000.0f, 0.0f},     {-99000.0f, 0.0f},     {0.0f, 99000.0f},
                                               {0.0f, -99000.0f},    {70000.0f, 70000.0f}, {-70000.0f, -70000.0f}};
    for (auto [x, y] : targets) ASSERT_GE(w->dispatch_scout(x, y, false), 0);
    ASSERT_EQ(w->scouts.size(), 6u);
    // Past the hour from which their journals would be too large to save, and on until every
    // party has filled its share (the slowest, over rough ground, by hour 2,500 or so).
    auto any_room = [&w] {
        for (size_t i = 0; i < w->scouts.size(); ++i)
            if (w->journal_room(static_cast<int32_t>(i)) > 0) return true;
        return false;
    };
    for (int h = 0; h < 1500 || (any_room() && h < 4000); ++h) w->tick_hour();

    EXPECT_EQ(journal_tiles(*w), max_of(Kind::JOURNAL_TILE));
    const std::vector<std::string> told = log_lines(*w, "FIELD JOURNALS FULL: ");
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(told[0].rfind("FIELD JOURNALS FULL: Scout [SCT-", 0), 0u) << told[0];
    const float x_before = w->scouts[0].x;
    w->tick_hour();
    EXPECT_GT(w->scouts[0].x, x_before);   // still on its way
    EXPECT_EQ(journal_tiles(*w), max_of(Kind::JOURNAL_TILE));
    EXPECT_EQ(log_lines(*w, "FIELD JOURNALS FULL: ").size(), 1u);

    TempDir dir;
    std::string err;
    ASSERT_TRUE(w->save_to_file(dir.file("far.col"), &err)) << err;
    auto loaded = std::make_unique<ColonyWorld>();
    loaded->catalog = w->catalog;
    ASSERT_TRUE(loaded->load_from_file(dir.file("far.col"), &err)) << err;
    EXPECT_EQ(journal_tiles(*loaded), max_of(Kind::JOURNAL_TILE));
    for (int h = 0; h < 2; ++h) loaded->tick_hour();
    EXPECT_EQ(journal_tiles(*loaded), max_of(Kind::JOURNAL_TILE));
    EXPECT_EQ(log_lines(*loaded, "FIELD JOURNALS FULL: ").size(), 1u);
    ASSERT_TRUE(loaded->save_to_file(dir.file("again.col"), &err)) << err;
}

// The journals' room between parties: together they hold no more than a file keeps, each keeps
// room for its share (the limit over the number of parties) whatever the others hold, and what no
// share needs goes to whoever sees land first. A party's journal emptied at home frees its room.
TEST(ChartLimit, EachPartyKeepsItsShareOfTheJournalsRoom) {
    const size_t L = max_of(Kind::JOURNAL_TILE);
    struct Case {
        const char* what;
        std::vector<size_t> held;
        std::vector<size_t> room;
    };
    const Case cases[] = {
        {"one party may fill them all", {0}, {L}},
        {"one party near the limit", {L - 5}, {5}},
        {"one at its share leaves the rest to the other", {L / 2, 0}, {0, L / 2}},
        {"one short of its share", {L / 2 - 7, 10}, {7, L / 2 - 10}},
        {"one past its share (from a file) leaves only what is free", {L - 10, 0}, {0, 10}},
        {"both at their shares", {L / 2, L / 2}, {0, 0}},
        {"three empty: a share each and what no share needs", {0, 0, 0}, {L / 3 + L % 3, L / 3 + L % 3, L / 3 + L % 3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ColonyWorld w;
        for (size_t n : c.held) w.scouts.push_back(party_at(w, 0.0f, 0.0f, fog_tiles(n)));
        for (size_t i = 0; i < c.room.size(); ++i) EXPECT_EQ(w.journal_room(static_cast<int32_t>(i)), c.room[i]) << i;
        EXPECT_EQ(w.journal_room(-1), 0u);
        EXPECT_EQ(w.journal_room(static_cast<int32_t>(c.held.size())), 0u);
    }

    // Two parties in the fog, one holding its share: it notes nothing more and the log names it;
    // the other goes on noting what it sees. Once the first is debriefed (its journal emptied),
    // it notes land again.
    auto w = empty_sandbox();
    w->scouts.push_back(party_at(*w, 3000.0f, 3000.0f, fog_tiles(L / 2)));
    w->scouts.push_back(party_at(*w, -3000.0f, 3000.0f));
    w->tick_hour();
    EXPECT_EQ(w->scouts[0].journal_tiles.size(), L / 2);
    EXPECT_GT(w->scouts[1].journal_tiles.size(), 0u);
    const std::vector<std::string> told = log_lines(*w, "FIELD JOURNALS FULL: ");
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(told[0].rfind("FIELD JOURNALS FULL: Scout [SCT-01] has no room left in its journal (the parties' "
                            "journals hold ", 0), 0u) << told[0];
    w->scouts[0].journal_tiles.clear();
    w->tick_hour();
    EXPECT_GT(w->scouts[0].journal_tiles.size(), 0u);
    EXPECT_EQ(log_lines(*w, "FIELD JOURNALS FULL: ").size(), 1u);
}

// A file may hold 256 parties with 4,096 journal marks between them. Parties arriving at their
// targets then mark no survey benchmark beyond that, and the game still saves and loads.
TEST(ChartLimit, JournalMarksStopAtWhatAFileKeeps) {
    auto w = empty_sandbox();
    const size_t parties = max_of(Kind::SCOUT);
    SurveyBenchmark mark;
    mark.label = "BM 100m";
    for (size_t i = 0; i < parties; ++i) {
        ScoutExpedition sc = party_at(*w, w->base_x + static_cast<float>(i), w->base_y);
        sc.target_x = sc.x;   // there: it marks and turns for home this hour
        sc.journal_benchmarks.assign(max_of(Kind::JOURNAL_MARK) / parties, mark);
        w->scouts.push_back(std::move(sc));
    }
    w->tick_hour();
    for (const ScoutExpedition& sc : w->scouts) EXPECT_TRUE(sc.returning);
    EXPECT_EQ(journal_marks(*w), max_of(Kind::JOURNAL_MARK));
    TempDir dir;
    expect_saves_and_loads_again(*w, dir);
}

// ---- each limit told once a game ----

// Routes copied from the sandbox's first material route, up to `count` routes in all.
void copy_material_route(ColonyWorld& w, size_t count) {
    RouteWire copy;
    bool found = false;
    for (const RouteWire& r : w.routes)
        if (!found && r.eval.link_kind == LinkKind::MATERIAL && r.active) {
            copy = r;
            found = true;
        }
    ASSERT_TRUE(found);
    while (w.routes.size() < count) {
        copy.id = static_cast<int32_t>(w.routes.size());
        w.routes.push_back(copy);
    }
    w.sync_route_states();
    w.mark_structure_changed();
}

void reach_route_limit(ColonyWorld& w) {
    copy_material_route(w, max_of(Kind::ROUTE));
    const int32_t last = static_cast<int32_t>(w.sites.size()) - 1;
    for (const RouteWire& r : w.routes) ASSERT_FALSE(r.from_site == last && r.to_site == 0);
    for (int k = 0; k < 2; ++k) EXPECT_EQ(w.connect_sites(last, 0), -1);
}

void reach_consignment_limit(ColonyWorld& w) {
    const size_t per_route = kMaxRoutePackets;
    copy_material_route(w, max_of(Kind::PACKET) / per_route + 1);
    RoutePacket slow;
    slow.amount = 1.0f;
    slow.speed = 1e-6f;   // none arrives in the hours the test runs
    size_t sent = on_the_way(w);
    for (size_t r = 0; r < w.routes.size(); ++r)
        while (sent < max_of(Kind::PACKET) && w.packets_of(static_cast<int32_t>(r)).size() < per_route) {
            ASSERT_TRUE(w.add_packet(static_cast<int32_t>(r), slow));
            ++sent;
        }
    ASSERT_EQ(sent, max_of(Kind::PACKET));
    for (int h = 0; h < 2; ++h) w.tick_hour();
}

void reach_site_limit(ColonyWorld& w) {
    while (w.sites.size() < max_of(Kind::SITE)) testing::add_bare_site(w, EndpointKind::STOCK, 0, 9000.0f, 9000.0f);
    w.mark_structure_changed();
    const size_t sites = w.sites.size();
    for (int k = 0; k < 2; ++k) EXPECT_EQ(w.place_site_in_play({EndpointKind::STOCK, 0}, w.base_x, w.base_y, true), -1);
    EXPECT_EQ(w.sites.size(), sites);
}

void reach_journal_limit(ColonyWorld& w) {
    w.scouts.push_back(party_at(w, 3000.0f, -3000.0f, fog_tiles(max_of(Kind::JOURNAL_TILE) - journal_tiles(w))));
    for (int h = 0; h < 2; ++h) w.tick_hour();
    EXPECT_LE(journal_tiles(w), max_of(Kind::JOURNAL_TILE));
}

// Each limit a save file sets on what play grows stops play there and is told in the log once a
// game; a new game that reaches it again is told again. The game at the limit still saves.
TEST(ChartLimit, EachLimitIsToldOnceAGameAndAgainInANewGame) {
    struct Case {
        const char* line;
        void (*reach)(ColonyWorld&);
    };
    const Case cases[] = {
        {"ROUTE NETWORK FULL: ", reach_route_limit},
        {"ROUTES FULL: ", reach_consignment_limit},
        {"SITE REGISTER FULL: the colony holds 20000 sites, the most a save file keeps; no new site will be placed.",
         reach_site_limit},
        {"FIELD JOURNALS FULL: ", reach_journal_limit},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        auto w = bench::make_sandbox();
        for (int game = 0; game < 2; ++game) {
            SCOPED_TRACE(game);
            if (game > 0) w->start_new_game(GameMode::SANDBOX, kDefaultTerrainSeed, 85, true);
            c.reach(*w);
            EXPECT_EQ(log_lines(*w, c.line).size(), 1u);
        }
        TempDir dir;
        std::string err;
        EXPECT_TRUE(w->save_to_file(dir.file("full.col"), &err)) << err;
    }
}

}  // namespace
}  // namespace colony
