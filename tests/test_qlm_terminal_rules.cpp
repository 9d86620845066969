// Console reactive rules as transcripts: arming and its refusals, listing, unrule with repeated numbers, the hourly evaluation's edges, rules that change the list while it is walked, and saving.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "qlm_terminal.h"
#include "ui_harness.h"
#include "world.h"

namespace colony {
namespace {

using testing::log_texts;
using testing::run_line;
using V = std::vector<std::string>;

const char* kUsage = "[ERR] Usage: when <prop> <op> <val> do <command>";
const char* kNotANumber = "[ERR] Threshold value must be a number.";

struct RuleConsole : ::testing::Test {
    ColonyWorld w;
    QLMTerminal t;
    void SetUp() override { t.init(&w); }
    // One evaluated hour on an emptied scrollback: what it printed.
    V hour() {
        t.clear();
        t.tick_hour();
        return log_texts(t);
    }
    V listing() {
        V out = run_line(t, "rules");
        return V(out.begin() + 1, out.end());
    }
};

struct Row {
    const char* line;
    V out;
};

void run_rows(QLMTerminal& t, const std::vector<Row>& rows) {
    for (const Row& row : rows) EXPECT_EQ(run_line(t, row.line), row.out) << row.line;
}

// ---- arming, listing, refusals ----

TEST_F(RuleConsole, ArmReadsTheThresholdAndTheCommand) {
    run_rows(t, {
        {"when water < 10 status", {"> when water < 10 status", kUsage}},
        {"when", {"> when", "ACTIVE REACTIVE RULES:", "  (No rules active)"}},
        {"watch water", {"> watch water", kUsage}},
        {"when water < 10 status #1",
         {"> when water < 10 status #1", "[OK] Rule #1 armed: when water < 10 (Saved to .col)."}},
        {"rule water < 10 do status",
         {"> rule water < 10 do status", "[OK] Rule #2 armed: when water < 10 (Saved to .col)."}},
        {"when water < 10: status", {"> when water < 10: status", "[OK] Rule #3 armed: when water < 10 (Saved to .col)."}},
        {"when Water <= 10abc do \"probe 'Well'\"",
         {"> when Water <= 10abc do \"probe 'Well'\"", "[OK] Rule #4 armed: when Water <= 10 (Saved to .col)."}},
        {"when water < 10 DO status", {"> when water < 10 DO status", "[OK] Rule #5 armed: when water < 10 (Saved to .col)."}},
        {"when water =< 10 do status", {"> when water =< 10 do status", "[OK] Rule #6 armed: when water =< 10 (Saved to .col)."}},
        {"when kcal > 37.9 do max", {"> when kcal > 37.9 do max", "[OK] Rule #7 armed: when kcal > 37 (Saved to .col)."}},
        {"when kcal > -0.5 do max", {"> when kcal > -0.5 do max", "[OK] Rule #8 armed: when kcal > 0 (Saved to .col)."}},
        // Beyond the int range the message shows the nearest int.
        {"when kcal < 3e9 do max", {"> when kcal < 3e9 do max", "[OK] Rule #9 armed: when kcal < 2147483647 (Saved to .col)."}},
    });
    ASSERT_EQ(w.rules.size(), 9u);
    EXPECT_EQ(w.rules[0].command, "status #1");
    EXPECT_EQ(w.rules[1].command, "status");
    EXPECT_EQ(w.rules[2].command, "status");
    EXPECT_EQ(w.rules[3].property, "Water");
    EXPECT_EQ(w.rules[3].op, "<=");
    EXPECT_EQ(w.rules[3].threshold, 10.0f);
    EXPECT_EQ(w.rules[3].command, "probe 'Well'");   // one quoted word, stored without its quotes
    EXPECT_EQ(w.rules[4].command, "DO status");
    EXPECT_EQ(w.rules[6].threshold, 37.9f);
    for (const PersistentRule& r : w.rules) {
        EXPECT_TRUE(r.enabled);
        EXPECT_FALSE(r.tripped);
        EXPECT_EQ(r.last_trip_hour, -1);
    }

    EXPECT_EQ(listing(), (V{
                             "ACTIVE REACTIVE RULES:",
                             "  #1 [ENABLED]: when water < 10.0 do: status #1",
                             "  #2 [ENABLED]: when water < 10.0 do: status",
                             "  #3 [ENABLED]: when water < 10.0 do: status",
                             "  #4 [ENABLED]: when Water <= 10.0 do: probe 'Well'",
                             "  #5 [ENABLED]: when water < 10.0 do: DO status",
                             "  #6 [ENABLED]: when water =< 10.0 do: status",
                             "  #7 [ENABLED]: when kcal > 37.9 do: max",
                             "  #8 [ENABLED]: when kcal > -0.5 do: max",
                             "  #9 [ENABLED]: when kcal < 3000000000.0 do: max",
                         }));
}

// A threshold that is no number, does not fit a float, underflows, or is infinite or not a
// number is refused and arms nothing.
TEST_F(RuleConsole, ThresholdsThatAreNoFiniteNumberAreRefused) {
    for (const char* value : {"abc", "1e-50", "1e-40", "1e39", "-1e39", "nan", "NaN", "inf", "-inf", "infinity", ".",
                              "+-1", "\"\""}) {
        const std::string line = std::string("when water < ") + value + " do status";
        EXPECT_EQ(run_line(t, line), (V{"> " + line, kNotANumber})) << line;
    }
    EXPECT_TRUE(w.rules.empty());
    // Zero and the smallest normal float are numbers.
    EXPECT_EQ(run_line(t, "when water < 0e-50 do status")[1], "[OK] Rule #1 armed: when water < 0 (Saved to .col).");
    EXPECT_EQ(run_line(t, "when water < 1.2e-38 do status")[1], "[OK] Rule #2 armed: when water < 0 (Saved to .col).");
}

TEST_F(RuleConsole, ListingLinesAreCutAtACharacterBoundary) {
    std::string word;
    for (int i = 0; i < 120; ++i) word += "\xC3\xA9";   // 240 bytes
    t.execute("when water < 10 do \"" + word + "\"");
    V out = listing();
    ASSERT_EQ(out.size(), 2u);
    const std::string head = "  #1 [ENABLED]: when water < 10.0 do: ";
    // 255 bytes would end inside a character: the line keeps 254.
    EXPECT_EQ(out[1], head + word.substr(0, 254 - head.size()));
    EXPECT_EQ(out[1].size(), 254u);
}

// ---- unrule ----

TEST_F(RuleConsole, UnruleByNumberTakesTheFirstOfRepeatedNumbers) {
    t.execute("when water < 1 do max");    // #1
    t.execute("when water < 2 do max");    // #2 (older)
    run_rows(t, {
        {"unrule", {"> unrule", "[ERR] Usage: unrule <id> (or 'unrule all')"}},
        {"unrule 1", {"> unrule 1", "[OK] Removed Rule #1"}},
        {"unrule 1", {"> unrule 1", "[ERR] Rule #1 not found."}},
        // The next rule is numbered by the list's length: a second #2.
        {"when water < 3 do max", {"> when water < 3 do max", "[OK] Rule #2 armed: when water < 3 (Saved to .col)."}},
    });
    EXPECT_EQ(listing(), (V{"ACTIVE REACTIVE RULES:", "  #2 [ENABLED]: when water < 2.0 do: max",
                            "  #2 [ENABLED]: when water < 3.0 do: max"}));
    run_rows(t, {
        {"delrule 02 extra", {"> delrule 02 extra", "[OK] Removed Rule #2"}},
        // Words that are no number, or do not fit, count as 0, which no rule has.
        {"unrule ALL", {"> unrule ALL", "[ERR] Rule #ALL not found."}},
        {"unrule #2", {"> unrule #2", "[ERR] Rule ##2 not found."}},
        {"unrule 99999999999", {"> unrule 99999999999", "[ERR] Rule #99999999999 not found."}},
        {"unrule -2147483648", {"> unrule -2147483648", "[ERR] Rule #-2147483648 not found."}},
    });
    EXPECT_EQ(listing(), (V{"ACTIVE REACTIVE RULES:", "  #2 [ENABLED]: when water < 3.0 do: max"}));
    run_rows(t, {
        {"unrule all", {"> unrule all", "[OK] Cleared all reactive automation rules."}},
        {"unrule clear", {"> unrule clear", "[OK] Cleared all reactive automation rules."}},
    });
    EXPECT_TRUE(w.rules.empty());
}

TEST(RuleConsoleNoWorld, TheVerbsAndTheHourDoNothing) {
    QLMTerminal t;
    EXPECT_EQ(run_line(t, "when"), V{"> when"});
    EXPECT_EQ(run_line(t, "when water < 1 do max"), V{"> when water < 1 do max"});
    EXPECT_EQ(run_line(t, "unrule 1"), V{"> unrule 1"});
    t.clear();
    t.tick_hour();
    EXPECT_TRUE(t.log.empty());
}

// ---- the hourly evaluation ----

TEST_F(RuleConsole, FiresOnceOnEachRisingEdge) {
    t.execute("when water < 10 do max");
    w.water_reserve_l = 50.0f;
    w.hours_elapsed = 7;
    EXPECT_TRUE(hour().empty());
    EXPECT_FALSE(t.fullscreen);

    w.water_reserve_l = 5.0f;
    EXPECT_EQ(hour(), V{"[RULE #1 TRIP: water < 10] -> max"});
    EXPECT_EQ(t.log[0].color, QLMColor::Success);
    EXPECT_TRUE(t.fullscreen);
    EXPECT_TRUE(w.rules[0].tripped);
    EXPECT_EQ(w.rules[0].last_trip_hour, 7);

    // Still true: latched, nothing runs.
    t.fullscreen = false;
    w.hours_elapsed = 8;
    EXPECT_TRUE(hour().empty());
    EXPECT_FALSE(t.fullscreen);
    EXPECT_EQ(w.rules[0].last_trip_hour, 7);

    // Falls, then rises again.
    w.water_reserve_l = 10.0f;
    EXPECT_TRUE(hour().empty());
    EXPECT_FALSE(w.rules[0].tripped);
    w.water_reserve_l = 9.5f;
    w.hours_elapsed = 10;
    EXPECT_EQ(hour(), V{"[RULE #1 TRIP: water < 10] -> max"});
    EXPECT_TRUE(t.fullscreen);
    EXPECT_EQ(w.rules[0].last_trip_hour, 10);
}

TEST_F(RuleConsole, ComparisonsAndUnknownProperties) {
    w.water_reserve_l = 10.005f;
    struct Case {
        const char* op;
        float threshold;
        bool fires;
    };
    const Case cases[] = {
        {"<", 10.1f, true},  {"<", 10.005f, false}, {">", 10.0f, true},  {">", 10.005f, false},
        {"<=", 10.005f, true}, {">=", 10.005f, true}, {">=", 10.1f, false}, {"==", 10.0f, true},
        {"==", 10.1f, false}, {"!=", 10.0f, false},  {"!=", 10.1f, true},  {"=<", 0.0f, false},
        {"~", 10.005f, false},
    };
    for (const Case& c : cases) {
        w.rules.clear();
        PersistentRule r;
        r.id = 1;
        r.property = "water";
        r.op = c.op;
        r.threshold = c.threshold;
        r.command = "min";
        w.rules.push_back(r);
        t.tick_hour();
        EXPECT_EQ(w.rules[0].tripped, c.fires) << c.op << " " << c.threshold;
    }
    // A name the world does not know reads 0: it fires after the first hour, then never again.
    w.rules.clear();
    t.execute("when nonsense < 1 do min");
    EXPECT_EQ(hour(), V{"[RULE #1 TRIP: nonsense < 1] -> min"});
    EXPECT_TRUE(hour().empty());
}

TEST_F(RuleConsole, AnUnknownVerbPausesTheRuleThatFired) {
    w.alive_count = 3;
    t.execute("when pop >= 0 do frobnicate now");
    t.execute("when water < 10 DO status");
    EXPECT_EQ(hour(), (V{
                          "[RULE #1 TRIP: pop >= 0] -> frobnicate now",
                          "[ERR] Unknown verb 'frobnicate'. Type 'help' for available commands.",
                          "[ERR] Rule #1 automatically disabled due to command execution error.",
                          "[RULE #2 TRIP: water < 10] -> DO status",
                          "[ERR] Unknown verb 'DO'. Type 'help' for available commands.",
                          "[ERR] Rule #2 automatically disabled due to command execution error.",
                      }));
    EXPECT_EQ(listing(), (V{"ACTIVE REACTIVE RULES:", "  #1 [PAUSED]: when pop >= 0.0 do: frobnicate now",
                            "  #2 [PAUSED]: when water < 10.0 do: DO status"}));
    // Skipped from now on, its latch left as it was.
    w.alive_count = -1;
    w.water_reserve_l = 50.0f;
    EXPECT_TRUE(hour().empty());
    EXPECT_TRUE(w.rules[0].tripped);
    EXPECT_TRUE(w.rules[1].tripped);
}

// A command that empties the list ends the hour's walk.
TEST_F(RuleConsole, UnruleAllFromInsideARuleEndsTheWalk) {
    t.execute("when pop > -1 do unrule all");
    t.execute("when pop > -1 do max");
    EXPECT_EQ(hour(), (V{"[RULE #1 TRIP: pop > -1] -> unrule all", "[OK] Cleared all reactive automation rules."}));
    EXPECT_TRUE(w.rules.empty());
    EXPECT_FALSE(t.fullscreen);
}

// A rule armed by a fired command is first evaluated in the next hour, so rules that arm rules
// add one generation an hour, never a chain within one.
TEST_F(RuleConsole, ARuleArmedByARuleIsFirstEvaluatedInTheNextHour) {
    t.execute("when pop > -1 do when pop > -1 do when pop > -1 do max");
    EXPECT_EQ(w.rules[0].command, "when pop > -1 do when pop > -1 do max");
    EXPECT_EQ(hour(), (V{
                          "[RULE #1 TRIP: pop > -1] -> when pop > -1 do when pop > -1 do max",
                          "[OK] Rule #2 armed: when pop > -1 (Saved to .col).",
                      }));
    ASSERT_EQ(w.rules.size(), 2u);
    EXPECT_FALSE(w.rules[1].tripped);
    EXPECT_EQ(hour(), (V{
                          "[RULE #2 TRIP: pop > -1] -> when pop > -1 do max",
                          "[OK] Rule #3 armed: when pop > -1 (Saved to .col).",
                      }));
    EXPECT_FALSE(t.fullscreen);
    EXPECT_EQ(hour(), (V{"[RULE #3 TRIP: pop > -1] -> max"}));
    EXPECT_TRUE(t.fullscreen);
    // All latched: the next hour runs nothing and arms nothing.
    EXPECT_TRUE(hour().empty());
    EXPECT_EQ(w.rules.size(), 3u);
}

// Removals and armings during the walk: every rule that stood at the start of the hour is
// evaluated at most once and none is skipped because one before it went; a rule armed on the
// way waits for the next hour; each pause lands on the rule that fired even where numbers repeat.
TEST_F(RuleConsole, RulesChangingTheListWhileItIsWalked) {
    t.execute("when pop > -1 do unrule 1");                  // #1 removes itself
    t.execute("when pop > -1 do unrule 3");                  // #2 removes #3, not yet evaluated
    t.execute("when pop > -1 do max");                       // #3
    t.execute("when pop > -1 do bogus");                     // #4
    t.execute("when pop > -1 do when pop > -1 do nada");     // #5 arms a second #4
    EXPECT_EQ(hour(), (V{
                          "[RULE #1 TRIP: pop > -1] -> unrule 1",
                          "[OK] Removed Rule #1",
                          "[RULE #2 TRIP: pop > -1] -> unrule 3",
                          "[OK] Removed Rule #3",
                          "[RULE #4 TRIP: pop > -1] -> bogus",
                          "[ERR] Unknown verb 'bogus'. Type 'help' for available commands.",
                          "[ERR] Rule #4 automatically disabled due to command execution error.",
                          "[RULE #5 TRIP: pop > -1] -> when pop > -1 do nada",
                          "[OK] Rule #4 armed: when pop > -1 (Saved to .col).",
                      }));
    EXPECT_FALSE(t.fullscreen);   // #3 went before its turn
    EXPECT_FALSE(w.rules.back().tripped);
    // The next hour evaluates the rule armed on the way; the others stay latched.
    EXPECT_EQ(hour(), (V{
                          "[RULE #4 TRIP: pop > -1] -> nada",
                          "[ERR] Unknown verb 'nada'. Type 'help' for available commands.",
                          "[ERR] Rule #4 automatically disabled due to command execution error.",
                      }));
    EXPECT_EQ(listing(), (V{
                             "ACTIVE REACTIVE RULES:",
                             "  #2 [ENABLED]: when pop > -1.0 do: unrule 3",
                             "  #4 [PAUSED]: when pop > -1.0 do: bogus",
                             "  #5 [ENABLED]: when pop > -1.0 do: when pop > -1 do nada",
                             "  #4 [PAUSED]: when pop > -1.0 do: nada",
                         }));
    for (const PersistentRule& r : w.rules) EXPECT_TRUE(r.tripped);
}

// A rule that removes itself: the walk goes on with the rule that moved into its place.
TEST_F(RuleConsole, ARuleRemovingItselfSkipsNoneBehindIt) {
    t.execute("when pop > -1 do unrule 1");
    t.execute("when pop > -1 do max");
    EXPECT_EQ(hour(), (V{"[RULE #1 TRIP: pop > -1] -> unrule 1", "[OK] Removed Rule #1",
                         "[RULE #2 TRIP: pop > -1] -> max"}));
    EXPECT_TRUE(t.fullscreen);
    ASSERT_EQ(w.rules.size(), 1u);
    EXPECT_EQ(w.rules[0].id, 2);
}

// ---- the paced hour, the top bar's step, saving ----

// The top bar's "+1H" runs the world's tick alone: no rule is evaluated for that hour. An hour
// of the paced clock is the world's tick followed by the terminal's, whose rules fire.
TEST(RuleConsoleGame, TheOneHourStepEvaluatesNothingThePacedHourDoes) {
    testing::UiHarness h(testing::HarnessGame::Sandbox);
    testing::ProbeScope probe;
    h.dt = 0.0f;   // frames give the pacing no time of their own
    QLMTerminal& t = h.ui->terminal;
    t.execute("when pop > 0 do theme dark");
    const int32_t hour = h.world.hours_elapsed;
    const int32_t theme = h.ui->theme;
    h.frame();
    t.clear();
    ASSERT_TRUE(testing::click_item(h, probe, "+1H"));
    EXPECT_EQ(h.world.hours_elapsed, hour + 1);
    EXPECT_TRUE(t.log.empty());
    EXPECT_FALSE(h.world.rules[0].tripped);
    EXPECT_EQ(h.ui->theme, theme);

    // One paced hour: half a second at speed 1.
    h.ui->paused = false;
    h.ui->sim_speed = 1;
    h.ui->hour_accumulator = 0.0f;
    h.frame(0.5f);
    EXPECT_EQ(h.world.hours_elapsed, hour + 2);
    ASSERT_FALSE(t.log.empty());
    EXPECT_EQ(t.log.front().text, "[RULE #1 TRIP: pop > 0] -> theme dark");
    EXPECT_EQ(h.world.rules[0].last_trip_hour, hour + 2);
    EXPECT_EQ(h.ui->theme, static_cast<int32_t>(UiTheme::Dark));
}

// Aliases and rules are the world's: a save keeps them, a load replaces them with the file's
// (untripped), and a new game in the same run leaves them as they are.
TEST(RuleConsoleGame, SaveAndLoadKeepAliasesAndRules) {
    testing::UiHarness h(testing::HarnessGame::Sandbox);
    QLMTerminal& t = h.ui->terminal;
    t.execute("alias go = \"probe #1\"");
    t.execute("alias list = rules");
    t.execute("when water < 37.9 do status #2");
    t.execute("when kcal >= -12.5 do bogus");
    t.execute("when #3.stock != 0 : alias x = \"y z\"");
    t.tick_hour();   // #2 fires and is paused; the others may trip
    const V rules_before = [&] {
        V out = run_line(t, "rules");
        return V(out.begin() + 1, out.end());
    }();
    ASSERT_EQ(rules_before.size(), 4u);
    EXPECT_EQ(rules_before[2], "  #2 [PAUSED]: when kcal >= -12.5 do: bogus");
    const auto aliases_before = h.world.aliases;
    const auto rules_saved = h.world.rules;

    ASSERT_TRUE(h.world.save_to_file("saves/rules.col"));
    t.execute("unrule all");
    t.execute("unalias go");
    t.execute("alias extra = max");
    t.execute("when pop < 1 do min");
    std::string error;
    ASSERT_TRUE(h.world.load_from_file("saves/rules.col", &error)) << error;

    EXPECT_EQ(h.world.aliases, aliases_before);
    ASSERT_EQ(h.world.rules.size(), rules_saved.size());
    for (size_t i = 0; i < rules_saved.size(); ++i) {
        const PersistentRule& a = rules_saved[i];
        const PersistentRule& b = h.world.rules[i];
        EXPECT_EQ(b.id, a.id);
        EXPECT_EQ(b.enabled, a.enabled);
        EXPECT_EQ(b.property, a.property);
        EXPECT_EQ(b.op, a.op);
        EXPECT_EQ(b.threshold, a.threshold);
        EXPECT_EQ(b.command, a.command);
        EXPECT_FALSE(b.tripped);
        EXPECT_EQ(b.last_trip_hour, -1);
    }
    V after = run_line(t, "rules");
    EXPECT_EQ(V(after.begin() + 1, after.end()), rules_before);
    EXPECT_EQ(run_line(t, "list")[1], "ACTIVE REACTIVE RULES:");

    h.world.start_new_game(GameMode::CAMPAIGN, kDefaultTerrainSeed, 30, true);
    EXPECT_EQ(h.world.aliases, aliases_before);
    EXPECT_EQ(h.world.rules.size(), rules_saved.size());
}

}  // namespace
}  // namespace colony
