// Tests of save files: the ".col" records line by line, the atomic save, the loader's tolerances and
// errors, listing a folder of saves, and save-load-save round trips on the shipped catalog.
#include "world.h"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "temp_folder.h"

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

    SiteNode role;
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
    role.inputs = {in1, in2};
    role.outputs = {out1};
    SiteNode stock;
    stock.id = 1;
    stock.kind = EndpointKind::STOCK;
    stock.catalog_index = 0;
    stock.x = 20.0f;
    stock.y = 5.0f;
    stock.built = false;
    stock.build_progress = 0.15f;
    stock.invert_signal = true;
    stock.crew_target = 0;
    stock.stock = 1800.0f;
    SiteNode removed;
    removed.id = 2;
    removed.kind = EndpointKind::ENV;
    removed.catalog_index = 1;
    removed.x = -7.0f;
    removed.y = 8.0f;
    removed.breaker_closed = false;
    removed.crew_target = 0;
    removed.stock = 999999.0f;
    removed.label = std::string(kDecommissionedLabel);
    removed.custom_name = "Old Spring";
    w.sites = {role, stock, removed};

    RouteWire r;
    r.id = 0;
    r.from_site = 0;
    r.to_site = 1;
    r.road_upgrade = RoadUpgrade::MASONRY_FLUME;
    r.active = false;
    r.capacity_factor = 1.5f;
    r.delivered_total = 1234.5f;
    w.routes = {r};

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
    w.people = {a, b};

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
        "LEDGER\t1.23457e+06\t12.5\t0\t1\t0\t0\t0\t0\t0\t0\t0\t1\t0\t0\t0",
        "TECH\t1\t0\t1",
        "FOG_COUNT\t3",
        "FOG\t1,0\t2,0\t0,1",
        "SITE\t0\t0\t1\t10.5\t-3.25\t1\t1\t1\t0.3\t0\t2\t0\t0",
        "SITE_IN\t0\t12.5\t0.45",
        "SITE_OUT\t0\t3",
        "SITE\t1\t1\t0\t20\t5\t0\t0.15\t1\t0.3\t1\t0\t1800\t0",
        "SITE\t2\t2\t1\t-7\t8\t1\t1\t0\t0.3\t0\t0\t999999\t1",
        "ROUTE\t0\t1\t4\t0\t1.5\t1234.5",
        "PERSON\t0\tP-0001\t0\t26\t0\t0\t0\t1\t88\t92\t11.5\t28\t42\t37\t12\t0.45\t0",
        "PERSON\t1\tP-0002\t-1\t9\t1\t1\t0\t0\t88\t92\t11.5\t28\t42\t37\t12\t0.45\t6",
        "SCOUT\tSCT-01\t0\t12.25\t-4\t30\t-20\t10.5\t-3.25\t1\t0\t57\t12",
        "BENCHMARK\t30\t-20\t96.4\tBM 96m",
        "SITE_NAME\t0\tNorth Well Windlass",
        "SITE_NAME\t2\tOld Spring",
        "RULE\t1\t1\twater_days\t<\t2.5\troute 1 -> 2; echo low",
        "ALIAS\tfill\troute #1 -> #2",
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
    EXPECT_EQ(err, "Cannot write save file: " + path);
    EXPECT_EQ(read_text(path), "previous game\n");
    EXPECT_EQ(folder_names(dir.path), std::vector<std::string>{"slot.col"});

    // The target cannot be replaced (it is a folder): the folder stays and no temporary file is left.
    fs::create_directories(dir.path / "taken.col" / "inside");
    err.clear();
    EXPECT_FALSE(w.save_to_file(dir.file("taken.col"), &err));
    EXPECT_EQ(err, "Cannot replace save file: " + dir.file("taken.col"));
    EXPECT_TRUE(fs::is_directory(dir.path / "taken.col" / "inside"));
    EXPECT_EQ(folder_names(dir.path), (std::vector<std::string>{"slot.col", "taken.col"}));

    // The folder cannot be made (a file stands in its way).
    err.clear();
    EXPECT_FALSE(w.save_to_file(dir.file("slot.col/inner.col"), &err));
    EXPECT_EQ(err, "Cannot open file for writing: " + dir.file("slot.col/inner.col"));
    EXPECT_EQ(read_text(path), "previous game\n");
}

// ---- Loading: errors and tolerances ----

