// The colony archive window: safe save names, saving, overwriting and loading, failures, and loads read aside while the game draws.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "ui_harness.h"
#include "ui_keys.h"
#include "worker_pool.h"

namespace colony {
namespace {

namespace fs = std::filesystem;
using testing::BusyPool;
using testing::click_drawn_text;
using testing::find_screen_texts;
using testing::HarnessGame;
using testing::screen_has_text;
using testing::UiHarness;

TEST(SafeSaveName, KeepsEveryNameInsideTheSavesFolder) {
    const struct {
        const char* typed;
        const char* file;
    } cases[] = {
        {"../x", "_x.col"},
        {"/tmp/x", "_tmp_x.col"},
        {"a\\b", "a_b.col"},
        {".hidden", "hidden.col"},
        {"", "colony_save.col"},
        {"ok name", "ok name.col"},
        {"../../etc/x", "_._etc_x.col"},
        {"x.col", "x.col.col"},
        {"a..b", "a.b.col"},
        {"name.", "name.col"},
        {"   ", "colony_save.col"},
        {"....", "colony_save.col"},
        {"colony_save_1", "colony_save_1.col"},
        {"Fort-7 v2.1", "Fort-7 v2.1.col"},
        {"\xC3\xA9t\xC3\xA9", "_t_.col"},
        {"tab\there\n", "tab_here_.col"},
        {"%s%n", "_s_n.col"},
    };
    for (const auto& c : cases) {
        const std::string file = safe_save_file_name(c.typed);
        EXPECT_EQ(file, c.file) << c.typed;
        EXPECT_EQ(file.find('/'), std::string::npos);
        EXPECT_EQ(file.find('\\'), std::string::npos);
        EXPECT_EQ(file.find(".."), std::string::npos);
        EXPECT_NE(file.front(), '.');
        EXPECT_EQ(save_path_for_name(c.typed), "saves/" + file);
    }
}

// Every regular file below the working folder, as relative paths.
std::set<std::string> files_below_cwd() {
    std::set<std::string> out;
    for (const auto& e : fs::recursive_directory_iterator("."))
        if (e.is_regular_file()) out.insert(fs::relative(e.path(), ".").string());
    return out;
}

TEST(ColonyArchive, HostileNamesWriteOnlyInsideSavesUnderTheirSafeName) {
    UiHarness h(HarnessGame::Sandbox);
    h.ui->show_save_load = true;
    h.frame();
    EXPECT_TRUE(screen_has_text("COLONY ARCHIVE"));
    EXPECT_TRUE(screen_has_text("No .col save files found yet."));
    std::set<std::string> expected;
    for (const char* typed : {"../x", "/tmp/x", "a\\b", ".hidden", "", "ok name"}) {
        SCOPED_TRACE(typed);
        std::snprintf(h.ui->save_name, sizeof h.ui->save_name, "%s", typed);
        ASSERT_TRUE(click_drawn_text(h, "[SAVE COLONY]"));
        h.finish_saves();
        const std::string path = save_path_for_name(typed);
        EXPECT_EQ(h.ui->toast_text, "SAVED COLONY TO [" + path + "]");
        EXPECT_FLOAT_EQ(h.ui->toast_timer, kToastSeconds);
        expected.insert(path);
        // The list follows a save from the window at once.
        h.frame();
        EXPECT_TRUE(screen_has_text("[" + safe_save_file_name(typed) + "]"));
    }
    EXPECT_EQ(files_below_cwd(), expected);
}

TEST(ColonyArchive, OverwriteAndLoadRoundTrip) {
    UiHarness h(HarnessGame::Sandbox);
    std::snprintf(h.ui->save_name, sizeof h.ui->save_name, "%s", "alpha");
    h.ui->show_save_load = true;
    ASSERT_TRUE(click_drawn_text(h, "[SAVE COLONY]"));
    h.finish_saves();
    ASSERT_TRUE(fs::exists("saves/alpha.col"));

    // The game moves on and is written over the same file.
    for (int k = 0; k < 3; ++k) h.world.tick_hour();
    const int32_t hours = h.world.hours_elapsed;
    const size_t sites = h.world.sites.size();
    const size_t routes = h.world.routes.size();
    ASSERT_TRUE(click_drawn_text(h, "[OVERWRITE]"));
    h.finish_saves();
    EXPECT_EQ(h.ui->toast_text, "OVERWROTE [alpha.col]");

    // Another game replaces it; the overwritten file brings the colony back.
    h.world.start_new_game(GameMode::CAMPAIGN, 4321, 20, true);
    h.ui->selected_node = 1;
    h.ui->selected_scout = 0;
    h.ui->wiring_mode = true;
    h.ui->tile_menu_open = true;
    h.ui->game_started = false;
    h.ui->camera_x = -700.0f;
    ASSERT_TRUE(click_drawn_text(h, "[LOAD]"));
    h.finish_load();
    EXPECT_EQ(h.ui->toast_text, "LOADED [alpha.col]");
    EXPECT_EQ(h.world.mode, GameMode::SANDBOX);
    EXPECT_EQ(h.world.terrain.seed, kDefaultTerrainSeed);
    EXPECT_EQ(h.world.hours_elapsed, hours);
    EXPECT_EQ(h.world.sites.size(), sites);
    EXPECT_EQ(h.world.routes.size(), routes);
    EXPECT_FALSE(h.ui->show_save_load);
    EXPECT_FALSE(h.ui->in_main_menu);
    EXPECT_TRUE(h.ui->game_started);
    EXPECT_EQ(h.ui->selected_node, -1);
    EXPECT_EQ(h.ui->selected_scout, -1);
    EXPECT_FALSE(h.ui->wiring_mode);
    EXPECT_FALSE(h.ui->tile_menu_open);
    EXPECT_EQ(h.ui->camera_x, h.world.base_x);
    EXPECT_EQ(h.ui->camera_y, h.world.base_y);
    EXPECT_EQ(h.ui->last_autosave_hour, hours);
    h.frame();
    EXPECT_FALSE(screen_has_text("COLONY ARCHIVE"));
}

TEST(ColonyArchive, FailedSavesAndLoadsChangeNothingButTheToast) {
    UiHarness h(HarnessGame::Sandbox);
    // A damaged save in the list.
    fs::create_directories("saves");
    std::ofstream("saves/broken.col") << "COLONY_SAVE_V1\nnot a record\n";
    h.ui->show_save_load = true;
    h.ui->selected_node = 2;
    h.ui->camera_x = 77.0f;
    const size_t sites = h.world.sites.size();
    ASSERT_TRUE(click_drawn_text(h, "[LOAD]"));
    h.finish_load();
    EXPECT_EQ(h.ui->toast_text.rfind("LOAD FAILED: ", 0), 0u) << h.ui->toast_text;
    EXPECT_TRUE(h.ui->show_save_load);
    EXPECT_EQ(h.ui->selected_node, 2);
    EXPECT_FLOAT_EQ(h.ui->camera_x, 77.0f);
    EXPECT_EQ(h.world.sites.size(), sites);

    // A save into a folder that cannot be made: the error reaches the toast and no file appears.
    fs::remove_all("saves");
    std::ofstream("saves") << "a plain file where the folder should be";
    ASSERT_TRUE(click_drawn_text(h, "[SAVE COLONY]"));
    h.finish_saves();
    EXPECT_EQ(h.ui->toast_text, "SAVE FAILED: Cannot open file for writing: saves/colony_save_1.col (Not a directory)");
    EXPECT_TRUE(fs::is_regular_file("saves"));
    h.frame();
    EXPECT_TRUE(screen_has_text("No .col save files found yet."));
}

TEST(ColonyArchive, WindowIsCentredOnFirstShowAndClosesWithItsButton) {
    UiHarness h(HarnessGame::Sandbox);
    h.ui->show_save_load = true;
    h.frame();
    const auto title = find_screen_texts("COLONY ARCHIVE");
    ASSERT_EQ(title.size(), 1u);
    // 600 x 440 at a 13-pixel font, centred in 1920 x 1080.
    EXPECT_NEAR(title[0].min.x, (1920.0f - 600.0f) / 2.0f, 40.0f);
    EXPECT_NEAR(title[0].min.y, (1080.0f - 440.0f) / 2.0f, 12.0f);
    // The close button at the title bar's right end.
    h.click((1920.0f + 600.0f) / 2.0f - 12.0f, title[0].centre().y);
    EXPECT_FALSE(h.ui->show_save_load);
}

// F9, the archive and the menu all load through one start and one adoption: the file is read on
// the worker pool while the game goes on drawing, paused, under a "LOADING" line; meanwhile a
// save or a second load is refused with a clear message; the world is swapped in by a frame after
// the read is done. A refused load shows why and leaves the running game as it was.
TEST(ColonyArchive, LoadsAreReadAsideAndAdoptedByALaterFrame) {
    if (WorkerPool::instance().worker_count() == 0) GTEST_SKIP() << "no worker threads: loads are read at once";
    UiHarness h(HarnessGame::Sandbox);
    h.ui->autosave_interval_hours = 0;
    const int32_t saved_hour = h.world.hours_elapsed;
    ASSERT_TRUE(h.world.save_to_file(kQuickSavePath));
    const std::string saved = [] {
        std::ifstream in(kQuickSavePath, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }();
    h.world.hours_elapsed += 50;
    h.ui->paused = false;
    h.ui->sim_speed = 168;
    {
        BusyPool busy;
        h.tap(keys::kF9);
        ASSERT_TRUE(load_in_progress(*h.ui));
        const int32_t at_load = h.world.hours_elapsed;
        h.frames(30);
        EXPECT_EQ(h.ui->toast_text, "LOADING [quicksave.col] ...");
        EXPECT_TRUE(screen_has_text("LOADING [quicksave.col] ..."));
        EXPECT_EQ(h.world.hours_elapsed, at_load);   // the clock waits for the load
        h.tap(keys::kF5);
        EXPECT_EQ(h.ui->toast_text, "SAVE FAILED: a load is under way ([quicksave.col]); wait for it to finish");
        ASSERT_TRUE(click_drawn_text(h, "[SAVE/LOAD]"));
        ASSERT_TRUE(click_drawn_text(h, "[LOAD]"));
        EXPECT_EQ(h.ui->toast_text, "LOAD FAILED: a load is under way ([quicksave.col]); wait for it to finish");
        EXPECT_TRUE(load_in_progress(*h.ui));
        // The refusals show for their time; then the "LOADING" line again.
        h.frames(static_cast<int>(kToastSeconds / h.dt) + 2);
        EXPECT_EQ(h.ui->toast_text, "LOADING [quicksave.col] ...");
        h.ui->paused = true;   // the frames after the load run no hours of their own
    }
    h.finish_load();
    EXPECT_EQ(h.ui->toast_text, "QUICK LOADED FROM [saves/quicksave.col]");
    EXPECT_EQ(h.world.hours_elapsed, saved_hour);
    EXPECT_FLOAT_EQ(h.ui->camera_x, h.world.base_x);
    {
        std::ifstream in(kQuickSavePath, std::ios::binary);
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), saved);   // the refused save wrote nothing
    }

