// The gallery: a screenshot of every screen in both themes at the screen's size and the chosen font scale, each one a picture and all of them different, kept under names of their own (make screenshots copies them).
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "playtest.h"
#include "screen_find.h"

using namespace colony::playtest;
using namespace colony::playtest::screen;

// Sections:
//   1. the shots' names and the scene set-up between them
//   2. the gallery: the main menu and its pages, the game screen with each tab, the map's menu
//      and cards, the windows, the console, the extinction report

namespace {

// ---- 1. names and set-up ----

using Shots = std::shared_ptr<std::vector<std::string>>;

const char* theme_name(int theme) { return theme == 0 ? "vellum" : "dark"; }

// Nothing left over from the step before: no toast, the pointer off the screen, no selection.
void quiet(Scenario& s) {
    s.act([](Run& r) {
        r.ui().toast_timer = 0.0f;
        r.ui().flash_timer = 0.0f;
        r.mouse = ImVec2(-FLT_MAX, -FLT_MAX);
    });
}

void close_everything(Run& r) {
    colony::ControlRoomUI& ui = r.ui();
    ui.show_tech_tree = ui.show_save_load = ui.show_compendium = false;
    ui.tile_menu_open = false;
    ui.terminal.fullscreen = false;
    ui.selected_node = ui.selected_wire = ui.selected_scout = -1;
    ui.wiring_mode = false;
}

void shot(Scenario& s, const Shots& shots, int& number, const std::string& what, int theme) {
    quiet(s);
    char prefix[8];
    std::snprintf(prefix, sizeof prefix, "%02d_", ++number);
    named_shot(s, shots, prefix + what + "_" + theme_name(theme));
}

const char* const kMenuPages[] = {"main_menu", "new_game", "load_game", "settings", "compendium_page"};
const char* const kPanelTabs[] = {"Somatic", "Resources", "Labor & Units", "Pathology", "Scouts & Crew", "Log"};
const char* const kPanelTabFiles[] = {"tab_somatic", "tab_resources", "tab_labor", "tab_pathology", "tab_scouts", "tab_log"};
const char* const kCompendiumFiles[] = {"compendium_dossiers", "compendium_lexicon", "compendium_buses",
                                        "compendium_principles"};

// A charted dry tile near the base with no site on it.
ImVec2 open_tile_near_base(colony::ColonyWorld& w) {
    for (int r = 4; r <= 24; ++r) {
        for (int dx = -r; dx <= r; ++dx) {
            const int tx = int(std::floor(w.base_x)) + dx, ty = int(std::floor(w.base_y)) + r;
            const auto f = w.terrain.sample_feature(tx, ty);
            if (f == colony::TileFeature::RIVER_CHANNEL || f == colony::TileFeature::RAPIDS ||
                f == colony::TileFeature::SPRING_HEAD || f == colony::TileFeature::FEN_MARSH || w.terrain.get_vis(tx, ty) == 0)
                continue;
            bool clear = true;
            for (const colony::SiteNode& s : w.sites)
                clear = clear && std::hypot(s.x - (float(tx) + 0.5f), s.y - (float(ty) + 0.5f)) > 2.5f;
            if (clear) return ImVec2(float(tx) + 0.5f, float(ty) + 0.5f);
        }
    }
    return ImVec2(w.base_x, w.base_y + 6.0f);
}

// The first role site of the colony (the one the unit inspector shows).
int32_t first_role_site(const colony::ColonyWorld& w) {
    for (size_t i = 0; i < w.sites.size(); ++i)
        if (w.sites[i].kind == colony::EndpointKind::ROLE) return int32_t(i);
    return w.sites.empty() ? -1 : 0;
}

// ---- 2. the screens of one theme ----

void menu_shots(Scenario& s, const Shots& shots, int& n, int theme) {
    s.act([theme](Run& r) { r.ui().theme = theme; });
    for (int page = 0; page < 5; ++page) {
        s.act([page](Run& r) { r.ui().menu_page = page; });
        s.wait_frames(2);
        shot(s, shots, n, kMenuPages[page], theme);
    }
    s.act([](Run& r) { r.ui().menu_page = 0; });
}

void game_shots(Scenario& s, const Shots& shots, int& n, int theme) {
    s.act([theme](Run& r) {
        r.ui().theme = theme;
        close_everything(r);
    });
    s.wait_frames(2);
    for (int t = 0; t < 6; ++t) {
        click_item(s, std::string("tab:") + kPanelTabs[t]);
        s.wait_frames(2);
        s.check(std::string("the tab ") + kPanelTabs[t] + " shows", [t](Run&) { return tab_selected(kPanelTabs[t]); });
        shot(s, shots, n, kPanelTabFiles[t], theme);
    }
    click_item(s, "tab:Somatic");

    // The tile menu, opened by a right click.
    click_at(s, "an open tile to right-click",
             [](Run& r) {
                 const ImVec2 t = open_tile_near_base(r.world());
                 return r.ui().world_to_screen(t.x, t.y);
             },
             1);
    s.wait_until("the tile menu opens", [](Run& r) { return r.ui().tile_menu_open; }, 20.0);
    s.wait_frames(2);
    s.step([](Run& r) {   // the pointer leaves the menu where it stands (it stays open)
        r.mouse = ImVec2(-FLT_MAX, -FLT_MAX);
        return true;
    });
    shot(s, shots, n, "tile_menu", theme);
    s.tap(colony::keys::kEscape);
    s.act(close_everything);

    // The two inspectors, one at a time.
    s.act([](Run& r) { r.ui().selected_node = first_role_site(r.world()); });
    s.wait_frames(3);
    shot(s, shots, n, "unit_inspector", theme);
    s.act([](Run& r) {
        r.ui().selected_node = -1;
        r.ui().selected_scout = 0;
    });
    s.wait_frames(3);
    shot(s, shots, n, "scout_inspector", theme);
    s.act(close_everything);

    // The windows.
    s.act([](Run& r) { r.ui().show_tech_tree = true; });
    shot(s, shots, n, "tech_tree", theme);
    s.act([](Run& r) {
        close_everything(r);
        r.ui().show_save_load = true;
    });
    shot(s, shots, n, "archive", theme);
    s.act([](Run& r) {
        close_everything(r);
        r.ui().show_compendium = true;
    });
    s.wait_frames(2);
    for (int t = 0; t < 4; ++t) {
        click_item(s, "compendium_tab:" + std::to_string(t));
        s.wait_frames(2);
        s.check("the compendium tab " + std::to_string(t) + " shows", [t](Run& r) { return r.ui().compendium_tab == t; });
        shot(s, shots, n, kCompendiumFiles[t], theme);
    }
    s.act(close_everything);

    // The full-screen console with a report in it.
    s.act([](Run& r) {
        r.ui().terminal.fullscreen = true;
        r.ui().terminal.execute("status");
        r.ui().terminal.execute("probe 2");
    });
    s.wait_frames(2);
    shot(s, shots, n, "console", theme);
    s.act(close_everything);
}

// A campaign launched from the new-expedition page: the commission tracker docked under the
// ribbon, with its goal and its count on one line, then opened on the list of goals.
void campaign_shots(Scenario& s, const Shots& shots, int& n) {
    s.act([](Run& r) {
        close_everything(r);
        r.ui().theme = 0;
        r.ui().new_game_mode = 0;
        r.ui().open_main_menu();
        r.ui().show_menu_page(colony::MenuPage::NewGame);
    });
    s.wait_frames(2);
    click_text(s, "[>> LAUNCH QUELMARON EXPEDITION <<]");
    s.wait_until("the campaign runs", [](Run& r) {
        return !r.ui().in_main_menu && r.world().mode == colony::GameMode::CAMPAIGN;
    }, 20.0);
    s.act([](Run& r) { r.ui().paused = true; });
    for (int theme : {0, 1}) {
        for (bool expanded : {false, true}) {
            s.act([theme, expanded](Run& r) {
                r.ui().theme = theme;
                r.ui().tracker_expanded = expanded;
            });
            s.wait_frames(3);
            shot(s, shots, n, expanded ? "campaign_goals" : "campaign_tracker", theme);
        }
    }
}

}  // namespace

