// The interface's shared changes of state: simulated time, wiring, selection, camera, menu and windows, the reset after a world change.
#include "app_ui.h"

// Sections:
//   1. simulated time
//   2. wiring
//   3. selection
//   4. theme and camera
//   5. main menu, windows and the tile menu
//   6. after a new game or a load

#include <algorithm>

namespace colony {

// ---- 1. simulated time ----

void ControlRoomUI::set_speed(int32_t speed) {
    sim_speed = std::clamp(speed, kMinSimSpeed, kMaxSimSpeed);
    paused = false;
}

void ControlRoomUI::set_paused(bool on) { paused = on; }

void ControlRoomUI::toggle_pause() {
    if (world && world->colony_lost) return;
    paused = !paused;
}

// ---- 2. wiring ----

void ControlRoomUI::begin_wiring(int32_t source, int32_t feed_target, int32_t pin) {
    wiring_mode = true;
    wire_source_node = source;
    wire_feed_target_node = feed_target;
    wire_target_pin = pin;
    wire_mode_index = 0;
    select_site(-1);
}

void ControlRoomUI::begin_wiring_beside_selection(int32_t source) {
    const int32_t kept = selected_node;
    begin_wiring(source, -1, -1);
    selected_node = kept;
}

void ControlRoomUI::pick_wire_source(int32_t site) {
    wire_source_node = site;
    wire_mode_index = 0;
}

void ControlRoomUI::end_wiring() {
    wiring_mode = false;
    wire_source_node = -1;
    wire_feed_target_node = -1;
    wire_target_pin = -1;
}

void ControlRoomUI::toggle_wiring() {
    if (wiring_mode) {
        end_wiring();
    } else {
        begin_wiring(selected_node, -1, -1);
    }
}

void ControlRoomUI::step_wire_mode(bool up) {
    wire_mode_index = up ? std::max(wire_mode_index, 1) - 1 : wire_mode_index + 1;
}

void ControlRoomUI::hold_wire_mode(int32_t mode_count) {
    wire_mode_index = std::clamp(wire_mode_index, 0, std::max(mode_count, 1) - 1);
}

// ---- 3. selection ----

namespace {

// The route numbered `route` as it stands now; nothing seen for a number the list does not reach.
WireSeen wire_seen(const ColonyWorld* w, int32_t route) {
    if (!w || route < 0 || route >= static_cast<int64_t>(w->routes.size())) return WireSeen{};
    const RouteWire& r = w->routes[static_cast<size_t>(route)];
    return WireSeen{route, r.from_site, r.to_site};
}

// A wire found again after routes were removed: while the number it was seen at holds another
// route (or none), it moves to wherever the route with its two sites stands now, or to -1 when
// that route went. A number seen by nobody is kept while the list reaches it.
void follow_wire(const ColonyWorld& w, int32_t& wire, WireSeen& seen) {
    if (wire >= 0 && wire == seen.route) {
        const WireSeen now = wire_seen(&w, wire);
        if (now.from_site != seen.from_site || now.to_site != seen.to_site) {
            wire = -1;
            for (size_t r = 0; r < w.routes.size(); ++r) {
                if (w.routes[r].from_site == seen.from_site && w.routes[r].to_site == seen.to_site) {
                    wire = static_cast<int32_t>(r);
                    break;
                }
            }
        }
    }
    if (wire < -1 || wire >= static_cast<int64_t>(w.routes.size())) wire = -1;
    seen = wire_seen(&w, wire);
}

// The party numbered `scout` as it stands now; nothing seen for a number the list does not reach.
ScoutSeen scout_seen(const ColonyWorld* w, int32_t scout) {
    if (!w || scout < 0 || scout >= static_cast<int64_t>(w->scouts.size())) return ScoutSeen{};
    return ScoutSeen{scout, w->scouts[static_cast<size_t>(scout)].serial};
}

// A party found again after parties went: while the number it was seen at holds another party
// (or none), it moves to wherever the party with its serial stands now, or to -1 when that party
// went. A party without a serial (0, one the world did not give out) is kept by its number while
// the list reaches it, as is a number seen by nobody.
void follow_scout(const ColonyWorld& w, int32_t& scout, ScoutSeen& seen) {
    if (scout >= 0 && scout == seen.scout && seen.serial != 0 && scout_seen(&w, scout).serial != seen.serial) {
        scout = -1;
        for (size_t k = 0; k < w.scouts.size(); ++k) {
            if (w.scouts[k].serial == seen.serial) {
                scout = static_cast<int32_t>(k);
                break;
            }
        }
    }
    if (scout < -1 || scout >= static_cast<int64_t>(w.scouts.size())) scout = -1;
    seen = scout_seen(&w, scout);
}

}  // namespace

void ControlRoomUI::select_site(int32_t site) { selected_node = site < 0 ? -1 : site; }

void ControlRoomUI::select_wire(int32_t route) {
    selected_wire = route < 0 ? -1 : route;
    selected_wire_seen = wire_seen(world, selected_wire);
}

void ControlRoomUI::select_scout(int32_t scout) {
    selected_scout = scout < 0 ? -1 : scout;
    selected_scout_seen = scout_seen(world, selected_scout);
}

void ControlRoomUI::select_only_site(int32_t site) {
    clear_selection();
    select_site(site);
}

void ControlRoomUI::select_only_wire(int32_t route) {
    clear_selection();
    select_wire(route);
}

void ControlRoomUI::select_only_scout(int32_t scout) {
    clear_selection();
    select_scout(scout);
}

void ControlRoomUI::clear_selection() {
    selected_node = -1;
    select_wire(-1);
    select_scout(-1);
}

void ControlRoomUI::drop_stale_indices() {
    if (!world) return;
    const ColonyWorld& w = *world;
    const auto hold = [](int32_t& index, size_t count) {
        if (index < -1 || index >= static_cast<int64_t>(count)) index = -1;
    };
    hold(selected_node, w.sites.size());
    hold(hovered_node, w.sites.size());
    hold(wire_source_node, w.sites.size());
    hold(wire_feed_target_node, w.sites.size());
    follow_wire(w, selected_wire, selected_wire_seen);
    hold(hovered_wire, w.routes.size());
    follow_scout(w, selected_scout, selected_scout_seen);
    hold(hovered_scout, w.scouts.size());
    hold(wire_target_pin, w.catalog.goods.size());
}

// ---- 4. theme and camera ----

void ControlRoomUI::set_theme(UiTheme t) { theme = static_cast<int32_t>(t); }

void ControlRoomUI::centre_camera(float x, float y) {
    camera_x = x;
    camera_y = y;
}

void ControlRoomUI::pan_camera(float dx, float dy) {
    camera_x += dx;
    camera_y += dy;
}

void ControlRoomUI::zoom_about(ImVec2 screen, float new_zoom) {
    const float old_zoom = zoom;
    const float dx = screen.x - map_center_x;
    const float dy = screen.y - map_center_y;
    pan_camera(dx / old_zoom - dx / new_zoom, dy / old_zoom - dy / new_zoom);
    zoom = new_zoom;
}

void ControlRoomUI::locate_with_ring(float x, float y) {
    centre_camera(x, y);
    locate_marker_pos = ImVec2(x, y);
    locate_pulse_timer = 6.0f;
}

// ---- 5. main menu, windows and the tile menu ----

void ControlRoomUI::open_main_menu() {
    in_main_menu = true;
    menu_page = static_cast<int32_t>(MenuPage::None);
}

void ControlRoomUI::close_main_menu() {
    in_main_menu = false;
    menu_page = static_cast<int32_t>(MenuPage::None);
}

void ControlRoomUI::show_menu_page(MenuPage page) { menu_page = static_cast<int32_t>(page); }

void ControlRoomUI::toggle_menu_page(MenuPage page) {
    show_menu_page(menu_page == static_cast<int32_t>(page) ? MenuPage::None : page);
}

void ControlRoomUI::toggle_tech_tree() { show_tech_tree = !show_tech_tree; }

void ControlRoomUI::toggle_save_load() { show_save_load = !show_save_load; }

void ControlRoomUI::toggle_compendium() { show_compendium = !show_compendium; }

void ControlRoomUI::show_save_load_window(bool shown) { show_save_load = shown; }

void ControlRoomUI::show_compendium_window(bool shown) { show_compendium = shown; }

void ControlRoomUI::browse_unit_roles(const std::string& unit_code) {
    show_compendium = true;
    compendium_tab = static_cast<int32_t>(CompendiumTab::RoleLexicon);
    role_unit_filter = role_unit_filter_of(unit_code);
    role_search[0] = '\0';
}

void ControlRoomUI::close_windows() {
    show_tech_tree = false;
    show_save_load = false;
    show_compendium = false;
}

void ControlRoomUI::open_tile_menu(ImVec2 world_pos) {
    tile_menu_world_pos = world_pos;
    mark_target_tile(GridCoords::from_world(world_pos.x, world_pos.y).to_string());
    tile_menu_open = true;
    ImGui::OpenPopup("TileSurveyMenu");
}

void ControlRoomUI::close_tile_menu() { tile_menu_open = false; }

void ControlRoomUI::mark_target_tile(const std::string& label) {
    target_tile_label = label;
    target_tile_marked = true;
}

void ControlRoomUI::close_everything_on_map() {
    end_wiring();
    close_tile_menu();
    clear_selection();
    close_windows();
}

// ---- 6. after a new game or a load ----

void ControlRoomUI::clear_map_selection() {
    clear_selection();
    hovered_node = -1;
    hovered_wire = -1;
    hovered_scout = -1;
    end_wiring();
    wire_mode_index = 0;
    close_tile_menu();
    target_tile_marked = false;
}

void ControlRoomUI::reset_after_world_change() {
    clear_map_selection();
    if (world) {
        centre_camera(world->base_x, world->base_y);
        last_autosave_hour = world->hours_elapsed;
    }
    follow_game_mode();
    cached_saves_age = -1.0f;
}

void ControlRoomUI::follow_game_mode() {
    if (!world) return;
    show_all_tiers = world->mode == GameMode::SANDBOX;
}

void ControlRoomUI::enter_changed_world() {
    reset_after_world_change();
    game_started = true;
}

}  // namespace colony
