// The scripted real-window driver: scenarios that run the game's own frame loop, window and renderer, inject input, capture and check.
#pragma once

// How it works: `quelmaron_playtest NAME` runs the real shell (start-up, the frame loop with its
// full-screen switching and captures, shutdown) with a script; before each frame the scenario's
// current step may put keys, characters and the mouse into the interface library's IO or act on
// the interface and the world, and ask for screenshots through the shell's own request flags.
// CTest runs every scenario under Xvfb in a fresh folder holding a pack of the catalog, the font
// and a short tone as music, with a private TMPDIR (tests/playtest/window_test.sh); screenshots
// are copied to <build>/playtest-shots/NAME/ to be looked at.
//
// Adding a scenario: write tests/playtest/scenario_NAME.cpp with
//
//     #include "playtest.h"
//     using namespace colony::playtest;
//
//     PLAYTEST_SCENARIO(NAME, "what it shows") {
//         s.wait_frames(10);
//         s.act([](Run& r) { r.ui().in_main_menu = false; r.ui().game_started = true; });
//         s.tap(colony::keys::kT);
//         s.screenshot();
//         s.check("the tech tree is open", [](Run& r) { return r.ui().show_tech_tree; });
//         s.check_last_shot("tech tree shot", [](Run& r, const Png& png) {
//             return !is_flat(png);
//         });
//     }
//
// and add NAME to PLAYTEST_SCENARIOS in cmake/unit_program.cmake: it becomes the CTest test
// playtest_NAME. The file's NAME and the scenario's NAME must be the same. Steps run one after
// the other, each from the frame after the previous one finished; when the last has run, the
// driver asks the game to quit. A failed check is reported and fails the test; so does a wait
// that runs past its bound, and a game that does not end after the last step.
//
// Waiting: a step waits on what it checks (an hour passed, a file written, a text drawn), never
// on the clock alone, as a slow or loaded machine draws a frame a second or fewer and the
// interface's time moves at most 0.1 s a frame. A wait's bound (`Run::waited_past`) is its
// seconds of loop time and at least as many frames (or wakes of a rest): the seconds serve work
// beside the frames (a save on the worker pool, xdotool's keys), the frames what the frames
// bring about (the paced clock's hours, the queued keys, a toast's timer). The driver prints the
// frames drawn and their rate at the end of the run.

#include <cfloat>
#include <functional>
#include <string>
#include <vector>

#include <imgui.h>

#include "app_ui.h"
#include "png_check.h"
#include "shell_loop.h"
#include "ui_keys.h"
#include "world.h"

namespace colony::playtest {

// The running scenario: the shell's frame, the input held for the next frames, the failures.
struct Run {
    ShellFrame* frame = nullptr;
    ImVec2 mouse = ImVec2(-FLT_MAX, -FLT_MAX);   // held over the frames; the platform resets it
    bool mouse_down[3] = {false, false, false};
    float wheel = 0.0f;                          // added to the next frame only
    int64_t step_calls = 0;                      // calls of the current step before this one
    double step_started = 0.0;                   // loop time when the current step began, s
    std::vector<std::string> failures;

    ControlRoomUI& ui() const { return *frame->ui; }
    ColonyWorld& world() const { return *frame->world; }
    // The last screenshot file written ("" before the first).
    std::string last_shot() const { return frame->captures.empty() ? std::string() : frame->captures.back(); }
    void check(bool ok, const std::string& what);
    // Whether the current step has run `bound_s` seconds of loop time and been called at least
    // as many times (once a frame, and at each wake of a rest in a run like the game): the bound
    // of every wait (see the header's comment).
    bool waited_past(double bound_s) const;
    void key_down(int key);
    void key_up(int key);
};

// A step runs before a frame and answers whether it is done.
using Step = std::function<bool(Run&)>;

struct Scenario {
    std::vector<Step> steps;
    // The last step ends the game itself (EXIT on the main menu): the driver does not ask it to
    // quit after that step. Either way the game must end within kEndBoundSeconds (and as many
    // frames) of the last step, or the run fails.
    bool ends_itself = false;
    static constexpr double kEndBoundSeconds = 30.0;
    // When above 0, each frame is this many seconds of loop time, whatever the clock says: the
    // run draws the same pictures every time (the gallery, compared shot by shot across changes).
    float fixed_step_s = 0.0f;
    // The mouse is the window's own (xdotool moves and clicks it, through the shell's input
    // queue): the driver leaves it alone instead of putting the scenario's mouse over it.
    bool window_mouse = false;
    // Frames paced to the display and resting while nothing moves, as the game runs them; the
    // steps go on at each wake of a rest.
    bool like_the_game = false;

    void step(Step s) { steps.push_back(std::move(s)); }
    // Runs once.
    void act(std::function<void(Run&)> f);
    void wait_frames(int n);
    // Waits until `cond` holds, failing with `what` once the wait is past `timeout_s` (seconds
    // of loop time and as many frames, Run::waited_past).
    void wait_until(const std::string& what, std::function<bool(Run&)> cond, double timeout_s = 60.0);
    // A key pressed this frame and released two frames later.
    void tap(int key);
    // A key held for `frames` frames.
    void hold(int key, int frames);
    // Characters for the focused text field.
    void type(const std::string& utf8);
    void move_mouse(float x, float y);
    // Press and release of a button (0 left, 1 right, 2 middle) at (x, y).
    void click(float x, float y, int button = 0);
    // The same at a position worked out when the click starts (a button found on screen then).
    void click_at(std::function<ImVec2(Run&)> where, int button = 0);
    void wheel(float x, float y, float amount);
    // A screenshot of the whole interface through the shell's request flag; waits until written.
    void screenshot();
    // A clean-map capture through the shell's request flag; waits until written.
    void clean_map_capture();
    void check(const std::string& what, std::function<bool(Run&)> cond);
    // Reads the last screenshot back and checks it.
    void check_last_shot(const std::string& what, std::function<bool(Run&, const Png&)> cond);
};

using ScenarioBuilder = void (*)(Scenario&);

// What the command line asks of the run, `quelmaron_playtest NAME [--font-scale X]`; read by
// the scenarios that honour it (the gallery).
struct RunOptions {
    float font_scale = 1.0f;   // the interface's font scale, as the settings page sets it
};
RunOptions& run_options();

struct ScenarioEntry {
    const char* name;
    const char* summary;
    ScenarioBuilder build;
};

std::vector<ScenarioEntry>& scenario_registry();

struct RegisterScenario {
    RegisterScenario(const char* name, const char* summary, ScenarioBuilder build) {
        scenario_registry().push_back(ScenarioEntry{name, summary, build});
    }
};

}  // namespace colony::playtest

#define PLAYTEST_SCENARIO(NAME, SUMMARY)                                                               \
    static void playtest_build_##NAME(::colony::playtest::Scenario& s);                                \
    static const ::colony::playtest::RegisterScenario playtest_register_##NAME(#NAME, SUMMARY,          \
                                                                                &playtest_build_##NAME); \
    static void playtest_build_##NAME([[maybe_unused]] ::colony::playtest::Scenario& s)
