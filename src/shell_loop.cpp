// The application shell: start-up in order, the frame loop around the interface with full-screen switching and the two captures, and shutdown in order.
#include "shell_loop.h"

// Sections:
//   1. the windowing library's error messages, the catalog's path
//   2. the window: full screen on the primary monitor and back to the remembered geometry
//   3. one frame: begin, render, the clean-map capture, the interface screenshot
//   4. the window's input in arrival order, input seen, and the stop signals
//   5. pacing and resting: sleeping where the display has no vertical sync, waiting for events
//      while nothing moves
//   6. run_shell: start-up, the frame loop, shutdown

#include <algorithm>
#include <cfloat>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <thread>
#include <vector>

#include <imgui.h>
#include <backends/imgui_impl_glfw.h>
#include <backends/imgui_impl_opengl3.h>

#include <GLFW/glfw3.h>

#include "app_ui.h"
#include "asset_pack.h"
#include "frame_pacing.h"
#include "screenshot.h"
#include "shell_layers.h"
#include "ui_input_queue.h"
#include "map_sprites.h"
#include "ui_setup.h"
#include "ui_theme.h"
#include "world.h"

namespace colony {

namespace {

using Clock = std::chrono::steady_clock;

// ---- 1. error messages and the catalog's path ----

void glfw_error_callback(int code, const char* description) {
    std::fprintf(stderr, "[GLFW Error %d]: %s\n", code, description ? description : "");
}

// The pack's own name when it is mounted (the world reads the catalog from the pack first),
// else the first loose catalog found, else the usual relative path.
std::string catalog_path(bool pack_mounted) {
    if (pack_mounted) return "quelmaron.pak";
    for (const char* p : {"data/colony.tsv", "../data/colony.tsv", "../../data/colony.tsv",
                          "C:/colony/cpp/data/colony.tsv"}) {
        std::error_code ec;
        if (std::filesystem::exists(p, ec)) return p;
    }
    return "data/colony.tsv";
}

// ---- 2. the window ----

struct WindowGeometry {
    int x = 40;
    int y = 40;
    int width = 1600;
    int height = 920;
};

// Puts the window on the primary monitor (else its own) at the monitor's video mode; nothing
// happens without a monitor or a mode. The windowed geometry is remembered first, unless the
// window is on a monitor already.
void enter_fullscreen(GLFWwindow* window, WindowGeometry& geometry) {
    GLFWmonitor* monitor = glfwGetPrimaryMonitor();
    if (!monitor) monitor = glfwGetWindowMonitor(window);
    const GLFWvidmode* mode = monitor ? glfwGetVideoMode(monitor) : nullptr;
    if (!monitor || !mode) return;
    if (!glfwGetWindowMonitor(window)) {
        glfwGetWindowPos(window, &geometry.x, &geometry.y);
        glfwGetWindowSize(window, &geometry.width, &geometry.height);
    }
    glfwSetWindowMonitor(window, monitor, 0, 0, mode->width, mode->height, mode->refreshRate);
}

void leave_fullscreen(GLFWwindow* window, const WindowGeometry& geometry) {
    glfwSetWindowMonitor(window, nullptr, geometry.x, geometry.y, geometry.width, geometry.height, GLFW_DONT_CARE);
}

// A window manager resizes a window put on a monitor a little after the request. Before the
// first frame the events are read until the framebuffer has the monitor's size, so that frame is
// built and drawn at the size the player sees; a quarter of a second at most, so a window
// manager that refuses full screen still gets its picture.
void wait_for_fullscreen_size(GLFWwindow* window) {
    GLFWmonitor* monitor = glfwGetWindowMonitor(window);
    const GLFWvidmode* mode = monitor ? glfwGetVideoMode(monitor) : nullptr;
    if (!mode) return;
    for (int k = 0; k < 25; ++k) {
        int w = 0, h = 0;
        glfwGetFramebufferSize(window, &w, &h);
        if (w == mode->width && h == mode->height) return;
        glfwWaitEventsTimeout(0.01);
    }
}

void apply_fullscreen_request(GLFWwindow* window, ControlRoomUI& ui, WindowGeometry& geometry) {
    if (!ui.fullscreen_toggle_requested) return;
    ui.fullscreen_toggle_requested = false;
    if (ui.fullscreen) {
        enter_fullscreen(window, geometry);
    } else {
        leave_fullscreen(window, geometry);
    }
}

// ---- 3. one frame ----

struct Shell {
    GLFWwindow* window = nullptr;
    const ShellScript* script = nullptr;
    ShellFrame frame;
};

// The window's input events wait here in the order they came, and each frame takes its share
// before the library's frame begins (ui_input_queue.h): a key that changes what the characters
// mean, a click and a release never share a frame with what comes after them, a key the library
// must see is seen down and up in frames of their own, and what a frame does not take waits for
// the next.
WindowInputQueue g_window_input;

// The renderer's and the platform's new frame, the mouse the queue has handed over so far (the
// platform writes the live one), the script's turn, the library's new frame.
void begin_frame(Shell& shell) {
    ImGui_ImplOpenGL3_NewFrame();
    ImGui_ImplGlfw_NewFrame();
    ImGuiIO& io = ImGui::GetIO();
    g_window_input.apply_mouse(io);
    if (shell.script && shell.script->fixed_step_s > 0.0f) io.DeltaTime = shell.script->fixed_step_s;
    // Two frames begun within one clock tick (the clean-map capture) still move time forward.
    if (!(io.DeltaTime > 0.0f)) io.DeltaTime = 1e-6f;
    if (shell.script && shell.script->before_frame) shell.script->before_frame(shell.frame);
    ImGui::NewFrame();
}

// Finishes the library's frame and draws it over the theme's paper colour (no clearing when the
// frame's first drawing covers every pixel: a software renderer would write the frame twice).
void render_frame(const ControlRoomUI& ui, int32_t width, int32_t height) {
    ImGui::Render();
    glViewport(0, 0, width, height);
    if (!ui.frame_covers_display) {
        const ImVec4 paper = theme_clear_color(ui.theme);
        glClearColor(paper.x, paper.y, paper.z, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
    }
    ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
}

// The toast of a capture: the path written, or the failure and why ("SCREENSHOT FAILED (No space
// left on device)").
void report_capture(Shell& shell, ControlRoomUI& ui, bool ok, const std::string& path, const char* saved_prefix,
                    const std::string& reason) {
    if (ok) {
        shell.frame.captures.push_back(path);
        ui.show_toast(saved_prefix + path, kToastSeconds);
        ui.flash_timer = 0.25f;
    } else {
        ++shell.frame.failed_captures;
        ui.show_toast(reason.empty() ? std::string("SCREENSHOT FAILED") : "SCREENSHOT FAILED (" + reason + ")",
                      kToastSeconds);
    }
}

// The frame built so far is dropped undrawn; one frame of the map alone is drawn and saved; then
// the frame is built again, with the capture's toast, to be drawn as this loop turn's frame.
void capture_clean_map(Shell& shell, ControlRoomUI& ui, int32_t width, int32_t height) {
    ui.clean_map_capture_requested = false;
    const std::string path = get_screenshot_filename(true);
    ImGui::EndFrame();
    begin_frame(shell);
    ui.capturing_clean_map = true;
    ui.update_and_render(0.0f, width, height);
    ui.capturing_clean_map = false;
    render_frame(ui, width, height);
    std::string reason;
    const bool ok = capture_framebuffer_to_png(width, height, path, &reason);
    report_capture(shell, ui, ok, path, "[F10] CLEAN MAP SAVED: ", reason);
    begin_frame(shell);
    ui.update_and_render(0.0f, width, height);
}

// ---- 4. the window's input in arrival order, input seen, and the stop signals ----

// Input events seen so far (keys, characters, the mouse, focus, the window's size and exposure):
// a still game draws again after any of them.
int64_t g_input_events = 0;

void count_input_2i(GLFWwindow*, int, int) { ++g_input_events; }
void count_input_1i(GLFWwindow*, int) { ++g_input_events; }
void count_input_0(GLFWwindow*) { ++g_input_events; }

// The cursor leaving the window is queued as a move out of it, so the library sees it gone after
// the events that came before.
void queue_cursor_enter(GLFWwindow*, int entered) {
    ++g_input_events;
    if (!entered) g_window_input.push_mouse_move(-FLT_MAX, -FLT_MAX);
}

// Installed before the platform backend, which keeps them and calls them from its own callbacks.
void install_input_counters(GLFWwindow* window) {
    glfwSetWindowFocusCallback(window, count_input_1i);
    glfwSetCursorEnterCallback(window, queue_cursor_enter);
    glfwSetWindowIconifyCallback(window, count_input_1i);
    glfwSetFramebufferSizeCallback(window, count_input_2i);
    glfwSetWindowRefreshCallback(window, count_input_0);
}

void queue_key(GLFWwindow*, int key, int scancode, int action, int mods) {
    ++g_input_events;
    g_window_input.push_key(key, scancode, action, mods);
}

void queue_character(GLFWwindow*, unsigned int codepoint) {
    ++g_input_events;
    g_window_input.push_character(codepoint);
}

void queue_cursor_position(GLFWwindow*, double x, double y) {
    ++g_input_events;
    g_window_input.push_mouse_move(float(x), float(y));
}

void queue_mouse_button(GLFWwindow*, int button, int action, int) {
    ++g_input_events;
    g_window_input.push_mouse_button(button, action);
}

void queue_scroll(GLFWwindow*, double dx, double dy) {
    ++g_input_events;
    g_window_input.push_wheel(float(dx), float(dy));
}

// Installed after the platform backend in place of its key, character, mouse button and scroll
// callbacks: the queue hands the events over (keys and characters through the backend's own
// callbacks, the mouse as the levels begin_frame puts into the library).
void install_window_input_queue(GLFWwindow* window) {
    glfwSetKeyCallback(window, queue_key);
    glfwSetCharCallback(window, queue_character);
    glfwSetCursorPosCallback(window, queue_cursor_position);
    glfwSetMouseButtonCallback(window, queue_mouse_button);
    glfwSetScrollCallback(window, queue_scroll);
}

// The coming frame's share of the window's input, handed to the platform backend as GLFW would.
void hand_over_window_input(GLFWwindow* window, const ControlRoomUI& ui) {
    const WindowInputState state = window_input_state_between_frames(ui.terminal.focus_arriving);
    g_window_input.hand_over_frame(state, [window](const WindowInputEvent& e) {
        switch (e.kind) {
            case WindowInputEvent::Kind::Key:
                ImGui_ImplGlfw_KeyCallback(window, e.key, e.scancode, e.action, e.mods);
                break;
            case WindowInputEvent::Kind::Character:
                ImGui_ImplGlfw_CharCallback(window, e.codepoint);
                break;
            case WindowInputEvent::Kind::Wheel: {
                ImGuiIO& io = ImGui::GetIO();
                io.MouseWheelH += e.x;
                io.MouseWheel += e.y;
                break;
            }
            case WindowInputEvent::Kind::MouseMove:
            case WindowInputEvent::Kind::MouseButton:
                break;   // levels, put into the library by begin_frame
        }
    });
}

// SIGINT and SIGTERM end the run like closing the window: the frame loop stops after the frame
// and shuts down in order (the music stops, its temporary files are removed).
volatile std::sig_atomic_t g_stop_signal = 0;

void on_stop_signal(int) { g_stop_signal = 1; }

void install_stop_signals() {
    struct sigaction sa {};
    sa.sa_handler = on_stop_signal;
    sigemptyset(&sa.sa_mask);
    sigaction(SIGINT, &sa, nullptr);
    sigaction(SIGTERM, &sa, nullptr);
}

// Polls the window's events (or, with a wait, waits for one at most that long).
void poll_events(double wait_s = 0.0) {
    if (wait_s > 0.0) {
        glfwWaitEventsTimeout(wait_s);
    } else {
        glfwPollEvents();
    }
}

// ---- 5. pacing and resting ----

// Frames begin a refresh period apart at most (the monitor's rate, 60 when unknown); the
// interface rests while nothing moves. Scripted runs draw every frame at once unless they ask to
// run like the game.
struct Pacing {
    bool on = false;
    FramePacer pacer;
    int frames_since_input = 0;
    int64_t events_seen = 0;

    // Input still waiting in the queue asks for frames as new input does.
    void note_input() {
        if (g_input_events != events_seen || !g_window_input.empty()) {
            events_seen = g_input_events;
            frames_since_input = 0;
        }
    }
    RestFacts facts(GLFWwindow* window, const ControlRoomUI& ui) const {
        RestFacts f;
        f.iconified = glfwGetWindowAttrib(window, GLFW_ICONIFIED) != 0;
        f.focused = glfwGetWindowAttrib(window, GLFW_FOCUSED) != 0;
        f.interface_moving = ui.wants_frames();
        f.frames_since_input = frames_since_input;
        return f;
    }
};

double seconds_since(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

// While the game rests: waits for events, waking every kRestWakeSeconds to keep the music going
// (and to give a script its turn), until an input or a change of state asks for frames again or
// the run is to end. The time rested is the music's alone: the next frame's step counts from the
// last wake.
void rest_while_still(Shell& shell, ControlRoomUI& ui, Pacing& pacing, Clock::time_point& previous,
                      Clock::time_point loop_start) {
    while (!glfwWindowShouldClose(shell.window) && !g_stop_signal) {
        pacing.note_input();
        if (!should_rest(pacing.facts(shell.window, ui))) return;
        poll_events(kRestWakeSeconds);
        const Clock::time_point now = Clock::now();
        ui.soundtrack.update(std::min(std::chrono::duration<float>(now - previous).count(), 0.1f), ui.in_main_menu);
        previous = now;
        if (shell.script && shell.script->while_resting) {
            shell.frame.seconds = seconds_since(loop_start);
            shell.script->while_resting(shell.frame);
        }
    }
}

// After a swap: sleeps to the next period where the swap did not wait for the display.
void pace_after_swap(Pacing& pacing, Clock::time_point loop_start) {
    ++pacing.frames_since_input;
    const double wait = pacing.pacer.wait_after_swap(seconds_since(loop_start));
    if (wait > 0.0) std::this_thread::sleep_for(std::chrono::duration<double>(wait));
}

int refresh_rate(GLFWwindow* window) {
    GLFWmonitor* monitor = glfwGetWindowMonitor(window);
    if (!monitor) monitor = glfwGetPrimaryMonitor();
    const GLFWvidmode* mode = monitor ? glfwGetVideoMode(monitor) : nullptr;
    return mode ? mode->refreshRate : 0;
}

// ---- 6. start-up, frame loop, shutdown ----

// The library's context, look, font and backends on the window.
void start_interface_library(GLFWwindow* window) {
    IMGUI_CHECKVERSION();
    ImGui::CreateContext();
    configure_interface_io(true);
    float xs = 1.0f, ys = 1.0f;
    glfwGetWindowContentScale(window, &xs, &ys);
    const float scale = style_scale_for_content_scale(xs, ys);
    apply_base_style(scale);
    load_interface_font(scale);
    reserve_sprite_sheet(ImGui::GetIO().Fonts);
    install_input_counters(window);
    ImGui_ImplGlfw_InitForOpenGL(window, true);
    install_window_input_queue(window);
    ImGui_ImplOpenGL3_Init("#version 130");
}

void stop_interface_library_and_window(GLFWwindow* window) {
    ImGui_ImplOpenGL3_Shutdown();
    ImGui_ImplGlfw_Shutdown();
    ImGui::DestroyContext();
    glfwDestroyWindow(window);
    glfwTerminate();
}

void run_frame_loop(Shell& shell, ControlRoomUI& ui, WindowGeometry& geometry, Clock::time_point entered) {
    const Clock::time_point loop_start = Clock::now();
    Clock::time_point previous = loop_start;
    bool quit = false;
    Pacing pacing;
    pacing.on = !shell.script || shell.script->like_the_game;
    while (!glfwWindowShouldClose(shell.window) && !quit && !g_stop_signal) {
        poll_events();
        if (pacing.on && shell.frame.frames_drawn > 0) {
            rest_while_still(shell, ui, pacing, previous, loop_start);
            if (glfwWindowShouldClose(shell.window) || g_stop_signal) break;
        }
        const Clock::time_point now = Clock::now();
        float dt = std::chrono::duration<float>(now - previous).count();
        int width = 0, height = 0;
        glfwGetFramebufferSize(shell.window, &width, &height);
        shell.frame.fb_width = width;
        shell.frame.fb_height = height;
        shell.frame.seconds = std::chrono::duration<double>(now - loop_start).count();
        if (shell.script && shell.script->fixed_step_s > 0.0f) {
            dt = shell.script->fixed_step_s;
            shell.frame.seconds = double(shell.frame.frames_drawn) * double(dt);
        }

        hand_over_window_input(shell.window, ui);
        begin_frame(shell);
        ui.update_and_render(std::min(dt, 0.1f), width, height);
        apply_fullscreen_request(shell.window, ui, geometry);
        if (ui.quit_requested) quit = true;
        if (ui.clean_map_capture_requested) capture_clean_map(shell, ui, width, height);
        const bool screenshot = ui.screenshot_requested;
        ui.screenshot_requested = false;
        render_frame(ui, width, height);
        if (screenshot) {
            const std::string path = get_screenshot_filename(false);
            std::string reason;
            const bool ok = capture_framebuffer_to_png(width, height, path, &reason);
            report_capture(shell, ui, ok, path, "[F12] SCREENSHOT SAVED: ", reason);
        }
        glfwSwapBuffers(shell.window);
        previous = now;
        if (pacing.on) {
            pacing.pacer.set_refresh(refresh_rate(shell.window));
            pace_after_swap(pacing, loop_start);
        }

        ++shell.frame.frames_drawn;
        if (shell.frame.startup_seconds < 0.0) {
            shell.frame.startup_seconds = std::chrono::duration<double>(Clock::now() - entered).count();
        }
        if (shell.script && shell.script->after_frame) shell.script->after_frame(shell.frame);
    }
}

}  // namespace

int run_shell(const ShellScript* script) {
    const Clock::time_point entered = Clock::now();
    glfwSetErrorCallback(glfw_error_callback);
    install_stop_signals();
    if (!glfwInit()) {
        std::fputs("Failed to initialize GLFW\n", stderr);
        return 1;
    }
    VFS::instance().mount("quelmaron.pak");   // none is fine: loose files then

    glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 3);
    glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 3);
    glfwWindowHint(GLFW_OPENGL_PROFILE, GLFW_OPENGL_CORE_PROFILE);
    GLFWwindow* window = glfwCreateWindow(1600, 920, "QUELMARON", nullptr, nullptr);
    if (!window) {
        std::fputs("Failed to create GLFW window\n", stderr);
        glfwTerminate();
        return 1;
    }
    glfwSetWindowPos(window, 40, 40);
    glfwMakeContextCurrent(window);
    glfwSwapInterval(1);
    WindowGeometry geometry;
    glfwGetWindowPos(window, &geometry.x, &geometry.y);
    glfwGetWindowSize(window, &geometry.width, &geometry.height);
    enter_fullscreen(window, geometry);
    wait_for_fullscreen_size(window);

    start_interface_library(window);

    // The world first and the interface after it; both outlive the window and are destroyed in
    // the reverse order when this function returns.
    ColonyWorld world;
    std::string error;
    const bool ready = world.init(catalog_path(VFS::instance().mounted), kDefaultTerrainSeed, &error);
    if (!ready) std::fprintf(stderr, "[Linux] ColonyWorld init failed: %s\n", error.c_str());
    ControlRoomUI ui(&world);
    // The map's chunks are built on the worker pool in the game (and in a run like it); a script
    // that checks pictures has every chunk drawn built in its frame.
    ui.chunk_builds.in_background = !script || script->like_the_game;
    // The map's still layers kept on the graphics card.
    ui.layer_seam = gl_layer_seam();

    Shell shell;
    shell.window = window;
    shell.script = script;
    shell.frame.window = window;
    shell.frame.world = &world;
    shell.frame.ui = &ui;
    shell.frame.world_ready = ready;
    run_frame_loop(shell, ui, geometry, entered);

    ui.release_layer_textures();
    shut_down_gl_layer_seam();

    stop_interface_library_and_window(window);
    return 0;
}

}  // namespace colony
