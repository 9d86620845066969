// A new player's first hour in the real window: menu, a campaign launched, a role placed and wired, every window and tab, the console and a rule over a week, save and load, extinction and retry, captures, EXIT.
#include <algorithm>
#include <cctype>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "playtest.h"
#include "screen_find.h"
#include "text_util.h"

using namespace colony::playtest;
using namespace colony::playtest::screen;

// Sections:
//   1. what the run remembers between its steps
//   2. the colony's sites: a dry tile, a role the menu places that a store can feed, a pair to route
//   3. console lines typed into the full-screen console
//   4. the play-through, step by step

namespace {

// ---- 1. what the run remembers ----

struct Memory {
    ImVec2 tile;                  // the tile right-clicked for the placement, tiles
    int32_t role = -1;            // catalog role to place
    int32_t store = -1;           // the store site that feeds it
    int32_t placed = -1;          // the new site
    size_t routes_before = 0;
    size_t captures_before = 0;
    std::string first_save;       // saves/<typed name>.col
    int32_t route_from = -1;      // the pair the console wires
    int32_t route_to = -1;
};

Memory g;

bool is_water(colony::TileFeature f) {
    return f == colony::TileFeature::RIVER_CHANNEL || f == colony::TileFeature::RAPIDS ||
           f == colony::TileFeature::SPRING_HEAD || f == colony::TileFeature::FEN_MARSH;
}

// ---- 2. the colony's sites ----

colony::EndpointRef endpoint(const colony::SiteNode& s) { return colony::EndpointRef{s.kind, s.catalog_index}; }

// A charted dry tile south of the base, clear of every site by three tiles.
ImVec2 dry_tile_near_base(colony::ColonyWorld& w) {
    for (int r = 3; r <= 20; ++r) {
        for (int dx = -r; dx <= r; ++dx) {
            const int tx = int(std::floor(w.base_x)) + dx, ty = int(std::floor(w.base_y)) + r;
            if (is_water(w.terrain.sample_feature(tx, ty)) || w.terrain.get_vis(tx, ty) == 0) continue;
            bool clear = true;
            for (const colony::SiteNode& s : w.sites)
                clear = clear && std::hypot(s.x - (float(tx) + 0.5f), s.y - (float(ty) + 0.5f)) > 3.0f;
            if (clear) return ImVec2(float(tx) + 0.5f, float(ty) + 0.5f);
        }
    }
    return ImVec2(w.base_x, w.base_y + 5.0f);
}

// The rows of the tile menu's "All Unlocked" tab for a filter, as the menu lists them.
bool matches_filter(const colony::RoleSpec& role, const std::string& f) {
    return colony::text::contains_ci(role.title, f) || colony::text::contains_ci(role.unit_code, f) ||
           colony::text::contains_ci(role.section, f) || colony::text::contains_ci(role.description, f);
}

// An unlocked role that one of the campaign's stores can feed, and that comes first among the
// unlocked roles its own title finds (so the menu's first row is that role); sets g.role, g.store.
bool choose_role_and_store(colony::ColonyWorld& w) {
    const colony::Catalog& cat = w.catalog;
    for (const colony::RoleSpec& role : cat.roles) {
        if (!w.is_role_unlocked(role.index) || role.inputs.empty()) continue;
        int32_t first = -1;
        for (const colony::RoleSpec& other : cat.roles) {
            if (w.is_role_unlocked(other.index) && matches_filter(other, role.title)) {
                first = other.index;
                break;
            }
        }
        if (first != role.index) continue;
        for (size_t i = 0; i < w.sites.size(); ++i) {
            const colony::SiteNode& s = w.sites[i];
            if (s.kind != colony::EndpointKind::STOCK) continue;
            const colony::EndpointRef to{colony::EndpointKind::ROLE, role.index};
            if (cat.list_all_connection_modes(endpoint(s), to).empty()) continue;
            g.role = role.index;
            g.store = static_cast<int32_t>(i);
            return true;
        }
    }
    return false;
}

bool routed(const colony::ColonyWorld& w, int32_t a, int32_t b) {
    for (const colony::RouteWire& r : w.routes)
        if ((r.from_site == a && r.to_site == b) || (r.from_site == b && r.to_site == a)) return true;
    return false;
}

// Two sites not yet wired to each other that the catalog lets one feed the other; sets g.route_*.
bool choose_console_pair(colony::ColonyWorld& w) {
    for (size_t a = 0; a < w.sites.size(); ++a) {
        for (size_t b = 0; b < w.sites.size(); ++b) {
            if (a == b || routed(w, int32_t(a), int32_t(b))) continue;
            if (w.catalog.list_all_connection_modes(endpoint(w.sites[a]), endpoint(w.sites[b])).empty()) continue;
            g.route_from = int32_t(a);
            g.route_to = int32_t(b);
            return true;
        }
    }
    return false;
}

ImVec2 site_on_screen(Run& r, int32_t site) {
    if (site < 0 || size_t(site) >= r.world().sites.size()) return ImVec2(-1.0f, -1.0f);
    const colony::SiteNode& s = r.world().sites[size_t(site)];
    return r.ui().world_to_screen(s.x, s.y);
}

// ---- 3. console lines ----

bool log_has(Run& r, const std::string& prefix) {
    for (const colony::QLMLogLine& line : r.ui().terminal.log)
        if (line.text.rfind(prefix, 0) == 0) return true;
    return false;
}

// Index in the scrollback of the last echo of `typed`; -1 when it was never run.
int last_echo(Run& r, const std::string& typed) {
    const auto& log = r.ui().terminal.log;
    for (size_t i = log.size(); i-- > 0;)
        if (log[i].color == colony::QLMColor::Command && colony::text::contains_ci(log[i].text, typed)) return int(i);
    return -1;
}

// The lines printed after the last echo of `typed`, up to the next echo.
std::vector<std::string> reply_to(Run& r, const std::string& typed) {
    std::vector<std::string> out;
    const auto& log = r.ui().terminal.log;
    const int at = last_echo(r, typed);
    if (at < 0) return out;
    for (size_t i = size_t(at) + 1; i < log.size() && log[i].color != colony::QLMColor::Command; ++i)
        out.push_back(log[i].text);
    return out;
}

bool reply_has(Run& r, const std::string& typed, const std::string& prefix) {
    for (const std::string& line : reply_to(r, typed))
        if (line.rfind(prefix, 0) == 0) return true;
    return false;
}

// Types a line (worked out when it runs) into the console input and presses Enter.
void enter_line(Scenario& s, std::function<std::string(Run&)> line) {
    s.act([](Run& r) { r.ui().terminal.focus_input_requested = true; });
    s.wait_frames(2);
    type_computed(s, line);
    s.wait_frames(1);
    s.tap(colony::keys::kEnter);
    s.wait_frames(2);
}

void enter_line(Scenario& s, const std::string& line) {
    enter_line(s, [line](Run&) { return line; });
}

std::string file_bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// "" when the texts are the same, else the first line where they differ, in both.
std::string first_difference(const std::string& a, const std::string& b) {
    if (a == b) return "";
    std::istringstream sa(a), sb(b);
    std::string la, lb;
    for (int line = 1;; ++line) {
        const bool ea = !std::getline(sa, la), eb = !std::getline(sb, lb);
        if (ea || eb || la != lb) {
            return " (line " + std::to_string(line) + ": \"" + (ea ? "<end>" : la.substr(0, 160)) + "\" vs \"" +
                   (eb ? "<end>" : lb.substr(0, 160)) + "\")";
        }
    }
}

// A save with its charted tiles in one sorted FOG line: the file lists them in the order of the
// terrain's chunk table, which depends on the order the chunks were first built in.
std::string with_sorted_fog(const std::string& text) {
    std::istringstream in(text);
    std::string line, out;
    std::vector<std::string> tiles;
    while (std::getline(in, line)) {
        if (line.rfind("FOG\t", 0) != 0) {
            out += line + "\n";
            continue;
        }
        std::istringstream words(line.substr(4));
        std::string w;
        while (words >> w) tiles.push_back(w);
    }
    std::sort(tiles.begin(), tiles.end());
    out += "FOG";
    for (const std::string& t : tiles) out += "\t" + t;
    return out + "\n";
}

// The records of a save by their tag, in order.
std::vector<std::pair<std::string, std::string>> save_records(const std::string& text) {
    std::vector<std::pair<std::string, std::string>> out;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) out.emplace_back(line.substr(0, line.find('\t')), line);
    return out;
}

