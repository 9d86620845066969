// The control-room interface (ControlRoomUI): every field of the interface, grouped by screen, and its operations.
#pragma once

// Where each screen lives (one file per screen; a screen's own helpers stay file-local there):
//   app_ui.cpp              construction, show_toast, layout, map <-> screen conversion, the
//                           per-frame update and its draw order
//   app_ui_actions.cpp      the changes of state several screens share: time, wiring, selection,
//                           camera, menu and windows, the reset after a new game or load
//   app_ui_pacing.cpp       pacing of simulated time against real time, autosave
//   app_ui_saves.cpp        saves written on the worker pool, and their reports
//   app_ui_console_face.cpp the face the console reaches the interface through
//   app_ui_keys.cpp         global hotkeys, the map's keyboard and mouse
//   app_ui_overlay.cpp      the toast and the capture flash
//   ui_theme.cpp            the theme palette, the base style and the library's colours per theme
//   app_ui_map.cpp          the map canvas: terrain, contours, grid, fog, selection, wiring clicks
//   app_ui_map_chunks.cpp   the map's chunks built on the worker pool and adopted by a later frame
//   map_layers.cpp          the map's still layers kept as textures (map_layers.h)
//   map_sprites.cpp         the far map's site symbols as pictures in the font atlas (map_sprites.h)
//   app_ui_symbols.cpp      map symbols: tile features, wires, sites, scouts and benchmarks
//   app_ui_tile_menu.cpp    the tile context menu
//   app_ui_inspectors.cpp   the unit and scout inspectors
//   app_ui_bands.cpp        top instrument bar, weather and crisis ribbon, commission tracker
//   app_ui_right_panel.cpp  the right panel: transect / expeditions, overlays, tab bar
//   app_ui_panel_tabs.cpp   the right panel's six tabs, and the helpers the screens share
//                           (declared in app_ui_shared.h: history plots, lines of facts)
//   app_ui_bottom_strip.cpp the bottom strip: balance ledger, days-of-supply plot, cross-section
//   ui_plot.cpp             the small line-plot module (ui_plot.h)
//   app_ui_menu.cpp         the main menu and its pages (new expedition, load, settings)
//   app_ui_backdrop.cpp     the main menu's drifting survey-map backdrop
//   app_ui_tech_tree.cpp    the technology tree window
//   app_ui_archive.cpp      the save and load window, safe save names, the cached save list
//   app_ui_compendium.cpp   the compendium browser, wrap_text_to_width
//   app_ui_extinction.cpp   the extinction report

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <imgui.h>

#include "map_layers.h"
#include "map_sprites.h"
#include "qlm_terminal.h"
#include "soundtrack.h"
#include "ui_theme.h"
#include "worker_pool.h"
#include "world.h"

namespace colony {

// ---- enumerations of the interface ----

enum class MenuPage : int32_t { None = 0, NewGame = 1, LoadGame = 2, Settings = 3, Compendium = 4 };
enum class CompendiumTab : int32_t { UnitDossiers = 0, RoleLexicon = 1, Buses = 2, Principles = 3 };
enum class RightPanelHeader : int32_t { Transect = 0, Expeditions = 1 };
enum class TransectAxis : int32_t { Horizontal = 0, Vertical = 1 };

// Where the interface's three fixed save files live.
inline constexpr const char* kQuickSavePath = "saves/quicksave.col";
inline constexpr const char* kAutosavePath = "saves/autosave.col";
inline constexpr const char* kSavesFolder = "saves";

// Toast durations, seconds.
inline constexpr float kToastSeconds = 3.5f;
inline constexpr float kAutosaveToastSeconds = 2.2f;

// Limits of the simulation speed, game hours per half second of real time.
inline constexpr int32_t kMinSimSpeed = 1;
inline constexpr int32_t kMaxSimSpeed = 2500;

// A game being read from a save file on the worker pool while the running one goes on drawing
// (app_ui_archive.cpp): the frame after the read is done adopts it, or shows why it was refused.
struct PendingLoad {
    struct Result {
        std::unique_ptr<ColonyWorld> world;   // the loaded game; null when the load was refused
        std::string error;                    // why it was refused
    };
    BackgroundJob job;
    std::shared_ptr<Result> result;   // written by the job, read once the job is ready
    std::string file_name;            // named by the "LOADING" line
    std::string success_toast;
    bool leaves_menus = false;        // a load from the archive or the main menu closes them
    bool abandoned = false;           // a new game was started meanwhile: the result is dropped

