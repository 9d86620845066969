// The interface's backbone: construction, toast, layout, map <-> screen conversion and the per-frame update's order.
#include "app_ui.h"

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>

#include "app_ui_shared.h"
#include "text_util.h"
#include "ui_keys.h"

namespace colony {

// ---- construction ----

// The game and the real-window driver come up through here: the temporaries that saves of a
// killed game left in the saves folder go before anything is saved or listed.
ControlRoomUI::ControlRoomUI(ColonyWorld* w) : world(w) {
    remove_killed_save_temporaries(kSavesFolder);
    terminal.init(world, console_face(*this));
    if (world && !world->sites.empty()) {
        centre_camera(world->base_x, world->base_y);
        clear_selection();
        hovered_scout = -1;
    }
}

// Saves under way are written to the end before the interface goes (quitting never leaves a file
// half written), and a load under way reads this world's catalog: it ends before the world can go.
ControlRoomUI::~ControlRoomUI() {
    wait_for_saves(*this);
    pending_load.job.wait();
}

bool ControlRoomUI::wants_frames() const {
    if (!world) return false;
    if (in_main_menu || (!paused && !world->colony_lost)) return true;
    if (toast_timer > 0.0f || flash_timer > 0.0f || locate_pulse_timer > 0.0f) return true;
    if (pending_load.active() || !pending_saves.empty() || chunk_builds.busy() || map_layers.standing_in > 0) return true;
    if (screenshot_requested || clean_map_capture_requested || fullscreen_toggle_requested || quit_requested) return true;
    if (ImGui::GetCurrentContext() == nullptr) return false;
    const ImGuiIO& io = ImGui::GetIO();
    if (io.WantTextInput) return true;
    // A held key pans the map and a held button drags it, with no new event until it is let go.
    for (bool down : io.MouseDown) {
        if (down) return true;
    }
    for (bool down : io.KeysDown) {
        if (down) return true;
    }
    return false;
}

void ControlRoomUI::show_toast(const std::string& text, float seconds) {
    toast_text = text;
    toast_timer = seconds;
}

const ThemePalette& ControlRoomUI::palette() const { return theme_palette(theme); }

// ---- labels ----

std::string ui_printf(const char* fmt, ...) {
    constexpr size_t kMaxBytes = 511;
    char buf[kMaxBytes + 1];
    va_list args;
    va_start(args, fmt);
    va_list again;
    va_copy(again, args);
    const int n = std::vsnprintf(buf, sizeof buf, fmt, args);
    va_end(args);
    std::string out;
    if (n >= 0 && size_t(n) <= kMaxBytes) {
        out.assign(buf, size_t(n));
    } else if (n > 0) {
        // Too long: format it whole, then cut before the character that would be split.
        std::string whole(size_t(n) + 1, '\0');
        std::vsnprintf(whole.data(), whole.size(), fmt, again);
        whole.resize(size_t(n));
        out = text::utf8_cut(whole, kMaxBytes);
    }
    va_end(again);
    return out;
}

// ---- layout and conversion ----

void ControlRoomUI::compute_layout(int32_t width, int32_t height) {
    const float fs = std::max(ImGui::GetFontSize(), 12.0f);
    const float fh = std::max(ImGui::GetFrameHeight(), 18.0f);
    const ImGuiStyle& style = ImGui::GetStyle();
    display_w = std::max(float(width), 640.0f);
    display_h = std::max(float(height), 480.0f);
    right_panel_w = std::min({38.0f * fs, 0.45f * display_w, std::max(26.0f * fs, 0.31f * display_w)});
    // Wide enough for its six tabs side by side (a small screen or a large font), within 45 % of
    // the screen; the panel's padding and a scroll bar beside them.
    const float tabs_w = side_tabs_width() + 2.0f * style.WindowPadding.x + style.ScrollbarSize + 2.0f;
    right_panel_w = std::min(std::max(right_panel_w, std::ceil(tabs_w)), 0.45f * display_w);
    map_x = 0.0f;
    map_w = std::max(display_w - right_panel_w, 240.0f);

    lay_out_bands();
    tracker_h = 0.0f;
    if (world && world->mode == GameMode::CAMPAIGN && show_commission_tracker) {
        if (tracker_expanded) {
            tracker_h = tracker_expanded_h > 0.0f ? tracker_expanded_h : 3.0f * (2.3f * fs + 4.0f) + 1.5f * fs + fh + 22.0f;
        } else {
            tracker_h = tracker_collapsed_h > 0.0f ? tracker_collapsed_h : fh + 10.0f;
        }
    }
    bottom_strip_h = std::min(13.5f * fs, std::max(9.6f * fs, 0.2f * display_h));
    map_y = top_bar_h + ribbon_h + tracker_h;
    map_h = std::max(display_h - map_y - bottom_strip_h, 200.0f);
    map_center_x = map_x + map_w / 2.0f;
    map_center_y = map_y + map_h / 2.0f;
}

ImVec2 ControlRoomUI::world_to_screen(float x, float y) const {
    return ImVec2((x - camera_x) * zoom + map_center_x, (y - camera_y) * zoom + map_center_y);
}

ImVec2 ControlRoomUI::screen_to_world(float sx, float sy) const {
    return ImVec2((sx - map_center_x) / zoom + camera_x, (sy - map_center_y) / zoom + camera_y);
}

// ---- the per-frame update ----

namespace {

// The main menu's own keys: Escape steps back to the first page, then leaves the menu once a
// game has been started from the interface.
void handle_main_menu_escape(ControlRoomUI& ui) {
    if (!ImGui::IsKeyPressed(keys::kEscape, false)) return;
    if (ui.menu_page != static_cast<int32_t>(MenuPage::None)) {
        ui.show_menu_page(MenuPage::None);
    } else if (ui.game_started) {
        ui.close_main_menu();
    }
}

}  // namespace

void ControlRoomUI::update_and_render(float dt, int32_t width, int32_t height) {
    frame_covers_display = false;
    if (!world) return;

    apply_theme_style(theme);
    ImGui::GetIO().FontGlobalScale = std::clamp(font_scale, 0.8f, 1.5f);
    compute_layout(width, height);
    soundtrack.update(dt, in_main_menu);
    toast_timer = std::max(toast_timer - dt, 0.0f);
    locate_pulse_timer = std::max(locate_pulse_timer - dt, 0.0f);
    autosave_cooldown_s = std::max(autosave_cooldown_s - dt, 0.0f);

    handle_global_hotkeys();

    if (capturing_clean_map) {
        render_map_canvas();
        return;
    }
    report_finished_saves(*this, dt);
    adopt_finished_load(*this);

    if (in_main_menu) {
        anim_clock += dt;
        handle_main_menu_escape(*this);
        render_main_menu_background_canvas();
        render_main_menu_screen();
        // Feedback of the keys that work on the menu too (captures, quick load) shows here as well.
        render_toast();
        render_flash(dt, width, height);
        return;
    }

    run_paced_time(dt);
    // The hours just run may have disbanded parties (a one-off party home again, the colony's
    // loss): the keys, the clicks and every screen after read the selected party at its new
    // number, or none when it went.
    drop_stale_indices();
    handle_map_keyboard(dt);
    handle_map_mouse();

    render_map_canvas();
    if (!terminal.fullscreen) {
        render_top_instrument_bar();
        render_weather_and_crisis_ribbon();
        render_commission_tracker_overlay();
        render_right_vertical_panel();
        render_bottom_halvory_strip();
    }
    render_tile_context_menu();
    render_unit_inspector_popup();
    if (selected_scout >= static_cast<int32_t>(world->scouts.size())) select_scout(-1);
    render_scout_inspector_popup();
    if (show_tech_tree) render_tech_tree_window();
    if (show_save_load) render_save_load_window();
    if (show_compendium) render_compendium_window();
    if (world->colony_lost) render_extinction_modal();
    render_toast();
    render_flash(dt, width, height);
    if (terminal.fullscreen) terminal.render_fullscreen(display_w, display_h);
    // The console and the inspector remove routes after the map has drawn its wires: the frame
    // ends with the selected wire on the route it was set on, at its new number, and the selected
    // party on the party it was set on, so the next frame's Escape and highlight read the same.
    drop_stale_indices();
}

}  // namespace colony
