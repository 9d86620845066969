// Real-window run of the menus: both themes, every page, a campaign launched and left, the tech tree, saving and loading from the archive and the menu, and the extinction report.
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "playtest.h"
#include "screen_find.h"

using namespace colony::playtest;

namespace {

// ---- finding drawn text ----

// A left click on the n-th drawn occurrence of a text (a button's label clicks the button),
// once the layout has settled and the text is drawn.
void click_on_text(Scenario& s, const std::string& text, size_t nth = 0) { screen::click_text(s, text, nth); }

void check_drawn(Scenario& s, const std::string& what, const std::string& text) {
    s.check(what, [text](Run&) { return screen::drawn(text); });
}

// ---- the shots ----

// A screenshot that is not one flat colour, kept for the comparison at the end.
void shot(Scenario& s, const std::shared_ptr<std::vector<std::string>>& shots, const std::string& what) {
    s.wait_frames(3);
    s.screenshot();
    s.check_last_shot(what + " is not flat", [](Run&, const Png& png) { return !is_flat(png); });
    s.act([shots](Run& r) { shots->push_back(r.last_shot()); });
}

}  // namespace

PLAYTEST_SCENARIO(menus, "main menu in both themes, every page, a campaign launched and left, tech tree, archive, load, extinction report") {
    auto shots = std::make_shared<std::vector<std::string>>();

    s.wait_frames(3);
    s.check("the game opens on the main menu", [](Run& r) { return r.ui().in_main_menu && !r.ui().game_started; });
    check_drawn(s, "the title shows", "Q U E L M A R O N");
    shot(s, shots, "the main menu (vellum)");
    s.act([](Run& r) { r.ui().theme = 1; });
    shot(s, shots, "the main menu (dark)");
    s.act([](Run& r) { r.ui().theme = 0; });

    // The pages, opened with the mouse.
    click_on_text(s, "SETTINGS");
    s.check("SETTINGS opens its page", [](Run& r) { return r.ui().menu_page == 3; });
    shot(s, shots, "the settings page");
    click_on_text(s, "COMPENDIUM");
    s.check("COMPENDIUM opens its page", [](Run& r) { return r.ui().menu_page == 4; });
    shot(s, shots, "the compendium page");
    click_on_text(s, "LOAD GAME");
    check_drawn(s, "no saves yet", "No saved expeditions found in [saves/].");
    shot(s, shots, "the load page with no saves");
    click_on_text(s, "NEW GAME");
    s.check("NEW GAME opens its page", [](Run& r) { return r.ui().menu_page == 1; });
    shot(s, shots, "the new-expedition page");

    // A campaign on a chosen seed, launched with the mouse.
    s.act([](Run& r) {
        r.ui().new_game_seed = 4242;
        r.ui().new_game_colonists = 24;
    });
    click_on_text(s, "[>> LAUNCH QUELMARON EXPEDITION <<]");
    s.check("the campaign runs on seed 4242 with 24 colonists", [](Run& r) {
        return !r.ui().in_main_menu && r.ui().game_started && r.world().mode == colony::GameMode::CAMPAIGN &&
               r.world().terrain.seed == 4242u && r.world().people.size() == 24u;
    });
    // Paused from here on, so that no autosave joins the list of saves.
    s.act([](Run& r) { r.ui().paused = true; });

    // The tech tree with T.
    s.tap(colony::keys::kT);
    s.check("T opens the tech tree", [](Run& r) { return r.ui().show_tech_tree; });
    shot(s, shots, "the tech tree");
    s.tap(colony::keys::kT);

    // The archive: a save under a typed name.
    s.act([](Run& r) {
        r.ui().show_save_load = true;
        std::snprintf(r.ui().save_name, sizeof r.ui().save_name, "%s", "first colony");
    });
    click_on_text(s, "[SAVE COLONY]");
    // The file is written on the worker pool; a later frame toasts it.
    s.wait_until("the archive saved into saves/", [](Run& r) {
        return std::filesystem::exists("saves/first colony.col") &&
               r.ui().toast_text == "SAVED COLONY TO [saves/first colony.col]";
    }, 20.0);
    check_drawn(s, "the archive lists the new save", "[first colony.col]");
    shot(s, shots, "the archive");

    // Back to the menu with Escape (the first closes the archive), and a load from its page.
    s.tap(colony::keys::kEscape);
    s.tap(colony::keys::kEscape);
    s.check("Escape returns to the main menu", [](Run& r) { return r.ui().in_main_menu; });
    click_on_text(s, "LOAD GAME");
    check_drawn(s, "the load page lists the save", "[first colony.col]");
    check_drawn(s, "the load page offers the save block", "Save Current Expedition Snapshot:");
    shot(s, shots, "the load page with a save");
    s.act([](Run& r) { r.world().start_new_game(colony::GameMode::SANDBOX, 99, 85, true); });
    click_on_text(s, "[LOAD]");
    // The file is read aside while the menu goes on drawing; a later frame adopts it.
    s.wait_until("the save loads from the menu", [](Run& r) {
        return !r.ui().in_main_menu && r.world().terrain.seed == 4242u &&
               r.ui().toast_text == "LOADED [first colony.col]";
    }, 30.0);

    // A colony starved to death, and a retry on its seed.
    s.act([](Run& r) {
        for (colony::Person& p : r.world().people) p.fat_kg = 0.5f;
        r.world().tick_hour();
    });
    s.check("the colony is lost", [](Run& r) { return r.world().colony_lost; });
    check_drawn(s, "the extinction report shows", "EXPEDITION FAILED // COLONY EXTINCTION REPORT");
    shot(s, shots, "the extinction report");
    click_on_text(s, "[RETRY SEED]");
    s.check("the retry runs the same campaign seed again", [](Run& r) {
        return !r.world().colony_lost && r.world().terrain.seed == 4242u &&
               r.world().mode == colony::GameMode::CAMPAIGN && r.ui().toast_text == "EXPEDITION RESTARTED ON SEED #4242";
    });

    s.act([shots](Run& r) {
        for (size_t i = 0; i < shots->size(); ++i) {
            for (size_t j = i + 1; j < shots->size(); ++j) {
                const double d = differing_share(read_png((*shots)[i]), read_png((*shots)[j]));
                r.check(d > 0.002, "shots " + (*shots)[i] + " and " + (*shots)[j] + " differ");
            }
        }
    });
}
