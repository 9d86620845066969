// What the console reads of the screen it is drawn on and asks of it (TerminalScreen), filled in by the interface.
#pragma once

// The console never includes the interface's headers: the interface hands it this face when it
// makes the console (app_ui_console_face.cpp), and the verbs that drive the control room (cam,
// theme, shot, decree fog and speed, and the directives that end an extinction) go through it.
// A face has every operation or none. A console with no face (the headless tests, a console
// alone) answers those verbs as a console without an interface does, and draws its lines in the
// dark palette.

#include <cstdint>
#include <functional>

namespace colony {

enum class UiTheme : int32_t;   // the themes, named in ui_theme.h

struct TerminalScreen {
    // The theme the screen shows, and a change of it.
    std::function<UiTheme()> theme;
    std::function<void(UiTheme)> set_theme;
    // The map position, in tiles, at the centre of the map view: read, and moved.
    std::function<void(float& x, float& y)> camera;
    std::function<void(float x, float y)> set_camera;
    // Captures the shell makes after this frame: the map alone, or the whole interface.
    std::function<void()> request_clean_map_capture;
    std::function<void()> request_screenshot;
    // Switches the map's fog-of-war overlay; returns whether it is now on.
    std::function<bool()> toggle_fog_of_war;
    // The pace of simulated time: a speed (which also unpauses), and the pause alone.
    std::function<void(int32_t speed)> set_speed;
    std::function<void(bool paused)> set_paused;

    bool attached() const { return static_cast<bool>(theme); }
};

}  // namespace colony
