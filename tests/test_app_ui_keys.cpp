// The interface's keys and the map's mouse: every hotkey pressed and held, Escape's order, text fields, wheel zoom and drag panning.
#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <string>
#include <filesystem>
#include <vector>

#include "ui_harness.h"
#include "window_input.h"

namespace colony {
namespace {

using testing::HarnessGame;
using testing::UiHarness;

// Holds a key down for `n` frames, then releases it (one more frame).
void hold(UiHarness& h, int key, int n) {
    h.key_down(key);
    h.frames(n);
    h.key_up(key);
    h.frame();
}

// ---- global hotkeys ----

TEST(UiKeys, GlobalHotkeysActOncePerPressEvenWhenHeld) {
    UiHarness h(HarnessGame::Sandbox);
    h.ui->autosave_interval_hours = 0;

    hold(h, keys::kF11, 30);
    EXPECT_FALSE(h.ui->fullscreen);
    EXPECT_TRUE(h.ui->fullscreen_toggle_requested);
    h.ui->fullscreen_toggle_requested = false;
    h.tap(keys::kF11);
    EXPECT_TRUE(h.ui->fullscreen);
    EXPECT_TRUE(h.ui->fullscreen_toggle_requested);

    hold(h, keys::kF1, 30);
    EXPECT_TRUE(h.ui->terminal.fullscreen);
    h.tap(keys::kF1);
    EXPECT_FALSE(h.ui->terminal.fullscreen);

    // The shell clears the capture requests after each frame; a held key does not renew them.
    for (int key : {keys::kF12, keys::kF10, keys::kF2}) {
        SCOPED_TRACE(key);
        bool& flag = key == keys::kF12 ? h.ui->screenshot_requested : h.ui->clean_map_capture_requested;
        h.key_down(key);
        h.frame();
        EXPECT_TRUE(flag);
        flag = false;
        h.frames(30);
        EXPECT_FALSE(flag);
        h.key_up(key);
        h.frame();
    }
}

TEST(UiKeys, GlobalHotkeysWorkOnTheMainMenu) {
    UiHarness h(HarnessGame::Sandbox, /*leave_menu=*/false);
    h.tap(keys::kF12);
    EXPECT_TRUE(h.ui->screenshot_requested);
    h.tap(keys::kF10);
    EXPECT_TRUE(h.ui->clean_map_capture_requested);
    h.tap(keys::kF11);
    EXPECT_FALSE(h.ui->fullscreen);
    // Escape cannot leave the first main menu before a game was started from the interface.
    h.tap(keys::kEscape);
    EXPECT_TRUE(h.ui->in_main_menu);
    h.ui->menu_page = 3;
    h.tap(keys::kEscape);
    EXPECT_EQ(h.ui->menu_page, 0);
    EXPECT_TRUE(h.ui->in_main_menu);
    h.ui->game_started = true;
    h.tap(keys::kEscape);
    EXPECT_FALSE(h.ui->in_main_menu);
}

// ---- the map's keys ----

TEST(UiKeys, ToggleKeysActOncePerPress) {
    UiHarness h(HarnessGame::Sandbox);
    h.ui->autosave_interval_hours = 0;
    struct Toggle {
        int key;
        bool ControlRoomUI::*field;
    };
    const Toggle toggles[] = {
        {keys::kSpace, &ControlRoomUI::paused},
        {keys::kT, &ControlRoomUI::show_tech_tree},
        {keys::kC, &ControlRoomUI::show_compendium},
        {keys::kE, &ControlRoomUI::wiring_mode},
    };
    for (const Toggle& t : toggles) {
        SCOPED_TRACE(t.key);
        const bool start = (*h.ui).*t.field;
        hold(h, t.key, 40);   // well past the library's key-repeat delay
        EXPECT_EQ((*h.ui).*t.field, !start);
        h.tap(t.key);
        EXPECT_EQ((*h.ui).*t.field, start);
    }
}

TEST(UiKeys, WiringKeyTakesTheSelectedSiteAsSourceAndClearsOnExit) {
    UiHarness h(HarnessGame::Sandbox);
    ASSERT_GE(h.world.sites.size(), 2u);
    h.ui->selected_node = 1;
    h.ui->wire_feed_target_node = 0;
    h.ui->wire_target_pin = 3;
    h.tap(keys::kE);
    EXPECT_TRUE(h.ui->wiring_mode);
    EXPECT_EQ(h.ui->wire_source_node, 1);
    EXPECT_EQ(h.ui->wire_feed_target_node, -1);
    EXPECT_EQ(h.ui->wire_target_pin, -1);
    EXPECT_EQ(h.ui->selected_node, -1);
    h.tap(keys::kE);
    EXPECT_FALSE(h.ui->wiring_mode);
    EXPECT_EQ(h.ui->wire_source_node, -1);
}

TEST(UiKeys, HeldPanKeysKeepMovingTheCamera) {
    UiHarness h(HarnessGame::Sandbox);
    h.ui->paused = true;
    h.ui->zoom = 21.0f;
    h.ui->pan_speed = 2.0f;
    const float step = 2.0f * 420.0f / 21.0f * h.dt;   // tiles a frame
    struct Pan {
        int key;
        float dx, dy;
    };
    const Pan pans[] = {{keys::kW, 0, -1}, {keys::kUp, 0, -1}, {keys::kS, 0, 1}, {keys::kDown, 0, 1},
                        {keys::kA, -1, 0}, {keys::kLeft, -1, 0}, {keys::kD, 1, 0}, {keys::kRight, 1, 0}};
    for (const Pan& p : pans) {
        SCOPED_TRACE(p.key);
        const float x0 = h.ui->camera_x, y0 = h.ui->camera_y;
        h.key_down(p.key);
        h.frames(45);
        h.key_up(p.key);
        EXPECT_NEAR(h.ui->camera_x - x0, p.dx * 45 * step, 1e-3f);
        EXPECT_NEAR(h.ui->camera_y - y0, p.dy * 45 * step, 1e-3f);
    }
}

// Each key asks the docked console to take the keyboard; the console clears the request when it
// gives its input line the focus, so the request or the focused line shows it.
TEST(UiKeys, ConsoleFocusKeys) {
    for (int key : {keys::kEnter, keys::kKeypadEnter, keys::kSlash, keys::kGraveAccent}) {
        SCOPED_TRACE(key);
        UiHarness h(HarnessGame::Sandbox);
        h.ui->paused = true;
        h.tap(key);
        h.frame();
        EXPECT_TRUE(h.ui->terminal.focus_input_requested || h.io().WantTextInput);
    }
    // Not while the console fills the screen (it has its own input line then).
    UiHarness h(HarnessGame::Sandbox);
    h.ui->paused = true;
    h.ui->terminal.fullscreen = true;
    h.key_down(keys::kEnter);
    h.ui->terminal.focus_input_requested = false;
    ImGui::NewFrame();
    h.ui->handle_map_keyboard(h.dt);
    EXPECT_FALSE(h.ui->terminal.focus_input_requested);
    ImGui::Render();
    h.key_up(keys::kEnter);
}

TEST(UiKeys, QuickSaveAndLoadWithTheirToasts) {
    UiHarness h(HarnessGame::Sandbox);
    h.ui->autosave_interval_hours = 0;
    h.ui->paused = true;

    // The load is read aside: its refusal shows in the frame that finds it done.
    h.tap(keys::kF9);
    h.finish_load();
    EXPECT_EQ(h.ui->toast_text, "LOAD FAILED: Cannot open save file: saves/quicksave.col");
    EXPECT_NEAR(h.ui->toast_timer, kToastSeconds, 1e-4f);

    // A held F5 saves once; the file is written on the worker pool and its toast shows once it is.
    h.key_down(keys::kF5);
    h.frame();
    h.finish_saves();
    EXPECT_EQ(h.ui->toast_text, "QUICK SAVED TO [saves/quicksave.col]");
    ASSERT_TRUE(std::filesystem::exists(kQuickSavePath));
    h.ui->toast_text.clear();
    h.frames(40);
    EXPECT_FALSE(save_in_progress(*h.ui));
    EXPECT_TRUE(h.ui->toast_text.empty());
    h.key_up(keys::kF5);
    h.frame();

    // A successful load clears every selection, hover and wiring state and the tile menu, puts
    // the camera on the base and counts as a game started from the interface.
    const int32_t saved_hour = h.world.hours_elapsed;
    h.world.hours_elapsed += 50;
    h.ui->game_started = false;
    h.ui->selected_node = int32_t(h.world.sites.size()) + 5;
    h.ui->selected_wire = 7;
    h.ui->selected_scout = 3;
    h.ui->hovered_node = 2;
    h.ui->hovered_wire = 4;
    h.ui->hovered_scout = 1;
    h.ui->wiring_mode = true;
    h.ui->wire_source_node = 2;
    h.ui->tile_menu_open = true;
    h.ui->camera_x = 500.0f;
    h.ui->camera_y = -300.0f;
    h.key_down(keys::kF9);
    h.frame();
    h.finish_load();
    EXPECT_EQ(h.ui->toast_text, "QUICK LOADED FROM [saves/quicksave.col]");
    EXPECT_EQ(h.world.hours_elapsed, saved_hour);
    EXPECT_TRUE(h.ui->game_started);
    EXPECT_EQ(h.ui->selected_node, -1);
    EXPECT_EQ(h.ui->selected_wire, -1);
    EXPECT_EQ(h.ui->selected_scout, -1);
    EXPECT_EQ(h.ui->hovered_scout, -1);
    EXPECT_FALSE(h.ui->wiring_mode);
    EXPECT_EQ(h.ui->wire_source_node, -1);
    EXPECT_FALSE(h.ui->tile_menu_open);
    EXPECT_FLOAT_EQ(h.ui->camera_x, h.world.base_x);
    EXPECT_FLOAT_EQ(h.ui->camera_y, h.world.base_y);
    // Held: not loaded again (the clock would jump back).
    h.world.hours_elapsed += 3;
    h.frames(40);
    EXPECT_EQ(h.world.hours_elapsed, saved_hour + 3);
    h.key_up(keys::kF9);
    h.frame();

    // A failed load leaves the camera and the started flag alone.
    std::filesystem::remove(kQuickSavePath);
    h.ui->game_started = false;
    h.ui->camera_x = 77.0f;
    h.tap(keys::kF9);
    h.finish_load();
    EXPECT_FALSE(h.ui->game_started);
    EXPECT_FLOAT_EQ(h.ui->camera_x, 77.0f);
    EXPECT_EQ(h.ui->toast_text.rfind("LOAD FAILED: ", 0), 0u);
}

TEST(UiKeys, EscapeClosesWhatIsOpenThenOpensTheMenu) {
    UiHarness h(HarnessGame::Sandbox);
    h.ui->autosave_interval_hours = 0;
    h.ui->paused = true;

    // The full-screen console first; that press does nothing else.
    h.ui->terminal.fullscreen = true;
    h.ui->selected_node = 0;
    h.tap(keys::kEscape);
    EXPECT_FALSE(h.ui->terminal.fullscreen);
    EXPECT_EQ(h.ui->selected_node, 0);
    EXPECT_FALSE(h.ui->in_main_menu);

    // Then everything that is open closes at once.
    h.ui->wiring_mode = true;
    h.ui->wire_source_node = 0;
    h.ui->wire_feed_target_node = 1;
    h.ui->wire_target_pin = 2;
    h.ui->tile_menu_open = true;
    h.ui->selected_wire = 0;
    h.ui->selected_scout = 0;
    h.ui->show_tech_tree = true;
    h.ui->show_save_load = true;
    h.ui->show_compendium = true;
    h.tap(keys::kEscape);
    EXPECT_FALSE(h.ui->wiring_mode);
    EXPECT_EQ(h.ui->wire_source_node, -1);
    EXPECT_EQ(h.ui->wire_feed_target_node, -1);
    EXPECT_EQ(h.ui->wire_target_pin, -1);
    EXPECT_FALSE(h.ui->tile_menu_open);
    EXPECT_EQ(h.ui->selected_node, -1);
    EXPECT_EQ(h.ui->selected_wire, -1);
    EXPECT_EQ(h.ui->selected_scout, -1);
    EXPECT_FALSE(h.ui->show_tech_tree);
    EXPECT_FALSE(h.ui->show_save_load);
    EXPECT_FALSE(h.ui->show_compendium);
    EXPECT_FALSE(h.ui->in_main_menu);

    // Each kind of open thing alone is closed by one Escape, not the menu opened.
    h.ui->selected_node = 0;
    h.tap(keys::kEscape);
    EXPECT_EQ(h.ui->selected_node, -1);
    EXPECT_FALSE(h.ui->in_main_menu);

    // With nothing open, the main menu on its first page.
    h.ui->menu_page = 2;
    h.tap(keys::kEscape);
    EXPECT_TRUE(h.ui->in_main_menu);
    EXPECT_EQ(h.ui->menu_page, 0);
    // And Escape on the menu returns to the game that was started.
    h.tap(keys::kEscape);
    EXPECT_FALSE(h.ui->in_main_menu);
}

// ---- keys and the library's own widgets ----

// Frames with an extra window drawn after the interface: a text field that takes the keyboard
// focus, or a button.
struct WidgetFrames {
    UiHarness& h;
    char buf[64] = {};
    bool field = false;
    bool button = false;
    int clicks = 0;

