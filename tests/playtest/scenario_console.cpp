// The console in the real window: a command typed into the docked line by injected keys runs, and the full-screen command centre is drawn.
#include <string>

#include "playtest.h"

using namespace colony::playtest;

PLAYTEST_SCENARIO(console, "a command typed into the docked console line runs; the full-screen command centre is drawn") {
    s.wait_frames(2);
    s.act([](Run& r) {
        r.ui().in_main_menu = false;
        r.ui().game_started = true;
        r.ui().paused = true;
    });
    s.wait_frames(5);
    // Enter on the map gives the docked line the keyboard, as the player would press it.
    s.tap(colony::keys::kEnter);
    s.wait_frames(3);
    s.type("theme dark");
    s.wait_frames(2);
    s.check("the typed text is in the docked line",
            [](Run& r) { return std::string(r.ui().terminal.input_buf) == "theme dark"; });
    s.tap(colony::keys::kEnter);
    s.wait_frames(3);
    s.check("Enter ran the command", [](Run& r) {
        return r.ui().theme == 1 && !r.ui().terminal.history.empty() && r.ui().terminal.history.back() == "theme dark";
    });
    s.check("the line is empty again", [](Run& r) { return r.ui().terminal.input_buf[0] == '\0'; });
    s.type("help");
    s.wait_frames(2);
    s.tap(colony::keys::kEnter);
    s.wait_frames(3);
    s.screenshot();
    s.check_last_shot("the docked shot is not flat", [](Run&, const Png& png) { return !is_flat(png); });

    s.tap(colony::keys::kF1);
    s.wait_frames(4);
    s.check("F1 opened the command centre", [](Run& r) { return r.ui().terminal.fullscreen; });
    s.screenshot();
    s.check_last_shot("the command centre shot is not flat", [](Run&, const Png& png) { return !is_flat(png); });
    s.tap(colony::keys::kEscape);
    s.wait_frames(3);
    s.check("Escape went back to the control room", [](Run& r) {
        return !r.ui().terminal.fullscreen && !r.ui().in_main_menu;
    });
}
