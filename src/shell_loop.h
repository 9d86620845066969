// The application shell: start-up, the frame loop with full-screen switching and captures, and shutdown; with a hook for scripted test runs.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

struct GLFWwindow;

namespace colony {

struct ColonyWorld;
struct ControlRoomUI;

// What a scripted run sees of the shell around each frame.
struct ShellFrame {
    GLFWwindow* window = nullptr;
    ColonyWorld* world = nullptr;
    ControlRoomUI* ui = nullptr;
    bool world_ready = false;           // the world's initialisation succeeded
    int64_t frames_drawn = 0;           // frames swapped so far
    int32_t fb_width = 0;               // framebuffer of the frame being built or just drawn
    int32_t fb_height = 0;
    double seconds = 0.0;               // monotonic time since the frame loop began
    double startup_seconds = -1.0;      // from entering the shell to the first frame swapped
    std::vector<std::string> captures;  // every screenshot file written, in order
    int32_t failed_captures = 0;
};

// A test script: `before_frame` runs each frame after the platform backend has read the window's
// input and before the interface library's frame begins, so it may put keys, characters and the
// mouse into the library's IO and act on the interface or the world; `after_frame` runs after the
// frame was drawn, its captures written and the buffers swapped. A script ends the run the way
// the player does, through the interface's quit request (or by closing the window).
struct ShellScript {
    std::function<void(ShellFrame&)> before_frame;
    std::function<void(ShellFrame&)> after_frame;
    // When above 0, every frame moves the interface, the library and ShellFrame::seconds on by
    // exactly this step instead of the clock's reading, so a run draws the same pictures each time.
    float fixed_step_s = 0.0f;
    // Paces frames to the display and rests while nothing moves, as the game does (the window
    // benchmark); other scripts draw every frame as fast as they can.
    bool like_the_game = false;
    // While the game rests, called at each wake (about every 0.1 s) instead of the frame hooks;
    // it may change the interface (unpause, quit) to end the rest.
    std::function<void(ShellFrame&)> while_resting;
};

// Runs the game: start-up, the frame loop, shutdown. Returns the process's exit code: 1 when
// the windowing library or the window cannot start, else 0. The game itself passes no script.
int run_shell(const ShellScript* script);

}  // namespace colony