TEST(WorldSaveLoad, RefusedFilesLeaveTheGameUntouched) {
    TempDir dir;
    write_text(dir.file("nomagic.col"), "COLONY_SAVE_V2\nHEADER\t0\t1\t1\t0\t1\t42\t6\t1\n");
    write_text(dir.file("empty.col"), "");
    write_text(dir.file("magiconly.col"), "COLONY_SAVE_V1\n");
    write_text(dir.file("noheader.col"), "COLONY_SAVE_V1\nPERSON\t0\tP-0001\nHEADER\tx\n\nHEADER\n");
    fs::create_directories(dir.path / "folder.col");
    struct Case {
        std::string file;
        std::string error;
    };
    const Case cases[] = {
        {"missing.col", "Cannot open save file: "},
        {"nomagic.col", "Invalid save header in: "},
        {"empty.col", "Invalid save header in: "},
        {"folder.col", "Invalid save header in: "},
        {"magiconly.col", "Save file has no readable HEADER record: "},
        {"noheader.col", "Save file has no readable HEADER record: "},
    };
    for (const Case& c : cases) {
        ColonyWorld w;
        w.people.resize(3);
        w.sites.resize(2);
        w.rules.resize(1);
        w.year = 9;
        w.water_reserve_l = 77.0f;
        w.commission_done_mask = 5;
        std::string err;
        EXPECT_FALSE(w.load_from_file(dir.file(c.file), &err)) << c.file;
        EXPECT_EQ(err, c.error + dir.file(c.file));
        EXPECT_EQ(w.people.size(), 3u) << c.file;
        EXPECT_EQ(w.sites.size(), 2u) << c.file;
        EXPECT_EQ(w.rules.size(), 1u) << c.file;
        EXPECT_EQ(w.year, 9) << c.file;
        EXPECT_EQ(w.water_reserve_l, 77.0f) << c.file;
        EXPECT_EQ(w.commission_done_mask, 5u) << c.file;
        EXPECT_FALSE(w.load_from_file(dir.file(c.file))) << "no error text wanted: " << c.file;
    }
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
    // The world starts at hours 50, Y3 D100 10:00, base (1, 2), sheltered 60 before each load.
    const Case cases[] = {
        {"1\t4242\t0\t100\t2\t7\t13\t4\t30\t0.5\t4.5\t-2.25\t35", GameMode::CAMPAIGN, 4242, false, 100, 2, 7, 13, 4,
         4.5f, -2.25f, 35.0f},
        {"0\t9\t1\t0\t1\t0\t-1\t0", GameMode::SANDBOX, 9, true, 0, 1, 1, 0, 1, 1.0f, 2.0f, 60.0f},
        {"1\t9\t7\t0\t1\t400\t24\t9", GameMode::CAMPAIGN, 9, true, 0, 1, 360, 23, 7, 1.0f, 2.0f, 60.0f},
        {"1\t777", GameMode::CAMPAIGN, 777, false, 50, 3, 100, 10, 3, 1.0f, 2.0f, 60.0f},
        {"1\t5\t0\t20\tnoon\t3", GameMode::CAMPAIGN, 5, false, 20, 3, 100, 10, 3, 1.0f, 2.0f, 60.0f},
        {"3\t5\t0\t20\t2\t7\t13\t2\t30\t0\t1e12\t-1e12\t50", GameMode::SANDBOX, 5, false, 20, 2, 7, 13, 2,
         100000.0f, -100000.0f, 50.0f},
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
        write_text(dir.file("h.col"), "COLONY_SAVE_V1\nHEADER\t" + c.header + "\n");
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

TEST(WorldSaveLoad, StartsFromZeroedReservesMaskAndHistory) {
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
    write_text(dir.file("z.col"), "\xEF\xBB\xBF" "COLONY_SAVE_V1\r\nHEADER\t1\t3\t1\t0\t1\t42\t6\t1\r\n");
    std::string err;
    ASSERT_TRUE(w.load_from_file(dir.file("z.col"), &err)) << err;
    EXPECT_EQ(w.water_reserve_l, 0.0f);
    EXPECT_EQ(w.food_reserve_kcal, 0.0f);
    EXPECT_EQ(w.tool_reserve, 0.0f);
    EXPECT_EQ(w.harvested_total, 0.0);
    EXPECT_EQ(w.casualty_count, 0);
    EXPECT_EQ(w.commission_done_mask, 0u);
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
        "LEDGER\t1.23457e+06\t2.5\t0.25\t3\t2\t0\t1\t0\t0\t0\t0\t2\n"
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
    write_text(dir.file("r.col"), text);
    ColonyWorld w;
    std::string err;
    ASSERT_TRUE(w.load_from_file(dir.file("r.col"), &err)) << err;

    EXPECT_DOUBLE_EQ(w.harvested_total, 1234570.0);
    EXPECT_DOUBLE_EQ(w.consumed_total, 2.5);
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
    EXPECT_EQ(w.rules[0].command, "echo low food ; route 1 -> 2");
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

const char* kFixtureCatalog = COLONY_SOURCE_DIR "/tests/fixtures/world_colony.tsv";
const char* kShippedCatalog = COLONY_SOURCE_DIR "/data/colony.tsv";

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
                  "ROUTE\t0\t0\t1\t1\t1\t0\n"
                  "ROUTE\t0\t77\t1\t1\t1\t0\n"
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
    write_text(dir.file("s.col"), text);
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

    // Sites that name no catalog record stay as inert removed placeholders, so ids keep lining up.
    for (int i : {1, 2}) {
        EXPECT_TRUE(is_decommissioned(w.sites[i])) << i;
        EXPECT_FALSE(w.sites[i].breaker_closed) << i;
        EXPECT_TRUE(w.sites[i].crew.empty()) << i;
    }
    EXPECT_EQ(w.people[1].site, -1);
    EXPECT_EQ(w.sites[3].custom_name, "Main   Cistern ");
    EXPECT_EQ(w.sites[3].kind, EndpointKind::STOCK);
    EXPECT_GT(w.sites[3].stock, 300.0f);
    // A removed site comes back removed, without crew and without routes; its buffers hold what
    // the file gave them (buffers beyond the numbers keep their amounts, numbers beyond the buffers
    // are ignored).
    const SiteNode& removed = w.sites[4];
    EXPECT_TRUE(is_decommissioned(removed));
    ASSERT_GE(removed.inputs.size(), 2u);
    EXPECT_FLOAT_EQ(removed.inputs[0].amount, 7.5f);
    EXPECT_FLOAT_EQ(removed.inputs[1].amount, 0.25f * removed.inputs[1].capacity);
    ASSERT_FALSE(removed.outputs.empty());
    EXPECT_FLOAT_EQ(removed.outputs[0].amount, 2.5f);
    for (size_t i = 1; i < removed.outputs.size(); ++i) EXPECT_FLOAT_EQ(removed.outputs[i].amount, 99.0f);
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
    EXPECT_FLOAT_EQ(w.routes[r03].delivered_total, 812.5f);
    const int r30 = find_route(w, 3, 0);
    ASSERT_GE(r30, 0);
    EXPECT_TRUE(w.routes[r30].active);
    EXPECT_EQ(find_route(w, 0, 0), -1);
    EXPECT_EQ(find_route(w, 0, 77), -1);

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
                  // 5 has nothing left to eat and no store to eat from: the load's physiology hour kills it.
                  "PERSON\t5\tP-0006\t0\t30\t0\t0\t0\t1\t0\t92\t11.5\t28\t42\t37\t12\t0.45\t0\n"
                  "PERSON\t6\tP-0007\t0\t30\t1\t0\t0\t1\t88\t92\t11.5\t28\t42\t37\t12\t0.45\t0\n",
                  windlass);
    TempDir dir;
    write_text(dir.file("ids.col"), text);
    std::string err;
    ASSERT_TRUE(w.load_from_file(dir.file("ids.col"), &err)) << err;

    ASSERT_EQ(w.people.size(), 2u);
    EXPECT_EQ(w.people[0].id, 5);
    EXPECT_FALSE(w.people[0].alive);
    EXPECT_EQ(w.people[0].site, -1);
    EXPECT_EQ(w.people[1].id, 6);
    EXPECT_TRUE(w.people[1].alive);
    EXPECT_EQ(w.sites[0].crew, std::vector<int32_t>{6});

    for (int h = 0; h < 3; ++h) w.tick_hour();
    EXPECT_EQ(w.sites[0].crew, std::vector<int32_t>{6});
    EXPECT_EQ(w.people[1].site, 0);
    EXPECT_NE(w.sites[0].status_code, -2);  // staffed by the survivor

    w.adjust_site_workers(0, -1);
    EXPECT_TRUE(w.sites[0].crew.empty());
    EXPECT_EQ(w.people[1].site, -1);
}

// ---- Save, load and save again ----

namespace {

// The records of a file by tag, with the fields a reload recomputes cut away.
std::map<std::string, std::vector<std::string>> stable_records(const std::string& path) {
    std::map<std::string, std::vector<std::string>> out;
    for (const std::string& line : read_lines(path)) {
        std::string tag = line.substr(0, line.find('\t'));
        std::string rec = line;
        if (tag == "SITE") {
            // Everything but the stock (12th field), which the placement hours of the load change.
            std::vector<std::string> f;
            std::stringstream ss(line);
            for (std::string x; std::getline(ss, x, '\t');) f.push_back(x);
            f[12] = "*";
            rec.clear();
            for (size_t i = 0; i < f.size(); ++i) rec += (i ? "\t" : "") + f[i];
        } else if (tag == "SCOUT") {
            rec = line.substr(line.rfind('\t'));  // the survey radius
        } else if (tag == "LEDGER") {
            rec = line.substr(line.find('\t', line.find('\t', line.find('\t', 7) + 1) + 1));  // the counts
        } else if (tag != "HEADER" && tag != "TECH" && tag != "FOG_COUNT" && tag != "BENCHMARK" &&
                   tag != "SITE_NAME" && tag != "RULE" && tag != "ALIAS" && tag != "FOG" && tag != "PERSON") {
            continue;
        }
        if (tag == "PERSON") rec = line.substr(0, line.find('\t', line.find('\t', 7) + 1));  // id and name
        out[tag].push_back(rec);
    }
    std::vector<std::string> tiles;
    for (const std::string& l : out["FOG"]) {
        std::stringstream ss(l.substr(4));
        for (std::string t; std::getline(ss, t, '\t');) tiles.push_back(t);
    }
    std::sort(tiles.begin(), tiles.end());
    out["FOG"] = tiles;  // the order of the chunk cache is free
    std::sort(out["ALIAS"].begin(), out["ALIAS"].end());
    return out;
}

}  // namespace

TEST(WorldSaveRoundTrip, SandboxKeepsEveryRecordPlacementDoesNotChange) {
    ColonyWorld a;
    std::string err;
    ASSERT_TRUE(a.init(kShippedCatalog, 187204, &err)) << err;
    for (int h = 0; h < 30; ++h) a.tick_hour();
    a.sites[3].custom_name = "Main Well  Sump";
    ASSERT_TRUE(a.remove_site(9));
    a.upgrade_route(0, RoadUpgrade::PAVED_ROAD);
    a.scouts[0].survey_radius = 15.0f;
    SurveyBenchmark bm;
    bm.x = 3.0f;
    bm.y = -4.5f;
    bm.value = 101.25f;
    bm.label = "BM 101m";
    a.benchmarks.push_back(bm);
    PersistentRule rule;
    rule.id = 1;
    rule.enabled = false;
    rule.property = "water_days";
    rule.op = "<";
    rule.threshold = 2.5f;
    rule.command = "route 1 -> 2; echo low";
    a.rules = {rule};
    a.aliases["fill"] = "route #1 -> #2";
    a.aliases["look"] = "status";
    TempDir dir;
    ASSERT_TRUE(a.save_to_file(dir.file("a.col"), &err)) << err;

    ColonyWorld b;
    ASSERT_TRUE(b.catalog.load_from_tsv(kShippedCatalog));
    ASSERT_TRUE(b.load_from_file(dir.file("a.col"), &err)) << err;
    ASSERT_TRUE(b.save_to_file(dir.file("b.col"), &err)) << err;

    auto ra = stable_records(dir.file("a.col"));
    auto rb = stable_records(dir.file("b.col"));
    for (const char* tag : {"HEADER", "LEDGER", "TECH", "FOG_COUNT", "FOG", "SITE", "PERSON", "SCOUT", "BENCHMARK",
                            "SITE_NAME", "RULE", "ALIAS"}) {
        EXPECT_EQ(ra[tag], rb[tag]) << tag;
        EXPECT_FALSE(ra[tag].empty()) << tag;
    }
    EXPECT_EQ(b.routes[find_route(b, a.routes[0].from_site, a.routes[0].to_site)].road_upgrade,
              RoadUpgrade::PAVED_ROAD);
    EXPECT_EQ(b.people.size(), a.people.size());
    EXPECT_EQ(b.alive_count, a.alive_count);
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
    write_text(dir.file("x.col"), text);
    ColonyWorld w;
    ASSERT_TRUE(w.catalog.load_from_tsv(kShippedCatalog));
    std::string err;
    ASSERT_TRUE(w.load_from_file(dir.file("x.col"), &err)) << err;
    EXPECT_EQ(w.hours_elapsed, 1000000000);
    EXPECT_GE(w.casualty_count, 1000000000);  // and the loaded colonists' deaths on top
    EXPECT_LE(w.casualty_count, 1000000002);
    EXPECT_EQ(w.scouts[0].tiles_mapped, 1000000000);
    EXPECT_EQ(w.scouts[0].home_site, 0);
    EXPECT_EQ(w.scouts[0].survey_radius, 100.0f);
    EXPECT_EQ(w.base_x, 100000.0f);
    EXPECT_GT(w.terrain.explored_count, 0);
    EXPECT_EQ(w.terrain.get_vis(100001, 0), 0);
    for (int h = 0; h < 30; ++h) w.tick_hour();
    ASSERT_TRUE(w.save_to_file(dir.file("y.col"), &err)) << err;
    ASSERT_TRUE(w.load_from_file(dir.file("y.col"), &err)) << err;
    for (int h = 0; h < 3; ++h) w.tick_hour();
    EXPECT_EQ(w.sites.size(), 4u);
}
