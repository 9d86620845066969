// Tests of save files: the ".col" records line by line, the durable save, the loader's refusals and
// tolerances, listing a folder of saves, and exact save-load-save round trips on the shipped catalog.
#include "world.h"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <csignal>
#include <filesystem>
#include <cstdio>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "../bench/bench_colonies.h"
#include "child_process.h"
#include "temp_folder.h"
#include "world_fingerprint.h"
#include "world_fixture.h"
#include "world_limits.h"

namespace fs = std::filesystem;
using namespace colony;

namespace {

// A fresh folder of the test's own, removed with everything in it.
using TempDir = colony_test::TempFolder;

void write_text(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary);
    out << text;
}

std::string read_text(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

std::vector<std::string> read_lines(const std::string& path) {
    std::vector<std::string> lines;
    std::ifstream in(path, std::ios::binary);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

std::vector<std::string> lines_with_tag(const std::vector<std::string>& lines, const std::string& tag) {
    std::vector<std::string> out;
    for (const std::string& l : lines)
        if (l.compare(0, tag.size() + 1, tag + "\t") == 0 || l == tag) out.push_back(l);
    return out;
}

size_t count_tabs(const std::string& s) { return static_cast<size_t>(std::count(s.begin(), s.end(), '\t')); }

std::vector<std::string> folder_names(const fs::path& dir) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// A hand-written file made whole: its END record, counting its lines and records as the writer
// counts them (every line that is not blank; tiles by their words with a comma).
std::string sealed(std::string text) {
    if (!text.empty() && text.back() != '\n') text += '\n';
    const std::vector<std::string> kinds = {"SITE", "ROUTE", "PERSON", "SCOUT", "BENCHMARK", "SITE_NAME",
                                            "RULE", "ALIAS", "FOG", "PACKET", "SCOUT_FOG", "SCOUT_MARK"};
    std::vector<unsigned long long> counts(kinds.size(), 0);
    unsigned long long lines = 0;
    std::stringstream in(text);
    std::string line;
    std::getline(in, line);  // the magic line
    while (std::getline(in, line)) {
        if (line.find_first_not_of(" \t\r") == std::string::npos) continue;
        ++lines;
        std::stringstream words(line);
        std::string tag;
        words >> tag;
        const auto k = std::find(kinds.begin(), kinds.end(), tag) - kinds.begin();
        if (static_cast<size_t>(k) == kinds.size()) continue;
        if (tag == "FOG" || tag == "SCOUT_FOG") {
            for (std::string w; words >> w;) counts[k] += w.find(',') != std::string::npos;
        } else {
            ++counts[k];
        }
    }
    text += "END\t" + std::to_string(lines);
    for (unsigned long long c : counts) text += "\t" + std::to_string(c);
    return text + "\n";
}

// A world of hand-made records (no catalog needed): every record kind of the file once or twice.
void fill_hand_made_world(ColonyWorld& w) {
    w.mode = GameMode::CAMPAIGN;
    w.terrain.reset(4242);
    w.terrain.import_explored_tiles({{1, 0}, {2, 0}, {0, 1}});
    w.instant_build = false;
    w.hours_elapsed = 100;
    w.year = 2;
    w.day = 7;
    w.hour = 13;
    w.current_tier = 3;
    w.alive_count = 2;
    w.base_x = 4.5f;
    w.base_y = -2.25f;
    w.sheltered_pct = 35.0f;
    w.harvested_total = 1234567.5;
    w.consumed_total = 12.5;
    w.casualty_count = 1;
    w.deaths_by_cause[6] = 1;
    for (int i = 0; i < 3; ++i) {
        TechNodeSpec n;
        n.index = i;
        n.unlocked = i != 1;
        w.tech_nodes.push_back(n);
    }

    SiteRecord role_record;
    SiteNode& role = role_record.node;
    role.id = 0;
    role.kind = EndpointKind::ROLE;
    role.catalog_index = 1;
    role.x = 10.5f;
    role.y = -3.25f;
    role.crew_target = 2;
    role.custom_name = "North Well Windlass";
    PinBuffer in1, in2, out1;
    in1.amount = 12.5f;
    in2.amount = 0.45f;
    out1.amount = 3.0f;
    role_record.inputs = {in1, in2};
    role_record.outputs = {out1};
    // Its last hour: starved on its second input, which held 2 when the hour began.
    role_record.state.status = {SiteWord::STARVED_IDLE, SiteReport::STARVED, 1, 0};
    role_record.state.status_code = 4;
    role_record.state.efficiency = 0.75f;
    role_record.state.local_temp_c = -2.5f;
    role_record.state.output_rate = 0.25f;
    SiteRecord stock_record;
    SiteNode& stock = stock_record.node;
    stock.id = 1;
    stock.kind = EndpointKind::STOCK;
    stock.catalog_index = 0;
    stock.x = 20.0f;
    stock.y = 5.0f;
    stock.built = false;
    stock.build_progress = 0.15f;
    stock.invert_signal = true;
    stock.crew_target = 0;
    stock_record.state.stock = 1800.0f;
    SiteRecord removed_record;
    SiteNode& removed = removed_record.node;
    removed.id = 2;
    removed.kind = EndpointKind::ENV;
    removed.catalog_index = 1;
    removed.x = -7.0f;
    removed.y = 8.0f;
    removed.breaker_closed = false;
    removed.crew_target = 0;
    removed_record.state.stock = 999999.0f;
    removed.label = std::string(kDecommissionedLabel);
    removed.custom_name = "Old Spring";
    w.append_site(std::move(role_record));
    w.append_site(std::move(stock_record));
    w.append_site(std::move(removed_record));
    w.pins_found = {12.5f, 2.0f, 3.0f};

    RouteWire r;
    r.id = 0;
    r.from_site = 0;
    r.to_site = 1;
    r.road_upgrade = RoadUpgrade::MASONRY_FLUME;
    r.active = false;
    r.capacity_factor = 1.5f;
    RoutePacket goods;
    goods.good = 3;
    goods.amount = 2.5f;
    goods.progress = 0.25f;
    goods.speed = 0.5f;
    w.adopt_route(r);
    w.route_state_of(0).delivered_total = 1234.5f;
    w.set_packets(0, {goods});

    Person a;
    a.id = 0;
    a.name = "P-0001";
    a.site = 0;
    Person b;
    b.id = 1;
    b.name = "P-0002";
    b.age_years = 9.0f;
    b.female = true;
    b.child = true;
    b.alive = false;
    b.death_cause = DeathCause::DEHYDRATION;
    Person c;
    c.id = 2;
    c.name = "P-0003";
    c.site = 0;
    w.people = {a, b, c};
    w.sites[0].crew = {2, 0};  // the later colonist joined first

    ScoutExpedition s;
    s.name = "SCT-01";
    s.home_site = 0;
    s.x = 12.25f;
    s.y = -4.0f;
    s.target_x = 30.0f;
    s.target_y = -20.0f;
    s.home_x = 10.5f;
    s.home_y = -3.25f;
    s.returning = true;
    s.active = false;
    s.tiles_mapped = 57;
    s.survey_radius = 12.0f;
    s.id = 3;
    s.lead_person = 0;
    s.journal_tiles = {{40, -21}, {41, -21}};
    SurveyBenchmark seen;
    seen.x = 30.0f;
    seen.y = -20.0f;
    seen.value = 88.5f;
    seen.label = "BM 88m";
    s.journal_benchmarks = {seen};
    w.scouts = {s};

    SurveyBenchmark bm;
    bm.x = 30.0f;
    bm.y = -20.0f;
    bm.value = 96.4f;
    bm.label = "BM 96m";
    w.benchmarks = {bm};

    PersistentRule rule;
    rule.id = 1;
    rule.property = "water_days";
    rule.op = "<";
    rule.threshold = 2.5f;
    rule.command = "route 1 -> 2; echo low";
    w.rules = {rule};
    w.aliases["fill"] = "route #1 -> #2";
}

}  // namespace

// ---- The file, record by record ----

TEST(WorldSaveFormat, WritesEveryRecordInOrder) {
    ColonyWorld w;
    fill_hand_made_world(w);
    TempDir dir;
    std::string err;
    ASSERT_TRUE(w.save_to_file(dir.file("game.col"), &err)) << err;
    const std::vector<std::string> expected = {
        "COLONY_SAVE_V1",
        "HEADER\t1\t4242\t0\t100\t2\t7\t13\t3\t2\t0.0003\t4.5\t-2.25\t35",
        // Every digit a value holds: it reads back as the very same number.
        "LEDGER\t1.2345675e+06\t12.5\t0\t1\t0\t0\t0\t0\t0\t0\t0\t1\t0\t0\t0",
        "TECH\t1\t0\t1",
        "FOG_COUNT\t3",
        "FOG\t1,0\t2,0\t0,1",
        "SITE\t0\t0\t1\t10.5\t-3.25\t1\t1\t1\t0.3\t0\t2\t0\t0",
        "SITE_IN\t0\t12.5\t0.45",
        "SITE_OUT\t0\t3",
        // No catalog here, so the output's good cannot be the pin's: it is written out.
        "SITE_OUT_GOOD\t0\t-1",
        // What its last hour showed (word, report, pin, percent, code, efficiency, local
        // temperature, output) and, since they differ from what they hold now, its buffers as
        // that hour found them.
        "SITE_HOUR\t0\t7\t6\t1\t0\t4\t0.75\t-2.5\t0.25\t3\t12.5\t2\t3",
        "SITE\t1\t1\t0\t20\t5\t0\t0.15\t1\t0.3\t1\t0\t1800\t0",
        "SITE_HOUR\t1\t0\t0\t0\t0\t-1\t1\t15\t0\t0",
        "SITE\t2\t2\t1\t-7\t8\t1\t1\t0\t0.3\t0\t0\t999999\t1",
        "SITE_HOUR\t2\t0\t0\t0\t0\t-1\t1\t15\t0\t0",
        "ROUTE\t0\t1\t4\t0\t1.5\t1234.5\t-\t-1\t-1\t-1",
        "PACKET\t0\t3\t0\t2.5\t0.25\t0.5",
        "PERSON\t0\tP-0001\t0\t26\t0\t0\t0\t1\t88\t92\t11.5\t28\t42\t37\t12\t0.45\t0",
        "PERSON\t1\tP-0002\t-1\t9\t1\t1\t0\t0\t88\t92\t11.5\t28\t42\t37\t12\t0.45\t6",
        "PERSON\t2\tP-0003\t0\t26\t0\t0\t0\t1\t88\t92\t11.5\t28\t42\t37\t12\t0.45\t0",
        "SITE_CREW\t0\t2\t0",
        "SCOUT\tSCT-01\t0\t12.25\t-4\t30\t-20\t10.5\t-3.25\t1\t0\t57\t12\t3\t0",
        "SCOUT_FOG\t0\t40,-21\t41,-21",
        "SCOUT_MARK\t0\t30\t-20\t88.5\tBM 88m",
        "BENCHMARK\t30\t-20\t96.4\tBM 96m",
        "SITE_NAME\t0\tNorth Well Windlass",
        "SITE_NAME\t2\tOld Spring",
        "RULE\t1\t1\twater_days\t<\t2.5\troute 1 -> 2; echo low",
        "ALIAS\tfill\troute #1 -> #2",
        // The record lines, then sites, routes, colonists, parties, marks, names, rules, aliases,
        // charted tiles, consignments, journal tiles and journal marks.
        "END\t28\t3\t1\t3\t1\t1\t2\t1\t1\t3\t1\t2\t1",
    };
    EXPECT_EQ(read_lines(dir.file("game.col")), expected);
    std::string text = read_text(dir.file("game.col"));
    EXPECT_EQ(text.back(), '\n');
    EXPECT_EQ(text.find('\r'), std::string::npos);
}

TEST(WorldSaveFormat, FogListsAtMost64TilesALine) {
    ColonyWorld w;
    std::vector<ExploredTile> tiles;
    for (int i = 0; i < 130; ++i) tiles.emplace_back(i % 13, i / 13);  // 130 tiles in one chunk
    w.terrain.import_explored_tiles(tiles);
    TempDir dir;
    ASSERT_TRUE(w.save_to_file(dir.file("fog.col")));
    std::vector<std::string> lines = read_lines(dir.file("fog.col"));
    EXPECT_EQ(lines_with_tag(lines, "FOG_COUNT"), std::vector<std::string>{"FOG_COUNT\t130"});
    std::vector<std::string> fog = lines_with_tag(lines, "FOG");
    ASSERT_EQ(fog.size(), 3u);
    EXPECT_EQ(count_tabs(fog[0]), 64u);
    EXPECT_EQ(count_tabs(fog[1]), 64u);
    EXPECT_EQ(count_tabs(fog[2]), 2u);
    // Nothing charted: FOG_COUNT 0 and no FOG line.
    ColonyWorld empty;
    ASSERT_TRUE(empty.save_to_file(dir.file("none.col")));
    lines = read_lines(dir.file("none.col"));
    EXPECT_EQ(lines_with_tag(lines, "FOG_COUNT"), std::vector<std::string>{"FOG_COUNT\t0"});
    EXPECT_TRUE(lines_with_tag(lines, "FOG").empty());
}

// The fog's tiles keep their order (chunk rows, then chunks, then rows and columns of tiles),
// their signs and widths wherever on the map they lie, and 64 a line however rows charted from
// end to end and rows charted in part follow each other.
TEST(WorldSaveFormat, FogTilesKeepTheirPlacesAnywhereOnTheMap) {
    std::vector<ExploredTile> across_the_map = {{15, 16}, {-1, -1}, {12345, -6789}, {-17, -17}, {-16, -17}, {-1, -16}};
    std::vector<ExploredTile> full_and_part_rows;   // one chunk: rows of 5, 16, 16, 16, 16, 9, 16 tiles
    const int row_sizes[] = {5, 16, 16, 16, 16, 9, 16};
    for (int r = 0; r < 7; ++r)
        for (int c = 0; c < row_sizes[r]; ++c) full_and_part_rows.emplace_back(-32 + c, 100 + r);
    for (const auto& tiles : {across_the_map, full_and_part_rows}) {
        ColonyWorld w;
        w.terrain.import_explored_tiles(tiles);
        std::vector<ExploredTile> order = tiles;
        auto chunk_of = [](int v) { return v >= 0 ? v / 16 : -((-v + 15) / 16); };
        std::sort(order.begin(), order.end(), [&](const ExploredTile& a, const ExploredTile& b) {
            return std::make_tuple(chunk_of(a.second), chunk_of(a.first), a.second, a.first) <
                   std::make_tuple(chunk_of(b.second), chunk_of(b.first), b.second, b.first);
        });
        std::string expected = "\nFOG_COUNT\t" + std::to_string(order.size()) + "\n";
        for (size_t i = 0; i < order.size(); ++i) {
            if (i % 64 == 0) expected += "FOG";
            expected += "\t" + std::to_string(order[i].first) + "," + std::to_string(order[i].second);
            if (i % 64 == 63 || i + 1 == order.size()) expected += "\n";
        }
        std::string text;
        ASSERT_TRUE(w.write_save_text("fog.col", text));
        const size_t at = text.find(expected);
        ASSERT_NE(at, std::string::npos) << text.substr(0, 2000);
        EXPECT_NE(text.compare(at + expected.size(), 4, "FOG\t"), 0);   // no tile after the last
    }
}

// A save in two steps (the game taken at once, the bytes made later) gives the very bytes of one
// made in one go, and its capture knows the file's size before the bytes are made, on a table of
// games: hand-made, a fresh sandbox, a grown colony two days on.
TEST(WorldSaveFormat, ASaveInTwoStepsGivesTheBytesOfOne) {
    std::vector<std::unique_ptr<ColonyWorld>> worlds;
    worlds.push_back(std::make_unique<ColonyWorld>());
    fill_hand_made_world(*worlds.back());
    worlds.push_back(colony::bench::make_sandbox());
    worlds.push_back(colony::bench::make_grown(3));
    for (int h = 0; h < 48; ++h) worlds.back()->tick_hour();
    SaveCapture capture;   // reused from one game to the next, as the interface reuses it
    std::string composed;
    for (const auto& w : worlds) {
        std::string whole;
        ASSERT_TRUE(w->write_save_text("one.col", whole));
        ASSERT_TRUE(w->capture_save("two.col", capture));
        EXPECT_EQ(capture.file_bytes, whole.size());
        compose_save_text(capture, composed);
        EXPECT_EQ(composed, whole);
    }
}

// Every float is written in its shortest exact form however many values came before it, the
// same values recurring and values whose texts a writer might keep in the same place.
TEST(WorldSaveFormat, EveryFloatIsWrittenExactlyAmongManyValues) {
    ColonyWorld w;
    const float recurring[] = {0.0f, -0.0f, 100.0f, 12.5f, 1e-30f, -3.4028235e38f, 0.45f};
    for (int k = 0; k < 3000; ++k) {
        Person p;
        p.id = k;
        p.age_years = static_cast<float>(k) * 0.1f;
        p.nutrition_pct = recurring[k % 7];
        p.fat_kg = std::bit_cast<float>(0x3f800000u + static_cast<uint32_t>(k) * 2049u);
        w.people.push_back(p);
    }
    std::string text;
    ASSERT_TRUE(w.write_save_text("floats.col", text));
    std::vector<std::string> people;
    std::stringstream in(text);
    for (std::string line; std::getline(in, line);)
        if (line.rfind("PERSON\t", 0) == 0) people.push_back(line);
    ASSERT_EQ(people.size(), w.people.size());
    auto shortest = [](float v) {
        char buf[32];
        return std::string(buf, std::to_chars(buf, buf + sizeof buf, v, std::chars_format::general).ptr);
    };
    for (size_t k = 0; k < people.size(); ++k) {
        std::vector<std::string> fields;
        std::stringstream fs_in(people[k]);
        for (std::string f; std::getline(fs_in, f, '\t');) fields.push_back(f);
        ASSERT_GE(fields.size(), 12u);
        const Person& p = w.people[k];
        ASSERT_EQ(fields[4], shortest(p.age_years)) << people[k];
        ASSERT_EQ(fields[9], shortest(p.nutrition_pct)) << people[k];
        ASSERT_EQ(fields[11], shortest(p.fat_kg)) << people[k];
    }
}

TEST(WorldSaveFormat, TextsCannotBreakOrShiftARecord) {
    ColonyWorld w;
    Person p;
    p.name = "P 0001";  // a space would shift every later field of the line
    w.people = {p};
    PersistentRule r;
    r.property = "";
    r.op = ">";
    r.command = "echo one\necho two";  // a line feed would start a record of its own
    w.rules = {r};
    TempDir dir;
    ASSERT_TRUE(w.save_to_file(dir.file("t.col")));
    std::vector<std::string> lines = read_lines(dir.file("t.col"));
    std::vector<std::string> person = lines_with_tag(lines, "PERSON");
    ASSERT_EQ(person.size(), 1u);
    EXPECT_EQ(person[0].rfind("PERSON\t0\tP_0001\t-1\t", 0), 0u);
    EXPECT_EQ(count_tabs(person[0]), 17u);
    EXPECT_EQ(lines_with_tag(lines, "RULE"), std::vector<std::string>{"RULE\t0\t1\t-\t>\t0\techo one echo two"});
}

// ---- Saving replaces the previous file only when the new one is whole ----

TEST(WorldSaveAtomic, ReplacesTheFileAndLeavesNoTemporaryFile) {
    TempDir dir;
    ColonyWorld w;
    std::string err;
    std::string path = dir.file("nested/deeper/slot.col");  // missing folders are made
    write_text(dir.file("keep.txt"), "other");
    ASSERT_TRUE(w.save_to_file(path, &err)) << err;
    w.year = 5;
    ASSERT_TRUE(w.save_to_file(path, &err)) << err;
    EXPECT_EQ(read_lines(path)[1].rfind("HEADER\t0\t187204\t1\t0\t5\t", 0), 0u);
    EXPECT_EQ(folder_names(dir.path / "nested/deeper"), std::vector<std::string>{"slot.col"});
}

TEST(WorldSaveAtomic, AFailedSaveKeepsThePreviousFile) {
    TempDir dir;
    ColonyWorld w;
    fill_hand_made_world(w);
    const std::string path = dir.file("slot.col");
    write_text(path, "previous game\n");

    // Writing stops short: the file-size limit cuts the temporary file.
    struct rlimit old_limit;
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old_limit), 0);
    auto old_handler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = old_limit;
    small.rlim_cur = 64;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    std::string err;
    bool saved = w.save_to_file(path, &err);
    setrlimit(RLIMIT_FSIZE, &old_limit);
    std::signal(SIGXFSZ, old_handler);
    EXPECT_FALSE(saved);
    EXPECT_EQ(err, "Cannot write save file: " + path + " (File too large)");
    EXPECT_EQ(read_text(path), "previous game\n");
    EXPECT_EQ(folder_names(dir.path), std::vector<std::string>{"slot.col"});

    // The target cannot be replaced (it is a folder): the folder stays and no temporary file is left.
    fs::create_directories(dir.path / "taken.col" / "inside");
    err.clear();
    EXPECT_FALSE(w.save_to_file(dir.file("taken.col"), &err));
    EXPECT_EQ(err, "Cannot replace save file: " + dir.file("taken.col") + " (Is a directory)");
    EXPECT_TRUE(fs::is_directory(dir.path / "taken.col" / "inside"));
    EXPECT_EQ(folder_names(dir.path), (std::vector<std::string>{"slot.col", "taken.col"}));

    // The folder cannot be made (a file stands in its way).
    err.clear();
    EXPECT_FALSE(w.save_to_file(dir.file("slot.col/inner.col"), &err));
    EXPECT_EQ(err, "Cannot open file for writing: " + dir.file("slot.col/inner.col") + " (Not a directory)");
    EXPECT_EQ(read_text(path), "previous game\n");
}

