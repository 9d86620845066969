// Smoke run of the real game: it starts with its music, takes an F12 screenshot, runs simulated time in the game, takes a clean-map capture, and quits cleanly.
#include <filesystem>
#include <string>

#include <GLFW/glfw3.h>

#include "playtest.h"

using namespace colony::playtest;

namespace {

// The display's size: the primary monitor's video mode (the game runs full screen on it).
bool has_display_size(const Png& png) {
    GLFWmonitor* monitor = glfwGetPrimaryMonitor();
    const GLFWvidmode* mode = monitor ? glfwGetVideoMode(monitor) : nullptr;
    return mode && png.width == mode->width && png.height == mode->height;
}

bool music_file_in_temp() {
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(std::filesystem::temp_directory_path(ec), ec)) {
        if (e.path().filename().string().rfind("qmx_audio_", 0) == 0) return true;
    }
    return false;
}

}  // namespace

PLAYTEST_SCENARIO(smoke, "the game starts with its music, takes an F12 screenshot, runs its clock, takes a clean-map capture and quits cleanly") {
    // The very first frame is built and drawn (and so captured) at the full-screen size, not at
    // the window's size before the switch.
    s.act([](Run& r) {
        r.check(r.frame->frames_drawn == 0, "this is the first frame");
        GLFWmonitor* monitor = glfwGetPrimaryMonitor();
        const GLFWvidmode* mode = monitor ? glfwGetVideoMode(monitor) : nullptr;
        r.check(mode && r.frame->fb_width == mode->width && r.frame->fb_height == mode->height,
                "the first frame is built at the display's size (" + std::to_string(r.frame->fb_width) + "x" +
                    std::to_string(r.frame->fb_height) + ")");
    });
    s.wait_frames(2);
    s.check("the catalog loaded and the sandbox game is set up", [](Run& r) { return r.frame->world_ready; });
    s.check("the window is full screen at the display's size", [](Run& r) {
        GLFWmonitor* monitor = glfwGetPrimaryMonitor();
        const GLFWvidmode* mode = monitor ? glfwGetVideoMode(monitor) : nullptr;
        return mode && r.frame->fb_width == mode->width && r.frame->fb_height == mode->height;
    });
    s.check("the interface opens on the main menu", [](Run& r) { return r.ui().in_main_menu; });
    s.wait_until("the menu theme's temporary copy is written", [](Run&) { return music_file_in_temp(); });
    s.check("the menu theme plays from a temporary copy of the pack's track", [](Run& r) {
        return music_file_in_temp() && r.ui().soundtrack.menu_mode && r.ui().soundtrack.sound_loaded;
    });

    // F12 through the keyboard, as the player presses it, over a toast drawn by the interface
    // (so the shot holds text from the font atlas through the real renderer, whichever screens
    // have landed).
    s.act([](Run& r) { r.ui().show_toast("QUELMARON SMOKE TEST: ROUTE #1 ESTABLISHED", 30.0f); });
    s.wait_frames(2);
    s.tap(colony::keys::kF12);
    s.wait_until("the F12 screenshot is written", [](Run& r) { return r.frame->captures.size() == 1; });
    s.check("the shot is an interface shot in screenshots/", [](Run& r) {
        const std::string p = r.last_shot();
        return p.rfind("screenshots/quelmaron_ui_", 0) == 0 && std::filesystem::exists(p);
    });
    s.check_last_shot("the shot has the display's size and is not one flat colour",
                      [](Run&, const Png& png) { return has_display_size(png) && !is_flat(png); });
    s.check("the toast reports the saved shot", [](Run& r) {
        return r.ui().toast_text == "[F12] SCREENSHOT SAVED: " + r.last_shot();
    });

    // Into the game: the map, its time running.
    s.act([](Run& r) {
        r.ui().in_main_menu = false;
        r.ui().game_started = true;
    });
    // An hour is half a second of the interface's time at speed 1, which moves at most 0.1 s a
    // frame: five frames at the least, however long they take.
    s.wait_until("an hour of the game's clock passes", [](Run& r) { return r.world().hours_elapsed > 0; });
    s.check("simulated time runs in the game", [](Run& r) { return r.world().hours_elapsed > 0; });
    s.tap(colony::keys::kF10);
    s.wait_until("the clean-map capture is written", [](Run& r) { return r.frame->captures.size() == 2; });
    s.check("the capture is a map shot numbered after the first", [](Run& r) {
        const std::string p = r.last_shot();
        return p.rfind("screenshots/quelmaron_map_", 0) == 0 && p.size() > 7 && p.substr(p.size() - 7) == "_02.png";
    });
    // The map alone: no toast, no windows (its content is the map screen's own test).
    s.check_last_shot("the map capture has the display's size", [](Run&, const Png& png) { return has_display_size(png); });
    s.act([](Run& r) {
        const Png menu = read_png(r.frame->captures[0]);
        const Png map = read_png(r.frame->captures[1]);
        r.check(differing_share(menu, map) > 0.0, "the map capture differs from the interface shot");
    });
    s.check("the capture's toast reports the map file", [](Run& r) {
        return r.ui().toast_text == "[F10] CLEAN MAP SAVED: " + r.last_shot();
    });
}