    // A refused load: its reason in the toast, the running game as it was.
    std::ofstream(kQuickSavePath) << "COLONY_SAVE_V1\nHEADER\t0\t1\n";
    const size_t sites = h.world.sites.size();
    h.world.hours_elapsed += 5;
    h.ui->selected_node = 3;
    h.tap(keys::kF9);
    h.finish_load();
    EXPECT_EQ(h.ui->toast_text, "LOAD FAILED: Save file is incomplete (no end record): saves/quicksave.col");
    EXPECT_EQ(h.world.sites.size(), sites);
    EXPECT_EQ(h.world.hours_elapsed, saved_hour + 5);
    EXPECT_EQ(h.ui->selected_node, 3);
}

// The directives' settings that no file holds, typed while the file is read, hold in the game
// that lands: god mode and the locked weather are taken when the load is adopted, and this hour's
// temperature follows the lock; a lock released meanwhile lets the weather go again.
TEST(ColonyArchive, DirectivesTypedDuringALoadHoldInTheLoadedGame) {
    if (WorkerPool::instance().worker_count() == 0) GTEST_SKIP() << "no worker threads: loads are read at once";
    UiHarness h(HarnessGame::Sandbox);
    h.ui->autosave_interval_hours = 0;
    h.ui->paused = true;
    ASSERT_FALSE(h.world.immortal_colonists);
    ASSERT_TRUE(h.world.save_to_file(kQuickSavePath));
    {
        BusyPool busy;
        h.tap(keys::kF9);
        ASSERT_TRUE(load_in_progress(*h.ui));
        EXPECT_EQ(testing::run_line(h.ui->terminal, "decree god")[1],
                  "[OK] DIRECTIVE RATIFIED: Somatic invulnerability (Godmode) ENABLED.");
        EXPECT_EQ(testing::run_line(h.ui->terminal, "decree temp -12")[1],
                  "[OK] DIRECTIVE RATIFIED: Ambient temperature locked at -12 C.");
    }
    h.finish_load();
    EXPECT_EQ(h.ui->toast_text, "QUICK LOADED FROM [saves/quicksave.col]");
    EXPECT_TRUE(h.world.immortal_colonists);
    EXPECT_TRUE(h.world.weather_locked);
    EXPECT_FLOAT_EQ(h.world.locked_temperature_c, -12.0f);
    EXPECT_FLOAT_EQ(h.world.temperature_c, -12.0f);

    // Both switched off while the next load is read: off in the game that lands.
    {
        BusyPool busy;
        h.tap(keys::kF9);
        ASSERT_TRUE(load_in_progress(*h.ui));
        h.ui->terminal.execute("decree god");
        h.ui->terminal.execute("decree temp reset");
    }
    h.finish_load();
    EXPECT_FALSE(h.world.immortal_colonists);
    EXPECT_FALSE(h.world.weather_locked);
    ColonyWorld weather = h.world;
    weather.update_weather();
    EXPECT_FLOAT_EQ(h.world.temperature_c, weather.temperature_c);
    EXPECT_NE(h.world.temperature_c, -12.0f);
}

// Saves are written on the worker pool one after another, in the order asked for; one more may
// wait behind the one being written and a third is refused; a slow one shows its line; a load
// asked for meanwhile reads once they are on the disk, so F9 after F5 loads the game just saved.
TEST(ColonyArchive, SavesAreWrittenAsideInOrderAndALoadWaitsForThem) {
    if (WorkerPool::instance().worker_count() == 0) GTEST_SKIP() << "no worker threads: saves are written at once";
    UiHarness h(HarnessGame::Sandbox);
    h.ui->autosave_interval_hours = 0;
    h.ui->paused = true;
    int32_t second_hour = 0;
    {
        BusyPool busy;
        h.tap(keys::kF5);
        for (int k = 0; k < 3; ++k) h.world.tick_hour();
        second_hour = h.world.hours_elapsed;
        h.tap(keys::kF5);
        ASSERT_EQ(h.ui->pending_saves.size(), 2u);
        EXPECT_FALSE(fs::exists(kQuickSavePath));
        h.ui->show_save_load = true;
        ASSERT_TRUE(click_drawn_text(h, "[SAVE COLONY]"));
        EXPECT_EQ(h.ui->toast_text, "SAVE FAILED: saves of [quicksave.col] and [quicksave.col] are still being "
                                    "written; wait for them to finish");
        h.frames(static_cast<int>(kToastSeconds / h.dt) + 2);
        EXPECT_EQ(h.ui->toast_text, "SAVING [quicksave.col] ...");
        EXPECT_TRUE(screen_has_text("SAVING [quicksave.col] ..."));
        h.world.tick_hour();
        h.tap(keys::kF9);
        ASSERT_TRUE(load_in_progress(*h.ui));
        h.frames(3);
        EXPECT_FALSE(fs::exists("saves/colony_save_1.col"));
    }
    h.finish_load();
    EXPECT_FALSE(save_in_progress(*h.ui));
    EXPECT_EQ(h.ui->toast_text, "QUICK LOADED FROM [saves/quicksave.col]");
    EXPECT_EQ(h.world.hours_elapsed, second_hour);
    std::set<std::string> names;
    for (const auto& e : fs::directory_iterator("saves")) names.insert(e.path().filename());
    EXPECT_EQ(names, std::set<std::string>{"quicksave.col"});
}

// Leaving the game (EXIT, the window closed, a stop signal: the interface then goes) waits for the
// save being written, so the file on the disk is whole and the same as a save made at once.
TEST(ColonyArchive, LeavingTheGameWaitsForTheSaveBeingWritten) {
    UiHarness h(HarnessGame::Sandbox);
    h.ui->autosave_interval_hours = 0;
    h.ui->paused = true;
    ASSERT_TRUE(h.world.save_to_file("saves/at once.col"));
    {
        BusyPool busy;
        h.tap(keys::kF5);
        if (WorkerPool::instance().worker_count() > 0) {
            EXPECT_TRUE(save_in_progress(*h.ui));
        }
        h.ui.reset();
        const auto bytes = [](const char* path) {
            std::ifstream in(path, std::ios::binary);
            return std::string(std::istreambuf_iterator<char>(in), {});
        };
        EXPECT_EQ(bytes(kQuickSavePath), bytes("saves/at once.col"));
    }
}

}  // namespace
}  // namespace colony