TEST(WorldSaveAtomic, StaleTemporariesOfKilledSavesAreRemovedAndNeverListed) {
    TempDir dir;
    // A process that has ended: its pid names no process any more.
    const pid_t child = fork();
    if (child == 0) _exit(0);
    ASSERT_GT(child, 0);
    waitpid(child, nullptr, 0);
    const std::string dead = "." "slot.col.tmp-" + std::to_string(child) + "-7";
    const std::string mine = "." "slot.col.tmp-" + std::to_string(getpid()) + "-1";
    const std::string alive = "." "slot.col.tmp-" + std::to_string(getppid()) + "-2";  // still running
    // A killed save of another name goes too; one of this process's own (a save of that name
    // under way) stays.
    const std::string other_target = "." "other.col.tmp-" + std::to_string(child) + "-1";
    const std::string other_mine = "." "other.col.tmp-" + std::to_string(getpid()) + "-3";
    const std::string not_ours = "." "slot.col.tmp-x-1";
    for (const std::string& n : {dead, mine, alive, other_target, other_mine, not_ours})
        write_text(dir.file(n), "half a game");
    write_text(dir.file("slot.col.tmp-1-1.col"), "COLONY_SAVE_V1\nHEADER\t0\t1\n");  // a save named so
    ColonyWorld w;
    EXPECT_EQ(w.list_saves(dir.path.string()).size(), 1u);  // only the save named so
    std::string err;
    ASSERT_TRUE(w.save_to_file(dir.file("slot.col"), &err)) << err;
    std::vector<std::string> kept = {not_ours, other_mine, alive, "slot.col", "slot.col.tmp-1-1.col"};
    std::sort(kept.begin(), kept.end());
    EXPECT_EQ(folder_names(dir.path), kept);
    std::vector<SaveSlotInfo> list = w.list_saves(dir.path.string());
    std::vector<std::string> listed;
    for (const SaveSlotInfo& i : list) listed.push_back(i.file_name);
    std::sort(listed.begin(), listed.end());
    EXPECT_EQ(listed, (std::vector<std::string>{"slot.col", "slot.col.tmp-1-1.col"}));
}

// ---- A save that cannot be written fails with the system's reason, and the program lives on ----

// Under a file-size limit (`ulimit -f`) the write of a save would raise SIGXFSZ, whose default
// action ends the process: the save fails instead, on the main thread and on a background one
// alike, the previous file stays and no temporary file is left.
TEST(SaveFailure, PastTheFileSizeLimitTheSaveFailsWithItsReasonAndTheProgramLivesOn) {
    TempDir dir;
    const std::string path = dir.file("slot.col");
    write_text(path, "previous game\n");
    const colony_test::ChildOutcome child = colony_test::run_in_child([&]() -> std::string {
        ColonyWorld w;
        fill_hand_made_world(w);
        std::string text;
        if (!w.write_save_text(path, text)) return "the game's bytes could not be made";
        if (!colony_test::limit_file_size_as_ulimit_does(64)) return "the file-size limit cannot be set";
        const std::string expected = "Cannot write save file: " + path + " (File too large)";
        std::string report;
        std::string err;
        if (w.save_to_file(path, &err) || err != expected) report += "on this thread: \"" + err + "\"; ";
        bool written = true;
        err.clear();
        std::thread aside([&] { written = write_save_file(path, text, &err); });
        aside.join();
        if (written || err != expected) report += "aside: \"" + err + "\"";
        return report;
    });
    EXPECT_TRUE(child.ok()) << child.describe();
    EXPECT_EQ(read_text(path), "previous game\n");
    EXPECT_EQ(folder_names(dir.path), std::vector<std::string>{"slot.col"});
}