    bool active() const { return result != nullptr; }
};

// A route as the interface saw it when it selected its wire: its number then and its two sites.
// Route numbers move down behind every removed route; sites keep their numbers for the whole game
// and the world keeps at most one route per ordered pair of them, so the two sites find the same
// route again (ControlRoomUI::drop_stale_indices).
struct WireSeen {
    int32_t route = -1;
    int32_t from_site = -1;
    int32_t to_site = -1;
};

// A scout party as the interface saw it when it selected it: its number then and its serial.
// Party numbers move down behind every party that disbands; a party's id and name are made from
// the number of parties and come round again after one has gone, while its serial is never given
// to another party of the world (ScoutExpedition::serial), so the serial finds the same party
// again (ControlRoomUI::drop_stale_indices).
struct ScoutSeen {
    int32_t scout = -1;
    uint64_t serial = 0;
};

// Terrain chunks the map meets before anything built them, built on the worker pool while the
// frames go on and adopted by a later frame (app_ui_map_chunks.cpp). Until then the map draws an
// uncharted block there (all it would show under the fog), or nothing while it shows all ground.
struct MapChunkBuilds {
    // Chunks of one landscape built aside; written by the job, read once it is ready.
    struct Batch {
        uint32_t seed = 0;
        uint64_t generation = 0;   // the terrain's (TerrainMap::generation) when the batch began
        std::vector<TerrainChunk> chunks;
    };
    static constexpr size_t kBatchLimit = 1024;   // chunks in one batch

    // Off (the default, and headless): a frame builds the chunks it meets itself, as it always did.
    // The shell turns it on for the game.
    bool in_background = false;
    BackgroundJob job;
    std::shared_ptr<Batch> batch;   // the batch under way; null when none
    std::vector<uint64_t> wanted;   // chunks this frame met that are not built (chunk keys)
    int64_t adopted = 0;            // chunks adopted so far

    bool busy() const { return batch != nullptr; }
};

// Adopts the chunks of a finished batch into the terrain (those the terrain has meanwhile built
// itself, and a batch of another terrain, are dropped); returns how many.
size_t adopt_built_chunks(MapChunkBuilds& builds, TerrainMap& terrain);
// Starts a batch of the chunks wanted this frame, nearest the point (cx, cy) in tiles first,
// unless a batch is under way; the wanted list is emptied either way.
void queue_chunk_builds(MapChunkBuilds& builds, const TerrainMap& terrain, float cx, float cy);

// A save being written on the worker pool (app_ui_saves.cpp): the frame takes the game into the
// save's own capture, a job makes the file's bytes of it and writes them (temporary file, sync,
// rename) after any save asked for before it, and a later frame reports how it went.
struct PendingSave {
    struct Write {
        std::string path;
        SaveCapture capture;   // filled before the job starts; the job only reads it
        std::string text;      // the file's bytes, made by the job
        bool ok = false;       // written by the job, read once it is ready
        std::string error;
    };
    BackgroundJob job;
    std::shared_ptr<Write> write;
    std::string file_name;        // named by the "SAVING" line
    std::string success_toast;
    bool autosave = false;
    float seconds_under_way = 0.0f;   // real time since it was asked for
};

// Autosaves: at least this much real time between the starts of two (at high speeds the interval
// in game hours comes round every frame), s.
inline constexpr float kAutosaveMinRealSeconds = 30.0f;
// Saves written at once, and waiting behind them: one being written and one behind it.
inline constexpr size_t kMaxPendingSaves = 2;

// Zoom limits of the map, pixels per tile.
inline constexpr float kMinZoom = 4.5f;
inline constexpr float kMaxZoom = 76.0f;
// Below this zoom the map draws its sites and wires in a plainer form (fewer corners, no marks
// along the wires, goods as bare dots): a grown colony fills the screen with symbols whose finer
// detail could not be read, and drawing it all costs a software renderer most of its frame.
inline constexpr float kFarMapZoom = 10.0f;
// The smallest radius of a site's body, px: the size of every site on the far map.
inline constexpr float kFarSiteRadius = 9.5f;

// Where the items of a band laid out left to right begin a new row (app_ui_bands.cpp). Worked
// out with the frame's layout, so that the band drawn later in the frame is as tall as the map
// below it was placed for.
struct BandRows {
    int32_t count = 1;                 // rows
    std::vector<uint8_t> starts_row;   // per item slot of the band: 1 where the item begins a row
    bool starts(size_t slot) const { return slot < starts_row.size() && starts_row[slot] != 0; }
};

struct ControlRoomUI {
    // ---- the world ----
    ColonyWorld* world = nullptr;   // the interface does nothing while it is null

