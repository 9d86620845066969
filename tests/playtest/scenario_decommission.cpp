// A cistern decommissioned from its inspector on a paused campaign, in the real window: the balance ledger and the weather ribbon drop its water at once, and the clock stands.
#include <cmath>
#include <string>

#include <imgui_internal.h>

#include "playtest.h"
#include "ui_probe.h"

using namespace colony::playtest;

namespace {

// Runs a paused campaign in the real window and decommissions its drinking-water store from the
// store's inspector card. A probe records where the screens draw named items, and the scenario
// clicks the decommission button at the position the probe holds. After the click it waits for the
// site to be decommissioned and for the ribbon to show the water status. It then checks that the
// ledger, the water history, the card and the clock all reflect the removal. The globals carry the
// store, the hour count and the first screenshot from step to step, so the steps depend on this
// order.
colony::ui_probe::Probe g_probe;
// Stays -1 when no stock holds a potable good, which the check after set-up reports.
int32_t g_cistern = -1;
int32_t g_hours = 0;
std::string g_before_shot;

// The campaign's drinking-water store: the first stock holding a good that waters the colonists.
int32_t drinking_store(const colony::ColonyWorld& w) {
    for (const colony::SiteNode& s : w.sites) {
        const int32_t good = w.stock_good_of(s);
        // A good of -1 means the site holds no stock; any good whose tags include
        // POTABLE_HYDRATION counts.
        if (good >= 0 && (w.catalog.goods[static_cast<size_t>(good)].phys_tags & colony::PhysTag::POTABLE_HYDRATION))
            return s.id;
    }
    return -1;
}

bool card_shown() {
    const ImGuiWindow* w = ImGui::FindWindowByName("###UnitInspectorCard");
    // Either flag counts, so the card is seen whether or not the current frame has drawn it yet.
    return w && (w->Active || w->WasActive);
}

}  // namespace

PLAYTEST_SCENARIO(decommission, "decommission the cistern of a paused campaign from its inspector; the ledger and the ribbon follow at once") {
    s.wait_frames(2);
    s.act([](Run& r) {
        colony::ui_probe::install(&g_probe);
        colony::start_game_from_interface(r.ui(), colony::GameMode::CAMPAIGN, 77001, 36, false);
        r.ui().close_main_menu();
        r.ui().game_started = true;
        r.ui().paused = true;
        g_cistern = drinking_store(r.world());
        g_hours = r.world().hours_elapsed;
        if (g_cistern >= 0) {
            r.ui().select_only_site(g_cistern);
            r.ui().centre_camera(r.world().sites[static_cast<size_t>(g_cistern)].x,
                                 r.world().sites[static_cast<size_t>(g_cistern)].y);
        }
    });
    s.check("the campaign has a cistern with water in it", [](Run& r) {
        return g_cistern >= 0 && r.world().state_of(g_cistern).stock > 1.0f && r.world().water_reserve_l > 1.0f;
    });
    s.wait_until("its card and the ribbon's nominal status are drawn",
                 [](Run&) { return card_shown() && g_probe.has("inspector:decommission") && g_probe.has("status:nominal"); },
                 30.0);
    s.wait_frames(2);
    // No toast in the before shot, so the comparison measures only the removal.
    s.act([](Run& r) { r.ui().toast_timer = 0.0f; });
    s.screenshot();
    s.act([](Run& r) {
        g_before_shot = r.last_shot();
        // Emptied so that the click below uses a position recorded after the screenshot, not an
        // earlier one.
        g_probe.items.clear();
    });
    s.wait_until("the card's button is drawn again", [](Run&) { return g_probe.has("inspector:decommission"); }, 30.0);
    s.click_at([](Run&) {
        return g_probe.has("inspector:decommission") ? g_probe.items["inspector:decommission"].centre()
                                                     : ImVec2(-1.0f, -1.0f);
    });
    s.wait_until("the cistern is decommissioned",
                 [](Run& r) { return colony::is_decommissioned(r.world().sites[static_cast<size_t>(g_cistern)]); }, 30.0);
    // Only items drawn after the removal may satisfy the ribbon wait.
    s.act([](Run&) { g_probe.items.clear(); });
    s.wait_until("the ribbon shows the water crisis", [](Run&) { return g_probe.has("status:water"); }, 30.0);
    s.check("the ledger holds no water, the days of water are none, the card is closed and the clock stood", [](Run& r) {
        const colony::ColonyWorld& w = r.world();
        // The latest sample of the water-days series.
        const float days = w.history[static_cast<size_t>(colony::HistorySeries::WATER_DAYS)]
                                    [static_cast<size_t>(w.history_index)];
        // An unchanged hour count while still paused shows the clock never advanced.
        return w.water_reserve_l == 0.0f && days == 0.0f && r.ui().selected_node == -1 && !card_shown() &&
               w.hours_elapsed == g_hours && r.ui().paused;
    });
    s.wait_frames(2);
    s.screenshot();
    s.act([](Run& r) {
        const Png before = read_png(g_before_shot);
        const Png after = read_png(r.last_shot());
        r.check(!is_flat(after), "the shot after the removal is not flat");
        // At least a thousandth of the pixels must change.
        r.check(differing_share(before, after) > 0.001, "the shot after the removal differs from the one before");
    });
    s.act([](Run&) { colony::ui_probe::install(nullptr); });
}