// A folder the save may not write in, and a folder it may not make: the message names the step
// and the system's reason (the folder's own, not the open's "No such file or directory"). Each
// runs in a child that gives up the powers by which root writes past a folder's permissions.
TEST(SaveFailure, AFolderThatRefusesTheSaveGivesTheSystemsReason) {
    struct Case {
        const char* what;
        const char* locked;    // the folder made read-only
        const char* save_as;   // the path saved to, under the test's folder
    };
    const Case cases[] = {
        {"a read-only save folder", "saves", "saves/slot.col"},
        {"a save folder to be made in a read-only one", "games", "games/saves/slot.col"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        const fs::path locked = dir.path / c.locked;
        fs::create_directories(locked);
        const std::string previous = (locked / "previous.col").string();
        write_text(previous, "previous game\n");
        const std::string path = dir.file(c.save_as);
        fs::permissions(locked, fs::perms::owner_read | fs::perms::owner_exec);
        const colony_test::ChildOutcome child = colony_test::run_in_child([&]() -> std::string {
            if (!colony_test::give_up_file_permission_powers()) return "skip: the powers of root cannot be given up";
            const std::string probe = (locked / "probe").string();
            if (FILE* f = std::fopen(probe.c_str(), "w")) {
                std::fclose(f);
                std::remove(probe.c_str());
                return "skip: this file system lets a read-only folder be written";
            }
            ColonyWorld w;
            fill_hand_made_world(w);
            std::string err;
            if (w.save_to_file(path, &err)) return "the save claims it was written";
            const std::string expected = "Cannot open file for writing: " + path + " (Permission denied)";
            return err == expected ? "" : "\"" + err + "\"";
        });
        fs::permissions(locked, fs::perms::owner_all);
        if (child.report.rfind("skip: ", 0) == 0) GTEST_SKIP() << child.report;
        EXPECT_TRUE(child.ok()) << child.describe();
        EXPECT_EQ(read_text(previous), "previous game\n");
        EXPECT_EQ(folder_names(locked), std::vector<std::string>{"previous.col"});
    }
}

// ---- Loading: refusals leave the running game as it was ----

namespace {

const char* kFixtureCatalog = COLONY_SOURCE_DIR "/tests/fixtures/world_colony.tsv";
const char* kShippedCatalog = COLONY_SOURCE_DIR "/data/colony.tsv";

// A world for loading into, as the program has one running: the catalog and the settings of the
// console's directives (which no file holds) of the game it stands beside.
std::unique_ptr<ColonyWorld> world_beside(const ColonyWorld& original) {
    auto w = std::make_unique<ColonyWorld>();
    w->catalog = original.catalog;
    w->immortal_colonists = original.immortal_colonists;
    return w;
}

// The text with its first line that begins with `prefix` changed by `edit`.
std::string edit_line(const std::string& text, const std::string& prefix,
                      const std::function<std::string(const std::string&)>& edit) {
    std::stringstream in(text);
    std::string out, line;
    bool done = false;
    while (std::getline(in, line)) {
        if (!done && line.rfind(prefix, 0) == 0) {
            line = edit(line);
            done = true;
        }
        out += line + "\n";
    }
    EXPECT_TRUE(done) << prefix;
    return out;
}

// The END line's fields after the tag, with field `k` (0 the line count) set to `value`.
std::string with_end_field(const std::string& text, size_t k, const std::string& value) {
    return edit_line(text, "END\t", [&](const std::string& line) {
        std::vector<std::string> f;
        std::stringstream ss(line);
        for (std::string x; std::getline(ss, x, '\t');) f.push_back(x);
        f[k + 1] = value;
        std::string out = f[0];
        for (size_t i = 1; i < f.size(); ++i) out += "\t" + f[i];
        return out;
    });
}

}  // namespace

TEST(WorldSaveLoad, DamagedFilesAreRefusedAndTheRunningGameStaysAsItWas) {
    TempDir dir;
    // The running game, and the file of another game that the damaged files are made from.
    ColonyWorld running;
    std::string err;
    ASSERT_TRUE(running.init(kShippedCatalog, 187204, &err)) << err;
    for (int h = 0; h < 5; ++h) running.tick_hour();
    running.aliases["look"] = "status";
    ASSERT_TRUE(running.save_to_file(dir.file("before.col"), &err)) << err;
    ColonyWorld other;
    ASSERT_TRUE(other.init(kShippedCatalog, 187204, &err)) << err;
    other.start_new_game(GameMode::CAMPAIGN, 77, 30, false);
    for (int h = 0; h < 3; ++h) other.tick_hour();
    ASSERT_TRUE(other.save_to_file(dir.file("good.col"), &err)) << err;
    const std::string good = read_text(dir.file("good.col"));

    fs::create_directories(dir.path / "folder.col");
    ASSERT_EQ(mkfifo(dir.file("pipe.col").c_str(), 0600), 0);
    {
        // Over the size limit, without writing a byte of it.
        std::ofstream big(dir.file("big.col"), std::ios::binary);
        big << good;
    }
    fs::resize_file(dir.path / "big.col", save_limits::kMaxSaveBytes + 1);
    const std::string long_name(70000, 'n');
    // The END line's number, where a line put in its place stands; the record lines before it.
    const size_t end_line = static_cast<size_t>(std::count(good.begin(), good.end(), '\n'));
    const std::string at_end = "(line " + std::to_string(end_line) + ": ";
    const std::string records = std::to_string(end_line - 2);
    const std::string fewer = std::to_string(end_line - 3);

    struct Case {
        std::string name;
        std::string content;  // written to name + ".col" unless the file is made above
        std::string error;
    };
    const std::vector<Case> cases = {
        {"missing", "", "Cannot open save file: "},
        {"folder", "", "Save file is not a regular file: "},
        {"pipe", "", "Save file is not a regular file: "},
        {"big", "", std::string("Save file is too large (more than ") + save_limits::kMaxSaveBytesText + "): "},
        {"empty", "-", "Invalid save header in: "},
        {"nomagic", "COLONY_SAVE_V2\n" + good.substr(good.find('\n') + 1), "Invalid save header in: "},
        {"magiconly", "COLONY_SAVE_V1\n", "Save file has no readable HEADER record: "},
        {"noheader", "COLONY_SAVE_V1\nPERSON\t0\tP-0001\n" + good.substr(good.find('\n') + 1),
         "Save file has no readable HEADER record: "},
        {"cut10", good.substr(0, good.size() / 10), "Save file is incomplete (no end record): "},
        {"cut50", good.substr(0, good.size() / 2), "Save file is incomplete (no end record): "},
        {"cut99", good.substr(0, good.size() * 99 / 100), "Save file is incomplete (no end record): "},
        {"noend", good.substr(0, good.rfind("END\t")), "Save file is incomplete (no end record): "},
        {"oneline", edit_line(good, "PERSON\t4\t", [](const std::string&) { return std::string(); }),
         "Save file is incomplete (its end record counts " + records + " records, the file holds " + fewer + "): "},
        {"colonists", with_end_field(good, 3, "31"),
         "Save file is incomplete (its end record counts 31 colonists, the file holds 30): "},
        {"hugecount", with_end_field(good, 1, "4000000000"),
         "Save file has too many sites (more than " + std::to_string(save_limits::max_of(save_limits::Kind::SITE)) + "): "},
        {"hugelines", with_end_field(good, 0, "99999999999"),
         "Save file has too many lines (more than " + std::to_string(save_limits::kMaxLines) + "): "},
        {"hugefog", with_end_field(good, 9, std::to_string(save_limits::max_of(save_limits::Kind::FOG_TILE) + 1)),
         "Save file has too many charted tiles (more than " +
             std::to_string(save_limits::max_of(save_limits::Kind::FOG_TILE)) + "): "},
        {"longline", sealed(good.substr(0, good.rfind("END\t")) + "SITE_NAME\t0\t" + long_name + "\n"),
         "Save file has a line too long (line " + std::to_string(end_line) + "): "},
        {"twoheaders", sealed(good.substr(0, good.rfind("END\t")) + good.substr(good.find("HEADER"), good.find('\n', good.find("HEADER")) + 1 - good.find("HEADER"))),
         "Save file is damaged " + at_end + "a second HEADER record): "},
        {"noroute", sealed(good.substr(0, good.rfind("END\t")) + "ROUTE\t0\t99\t0\t1\t1\t0\n"),
         "Save file is damaged " + at_end + "a route between sites that do not exist): "},
        {"twoends", good + good.substr(good.find('\n') + 1),
         "Save file is damaged " + at_end + "an END record before the end): "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir.file(c.name + ".col");
        if (!c.content.empty()) write_text(path, c.content == "-" ? "" : c.content);
        err.clear();
        EXPECT_FALSE(running.load_from_file(path, &err));
        EXPECT_EQ(err, c.error + path);
        ASSERT_TRUE(running.save_to_file(dir.file("after.col"), &err)) << err;
        EXPECT_EQ(read_text(dir.file("after.col")), read_text(dir.file("before.col")));
        EXPECT_EQ(running.aliases.size(), 1u);
        EXPECT_FALSE(running.load_from_file(path)) << "no error text wanted";
    }
    // The file they were made from loads, and replaces the game.
    ASSERT_TRUE(running.load_from_file(dir.file("good.col"), &err)) << err;
    EXPECT_EQ(running.mode, GameMode::CAMPAIGN);
    EXPECT_TRUE(running.aliases.empty());
}

// A SITE line the loader cannot recognise (a NUL in its tag) becomes an inert stand-in, so every
// later site, and everything that names a site by its number, stays where it was.
TEST(WorldSaveLoad, AnUnrecognisedSiteLineKeepsTheLaterSitesInTheirPlaces) {
    TempDir dir;
    ColonyWorld a;
    std::string err;
    ASSERT_TRUE(a.init(kShippedCatalog, 187204, &err)) << err;
    for (int h = 0; h < 3; ++h) a.tick_hour();
    ASSERT_TRUE(a.save_to_file(dir.file("a.col"), &err)) << err;
    std::string text = read_text(dir.file("a.col"));
    for (const char* site : {"SITE\t5\t", "SITE\t20\t"})  // one among the sites, and the last
        text = edit_line(text, site, [](std::string line) { return line.replace(2, 1, std::string(1, '\0')); });
    write_text(dir.file("damaged.col"), text);

    std::unique_ptr<ColonyWorld> b = world_beside(a);
    ASSERT_TRUE(b->load_from_file(dir.file("damaged.col"), &err)) << err;
    ASSERT_EQ(b->sites.size(), a.sites.size());
    ASSERT_EQ(b->routes.size(), a.routes.size());
    for (size_t i = 0; i < a.sites.size(); ++i) {
        SCOPED_TRACE(i);
        if (i == 5 || i == 20) {
            EXPECT_TRUE(b->is_inert(b->sites[i]));
            EXPECT_TRUE(is_decommissioned(b->sites[i]));
            EXPECT_TRUE(b->sites[i].crew.empty());
            continue;
        }
        EXPECT_EQ(b->sites[i].catalog_index, a.sites[i].catalog_index);
        EXPECT_EQ(b->sites[i].x, a.sites[i].x);
        EXPECT_EQ(b->sites[i].custom_name, a.sites[i].custom_name);
        EXPECT_EQ(b->sites[i].crew, a.sites[i].crew);
    }
    for (size_t r = 0; r < a.routes.size(); ++r) {
        EXPECT_EQ(b->routes[r].from_site, a.routes[r].from_site);
        EXPECT_EQ(b->routes[r].to_site, a.routes[r].to_site);
    }
    for (int h = 0; h < 3; ++h) b->tick_hour();  // the stand-ins take part in nothing
}

TEST(WorldSaveLoad, HeaderValuesAreTakenAndBroughtIntoRange) {
    TempDir dir;
    struct Case {
        std::string header;  // after "HEADER\t"
        GameMode mode;
        uint32_t seed;
        bool instant;
        int hours, year, day, hour, tier;
        float base_x, base_y, sheltered;
    };
    // The running world is at hours 50, Y3 D100 10:00, base (1, 2), sheltered 60 before each load;
    // a field the HEADER lacks takes a new world's value (hours 0, Y1 D042 06:00, base (4, 0),
    // sheltered 92, the tier the mode's tree starts at), never the running game's.
    const Case cases[] = {
        {"1\t4242\t0\t100\t2\t7\t13\t4\t30\t0.5\t4.5\t-2.25\t35", GameMode::CAMPAIGN, 4242, false, 100, 2, 7, 13, 4,
         4.5f, -2.25f, 35.0f},
        {"0\t9\t1\t0\t1\t0\t-1\t0", GameMode::SANDBOX, 9, true, 0, 1, 1, 0, 1, 4.0f, 0.0f, 92.0f},
        {"1\t9\t7\t0\t1\t400\t24\t9", GameMode::CAMPAIGN, 9, true, 0, 1, 360, 23, 7, 4.0f, 0.0f, 92.0f},
        {"1\t777", GameMode::CAMPAIGN, 777, false, 0, 1, 42, 6, 1, 4.0f, 0.0f, 92.0f},
        {"0\t777", GameMode::SANDBOX, 777, false, 0, 1, 42, 6, 7, 4.0f, 0.0f, 92.0f},
        {"1\t5\t0\t20\tnoon\t3", GameMode::CAMPAIGN, 5, false, 20, 1, 42, 6, 1, 4.0f, 0.0f, 92.0f},
        {"3\t5\t0\t20\t2\t7\t13\t2\t30\t0\t1e12\t-inf\t500", GameMode::SANDBOX, 5, false, 20, 2, 7, 13, 2,
         100000.0f, -100000.0f, 100.0f},
    };
    for (const Case& c : cases) {
        ColonyWorld w;
        w.instant_build = true;
        w.hours_elapsed = 50;
        w.year = 3;
        w.day = 100;
        w.hour = 10;
        w.current_tier = 3;
        w.base_x = 1.0f;
        w.base_y = 2.0f;
        w.sheltered_pct = 60.0f;
        write_text(dir.file("h.col"), sealed("COLONY_SAVE_V1\nHEADER\t" + c.header + "\n"));
        std::string err;
        ASSERT_TRUE(w.load_from_file(dir.file("h.col"), &err)) << err;
        SCOPED_TRACE(c.header);
        EXPECT_EQ(w.mode, c.mode);
        EXPECT_EQ(w.terrain.seed, c.seed);
        EXPECT_EQ(w.instant_build, c.instant);
        EXPECT_EQ(w.hours_elapsed, c.hours);
        EXPECT_EQ(w.year, c.year);
        EXPECT_EQ(w.day, c.day);
        EXPECT_EQ(w.hour, c.hour);
        EXPECT_EQ(w.current_tier, c.tier);
        EXPECT_EQ(w.base_x, c.base_x);
        EXPECT_EQ(w.base_y, c.base_y);
        EXPECT_EQ(w.sheltered_pct, c.sheltered);
    }
}

// A load starts from zeroed reserves, ledger, loss and history; the goals the console completed
// (a directive's setting, which no file holds) stay completed.
TEST(WorldSaveLoad, StartsFromZeroedReservesAndHistoryKeepingTheCompletedGoals) {
    TempDir dir;
    ColonyWorld w;
    w.water_reserve_l = 500.0f;
    w.food_reserve_kcal = 9000.0f;
    w.tool_reserve = 3.0f;
    w.harvested_total = 77.0;
    w.casualty_count = 4;
    w.commission_done_mask = 0xff;
    w.colony_lost = true;
    w.lost_at_hour = 12;
    w.extinction_cause = "cold";
    w.history[static_cast<int>(HistorySeries::WATER_DAYS)].fill(9.0f);
    w.deaths_by_cause[1] = 3;
    w.log.resize(10);
    w.aliases["old"] = "x";
    write_text(dir.file("z.col"), sealed("\xEF\xBB\xBF" "COLONY_SAVE_V1\r\nHEADER\t1\t3\t1\t0\t1\t42\t6\t1\r\n"));
    std::string err;
    ASSERT_TRUE(w.load_from_file(dir.file("z.col"), &err)) << err;
    EXPECT_EQ(w.water_reserve_l, 0.0f);
    EXPECT_EQ(w.food_reserve_kcal, 0.0f);
    EXPECT_EQ(w.tool_reserve, 0.0f);
    EXPECT_EQ(w.harvested_total, 0.0);
    EXPECT_EQ(w.casualty_count, 0);
    EXPECT_EQ(w.commission_done_mask, 0xffu);
    EXPECT_FALSE(w.colony_lost);
    EXPECT_EQ(w.lost_at_hour, 0);
    EXPECT_TRUE(w.extinction_cause.empty());
    EXPECT_EQ(w.deaths_by_cause[1], 0);
    EXPECT_TRUE(w.aliases.empty());
    EXPECT_EQ(w.history_index, 0);
    for (float v : w.history[static_cast<int>(HistorySeries::WATER_DAYS)]) EXPECT_EQ(v, 0.0f);
    ASSERT_FALSE(w.log.empty());
    EXPECT_EQ(w.log.back().text, "[Y01.D042.06:00] COLONY STATE LOADED FROM [" + dir.file("z.col") + "].");
    EXPECT_EQ(w.log.back().level, 3);
    EXPECT_EQ(w.log.back().site, -1);
}

TEST(WorldSaveLoad, RecordsWithoutSitesComeBackWithTheirTolerances) {
    TempDir dir;
    const std::string text =
        "COLONY_SAVE_V1\n"
        "HEADER\t1\t3\t1\t0\t1\t42\t6\t1\n"
        // A number no game writes (infinite) is held to its field's range; the fields after it are read.
        "LEDGER\t1.23457e+06\tinf\t0.25\t3\t2\t0\t1\t0\t0\t0\t0\t2\n"
        "FOG\t1,2\tjunk\t3,x\t4,5abc\t99999999999,1\t-6,-7\n"
        "\n"
        "PERSON\t0\tP-0001\t-1\t30\t1\t0\t1\t1\t80\t70\t10\t25\t40\t36.5\t20\t0.5\t0\n"
        "PERSON\t1\tP-0002\t-1\t40\t0\t0\t0\t0\t0\t0\t9\t20\t30\t30\t99\t0.3\t6\n"
        "PERSON\t2\tP-0003\t-1\t40\t0\t0\t0\t0\t0\t0\t9\t20\t30\t30\t99\t0.3\t2\n"
        "PERSON\t3\tP-0004\t-1\t40\t0\t0\t0\t0\t0\t0\t9\t20\t30\t30\t99\t0.3\t1\n"
        "PERSON\t7\tP-0008\t55\n"
        "SCOUT\tSCT-01\t9\t1\t2\t3\t4\t5\t6\t1\t0\t12\n"
        "SCOUT\tSCT-02\t-1\t1\t2\t3\t4\t5\t6\t0\t1\t0\t14.5\n"
        "BENCHMARK\t1\t2\t95.5\tBM 96m\tnorth ridge\n"
        "BENCHMARK\n"
        "RULE\t1\t0\tfood_days\t<=\t1.5\t  echo low food ; route 1 -> 2\n"
        "RULE\t2\t1\tfood_days\t<=\n"
        "ALIAS\tgo\tfirst\n"
        "ALIAS\tgo\tsecond text\n"
        "ALIAS\n"
        "MYSTERY\t1\t2\n"
        "FOG_COUNT\t999\n";
    write_text(dir.file("r.col"), sealed(text));
    ColonyWorld w;
    std::string err;
    ASSERT_TRUE(w.load_from_file(dir.file("r.col"), &err)) << err;

    EXPECT_DOUBLE_EQ(w.harvested_total, 1234570.0);
    EXPECT_DOUBLE_EQ(w.consumed_total, 1.0e15);
    EXPECT_DOUBLE_EQ(w.spoiled_total, 0.25);
    EXPECT_EQ(w.casualty_count, 3);
    EXPECT_EQ(w.birth_count, 2);
    EXPECT_EQ(w.deaths_by_cause[1], 1);
    EXPECT_EQ(w.deaths_by_cause[6], 2);

    EXPECT_NE(w.terrain.get_vis(1, 2), 0);
    EXPECT_NE(w.terrain.get_vis(4, 5), 0);
    EXPECT_NE(w.terrain.get_vis(-6, -7), 0);
    EXPECT_EQ(w.terrain.get_vis(3, 0), 0);
    EXPECT_EQ(w.terrain.explored_count, 3);

    ASSERT_EQ(w.people.size(), 5u);
    EXPECT_TRUE(w.people[0].alive);
    EXPECT_TRUE(w.people[0].female);
    EXPECT_TRUE(w.people[0].pregnant);
    EXPECT_FALSE(w.people[1].alive);
    EXPECT_EQ(w.people[1].death_cause, DeathCause::DEHYDRATION);
    EXPECT_EQ(w.people[1].cause_text, "Omega-6: Fatal dehydration");
    EXPECT_EQ(w.people[2].cause_text, "Omega-4: Starvation cachexia");
    EXPECT_EQ(w.people[3].cause_text, "Omega-1: Hypothermia");
    // An incomplete line still makes a colonist, with the record's defaults; its id is the file's,
    // and a work site that does not exist leaves it free.
    EXPECT_EQ(w.people[4].id, 7);
    EXPECT_EQ(w.people[4].name, "P-0008");
    EXPECT_EQ(w.people[4].site, -1);
    EXPECT_EQ(w.people[4].age_years, 26.0f);

    ASSERT_EQ(w.scouts.size(), 2u);
    EXPECT_EQ(w.scouts[0].id, 0);
    EXPECT_EQ(w.scouts[0].home_site, -1);  // site 9 does not exist
    EXPECT_EQ(w.scouts[0].lead_person, -1);
    EXPECT_EQ(w.scouts[0].survey_radius, 11.0f);  // an older file without the radius
    EXPECT_EQ(w.scouts[0].tiles_mapped, 12);
    EXPECT_EQ(w.scouts[1].survey_radius, 14.5f);
    EXPECT_EQ(w.scouts[1].name, "SCT-02");

    ASSERT_EQ(w.benchmarks.size(), 2u);
    EXPECT_EQ(w.benchmarks[0].label, "BM 96m\tnorth ridge");
    EXPECT_EQ(w.benchmarks[0].value, 95.5f);
    EXPECT_EQ(w.benchmarks[1].value, 100.0f);

    ASSERT_EQ(w.rules.size(), 1u);
    EXPECT_EQ(w.rules[0].id, 1);
    EXPECT_FALSE(w.rules[0].enabled);
    EXPECT_EQ(w.rules[0].op, "<=");
    EXPECT_EQ(w.rules[0].threshold, 1.5f);
    // A text at the end of a record comes back as it stands after its one separator.
    EXPECT_EQ(w.rules[0].command, "  echo low food ; route 1 -> 2");
    EXPECT_EQ(w.rules[0].last_trip_hour, -1);

    ASSERT_EQ(w.aliases.size(), 1u);
    EXPECT_EQ(w.aliases["go"], "second text");
}

// ---- Listing ----

TEST(WorldSaveList, ListsRegularSaveFilesWithTheirSummary) {
    TempDir dir;
    write_text(dir.file("alpha.col"), "COLONY_SAVE_V1\nHEADER\t1\t4242\t0\t100\t2\t7\t13\t4\t28\t0.0375\t1\t2\t3\n");
    write_text(dir.file("short.col"), "\xEF\xBB\xBF" "COLONY_SAVE_V1\nHEADER\t0\n");
    write_text(dir.file("upper.COL"), "COLONY_SAVE_V1\nHEADER\t1\t4242\t0\t100\t2\t7\t13\t4\t28\t0\n");
    write_text(dir.file("nomagic.col"), "SAVE\nHEADER\t1\t4242\t0\t100\t2\t7\t13\t4\t28\t0\n");
    write_text(dir.file("magiconly.col"), "COLONY_SAVE_V1\n");
    write_text(dir.file("notes.txt"), "COLONY_SAVE_V1\nHEADER\t1\n");
    fs::create_directories(dir.path / "folder.col");
    fs::create_symlink(dir.path / "alpha.col", dir.path / "link.col");
    // The first line of a long file: only the start of the file is read.
    write_text(dir.file("long.col"), "COLONY_SAVE_V1\nHEADER\t0\t1\t1\t5\t3\t200\t23\t7\t85\t12.346\n" +
                                         std::string(1 << 20, 'x') + "\n");

    ColonyWorld w;
    std::vector<SaveSlotInfo> list = w.list_saves(dir.path.string());
    std::sort(list.begin(), list.end(),
              [](const SaveSlotInfo& a, const SaveSlotInfo& b) { return a.file_name < b.file_name; });
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[0].file_name, "alpha.col");
    EXPECT_EQ(list[0].path, dir.file("alpha.col"));
    EXPECT_EQ(list[0].summary, "alpha.col | CAMPAIGN (Tier 4/7) | Y02 D007 13:00 | Pop 28 | 0.04 km2");
    EXPECT_EQ(list[0].mode, GameMode::CAMPAIGN);
    EXPECT_EQ(list[0].population, 28);
    EXPECT_FLOAT_EQ(list[0].explored_km2, 0.0375f);
    EXPECT_EQ(list[1].summary, "long.col | SANDBOX (Tier 7/7) | Y03 D200 23:00 | Pop 85 | 12.35 km2");
    EXPECT_EQ(list[2].summary, "short.col | SANDBOX (Tier 1/7) | Y01 D042 06:00 | Pop 30 | 0.00 km2");
    EXPECT_EQ(list[2].mode, GameMode::SANDBOX);

    EXPECT_TRUE(w.list_saves(dir.file("absent")).empty());
    EXPECT_TRUE(w.list_saves(dir.file("alpha.col")).empty());
}

// ---- Loading sites and routes ----

namespace {

int role_index(const ColonyWorld& w, const char* code) { return w.catalog.role_by_code.at(code); }
int stock_index(const ColonyWorld& w, const char* code) { return w.catalog.stock_by_code.at(code); }

int find_route(const ColonyWorld& w, int from, int to) {
    for (const RouteWire& r : w.routes)
        if (r.from_site == from && r.to_site == to) return r.id;
    return -1;
}

}  // namespace

TEST(WorldSaveLoad, SitesRoutesAndCrewsComeBack) {
    ColonyWorld w;
    ASSERT_TRUE(w.catalog.load_from_tsv(kFixtureCatalog));
    const int windlass = role_index(w, "WELL_WINDLASS");
    const int kettle = role_index(w, "KETTLE_TENDER");
    const int cistern = stock_index(w, "POTABLE_WATER_CISTERN");
    char text[4096];
    std::snprintf(text, sizeof text,
                  "COLONY_SAVE_V1\n"
                  "HEADER\t1\t187204\t1\t10\t1\t42\t16\t2\t3\t0\t4\t0\t35\n"
                  // 0: a role, unbuilt, with its breaker open and a crew target of 3
                  "SITE\t0\t0\t%d\t30.5\t10.5\t0\t0.4\t0\t0.7\t1\t3\t0\t0\n"
                  // 1: a kind that names no catalog record; 2: an index beyond the roles
                  "SITE\t1\t9\t0\t40\t10\t1\t1\t1\t0.3\t0\t1\t0\t0\n"
                  "SITE\t2\t0\t5000\t40\t20\t1\t1\t1\t0.3\t0\t1\t0\t0\n"
                  // 3: a stock; 4: a removed role
                  "SITE\t3\t1\t%d\t50.5\t10.5\t1\t1\t1\t0.3\t0\t0\t321\t0\n"
                  "SITE\t4\t0\t%d\t60.5\t10.5\t1\t1\t0\t0.3\t0\t1\t0\t1\n"
                  "SITE_IN\t4\t7.5\n"
                  "SITE_OUT\t4\t2.5\t99\t99\t99\t99\t99\t99\t99\t99\n"
                  "SITE_IN\t99\t1\n"
                  "ROUTE\t0\t3\t1\t0\t0.5\t812.5\n"
                  "ROUTE\t3\t0\n"
                  "PERSON\t0\tP-0001\t0\t30\t0\t0\t0\t1\t88\t92\t11.5\t28\t42\t37\t12\t0.45\t0\n"
                  "PERSON\t1\tP-0002\t1\t30\t0\t0\t0\t1\t88\t92\t11.5\t28\t42\t37\t12\t0.45\t0\n"
                  "PERSON\t2\tP-0003\t4\t30\t0\t0\t0\t1\t88\t92\t11.5\t28\t42\t37\t12\t0.45\t0\n"
                  "PERSON\t3\tP-0004\t0\t30\t0\t0\t0\t0\t88\t92\t11.5\t28\t42\t37\t12\t0.45\t4\n"
                  "SCOUT\tSCT-01\t3\t50\t10\t60\t10\t50\t10\t0\t1\t0\t12\n"
                  "SITE_NAME\t3\t  Main   Cistern \n"
                  "SITE_NAME\t12\tNobody\n",
                  windlass, cistern, kettle);
    TempDir dir;
    write_text(dir.file("s.col"), sealed(text));
    std::string err;
    ASSERT_TRUE(w.load_from_file(dir.file("s.col"), &err)) << err;

    ASSERT_EQ(w.sites.size(), 5u);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(w.sites[i].id, i);
    const SiteNode& role = w.sites[0];
    EXPECT_EQ(role.catalog_index, windlass);
    EXPECT_FLOAT_EQ(role.x, 30.5f);
    EXPECT_FALSE(role.breaker_closed);
    EXPECT_FLOAT_EQ(role.threshold, 0.7f);
    EXPECT_TRUE(role.invert_signal);
    EXPECT_EQ(role.crew_target, 3);
    // The living colonist of site 0 is its crew; the dead one is not.
    EXPECT_EQ(role.crew, std::vector<int32_t>{0});
    // Loading builds nothing: the blueprint stands as the file left it, and says so.
    EXPECT_FALSE(role.built);
    EXPECT_FLOAT_EQ(role.build_progress, 0.4f);
    EXPECT_EQ(w.status_word(0), "UNDER CONSTRUCTION");
    EXPECT_EQ(w.status_tag(0), "[BUILDING 40%]");

    // Sites that name no catalog record stay as inert removed placeholders, so ids keep lining up.
    for (int i : {1, 2}) {
        EXPECT_TRUE(is_decommissioned(w.sites[i])) << i;
        EXPECT_FALSE(w.sites[i].breaker_closed) << i;
        EXPECT_TRUE(w.sites[i].crew.empty()) << i;
    }
    EXPECT_EQ(w.people[1].site, -1);
    EXPECT_EQ(w.sites[3].custom_name, "  Main   Cistern ");
    EXPECT_EQ(w.sites[3].kind, EndpointKind::STOCK);
    EXPECT_EQ(w.state_of(3).stock, 321.0f);  // nothing spoiled or drawn while loading
    // A removed site comes back removed, without crew and without routes; its buffers hold what
    // the file gave them (buffers beyond the numbers keep their amounts, numbers beyond the buffers
    // are ignored).
    const SiteNode& removed = w.sites[4];
    EXPECT_TRUE(is_decommissioned(removed));
    ASSERT_GE(w.inputs_of(4).size(), 2u);
    EXPECT_FLOAT_EQ(w.inputs_of(4)[0].amount, 7.5f);
    EXPECT_FLOAT_EQ(w.inputs_of(4)[1].amount, 0.25f * w.inputs_of(4)[1].capacity);
    ASSERT_FALSE(w.outputs_of(4).empty());
    EXPECT_FLOAT_EQ(w.outputs_of(4)[0].amount, 2.5f);
    for (size_t i = 1; i < w.outputs_of(4).size(); ++i) EXPECT_FLOAT_EQ(w.outputs_of(4)[i].amount, 99.0f);
    EXPECT_EQ(w.people[2].site, -1);
    for (const RouteWire& r : w.routes) {
        EXPECT_NE(r.from_site, 4);
        EXPECT_NE(r.to_site, 4);
    }

    const int r03 = find_route(w, 0, 3);
    ASSERT_GE(r03, 0);
    EXPECT_EQ(w.routes[r03].road_upgrade, RoadUpgrade::GRADED_BARROW_TRACK);
    EXPECT_FALSE(w.routes[r03].active);
    EXPECT_FLOAT_EQ(w.routes[r03].capacity_factor, 0.5f);
    EXPECT_FLOAT_EQ(w.route_state_of(r03).delivered_total, 812.5f);
    const int r30 = find_route(w, 3, 0);
    ASSERT_GE(r30, 0);
    EXPECT_TRUE(w.routes[r30].active);
    EXPECT_EQ(w.routes.size(), 2u);

    ASSERT_EQ(w.scouts.size(), 1u);
    EXPECT_EQ(w.scouts[0].home_site, 3);
    EXPECT_FLOAT_EQ(w.scouts[0].survey_radius, 12.0f);

    // The loaded world runs on.
    for (int h = 0; h < 3; ++h) w.tick_hour();
    EXPECT_EQ(w.sites.size(), 5u);
}

// Crews hold colonists' ids, also when a file numbers its colonists otherwise than by position: the
// one who dies leaves the crew, and the survivor works and is released by id.
TEST(WorldSaveLoad, CrewsFollowTheFilesColonistIds) {
    ColonyWorld w;
    ASSERT_TRUE(w.catalog.load_from_tsv(kFixtureCatalog));
    const int windlass = role_index(w, "WELL_WINDLASS");
    char text[1024];
    std::snprintf(text, sizeof text,
                  "COLONY_SAVE_V1\n"
                  "HEADER\t0\t187204\t1\t10\t1\t42\t16\t7\t2\t0\t4\t0\t35\n"
                  "SITE\t0\t0\t%d\t30.5\t10.5\t1\t1\t1\t0.3\t0\t2\t0\t0\n"
                  // 5 has nothing left to eat and no store to eat from: the first hour kills it.
                  "PERSON\t5\tP-0006\t0\t30\t0\t0\t0\t1\t0\t92\t11.5\t28\t42\t37\t12\t0.45\t0\n"
                  "PERSON\t6\tP-0007\t0\t30\t1\t0\t0\t1\t88\t92\t11.5\t28\t42\t37\t12\t0.45\t0\n"
                  // The crew's own order: 6 joined first.
                  "SITE_CREW\t0\t6\t5\n",
                  windlass);
    TempDir dir;
    write_text(dir.file("ids.col"), sealed(text));
    std::string err;
    ASSERT_TRUE(w.load_from_file(dir.file("ids.col"), &err)) << err;

    // Loading kills nobody.
    ASSERT_EQ(w.people.size(), 2u);
    EXPECT_EQ(w.people[0].id, 5);
    EXPECT_TRUE(w.people[0].alive);
    EXPECT_EQ(w.people[1].id, 6);
    EXPECT_EQ(w.sites[0].crew, (std::vector<int32_t>{6, 5}));
    EXPECT_EQ(w.alive_count, 2);

    for (int h = 0; h < 3; ++h) w.tick_hour();
    EXPECT_EQ(w.sites[0].crew, std::vector<int32_t>{6});
    EXPECT_EQ(w.people[1].site, 0);
    EXPECT_NE(w.state_of(0).status_code, -2);  // staffed by the survivor

    w.adjust_site_workers(0, -1);
    EXPECT_TRUE(w.sites[0].crew.empty());
    EXPECT_EQ(w.people[1].site, -1);
}

// ---- Save, load and save again ----

namespace {

// The sandbox as a player leaves it: sites named (with blanks) and removed, a road upgraded, a
// route wired with a mode other than the best, a crew reordered, a survey mark, rules and aliases.
std::unique_ptr<ColonyWorld> played_sandbox() {
    auto w = std::make_unique<ColonyWorld>();
    std::string err;
    EXPECT_TRUE(w->init(kShippedCatalog, 187204, &err)) << err;
    w->sites[3].custom_name = "Main Well  Sump";
    w->sites[4].custom_name = "  two leading blanks";
    EXPECT_TRUE(w->remove_site(9));
    w->upgrade_route(0, RoadUpgrade::PAVED_ROAD);
    bool chosen = false;
    for (int a = 0; a < 21 && !chosen; ++a)
        for (int b = 0; b < 21 && !chosen; ++b) {
            if (a == b || a == 9 || b == 9 || find_route(*w, a, b) >= 0) continue;
            const auto modes = w->catalog.list_all_connection_modes({w->sites[a].kind, w->sites[a].catalog_index},
                                                                    {w->sites[b].kind, w->sites[b].catalog_index});
            if (modes.size() < 2) continue;
            EXPECT_GE(w->connect_sites(a, b, modes.back()), 0);
            chosen = true;
        }
    EXPECT_TRUE(chosen);
    for (SiteNode& site : w->sites)
        if (site.crew.size() >= 2) {
            std::reverse(site.crew.begin(), site.crew.end());
            w->mark_structure_changed();
            break;
        }
    SurveyBenchmark bm;
    bm.x = 3.0f;
    bm.y = -4.5f;
    bm.value = 101.25f;
    bm.label = "BM 101m";
    w->benchmarks.push_back(bm);
    PersistentRule rule;
    rule.id = 1;
    rule.enabled = false;
    rule.property = "water_days";
    rule.op = "<";
    rule.threshold = 2.5f;
    rule.command = "route 1 -> 2; echo low";
    w->rules = {rule};
    w->aliases["fill"] = "route #1 -> #2";
    w->aliases["look"] = "status";
    w->aliases["zed"] = "echo last";
    return w;
}

// A campaign whose stores are empty: its colonists die within days, and the lost colony is kept.
std::unique_ptr<ColonyWorld> starving_campaign() {
    auto w = std::make_unique<ColonyWorld>();
    std::string err;
    EXPECT_TRUE(w->init(kShippedCatalog, 187204, &err)) << err;
    w->start_new_game(GameMode::CAMPAIGN, 91, 12, false);
    for (size_t i = 0; i < w->sites.size(); ++i)
        if (w->sites[i].kind == EndpointKind::STOCK) w->state_of(static_cast<int32_t>(i)).stock = 0.0f;
    return w;
}

// What a loaded game works out for itself must match the running game's after an hour.
void expect_same_derived_state(const ColonyWorld& a, const ColonyWorld& b) {
    EXPECT_EQ(b.alive_count, a.alive_count);
    EXPECT_EQ(b.able_count, a.able_count);
    EXPECT_EQ(b.child_count, a.child_count);
    EXPECT_EQ(b.pregnant_count, a.pregnant_count);
    EXPECT_EQ(b.idle_count, a.idle_count);
    EXPECT_EQ(b.mean_fat_kg, a.mean_fat_kg);
    EXPECT_EQ(b.mean_core_temp_c, a.mean_core_temp_c);
    EXPECT_EQ(b.labour_share_pct, a.labour_share_pct);
    EXPECT_EQ(b.water_reserve_l, a.water_reserve_l);
    EXPECT_EQ(b.food_reserve_kcal, a.food_reserve_kcal);
    EXPECT_EQ(b.fuel_reserve, a.fuel_reserve);
    EXPECT_EQ(b.stock_total, a.stock_total);
    EXPECT_EQ(b.in_transit_total, a.in_transit_total);
    EXPECT_EQ(b.temperature_c, a.temperature_c);
    EXPECT_EQ(b.colony_lost, a.colony_lost);
    EXPECT_EQ(b.extinction_cause, a.extinction_cause);
    EXPECT_EQ(b.commission_title, a.commission_title);
    EXPECT_EQ(b.terrain.explored_count, a.terrain.explored_count);
    for (HistorySeries row : {HistorySeries::WATER_DAYS, HistorySeries::FOOD_DAYS, HistorySeries::FUEL_DAYS}) {
        const float shown = a.history[static_cast<size_t>(row)][static_cast<size_t>(a.history_index)];
        const float loaded = b.history[static_cast<size_t>(row)][static_cast<size_t>(b.history_index)];
        EXPECT_EQ(std::bit_cast<uint32_t>(loaded), std::bit_cast<uint32_t>(shown))
            << "days of row " << static_cast<int>(row) << ": " << shown << " shown, " << loaded << " loaded";
    }
}

}  // namespace

// Save, load into a new world and save again gives the very same file, at the start and after
// one and 500 hours; the loaded game and the running one, each run one more hour, save the very
// same file too: nothing of the game changes by loading it, not its site and route numbers either.
TEST(WorldSaveRoundTrip, GamesComeBackExactly) {
    struct Game {
        const char* name;
        std::function<std::unique_ptr<ColonyWorld>()> make;
    };
    const Game games[] = {
        {"sandbox", played_sandbox},
        {"campaign",
         [] {
             auto w = std::make_unique<ColonyWorld>();
             std::string err;
             EXPECT_TRUE(w->init(kShippedCatalog, 187204, &err)) << err;
             w->start_new_game(GameMode::CAMPAIGN, 91, 30, false);
             return w;
         }},
        {"grown colony", [] { return colony::bench::make_grown(3); }},
        {"lost campaign", starving_campaign},
    };
    TempDir dir;
    const std::string first = dir.file("first.col"), again = dir.file("again.col");
    for (const Game& g : games) {
        std::unique_ptr<ColonyWorld> a = g.make();
        int hours = 0;
        for (int at : {0, 1, 500}) {
            SCOPED_TRACE(std::string(g.name) + " after " + std::to_string(at) + " hours");
            for (; hours < at; ++hours) a->tick_hour();
            std::string err;
            ASSERT_TRUE(a->save_to_file(first, &err)) << err;
            std::unique_ptr<ColonyWorld> b = world_beside(*a);
            ASSERT_TRUE(b->load_from_file(first, &err)) << err;
            ASSERT_TRUE(b->save_to_file(again, &err)) << err;
            EXPECT_EQ(read_text(again), read_text(first));
            ASSERT_EQ(b->sites.size(), a->sites.size());
            ASSERT_EQ(b->routes.size(), a->routes.size());
            for (size_t r = 0; r < a->routes.size(); ++r) {
                EXPECT_EQ(b->routes[r].id, a->routes[r].id);
                EXPECT_EQ(b->routes[r].eval.code, a->routes[r].eval.code);
                EXPECT_EQ(b->routes[r].profile.length_m, a->routes[r].profile.length_m);
            }
            // (A lost colony, too, counts nobody idle or at work.)
            if (at > 0) expect_same_derived_state(*a, *b);

            a->tick_hour();
            b->tick_hour();
            ++hours;
            ASSERT_TRUE(a->save_to_file(first, &err)) << err;
            ASSERT_TRUE(b->save_to_file(again, &err)) << err;
            EXPECT_EQ(read_text(again), read_text(first)) << "one hour on";
        }
        if (std::string(g.name) == "lost campaign") {
            EXPECT_TRUE(a->colony_lost);
        } else {
            EXPECT_FALSE(a->colony_lost);
        }
    }
}

// The hour a game is saved in is the hour it loads in: what that hour's consignments brought a
// working site (power for its crew, heat around it) comes back with it, and so do the site's work
// and the days of supply that its crew's load and warmth make.
TEST(WorldSaveRoundTrip, TheHoursDeliveriesComeBackAndWithThemTheDays) {
    ColonyWorld a;
    std::string err;
    ASSERT_TRUE(a.init(kShippedCatalog, 187204, &err)) << err;
    a.start_new_game(GameMode::CAMPAIGN, 424242, 40, false);
    a.weather_locked = true;
    a.locked_temperature_c = -8.0f;
    int32_t role = -1;
    for (const RoleSpec& r : a.catalog.roles)
        if (r.crew >= 4 && r.category != "INTERNAL" && !r.is_thermal) {
            role = r.index;
            break;
        }
    ASSERT_GE(role, 0);
    const int32_t site = a.place_site({EndpointKind::ROLE, role}, a.base_x + 1.0f, a.base_y + 1.0f, true);
    ASSERT_GE(a.sites[static_cast<size_t>(site)].crew.size(), 4u);
    ASSERT_EQ(a.sites[0].kind, EndpointKind::ENV);
    ASSERT_EQ(a.sites[1].kind, EndpointKind::ENV);
    colony::testing::add_route(a, 0, site, colony::testing::make_mode("PWR-SHFT", -1, 24.0f));
    colony::testing::add_route(a, 1, site, colony::testing::make_mode("FLUE-HT", -1, 240.0f));
    a.tick_hour();
    const SiteState& worked = a.state_of(site);
    ASSERT_GT(worked.power_assist, 0.01f);
    ASSERT_EQ(worked.heat_bonus, 14.0f);   // the crew works above freezing, the idle freeze
    ASSERT_GT(worked.local_temp_c, 2.0f);

    TempDir dir;
    const std::string path = dir.file("delivered.col");
    ASSERT_TRUE(a.save_to_file(path, &err)) << err;
    std::unique_ptr<ColonyWorld> b = world_beside(a);
    b->weather_locked = true;
    b->locked_temperature_c = -8.0f;
    ASSERT_TRUE(b->load_from_file(path, &err)) << err;
    const SiteState& loaded = b->state_of(site);
    EXPECT_EQ(loaded.power_assist, worked.power_assist);
    EXPECT_EQ(loaded.heat_bonus, worked.heat_bonus);
    EXPECT_EQ(loaded.local_temp_c, worked.local_temp_c);
    // Worked with the power as it was (the crew's skill has grown a little by the hour since).
    EXPECT_NEAR(loaded.efficiency, worked.efficiency, 0.001f * worked.efficiency);
    expect_same_derived_state(a, *b);

    // They were that hour's: with no route to bring them again, the next hour has none.
    while (!b->routes.empty()) ASSERT_TRUE(b->remove_route(0));
    b->tick_hour();
    EXPECT_EQ(b->state_of(site).power_assist, 0.0f);
    EXPECT_EQ(b->state_of(site).heat_bonus, 0.0f);
}

// A removed site says so wherever it is read: its status word is "DECOMMISSIONED" and its
// efficiency 0 at once, in every later hour, and in a game loaded from a file that holds it.
TEST(WorldSaveRoundTrip, ARemovedSiteShowsItselfDecommissionedAndStaysSo) {
    ColonyWorld a;
    std::string err;
    ASSERT_TRUE(a.init(kShippedCatalog, 187204, &err)) << err;
    int32_t working = -1;
    for (size_t i = 0; i < a.sites.size() && working < 0; ++i)
        if (a.sites[i].kind == EndpointKind::ROLE && a.status_word(i) == "OPERATIONAL" &&
            a.state_of(i).efficiency > 0.5f)
            working = static_cast<int32_t>(i);
    ASSERT_GE(working, 0) << "the sandbox has a working role";
    ASSERT_TRUE(a.remove_site(working));
    auto expect_removed = [working](const ColonyWorld& w, const char* when) {
        EXPECT_EQ(w.sites[static_cast<size_t>(working)].label, "[DECOMMISSIONED]") << when;
        EXPECT_EQ(w.status_word(working), "DECOMMISSIONED") << when;
        EXPECT_EQ(w.state_of(working).efficiency, 0.0f) << when;
        EXPECT_EQ(w.status_tag(working), "") << when;
        EXPECT_EQ(w.state_of(working).status_code, -1) << when;
        EXPECT_EQ(w.state_of(working).output_rate, 0.0f) << when;
    };
    expect_removed(a, "when removed");
    a.tick_hour();
    expect_removed(a, "an hour later");

    TempDir dir;
    const std::string path = dir.file("removed.col");
    ASSERT_TRUE(a.save_to_file(path, &err)) << err;
    std::unique_ptr<ColonyWorld> b = world_beside(a);
    ASSERT_TRUE(b->load_from_file(path, &err)) << err;
    ASSERT_GT(b->sites.size(), static_cast<size_t>(working));
    expect_removed(*b, "loaded");
}

// What a site shows of its last hour, as the panels and the console read it.
std::string site_reading(const ColonyWorld& w, int32_t s) {
    const SiteState& st = w.state_of(s);
    std::ostringstream out;
    out << w.status_word(s) << " | " << w.status_text(s) << " | " << w.status_tag(s) << " | " << st.status_code << " | "
        << st.efficiency << " | " << st.output_rate << " | " << st.local_temp_c;
    return out.str();
}

std::vector<std::string> site_readings(const ColonyWorld& w) {
    std::vector<std::string> out;
    for (size_t i = 0; i < w.sites.size(); ++i) out.push_back(site_reading(w, static_cast<int32_t>(i)));
    return out;
}

// A loaded game shows every site as the saved one showed it (the hour's buffers are drawn down
// since, and a site worked out again on them would show itself starved), and a colonist added
// before its first hour shows on that site alone, as on the saved game. A file written before
// files held the sites' hours loads with its statuses worked out; a damaged line of them costs
// that site its saved status and nothing else.
TEST(WorldSaveRoundTrip, ALoadedGameShowsTheSitesAsTheSavedOneDid) {
    ColonyWorld a;
    std::string err;
    ASSERT_TRUE(a.init(kShippedCatalog, 187204, &err)) << err;
    for (int h = 0; h < 44; ++h) a.tick_hour();
    TempDir dir;
    const std::string path = dir.file("hour44.col");
    ASSERT_TRUE(a.save_to_file(path, &err)) << err;
    std::unique_ptr<ColonyWorld> b = world_beside(a);
    ASSERT_TRUE(b->load_from_file(path, &err)) << err;
    const std::vector<std::string> saved = site_readings(a);
    EXPECT_EQ(site_readings(*b), saved);

    int32_t crewed = -1;   // a working role fed by a route, with no power, heat or tools this hour
    for (const RouteWire& r : a.routes) {
        const SiteState& st = a.state_of(r.to_site);
        const bool role = a.sites[static_cast<size_t>(r.to_site)].kind == EndpointKind::ROLE;
        if (role && a.status_word(r.to_site) == "OPERATIONAL" && st.power_assist == 0.0f && st.heat_bonus == 0.0f &&
            st.tool_multiplier == 1.0f) {
            crewed = r.to_site;
            break;
        }
    }
    ASSERT_GE(crewed, 0);
    a.staff_site(crewed, +1);
    b->staff_site(crewed, +1);
    EXPECT_EQ(site_readings(*b), site_readings(a));

    // Without the sites' hours: every status worked out on the buffers (a source shows itself).
    std::string old_file;
    for (const std::string& line : read_lines(path))
        if (line.rfind("SITE_HOUR\t", 0) != 0 && line.rfind("END\t", 0) != 0) old_file += line + "\n";
    write_text(dir.file("older.col"), sealed(old_file));
    std::unique_ptr<ColonyWorld> older = world_beside(a);
    ASSERT_TRUE(older->load_from_file(dir.file("older.col"), &err)) << err;
    EXPECT_EQ(older->status_word(0), "NATURAL SOURCE");

    // Damaged lines of the second site's hour.
    const std::string text = read_text(path);
    const std::vector<std::string> damaged = {
        "SITE_HOUR\t1\t99\t0\t0\t0\t-1\t1\t15\t0\t0",         // a word of no kind
        "SITE_HOUR\t1\t9\t0\t0\t0\t-1\t1\t15",                  // cut short
        "SITE_HOUR\t1\t9\t0\t70000\t900\t12345\tnan\t-1e30\t1e30\t2\t1\t2",   // out of range
        "SITE_HOUR\t99999\t9\t0\t0\t0\t-1\t1\t15\t0\t0",      // no such site
    };
    for (const std::string& line : damaged) {
        SCOPED_TRACE(line);
        const std::string edited =
            edit_line(text, "SITE_HOUR\t1\t", [&line](const std::string&) { return line; });
        write_text(dir.file("damaged.col"), edited);
        std::unique_ptr<ColonyWorld> d = world_beside(a);
        ASSERT_TRUE(d->load_from_file(dir.file("damaged.col"), &err)) << err;
        const std::vector<std::string> got = site_readings(*d);
        for (size_t i = 0; i < got.size(); ++i) {
            if (i != 1) {
                EXPECT_EQ(got[i], saved[i]) << "site " << i;
            }
        }
        const SiteState& st = d->state_of(1);
        EXPECT_LE(static_cast<int>(st.status.word), static_cast<int>(SiteWord::DECOMMISSIONED));
        EXPECT_TRUE(st.status_code >= -4 && st.status_code < static_cast<int32_t>(d->catalog.goods.size()));
        EXPECT_TRUE(std::isfinite(st.efficiency) && std::isfinite(st.local_temp_c) && std::isfinite(st.output_rate));
        d->tick_hour();   // and the game runs on
    }
}

// An hour line takes only what fits its site: a stockpile's or a source's efficiency stays the 1
// placement gave it and no stock has a starved pin, a line showing a site as no site of its kind
// can be (a starved stock, a working source, a role starved on a pin it lacks, a blueprint at
// work), or with figures no hour gives (not finite, below 0, an efficiency past what the role's
// crew can make, an output past what that efficiency makes, a temperature past the file's limit)
// is left out and the load works that site out for itself. The loaded game then shows and runs as
// the one loaded from the file unedited, an hour on too.
TEST(WorldSaveRoundTrip, AnHourLineTakesOnlyWhatFitsItsSite) {
    ColonyWorld a;
    std::string err;
    ASSERT_TRUE(a.init(kShippedCatalog, 187204, &err)) << err;
    // Colonists fully skilled learn no more after the hour's work: a site the load works out for
    // itself then shows the very figures of the hour saved.
    for (Person& p : a.people) p.skill = 1.0f;
    for (int h = 0; h < 20; ++h) a.tick_hour();
    int32_t stock = -1, source = -1, role = -1, working = -1;
    for (size_t i = 0; i < a.sites.size(); ++i) {
        const int32_t s = static_cast<int32_t>(i);
        const EndpointKind kind = a.sites[i].kind;
        if (kind == EndpointKind::STOCK && stock < 0 && a.status_word(s) == "NOMINAL") stock = s;
        if (kind == EndpointKind::ENV && source < 0) source = s;
        if (kind == EndpointKind::ROLE && role < 0 && !a.inputs_of(s).empty()) role = s;
        if (kind == EndpointKind::ROLE && working < 0 && a.status_word(s) == "OPERATIONAL" &&
            a.state_of(s).output_rate > 0.0f)
            working = s;
    }
    ASSERT_TRUE(stock >= 0 && source >= 0 && role >= 0 && working >= 0);
    const int32_t blueprint = a.place_site_in_play({EndpointKind::ROLE, a.sites[static_cast<size_t>(role)].catalog_index},
                                                   a.base_x + 30.0f, a.base_y + 12.0f, false);
    ASSERT_GE(blueprint, 0);
    TempDir dir;
    const std::string path = dir.file("clean.col");
    ASSERT_TRUE(a.save_to_file(path, &err)) << err;
    std::unique_ptr<ColonyWorld> clean = world_beside(a);
    ASSERT_TRUE(clean->load_from_file(path, &err)) << err;
    // The most the working role's crew (the larger of the crew and its target) can make of it:
    // fresh, fully skilled, with power and tools, in no cold.
    const SiteNode& worker = a.sites[static_cast<size_t>(working)];
    const RoleSpec& worker_role = a.catalog.roles[static_cast<size_t>(worker.catalog_index)];
    const double crew = std::max<double>(static_cast<double>(worker.crew.size()), worker.crew_target);
    const double best = 1.25 * crew / std::max(worker_role.crew, 1) * worker.yield_multiplier * 1.8 * 1.35;
    char past_best[32];
    std::snprintf(past_best, sizeof past_best, "%.9g", best * 1.01);
    const std::string last_good = std::to_string(a.catalog.goods.size() - 1);
    const std::string text = read_text(path);
    // A row's fields replace the line's (its percent is 0 and it names no found buffers); one left
    // empty keeps the line's own.
    struct Hostile {
        const char* what;
        int32_t site;
        std::string word, report, pin, code, efficiency, output, temperature;
    };
    const Hostile lines[] = {
        {"a nominal stock with a pin, a good's code and an efficiency", stock, "0", "0", "65535", last_good, "0.5", "0", ""},
        {"a starved stock", stock, "7", "6", "65535", last_good, "0.5", "0", ""},
        {"a working source", source, "9", "0", "0", "-1", "0.5", "38", ""},
        {"a role starved on a pin it lacks", role, "7", "6", "65535", last_good, "0.5", "3", ""},
        {"a blueprint at work", blueprint, "9", "0", "0", "-1", "0.5", "12", ""},
        {"an infinite efficiency", working, "", "", "", "", "inf", "", ""},
        {"an efficiency past every float", working, "", "", "", "", "1e308", "", ""},
        {"an efficiency that is no number", working, "", "", "", "", "nan", "", ""},
        {"a negative efficiency", working, "", "", "", "", "-3", "", ""},
        {"an efficiency just past what the role's crew can make", working, "", "", "", "", past_best, "", ""},
        {"an infinite output", working, "", "", "", "", "", "inf", ""},
        {"an output past what the efficiency makes", working, "", "", "", "", "", "1e12", ""},
        {"a negative output", working, "", "", "", "", "", "-5", ""},
        {"an infinite temperature", working, "", "", "", "", "", "", "inf"},
        {"a temperature that is no number", working, "", "", "", "", "", "", "nan"},
        {"a temperature past the limit", working, "", "", "", "", "", "", "1000.5"},
        {"a temperature past the limit in the cold", stock, "", "", "", "", "", "", "-1001"},
    };
    for (const Hostile& h : lines) {
        SCOPED_TRACE(h.what);
        const std::string id = std::to_string(h.site);
        // The site's own line with the row's status and figures in place of its own.
        const std::string edited = edit_line(text, "SITE_HOUR\t" + id + "\t", [&](const std::string& line) {
            std::vector<std::string> f;
            std::stringstream ss(line);
            for (std::string x; std::getline(ss, x, '\t');) f.push_back(x);
            const auto field = [&f](const std::string& given, size_t k) { return given.empty() ? f.at(k) : given; };
            return "SITE_HOUR\t" + id + "\t" + field(h.word, 2) + "\t" + field(h.report, 3) + "\t" + field(h.pin, 4) +
                   "\t0\t" + field(h.code, 6) + "\t" + field(h.efficiency, 7) + "\t" + field(h.temperature, 8) + "\t" +
                   field(h.output, 9) + "\t0";
        });
        const std::string edited_path = dir.file("clean.col.edited");
        write_text(edited_path, edited);
        std::unique_ptr<ColonyWorld> b = world_beside(a);
        ASSERT_TRUE(b->load_from_file(edited_path, &err)) << err;
        EXPECT_EQ(site_readings(*b), site_readings(*clean));
        EXPECT_EQ(b->state_of(h.site).status.pin, clean->state_of(h.site).status.pin);
        ColonyWorld next = *clean;
        next.tick_hour();
        b->tick_hour();
        EXPECT_EQ(site_readings(*b), site_readings(next));
        EXPECT_EQ(b->state_of(h.site).efficiency, next.state_of(h.site).efficiency);
        EXPECT_EQ(b->state_of(h.site).status.pin, next.state_of(h.site).status.pin);
    }
}

// A store a directive grew (its size raised with its stock, as the console's stock and supplies
// directives do) keeps its size through a save, and so do the grown output buffers: the loaded
// game holds all it held, and two days later what its twin holds. A file that names a size below
// the placed one, or no number, leaves the placed size; a game with no grown size writes no line.
TEST(WorldSaveRoundTrip, AStoreADirectiveGrewKeepsItsSize) {
    ColonyWorld a;
    std::string err;
    ASSERT_TRUE(a.init(kShippedCatalog, 187204, &err)) << err;
    TempDir dir;
    ASSERT_TRUE(a.save_to_file(dir.file("placed.col"), &err)) << err;
    EXPECT_TRUE(lines_with_tag(read_lines(dir.file("placed.col")), "SITE_CAPACITY").empty());

    int grown_stores = 0, grown_buffers = 0;
    for (size_t i = 0; i < a.sites.size(); ++i) {
        const int32_t s = static_cast<int32_t>(i);
        if (a.sites[i].kind == EndpointKind::STOCK) {
            SiteState& st = a.state_of(s);
            st.stock += 5000.0f;
            st.capacity = std::max(st.capacity, st.stock);
            ++grown_stores;
        } else if (a.sites[i].kind == EndpointKind::ROLE && !a.outputs_of(s).empty()) {
            PinBuffer& b = a.outputs_of(s)[0];
            b.amount += 400.0f;
            b.capacity = std::max(b.capacity, b.amount);
            ++grown_buffers;
        }
    }
    ASSERT_GE(grown_stores, 3);
    ASSERT_GE(grown_buffers, 3);
    const std::string path = dir.file("grown.col");
    ASSERT_TRUE(a.save_to_file(path, &err)) << err;
    std::unique_ptr<ColonyWorld> b = world_beside(a);
    ASSERT_TRUE(b->load_from_file(path, &err)) << err;
    const auto sizes = [](const ColonyWorld& w) {
        std::vector<float> out;
        for (size_t i = 0; i < w.sites.size(); ++i) {
            const int32_t s = static_cast<int32_t>(i);
            out.push_back(w.state_of(s).capacity);
            out.push_back(w.state_of(s).stock);
            for (const PinBuffer& p : w.inputs_of(s)) out.insert(out.end(), {p.capacity, p.amount});
            for (const PinBuffer& p : w.outputs_of(s)) out.insert(out.end(), {p.capacity, p.amount});
        }
        return out;
    };
    EXPECT_EQ(sizes(*b), sizes(a));
    for (int h = 0; h < 48; ++h) {
        a.tick_hour();
        b->tick_hour();
    }
    EXPECT_EQ(sizes(*b), sizes(a));
    EXPECT_EQ(site_readings(*b), site_readings(a));

    // Sizes a file cannot give: below the placed one, no number, a site that is not there.
    const std::string text = read_text(path);
    const std::string first = lines_with_tag(read_lines(path), "SITE_CAPACITY").at(0);
    const std::string id = first.substr(14, first.find('\t', 14) - 14);
    for (const std::string& fields : {std::string("1\t1\t1\t1"), std::string("nan\t-5\tx"), std::string("")}) {
        SCOPED_TRACE("SITE_CAPACITY " + id + " " + fields);
        write_text(dir.file("sizes.col"),
                   edit_line(text, "SITE_CAPACITY\t" + id + "\t",
                             [&](const std::string&) { return "SITE_CAPACITY\t" + id + "\t" + fields; }));
        ColonyWorld placed;
        ASSERT_TRUE(placed.init(kShippedCatalog, 187204, &err)) << err;
        std::unique_ptr<ColonyWorld> c = world_beside(a);
        ASSERT_TRUE(c->load_from_file(dir.file("sizes.col"), &err)) << err;
        const int32_t s = std::stoi(id);
        const auto capacities = [s](const ColonyWorld& w) {
            std::vector<float> out = {w.state_of(s).capacity};
            for (const PinBuffer& p : w.inputs_of(s)) out.push_back(p.capacity);
            for (const PinBuffer& p : w.outputs_of(s)) out.push_back(p.capacity);
            return out;
        };
        EXPECT_EQ(capacities(*c), capacities(placed));
    }
    write_text(dir.file("nosite.col"), edit_line(text, "SITE_CAPACITY\t", [](const std::string&) {
                   return std::string("SITE_CAPACITY\t99999\t1e30");
               }));
    std::unique_ptr<ColonyWorld> d = world_beside(a);
    EXPECT_TRUE(d->load_from_file(dir.file("nosite.col"), &err)) << err;
}

// A loaded game holds every unit the saved one held: each site (its record, its hourly state,
// its pin buffers with their sizes and what the routes moved through them, its status), each
// route and each colonist reads bit for bit as in the game saved: the sandbox a day and a half
// on, the grown colony with stores grown past their size, and a campaign under construction.
TEST(WorldSaveRoundTrip, ALoadedGameHoldsEverySiteRouteAndColonistAsTheSavedOne) {
    struct Game {
        const char* name;
        std::function<std::unique_ptr<ColonyWorld>()> make;
    };
    const Game games[] = {
        {"sandbox as a player leaves it, a day on",
         [] {
             std::unique_ptr<ColonyWorld> w = played_sandbox();
             for (int h = 0; h < 24; ++h) w->tick_hour();
             return w;
         }},
        {"grown colony, stores grown",
         [] {
             std::unique_ptr<ColonyWorld> w = colony::bench::make_grown(2);
             for (int h = 0; h < 30; ++h) w->tick_hour();
             for (size_t i = 0; i < w->sites.size(); i += 3) {
                 SiteState& st = w->state_of(static_cast<int32_t>(i));
                 if (w->sites[i].kind != EndpointKind::STOCK) continue;
                 st.stock += 2500.0f;
                 st.capacity = std::max(st.capacity, st.stock);
             }
             return w;
         }},
        {"campaign",
         [] {
             auto w = std::make_unique<ColonyWorld>();
             std::string err;
             EXPECT_TRUE(w->init(kShippedCatalog, 187204, &err)) << err;
             w->start_new_game(GameMode::CAMPAIGN, 91, 30, false);
             for (int h = 0; h < 2; ++h) w->tick_hour();
             return w;
         }},
        {"sandbox whose comparator's cistern ran dry after the comparator read it",
         [] {
             // The hour's draws move a store after its sensors read it: the gates they hold are
             // the hour's, not what the store would read now.
             std::unique_ptr<ColonyWorld> w = played_sandbox();
             for (int h = 0; h < 6; ++h) w->tick_hour();
             for (const RouteWire& r : w->routes) {
                 const SiteNode& to = w->sites[static_cast<size_t>(r.to_site)];
                 if (w->sites[static_cast<size_t>(r.from_site)].kind == EndpointKind::STOCK && w->role_of(to) &&
                     w->role_of(to)->is_signal) {
                     EXPECT_FALSE(w->outputs_of(r.to_site).front().signal) << "the comparator reads a full cistern";
                     w->state_of(r.from_site).stock = 0.0f;
                     return w;
                 }
             }
             ADD_FAILURE() << "the sandbox's comparator reads a store";
             return w;
         }},
    };
    TempDir dir;
    for (const Game& g : games) {
        SCOPED_TRACE(g.name);
        std::unique_ptr<ColonyWorld> a = g.make();
        std::string err;
        ASSERT_TRUE(a->save_to_file(dir.file("game.col"), &err)) << err;
        std::unique_ptr<ColonyWorld> b = world_beside(*a);
        ASSERT_TRUE(b->load_from_file(dir.file("game.col"), &err)) << err;
        ASSERT_EQ(b->sites.size(), a->sites.size());
        ASSERT_EQ(b->routes.size(), a->routes.size());
        ASSERT_EQ(b->people.size(), a->people.size());
        const auto site = [](const ColonyWorld& w, size_t i) {
            colony::testing::Digest d;
            colony::testing::digest_site(d, w, static_cast<int32_t>(i));
            return d.h;
        };
        // The routes' hourly flows of the week gone, which no screen shows, are not kept.
        for (ColonyWorld* w : {a.get(), b.get()}) std::fill(w->route_flows.begin(), w->route_flows.end(), 0.0f);
        const auto route = [](const ColonyWorld& w, size_t i) {
            colony::testing::Digest d;
            colony::testing::digest_route(d, w, static_cast<int32_t>(i));
            return d.h;
        };
        for (size_t i = 0; i < a->sites.size(); ++i) EXPECT_EQ(site(*b, i), site(*a, i)) << "site #" << i + 1;
        for (size_t i = 0; i < a->routes.size(); ++i) EXPECT_EQ(route(*b, i), route(*a, i)) << "route #" << i + 1;
        EXPECT_EQ(colony::testing::body_digests(*b), colony::testing::body_digests(*a));
    }
}

// A removed source feeds nothing, so a role placed beside it gets the yield of its ground alone;
// a role placed while the source stood keeps what its placement gave it. A save and a load keep
// both, and a file that leaves out the kept yield loads its roles with what their live sources
// and their ground give.
TEST(WorldSaveRoundTrip, ARoleKeepsTheYieldItsPlacementGaveOnceItsSourceIsRemoved) {
    ColonyWorld a;
    std::string err;
    ASSERT_TRUE(a.init(kShippedCatalog, 187204, &err)) << err;
    const int32_t feller = colony::testing::role_index(a, "POWER.FUEL_HARVEST.TIMBER_FELL.FELLER");
    const RoleSpec& role = a.catalog.roles[static_cast<size_t>(feller)];
    // A dry tile with no ground that suits a feller within 3 tiles, far from the colony.
    const auto bare = [&](int tx, int ty) {
        for (int dy = -8; dy <= 8; ++dy)
            for (int dx = -8; dx <= 8; ++dx) {
                const TileFeature f = a.terrain.sample_feature(tx + dx, ty + dy);
                if (a.terrain.feature_affinity(f) == role.affinity) return false;
                if (f == TileFeature::RIVER_CHANNEL || f == TileFeature::RAPIDS || f == TileFeature::SPRING_HEAD ||
                    f == TileFeature::FEN_MARSH)
                    return false;
            }
        return true;
    };
    int tx = 0, ty = 0;
    bool found = false;
    for (int r = 40; r < 200 && !found; r += 3)
        for (int k = 0; k < 64 && !found; ++k) {
            tx = static_cast<int>(r * std::cos(k * 0.098f));
            ty = static_cast<int>(r * std::sin(k * 0.098f));
            found = bare(tx, ty);
        }
    ASSERT_TRUE(found) << "the land has bare ground";
    const float x = tx + 0.5f, y = ty + 0.5f;
    const int32_t wood = a.place_site({EndpointKind::ENV, colony::testing::env_index(a, "WOODLAND")}, x + 10.0f, y, true);
    const int32_t fed = a.place_site({EndpointKind::ROLE, feller}, x, y, true);
    ASSERT_FLOAT_EQ(a.sites[static_cast<size_t>(fed)].yield_multiplier, 1.4f) << "the woodland raises its yield";
    ASSERT_TRUE(a.remove_site(wood));
    const int32_t late = a.place_site({EndpointKind::ROLE, feller}, x, y + 1.0f, true);
    EXPECT_FLOAT_EQ(a.sites[static_cast<size_t>(late)].yield_multiplier, 1.0f);

    TempDir dir;
    ASSERT_TRUE(a.save_to_file(dir.file("yield.col"), &err)) << err;
    std::unique_ptr<ColonyWorld> b = world_beside(a);
    ASSERT_TRUE(b->load_from_file(dir.file("yield.col"), &err)) << err;
    EXPECT_FLOAT_EQ(b->sites[static_cast<size_t>(fed)].yield_multiplier, 1.4f);
    EXPECT_FLOAT_EQ(b->sites[static_cast<size_t>(late)].yield_multiplier, 1.0f);
    ColonyWorld next = a;
    next.tick_hour();
    b->tick_hour();
    EXPECT_EQ(b->state_of(fed).efficiency, next.state_of(fed).efficiency);

    std::string without;
    size_t kept = 0;
    const std::vector<std::string> lines = read_lines(dir.file("yield.col"));
    for (const std::string& line : lines)
        if (line.rfind("SITE_YIELD\t", 0) == 0) ++kept;
        else without += line + "\n";
    ASSERT_EQ(kept, 1u) << "the file keeps the fed feller's yield";
    // The END line counts the record lines between the magic line and itself.
    write_text(dir.file("without.col"), with_end_field(without, 0, std::to_string(lines.size() - 2 - kept)));
    std::unique_ptr<ColonyWorld> c = world_beside(a);
    ASSERT_TRUE(c->load_from_file(dir.file("without.col"), &err)) << err;
    EXPECT_FLOAT_EQ(c->sites[static_cast<size_t>(fed)].yield_multiplier, 1.0f);
    EXPECT_FLOAT_EQ(c->sites[static_cast<size_t>(late)].yield_multiplier, 1.0f);
}

// The sandbox 30 hours on, when its comparator holds a gate shut; the site gated off, or -1.
int32_t sandbox_with_a_gate_shut(ColonyWorld& a) {
    std::string err;
    EXPECT_TRUE(a.init(kShippedCatalog, 187204, &err)) << err;
    for (int h = 0; h < 30; ++h) a.tick_hour();
    for (size_t i = 0; i < a.sites.size(); ++i)
        if (a.status_word(static_cast<int32_t>(i)) == "GATED OFF (SIGNAL)") return static_cast<int32_t>(i);
    return -1;
}

// A gate cut loose on a paused game shows at once, and a save and a load keep it with the status
// that shows it; a file whose hour line says otherwise of a gate loads the site worked out.
TEST(WorldSaveRoundTrip, AGateAndItsStatusAgreeOnceLoaded) {
    ColonyWorld a;
    const int32_t gated = sandbox_with_a_gate_shut(a);
    ASSERT_GE(gated, 0) << "the sandbox's comparator holds a gate shut";
    std::string err;
    std::vector<int32_t> ends = {gated};
    for (size_t r = a.routes.size(); r-- > 0;) {
        const RouteWire& route = a.routes[r];
        if (route.from_site != gated && route.to_site != gated) continue;
        ends.push_back(route.from_site == gated ? route.to_site : route.from_site);
        a.remove_route(static_cast<int32_t>(r));
    }
    a.refresh_outside_the_hour(ends);   // as the console's isolate leaves it
    ASSERT_TRUE(a.state_of(gated).gate_open);
    ASSERT_NE(a.status_word(gated), "GATED OFF (SIGNAL)");

    TempDir dir;
    const std::string path = dir.file("isolated.col");
    ASSERT_TRUE(a.save_to_file(path, &err)) << err;
    std::unique_ptr<ColonyWorld> b = world_beside(a);
    ASSERT_TRUE(b->load_from_file(path, &err)) << err;
    EXPECT_TRUE(b->state_of(gated).gate_open);
    EXPECT_EQ(site_reading(*b, gated), site_reading(a, gated));

    // The hour line of the now open site edited to say its gate is shut.
    const std::string id = std::to_string(gated);
    const std::string edited = edit_line(read_text(path), "SITE_HOUR\t" + id + "\t", [&](const std::string& line) {
        std::vector<std::string> f;
        std::stringstream ss(line);
        for (std::string x; std::getline(ss, x, '\t');) f.push_back(x);
        f[2] = std::to_string(static_cast<int>(SiteWord::GATED_OFF));
        f[3] = std::to_string(static_cast<int>(SiteReport::GATED_OFF));
        std::string out = f[0];
        for (size_t k = 1; k < f.size(); ++k) out += "\t" + f[k];
        return out;
    });
    write_text(dir.file("edited.col"), edited);
    std::unique_ptr<ColonyWorld> c = world_beside(a);
    ASSERT_TRUE(c->load_from_file(dir.file("edited.col"), &err)) << err;
    EXPECT_TRUE(c->state_of(gated).gate_open);
    EXPECT_NE(c->status_word(gated), "GATED OFF (SIGNAL)");
}

// A sensor's line keeps the 0 or 1 the writer put. A hand-edited flag of anything else is left out
// as if the line were not there, and the load reads that sensor itself: it never opens a gate the
// saved hour held shut (an edited 1 does, as it says the sensor read so).
TEST(WorldSaveRoundTrip, ASensorLineTakesOnlyTheFlagsTheWriterPuts) {
    ColonyWorld a;
    const int32_t gated = sandbox_with_a_gate_shut(a);
    ASSERT_GE(gated, 0) << "the sandbox's comparator holds a gate shut";
    std::string err;
    int32_t sensor = -1;
    for (const RouteWire& r : a.routes)
        if (r.to_site == gated && is_signal_route(r)) sensor = r.from_site;
    ASSERT_GE(sensor, 0);
    TempDir dir;
    const std::string path = dir.file("sensor.col");
    ASSERT_TRUE(a.save_to_file(path, &err)) << err;
    const std::string text = read_text(path);
    const std::string id = "\t" + std::to_string(sensor) + "\t";
    ASSERT_NE(text.find("SITE_SIGNAL" + id + "0\n"), std::string::npos) << "the sensor read off";
    const auto with_flag = [&](const std::string& tag, const std::string& flag) {
        return edit_line(text, "SITE_SIGNAL" + id, [&](const std::string&) { return tag + id + flag; });
    };
    // What the sites and their gates show once loaded.
    const auto load = [&](const std::string& file_text) {
        write_text(dir.file("edited.col"), file_text);
        std::unique_ptr<ColonyWorld> b = world_beside(a);
        EXPECT_TRUE(b->load_from_file(dir.file("edited.col"), &err)) << err;
        std::vector<std::string> shown = site_readings(*b);
        for (size_t i = 0; i < b->sites.size(); ++i)
            shown[i] += b->state_of(static_cast<int32_t>(i)).gate_open ? " | open" : " | shut";
        return shown;
    };
    const std::vector<std::string> saved = load(text);
    EXPECT_EQ(saved[static_cast<size_t>(gated)], site_reading(a, gated) + " | shut");
    // The line left out: a tag no loader knows stands in its place.
    const std::vector<std::string> read_itself = load(with_flag("SITE_SIGNAL_UNKNOWN", "0"));
    EXPECT_NE(load(with_flag("SITE_SIGNAL", "1"))[static_cast<size_t>(gated)], saved[static_cast<size_t>(gated)])
        << "a flag taken for on opens the gate";
    for (const char* flag : {"-1", "2", "7", "1e12", "1.0", "+1", "01", "on"}) {
        SCOPED_TRACE(flag);
        const std::vector<std::string> shown = load(with_flag("SITE_SIGNAL", flag));
        EXPECT_EQ(shown, read_itself);
        EXPECT_EQ(shown[static_cast<size_t>(gated)], saved[static_cast<size_t>(gated)]);
    }
}

TEST(WorldSaveRoundTrip, CampaignAtTierFourLoadsAtTierFour) {
    ColonyWorld a;
    std::string err;
    ASSERT_TRUE(a.init(kShippedCatalog, 187204, &err)) << err;
    a.start_new_game(GameMode::CAMPAIGN, 91, 30, false);
    for (int i = 3; i <= 9; ++i) a.unlock_tech_node(i, true);
    ASSERT_EQ(a.current_tier, 4);
    TempDir dir;
    ASSERT_TRUE(a.save_to_file(dir.file("c.col"), &err)) << err;
    ColonyWorld b;
    ASSERT_TRUE(b.catalog.load_from_tsv(kShippedCatalog));
    ASSERT_TRUE(b.load_from_file(dir.file("c.col"), &err)) << err;
    EXPECT_EQ(b.mode, GameMode::CAMPAIGN);
    EXPECT_EQ(b.terrain.seed, 91u);
    EXPECT_FALSE(b.instant_build);
    EXPECT_EQ(b.current_tier, 4);
    ASSERT_EQ(b.tech_nodes.size(), a.tech_nodes.size());
    for (size_t i = 0; i < a.tech_nodes.size(); ++i) EXPECT_EQ(b.tech_nodes[i].unlocked, a.tech_nodes[i].unlocked) << i;
    EXPECT_EQ(b.sites.size(), 5u);
    EXPECT_EQ(b.people.size(), 30u);
}

TEST(WorldSaveLoad, ExtremeValuesLoadAndRunHarmlessly) {
    // Numbers at the ends of their ranges everywhere: the loaded world must run, save and load again
    // without overflowing a counter or a conversion (the sanitizers of the test build watch this).
    const std::string text =
        "COLONY_SAVE_V1\n"
        "HEADER\t0\t187204\t1\t2147483647\t2147483647\t360\t23\t7\t0\t0\t1e38\t-1e38\t1e38\n"
        "LEDGER\t1e308\t-1e308\t1e308\t2147483647\t2147483647\t2147483647\t2147483647\n"
        "SITE\t0\t0\t999999\t1\t1\n"
        "SITE\t1\t2\t-5\t3\t3\n"
        "SITE\t2\t0\t3\t5\t5\t1\t1\t1\t1e38\t0\t-7\t1e38\t0\n"
        "SITE\t3\t1\t2\t9\t9\t1\t-1e38\t1\t0.3\t0\t2000000000\t-1e38\t0\n"
        "SITE_IN\t2\t1e38\t-1e38\t1e38\n"
        "SITE_OUT\t2\t1e38\t-1e38\n"
        "ROUTE\t0\t1\t255\t1\t1e38\t1e38\n"
        "ROUTE\t2\t3\t9\t1\t-1e38\t0\n"
        "ROUTE\t3\t2\t1\t1\t1e38\t-1e38\n"
        "PERSON\t0\tP\t2\t-1e38\t1\t0\t1\t1\t1e38\t-1e38\t1e38\t-1e38\t1e38\t1e38\t1e38\t1e38\t3\n"
        "PERSON\t1\tQ\t2\t1e38\t1\t1\t1\t1\t-1e38\t1e38\t-1e38\t1e38\t-1e38\t-1e38\t-1e38\t-1e38\t9\n"
        "SCOUT\tS\t0\t1e38\t-1e38\t1e38\t1e38\t-1e38\t1e38\t0\t1\t2147483647\t1e38\n"
        "BENCHMARK\t1e38\t-1e38\t1e38\tx\n"
        "FOG\t2147483647,-2147483648\t-100000,100000\t100001,0\n"
        "RULE\t2147483647\t-1\tp\t<\t1e38\tx\n";
    TempDir dir;
    write_text(dir.file("x.col"), sealed(text));
    ColonyWorld w;
    ASSERT_TRUE(w.catalog.load_from_tsv(kShippedCatalog));
    std::string err;
    ASSERT_TRUE(w.load_from_file(dir.file("x.col"), &err)) << err;
    EXPECT_EQ(w.hours_elapsed, 1000000000);
    EXPECT_EQ(w.casualty_count, 1000000000);
    EXPECT_EQ(w.scouts[0].tiles_mapped, 1000000000);
    EXPECT_EQ(w.scouts[0].home_site, 0);
    EXPECT_EQ(w.scouts[0].survey_radius, 100.0f);
    EXPECT_EQ(w.base_x, 100000.0f);
    ASSERT_EQ(w.routes.size(), 3u);
    EXPECT_EQ(w.routes[0].capacity_factor, 1000.0f);  // no hour can carry it to an infinity
    EXPECT_GT(w.terrain.explored_count, 0);
    EXPECT_EQ(w.terrain.get_vis(100001, 0), 0);
    for (int h = 0; h < 30; ++h) w.tick_hour();
    ASSERT_TRUE(w.save_to_file(dir.file("y.col"), &err)) << err;
    const std::string saved = read_text(dir.file("y.col"));
    EXPECT_EQ(saved.find("inf"), std::string::npos);
    EXPECT_EQ(saved.find("nan"), std::string::npos);
    ASSERT_TRUE(w.load_from_file(dir.file("y.col"), &err)) << err;
    for (int h = 0; h < 3; ++h) w.tick_hour();
    EXPECT_EQ(w.sites.size(), 4u);
}

// ---- the limits the writer and the loader share ----

namespace {

// A file of a header, the given records and its END line.
std::string file_of(const std::string& records) {
    return sealed("COLONY_SAVE_V1\nHEADER\t0\t187204\t1\t0\t1\t42\t6\t1\n" + records);
}

}  // namespace

// Charted land is counted in chunks before any is built: charted tiles spread one to a chunk
// cannot make a load build chunks (and take memory and time) without end.
TEST(WorldSaveLimits, ChartedLandBeyondTheChunkLimitIsRefusedBeforeAChunkIsBuilt) {
    TempDir dir;
    std::string records;
    for (uint64_t i = 0; i < save_limits::kMaxChartedChunks + 1; ++i)
        records += "FOG\t" + std::to_string(16 * static_cast<int>(i % 500) + 5) + "," +
                   std::to_string(16 * static_cast<int>(i / 500) + 5) + "\n";
    const std::string path = dir.file("fog.col");
    write_text(path, file_of(records));
    ColonyWorld w;
    std::string err;
    EXPECT_FALSE(w.load_from_file(path, &err));
    EXPECT_EQ(err, "Save file charts too much land (more than " + std::to_string(save_limits::kMaxChartedChunks) +
                       " chunks of 16 by 16 tiles): " + path);
    EXPECT_TRUE(w.terrain.chunks.empty());
}

// Sites standing apart, each on a chunk's corner (the ground placement reads around it lies in
// four chunks), every role of the catalog among them: a load builds no chunk for the ground they
// stand on, nor does their first hour (they show no sight without crews), and each reads its
// ground as a game whose chunks there are built reads it.
TEST(WorldSaveLimits, SitesApartLoadWithoutBuildingTheChunksTheyStandOn) {
    TempDir dir;
    ColonyWorld catalog_holder;
    std::string err;
    ASSERT_TRUE(catalog_holder.catalog.load_from_tsv(kShippedCatalog, &err)) << err;
    const Catalog& catalog = catalog_holder.catalog;
    std::string records;
    std::vector<std::pair<int, int>> places;
    for (size_t i = 0; i < catalog.roles.size(); ++i) {
        const int x = 32 * static_cast<int>(i % 16) - 256, y = 32 * static_cast<int>(i / 16) + 400;
        places.emplace_back(x, y);
        records += "SITE\t" + std::to_string(i) + "\t0\t" + std::to_string(i) + "\t" + std::to_string(x) + "\t" +
                   std::to_string(y) + "\t1\t1\t1\t0.3\t0\t1\t0\t0\n";
    }
    records += "PERSON\t0\tP-0001\t-1\t30\t0\t0\t0\t1\t88\t92\t11.5\t28\t42\t37\t12\t0.45\t0\n";
    const std::string path = dir.file("apart.col");
    write_text(path, file_of(records));

    ColonyWorld w;
    w.catalog = catalog;
    ASSERT_TRUE(w.load_from_file(path, &err)) << err;
    ASSERT_EQ(w.sites.size(), catalog.roles.size());
    EXPECT_TRUE(w.terrain.chunks.empty());
    w.tick_hour();
    EXPECT_TRUE(w.terrain.chunks.empty());

    // The same file loaded into a game of the same seed whose chunks around the sites are built.
    ColonyWorld built;
    built.catalog = catalog;
    for (const auto& [x, y] : places)
        for (int cy = (y - 3) >> 4; cy <= (y + 3) >> 4; ++cy)
            for (int cx = (x - 3) >> 4; cx <= (x + 3) >> 4; ++cx) built.terrain.get_chunk(cx, cy);
    ASSERT_TRUE(built.load_from_file(path, &err)) << err;
    ASSERT_EQ(built.sites.size(), w.sites.size());
    for (size_t i = 0; i < w.sites.size(); ++i) {
        EXPECT_EQ(w.sites[i].tile_feature, built.sites[i].tile_feature) << i;
        EXPECT_EQ(w.sites[i].yield_multiplier, built.sites[i].yield_multiplier) << i;
    }
}

// The rules' and the aliases' texts together are bounded like the counts: a file past them is
// refused, one just within loads.
TEST(WorldSaveLimits, RuleAndAliasTextsTogetherAreBounded) {
    TempDir dir;
    const std::string command(60000, 'c');
    const int over = static_cast<int>(save_limits::kMaxRuleTextBytes / command.size()) + 1;
    auto records = [&](const char* tag, int n) {
        std::string out;
        for (int i = 0; i < n; ++i)
            out += std::string(tag) + (std::string(tag) == "RULE" ? "\t" + std::to_string(i + 1) + "\t1\tpop\t<\t1\t"
                                                                  : "\tname" + std::to_string(i) + "\t") +
                   command + "\n";
        return out;
    };
    ColonyWorld w;
    std::string err;
    write_text(dir.file("rules.col"), file_of(records("RULE", over)));
    EXPECT_FALSE(w.load_from_file(dir.file("rules.col"), &err));
    EXPECT_EQ(err, std::string("Save file has too much rule text (more than ") + save_limits::kMaxRuleTextBytesText +
                       "): " + dir.file("rules.col"));
    write_text(dir.file("aliases.col"), file_of(records("ALIAS", over)));
    EXPECT_FALSE(w.load_from_file(dir.file("aliases.col"), &err));
    EXPECT_EQ(err, std::string("Save file has too much alias text (more than ") + save_limits::kMaxAliasTextBytesText +
                       "): " + dir.file("aliases.col"));
    write_text(dir.file("within.col"), file_of(records("RULE", over - 1) + records("ALIAS", over - 1)));
    ASSERT_TRUE(w.load_from_file(dir.file("within.col"), &err)) << err;
    EXPECT_EQ(w.rules.size(), static_cast<size_t>(over - 1));
    EXPECT_EQ(w.aliases.size(), static_cast<size_t>(over - 1));
}

// A game past a limit is not written, so it never replaces the last good file with one the
// loader would refuse; a save name too long for its temporary file is refused by name.
TEST(WorldSaveLimits, TheWriterRefusesWhatTheLoaderWouldRefuse) {
    TempDir dir;
    const std::string path = dir.file("slot.col");
    write_text(path, "previous game\n");
    struct Case {
        std::string name;
        std::function<void(ColonyWorld&)> make;
        std::string error;
    };
    const std::vector<Case> cases = {
        {"rules", [](ColonyWorld& w) { w.rules.resize(save_limits::max_of(save_limits::Kind::RULE) + 1); },
         "Colony too large to save (more than " + std::to_string(save_limits::max_of(save_limits::Kind::RULE)) +
             " rules): "},
        {"rule text",
         [](ColonyWorld& w) {
             w.rules.resize(20);
             for (PersistentRule& r : w.rules) r.command.assign(60000, 'x');
         },
         std::string("Colony too large to save (more than ") + save_limits::kMaxRuleTextBytesText + " of rule text): "},
        {"alias text",
         [](ColonyWorld& w) {
             for (int i = 0; i < 20; ++i) w.aliases["a" + std::to_string(i)].assign(60000, 'x');
         },
         std::string("Colony too large to save (more than ") + save_limits::kMaxAliasTextBytesText + " of alias text): "},
        {"long record",
         [](ColonyWorld& w) {
             w.sites.resize(1);
             w.sites[0].custom_name.assign(save_limits::kMaxLineBytes, 'n');
         },
         "Colony too large to save (more than " + std::to_string(save_limits::kMaxLineBytes) + " bytes in one record): "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ColonyWorld w;
        c.make(w);
        std::string err;
        EXPECT_FALSE(w.save_to_file(path, &err));
        EXPECT_EQ(err, c.error + path);
        EXPECT_EQ(read_text(path), "previous game\n");
    }
    EXPECT_EQ(folder_names(dir.path), (std::vector<std::string>{"slot.col"}));

    // The longest name whose temporary ("." + name + ".tmp-" + two numbers) still fits 255 bytes.
    ColonyWorld w;
    std::string err;
    const std::string longest = dir.file(std::string(224, 'n') + ".col");
    EXPECT_TRUE(w.save_to_file(longest, &err)) << err;
    const std::string too_long = dir.file(std::string(225, 'n') + ".col");
    EXPECT_FALSE(w.save_to_file(too_long, &err));
    EXPECT_EQ(err, "Save name too long (at most 228 bytes): " + too_long);
}

// Names and texts read from a file keep control characters (escape sequences, NUL) off the screen.
TEST(WorldSaveLimits, ControlCharactersInNamesAreDroppedWhenLoaded) {
    using namespace std::string_literals;
    TempDir dir;
    const std::string path = dir.file("controls.col");
    write_text(path, file_of("PERSON\t0\tP-\x1b" "0001\t-1\n"
                             "SCOUT\tSCT\x07-01\t-1\t1\t2\t3\t4\t5\t6\t0\t1\t0\n"
                             "BENCHMARK\t1\t2\t95\tBM \x1b[2J95m\tridge\n"
                             "RULE\t1\t1\tp\x01op\t<\t1\tsta\0tus\r\n"s
                             "ALIAS\tg\x1bo\tmax\x7f\n"));
    ColonyWorld w;
    std::string err;
    ASSERT_TRUE(w.load_from_file(path, &err)) << err;
    EXPECT_EQ(w.people[0].name, "P-0001");
    EXPECT_EQ(w.scouts[0].name, "SCT-01");
    EXPECT_EQ(w.benchmarks[0].label, "BM [2J95m\tridge");
    EXPECT_EQ(w.rules[0].property, "pop");
    EXPECT_EQ(w.rules[0].command, "status");
    EXPECT_EQ(w.aliases.at("go"), "max");
}

// The save fuzzer starts from the seeds in fuzz/seeds/save/, written by tools/make_save_seeds.cpp
// with the current writer: every one of them loads (a seed the loader refuses at its first check
// leaves the fuzzer without a way in), and between them they hold every kind of record.
TEST(WorldSaveSeeds, EveryFuzzSeedLoadsAndTheyHoldEveryRecord) {
    ColonyWorld w;
    std::string err;
    ASSERT_TRUE(w.init(kShippedCatalog, 187204, &err)) << err;
    std::set<std::string> tags;
    size_t seeds = 0;
    for (const auto& e : fs::directory_iterator(COLONY_SOURCE_DIR "/fuzz/seeds/save")) {
        if (e.path().extension() != ".col") continue;
        ++seeds;
        SCOPED_TRACE(e.path().filename().string());
        EXPECT_TRUE(w.load_from_file(e.path().string(), &err)) << err;
        for (const std::string& line : read_lines(e.path().string())) tags.insert(line.substr(0, line.find('\t')));
    }
    EXPECT_GE(seeds, 4u);
    for (const char* tag : {"HEADER", "LEDGER", "TECH", "FOG_COUNT", "FOG", "SITE", "SITE_IN", "SITE_OUT", "SITE_HOUR",
                            "SITE_CAPACITY", "SITE_FLOW", "SITE_EFFECTS", "SITE_YIELD", "SITE_SIGNAL", "ROUTE",
                            "ROUTE_FLOW", "PACKET", "PERSON",
                            "SITE_CREW", "SCOUT", "SCOUT_FOG", "BENCHMARK",
                            "SITE_NAME", "RULE", "ALIAS", "END"})
        EXPECT_TRUE(tags.count(tag)) << tag;
}