PLAYTEST_SCENARIO(gallery, "a screenshot of every screen in both themes, each a picture and all different") {
    auto shots = std::make_shared<std::vector<std::string>>();
    auto n = std::make_shared<int>(0);
    // Sixty frames a second of loop time whatever the machine's pace: the same shots every run.
    s.fixed_step_s = 1.0f / 60.0f;

    s.act([](Run& r) {
        colony::ui_probe::install(&probe());
        r.ui().font_scale = r.ui().font_scale_edit = run_options().font_scale;
    });
    s.wait_frames(3);
    s.check("the game opens on the main menu", [](Run& r) { return r.ui().in_main_menu; });
    for (int theme : {0, 1}) menu_shots(s, shots, *n, theme);

    // The sandbox after a day, paused, with a save in the archive and a party in the field.
    s.act([](Run& r) {
        colony::ControlRoomUI& ui = r.ui();
        colony::ColonyWorld& w = r.world();
        ui.in_main_menu = false;
        ui.game_started = true;
        ui.paused = true;
        ui.reset_after_world_change();
        for (int h = 0; h < 24; ++h) {
            w.tick_hour();
            ui.terminal.tick_hour();
        }
        if (w.scouts.empty()) w.dispatch_scout(w.base_x - 20.0f, w.base_y + 12.0f, false);
        w.save_to_file("saves/gallery colony.col");
        ui.cached_saves_age = -1.0f;
    });
    s.wait_frames(3);
    s.check("a day has passed and a party is out", [](Run& r) {
        return r.world().hours_elapsed >= 24 && !r.world().scouts.empty();
    });
    for (int theme : {0, 1}) game_shots(s, shots, *n, theme);

    // The extinction report in both themes.
    s.act([](Run& r) {
        for (colony::Person& p : r.world().people) p.fat_kg = 0.5f;
        r.world().tick_hour();
    });
    s.wait_until("the colony is lost", [](Run& r) { return r.world().colony_lost; }, 20.0);
    for (int theme : {0, 1}) {
        s.act([theme](Run& r) { r.ui().theme = theme; });
        s.wait_until("the extinction report shows",
                     [](Run&) { return drawn("EXPEDITION FAILED // COLONY EXTINCTION REPORT"); }, 20.0);
        shot(s, shots, *n, "extinction_report", theme);
    }

    campaign_shots(s, shots, *n);

    s.check("48 shots were taken", [shots](Run&) { return shots->size() == 48; });
    check_all_differ(s, shots, 0.001);
    s.act([](Run&) { colony::ui_probe::install(nullptr); });
}
