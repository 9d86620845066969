// The console's input line driven through the real widget: typing, Enter, history with Up/Down, Tab completion, Ctrl+L and Escape.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "console_view_driver.h"
#include "qlm_terminal.h"
#include "world.h"

namespace colony {
namespace {

using testing::ConsoleViews;
using testing::HarnessGame;
using testing::log_texts;

// Sites made by hand: only what completion and the views read (id, names, position).
void add_named_sites(ColonyWorld& w, const std::vector<std::string>& custom_names) {
    for (const std::string& name : custom_names) {
        SiteNode s;
        s.id = static_cast<int32_t>(w.sites.size());
        s.callsign = "SITE#" + std::to_string(s.id + 1);
        s.label = "Test site";
        s.custom_name = name;
        s.x = float(s.id);
        s.y = 0.0f;
        w.sites.push_back(s);
    }
}

TEST(QLMTerminalInput, TypedCharactersGoIntoTheLineAndEnterRunsIt) {
    ConsoleViews v(HarnessGame::None);
    v.focus();
    v.type("max");
    EXPECT_EQ(v.line(), "max");
    v.t.clear();
    v.tap(keys::kEnter);
    EXPECT_EQ(log_texts(v.t), std::vector<std::string>{"> max"});
    EXPECT_TRUE(v.t.fullscreen);
    EXPECT_EQ(v.line(), "");
    EXPECT_EQ(v.t.history, std::vector<std::string>{"max"});

    // The full-screen view's own line has the focus again after Enter: the next line goes there.
    v.frames(2);
    v.enter("min");
    EXPECT_FALSE(v.t.fullscreen);

    // Enter on an empty line runs nothing and keeps the focus; a line of blanks is emptied unrun.
    v.frames(2);
    v.t.clear();
    v.tap(keys::kEnter);
    v.frame();
    v.enter("   ");
    EXPECT_TRUE(v.t.log.empty());
    EXPECT_EQ(v.line(), "");
    EXPECT_EQ(v.t.history.size(), 2u);
    v.frame();
    v.type("x");
    EXPECT_EQ(v.line(), "x");
}

TEST(QLMTerminalInput, UpAndDownBrowseTheHistory) {
    ConsoleViews v(HarnessGame::None);
    v.focus();
    // No history: Up and Down do nothing.
    v.tap(keys::kUp);
    v.tap(keys::kDown);
    EXPECT_EQ(v.line(), "");
    EXPECT_EQ(v.t.history_pos, -1);

    v.enter("  first line ");
    v.frame();
    v.enter("second");
    v.frame();
    v.tap(keys::kUp);
    EXPECT_EQ(v.line(), "second");
    EXPECT_EQ(v.t.history_pos, 1);
    v.tap(keys::kUp);
    EXPECT_EQ(v.line(), "first line");   // kept trimmed
    v.tap(keys::kUp);                    // the oldest entry stays
    EXPECT_EQ(v.line(), "first line");
    EXPECT_EQ(v.t.history_pos, 0);

    // Editing keeps the position; the next key moves on from it and the edit is not kept.
    v.type(" edited");
    EXPECT_EQ(v.line(), "first line edited");
    EXPECT_EQ(v.t.history_pos, 0);
    v.tap(keys::kDown);
    EXPECT_EQ(v.line(), "second");
    v.tap(keys::kDown);                  // past the newest: browsing ends, the line empties
    EXPECT_EQ(v.line(), "");
    EXPECT_EQ(v.t.history_pos, -1);
    v.tap(keys::kDown);
    EXPECT_EQ(v.line(), "");
    EXPECT_EQ(v.t.history, (std::vector<std::string>{"first line", "second"}));

    // The cursor ends at the end of a recalled line.
    v.tap(keys::kUp);
    v.type("!");
    EXPECT_EQ(v.line(), "second!");
}

TEST(QLMTerminalInput, ARecalledLineNeverOverrunsTheBufferNorSplitsACharacter) {
    ConsoleViews v(HarnessGame::None);
    // A line run from elsewhere can be longer than the input line holds.
    const std::string long_line = std::string(254, 'a') + "\xC3\xA9" + "bbb";   // "é" across the limit
    v.t.execute(long_line);
    v.focus();
    v.tap(keys::kUp);
    EXPECT_EQ(v.line(), std::string(254, 'a'));
    v.type("\xC3\xA9");   // no room for two more bytes: nothing goes in
    EXPECT_EQ(v.line(), std::string(254, 'a'));
    v.type("z");
    EXPECT_EQ(v.line(), std::string(254, 'a') + "z");
}

TEST(QLMTerminalInput, TabCompletesOneCandidateListsSeveralAndIgnoresNone) {
    ConsoleViews v(HarnessGame::None);
    add_named_sites(v.h.world, {"", "", "Well", "", "", "", "", "", "", "", "", ""});   // twelve sites
    struct Case {
        const char* typed;
        const char* line_after;
        std::vector<std::string> printed;
    };
    const Case cases[] = {
        {"wh", "when ", {}},
        {"w", "w", {"CANDIDATES:", "  when  watch  "}},
        {"m", "m", {"CANDIDATES:", "  max  min  "}},
        {"s", "s", {"CANDIDATES:", "  status  sever  scout  shot  "}},
        {"S", "S", {}},
        {"de", "de", {}},
        {"prot", "prot", {}},
        {"pro", "probe ", {}},
        {"", "", {}},
        {"status ", "status ", {}},
        {"#1", "#1", {"CANDIDATES:", "  #1  #10  #11  #12  "}},
        {"rename #3 We", "rename #3 \"Well\" ", {}},
        {"rename #3 \"We", "rename #3 \"We", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        std::memset(v.t.input_buf, 0, sizeof v.t.input_buf);
        v.focus();
        v.type(c.typed);
        v.t.clear();
        v.tap(keys::kTab);
        EXPECT_EQ(v.line(), c.line_after);
        EXPECT_EQ(log_texts(v.t), c.printed);
        if (!c.printed.empty()) {
            EXPECT_EQ(v.t.log[0].color, QLMColor::Header);
            EXPECT_EQ(v.t.log[1].color, QLMColor::Telemetry);
        }
        v.tap(keys::kEscape);
        v.frame();
    }

    // A tab separates words like a blank (typed tabs do not reach the line, so it is written in).
    std::snprintf(v.t.input_buf, sizeof v.t.input_buf, "probe\t#2");
    v.focus();
    v.tap(keys::kEnd);
    v.tap(keys::kTab);
    EXPECT_EQ(v.line(), "probe\t#2 ");
}

TEST(QLMTerminalInput, TabInTheMiddleCompletesTheWordBeforeTheCursor) {
    ConsoleViews v(HarnessGame::None);
    v.focus();
    v.type("pro #2");
    for (int i = 0; i < 3; ++i) v.tap(keys::kLeft);
    v.tap(keys::kTab);
    EXPECT_EQ(v.line(), "probe  #2");
    v.type("X");   // the cursor stands after the inserted space
    EXPECT_EQ(v.line(), "probe X #2");
}

TEST(QLMTerminalInput, ACandidateThatDoesNotFitIsNotInserted) {
    ConsoleViews v(HarnessGame::None);
    add_named_sites(v.h.world, {"\xC3\x9Cnterwelt Deep Sump"});   // "Ünterwelt Deep Sump", 20 bytes
    const std::string filler(230, 'a');
    v.focus();
    v.type(filler + " \xC3\x9C");
    ASSERT_EQ(v.line().size(), 233u);
    v.tap(keys::kTab);   // 231 + 22 quoted + 1 space = 254: fits
    EXPECT_EQ(v.line(), filler + " \"\xC3\x9Cnterwelt Deep Sump\" ");

    std::memset(v.t.input_buf, 0, sizeof v.t.input_buf);
    v.tap(keys::kEscape);
    v.focus();
    const std::string longer(232, 'a');
    v.type(longer + " \xC3\x9C");
    v.tap(keys::kTab);   // 233 + 22 + 1 = 256: no room, the line stays as typed
    EXPECT_EQ(v.line(), longer + " \xC3\x9C");
}

TEST(QLMTerminalInput, CandidatesComeFromVerbsThenSitesInOrder) {
    QLMTerminal alone;
    EXPECT_EQ(alone.get_autocomplete_candidates("s"), (std::vector<std::string>{"status", "sever", "scout", "shot"}));
    EXPECT_EQ(alone.get_autocomplete_candidates("#"), std::vector<std::string>{});   // no world: verbs only
    EXPECT_EQ(alone.get_autocomplete_candidates(""), std::vector<std::string>{});

    ColonyWorld w;
    add_named_sites(w, {"Well", "", "Well", "wellhead"});
    w.sites[2].label = "[DECOMMISSIONED]";   // still offered by number and name
    alone.init(&w);
    EXPECT_EQ(alone.get_autocomplete_candidates("We"), (std::vector<std::string>{"\"Well\"", "\"Well\""}));
    EXPECT_EQ(alone.get_autocomplete_candidates("#"), (std::vector<std::string>{"#1", "#2", "#3", "#4"}));
    EXPECT_EQ(alone.get_autocomplete_candidates("#3"), std::vector<std::string>{"#3"});
}

TEST(QLMTerminalInput, CtrlLClearsTheScrollbackAndTheLineEscapeTheLine) {
    ConsoleViews v(HarnessGame::None);
    v.focus();
    ASSERT_FALSE(v.t.log.empty());
    v.tap_ctrl(keys::kL);   // an empty line still empties the scrollback
    EXPECT_TRUE(v.t.log.empty());

    v.t.print("one", QLMColor::Normal);
    v.type("status #1");
    v.tap_ctrl(keys::kL);
    EXPECT_TRUE(v.t.log.empty());
    EXPECT_EQ(v.line(), "");

    v.type("probe #2");
    v.t.print("kept", QLMColor::Normal);
    v.tap(keys::kEscape);
    EXPECT_EQ(v.line(), "");
    EXPECT_EQ(log_texts(v.t), std::vector<std::string>{"kept"});
    v.tap(keys::kEscape);   // on an empty line: nothing
    EXPECT_EQ(v.line(), "");

    // A command written into the line for the player (as the tile menu does) is emptied too,
    // not put back as it stood when the line took the keyboard.
    std::snprintf(v.t.input_buf, sizeof v.t.input_buf, "scout V21");
    v.focus();
    v.type("!");
    v.tap(keys::kEscape);
    EXPECT_EQ(v.line(), "");
}

// ---- typed at a player's speed: whole lines in order, whatever one frame holds ----

bool any_error_reply(const QLMTerminal& t) {
    for (const QLMLogLine& line : t.log) {
        if (line.text.rfind("[ERR]", 0) == 0) return true;
    }
    return false;
}

// Everything typed here reaches the window before the next frame (a long frame: a screenshot,
// top speed, a slow machine): the keys and letters of several lines come in one poll, in order.
// Taken a frame's share at a time as the shell takes them, every line runs whole and in order.
TEST(QLMTerminalInput, LinesTypedWithinOneFrameRunWholeAndInOrder) {
    struct Case {
        const char* what;
        std::function<void(ConsoleViews&)> type;
        std::vector<std::string> history;
    };
    const Case cases[] = {
        {"an empty Return, then a line",
         [](ConsoleViews& v) {
             v.window_tap(keys::kEnter);
             v.window_type("status");
             v.window_tap(keys::kEnter);
         },
         {"status"}},
        {"a line, Return and the next line at once",
         [](ConsoleViews& v) {
             v.window_type("status");
             v.window_tap(keys::kEnter);
             v.window_type("help");
             v.window_tap(keys::kEnter);
             v.window_type("status water");
             v.window_tap(keys::kEnter);
         },
         {"status", "help", "status water"}},
        {"Backspace among the letters",
         [](ConsoleViews& v) {
             v.window_type("statx");
             v.window_tap(keys::kBackspace);
             v.window_type("us");
             v.window_tap(keys::kEnter);
         },
         {"status"}},
        {"Up right after Return recalls the line just run",
         [](ConsoleViews& v) {
             v.window_type("help");
             v.window_tap(keys::kEnter);
             v.window_tap(keys::kUp);
             v.window_tap(keys::kEnter);
         },
         {"help", "help"}},
        {"Tab right after the letters of a verb",
         [](ConsoleViews& v) {
             v.window_type("hel");
             v.window_tap(keys::kTab);
             v.window_tap(keys::kEnter);
             v.window_type("clear");
             v.window_tap(keys::kEnter);
             v.window_type("help");
             v.window_tap(keys::kEnter);
         },
         {"help", "clear", "help"}},
    };
    ConsoleViews v(HarnessGame::Sandbox);
    for (const bool full_screen : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.what) + (full_screen ? " (full screen)" : " (docked)"));
            v.t.fullscreen = full_screen;
            v.t.history.clear();
            v.t.clear();
            v.focus();
            c.type(v);
            v.window_frames_until_taken();
            EXPECT_EQ(v.t.history, c.history);
            EXPECT_FALSE(any_error_reply(v.t)) << log_texts(v.t).back();
            EXPECT_EQ(v.line(), "");
            // The line still has the keyboard: the next letters land in it.
            v.window_type("x");
            v.window_frames_until_taken();
            EXPECT_EQ(v.line(), "x");
            v.window_tap(keys::kBackspace);
            v.window_frames_until_taken();
            ASSERT_EQ(v.line(), "");
        }
    }
}