// Whether two saves hold the same records (the same tags in the same order), and the same lines
// for the records a production step does not touch.
bool same_records(const std::string& a, const std::string& b) {
    const auto ra = save_records(a), rb = save_records(b);
    if (ra.size() != rb.size()) return false;
    const char* const fixed[] = {"TECH", "FOG_COUNT", "FOG", "ROUTE", "SITE_NAME", "RULE", "ALIAS", "BENCHMARK"};
    std::string changed;
    for (size_t i = 0; i < ra.size(); ++i) {
        if (ra[i].first != rb[i].first) return false;
        if (ra[i].second == rb[i].second) continue;
        for (const char* tag : fixed)
            if (ra[i].first == tag) return false;
        if (changed.find(ra[i].first + " ") == std::string::npos) changed += ra[i].first + " ";
    }
    std::printf("records the load's production step changed: %s\n", changed.empty() ? "none" : changed.c_str());
    return true;
}

// Prints the console's last lines (to read a failed check).
void print_console_tail(Run& r, size_t n) {
    const auto& log = r.ui().terminal.log;
    for (size_t i = log.size() > n ? log.size() - n : 0; i < log.size(); ++i) std::printf("  | %s\n", log[i].text.c_str());
}

const char* const kPanelTabs[] = {"Somatic", "Resources", "Labor & Units", "Pathology", "Scouts & Crew", "Log"};
const char* const kCompendiumTabs[] = {"UNIT DOSSIERS", "ROLE LEXICON", "MACRO BUSES", "DESIGN PRINCIPLES"};

