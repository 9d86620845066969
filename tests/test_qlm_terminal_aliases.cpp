// Console aliases as transcripts: define, replace, list, remove, run, names that are verbs, chains that never loop, and long texts.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "qlm_terminal.h"
#include "ui_harness.h"
#include "world.h"

namespace colony {
namespace {

using testing::run_line;
using V = std::vector<std::string>;

const char* kUsage = "[ERR] Usage: alias <name> = \"<commands>\"";

struct AliasConsole : ::testing::Test {
    ColonyWorld w;
    QLMTerminal t;
    void SetUp() override { t.init(&w); }
};

// Typed lines in, every printed line out (the echo first), in the order typed: each row runs on
// the state the rows before it left.
TEST_F(AliasConsole, DefineRunAndRemove) {
    struct Row {
        const char* line;
        V out;
    };
    const Row rows[] = {
        {"alias", {"> alias", "ACTIVE ALIASES:", "  (No aliases registered)"}},
        {"alias s = rules", {"> alias s = rules", "[OK] Alias 's' registered."}},
        {"s", {"> s", "ACTIVE REACTIVE RULES:", "  (No rules active)"}},
        {"  s  ", {"> s", "ACTIVE REACTIVE RULES:", "  (No rules active)"}},
        // Names are case-sensitive and only a whole line is a name.
        {"S", {"> S", "[ERR] Unknown verb 'S'. Type 'help' for available commands."}},
        {"s extra", {"> s extra", "[ERR] Unknown verb 's'. Type 'help' for available commands."}},
        {"s; min", {"> s; min", "[ERR] Unknown verb 's'. Type 'help' for available commands."}},
        // Words after the text are dropped; a text of several words comes in quotes.
        {"alias s = rules extra", {"> alias s = rules extra", "[OK] Alias 's' registered."}},
        {"alias s = \"alias\"", {"> alias s = \"alias\"", "[OK] Alias 's' registered."}},
        {"s", {"> s", "ACTIVE ALIASES:", "  alias s = \"alias\""}},
        // "=" must be a word of its own, and the text must be there.
        {"alias s=rules", {"> alias s=rules", kUsage}},
        {"alias s rules", {"> alias s rules", kUsage}},
        {"alias s =", {"> alias s =", kUsage}},
        {"alias s", {"> alias s", kUsage}},
        // A typed definition is cut at ";" before its words are read: s becomes "rules" and the
        // rest runs at once (here min, which answers nothing).
        {"alias s = \"rules; min\"", {"> alias s = \"rules; min\"", "[OK] Alias 's' registered."}},
        {"s", {"> s", "ACTIVE REACTIVE RULES:", "  (No rules active)"}},
        {"unalias s", {"> unalias s", "[OK] Alias 's' removed."}},
        {"unalias s", {"> unalias s", "[ERR] Alias 's' not found."}},
        {"unalias S extra", {"> unalias S extra", "[ERR] Alias 'S' not found."}},
        {"unalias", {"> unalias", "[ERR] Usage: unalias <name>"}},
        {"s", {"> s", "[ERR] Unknown verb 's'. Type 'help' for available commands."}},
    };
    for (const Row& row : rows) EXPECT_EQ(run_line(t, row.line), row.out) << row.line;
    EXPECT_TRUE(w.aliases.empty());
    EXPECT_EQ(t.log.back().color, QLMColor::Error);
}

TEST_F(AliasConsole, ListingShowsEveryAliasOnceInTheMapsOrder) {
    t.execute("alias go = \"unrule all\"");
    t.execute("alias 'Go!' = \"probe 'Well' #1\"");
    t.execute("alias go = max");   // replaced, same reply
    ASSERT_EQ(w.aliases.size(), 2u);
    EXPECT_EQ(w.aliases.at("go"), "max");
    EXPECT_EQ(w.aliases.at("Go!"), "probe 'Well' #1");

    V out = run_line(t, "alias");
    ASSERT_EQ(out.size(), 4u);
    EXPECT_EQ(out[1], "ACTIVE ALIASES:");
    EXPECT_EQ(t.log[1].color, QLMColor::Header);
    EXPECT_EQ(t.log[2].color, QLMColor::Normal);
    V expected;
    for (const auto& [name, text] : w.aliases) expected.push_back("  alias " + name + " = \"" + text + "\"");
    EXPECT_EQ(V(out.begin() + 2, out.end()), expected);
    V sorted(out.begin() + 2, out.end());
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(sorted, (V{"  alias Go! = \"probe 'Well' #1\"", "  alias go = \"max\""}));
}

// An alias named like a verb takes over only the line that is exactly that word; an alias whose
// text names an alias, or itself, runs that text once as a verb and never loops.
TEST_F(AliasConsole, VerbNamesChainsAndSelfReferenceExpandOnce) {
    struct Row {
        const char* line;
        V out;
    };
    const Row rows[] = {
        {"alias rules = alias", {"> alias rules = alias", "[OK] Alias 'rules' registered."}},
        {"rules", {"> rules", "ACTIVE ALIASES:", "  alias rules = \"alias\""}},
        {"rules x", {"> rules x", "[ERR] Usage: when <prop> <op> <val> do <command>"}},
        {"unalias rules", {"> unalias rules", "[OK] Alias 'rules' removed."}},
        {"alias a = b", {"> alias a = b", "[OK] Alias 'a' registered."}},
        {"alias b = rules", {"> alias b = rules", "[OK] Alias 'b' registered."}},
        {"a", {"> a", "[ERR] Unknown verb 'b'. Type 'help' for available commands."}},
        {"b", {"> b", "ACTIVE REACTIVE RULES:", "  (No rules active)"}},
        {"alias x = x", {"> alias x = x", "[OK] Alias 'x' registered."}},
        {"x", {"> x", "[ERR] Unknown verb 'x'. Type 'help' for available commands."}},
    };
    for (const Row& row : rows) EXPECT_EQ(run_line(t, row.line), row.out) << row.line;
}

// A text longer than the input line could hold is cut at a character boundary.
TEST_F(AliasConsole, LongTextIsCutAtACharacterBoundary) {
    std::string text;
    for (int i = 0; i < 150; ++i) text += "\xC3\xA9";   // 300 bytes of two-byte characters
    V out = run_line(t, "alias long = \"" + text + "\"");
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(out[1], "[OK] Alias 'long' registered.");
    const std::string& stored = w.aliases.at("long");
    EXPECT_EQ(stored.size(), 254u);   // 255 would split a character
    EXPECT_EQ(stored, text.substr(0, 254));

    std::string ascii(255, 'm');
    t.execute("alias fits = " + ascii);
    EXPECT_EQ(w.aliases.at("fits"), ascii);
}

TEST(AliasConsoleNoWorld, DefiningAndListingDoNothingRemovingAnswersTheUsage) {
    QLMTerminal t;
    EXPECT_EQ(run_line(t, "alias"), V{"> alias"});
    EXPECT_EQ(run_line(t, "alias a = b"), V{"> alias a = b"});
    EXPECT_EQ(run_line(t, "unalias a"), (V{"> unalias a", "[ERR] Usage: unalias <name>"}));
}

}  // namespace
}  // namespace colony