    void frame() {
        ImGui::SetCurrentContext(h.context);
        ImGuiIO& io = h.io();
        io.DisplaySize = ImVec2(float(h.width), float(h.height));
        io.DeltaTime = h.dt;
        ImGui::NewFrame();
        h.ui->update_and_render(h.dt, h.width, h.height);
        ImGui::SetNextWindowPos(ImVec2(40.0f, 300.0f));
        ImGui::SetNextWindowSize(ImVec2(300.0f, 120.0f));
        ImGui::Begin("widget test", nullptr, ImGuiWindowFlags_NoSavedSettings);
        if (field) {
            if (!ImGui::IsAnyItemActive()) ImGui::SetKeyboardFocusHere();
            ImGui::InputText("##field", buf, sizeof buf);
        }
        if (button && ImGui::Button("press me", ImVec2(120.0f, 30.0f))) ++clicks;
        ImGui::End();
        ImGui::Render();
    }
    void tap(int key) {
        h.key_down(key);
        frame();
        h.key_up(key);
        frame();
    }
};

TEST(UiKeys, GameKeysStopOnlyWhileATextFieldIsActive) {
    UiHarness h(HarnessGame::Sandbox);
    h.ui->autosave_interval_hours = 0;
    WidgetFrames w{h};

    // After a button click the game keys still work (the library does not claim the keyboard).
    w.button = true;
    w.frame();
    h.io().MousePos = ImVec2(100.0f, 345.0f);
    w.frame();
    h.io().MouseDown[0] = true;
    w.frame();
    h.io().MouseDown[0] = false;
    w.frame();
    ASSERT_EQ(w.clicks, 1);
    h.io().MousePos = ImVec2(-1.0f, -1.0f);
    w.tap(keys::kSpace);
    EXPECT_TRUE(h.ui->paused);
    w.tap(keys::kT);
    EXPECT_TRUE(h.ui->show_tech_tree);
    w.button = false;

    // While a text field is being edited, the map's keys are the field's.
    w.field = true;
    for (int k = 0; k < 3; ++k) w.frame();
    ASSERT_TRUE(h.io().WantTextInput);
    w.tap(keys::kSpace);
    w.tap(keys::kT);
    w.tap(keys::kC);
    w.tap(keys::kF5);
    EXPECT_TRUE(h.ui->paused);
    EXPECT_TRUE(h.ui->show_tech_tree);
    EXPECT_FALSE(h.ui->show_compendium);
    EXPECT_FALSE(std::filesystem::exists(kQuickSavePath));
    const float x0 = h.ui->camera_x;
    h.key_down(keys::kD);
    for (int k = 0; k < 10; ++k) w.frame();
    h.key_up(keys::kD);
    EXPECT_FLOAT_EQ(h.ui->camera_x, x0);

    // The global keys still act, and Escape leaves the full-screen console.
    w.tap(keys::kF12);
    EXPECT_TRUE(h.ui->screenshot_requested);
    w.tap(keys::kF1);
    EXPECT_TRUE(h.ui->terminal.fullscreen);
    for (int k = 0; k < 3; ++k) w.frame();
    ASSERT_TRUE(h.io().WantTextInput);
    h.ui->selected_node = 0;
    w.tap(keys::kEscape);
    EXPECT_FALSE(h.ui->terminal.fullscreen);
    EXPECT_EQ(h.ui->selected_node, 0);
    EXPECT_FALSE(h.ui->in_main_menu);
}

// The arrow keys pan the map and Space pauses, whatever button was clicked last: the library's
// keyboard navigation (arrows move a focus between buttons, Space presses the focused one) would
// have Space change the speed instead, and light a second speed button.
TEST(UiKeys, ArrowsAndSpaceAfterABandButtonClickNeverPressAButton) {
    UiHarness h(HarnessGame::Sandbox);
    h.ui->autosave_interval_hours = 0;
    testing::ProbeScope probe;
    h.frames(2);
    for (const char* button : {"pause", "+1H", "1x", "4x", "24x", "168x", "wire", "tech", "save_load", "compendium"}) {
        SCOPED_TRACE(button);
        ASSERT_TRUE(testing::click_item(h, probe, button));
        h.ui->close_everything_on_map();
        h.ui->set_speed(4);
        h.io().MousePos = ImVec2(-1.0f, -1.0f);
        h.frame();
        for (int key : {keys::kLeft, keys::kSpace, keys::kRight, keys::kSpace, keys::kUp, keys::kSpace, keys::kDown,
                        keys::kSpace}) {
            h.tap(key);
            if (key == keys::kSpace) {
                EXPECT_EQ(h.ui->sim_speed, 4);
            } else {
                // No button holds a focus a key could show or press.
                EXPECT_TRUE(GImGui->NavDisableHighlight || GImGui->NavId == 0);
            }
        }
        EXPECT_FALSE(h.ui->paused) << "four presses of Space leave the game running";
        h.tap(keys::kSpace);
        EXPECT_TRUE(h.ui->paused);
        EXPECT_EQ(h.ui->sim_speed, 4);
        EXPECT_FALSE(h.ui->show_tech_tree || h.ui->show_save_load || h.ui->show_compendium || h.ui->wiring_mode);
    }
}

// Letters typed as a player types them: each key pressed with its character, the next key going
// down in the frame the last one comes up.
void type_keys(UiHarness& h, const std::string& text) {
    int last = -1;
    for (char c : text) {
        if (last >= 0) h.key_up(last);
        last = std::toupper(static_cast<unsigned char>(c));
        h.key_down(last);
        h.io().AddInputCharacter(static_cast<unsigned>(c));
        h.frame();
    }
    if (last >= 0) h.key_up(last);
    h.frame();
}

// F1 gives the full-screen console the keyboard at once: the letters typed right after it land
// in its input line and none of them works a game key; and it opens on the newest line.
TEST(UiKeys, TheFullScreenConsoleTakesTheKeyboardTheFrameItOpens) {
    UiHarness h(HarnessGame::Sandbox);
    h.ui->autosave_interval_hours = 0;
    h.ui->set_speed(1);
    for (const char* opener : {"F1", "MAX button", "max typed"}) {
        SCOPED_TRACE(opener);
        // Older output the view was scrolled to last time, then many newer lines.
        h.ui->terminal.fullscreen = true;
        h.frames(2);
        h.ui->terminal.fullscreen = false;
        h.frame();
        for (int k = 0; k < 40; ++k) h.ui->terminal.execute("status");
        h.ui->terminal.print("the newest line", QLMColor::Normal);
        h.frames(2);
        if (std::string(opener) == "F1") {
            h.key_down(keys::kF1);
            h.frame();
            h.key_up(keys::kF1);
        } else if (std::string(opener) == "MAX button") {
            ASSERT_TRUE(testing::click_drawn_text(h, "[^] MAX (F1)"));
            h.io().MousePos = ImVec2(-1.0f, -1.0f);
        } else {
            h.ui->terminal.execute("max");
            h.frame();
        }
        ASSERT_TRUE(h.ui->terminal.fullscreen);
        type_keys(h, "tech ce");
        EXPECT_STREQ(h.ui->terminal.input_buf, "tech ce");
        EXPECT_FALSE(h.ui->show_tech_tree || h.ui->show_compendium || h.ui->wiring_mode);
        EXPECT_FALSE(h.ui->paused);
        EXPECT_TRUE(h.io().WantTextInput);
        EXPECT_TRUE(testing::screen_has_text("the newest line"));
        h.tap(keys::kEscape);   // empties the line
        h.tap(keys::kEscape);   // leaves the view
        ASSERT_FALSE(h.ui->terminal.fullscreen);
        h.frame();
        h.ui->terminal.input_buf[0] = '\0';
    }
}

// Escape in the full-screen console: on a line with text it empties the line, which keeps the
// keyboard (the letters typed at once land in it); on an empty line it leaves the view and does
// nothing more. Docked, Escape empties the line and leaves it.
TEST(UiKeys, EscapeInTheFullScreenConsoleEmptiesTheLineThenLeaves) {
    UiHarness h(HarnessGame::Sandbox);
    h.ui->autosave_interval_hours = 0;
    h.ui->paused = true;
    QLMTerminal& t = h.ui->terminal;
    h.tap(keys::kF1);
    ASSERT_TRUE(t.fullscreen);
    type_keys(h, "cam v21");
    ASSERT_STREQ(t.input_buf, "cam v21");
    h.ui->selected_node = 0;
    h.tap(keys::kEscape);
    EXPECT_TRUE(t.fullscreen);
    EXPECT_STREQ(t.input_buf, "");
    type_keys(h, "help");
    EXPECT_STREQ(t.input_buf, "help");
    EXPECT_FALSE(h.ui->show_tech_tree || h.ui->show_compendium || h.ui->wiring_mode);
    h.tap(keys::kEscape);
    EXPECT_STREQ(t.input_buf, "");
    EXPECT_TRUE(t.fullscreen);
    h.tap(keys::kEscape);
    EXPECT_FALSE(t.fullscreen);
    EXPECT_FALSE(h.ui->in_main_menu);
    EXPECT_EQ(h.ui->selected_node, 0);
    EXPECT_TRUE(t.history.empty());

    // Docked: Escape empties the line and leaves it; the map's Escape does not act.
    h.tap(keys::kEnter);
    type_keys(h, "status");
    ASSERT_STREQ(t.input_buf, "status");
    h.tap(keys::kEscape);
    EXPECT_STREQ(t.input_buf, "");
    EXPECT_FALSE(h.ui->in_main_menu);
    EXPECT_EQ(h.ui->selected_node, 0);
}

// Docked, after Return the letters of the next line land in the line from the very next frame
// on, and none of them works a game key (t, e, c, space).
TEST(UiKeys, LettersTypedRightAfterReturnStayInTheDockedLine) {
    UiHarness h(HarnessGame::Sandbox);
    h.ui->autosave_interval_hours = 0;
    h.ui->paused = true;
    QLMTerminal& t = h.ui->terminal;
    h.tap(keys::kEnter);
    h.frame();
    type_keys(h, "help");
    h.key_down(keys::kEnter);
    h.frame();
    h.key_up(keys::kEnter);
    type_keys(h, "tech ce");
    EXPECT_STREQ(t.input_buf, "tech ce");
    EXPECT_EQ(t.history, std::vector<std::string>{"help"});
    EXPECT_FALSE(h.ui->show_tech_tree || h.ui->show_compendium || h.ui->wiring_mode);
    EXPECT_TRUE(h.ui->paused);
}

// ---- the window's input in order, as the shell takes it ----

// The interface's frames with the window's input taken a frame's share at a time, and after a
// frame that asks for a clean-map capture what the shell does then: a frame of the map alone and
// the frame with the capture's toast, both taking no input and no time. The shell clears the
// screenshot request after each frame.
struct ShellFrames {
    UiHarness& h;
    testing::WindowInput in;

