// The whole game screen of the sandbox after one simulated day, in both themes, with each tab of the right panel opened once by a click.
#include <memory>
#include <string>
#include <vector>

#include "playtest.h"
#include "ui_probe.h"

using namespace colony::playtest;

namespace {

const char* const kTabs[] = {"Somatic", "Resources", "Labor & Units", "Pathology", "Scouts & Crew", "Log"};

// The screens note where their clickable items are drawn; the scenario clicks tabs by name.
colony::ui_probe::Probe g_probe;

void click_noted(Scenario& s, const std::string& name) {
    s.wait_until("the item " + name + " is drawn", [name](Run&) { return g_probe.has(name); }, 30.0);
    s.step([name](Run& r) {
        const auto it = g_probe.items.find(name);
        if (it != g_probe.items.end()) r.mouse = it->second.centre();
        if (r.step_calls == 1) r.mouse_down[0] = true;
        if (r.step_calls < 3) return false;
        r.mouse_down[0] = false;
        return true;
    });
    s.wait_frames(1);
}

}  // namespace

PLAYTEST_SCENARIO(bands, "the game screen of the sandbox after a day, both themes, every right-panel tab") {
    auto shots = std::make_shared<std::vector<std::string>>();
    s.wait_frames(2);
    s.act([](Run& r) {
        colony::ui_probe::install(&g_probe);
        r.ui().in_main_menu = false;
        r.ui().game_started = true;
        r.ui().paused = true;
        // One day of the colony, hour by hour as the pacing runs it.
        for (int h = 0; h < 24; ++h) {
            r.world().tick_hour();
            r.ui().terminal.tick_hour();
        }
    });
    s.wait_frames(3);
    s.check("a day has passed", [](Run& r) { return r.world().hours_elapsed >= 24; });
    for (int theme : {0, 1}) {
        s.act([theme](Run& r) { r.ui().theme = theme; });
        s.wait_frames(3);
        for (const char* tab : kTabs) {
            click_noted(s, std::string("tab:") + tab);
            // No toast of the previous shot, and the pointer off the screen.
            s.act([](Run& r) {
                r.ui().toast_timer = 0.0f;
                r.mouse = ImVec2(-FLT_MAX, -FLT_MAX);
            });
            s.wait_frames(3);
            s.screenshot();
            s.check_last_shot(std::string("the ") + tab + " shot is not one colour",
                              [](Run&, const Png& png) { return !is_flat(png) && distinct_colours(png, 64) >= 16; });
            s.act([shots](Run& r) { shots->push_back(r.last_shot()); });
        }
    }
    s.act([shots](Run& r) {
        r.check(shots->size() == 12, "twelve shots were taken");
        std::vector<Png> pngs;
        for (const std::string& p : *shots) pngs.push_back(read_png(p));
        for (size_t a = 0; a < pngs.size(); ++a) {
            for (size_t b = a + 1; b < pngs.size(); ++b) {
                r.check(differing_share(pngs[a], pngs[b]) > 0.001,
                        "shots " + (*shots)[a] + " and " + (*shots)[b] + " differ");
            }
        }
        colony::ui_probe::install(nullptr);
    });
}
