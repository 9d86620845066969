// Transcripts of the view verbs: cam (grid cell, site, coordinates, bad input), theme, shot and help.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app_ui.h"
#include "qlm_terminal.h"
#include "ui_harness.h"
#include "world.h"

namespace colony {
namespace {

using testing::HarnessGame;
using testing::run_line;
using testing::UiHarness;

// Usage reply of the cam verb. It is given for no argument, for a terminal with no interface to
// move, and for coordinates that parse but are not finite or lie off the map; a target that does
// not parse gets "Target not recognized" instead.
const char* const kCamUsage = "[ERR] Usage: cam <tile_id | #site_id | x y>";

// One cam transcript: the typed line, the single reply expected after the echoed command, and
// where the camera must end up.
struct CamCase {
    const char* line;
    std::string reply;
    float x, y;   // the camera afterwards; it starts at (-1, -2)
};

// Every case starts from the same camera (-1, -2). That way a case that moves only x, like "cam
// 120.5 abc", shows as x changed and y left at -2. SCOPED_TRACE tags any failure with the typed
// line.
void run_cam_cases(UiHarness& h, const std::vector<CamCase>& cases) {
    QLMTerminal& t = h.ui->terminal;
    for (const CamCase& c : cases) {
        SCOPED_TRACE(c.line);
        h.ui->camera_x = -1.0f;
        h.ui->camera_y = -2.0f;
        EXPECT_EQ(run_line(t, c.line), (std::vector<std::string>{std::string("> ") + c.line, c.reply}));
        EXPECT_FLOAT_EQ(h.ui->camera_x, c.x);
        EXPECT_FLOAT_EQ(h.ui->camera_y, c.y);
    }
}

// cam tries a grid reference first, in any case and ignoring extra words. Then it tries "#n", or a
// leading bare number that names an existing site. Only then does it read two numbers as
// coordinates. For NE2-C05 the expected centre works out to 2×260+25−130 = 415 east and
// −2×260+45−130 = −605.
TEST(QLMTerminalViewCmds, CamGoesToAGridCellASiteOrCoordinates) {
    UiHarness h(HarnessGame::Sandbox);
    const ColonyWorld& w = h.world;
    ASSERT_GE(w.sites.size(), 2u);
    // Site #2 is index 1, so both "cam #2" and "cam 2 50" must land on its position rather than at
    // (2, 50).
    const float s2x = w.sites[1].x, s2y = w.sites[1].y;
    run_cam_cases(h, {
        {"cam v21", "[OK] Camera centered on Tile V21.", 85.0f, 75.0f},
        {"cam  m13 extra", "[OK] Camera centered on Tile M13.", -5.0f, -5.0f},
        {"cam ne2-c05", "[OK] Camera centered on Tile NE2-C05.", 2 * 260.0f + 25.0f - 130.0f, -2 * 260.0f + 45.0f - 130.0f},
        {"cam #2", "[OK] Camera centered on Site #2.", s2x, s2y},
        {"cam 2 50", "[OK] Camera centered on Site #2.", s2x, s2y},   // a site number before coordinates
        {"cam -40.5 12", "[OK] Camera centered on coordinates.", -40.5f, 12.0f},
        {"cam +1e2 -0.25", "[OK] Camera centered on coordinates.", 100.0f, -0.25f},
        {"cam 0x10 2.5m", "[OK] Camera centered on coordinates.", 16.0f, 2.5f},
        {"cam 120.5 abc", "[ERR] Target not recognized.", 120.5f, -2.0f},   // the first number stays
        {"cam xyz", "[ERR] Target not recognized.", -1.0f, -2.0f},
        {"cam abc 5", "[ERR] Target not recognized.", -1.0f, -2.0f},
        {"cam", kCamUsage, -1.0f, -2.0f},
    });
}

// A value that parses but is infinite, NaN or past the map edge gives the usage error: 2600000 is
// refused while 2599000 is accepted. A value a float cannot represent fails to parse and is "not
// recognized", whether it overflows (1e39) or underflows (1e-50). When only the second coordinate
// is bad, x has already been set to 5.5.
TEST(QLMTerminalViewCmds, CamRefusesNonFiniteAndOffMapCoordinates) {
    UiHarness h(HarnessGame::Sandbox);
    run_cam_cases(h, {
        {"cam nan 5", kCamUsage, -1.0f, -2.0f},
        {"cam -inf 0", kCamUsage, -1.0f, -2.0f},
        {"cam infinity 0", kCamUsage, -1.0f, -2.0f},
        {"cam 1e30 0", kCamUsage, -1.0f, -2.0f},
        {"cam 2600000 0", kCamUsage, -1.0f, -2.0f},
        {"cam 5.5 nan", kCamUsage, 5.5f, -2.0f},
        {"cam 5.5 -1e30", kCamUsage, 5.5f, -2.0f},
        // What a float cannot hold, too large or too small, is no number at all.
        {"cam 1e39 0", "[ERR] Target not recognized.", -1.0f, -2.0f},
        {"cam 1e999 0", "[ERR] Target not recognized.", -1.0f, -2.0f},
        {"cam -1e-50 0", "[ERR] Target not recognized.", -1.0f, -2.0f},
        {"cam 5.5 1e39", "[ERR] Target not recognized.", 5.5f, -2.0f},
        {"cam 5.5 1e-45", "[ERR] Target not recognized.", 5.5f, -2.0f},
        // The farthest cell the grid names is still on the map.
        {"cam 2599000 -2599000", "[OK] Camera centered on coordinates.", 2599000.0f, -2599000.0f},
    });
}

// The None game has no sites, so a bare "2" falls through to coordinates and "#2" matches nothing.
TEST(QLMTerminalViewCmds, CamWithoutAWorldOrAnInterface) {
    UiHarness h(HarnessGame::None);   // no sites: "2" names no site
    run_cam_cases(h, {
        {"cam 2 50", "[OK] Camera centered on coordinates.", 2.0f, 50.0f},
        {"cam #2", "[ERR] Target not recognized.", -1.0f, -2.0f},
    });
    // With only the world pointer cleared, coordinates and grid cells still move the camera, since
    // neither needs a world.
    h.ui->terminal.world = nullptr;
    run_cam_cases(h, {{"cam 3 4", "[OK] Camera centered on coordinates.", 3.0f, 4.0f},
                      {"cam V21", "[OK] Camera centered on Tile V21.", 85.0f, 75.0f}});

    // A terminal that was never initialised has neither world nor interface. cam and theme fall
    // back to their usage errors and shot prints nothing after the echo, yet help still prints all
    // 18 lines.
    QLMTerminal alone;
    EXPECT_EQ(run_line(alone, "cam v21"), (std::vector<std::string>{"> cam v21", kCamUsage}));
    EXPECT_EQ(run_line(alone, "theme dark"),
              (std::vector<std::string>{"> theme dark", "[ERR] Usage: theme <vellum | dark>"}));
    EXPECT_EQ(run_line(alone, "shot ui"), std::vector<std::string>{"> shot ui"});
    EXPECT_EQ(run_line(alone, "help").size(), 18u);
}

// dark, DARK or a leading "Industrial" selects theme 1, and vellum, paper or 1872 selects theme 0.
// Single letters are rejected with the list of theme words and leave the theme unchanged.
TEST(QLMTerminalViewCmds, ThemeSwitchesBetweenVellumAndDark) {
    UiHarness h(HarnessGame::None);
    QLMTerminal& t = h.ui->terminal;
    struct Case {
        const char* line;
        std::string reply;
        int32_t theme;   // afterwards; it starts at 0
    };
    const std::string vellum = "[OK] Theme set to 1872 Survey Vellum.";
    const std::string dark = "[OK] Theme set to Dark EWD Ekistics Control Room.";
    const std::string bad = "[ERR] Available themes: 'vellum', 'dark'.";
    const Case cases[] = {
        {"theme dark", dark, 1},         {"theme DARK", dark, 1},      {"theme Industrial x", dark, 1},
        {"theme vellum", vellum, 0},     {"theme paper", vellum, 0},   {"theme 1872", vellum, 0},
        {"theme v", bad, 0},             {"theme d", bad, 0},          {"theme", "[ERR] Usage: theme <vellum | dark>", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        // Reset before each case so the expected theme reflects that line alone.
        h.ui->theme = 0;
        EXPECT_EQ(run_line(t, c.line), (std::vector<std::string>{std::string("> ") + c.line, c.reply}));
        EXPECT_EQ(h.ui->theme, c.theme);
    }
    // Back and forth, and a bad word leaves the theme as it was.
    run_line(t, "theme dark");
    run_line(t, "theme vellum");
    EXPECT_EQ(h.ui->theme, 0);
    run_line(t, "theme dark");
    // sepia is rejected, so the dark theme set on the previous line must remain.
    run_line(t, "theme sepia");
    EXPECT_EQ(h.ui->theme, 1);
}

// Only a bare "shot", or the exact lower-case words "map" or "clean", requests the clean-map
// capture. Any other word, including "CLEAN", requests the full screenshot. The two flags are
// independent, so "shot; shot ui" runs two commands and sets both.
TEST(QLMTerminalViewCmds, ShotSetsTheCaptureRequests) {
    UiHarness h(HarnessGame::None);
    QLMTerminal& t = h.ui->terminal;
    const std::string clean = "[OK] Capturing pristine Clean Map screenshot (F10)...";
    const std::string full = "[OK] Capturing full screen screenshot (F12)...";
    struct Case {
        const char* line;
        std::vector<std::string> replies;
        bool clean_map, screenshot;
    };
    const Case cases[] = {
        {"shot", {clean}, true, false},          {"shot map", {clean}, true, false},
        {"shot clean", {clean}, true, false},    {"shot CLEAN", {full}, false, true},
        {"shot ui", {full}, false, true},        {"shot anything", {full}, false, true},
        {"shot; shot ui", {clean, full}, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        // Both flags are cleared per case so a flag left by an earlier line is not credited to
        // this one.
        h.ui->clean_map_capture_requested = false;
        h.ui->screenshot_requested = false;
        std::vector<std::string> want{std::string("> ") + c.line};
        want.insert(want.end(), c.replies.begin(), c.replies.end());
        EXPECT_EQ(run_line(t, c.line), want);
        EXPECT_EQ(h.ui->clean_map_capture_requested, c.clean_map);
        EXPECT_EQ(h.ui->screenshot_requested, c.screenshot);
    }
}

// Help answers to "help", "?" and any capitalisation followed by extra words. Its 18 lines are the
// echo, a header rule, 15 entries and a closing rule of 64 '='. Every entry puts its colon at
// column 18 so the descriptions align, with header-coloured rules framing normal-coloured entries.
TEST(QLMTerminalViewCmds, HelpPrintsTheCommandDirectory) {
    UiHarness h(HarnessGame::None);
    QLMTerminal& t = h.ui->terminal;
    for (const char* line : {"help", "?", "HELP me please"}) {
        SCOPED_TRACE(line);
        const std::vector<std::string> out = run_line(t, line);
        ASSERT_EQ(out.size(), 18u);
        EXPECT_EQ(out[1], "================== QLM-1872 COMMAND DIRECTORY ==================");
        EXPECT_EQ(out[2], "  status [tgt]    : Expedition vitals, site (#1), tile (V21), or commodity (stk)");
        EXPECT_EQ(out[8], "  rename <site>   : Set custom callsign name (e.g. rename #1 \"Deep Sump\")");
        EXPECT_EQ(out[16], "  clear           : Clear console scrollback buffer");
        EXPECT_EQ(out[17], std::string(64, '='));
        for (size_t i = 2; i <= 16; ++i) EXPECT_EQ(out[i].find(':'), 18u) << out[i];
        EXPECT_EQ(t.log[1].color, QLMColor::Header);
        EXPECT_EQ(t.log[2].color, QLMColor::Normal);
        EXPECT_EQ(t.log[16].color, QLMColor::Normal);
        EXPECT_EQ(t.log[17].color, QLMColor::Header);
    }
}

// The directory's theme line names the words the verb takes, each in quotes, and each is taken.
TEST(QLMTerminalViewCmds, HelpNamesTheWordsTheThemeVerbTakes) {
    UiHarness h(HarnessGame::None);
    QLMTerminal& t = h.ui->terminal;
    std::string theme_line;
    for (const std::string& line : run_line(t, "help"))
        if (line.rfind("  theme ", 0) == 0) theme_line = line;
    ASSERT_FALSE(theme_line.empty());
    std::vector<std::string> words;
    // Walks quote pairs: each opening quote's partner is found, and the search resumes after it.
    // Text between pairs is therefore skipped, and an unmatched quote fails the test.
    for (size_t at = theme_line.find('\''); at != std::string::npos; at = theme_line.find('\'', at + 1)) {
        const size_t end = theme_line.find('\'', at + 1);
        ASSERT_NE(end, std::string::npos) << theme_line;
        words.push_back(theme_line.substr(at + 1, end - at - 1));
        at = end;
    }
    EXPECT_EQ(words, (std::vector<std::string>{"vellum", "dark"})) << theme_line;
    // Each word the help line names must be accepted when fed back to the theme verb.
    for (const std::string& word : words) {
        const std::vector<std::string> out = run_line(t, "theme " + word);
        ASSERT_EQ(out.size(), 2u);
        EXPECT_EQ(out[1].rfind("[OK] Theme set to ", 0), 0u) << out[1];
    }
}

}  // namespace
}  // namespace colony
