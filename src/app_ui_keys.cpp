// Global hotkeys, quick save and load, and the map view's keyboard and mouse.
#include "app_ui.h"
#include "app_ui_shared.h"

// Sections:
//   1. global hotkeys (whatever has the keyboard)
//   2. quick save and quick load
//   3. the map's keyboard: panning, pause, wiring, windows, the console's focus, Escape
//   4. the map's mouse: wheel zoom about the cursor (or wiring-mode stepping), drag panning

#include <algorithm>
#include <cmath>

#include "ui_input_queue.h"
#include "ui_keys.h"

namespace colony {

namespace {

// One-shot keys act once per press, never by key repeat.
bool pressed(int key) { return ImGui::IsKeyPressed(key, false); }

bool held(int key) { return ImGui::GetIO().KeysDown[key]; }

}  // namespace

// ---- 1. global hotkeys ----

void ControlRoomUI::handle_global_hotkeys() {
    escape_taken = false;
    if (pressed(keys::kF11)) {
        fullscreen = !fullscreen;
        fullscreen_toggle_requested = true;
    }
    if (pressed(keys::kF1)) terminal.toggle_fullscreen();
    if (pressed(keys::kF12)) screenshot_requested = true;
    if (pressed(keys::kF10) || pressed(keys::kF2)) clean_map_capture_requested = true;
    // Escape in the full-screen console, even while its input line has the keyboard: on a line
    // with text it empties the line (which keeps the keyboard), on an empty line it leaves the
    // view; that press does nothing else.
    if (terminal.fullscreen && !in_main_menu && !capturing_clean_map && pressed(keys::kEscape)) {
        if (terminal.input_buf[0] != '\0') {
            terminal.empty_input_line();
        } else {
            terminal.close_fullscreen();
        }
        escape_taken = true;
    }
}

// ---- 2. quick save and quick load ----

void ControlRoomUI::quick_save() {
    save_game_from_interface(*this, kQuickSavePath, std::string("QUICK SAVED TO [") + kQuickSavePath + "]");
}

void ControlRoomUI::quick_load() {
    begin_load_from_interface(*this, kQuickSavePath, "quicksave.col",
                              std::string("QUICK LOADED FROM [") + kQuickSavePath + "]", false);
}

// ---- 3. the map's keyboard ----

namespace {

void pan_with_held_keys(ControlRoomUI& ui, float dt) {
    const float step = ui.pan_speed * 420.0f / ui.zoom * dt;
    if (held(keys::kW) || held(keys::kUp)) ui.pan_camera(0.0f, -step);
    if (held(keys::kS) || held(keys::kDown)) ui.pan_camera(0.0f, step);
    if (held(keys::kA) || held(keys::kLeft)) ui.pan_camera(-step, 0.0f);
    if (held(keys::kD) || held(keys::kRight)) ui.pan_camera(step, 0.0f);
}

bool anything_open(const ControlRoomUI& ui) {
    return ui.wiring_mode || ui.tile_menu_open || ui.selected_node >= 0 || ui.selected_wire >= 0 ||
           ui.selected_scout >= 0 || ui.show_tech_tree || ui.show_save_load || ui.show_compendium;
}

// Escape closes what is open on the map, else opens the main menu on its first page.
void escape_on_map(ControlRoomUI& ui) {
    if (!anything_open(ui)) {
        ui.open_main_menu();
        return;
    }
    ui.close_everything_on_map();
}

}  // namespace

// The game's keys stop while a text field is being edited (a clicked button does not silence
// them; the field's editing as it stands now, so the key pressed in the frame after Escape has
// left the line is the game's), while the full-screen console covers the map (its input line
// takes the keyboard from the frame it opens), and in the frame the console's line takes the
// keyboard (its letters are the line's). Escape, which leaves the full-screen console, is a
// global key.
void ControlRoomUI::handle_map_keyboard(float dt) {
    if (text_field_being_edited() || terminal.fullscreen || terminal.focus_arriving) return;
    pan_with_held_keys(*this, dt);
    if (pressed(keys::kSpace)) toggle_pause();
    if (pressed(keys::kE)) toggle_wiring();
    if (pressed(keys::kT)) toggle_tech_tree();
    if (pressed(keys::kC)) toggle_compendium();
    if (pressed(keys::kF5)) quick_save();
    if (pressed(keys::kF9)) quick_load();
    if (pressed(keys::kEnter) || pressed(keys::kKeypadEnter) || pressed(keys::kSlash) || pressed(keys::kGraveAccent)) {
        terminal.focus_input_requested = true;
    }
    if (!escape_taken && pressed(keys::kEscape)) escape_on_map(*this);
}

// ---- 4. the map's mouse ----

namespace {

// The wheel zooms about the cursor: the map position under it stays under it.
void zoom_about_cursor(ControlRoomUI& ui, ImVec2 cursor, float wheel) {
    const float k = 1.0f + 0.15f * ui.zoom_sensitivity;
    const float old_zoom = ui.zoom;
    float new_zoom = wheel > 0.0f ? old_zoom * k : old_zoom / k;
    if (!std::isfinite(new_zoom) || new_zoom <= 0.0f) return;
    new_zoom = std::clamp(new_zoom, kMinZoom, kMaxZoom);
    ui.zoom_about(cursor, new_zoom);
}

}  // namespace

void ControlRoomUI::handle_map_mouse() {
    ImGuiIO& io = ImGui::GetIO();
    const ImVec2 m = io.MousePos;
    const bool inside = m.x >= map_x && m.x <= map_x + map_w && m.y >= map_y && m.y <= map_y + map_h;
    if (!inside || io.WantCaptureMouse) return;

    if (std::fabs(io.MouseWheel) > 0.01f) {
        if (wiring_mode) {
            step_wire_mode(io.MouseWheel > 0.0f);
        } else {
            zoom_about_cursor(*this, m, io.MouseWheel);
        }
    }

    // A right drag pans once it is more than 6 px from where it was pressed, so that a right
    // click with a little movement still opens the tile menu.
    bool panning = io.MouseDown[2];
    if (!panning && io.MouseDown[1]) {
        const ImVec2 d = ImGui::GetMouseDragDelta(1, 0.0f);
        panning = d.x * d.x + d.y * d.y > kRightDragPanDistanceSqr;
    }
    if (panning && ImGui::IsMousePosValid()) {
        pan_camera(-(pan_speed * io.MouseDelta.x / zoom), -(pan_speed * io.MouseDelta.y / zoom));
    }
}

}  // namespace colony