    // ---- main menu and windows ----
    bool in_main_menu = true;
    int32_t menu_page = 0;          // MenuPage
    bool game_started = false;      // a game was started or loaded from the interface
    bool show_tech_tree = false;
    bool show_save_load = false;
    bool show_commission_tracker = true;
    bool show_compendium = false;
    int32_t compendium_unit = 0;    // index of the unit dossier shown
    int32_t compendium_tab = 0;     // CompendiumTab
    int32_t compendium_category = 0;
    int32_t role_unit_filter = 0;   // 0 all, else unit index + 1
    int32_t lexicon_role = 0;       // catalog role index shown by the role lexicon
    char role_search[64] = {};
    bool show_all_tiers = false;    // placement lists ignore the technology lock

    // ---- requests to the shell ----
    bool quit_requested = false;
    bool screenshot_requested = false;
    bool clean_map_capture_requested = false;
    bool capturing_clean_map = false;   // set by the shell around the map-only frame
    float flash_timer = 0.0f;           // s; white flash after a capture

    // ---- music ----
    SoundtrackPlayer soundtrack;

    // ---- display and settings ----
    bool fullscreen = true;
    bool fullscreen_toggle_requested = false;
    float font_scale = 1.0f;        // clamped to 0.8..1.5 when applied
    float font_scale_edit = 1.0f;   // the settings slider, committed on release
    float pan_speed = 1.0f;
    float zoom_sensitivity = 1.0f;
    int32_t autosave_interval_hours = 24;   // 0 off
    int32_t last_autosave_hour = 0;         // world hours_elapsed of the last autosave

    // ---- new-expedition page and save windows ----
    int32_t new_game_seed = 187204;
    int32_t new_game_colonists = 30;
    bool new_game_instant_construction = true;
    int32_t new_game_mode = 0;      // 0 campaign, 1 sandbox
    char save_name[64] = "colony_save_1";

    // ---- toast, locate ring, animation ----
    std::string toast_text;
    float toast_timer = 0.0f;       // s
    ImVec2 locate_marker_pos;       // tiles
    float locate_pulse_timer = 0.0f;   // s, 6.0 when set
    float anim_clock = 0.0f;        // s
    float hour_progress = 0.0f;     // 0..1 into the next game hour

    // ---- camera and layout (pixels unless noted) ----
    float camera_x = 6.0f;          // tiles, at the centre of the map view
    float camera_y = 1.0f;
    float zoom = 26.0f;             // pixels per tile
    float display_w = 1600.0f;
    float display_h = 960.0f;
    float top_bar_h = 36.0f;
    float ribbon_h = 30.0f;
    float tracker_h = 0.0f;
    float bottom_strip_h = 165.0f;
    float right_panel_w = 420.0f;
    float map_x = 0.0f;
    float map_y = 66.0f;
    float map_w = 1180.0f;
    float map_h = 729.0f;
    float map_center_x = 590.0f;
    float map_center_y = 430.5f;
    // The top bar's and the ribbon's rows, and the forecast days the ribbon shows (lay_out_bands).
    BandRows top_bar_rows;
    BandRows ribbon_rows;
    int32_t ribbon_forecast_days = 7;