// Escape until the main menu shows (each press closes what is open on the map first).
void escape_to_menu(Scenario& s) {
    for (int i = 0; i < 4; ++i) {
        s.step([](Run& r) {
            if (r.step_calls == 0 && r.ui().in_main_menu) return true;
            if (r.step_calls == 0) r.key_down(colony::keys::kEscape);
            if (r.step_calls < 2) return false;
            r.key_up(colony::keys::kEscape);
            return true;
        });
        s.wait_frames(1);
    }
    s.check("Escape leads back to the main menu", [](Run& r) { return r.ui().in_main_menu; });
}

// Each button of the top bar clicked, then the arrows and Space as a player presses them: the
// arrows pan and Space pauses and runs again; no button is pressed, focused or lit by a key, so
// the speed stays.
void keys_after_each_band_button(Scenario& s) {
    for (const char* button : {"pause", "+1H", "1x", "4x", "24x", "168x", "wire", "tech", "save_load", "compendium"}) {
        click_item(s, button);
        s.act([](Run& r) {
            r.ui().close_everything_on_map();
            r.ui().set_speed(1);
            r.mouse = ImVec2(-FLT_MAX, -FLT_MAX);
        });
        for (const int arrow : {colony::keys::kLeft, colony::keys::kUp}) {
            const bool pauses = arrow == colony::keys::kLeft;
            s.tap(arrow);
            s.wait_frames(1);
            s.check(std::string("after ") + button + " an arrow focuses no button", [](Run&) {
                return GImGui->NavDisableHighlight || GImGui->NavId == 0;
            });
            s.tap(colony::keys::kSpace);
            s.wait_frames(1);
            s.check(std::string("after ") + button + (pauses ? ", Space pauses" : ", Space runs again") + " at speed 1",
                    [pauses](Run& r) {
                        return r.ui().paused == pauses && r.ui().sim_speed == 1 && !r.ui().show_tech_tree &&
                               !r.ui().show_save_load && !r.ui().show_compendium && !r.ui().wiring_mode;
                    });
        }
    }
    s.tap(colony::keys::kSpace);
    s.check("Space paused once more", [](Run& r) { return r.ui().paused && r.ui().sim_speed == 1; });
}

