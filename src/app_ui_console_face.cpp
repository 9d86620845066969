// The face the interface hands its console: the camera, theme, captures, fog overlay and pace the console's verbs reach.
#include "app_ui.h"

namespace colony {

// Every operation works on the interface's own fields, or through its named actions where the
// interface has one, as its own buttons and keys do.
TerminalScreen console_face(ControlRoomUI& ui) {
    TerminalScreen face;
    face.theme = [&ui] { return static_cast<UiTheme>(ui.theme); };
    face.set_theme = [&ui](UiTheme theme) { ui.set_theme(theme); };
    face.camera = [&ui](float& x, float& y) {
        x = ui.camera_x;
        y = ui.camera_y;
    };
    face.set_camera = [&ui](float x, float y) { ui.centre_camera(x, y); };
    face.request_clean_map_capture = [&ui] { ui.clean_map_capture_requested = true; };
    face.request_screenshot = [&ui] { ui.screenshot_requested = true; };
    face.toggle_fog_of_war = [&ui] {
        ui.fog_of_war = !ui.fog_of_war;
        return ui.fog_of_war;
    };
    face.set_speed = [&ui](int32_t speed) { ui.set_speed(speed); };
    face.set_paused = [&ui](bool paused) { ui.set_paused(paused); };
    return face;
}

}  // namespace colony
