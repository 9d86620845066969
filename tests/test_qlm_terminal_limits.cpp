// The console against the save file's limits: every verb that adds something refuses, naming the limit, what the loader would refuse; names and texts keep out control characters; and whatever a run of typed lines builds, save then load gives back.
#include <gtest/gtest.h>

#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "qlm_terminal.h"
#include "temp_folder.h"
#include "ui_harness.h"
#include "world.h"
#include "world_fixture.h"
#include "world_limits.h"

namespace colony {
namespace {

using save_limits::Kind;
using save_limits::max_of;
using testing::run_line;
using V = std::vector<std::string>;

std::string read_text(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// The fixture colony: #1 aquifer, #2 well, #3 kettle, #4 cistern, #5 feller, #6 log splitter,
// and a few colonists.
struct LimitConsole : ::testing::Test {
    ColonyWorld w;
    QLMTerminal t;
    void SetUp() override {
        testing::load_fixture(w);
        testing::add_six_sites(w);
        w.populate_colonists(8);
        t.init(&w);
    }
    std::string reply(const std::string& line) {
        V out = run_line(t, line);
        return out.size() >= 2 ? out.back() : std::string();
    }
};

// ---- verbs at the limits ----

// Each byte limit's text is worked out from its number: the refusals name the limit that holds.
TEST(LimitTexts, EveryByteLimitIsNamedByItsOwnNumber) {
    struct Case {
        uint64_t bytes;
        const char* text;
    };
    const Case cases[] = {{save_limits::kMaxRuleTextBytes, "1 MB"},
                          {save_limits::kMaxAliasTextBytes, "1 MB"},
                          {save_limits::kMaxSaveBytes, "64 MB"},
                          {64 * 1024, "64 KB"},
                          {1000, "1000 bytes"}};
    for (const Case& c : cases) EXPECT_EQ(save_limits::bytes_limit_text(c.bytes), c.text) << c.bytes;
    EXPECT_EQ(save_limits::kMaxRuleTextBytesText, save_limits::bytes_limit_text(save_limits::kMaxRuleTextBytes));
    EXPECT_EQ(save_limits::kMaxAliasTextBytesText, save_limits::bytes_limit_text(save_limits::kMaxAliasTextBytes));
    EXPECT_EQ(save_limits::kMaxSaveBytesText, save_limits::bytes_limit_text(save_limits::kMaxSaveBytes));
}

TEST_F(LimitConsole, EveryVerbThatAddsRefusesAtTheLoadersLimitAndNamesIt) {
    // Rules: the count, then the texts together.
    w.rules.resize(max_of(Kind::RULE));
    EXPECT_EQ(reply("when water < 1 do status"),
              "[ERR] Cannot arm rule: a colony holds at most " + std::to_string(max_of(Kind::RULE)) +
                  " rules (a save file with more would not load).");
    w.rules.resize(2);
    w.rules[0].command.assign(save_limits::kMaxRuleTextBytes - 20, 'x');
    EXPECT_EQ(reply("when water < 1 do status status status"),
              "[ERR] Cannot arm rule: the rules' texts together would pass 1 MB, the most a save file may hold.");
    w.rules.clear();

    // Aliases: a new name at the count is refused; an existing one may still be redefined.
    for (uint64_t i = 0; i < max_of(Kind::ALIAS); ++i) w.aliases["a" + std::to_string(i)] = "status";
    EXPECT_EQ(reply("alias fresh = status"),
              "[ERR] Cannot register alias: a colony holds at most " + std::to_string(max_of(Kind::ALIAS)) +
                  " aliases (a save file with more would not load).");
    EXPECT_EQ(reply("alias a7 = max"), "[OK] Alias 'a7' registered.");
    w.aliases.clear();

    // Colonists: a spawn that would pass the limit spawns none.
    w.people.resize(max_of(Kind::PERSON) - 3);
    const size_t people = w.people.size();
    EXPECT_EQ(reply("decree spawn 5"),
              "[ERR] Cannot spawn 5 colonists: a colony holds at most " + std::to_string(max_of(Kind::PERSON)) +
                  " colonists (a save file with more would not load).");
    EXPECT_EQ(w.people.size(), people);
    EXPECT_EQ(reply("decree spawn 3").rfind("[OK] DIRECTIVE RATIFIED: Spawned 3 able colonists", 0), 0u);
    EXPECT_EQ(w.people.size(), max_of(Kind::PERSON));
    w.populate_colonists(8);

    // Routes.
    const size_t routes = w.routes.size();
    w.routes.resize(max_of(Kind::ROUTE));
    EXPECT_EQ(reply("route #1 -> #2"),
              "[ERR] Cannot establish route: a colony holds at most " + std::to_string(max_of(Kind::ROUTE)) +
                  " routes (a save file with more would not load).");
    w.routes.resize(routes);

    // Sites: a stock directive that would place a new stockpile.
    // No store of water: one would be placed.
    w.sites.assign(max_of(Kind::SITE), SiteNode{});
    w.site_states.assign(max_of(Kind::SITE), SiteState{});
    EXPECT_EQ(reply("decree stock water 500"),
              "[ERR] Cannot place a new stockpile: a colony holds at most " + std::to_string(max_of(Kind::SITE)) +
                  " sites (a save file with more would not load).");
    EXPECT_EQ(w.sites.size(), max_of(Kind::SITE));
}

// Words the file holds in the middle of a record must be one word; a record's text must fit a
// line of the file. Longer lines than the input line can hold reach the console from alias
// texts read from a save.
TEST_F(LimitConsole, NamesAndTextsASaveLineCannotHoldAreRefusedAtTyping) {
    const std::string line_limit = std::to_string(save_limits::kMaxRecordTextBytes);
    const std::string long_text(save_limits::kMaxRecordTextBytes, 'y');
    struct Row {
        std::string line;
        std::string reply;
    };
    const std::vector<Row> rows = {
        {"alias 'two words' = status", "[ERR] Cannot register alias: its name must be one word without blanks."},
        {"alias '' = status", "[ERR] Cannot register alias: its name must be one word without blanks."},
        {"when 'pop now' < 1 do status",
         "[ERR] Cannot arm rule: its property and comparison must each be one word without blanks."},
        {"when pop '' 1 do status",
         "[ERR] Cannot arm rule: its property and comparison must each be one word without blanks."},
        {"when pop < 1 do " + long_text, "[ERR] Cannot arm rule: its text holds " +
                                             std::to_string(long_text.size() + 4) + " bytes, a save line at most " +
                                             line_limit + "."},
        {"alias " + long_text + " = status",
         "[ERR] Cannot register alias: its name holds " + std::to_string(long_text.size()) +
             " bytes, a save line at most " + std::to_string(save_limits::kMaxRecordTextBytes - 6) + "."},
    };
    for (const Row& row : rows) EXPECT_EQ(reply(row.line), row.reply) << row.line.substr(0, 40);
    EXPECT_TRUE(w.rules.empty());
    EXPECT_TRUE(w.aliases.empty());
}

// Escape sequences, NUL and other control characters typed into a name or text never reach the
// screen: they are dropped when the name is set (a TAB, which a save's texts may hold, stays).
TEST_F(LimitConsole, ControlCharactersAreDroppedFromNamesAndTextsWhenSet) {
    using namespace std::string_literals;
    EXPECT_EQ(reply("rename #2 \"Deep\x1b[31m Well\x07\""), "[OK] Site #2 callsign updated to \"Deep[31m Well\".");
    EXPECT_EQ(w.sites[1].custom_name, "Deep[31m Well");
    t.execute("rename #3 \"Ket\0tle\""s);
    EXPECT_EQ(w.sites[2].custom_name, "Kettle");
    EXPECT_EQ(reply("alias \"g\x1bo\" = \"st\x01\tatus\""), "[OK] Alias 'go' registered.");
    EXPECT_EQ(w.aliases.at("go"), "st\tatus");
    EXPECT_EQ(reply("when \"po\x7fp\" < 1 do \"sta\x1btus\""), "[OK] Rule #1 armed: when pop < 1 (Saved to .col).");
    EXPECT_EQ(w.rules[0].property, "pop");
    EXPECT_EQ(w.rules[0].command, "status");
}

// ---- whatever the console builds, the loader takes ----

// Lines of every verb that adds, changes or removes what a save file holds, among them the
// awkward ones (quotes, blanks in names, control characters, long texts, rules that arm rules,
// hostile numbers), with game hours between them; the game they build is saved, loaded into a
// world of its own and saved again, and the two files must be the same.
TEST_F(LimitConsole, WhateverTypedLinesBuildSaveThenLoadGivesBack) {
    const std::vector<std::string> words = {"water", "pop", "#2.stock", "'two words'", "\"x\x1by\"", "kcal", "''"};
    const std::vector<std::string> ops = {"<", ">", "==", "=<", "!="};
    const std::vector<std::string> numbers = {"10", "-0.5", "3e9", "1e-50", "nan", "inf", "12abc", "0x1p3"};
    const std::vector<std::string> commands = {
        "status", "max", "min", "probe #2", "\"quoted text here\"", "when pop > -1 do when pop > -1 do max",
        "decree spawn 2", "unrule 1", "rename #3 \"Rule Made\"", std::string(300, 'z'), "alias q = status",
        "\"a\tb\"", "bogus verb"};
    const std::vector<std::string> names = {"go",  "Go!",  "'two words'", "\"\x01x\"", std::string(280, 'n'),
                                            "s;t", "a&&b", "\"\""};
    const std::vector<std::string> texts = {"status", "\"probe #2; max\"", "\"x\ty\"", "''",
                                            "\"" + std::string(300, 't') + "\""};
    const std::vector<std::string> site_names = {"\"Deep Well\"", "\"\x1b[2Jwiped\"", "''", "\"  spaced  \"",
                                                 "\"" + std::string(300, 'w') + "\"", "Kettle\t2"};
    const std::vector<std::string> fixed = {
        "decree spawn 100", "decree spawn", "decree supplies", "decree stock water 5000", "decree stock food 1e30",
        "decree temp 1e38", "decree temp -40", "decree temp reset", "decree god", "decree revive", "decree tier 3",
        "decree eureka", "decree step", "decree instant", "decree clearstock", "decree survey", "route #1 -> #2",
        "route #2 -> #3", "route #5 -> #6", "sever 1", "isolate #2", "scout 5 5", "scout v21", "scout 1e6 1",
        "valve #2 shut", "unrule all", "unalias go", "unrule 2", "rules", "alias", "status; probe #2 && max",
        ";;&&;", "when pop > -1 do unrule all"};

    colony_test::TempFolder dir;
    const std::string first = dir.file("first.col"), again = dir.file("again.col");
    std::mt19937 rng(20240611u);
    auto pick = [&rng](const std::vector<std::string>& from) {
        return from[std::uniform_int_distribution<size_t>(0, from.size() - 1)(rng)];
    };
    for (int run = 0; run < 12; ++run) {
        SCOPED_TRACE("run " + std::to_string(run));
        ColonyWorld game;
        game.catalog = w.catalog;
        game.sites = w.sites;
        game.site_states = w.site_states;
        game.pins = w.pins;
        game.people = w.people;
        QLMTerminal console;
        console.init(&game);
        std::vector<std::string> typed;
        for (int n = 0; n < 30; ++n) {
            std::string line;
            switch (std::uniform_int_distribution<int>(0, 5)(rng)) {
                case 0: line = "when " + pick(words) + " " + pick(ops) + " " + pick(numbers) + " do " + pick(commands); break;
                case 1: line = "alias " + pick(names) + " = " + pick(texts); break;
                case 2: line = "rename #" + std::to_string(std::uniform_int_distribution<int>(1, 6)(rng)) + " " + pick(site_names); break;
                case 3: line = pick(names); break;   // an alias, when one has the name
                default: line = pick(fixed); break;
            }
            typed.push_back(line);
            console.execute(line);
            if (n % 4 == 3) {
                game.tick_hour();
                console.tick_hour();
            }
        }
        std::string err;
        ASSERT_TRUE(game.save_to_file(first, &err)) << err;
        ColonyWorld loaded;
        loaded.catalog = w.catalog;
        ASSERT_TRUE(loaded.load_from_file(first, &err)) << err << "\nafter: " << ::testing::PrintToString(typed);
        ASSERT_TRUE(loaded.save_to_file(again, &err)) << err;
        EXPECT_EQ(read_text(again), read_text(first)) << ::testing::PrintToString(typed);
        EXPECT_EQ(loaded.rules.size(), game.rules.size());
        EXPECT_EQ(loaded.aliases, game.aliases);
        for (size_t i = 0; i < game.sites.size() && i < loaded.sites.size(); ++i)
            EXPECT_EQ(loaded.sites[i].custom_name, game.sites[i].custom_name) << i;
    }
}

}  // namespace
}  // namespace colony
