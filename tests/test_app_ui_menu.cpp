// The main menu: start-up and Escape, its entries, new expeditions, the load page, settings and exit; the backdrop.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>
#include <filesystem>
#include <fstream>
#include <string>

#include "ui_harness.h"

namespace colony {
namespace {

using testing::click_drawn_text;
using testing::find_screen_texts;
using testing::HarnessGame;
using testing::screen_has_text;
using testing::UiHarness;

// Dirties every piece of interface state a new game or a load must reset.
void dirty_selection(ControlRoomUI& ui) {
    // The indices are moved off -1 and the flags set to true, so a new game or load that skips
    // resetting one of them leaves a value that expect_selection_reset rejects.
    ui.selected_node = 3;
    ui.selected_wire = 2;
    ui.selected_scout = 1;
    ui.hovered_node = 4;
    ui.wiring_mode = true;
    ui.wire_source_node = 3;
    ui.tile_menu_open = true;
    ui.camera_x = 900.0f;
    ui.camera_y = -900.0f;
    // Checked against the world's hours_elapsed afterwards, so the autosave timer must restart
    // from the new or loaded game's clock rather than carry this stale hour.
    ui.last_autosave_hour = 12345;
}

// The camera must come back to the world's base (base_x, base_y); this is where a new game or a
// load is expected to centre the view.
void expect_selection_reset(const ControlRoomUI& ui, const ColonyWorld& w) {
    EXPECT_EQ(ui.selected_node, -1);
    EXPECT_EQ(ui.selected_wire, -1);
    EXPECT_EQ(ui.selected_scout, -1);
    EXPECT_EQ(ui.hovered_node, -1);
    EXPECT_FALSE(ui.wiring_mode);
    EXPECT_EQ(ui.wire_source_node, -1);
    EXPECT_FALSE(ui.tile_menu_open);
    EXPECT_EQ(ui.camera_x, w.base_x);
    EXPECT_EQ(ui.camera_y, w.base_y);
    EXPECT_EQ(ui.last_autosave_hour, w.hours_elapsed);
}

TEST(MainMenu, StartUpShowsTheMenuAndEscapeCannotLeaveItBeforeAGame) {
    UiHarness h(HarnessGame::Sandbox, /*leave_menu=*/false);
    h.frames(2);
    EXPECT_TRUE(h.ui->in_main_menu);
    EXPECT_TRUE(screen_has_text("Q U E L M A R O N"));
    for (const char* entry : {"NEW GAME", "LOAD GAME", "SETTINGS", "COMPENDIUM", "EXIT"}) {
        EXPECT_TRUE(screen_has_text(entry)) << entry;
    }
    EXPECT_FALSE(screen_has_text("RETURN TO GAME"));
    EXPECT_TRUE(screen_has_text("GEODESIC SURVEY FEED"));

    // Before any game runs, Escape on page 0 does nothing. On a sub-page it steps back to page 0:
    // NEW GAME opens page 1, and Escape returns to 0 while the menu stays open.
    h.tap(keys::kEscape);
    EXPECT_TRUE(h.ui->in_main_menu);
    ASSERT_TRUE(click_drawn_text(h, "NEW GAME"));
    EXPECT_EQ(h.ui->menu_page, 1);
    h.tap(keys::kEscape);
    EXPECT_EQ(h.ui->menu_page, 0);
    EXPECT_TRUE(h.ui->in_main_menu);
    h.tap(keys::kEscape);
    EXPECT_TRUE(h.ui->in_main_menu);

    // Once a game runs, Escape on the first page goes back to it, and RETURN TO GAME shows.
    h.ui->game_started = true;
    h.frame();
    EXPECT_TRUE(screen_has_text("RETURN TO GAME"));
    h.tap(keys::kEscape);
    EXPECT_FALSE(h.ui->in_main_menu);
    // Reopened by hand, since Escape just closed it; the frame that follows draws RETURN TO GAME
    // so the click can find it.
    h.ui->in_main_menu = true;
    h.frame();
    ASSERT_TRUE(click_drawn_text(h, "RETURN TO GAME"));
    EXPECT_FALSE(h.ui->in_main_menu);
}

TEST(MainMenu, EntriesOpenAndCloseTheirPages) {
    UiHarness h(HarnessGame::Sandbox, false);
    h.frame();
    ASSERT_TRUE(click_drawn_text(h, "NEW GAME"));
    EXPECT_EQ(h.ui->menu_page, 1);
    EXPECT_TRUE(screen_has_text("NEW EXPEDITION // SELECT OPERATION MODE"));
    // Clicking the entry of the page already open closes it, so NEW GAME twice goes 1 then 0. LOAD
    // GAME opens page 2, and its [X] brings the menu back to 0.
    ASSERT_TRUE(click_drawn_text(h, "NEW GAME"));
    EXPECT_EQ(h.ui->menu_page, 0);
    ASSERT_TRUE(click_drawn_text(h, "NEW GAME"));
    ASSERT_TRUE(click_drawn_text(h, "LOAD GAME"));
    EXPECT_EQ(h.ui->menu_page, 2);
    EXPECT_TRUE(screen_has_text("LOAD EXPEDITION // SAVED ARCHIVES (.COL)"));
    ASSERT_TRUE(click_drawn_text(h, "[X]"));
    EXPECT_EQ(h.ui->menu_page, 0);

    // The edit copy is set apart from the live scale (0.9 against 1.1), so the check below shows
    // that opening SETTINGS copies font_scale into font_scale_edit.
    h.ui->font_scale = 1.1f;
    h.ui->font_scale_edit = 0.9f;
    ASSERT_TRUE(click_drawn_text(h, "SETTINGS"));
    EXPECT_EQ(h.ui->menu_page, 3);
    EXPECT_FLOAT_EQ(h.ui->font_scale_edit, 1.1f);
    ASSERT_TRUE(click_drawn_text(h, "COMPENDIUM"));
    EXPECT_EQ(h.ui->menu_page, 4);

    // EXIT only raises quit_requested; the menu stays shown.
    ASSERT_TRUE(click_drawn_text(h, "EXIT"));
    EXPECT_TRUE(h.ui->quit_requested);
    EXPECT_TRUE(h.ui->in_main_menu);
}

// A number typed into the colonist slider (Ctrl+click, then the digits) is held to the slider's
// range like a drag, so a campaign never starts with more colonists than the form offers.
TEST(MainMenu, AColonistCountTypedIntoTheSliderIsHeldToItsRange) {
    UiHarness h(HarnessGame::Sandbox, false);
    h.frame();
    ASSERT_TRUE(click_drawn_text(h, "NEW GAME"));
    ASSERT_TRUE(click_drawn_text(h, "CAMPAIGN: LANDFALL SURVIVAL"));
    h.frames(2);
    const std::vector<testing::TextHit> label = find_screen_texts("Starting Colonists");
    ASSERT_EQ(label.size(), 1u);
    h.key_down(keys::kLeftControl);
    // Ctrl+click turns the slider into a text field, and the digits typed replace its value. The
    // click lands 30 px left of the label because the label is drawn right of the slider.
    h.click(label[0].min.x - 30.0f, label[0].centre().y);   // on the slider, left of its label
    h.key_up(keys::kLeftControl);
    h.type("99999");
    h.tap(keys::kEnter);
    // The typed 99999 is clamped to 60, the slider's top, and the launched campaign then has
    // exactly 60 people.
    ASSERT_EQ(h.ui->new_game_colonists, 60);
    ASSERT_TRUE(click_drawn_text(h, "[>> LAUNCH QUELMARON EXPEDITION <<]"));
    EXPECT_EQ(h.world.mode, GameMode::CAMPAIGN);
    EXPECT_EQ(h.world.people.size(), 60u);
}

TEST(MainMenu, NewExpeditionLaunchesTheChosenModeSeedAndColonists) {
    struct Case {
        int32_t mode;        // the form's mode: 0 campaign, 1 sandbox
        int32_t seed;        // typed
        int32_t colonists;
        uint32_t launched;   // the terrain's seed afterwards
        bool all_tiers;
        float zoom;
        const char* toast;
    };
    // Seeds -5 and 0 both launch terrain seed 1. Toasts are matched as prefixes, so the shorter
    // texts in the second and fourth cases check only the opening words. Sandbox turns
    // show_all_tiers on and zooms to 20; campaign turns it off and zooms to 21.
    const Case cases[] = {
        {0, 4242, 22, 4242, false, 21.0f, "LANDFALL CAMPAIGN STARTED \xE2\x80\x94 COMPLETE TIER I COMMISSIONS"},
        {0, -5, 15, 1, false, 21.0f, "LANDFALL CAMPAIGN STARTED"},
        {1, 0, 30, 1, true, 20.0f, "SANDBOX MASTER TERMINAL INITIALIZED \xE2\x80\x94 ALL 1,684 ROLES UNLOCKED"},
        {1, 99001, 40, 99001, true, 20.0f, "SANDBOX MASTER TERMINAL"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "mode " << c.mode << " seed " << c.seed);
        UiHarness h(HarnessGame::Sandbox, false);
        // Tier display and pause start opposite to what a launch must leave, so the checks below
        // prove the launch sets show_all_tiers and unpauses.
        h.ui->show_all_tiers = !c.all_tiers;
        h.ui->paused = true;
        dirty_selection(*h.ui);
        h.frame();
        ASSERT_TRUE(click_drawn_text(h, "NEW GAME"));
        ASSERT_TRUE(click_drawn_text(h, c.mode == 0 ? "CAMPAIGN: LANDFALL SURVIVAL" : "SANDBOX: 24-UNIT MASTER TERMINAL"));
        EXPECT_EQ(h.ui->new_game_mode, c.mode);
        // The colonist slider shows in campaign mode only.
        EXPECT_EQ(screen_has_text("Starting Colonists"), c.mode == 0);
        // The seed and colonist count are written straight into the form's fields, and a frame is
        // drawn before the launch. Instant construction is left off: campaign keeps instant_build
        // off, while sandbox is expected to turn it on anyway.
        h.ui->new_game_seed = c.seed;
        h.ui->new_game_colonists = c.colonists;
        h.ui->new_game_instant_construction = false;
        h.frame();
        ASSERT_TRUE(click_drawn_text(h, "[>> LAUNCH QUELMARON EXPEDITION <<]"));

        const ColonyWorld& w = h.world;
        EXPECT_EQ(w.mode, c.mode == 0 ? GameMode::CAMPAIGN : GameMode::SANDBOX);
        EXPECT_EQ(w.terrain.seed, c.launched);
        if (c.mode == 0) {
            EXPECT_EQ(static_cast<int32_t>(w.people.size()), c.colonists);
            EXPECT_FALSE(w.instant_build);
        } else {
            EXPECT_TRUE(w.instant_build);
        }
        EXPECT_EQ(h.ui->show_all_tiers, c.all_tiers);
        EXPECT_FLOAT_EQ(h.ui->zoom, c.zoom);
        // rfind with position 0 returns 0 only when toast_text starts with c.toast, so this is a
        // prefix match.
        EXPECT_EQ(h.ui->toast_text.rfind(c.toast, 0), 0u) << h.ui->toast_text;
        EXPECT_FLOAT_EQ(h.ui->toast_timer, kToastSeconds);
        EXPECT_FALSE(h.ui->in_main_menu);
        EXPECT_EQ(h.ui->menu_page, 0);
        EXPECT_TRUE(h.ui->game_started);
        EXPECT_FALSE(h.ui->paused);
        expect_selection_reset(*h.ui, w);
        // Besides matching the world's hours, the autosave hour must be 0, the clock of a fresh
        // game.
        EXPECT_EQ(h.ui->last_autosave_hour, 0);
    }
}

TEST(MainMenu, RandomizeIsAFixedFunctionOfTheClock) {
    // From the 1.0e6 case below, the seed is clock times 9973, taken modulo 899999 in 64 bits,
    // plus 100000. Clock 0 gives 100000 and clock 1 gives 9973 + 100000 = 109973. The remainder is
    // at most 899998, so seeds lie in [100000, 999998].
    EXPECT_EQ(randomized_seed(0.0f), 100000);
    EXPECT_EQ(randomized_seed(1.0f), 109973);
    // Hours into a run the product no longer fits 32 bits; the seed stays in its range.
    for (float clock : {215330.0f, 1.0e6f, 3.0e7f, 1.0e30f, -7.0f, -1.0e30f, std::nanf("")}) {
        const int32_t s = randomized_seed(clock);
        EXPECT_GE(s, 100000) << clock;
        EXPECT_LE(s, 999998) << clock;
    }
    // 9973 × 1,000,000 = 9,973,000,000, which is more than an int32 holds, so the product must be
    // formed in 64 bits before the modulus.
    EXPECT_EQ(randomized_seed(1.0e6f), static_cast<int32_t>(9973000000LL % 899999 + 100000));

    UiHarness h(HarnessGame::Sandbox, false);
    h.frame();
    ASSERT_TRUE(click_drawn_text(h, "NEW GAME"));
    ASSERT_TRUE(click_drawn_text(h, "Randomize"));
    // Randomize uses the interface's anim_clock at the moment of the click.
    EXPECT_EQ(h.ui->new_game_seed, randomized_seed(h.ui->anim_clock));
}

// Two saves of different games in the test's folder.
void make_two_saves(UiHarness& h) {
    // alpha holds the starting sandbox and beta a campaign of seed 777 with 20 colonists. A
    // sandbox is then restarted, so loading beta has to change mode, seed and head count.
    ASSERT_TRUE(h.world.save_to_file("saves/alpha.col"));
    h.world.start_new_game(GameMode::CAMPAIGN, 777, 20, true);
    ASSERT_TRUE(h.world.save_to_file("saves/beta.col"));
    h.world.start_new_game(GameMode::SANDBOX, kDefaultTerrainSeed, 85, true);
}

TEST(MainMenu, LoadPageListsTheSavesWithTheirSummariesAndLoadsOne) {
    UiHarness h(HarnessGame::Sandbox, false);
    make_two_saves(h);
    h.frame();
    ASSERT_TRUE(click_drawn_text(h, "LOAD GAME"));
    // No game started from the interface yet: the list only.
    EXPECT_FALSE(screen_has_text("Save Current Expedition Snapshot:"));
    for (const SaveSlotInfo& slot : h.world.list_saves("saves")) {
        EXPECT_TRUE(screen_has_text("[" + slot.file_name + "]")) << slot.file_name;
        EXPECT_TRUE(screen_has_text(slot.summary)) << slot.summary;
    }
    // The [LOAD] button on beta's line.
    const auto rows = find_screen_texts("[beta.col]");
    ASSERT_EQ(rows.size(), 1u);
    const auto buttons = find_screen_texts("[LOAD]");
    ASSERT_EQ(buttons.size(), 2u);
    // Each save has its own [LOAD] button; the one whose centre lies within 4 px vertically of
    // beta's row is chosen, otherwise the other one.
    size_t pick = std::fabs(buttons[0].centre().y - rows[0].centre().y) < 4.0f ? 0 : 1;
    dirty_selection(*h.ui);
    h.ui->zoom = 33.0f;
    h.ui->paused = true;
    h.click(buttons[pick].centre().x, buttons[pick].centre().y);
    h.finish_load();

    EXPECT_EQ(h.world.mode, GameMode::CAMPAIGN);
    EXPECT_EQ(h.world.terrain.seed, 777u);
    EXPECT_EQ(h.world.people.size(), 20u);
    EXPECT_FALSE(h.ui->in_main_menu);
    EXPECT_EQ(h.ui->menu_page, 0);
    EXPECT_TRUE(h.ui->game_started);
    EXPECT_EQ(h.ui->toast_text, "LOADED [beta.col]");
    expect_selection_reset(*h.ui, h.world);
    // A load leaves the zoom and the pause as they were.
    EXPECT_FLOAT_EQ(h.ui->zoom, 33.0f);
    EXPECT_TRUE(h.ui->paused);
}

TEST(MainMenu, TheSaveListIsCachedAndFollowsSavesMadeElsewhereWithinASecond) {
    UiHarness h(HarnessGame::Sandbox, false);
    h.frame();
    ASSERT_TRUE(click_drawn_text(h, "LOAD GAME"));
    // An empty saves folder shows this message in place of the list.
    EXPECT_TRUE(screen_has_text("No saved expeditions found in [saves/]."));

    // A save written behind the interface's back (F5, the autosave): not re-read every frame,
    // but listed within a second.
    ASSERT_TRUE(h.world.save_to_file("saves/quicksave.col"));
    // One frame after a save written outside the page, the cached list still lacks it. The 65
    // frames that follow are expected to span the cache's refresh, after which the file is listed.
    h.frame();
    EXPECT_FALSE(screen_has_text("[quicksave.col]"));
    h.frames(65);
    EXPECT_TRUE(screen_has_text("[quicksave.col]"));

    // A save from the page itself is listed in the frame after it is written.
    h.ui->game_started = true;
    // save_name is a fixed char array; snprintf keeps the name within its size and terminates it.
    std::snprintf(h.ui->save_name, sizeof h.ui->save_name, "%s", "menu slot");
    h.frame();
    ASSERT_TRUE(click_drawn_text(h, "[SAVE NOW]"));
    h.finish_saves();
    EXPECT_EQ(h.ui->toast_text, "SAVED TO [saves/menu slot.col]");
    EXPECT_TRUE(std::filesystem::exists("saves/menu slot.col"));
    h.frame();
    EXPECT_TRUE(screen_has_text("[menu slot.col]"));

    // A hostile name stays inside the saves folder.
    std::snprintf(h.ui->save_name, sizeof h.ui->save_name, "%s", "../../etc/x");
    h.frame();
    ASSERT_TRUE(click_drawn_text(h, "[SAVE NOW]"));
    h.finish_saves();
    EXPECT_EQ(h.ui->toast_text, "SAVED TO [saves/_._etc_x.col]");
    EXPECT_TRUE(std::filesystem::exists("saves/_._etc_x.col"));
}

TEST(MainMenu, ADamagedOrVanishedSaveShowsLoadFailedAndLeavesTheGameAsItWas) {
    struct Case {
        const char* file;
        const char* content;   // null: the file vanishes after it was listed
        const char* error;
    };
    const Case cases[] = {
        {"damaged.col", "COLONY_SAVE_V1\nGARBAGE\tLINE\n", "Save file has no readable HEADER record: "},
        {"vanished.col", nullptr, "Cannot open save file: "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        UiHarness h(HarnessGame::Sandbox, false);
        const std::string path = std::string("saves/") + c.file;
        if (c.content) {
            std::filesystem::create_directories("saves");
            // The temporary stream is destroyed at the end of the statement, which flushes and
            // closes the file before the page lists it.
            std::ofstream(path) << c.content;
        } else {
            // A real save is written so that it gets listed; it is deleted after the list is drawn
            // but before [LOAD] is clicked.
            ASSERT_TRUE(h.world.save_to_file(path));
        }
        h.ui->selected_node = 2;
        h.ui->camera_x = 50.0f;
        const size_t sites = h.world.sites.size();
        const int32_t hours = h.world.hours_elapsed;
        h.frame();
        ASSERT_TRUE(click_drawn_text(h, "LOAD GAME"));
        ASSERT_TRUE(screen_has_text(std::string("[") + c.file + "]"));
        if (!c.content) std::filesystem::remove(path);
        ASSERT_TRUE(click_drawn_text(h, "[LOAD]"));
        h.finish_load();

        // The toast shows the error text followed by the file's path. The menu stays on the load
        // page, and the selection, camera and world are all untouched.
        EXPECT_EQ(h.ui->toast_text, "LOAD FAILED: " + std::string(c.error) + path);
        EXPECT_TRUE(h.ui->in_main_menu);
        EXPECT_EQ(h.ui->menu_page, 2);
        EXPECT_FALSE(h.ui->game_started);
        EXPECT_EQ(h.ui->selected_node, 2);
        EXPECT_FLOAT_EQ(h.ui->camera_x, 50.0f);
        EXPECT_EQ(h.world.sites.size(), sites);
        EXPECT_EQ(h.world.hours_elapsed, hours);
    }
}

// Scrolls the settings page until the text shows; false when it never does.
bool scroll_to(UiHarness& h, const char* text) {
    // Up to 30 wheel steps down at the screen's centre, each followed by a frame so the scrolled
    // layout is drawn before the text is searched again.
    for (int k = 0; k < 30; ++k) {
        if (screen_has_text(text)) return true;
        h.wheel(h.ui->display_w * 0.5f, h.ui->display_h * 0.5f, -1.0f);
        h.frame();
    }
    return screen_has_text(text);
}

TEST(MainMenu, SettingsControlsChangeTheirFields) {
    UiHarness h(HarnessGame::Sandbox, false);
    h.frame();
    ASSERT_TRUE(click_drawn_text(h, "SETTINGS"));
    EXPECT_TRUE(screen_has_text("SETTINGS // DISPLAY, CARTOGRAPHY & SIMULATION"));

    ASSERT_TRUE(click_drawn_text(h, "Mute"));
    EXPECT_FLOAT_EQ(h.ui->soundtrack.volume, 0.0f);
    ASSERT_TRUE(click_drawn_text(h, "50%"));
    EXPECT_FLOAT_EQ(h.ui->soundtrack.volume, 0.5f);
    EXPECT_TRUE(screen_has_text("Soundtrack Status:"));

    ASSERT_TRUE(click_drawn_text(h, "125%"));
    EXPECT_FLOAT_EQ(h.ui->font_scale, 1.25f);
    EXPECT_FLOAT_EQ(h.ui->font_scale_edit, 1.25f);
    ASSERT_TRUE(click_drawn_text(h, "100%", 1));   // the second "100%" is the font preset
    EXPECT_FLOAT_EQ(h.ui->font_scale, 1.0f);

    // The checkbox leaves fullscreen as it is and only files a request to toggle it.
    ASSERT_TRUE(click_drawn_text(h, "Borderless Fullscreen Window (F11)"));
    EXPECT_FALSE(h.ui->fullscreen);
    EXPECT_TRUE(h.ui->fullscreen_toggle_requested);

    // The font slider changes the interface only when it is let go.
    const auto label = find_screen_texts("HUD & Font Scale");
    ASSERT_EQ(label.size(), 1u);
    const float sy = label[0].centre().y;
    const float sx = label[0].min.x - 8.0f;   // the right end of the slider's frame
    // The mouse is put 100 px left of the slider's right end, pressed, moved to the end and held
    // for two frames. While held, the edit copy climbs above 1.2 and font_scale stays 1.0; on
    // release font_scale takes the edited value.
    h.io().MousePos = ImVec2(sx - 100.0f, sy);
    h.frame();
    h.io().MouseDown[0] = true;
    h.frame();
    h.io().MousePos = ImVec2(sx, sy);
    h.frames(2);
    EXPECT_GT(h.ui->font_scale_edit, 1.2f);
    EXPECT_FLOAT_EQ(h.ui->font_scale, 1.0f);
    h.io().MouseDown[0] = false;
    h.frame();
    EXPECT_FLOAT_EQ(h.ui->font_scale, h.ui->font_scale_edit);
    // Back to 1.0, so the controls below are found at the layout the rest of the test expects.
    h.ui->font_scale = h.ui->font_scale_edit = 1.0f;
    h.frame();

    // The first click, on the current theme's name, opens the choice; the second picks the dark
    // theme, which is theme 1.
    ASSERT_TRUE(click_drawn_text(h, "1872 R.K. Halvory Survey Vellum (Cream)"));
    ASSERT_TRUE(click_drawn_text(h, "Dark EWD Ekistics (Carbon & Bone)"));
    EXPECT_EQ(h.ui->theme, 1);

    // The lower controls sit below the first screen of the page, so each is scrolled into view
    // before it is clicked.
    ASSERT_TRUE(scroll_to(h, "Escarpment Slope Hachures"));
    ASSERT_TRUE(click_drawn_text(h, "Escarpment Slope Hachures"));
    EXPECT_FALSE(h.ui->show_hachures);
    ASSERT_TRUE(scroll_to(h, "Instant Blueprint Construction (In-Game)"));
    const bool instant = h.world.instant_build;
    ASSERT_TRUE(click_drawn_text(h, "Instant Blueprint Construction (In-Game)"));
    EXPECT_NE(h.world.instant_build, instant);
    // Same pattern: the current interval opens the choice, and the 7-day entry sets 168 hours.
    ASSERT_TRUE(click_drawn_text(h, "Every 24 Hours (1 Day)"));
    ASSERT_TRUE(click_drawn_text(h, "Every 168 Hours (7 Days)"));
    EXPECT_EQ(h.ui->autosave_interval_hours, 168);
}

TEST(MainMenu, ResetRestoresExactlyTheSettingsDefaults) {
    UiHarness h(HarnessGame::Sandbox, false);
    ControlRoomUI& ui = *h.ui;
    // Every reset field is moved off its default first. The five fields set under the next comment
    // are outside the reset, so the checks confirm it leaves them alone.
    ui.soundtrack.volume = 0.1f;
    ui.font_scale = ui.font_scale_edit = 1.3f;
    ui.pan_speed = 2.0f;
    ui.zoom_sensitivity = 0.5f;
    ui.theme = 1;
    ui.show_contours = ui.show_hachures = ui.show_hydrography = ui.show_biome_symbols = false;
    ui.fog_of_war = ui.show_survey_grid = ui.show_tile_mesh = ui.show_pin_callouts = false;
    ui.autosave_interval_hours = 0;
    // Not settings of the reset.
    ui.fullscreen = false;
    ui.show_commission_tracker = false;
    h.world.instant_build = false;
    ui.zoom = 40.0f;
    ui.sim_speed = 8;
    h.frame();
    ASSERT_TRUE(click_drawn_text(h, "SETTINGS"));
    ASSERT_TRUE(scroll_to(h, "Reset All Settings to Default"));
    ASSERT_TRUE(click_drawn_text(h, "Reset All Settings to Default"));

    // Defaults: volume 0.8, font scale 1.0, pan speed and zoom sensitivity 1.0, theme 0, all eight
    // map layers on, autosave every 24 hours.
    EXPECT_FLOAT_EQ(ui.soundtrack.volume, 0.8f);
    EXPECT_FLOAT_EQ(ui.font_scale, 1.0f);
    EXPECT_FLOAT_EQ(ui.font_scale_edit, 1.0f);
    EXPECT_FLOAT_EQ(ui.pan_speed, 1.0f);
    EXPECT_FLOAT_EQ(ui.zoom_sensitivity, 1.0f);
    EXPECT_EQ(ui.theme, 0);
    for (bool flag : {ui.show_contours, ui.show_hachures, ui.show_hydrography, ui.show_biome_symbols, ui.fog_of_war,
                      ui.show_survey_grid, ui.show_tile_mesh, ui.show_pin_callouts}) {
        EXPECT_TRUE(flag);
    }
    EXPECT_EQ(ui.autosave_interval_hours, 24);
    EXPECT_FALSE(ui.fullscreen);
    EXPECT_FALSE(ui.show_commission_tracker);
    EXPECT_FALSE(h.world.instant_build);
    EXPECT_FLOAT_EQ(ui.zoom, 40.0f);
    EXPECT_EQ(ui.sim_speed, 8);
}

// ---- the backdrop ----

TEST(MainMenuBackdrop, CaptionFollowsTheDriftAndOverlaysSwitchLayers) {
    UiHarness h(HarnessGame::Sandbox, false);
    h.ui->anim_clock = -h.dt;   // the frame adds dt: the clock reads 0 while drawing
    h.frame();
    // At clock 0 the backdrop is centred on tile (18, 10); the caption prints the elevation there
    // to one decimal.
    const float e = h.world.terrain.sample_elevation_m(18.0f, 10.0f);
    char caption[128];
    std::snprintf(caption, sizeof caption,
                  "GEODESIC SURVEY FEED // SECTOR (+18.0, +10.0) // ELEVATION %.1fm // 1,684 ROLES ONLINE", e);
    EXPECT_TRUE(screen_has_text(caption)) << caption;
    const auto hits = find_screen_texts(caption);
    ASSERT_EQ(hits.size(), 1u);
    // The caption is right-aligned 24 px from the display's right edge, within 2 px.
    EXPECT_NEAR(hits[0].max.x, h.ui->display_w - 24.0f, 2.0f);

    // Contour labels are drawn with contours on and vanish with every layer off.
    auto background_vertices = [] {
        // The first draw list of the last frame is taken as the backdrop's; with no lists the
        // count is 0.
        ImDrawData* d = ImGui::GetDrawData();
        return d->CmdListsCount > 0 ? d->CmdLists[0]->VtxBuffer.Size : 0;
    };
    const int full = background_vertices();
    ControlRoomUI& ui = *h.ui;
    // With these five layers off, fewer than a quarter of the vertices remain while the caption
    // still draws; turning only the grid back on adds vertices again.
    ui.show_contours = ui.show_hachures = ui.show_hydrography = ui.show_biome_symbols = ui.show_survey_grid = false;
    h.frame();
    const int bare = background_vertices();
    EXPECT_LT(bare, full / 4);
    EXPECT_TRUE(screen_has_text("GEODESIC SURVEY FEED"));
    ui.show_survey_grid = true;
    h.frame();
    EXPECT_GT(background_vertices(), bare);
}

// The flow dots of the water tiles: each runs down its own tile and never leaves it, also where
// the phase (3x + 7y + 7t) is negative.
TEST(MainMenuBackdrop, FlowDotsStayInsideTheirWaterTiles) {
    UiHarness h(HarnessGame::Sandbox, false);
    ControlRoomUI& ui = *h.ui;
    // Hydrography stays on so the flow dots are drawn, and the other layers are turned off to keep
    // the vertex buffer small.
    ui.show_contours = ui.show_hachures = ui.show_biome_symbols = ui.show_survey_grid = false;
    ui.anim_clock = -h.dt;   // draws at clock 0: view centre (18, 10)
    h.frame();

    // The centres of the drawn dots: runs of vertices in the dot's colour.
    const uint32_t dot = (ui.palette().info & 0x00FFFFFFu) | (178u << 24);
    const ImDrawList* bg = ImGui::GetDrawData()->CmdLists[0];
    std::vector<ImVec2> drawn;
    ImVec2 sum(0.0f, 0.0f);
    int count = 0;
    ImVec2 first;
    // Averages the collected run of vertices into one dot centre, then starts a fresh run.
    auto flush = [&] {
        if (count > 0) drawn.push_back(ImVec2(sum.x / count, sum.y / count));
        sum = ImVec2(0.0f, 0.0f);
        count = 0;
    };
    for (const ImDrawVert& v : bg->VtxBuffer) {
        if (v.col != dot) continue;
        // A vertex more than 4 px from the run's first vertex starts a new dot, so dots that sit
        // next to each other in the buffer are kept apart.
        if (count > 0 && (std::fabs(v.pos.x - first.x) > 4.0f || std::fabs(v.pos.y - first.y) > 4.0f)) flush();
        if (count == 0) first = v.pos;
        sum.x += v.pos.x;
        sum.y += v.pos.y;
        ++count;
    }
    flush();

    // Where they belong: down from the top of each water tile by the phase's remainder in [0, s).
    const float W = ui.display_w, H = ui.display_h;
    // Tile size is W/58 held to [22, 34]: W = 1280 gives about 22.07, and W = 2560 gives 44.1,
    // which is clamped to 34. The view spans 0.54 W/s tiles left of centre and 0.46 W/s right; the
    // loops go one tile past each side.
    const float s = std::clamp(W / 58.0f, 22.0f, 34.0f);
    const float cx = 18.0f, cy = 10.0f;
    std::vector<ImVec2> expected;
    int negative_phases = 0;
    const int x0 = int(std::floor(cx - 0.54f * W / s)), x1 = int(std::ceil(cx + 0.46f * W / s));
    const int y0 = int(std::floor(cy - 0.5f * H / s)), y1 = int(std::ceil(cy + 0.5f * H / s));
    for (int y = y0 - 1; y <= y1 + 1; ++y) {
        for (int x = x0 - 1; x <= x1 + 1; ++x) {
            const TileFeature f = h.world.terrain.sample_feature(x, y);
            // Only river channel, rapids and spring head tiles carry a flow dot.
            if (f != TileFeature::RIVER_CHANNEL && f != TileFeature::RAPIDS && f != TileFeature::SPRING_HEAD) continue;
            const double phase = 3.0 * x + 7.0 * y;
            negative_phases += phase < 0.0 ? 1 : 0;
            // fmod keeps the dividend's sign, so a negative phase gives a negative remainder, and
            // adding s brings it into [0, s). With x = -5, y = 0 and s = 22, the phase is -15,
            // fmod gives -15, and r = 7.
            double r = std::fmod(phase, double(s));
            if (r < 0.0) r += s;
            // The dot sits on the tile's horizontal centre, r pixels below the tile's top edge.
            expected.push_back(ImVec2((x + 0.5f - cx) * s + 0.54f * W, (y - cy) * s + 0.5f * H + float(r)));
        }
    }
    // Guards that the negative-remainder branch above was actually exercised by this view.
    ASSERT_GT(negative_phases, 0) << "the view holds no water tile with a negative phase";
    // Each expected dot must match a drawn centre within 0.5 px on both axes, and the counts must
    // agree.
    ASSERT_EQ(drawn.size(), expected.size());
    for (const ImVec2& e : expected) {
        bool found = false;
        for (const ImVec2& d : drawn) found = found || (std::fabs(d.x - e.x) < 0.5f && std::fabs(d.y - e.y) < 0.5f);
        EXPECT_TRUE(found) << e.x << ", " << e.y;
    }
}

}  // namespace
}  // namespace colony