    // ---- theme and map overlays ----
    int32_t theme = 0;              // UiTheme; a value that names no theme draws dark (theme_of)
    bool show_contours = true;
    bool show_hachures = true;
    bool show_hydrography = true;
    bool show_biome_symbols = true;
    bool fog_of_war = true;
    bool show_survey_grid = true;
    bool show_tile_mesh = true;
    bool show_pin_callouts = true;

    // ---- right panel and commission tracker ----
    int32_t right_panel_header = 0;   // RightPanelHeader
    int32_t transect_axis = 0;        // TransectAxis
    bool tracker_expanded = false;
    float tracker_collapsed_h = 0.0f; // 0 automatic
    float tracker_expanded_h = 0.0f;  // 0 automatic

    // ---- simulated time ----
    bool paused = false;
    int32_t sim_speed = 1;            // game hours per half second of real time
    float hour_accumulator = 0.0f;    // half seconds waiting to become hours

    // ---- selection, hover and wiring on the map ----
    int32_t selected_node = -1;
    int32_t selected_wire = -1;
    int32_t selected_scout = -1;
    int32_t hovered_node = -1;
    int32_t hovered_wire = -1;
    int32_t hovered_scout = -1;
    // The route selected_wire named when select_wire set it.
    WireSeen selected_wire_seen;
    // The party selected_scout named when select_scout set it.
    ScoutSeen selected_scout_seen;
    bool wiring_mode = false;
    int32_t wire_source_node = -1;
    int32_t wire_feed_target_node = -1;
    int32_t wire_target_pin = -1;     // good index being fed, -1 otherwise
    int32_t wire_mode_index = 0;

    // ---- tile context menu ----
    bool tile_menu_open = false;
    ImVec2 tile_menu_world_pos;       // tiles
    std::string target_tile_label;
    bool target_tile_marked = false;
    char placement_filter[128] = {};

    // ---- the console ----
    QLMTerminal terminal;

    // ---- a load under way (app_ui_archive.cpp) ----
    PendingLoad pending_load;

    // ---- saves being written (app_ui_saves.cpp) ----
    std::vector<PendingSave> pending_saves;   // in the order asked for, at most kMaxPendingSaves
    std::shared_ptr<PendingSave::Write> spare_save;   // the buffers of a save written, reused by the next
    float autosave_cooldown_s = 0.0f;         // real seconds before another autosave may start

    // ---- screen state that lasts between frames (owned by the screen's file) ----
    // app_ui_archive.cpp: the save list, re-read about once a second while a list shows.
    std::vector<SaveSlotInfo> cached_saves;
    float cached_saves_age = -1.0f;   // s since the list was read; below 0: read it now
    int32_t cached_saves_frame = -1;  // the library's frame count when a list last showed it
    // app_ui_backdrop.cpp: the terrain samples under the main menu's drifting map, kept while the
    // view drifts over them (the samplers are pure functions of the seed), tile (x0 + i, y0 + j)
    // at index j * nx + i.
    struct BackdropSamples {
        uint32_t seed = 0;
        bool valid = false;
        int32_t x0 = 0, y0 = 0, nx = 0, ny = 0;
        std::vector<float> corner_elev;   // m, at the tile's corner (x, y)
        std::vector<uint8_t> feature;     // TileFeature
        std::vector<float> grad_x, grad_y, slope;   // at the tile's centre; slope in percent
    };
    BackdropSamples backdrop_samples;