// A key tapped twice before the next frame (a quick player, a long frame) counts twice: the
// library reads a key as down or up once a frame, so each press and release needs a frame.
TEST(QLMTerminalInput, AKeyTappedTwiceAtOnceActsTwice) {
    struct Case {
        const char* what;
        std::function<void(ConsoleViews&)> type;
        const char* line;
    };
    const Case cases[] = {
        {"Backspace twice",
         [](ConsoleViews& v) {
             v.window_type("abcdef");
             v.window_tap(keys::kBackspace);
             v.window_tap(keys::kBackspace);
         },
         "abcd"},
        {"Left twice, then a letter",
         [](ConsoleViews& v) {
             v.window_type("abc");
             v.window_tap(keys::kLeft);
             v.window_tap(keys::kLeft);
             v.window_type("X");
         },
         "aXbc"},
        {"Up twice after two lines",
         [](ConsoleViews& v) {
             v.window_type("status");
             v.window_tap(keys::kEnter);
             v.window_type("help");
             v.window_tap(keys::kEnter);
             v.window_tap(keys::kUp);
             v.window_tap(keys::kUp);
         },
         "status"},
    };
    for (const bool full_screen : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.what) + (full_screen ? " (full screen)" : " (docked)"));
            ConsoleViews v(HarnessGame::None);
            v.t.fullscreen = full_screen;
            v.focus();
            c.type(v);
            v.window_frames_until_taken();
            EXPECT_EQ(v.line(), c.line);
        }
    }
}

// The letters typed right after Return, one a frame from the very next frame on: the line takes
// the keyboard back in that frame and keeps every letter.
TEST(QLMTerminalInput, LettersInTheFramesAfterReturnLandInTheLine) {
    ConsoleViews v(HarnessGame::Sandbox);
    for (const bool full_screen : {false, true}) {
        SCOPED_TRACE(full_screen ? "full screen" : "docked");
        v.t.fullscreen = full_screen;
        v.t.history.clear();
        v.focus();
        for (const char* line : {"", "status", "help"}) {
            for (const char* c = line; *c != '\0'; ++c) v.type(std::string(1, *c));
            v.h.key_down(keys::kEnter);
            v.frame();
            v.h.key_up(keys::kEnter);
        }
        v.frame();
        EXPECT_EQ(v.t.history, (std::vector<std::string>{"status", "help"}));
        EXPECT_FALSE(any_error_reply(v.t));
        v.frames(2);
    }
}

}  // namespace
}  // namespace colony
