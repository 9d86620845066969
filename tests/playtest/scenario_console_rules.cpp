// The console's aliases, reactive rules and decrees in the real window: lines typed into the full-screen console, a rule fired by the paced clock, and a screenshot of the replies.
#include <string>

#include "playtest.h"

using namespace colony::playtest;

namespace {

// Whether the scrollback holds a line beginning with `prefix`.
bool log_has(Run& r, const std::string& prefix) {
    for (const colony::QLMLogLine& line : r.ui().terminal.log)
        if (line.text.rfind(prefix, 0) == 0) return true;
    return false;
}

// Types one line into the focused console input and presses Enter.
void enter_line(Scenario& s, const std::string& line) {
    s.act([](Run& r) { r.ui().terminal.focus_input_requested = true; });
    s.wait_frames(2);
    s.type(line);
    s.wait_frames(1);
    s.tap(colony::keys::kEnter);
    s.wait_frames(2);
}

}  // namespace

PLAYTEST_SCENARIO(console_rules, "aliases, a reactive rule fired by the paced clock and decrees, typed into the full-screen console") {
    s.wait_frames(2);
    s.act([](Run& r) {
        r.ui().in_main_menu = false;
        r.ui().game_started = true;
        r.ui().paused = true;   // no hour runs until the rule is armed
    });
    s.wait_frames(2);
    s.tap(colony::keys::kF1);
    s.wait_frames(2);
    s.check("F1 opens the full-screen console", [](Run& r) { return r.ui().terminal.fullscreen; });

    enter_line(s, "alias boost = \"decree speed 24\"");
    enter_line(s, "when pop > 0 do decree stock water 100");
    enter_line(s, "when water < 1e39 do status");
    enter_line(s, "rules");
    enter_line(s, "boost");
    s.check("the alias is stored and ran its text", [](Run& r) {
        return r.world().aliases.count("boost") == 1 && r.ui().sim_speed == 24 && !r.ui().paused;
    });
    s.check("the rule is armed and the threshold beyond the float range refused", [](Run& r) {
        return r.world().rules.size() == 1 && log_has(r, "[ERR] Threshold value must be a number.");
    });
    // The paced clock runs hours now; the first one fires the rule.
    s.wait_until("the paced hour fires the rule", [](Run& r) { return log_has(r, "[RULE #1 TRIP: pop > 0] -> decree"); });
    s.act([](Run& r) { r.ui().paused = true; });
    s.check("the rule's decree answered", [](Run& r) { return log_has(r, "[OK] Stock adjusted: Potable Water = "); });
    enter_line(s, "decree tier 9");
    enter_line(s, "decree bogus");
    s.wait_frames(3);
    s.screenshot();
    s.check_last_shot("the console shot is not one flat colour", [](Run&, const Png& png) { return !is_flat(png); });
}
