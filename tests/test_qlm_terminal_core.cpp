// Console core: banners, the scrollback bound, echo and history, alias expansion, command splitting, the tokenizer and the dispatch.
#include <gtest/gtest.h>

#include "qlm_terminal.h"
#include "ui_harness.h"
#include "world.h"

namespace colony {
namespace {

using testing::log_texts;
using testing::run_line;

TEST(QLMTerminalCore, OpensWithTheTwoBannersAndKeepsTheNewest600Lines) {
    QLMTerminal t;
    ASSERT_EQ(t.log.size(), 2u);
    EXPECT_EQ(t.log[0].text, "QLM-1872 EXPEDITION TELEMETRY CONSOLE READY.");
    EXPECT_EQ(t.log[0].color, QLMColor::Header);
    EXPECT_EQ(t.log[1].text, "Type 'help' for command directory, or 'status' for expedition vitals.");
    EXPECT_EQ(t.log[1].color, QLMColor::Normal);
    EXPECT_TRUE(t.scroll_to_bottom);

    // Two banners plus 598 prints reach exactly the 600-line bound, so the header banner is still
    // first.
    for (int i = 0; i < 598; ++i) t.print("x", QLMColor::Normal);
    EXPECT_EQ(t.log.size(), 600u);
    EXPECT_EQ(t.log[0].color, QLMColor::Header);
    // The 601st line evicts the oldest banner. The error helper prefixes "[ERR] " even to empty
    // text, the success helper prefixes "[OK] ", and telemetry text is kept as given.
    t.print_error("");
    EXPECT_EQ(t.log.size(), 600u);
    EXPECT_EQ(t.log.front().text, "Type 'help' for command directory, or 'status' for expedition vitals.");
    EXPECT_EQ(t.log.back().text, "[ERR] ");
    EXPECT_EQ(t.log.back().color, QLMColor::Error);
    t.print_success("done");
    EXPECT_EQ(t.log.back().text, "[OK] done");
    EXPECT_EQ(t.log.back().color, QLMColor::Success);
    t.print_telemetry("42");
    EXPECT_EQ(t.log.back().text, "42");
    EXPECT_EQ(t.log.back().color, QLMColor::Telemetry);
}

TEST(QLMTerminalCore, EchoHistoryAndBlankLines) {
    QLMTerminal t;
    t.clear();
    // A line of only spaces and tabs echoes nothing and adds no history entry.
    t.execute("   \t ");
    EXPECT_TRUE(t.log.empty());
    EXPECT_TRUE(t.history.empty());

    // A stale browsing position is reset to -1 by the next executed line; the echo and the history
    // entry both hold the trimmed text.
    t.history_pos = 3;
    t.execute("  max  ");
    EXPECT_EQ(log_texts(t), std::vector<std::string>{"> max"});
    EXPECT_EQ(t.log[0].color, QLMColor::Command);
    EXPECT_TRUE(t.fullscreen);
    EXPECT_EQ(t.history, std::vector<std::string>{"max"});
    EXPECT_EQ(t.history_pos, -1);
    t.execute("min");
    EXPECT_FALSE(t.fullscreen);

    for (int i = 0; i < 101; ++i) t.execute("line " + std::to_string(i));
    ASSERT_EQ(t.history.size(), 100u);
    EXPECT_EQ(t.history.front(), "line 1");
    EXPECT_EQ(t.history.back(), "line 100");

    // clear keeps the history; the echo of the clearing line goes with the log.
    t.execute("clear; foo");
    EXPECT_EQ(log_texts(t), std::vector<std::string>{"[ERR] Unknown verb 'foo'. Type 'help' for available commands."});
    EXPECT_EQ(t.history.back(), "clear; foo");
}

TEST(QLMTerminalCore, UnknownVerbsAndVerbCase) {
    QLMTerminal t;
    struct Case {
        const char* line;
        std::vector<std::string> out;
    };
    const std::string tail = "'. Type 'help' for available commands.";
    // The error names only the first word. One leading slash is dropped and verbs match in any
    // case, so "/MAX" runs max silently while "//max" stays unknown. Empty pieces between ";" or
    // "&&" are skipped, "&&&" splits after its first two ampersands and leaves the verb "&", and a
    // single "&" does not split.
    const Case cases[] = {
        {"Foo bar", {"> Foo bar", "[ERR] Unknown verb 'Foo" + tail}},
        {"//max", {"> //max", "[ERR] Unknown verb '//max" + tail}},
        {"/MAX", {"> /MAX"}},
        {"'' x", {"> '' x", "[ERR] Unknown verb '" + tail}},
        {"a ;; b", {"> a ;; b", "[ERR] Unknown verb 'a" + tail, "[ERR] Unknown verb 'b" + tail}},
        {"a && b &&& c", {"> a && b &&& c", "[ERR] Unknown verb 'a" + tail, "[ERR] Unknown verb 'b" + tail,
                          "[ERR] Unknown verb '&" + tail}},
        {"; ;", {"> ; ;"}},
        {"x & y", {"> x & y", "[ERR] Unknown verb 'x" + tail}},
    };
    for (const Case& c : cases) EXPECT_EQ(run_line(t, c.line), c.out) << c.line;
    // exec_single_command returns false only for an unknown verb; a blank command counts as
    // handled.
    EXPECT_FALSE(t.exec_single_command("nothing"));
    EXPECT_TRUE(t.exec_single_command("   "));
    EXPECT_TRUE(t.exec_single_command("MAX"));
}

TEST(QLMTerminalCore, Tokenizer) {
    using V = std::vector<std::string>;
    struct Case {
        const char* in;
        V out;
    };
    // "->", ":", ";" and "&&" become tokens even inside words, while "=>" and "--" are tokens only
    // when spaced apart. Quotes of either kind can hold the other kind, an empty pair gives an
    // empty token, and an unclosed quote runs to the end of the line.
    const Case cases[] = {
        {"route #1->#2", {"route", "#1", "->", "#2"}},
        {"route 1=>2", {"route", "1=>2"}},
        {"route 1 => 2", {"route", "1", "=>", "2"}},
        {"route a -- b", {"route", "a", "--", "b"}},
        {"x--y a:b;c", {"x--y", "a", ":", "b", ";", "c"}},
        {"scout \"\"", {"scout", ""}},
        {"name 'say \"hi\"' \"it's\"", {"name", "say \"hi\"", "it's"}},
        {"rename #1 \"A B", {"rename", "#1", "A B"}},
        {"q '", {"q", ""}},
        {"a&&b", {"a", "&&", "b"}},
        {"  \t ", {}},
    };
    for (const Case& c : cases) EXPECT_EQ(QLMTerminal::tokenize(c.in), c.out) << c.in;
}

TEST(QLMTerminalCore, WholeLineAliasesExpandOnce) {
    ColonyWorld world;
    QLMTerminal t;
    t.init(&world);
    // "loop" names itself, "two" holds a chain of two commands, and "empty" has no text.
    world.aliases["go"] = "max";
    world.aliases["loop"] = "loop";
    world.aliases["two"] = "max ; min";
    world.aliases["empty"] = "";

    // The trimmed line matches the alias and its text runs, while history keeps the typed name
    // rather than the expansion.
    EXPECT_EQ(run_line(t, "  go "), std::vector<std::string>{"> go"});
    EXPECT_TRUE(t.fullscreen);
    EXPECT_EQ(t.history.back(), "go");
    // Expansion happens once, so "loop" then runs as the verb "loop". Alias names are
    // case-sensitive, so "GO" finds no alias and no verb.
    EXPECT_EQ(run_line(t, "loop"),
              (std::vector<std::string>{"> loop", "[ERR] Unknown verb 'loop'. Type 'help' for available commands."}));
    EXPECT_EQ(run_line(t, "GO"),
              (std::vector<std::string>{"> GO", "[ERR] Unknown verb 'GO'. Type 'help' for available commands."}));
    // An alias text is split like a typed line, so "max ; min" ends with min clearing fullscreen.
    t.execute("two");
    EXPECT_FALSE(t.fullscreen);
    // An empty text runs nothing, and only the echo is printed.
    EXPECT_EQ(run_line(t, "empty"), std::vector<std::string>{"> empty"});
}

}  // namespace
}  // namespace colony
