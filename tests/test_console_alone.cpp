// The console built and run with its own library alone: without a screen, and with a face of the test's own, the verbs that drive a screen.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "qlm_terminal.h"
#include "ui_theme.h"
#include "world.h"
#include "world_fixture.h"

// This file links against the console's library and the core only (never the interface's): a
// console file that reached into the interface would fail to link here.

namespace colony {
namespace {

// The lines one typed line adds to the log.
std::vector<std::string> run(QLMTerminal& t, const std::string& line) {
    const size_t before = t.log.size();
    t.execute(line);
    std::vector<std::string> out;
    for (size_t i = before; i < t.log.size(); ++i) out.push_back(t.log[i].text);
    return out;
}

// A screen of the test's own: it records what the console asks of it.
struct FakeScreen {
    UiTheme theme = UiTheme::Vellum;
    float x = -1.0f, y = -2.0f;
    int clean_maps = 0, screenshots = 0;
    bool fog = true;
    int32_t speed = 1;
    bool paused = true;

    TerminalScreen face() {
        TerminalScreen s;
        s.theme = [this] { return theme; };
        s.set_theme = [this](UiTheme t) { theme = t; };
        s.camera = [this](float& cx, float& cy) {
            cx = x;
            cy = y;
        };
        s.set_camera = [this](float cx, float cy) {
            x = cx;
            y = cy;
        };
        s.request_clean_map_capture = [this] { ++clean_maps; };
        s.request_screenshot = [this] { ++screenshots; };
        s.toggle_fog_of_war = [this] { return fog = !fog; };
        s.set_speed = [this](int32_t v) {
            speed = v;
            paused = false;
        };
        s.set_paused = [this](bool p) { paused = p; };
        return s;
    }
};

TEST(ConsoleAlone, WithoutAScreenTheScreenVerbsAnswerAsAConsoleWithoutAnInterface) {
    ColonyWorld w;
    testing::load_fixture(w);
    QLMTerminal t;
    t.init(&w);
    const std::vector<std::pair<std::string, std::vector<std::string>>> cases = {
        {"cam v21", {"> cam v21", "[ERR] Usage: cam <tile_id | #site_id | x y>"}},
        {"theme dark", {"> theme dark", "[ERR] Usage: theme <vellum | dark>"}},
        {"shot ui", {"> shot ui"}},
        {"decree fog", {"> decree fog"}},
        {"decree speed 24", {"> decree speed 24", "[ERR] Usage: decree speed <multiplier>"}},
    };
    for (const auto& [line, reply] : cases) EXPECT_EQ(run(t, line), reply) << line;
}

TEST(ConsoleAlone, TheScreenVerbsGoThroughTheFaceTheConsoleIsHanded) {
    ColonyWorld w;
    testing::load_fixture(w);
    FakeScreen screen;
    QLMTerminal t;
    t.init(&w, screen.face());

    EXPECT_EQ(run(t, "cam v21"), (std::vector<std::string>{"> cam v21", "[OK] Camera centered on Tile V21."}));
    EXPECT_FLOAT_EQ(screen.x, 85.0f);
    EXPECT_FLOAT_EQ(screen.y, 75.0f);
    run(t, "cam 120.5 abc");   // the first number stays, the second is refused
    EXPECT_FLOAT_EQ(screen.x, 120.5f);
    EXPECT_FLOAT_EQ(screen.y, 75.0f);

    run(t, "theme dark");
    EXPECT_EQ(screen.theme, UiTheme::Dark);
    run(t, "shot; shot ui");
    EXPECT_EQ(screen.clean_maps, 1);
    EXPECT_EQ(screen.screenshots, 1);
    EXPECT_EQ(run(t, "decree fog").back(), "[OK] DIRECTIVE RATIFIED: Fog of War overlay DISABLED (Full map visible).");
    EXPECT_FALSE(screen.fog);

    EXPECT_EQ(run(t, "decree speed 99999").back(),
              "[OK] DIRECTIVE RATIFIED: Simulation clock acceleration set to 2500x.");
    EXPECT_EQ(screen.speed, 2500);
    EXPECT_FALSE(screen.paused);
    screen.paused = true;
    run(t, "decree revive");   // ends an extinction: the screen's clock runs again
    EXPECT_FALSE(screen.paused);
}

}  // namespace
}  // namespace colony