// F1, then letters typed at once as a player types them: F1 comes up in the frame the first
// letter goes down, each letter's key pressed with its character, the next going down as the
// last comes up.
void f1_then_type(Scenario& s, const std::string& text) {
    s.step([text](Run& r) {
        const size_t k = size_t(r.step_calls);
        if (k == 0) {
            r.key_down(colony::keys::kF1);
            return false;
        }
        r.key_up(k == 1 ? colony::keys::kF1 : std::toupper(static_cast<unsigned char>(text[k - 2])));
        if (k > text.size()) return true;
        r.key_down(std::toupper(static_cast<unsigned char>(text[k - 1])));
        ImGui::GetIO().AddInputCharacter(static_cast<unsigned>(text[k - 1]));
        return false;
    });
    s.wait_frames(1);
}

}  // namespace

// ---- 4. the play-through ----

PLAYTEST_SCENARIO(playthrough, "a new player's first hour: campaign, placing and wiring, every window, console and rule, save and load, extinction, captures, EXIT") {
    s.ends_itself = true;

    // 1. The main menu with its music (silent where no sound device opens).
    s.act([](Run&) { colony::ui_probe::install(&probe()); });
    s.wait_frames(3);
    // Recorded, not judged: the time depends on the machine and its load.
    s.act([](Run& r) { std::printf("start-up to the first drawn frame: %.3f s\n", r.frame->startup_seconds); });
    s.check("the game opens on the main menu", [](Run& r) { return r.ui().in_main_menu && !r.ui().game_started; });
    s.check("the title shows", [](Run&) { return drawn("Q U E L M A R O N"); });
    s.wait_until("the menu theme plays (or the device is silent)", [](Run& r) {
        const colony::SoundtrackPlayer& m = r.ui().soundtrack;
        return m.started && m.menu_mode && (m.sound_loaded || !m.engine_ready);
    }, 30.0);
    s.act([](Run& r) {
        const colony::SoundtrackPlayer& m = r.ui().soundtrack;
        std::printf("music: %s (%s)\n", m.status_label().c_str(), m.engine_ready ? "device open" : "no sound device");
    });

    // 2. NEW GAME: a campaign on seed 187204 with 30 colonists.
    click_text(s, "NEW GAME");
    s.check("NEW GAME opens its page", [](Run& r) { return r.ui().menu_page == 1; });
    click_text(s, "CAMPAIGN: LANDFALL SURVIVAL");
    s.check("campaign, seed 187204, 30 colonists are chosen", [](Run& r) {
        return r.ui().new_game_mode == 0 && r.ui().new_game_seed == 187204 && r.ui().new_game_colonists == 30;
    });
    click_text(s, "[>> LAUNCH QUELMARON EXPEDITION <<]");
    s.check("the campaign runs on seed 187204 with 30 colonists", [](Run& r) {
        return !r.ui().in_main_menu && r.ui().game_started && r.world().mode == colony::GameMode::CAMPAIGN &&
               r.world().terrain.seed == 187204u && r.world().people.size() == 30u && !r.world().commission_steps.empty();
    });
    // A careful player pauses to look around (Space).
    s.tap(colony::keys::kSpace);
    s.check("Space paused the game", [](Run& r) { return r.ui().paused; });
    s.wait_until("the commission tracker shows its first goal", [](Run& r) {
        return drawn("NEXT: " + r.world().commission_steps.front().text);
    }, 20.0);

    // 3. A role placed from the tile menu, then wired from a store with E and two clicks.
    s.act([](Run& r) {
        g.tile = dry_tile_near_base(r.world());
        r.check(choose_role_and_store(r.world()), "an unlocked role a store can feed exists");
    });
    click_at(s, "the tile to right-click", [](Run& r) { return r.ui().world_to_screen(g.tile.x, g.tile.y); }, 1);
    s.wait_until("the tile menu opens", [](Run& r) { return r.ui().tile_menu_open; }, 20.0);
    click_item(s, "tile_menu:tab:1");
    click_text(s, "Search roles, stocks, goods...");
    type_computed(s, [](Run& r) { return r.world().catalog.roles[size_t(std::max(g.role, 0))].title; });
    s.act([](Run&) { probe().items.erase("tile_menu:row:0"); });
    s.wait_frames(3);
    s.act([](Run& r) { g.placed = static_cast<int32_t>(r.world().sites.size()); });
    click_item(s, "tile_menu:row:0");
    s.wait_until("the role is placed", [](Run& r) { return int32_t(r.world().sites.size()) == g.placed + 1; }, 20.0);
    s.check("the new site is the chosen role, on the clicked tile, and the menu closed", [](Run& r) {
        const colony::SiteNode& site = r.world().sites.back();
        return site.kind == colony::EndpointKind::ROLE && site.catalog_index == g.role &&
               std::fabs(site.x - g.tile.x) < 0.6f && std::fabs(site.y - g.tile.y) < 0.6f && !r.ui().tile_menu_open;
    });
    s.tap(colony::keys::kEscape);   // nothing selected, so E starts a fresh wire
    s.act([](Run& r) { g.routes_before = r.world().routes.size(); });
    s.tap(colony::keys::kE);
    s.check("E starts wiring", [](Run& r) { return r.ui().wiring_mode && r.ui().wire_source_node < 0; });
    click_at(s, "the store on the map", [](Run& r) { return site_on_screen(r, g.store); });
    s.check("the first click picks the store", [](Run& r) { return r.ui().wire_source_node == g.store; });
    click_at(s, "the new role on the map", [](Run& r) { return site_on_screen(r, g.placed); });
    s.check("the second click wires the store to the role; the map shows the route selected", [](Run& r) {
        const auto& routes = r.world().routes;
        return routes.size() == g.routes_before + 1 && routes.back().from_site == g.store &&
               routes.back().to_site == g.placed && r.ui().selected_wire == int32_t(routes.size()) - 1 &&
               !r.ui().wiring_mode;
    });
    // One hour (the top bar's +1H) carries the first goods along the new route.
    click_item(s, "+1H");
    s.check("+1H ran one hour", [](Run& r) { return r.world().hours_elapsed == 1; });
    keys_after_each_band_button(s);

    // 4. Every window, every right-panel tab, the full-screen console, each opened and closed.
    s.tap(colony::keys::kT);
    s.check("T opens the tech tree", [](Run& r) { return r.ui().show_tech_tree; });
    s.wait_frames(2);
    s.check("the tech tree is drawn", [](Run&) { return drawn("7-TIER EMPIRICAL TECH TREE"); });
    s.tap(colony::keys::kT);
    s.check("T closes the tech tree", [](Run& r) { return !r.ui().show_tech_tree; });
    click_item(s, "save_load");
    s.check("the top bar opens the archive", [](Run& r) { return r.ui().show_save_load; });
    s.wait_frames(2);
    s.check("the archive is drawn", [](Run&) { return drawn("SAVE & LOAD LEDGER"); });
    s.tap(colony::keys::kEscape);
    s.check("Escape closes the archive", [](Run& r) { return !r.ui().show_save_load && !r.ui().in_main_menu; });
    s.tap(colony::keys::kC);
    s.check("C opens the compendium", [](Run& r) { return r.ui().show_compendium; });
    for (int t = 0; t < 4; ++t) {
        click_item(s, "compendium_tab:" + std::to_string(t));
        s.wait_frames(2);
        s.check(std::string("the compendium shows ") + kCompendiumTabs[t], [t](Run& r) { return r.ui().compendium_tab == t; });
    }
    s.tap(colony::keys::kC);
    s.check("C closes the compendium", [](Run& r) { return !r.ui().show_compendium; });
    for (const char* tab : kPanelTabs) {
        click_item(s, std::string("tab:") + tab);
        s.wait_frames(2);
        s.check(std::string("the right panel shows the tab ") + tab, [tab](Run&) { return tab_selected(tab); });
    }
    s.tap(colony::keys::kF1);
    s.check("F1 opens the full-screen console", [](Run& r) { return r.ui().terminal.fullscreen; });
    s.tap(colony::keys::kF1);
    s.check("F1 closes it again", [](Run& r) { return !r.ui().terminal.fullscreen && !r.ui().in_main_menu; });
    // Output older than what the view showed last, then F1 and typing at once: the letters are
    // the console's, not the game's keys, and the view opens on the newest line.
    s.act([](Run& r) {
        r.ui().set_speed(1);
        for (int k = 0; k < 3; ++k) r.ui().terminal.execute("help");
    });
    f1_then_type(s, "tech ce");
    s.check("the letters typed right after F1 are in the console's line; no window opened, the game runs", [](Run& r) {
        const colony::ControlRoomUI& ui = r.ui();
        return ui.terminal.fullscreen && std::string(ui.terminal.input_buf) == "tech ce" && !ui.show_tech_tree &&
               !ui.show_compendium && !ui.wiring_mode && !ui.paused && ImGui::GetIO().WantTextInput;
    });
    s.check("the full-screen console shows its newest line", [](Run& r) {
        const auto& log = r.ui().terminal.log;
        for (auto it = log.rbegin(); it != log.rend(); ++it)
            if (it->text.find_first_not_of(' ') != std::string::npos) return drawn(it->text);
        return false;
    });
    s.act([](Run& r) { r.ui().set_paused(true); });
    s.tap(colony::keys::kEscape);
    s.wait_frames(2);
    s.check("Escape empties the line with text, the console stays", [](Run& r) {
        return r.ui().terminal.fullscreen && r.ui().terminal.input_buf[0] == '\0';
    });
    s.tap(colony::keys::kEscape);
    s.check("Escape leaves the console", [](Run& r) { return !r.ui().terminal.fullscreen && !r.ui().in_main_menu; });
    // The line keeps what was typed; emptied once it no longer has the keyboard.
    s.wait_frames(2);
    s.act([](Run& r) { r.ui().terminal.input_buf[0] = '\0'; });

    // 5. The console: status, probe, route, alias, a rule, help; a week at speed 168.
    s.tap(colony::keys::kF1);
    enter_line(s, "status");
    s.check("status reports the colony", [](Run& r) {
        const bool ok = reply_to(r, "status").size() >= 3;
        if (!ok) print_console_tail(r, 8);
        return ok;
    });
    enter_line(s, [](Run&) { return "probe #" + std::to_string(g.placed + 1); });
    s.check("probe shows the new role and the goods its route brought", [](Run& r) {
        const std::string typed = "probe #" + std::to_string(g.placed + 1);
        const colony::SiteNode& site = r.world().sites[size_t(g.placed)];
        bool fed = false;
        for (const colony::PinBuffer& b : std::as_const(r.world()).inputs_of(g.placed))
            fed = fed || b.amount > 0.0f || b.flow > 0.0f;
        return reply_has(r, typed, "PROBING PIN MATRIX: " + site.display_name()) && reply_has(r, typed, "    [IN-1] Qty: ") && fed;
    });
    s.act([](Run& r) { r.check(choose_console_pair(r.world()), "two sites the console can wire exist"); });
    enter_line(s, [](Run&) { return "route #" + std::to_string(g.route_from + 1) + " -> #" + std::to_string(g.route_to + 1); });
    s.check("route wires the pair", [](Run& r) {
        const std::string typed = "route #" + std::to_string(g.route_from + 1);
        return reply_has(r, typed, "[OK] Route #") && routed(r.world(), g.route_from, g.route_to);
    });
    enter_line(s, "alias week = \"decree speed 168\"");
    s.check("the alias is stored", [](Run& r) { return r.world().aliases.count("week") == 1; });
    // A rule: while anyone lives, supplies are decreed; it trips in the week's first hour.
    enter_line(s, "when pop > 0 do decree supplies");
    s.check("the rule is armed", [](Run& r) { return r.world().rules.size() == 1; });
    enter_line(s, "help");
    s.check("help lists the verbs", [](Run& r) { return reply_to(r, "help").size() >= 10; });
    s.act([](Run& r) { g.routes_before = size_t(r.world().hours_elapsed); });
    enter_line(s, "week");
    s.check("the alias ran: speed 168, running", [](Run& r) { return r.ui().sim_speed == 168 && !r.ui().paused; });
    s.wait_until("a simulated week passes", [](Run& r) {
        return r.world().hours_elapsed >= int32_t(g.routes_before) + 168 || r.world().colony_lost;
    }, 120.0);
    s.tap(colony::keys::kSpace);
    s.check("the week ran and the colony lives", [](Run& r) {
        return r.world().hours_elapsed >= int32_t(g.routes_before) + 168 && !r.world().colony_lost;
    });
    s.check("the rule fired and the console shows it", [](Run& r) {
        const bool ok = log_has(r, "[RULE #1 TRIP: pop > 0] -> decree supplies") &&
                        log_has(r, "[OK] DIRECTIVE RATIFIED: Logistics buffer injected");
        if (!ok) print_console_tail(r, 12);
        return ok;
    });
    s.tap(colony::keys::kF1);

    // 6. Saved from the archive under a typed name; quit to the menu; loaded from LOAD GAME.
    s.act([](Run& r) { r.ui().paused = true; });
    click_item(s, "save_load");
    s.check("the archive is open", [](Run& r) { return r.ui().show_save_load; });
    click_text(s, "colony_save_1");
    ctrl_tap(s, colony::keys::kA);
    s.type("first hour");
    s.wait_frames(2);
    click_text(s, "[SAVE COLONY]");
    // The file is written on the worker pool; a later frame toasts it.
    s.wait_until("the archive saved under the typed name", [](Run& r) {
        g.first_save = "saves/first hour.col";
        return std::filesystem::exists(g.first_save) && r.ui().toast_text == "SAVED COLONY TO [saves/first hour.col]";
    }, 20.0);
    escape_to_menu(s);
    click_text(s, "LOAD GAME");
    s.wait_until("the load page lists the save", [](Run&) { return drawn("[first hour.col]"); }, 20.0);
    click_at(s, "the [LOAD] of the save's row", [](Run&) {
        const std::vector<ImVec2> names = drawn_text_centres("[first hour.col]");
        const std::vector<ImVec2> loads = drawn_text_centres("[LOAD]");
        ImVec2 best(-1.0f, -1.0f);
        for (const ImVec2& p : loads)
            if (!names.empty() && std::fabs(p.y - names[0].y) < 6.0f) best = p;
        return best;
    });
    // The file is read aside while the menu goes on drawing; a later frame adopts it.
    s.wait_until("the save loaded from the menu", [](Run& r) {
        return !r.ui().in_main_menu && r.ui().toast_text == "LOADED [first hour.col]" &&
               r.world().mode == colony::GameMode::CAMPAIGN;
    }, 30.0);
    // A load brings the status of every site up to date with one production and physiology step
    // (stores, bodies and the ledger's totals move by that step), so the save written again is
    // compared with the same file loaded into a world of its own and saved, byte for byte; and
    // with the first save in everything that step leaves alone.
    s.act([](Run& r) {
        std::string err;
        r.check(r.world().save_to_file("saves/first hour again.col", &err), "the loaded colony saves again " + err);
        colony::ColonyWorld fresh;
        r.check(fresh.init("quelmaron.pak", 187204u, &err) && fresh.load_from_file(g.first_save, &err) &&
                    fresh.save_to_file("saves/first hour reference.col", &err),
                "the save loads into a world of its own " + err);
        const std::string again = with_sorted_fog(file_bytes("saves/first hour again.col"));
        const std::string reference = with_sorted_fog(file_bytes("saves/first hour reference.col"));
        r.check(again == reference,
                "the colony loaded from the menu is the saved file's colony: saved again, the file is the same (charted tiles in any order)" +
                    first_difference(reference, again));
        const std::string first = with_sorted_fog(file_bytes(g.first_save));
        r.check(same_records(first, again),
                "the save written again keeps every site, route, colonist, party, rule, alias and the fog of the first" +
                    first_difference(first, again));
    });

    // 7. The colony decreed into extinction: stores emptied, speed 2500; the report; Retry.
    s.tap(colony::keys::kF1);
    enter_line(s, "unrule 1");
    enter_line(s, "decree clearstock");
    enter_line(s, "decree speed 2500");
    s.check("the stores are empty and the clock runs at 2500", [](Run& r) {
        const bool ok = r.world().rules.empty() && r.ui().sim_speed == 2500 &&
                        log_has(r, "[OK] DIRECTIVE RATIFIED: Depleted all");
        if (!ok) print_console_tail(r, 12);
        return ok;
    });
    s.tap(colony::keys::kF1);
    s.wait_until("the colony dies out", [](Run& r) { return r.world().colony_lost; }, 90.0);
    s.check("the lost colony pauses", [](Run& r) { return r.ui().paused; });
    s.wait_until("the extinction report shows", [](Run&) {
        return drawn("EXPEDITION FAILED // COLONY EXTINCTION REPORT");
    }, 20.0);
    click_text(s, "[RETRY SEED]");
    s.check("Retry starts the campaign on its seed again", [](Run& r) {
        return !r.world().colony_lost && r.world().terrain.seed == 187204u &&
               r.world().mode == colony::GameMode::CAMPAIGN && r.world().alive_count == 30;
    });

    // Back to the pace of a first look (the decree's speed stays after a retry), then paused.
    click_item(s, "1x");
    s.tap(colony::keys::kSpace);
    s.check("the top bar set speed 1 and Space paused", [](Run& r) { return r.ui().sim_speed == 1 && r.ui().paused; });

    // 8. F12 and F10 captures; EXIT.
    s.act([](Run& r) { g.captures_before = r.frame->captures.size(); });
    s.tap(colony::keys::kF12);
    s.wait_until("F12 writes a screenshot", [](Run& r) { return r.frame->captures.size() == g.captures_before + 1; });
    s.act([](Run& r) {
        r.check(r.ui().toast_text == "[F12] SCREENSHOT SAVED: " + r.last_shot() &&
                    r.last_shot().find("quelmaron_ui_") != std::string::npos,
                "F12's toast names the file (toast \"" + r.ui().toast_text + "\", file " + r.last_shot() + ")");
    });
    s.tap(colony::keys::kF10);
    s.wait_until("F10 writes a clean map", [](Run& r) { return r.frame->captures.size() == g.captures_before + 2; });
    s.act([](Run& r) {
        r.check(r.ui().toast_text == "[F10] CLEAN MAP SAVED: " + r.last_shot() &&
                    r.last_shot().find("quelmaron_map_") != std::string::npos,
                "F10's toast names the map file (toast \"" + r.ui().toast_text + "\", file " + r.last_shot() + ")");
    });
    s.act([](Run& r) {
        const Png ui_shot = read_png(r.frame->captures[g.captures_before]);
        const Png map = read_png(r.last_shot());
        r.check(!is_flat(ui_shot) && !is_flat(map) && differing_share(ui_shot, map) > 0.01,
                "both captures are pictures, and the clean map differs from the screenshot");
    });
    escape_to_menu(s);
    s.act([](Run&) { colony::ui_probe::install(nullptr); });
    // EXIT ends the game itself; a game that keeps running fails on the time limit.
    click_text(s, "EXIT", 0, 30.0, /*settle=*/false);
}