    explicit ShellFrames(UiHarness& harness) : h(harness), in(harness, harness.ui->terminal, [this] { frame(); }) {}

    void frame() {
        h.frame();
        h.ui->screenshot_requested = false;
        if (!h.ui->clean_map_capture_requested) return;
        h.ui->clean_map_capture_requested = false;
        h.ui->capturing_clean_map = true;
        h.frame(0.0f);
        h.ui->capturing_clean_map = false;
        h.ui->show_toast("[F10] CLEAN MAP SAVED: screenshots/test.png", kToastSeconds);
        h.frame(0.0f);
    }
};

bool a_game_key_worked(const ControlRoomUI& ui) {
    return ui.show_tech_tree || ui.show_compendium || ui.wiring_mode || ui.in_main_menu || ui.show_save_load;
}

// A click on PAUSE queued after a burst of lines (a slow frame, top speed): the lines run and the
// letters typed before the click stay in the line, then the game pauses; no letter works a game
// key (a click overtaking them took the keyboard from the line before its Return came).
TEST(UiKeys, AClickLandsAfterTheKeysTypedBeforeIt) {
    UiHarness h(HarnessGame::Sandbox);
    h.ui->autosave_interval_hours = 0;
    h.ui->set_speed(1);
    testing::ProbeScope probe;
    ShellFrames f(h);
    f.in.frames(2);
    ASSERT_TRUE(probe.has("pause"));
    const ImVec2 pause = probe.probe.items.at("pause").centre();
    f.in.tap(keys::kEnter);
    f.in.frames_until_taken();
    ASSERT_TRUE(h.io().WantTextInput);

    f.in.type("status");
    f.in.tap(keys::kEnter);
    f.in.type("help");
    f.in.tap(keys::kEnter);
    f.in.type("tec");
    f.in.click(pause);
    f.in.frames_until_taken();
    EXPECT_EQ(h.ui->terminal.history, (std::vector<std::string>{"status", "help"}));
    EXPECT_STREQ(h.ui->terminal.input_buf, "tec");
    EXPECT_TRUE(h.ui->paused);
    EXPECT_FALSE(a_game_key_worked(*h.ui));
}

// Escape leaves the docked line, and the game key tapped twice right after it, before the next
// frame, is the game's both times: wiring goes on and off again. (The library reports the line
// as being edited for one frame more, which took the first press; and a release and the next
// press handed over in one frame left the key down, so the second was never seen.)
TEST(UiKeys, AGameKeyTappedTwiceRightAfterEscapeLeftTheLineActsTwice) {
    UiHarness h(HarnessGame::Sandbox);
    h.ui->autosave_interval_hours = 0;
    h.ui->paused = true;
    ShellFrames f(h);
    f.in.tap(keys::kEnter);
    f.in.frames_until_taken();
    ASSERT_TRUE(h.io().WantTextInput);
    f.in.tap(keys::kEscape);
    f.in.type("ee");
    int flips = 0;
    bool wiring = h.ui->wiring_mode;
    for (int k = 0; k < 20; ++k) {
        f.in.frame();
        if (h.ui->wiring_mode != wiring) ++flips;
        wiring = h.ui->wiring_mode;
    }
    EXPECT_EQ(flips, 2);
    EXPECT_FALSE(h.ui->wiring_mode);
    EXPECT_STREQ(h.ui->terminal.input_buf, "");
}

// F1 to the command centre and F1 back while typing: the docked line has the keyboard again, for
// the letters typed at once and for those typed a second later; none works a game key. Escape,
// which hands the keyboard back to the map, leaves the game keys working.
TEST(UiKeys, TheDockedLineKeepsTheKeyboardAfterF1Twice) {
    for (const int wait_frames : {0, 60}) {
        SCOPED_TRACE(wait_frames);
        UiHarness h(HarnessGame::Sandbox);
        h.ui->autosave_interval_hours = 0;
        h.ui->paused = true;
        ShellFrames f(h);
        f.in.tap(keys::kEnter);
        f.in.frames_until_taken();
        const float x0 = h.ui->camera_x, y0 = h.ui->camera_y;
        f.in.type("st");
        f.in.tap(keys::kF1);
        f.in.type("at");
        f.in.tap(keys::kF1);
        if (wait_frames > 0) {
            f.in.frames_until_taken();
            f.in.frames(wait_frames);
        }
        f.in.type("us water");
        f.in.tap(keys::kEnter);
        f.in.frames_until_taken();
        EXPECT_FALSE(h.ui->terminal.fullscreen);
        EXPECT_EQ(h.ui->terminal.history, std::vector<std::string>{"status water"});
        EXPECT_TRUE(h.ui->paused);
        EXPECT_FALSE(a_game_key_worked(*h.ui));
        EXPECT_FLOAT_EQ(h.ui->camera_x, x0);
        EXPECT_FLOAT_EQ(h.ui->camera_y, y0);

        f.in.tap(keys::kF1);
        f.in.tap(keys::kEscape);
        f.in.frames_until_taken();
        ASSERT_FALSE(h.ui->terminal.fullscreen);
        f.in.type(" ");
        f.in.frames_until_taken();
        EXPECT_FALSE(h.ui->paused);
    }
}

// After a capture asked for by the line, in either view, the line keeps the keyboard: the next
// line typed at once or a second later runs, and none of its letters works a game key (Space
// would unpause the game). The frame of the map alone that a clean-map capture draws took the
// keyboard the line had been given.
TEST(UiKeys, TheLineKeepsTheKeyboardAfterACapture) {
    for (const bool full_screen : {false, true}) {
        for (const char* shot : {"shot clean", "shot ui"}) {
            for (const int wait_frames : {0, 60}) {
                SCOPED_TRACE(std::string(shot) + (full_screen ? " full screen, " : " docked, ") +
                             std::to_string(wait_frames) + " frames later");
                UiHarness h(HarnessGame::Sandbox);
                h.ui->autosave_interval_hours = 0;
                h.ui->paused = true;
                ShellFrames f(h);
                f.in.tap(full_screen ? keys::kF1 : keys::kEnter);
                f.in.frames_until_taken();
                f.in.type(shot);
                f.in.tap(keys::kEnter);
                if (wait_frames > 0) {
                    f.in.frames_until_taken();
                    f.in.frames(wait_frames);
                }
                f.in.type("status water");
                f.in.tap(keys::kEnter);
                f.in.frames_until_taken();
                EXPECT_EQ(h.ui->terminal.history, (std::vector<std::string>{shot, "status water"}));
                EXPECT_EQ(h.ui->terminal.fullscreen, full_screen);
                EXPECT_TRUE(h.ui->paused);
                EXPECT_FALSE(a_game_key_worked(*h.ui));
            }
        }
    }
}

// ---- the map's mouse ----

TEST(UiMouse, WheelZoomsAboutTheCursorWithinItsLimits) {
    UiHarness h(HarnessGame::Sandbox);
    h.ui->paused = true;
    h.frame();
    // The library floors the mouse position, so the cursor sits on whole pixels.
    const ImVec2 cursor(std::floor(h.ui->map_x + 0.25f * h.ui->map_w), std::floor(h.ui->map_y + 0.7f * h.ui->map_h));
    const ImVec2 under = h.ui->screen_to_world(cursor.x, cursor.y);
    const float z0 = h.ui->zoom;
    h.wheel(cursor.x, cursor.y, 1.0f);
    EXPECT_NEAR(h.ui->zoom, z0 * 1.15f, 1e-3f);
    ImVec2 now = h.ui->screen_to_world(cursor.x, cursor.y);
    EXPECT_NEAR(now.x, under.x, 1e-3f);
    EXPECT_NEAR(now.y, under.y, 1e-3f);
    h.ui->zoom_sensitivity = 2.0f;
    h.wheel(cursor.x, cursor.y, -1.0f);
    EXPECT_NEAR(h.ui->zoom, z0 * 1.15f / 1.3f, 1e-3f);
    now = h.ui->screen_to_world(cursor.x, cursor.y);
    EXPECT_NEAR(now.x, under.x, 1e-3f);
    EXPECT_NEAR(now.y, under.y, 1e-3f);

    // A tiny wheel movement does nothing.
    const float z1 = h.ui->zoom;
    h.wheel(cursor.x, cursor.y, 0.005f);
    EXPECT_FLOAT_EQ(h.ui->zoom, z1);

    for (int k = 0; k < 40; ++k) h.wheel(cursor.x, cursor.y, 1.0f);
    EXPECT_FLOAT_EQ(h.ui->zoom, kMaxZoom);
    const float cx = h.ui->camera_x, cy = h.ui->camera_y;
    h.wheel(cursor.x, cursor.y, 1.0f);
    EXPECT_FLOAT_EQ(h.ui->zoom, kMaxZoom);
    EXPECT_FLOAT_EQ(h.ui->camera_x, cx);
    EXPECT_FLOAT_EQ(h.ui->camera_y, cy);
    for (int k = 0; k < 60; ++k) h.wheel(cursor.x, cursor.y, -1.0f);
    EXPECT_FLOAT_EQ(h.ui->zoom, kMinZoom);

    // Outside the map view the wheel is not the map's.
    const float z2 = h.ui->zoom;
    h.wheel(h.ui->map_x + h.ui->map_w + 20.0f, h.ui->map_y + 40.0f, 1.0f);
    EXPECT_FLOAT_EQ(h.ui->zoom, z2);
}

TEST(UiMouse, WheelStepsTheConnectionModeWhileWiring) {
    UiHarness h(HarnessGame::Sandbox);
    h.ui->paused = true;
    h.ui->wiring_mode = true;
    h.ui->wire_mode_index = 0;
    h.frame();
    const float x = h.ui->map_center_x, y = h.ui->map_center_y;
    const float z = h.ui->zoom;
    h.wheel(x, y, 1.0f);
    EXPECT_EQ(h.ui->wire_mode_index, 0);
    h.wheel(x, y, -1.0f);
    h.wheel(x, y, -1.0f);
    EXPECT_EQ(h.ui->wire_mode_index, 2);
    h.wheel(x, y, 1.0f);
    EXPECT_EQ(h.ui->wire_mode_index, 1);
    EXPECT_FLOAT_EQ(h.ui->zoom, z);
}

TEST(UiMouse, MiddleDragPansAndRightDragPansOnlyPastSixPixels) {
    UiHarness h(HarnessGame::Sandbox);
    h.ui->paused = true;
    h.ui->zoom = 20.0f;
    h.frame();
    const float x = h.ui->map_center_x, y = h.ui->map_center_y;

    float cx = h.ui->camera_x, cy = h.ui->camera_y;
    h.drag(x, y, x + 80.0f, y - 40.0f, /*button=*/2);
    EXPECT_NEAR(h.ui->camera_x, cx - 80.0f / 20.0f, 1e-3f);
    EXPECT_NEAR(h.ui->camera_y, cy + 40.0f / 20.0f, 1e-3f);

    // A right drag of 5 px does not pan.
    cx = h.ui->camera_x;
    cy = h.ui->camera_y;
    h.drag(x, y, x + 3.0f, y + 4.0f, /*button=*/1, 2);
    EXPECT_FLOAT_EQ(h.ui->camera_x, cx);
    EXPECT_FLOAT_EQ(h.ui->camera_y, cy);
    h.ui->tile_menu_open = false;

    // A longer right drag pans by the movement of the frames past 6 px, times the pan speed.
    h.ui->pan_speed = 2.0f;
    h.io().MousePos = ImVec2(x, y);
    h.frame();
    h.io().MouseDown[1] = true;
    h.frame();
    h.io().MousePos = ImVec2(x + 5.0f, y);   // 5 px: not yet
    h.frame();
    EXPECT_FLOAT_EQ(h.ui->camera_x, cx);
    h.io().MousePos = ImVec2(x + 45.0f, y);  // 45 px: this frame's 40 px pan
    h.frame();
    EXPECT_NEAR(h.ui->camera_x, cx - 2.0f * 40.0f / 20.0f, 1e-3f);
    h.io().MouseDown[1] = false;
    h.frame();
}

// A drag and clicks each come whole between two frames (a slow frame, a quick hand), through the
// window's queue: a right flick pans the map by its movement and opens no tile menu; a left click
// and a right click with a tremor of the hand while the button is down still click.
TEST(UiMouse, AQuickFlickPansAndQuickClicksStillClick) {
    UiHarness h(HarnessGame::Sandbox);
    h.ui->paused = true;
    h.world.scouts.clear();
    // Quiet ground east of the colony, where no sandbox site, wire or party lies.
    h.ui->camera_x = 90.0f;
    h.ui->camera_y = 0.0f;
    h.ui->zoom = 20.0f;
    const int32_t site = h.world.place_site(EndpointRef{EndpointKind::ROLE, 0}, 90.0f, 0.0f, true);
    ShellFrames f(h);
    f.in.frames(2);
    // The press, its moves and its release as the window sends them, all at once.
    auto quick = [&f](int button, ImVec2 at, ImVec2 by, int moves) {
        f.in.move(at);
        f.in.queue.push_mouse_button(button, 1);
        for (int k = 1; k <= moves; ++k)
            f.in.move(ImVec2(at.x + by.x * float(k) / float(moves), at.y + by.y * float(k) / float(moves)));
        f.in.queue.push_mouse_button(button, 0);
        f.in.frames_until_taken();
    };

    const float cx = h.ui->camera_x, cy = h.ui->camera_y;
    quick(1, h.ui->world_to_screen(90.0f, -4.0f), ImVec2(80.0f, 30.0f), 10);
    EXPECT_NEAR(h.ui->camera_x, cx - 80.0f / 20.0f, 1e-3f);
    EXPECT_NEAR(h.ui->camera_y, cy - 30.0f / 20.0f, 1e-3f);
    EXPECT_FALSE(h.ui->tile_menu_open);

    quick(0, h.ui->world_to_screen(90.0f, 0.0f), ImVec2(2.0f, 1.0f), 2);
    EXPECT_EQ(h.ui->selected_node, site);

    const ImVec2 ground = h.ui->world_to_screen(90.0f, -4.0f);
    quick(1, ground, ImVec2(3.0f, -2.0f), 2);
    EXPECT_TRUE(h.ui->tile_menu_open);
    EXPECT_FLOAT_EQ(h.ui->camera_x, cx - 80.0f / 20.0f);

    // A right press that wobbled farther than a click's 5 px but never as far as a pan's 6 is
    // still a click: every right press pans or opens the menu.
    h.ui->tile_menu_open = false;
    f.in.frames(2);
    quick(1, ground, ImVec2(5.5f, 0.0f), 2);
    EXPECT_TRUE(h.ui->tile_menu_open);
    EXPECT_FLOAT_EQ(h.ui->camera_x, cx - 80.0f / 20.0f);
}

}  // namespace
}  // namespace colony