    // ---- the map's chunks built off the frame (app_ui_map_chunks.cpp) and their pictures ----
    MapChunkBuilds chunk_builds;
    // The shell lends the textures; without them (headless) the map draws straight into the frame.
    LayerTextureSeam layer_seam;
    LayerCache map_layers;   // the terrain's chunks, cell = chunk key
    LayerCache backdrop_layers;   // the main menu's backdrop, cell = 16 by 16 tiles (app_ui_backdrop.cpp)
    LayerComposite backdrop_picture;   // the backdrop's cells and vignette in one picture of the screen
    LayerComposite map_picture;        // the terrain's chunks in one picture of the map's view
    // The far sites' bodies and glyphs painted into the font atlas (app_ui_symbols.cpp).
    SpriteSheet far_sprites;
    // This frame's first drawing writes every pixel of the display (the backdrop's picture, or the
    // map's picture and the panels' paper around it): the shell need not clear the frame beneath
    // it. Set by the frame's update.
    bool frame_covers_display = false;
    // The map's view the previous frame drew (camera x, y, zoom, map centre x, y).
    float map_layer_view[5] = {};

    // ---- keys (app_ui_keys.cpp) ----
    // Escape was used this frame by the global keys (to leave the full-screen console), so the
    // map's keys do not also act on it.
    bool escape_taken = false;

    // ---- map canvas (app_ui_map.cpp, app_ui_symbols.cpp) ----
    // A site's status badge took this frame's left click, so the map's own click rules leave it.
    bool badge_took_click = false;

    // ---- unit and scout inspectors ----
    // app_ui_inspectors.cpp: the waypoint typed into the scout inspector, kept for the whole run
    // and shared by all parties.
    char wp_buf[32] = {};

    explicit ControlRoomUI(ColonyWorld* w);
    ControlRoomUI(const ControlRoomUI&) = delete;
    ControlRoomUI& operator=(const ControlRoomUI&) = delete;
    ~ControlRoomUI();

    // ---- app_ui.cpp ----
    void update_and_render(float dt, int32_t width, int32_t height);
    void show_toast(const std::string& text, float seconds);
    // Whether the next frames would differ from this one without any new input: simulated time
    // runs, the main menu's map drifts, a timer (toast, flash, locate ring) runs, a load, a save
    // or a chunk build is under way, a cached picture stands in for its redraw, a key or button
    // is held, a text field blinks, or the shell has a request to act on. When false the shell
    // may rest until an event.
    bool wants_frames() const;
    void compute_layout(int32_t width, int32_t height);
    ImVec2 world_to_screen(float x, float y) const;
    ImVec2 screen_to_world(float sx, float sy) const;
    // The palette of the current theme.
    const ThemePalette& palette() const;

    // ---- app_ui_actions.cpp: the changes of the interface's state that several screens make ----
    // Each change has this one home; screens and the console call it, and nothing else writes
    // the fields it names.

    // Simulated time. The speed is held to kMinSimSpeed..kMaxSimSpeed and unpauses the game, as
    // the speed buttons and the console's speed directive do.
    void set_speed(int32_t speed);
    void set_paused(bool on);
    // Space and the pause button: flips the pause, except while the colony is lost (then it stays
    // paused until a new game, a load or a revival).
    void toggle_pause();

    // Wiring on the map. Starting always begins afresh: nothing of an earlier wire is kept, the
    // connection mode goes back to the best one (index 0) and the selected site's card closes.
    // `source` is the site a wire leaves from (-1: the next site clicked), `feed_target` the site
    // to be fed (-1: none) and `pin` the good it lacks (-1: none).
    void begin_wiring(int32_t source, int32_t feed_target, int32_t pin);
    // Shift+click on a site: wiring from it as begin_wiring, but the selection stays as it was
    // (its card shows again when the wire is cancelled).
    void begin_wiring_beside_selection(int32_t source);
    // The source picked by the next click on a site, when wiring began without one.
    void pick_wire_source(int32_t site);
    // Wiring off; source, feed target and good forgotten.
    void end_wiring();
    // The E key and the "[E] WIRE" button: ends wiring, or begins it from the selected site.
    void toggle_wiring();
    // The wheel while wiring: one step up the list of connection modes (towards 0) or down.
    void step_wire_mode(bool up);
    // The chosen mode held to a list of `mode_count` modes.
    void hold_wire_mode(int32_t mode_count);

    // Selection: a site, a wire and a scout party may each be selected (the site's and the party's
    // cards can show together). select_* sets its own kind alone (-1 deselects it): a placement and
    // the stock and log lists select a site, the expedition list a party, a new route its wire.
    // select_only_* picks one thing and deselects the other kinds, as a click on the map does.
    void select_site(int32_t site);
    void select_wire(int32_t route);
    void select_scout(int32_t scout);
    void select_only_site(int32_t site);
    void select_only_wire(int32_t route);
    void select_only_scout(int32_t scout);
    void clear_selection();
    // Indices past the world's lists (a shorter world after a load, a party list that shrank)
    // become -1: selections, hovers, wiring ends and the good being fed. The selected wire follows
    // its route when routes were removed (the console's sever and isolate, a decommissioned site):
    // it names the same route at its new number, or -1 when its route went. The selected party
    // follows its party likewise when parties went (a one-off party disbanding at home, the
    // colony's loss). A number written into either field without select_wire or select_scout is
    // taken as it stands.
    void drop_stale_indices();

    // The theme every screen draws with from the next frame on.
    void set_theme(UiTheme theme);

    // The camera's centre, in tiles: what the lists' and the expedition view's locate clicks do.
    void centre_camera(float x, float y);
    // The camera moved by (dx, dy) tiles: the held keys and a drag pan the map so.
    void pan_camera(float dx, float dy);
    // A new zoom (pixels per tile) about a screen point: the map position under it stays under it.
    void zoom_about(ImVec2 screen, float new_zoom);
    // The commission tracker's LOCATE: the camera centred and the point ringed "BUILD / WIRE
    // HERE" for 6 seconds.
    void locate_with_ring(float x, float y);

    // The main menu and its pages, the game's windows and the tile menu.
    void open_main_menu();    // on its first page
    void close_main_menu();
    void show_menu_page(MenuPage page);
    void toggle_menu_page(MenuPage page);   // opens the page, or closes it when it is open
    void toggle_tech_tree();
    void toggle_save_load();
    void toggle_compendium();
    void show_save_load_window(bool shown);
    void show_compendium_window(bool shown);
    // The compendium opened on the role lexicon with that unit's roles alone (no search); a
    // code the lexicon's unit filter does not list shows every unit's.
    void browse_unit_roles(const std::string& unit_code);
    void close_windows();     // the technology tree, the archive and the compendium
    // The tile menu on the tile at a map position (tiles), its grid reference marked: what a right
    // click on the map does. The popup opens in the window of the caller's frame.
    void open_tile_menu(ImVec2 world_pos);
    void close_tile_menu();
    // The map's callout of the tile the tile menu was opened on (its grid reference).
    void mark_target_tile(const std::string& label);
    // Escape on the map with something open: wiring, the tile menu, every selection and window.
    void close_everything_on_map();

    // After a new game or a load replaced the world's content: every selection, hover, wiring
    // state, the tile menu and the selected scout are cleared (no index may point past a shorter
    // list), the camera goes to the base, the autosave clock starts from the world's hour, and
    // what follows the game's mode follows the new game's (follow_game_mode).
    void reset_after_world_change();
    // The interface's state that belongs to the game's mode, set for the world's: a sandbox's
    // placement lists offer every tier, a campaign's only what its technology has unlocked.
    void follow_game_mode();
    // reset_after_world_change, and the game counts as started from the interface (so Escape
    // may leave the main menu): a new game, a load, a quick load.
    void enter_changed_world();
    // Clears the map's selection, hover and wiring state only.
    void clear_map_selection();

    // ---- app_ui_pacing.cpp ----
    void run_paced_time(float dt);
    void try_autosave();

    // ---- app_ui_keys.cpp ----
    void handle_global_hotkeys();
    void handle_map_keyboard(float dt);
    void handle_map_mouse();
    void quick_save();
    void quick_load();

    // ---- app_ui_overlay.cpp ----
    void render_toast();
    void render_flash(float dt, int32_t width, int32_t height);

    // ---- app_ui_map.cpp ----
    void render_map_canvas();
    // Gives every texture of the map's layers and the backdrop's back and stops using the seam (the shell, before its
    // GL context goes).
    void release_layer_textures();

    // ---- app_ui_symbols.cpp ----
    void render_cartographic_feature_symbol(ImDrawList* dl, TileFeature feature, float cx, float cy, float size,
                                            float visibility) const;
    void render_route_wire(ImDrawList* dl, const RouteWire& route);
    void render_scouts_and_benchmarks(ImDrawList* dl);
    void render_site_node(ImDrawList* dl, const SiteNode& site);
    void render_unit_distinctive_icon(ImDrawList* dl, const SiteNode& site, float cx, float cy, float radius,
                                      uint32_t body, uint32_t accent) const;
    // Paints the far sites' pictures into the font atlas and has the seam upload them, when the
    // colours or the atlas changed since; without the seam's upload or the atlas's sheet the far
    // sites stay drawn as shapes.
    void prepare_far_sprites();

    // ---- app_ui_tile_menu.cpp ----
    void render_tile_context_menu();

    // ---- app_ui_inspectors.cpp ----
    void render_unit_inspector_popup();
    void render_scout_inspector_popup();

    // ---- app_ui_bands.cpp ----
    // Lays out the top bar across the display and the ribbon across the map (display_w and map_w
    // set), wrapping onto more rows what one row cannot hold, and sizes them by their rows
    // (top_bar_h, ribbon_h); part of compute_layout.
    void lay_out_bands();
    void render_top_instrument_bar();
    void render_weather_and_crisis_ribbon();
    void render_commission_tracker_overlay();

    // ---- app_ui_right_panel.cpp and app_ui_panel_tabs.cpp ----
    void render_right_vertical_panel();

    // ---- app_ui_bottom_strip.cpp ----
    void render_bottom_halvory_strip();
    void render_halvory_cross_section_canvas(const RouteProfileSummary& profile, float x, float y, float w, float h);

    // ---- app_ui_menu.cpp and app_ui_backdrop.cpp ----
    void render_main_menu_screen();
    void render_main_menu_background_canvas();

    // ---- app_ui_tech_tree.cpp and app_ui_archive.cpp ----
    void render_tech_tree_window();
    void render_save_load_window();

    // ---- app_ui_compendium.cpp ----
    void render_compendium_window();
    void render_compendium_content();

    // ---- app_ui_extinction.cpp ----
    void render_extinction_modal();
};

// The console's face of this interface (app_ui_console_face.cpp): what its verbs read and change.
TerminalScreen console_face(ControlRoomUI& ui);

// printf-style text for the interface's labels, kept to 511 bytes and never cut inside a
// character (app_ui.cpp). Player text only ever goes in through "%s".
std::string ui_printf(const char* fmt, ...) __attribute__((format(printf, 1, 2)));

// Dashed drawing on a draw list (app_ui_symbols.cpp).
void draw_dashed_line(ImDrawList* dl, ImVec2 a, ImVec2 b, uint32_t color, float thickness, float dash, float gap);
void draw_dashed_circle(ImDrawList* dl, ImVec2 centre, float radius, uint32_t color, float thickness, int32_t count);

// A number as the bands and the ledger print it: `decimals` decimals, never wider than `limit`
// (beyond it ">" or "<" and the limit; no number "--") (app_ui_bands.cpp).
std::string band_number(double v, int decimals, double limit);
// Days of supply as the bands, the ledger and the Resources tab print them: the days with a "d",
// ">999d" past what is shown as a number (as the console writes it too), or "no need" while
// nobody draws that supply (app_ui_bands.cpp).
std::string supply_days_text(float days, int decimals);

// Greedy word wrap of a text to a pixel width in the current font (app_ui_compendium.cpp).
std::string wrap_text_to_width(const std::string& text, float width);

// The role lexicon's unit filter entry of a unit code, matched exactly; 0 (every unit) for a code
// it does not list (app_ui_compendium.cpp).
int32_t role_unit_filter_of(std::string_view unit_code);

// ---- games started, saved and loaded from the menu, the archive and the extinction report ----
// (app_ui_archive.cpp and app_ui_menu.cpp)

// The file name a save name typed by the player becomes, always inside the saves folder: letters,
// digits, blanks, "_", "-" and "." are kept, any other character (a path separator among them) and
// any non-ASCII character becomes "_"; runs of dots shrink to one; blanks and dots at either end go;
// an empty result is "colony_save". ".col" is appended, also to a name that already ends in it.
std::string safe_save_file_name(std::string_view typed);
// "saves/" followed by safe_save_file_name(typed).
std::string save_path_for_name(std::string_view typed);
// The save files of the saves folder as the world lists them. The list is kept between frames and
// read again about once a second while a screen shows it, at once when a screen starts showing it,
// and at once after the interface saved, loaded or overwrote a file (cached_saves_age below 0).
const std::vector<SaveSlotInfo>& shown_save_list(ControlRoomUI& ui);
// Saves the running game to `path` from the archive, the menu or F5 (begin_save_from_interface);
// `success_text` is toasted once the file is written, else "SAVE FAILED: " and the reason.
bool save_game_from_interface(ControlRoomUI& ui, const std::string& path, const std::string& success_text);
// Every save of the interface starts here (app_ui_saves.cpp): the frame puts the game's bytes into
// the save's own buffer and the worker pool writes them, after any save asked for before; a later
// frame toasts `success_toast` (kAutosaveToastSeconds for an autosave) or the reason it failed
// ("SAVE FAILED: ", or "AUTOSAVE FAILED: "), and the previous file stays whole when it fails.
// Refused with a toast while a load is under way or kMaxPendingSaves saves are. Where the pool has
// no worker the file is written before this returns and reported at once. False when no save
// started.
bool begin_save_from_interface(ControlRoomUI& ui, const std::string& path, const std::string& success_toast,
                               bool autosave);
// Called once a frame with the frame's time: reports the saves that have been written, in order,
// and shows "SAVING [name] ..." while a save of the player's takes long.
void report_finished_saves(ControlRoomUI& ui, float dt);
// Whether a save has been asked for and not yet reported.
bool save_in_progress(const ControlRoomUI& ui);
// Blocks until every save under way is on the disk (they are reported by the next frame): before
// the interface goes, so that quitting never leaves a file half written.
void wait_for_saves(const ControlRoomUI& ui);
// Starts loading `path` from the archive or the main menu (begin_load_from_interface); once it is
// adopted the game shows (menu and archive closed) and the toast names `file_name`.
bool load_game_from_interface(ControlRoomUI& ui, const std::string& path, const std::string& file_name);
// Every load of the interface starts here: the file is read into a fresh world on the worker pool,
// once the saves asked for before it are written, while the running game goes on drawing, paused,
// under the line "LOADING [name] ...". A load or a save asked for meanwhile is refused with a
// toast. False when the load could not start.
bool begin_load_from_interface(ControlRoomUI& ui, const std::string& path, const std::string& file_name,
                               const std::string& success_toast, bool leaves_menus);
// Called once a frame: when the load under way is done, swaps the loaded world in (every
// selection and the wiring state reset, the camera on the base, the game started, the menus
// closed when the load came from them, `success_toast`) or shows "LOAD FAILED: " and the reason
// (the running game untouched). The game it replaced is freed on the worker pool. True when a
// world was swapped in.
bool adopt_finished_load(ControlRoomUI& ui);
// Whether a load has started and not been adopted yet.
bool load_in_progress(const ControlRoomUI& ui);
// Why a save or a second load is refused while a load is under way ("a load is under way ([name]);
// wait for it to finish").
std::string load_under_way_text(const ControlRoomUI& ui);
// Starts a new game and resets the interface for it: selections, wiring, tile menu and scout
// cleared, camera on the base, autosave clock from the new game's hour, running and unpaused.
void start_game_from_interface(ControlRoomUI& ui, GameMode mode, uint32_t seed, int32_t colonists, bool instant);
// The seed "Randomize" derives from the animation clock: the whole part of clock x 9973, modulo
// 899999 (never negative), plus 100000.
int32_t randomized_seed(float anim_clock);

}  // namespace colony
