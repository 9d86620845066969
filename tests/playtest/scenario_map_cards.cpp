// The tile menu and the inspectors in the real window: a right click on the map opens the menu, a row places a role there, a scout is sent from it, and both cards stand beside their subjects.
#include <cmath>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>

#include <imgui_internal.h>

#include "playtest.h"
#include "ui_probe.h"

using namespace colony::playtest;

namespace {

colony::ui_probe::Probe g_probe;
ImVec2 g_point;            // the map point right-clicked first, tiles
size_t g_sites = 0;        // sites before the placement
size_t g_scouts = 0;       // parties before the dispatch
std::string g_menu_shot;   // the shot with the menu open

// A click on an item the screens noted; fails the run when it was never drawn.
void click_item(Scenario& s, const std::string& name) {
    s.check("the item " + name + " was drawn", [name](Run&) { return g_probe.has(name); });
    s.click_at([name](Run&) { return g_probe.has(name) ? g_probe.items[name].centre() : ImVec2(-1.0f, -1.0f); });
}

bool card_shown(const char* name) {
    const ImGuiWindow* w = ImGui::FindWindowByName(name);
    return w && (w->Active || w->WasActive);
}

// A charted tile near the base away from water, where the world places a site as asked.
ImVec2 dry_point_near_base(colony::ColonyWorld& w) {
    for (int r = 2; r <= 20; ++r) {
        for (int dx = -r; dx <= r; ++dx) {
            const int tx = int(std::floor(w.base_x)) + dx, ty = int(std::floor(w.base_y)) + r;
            const auto f = w.terrain.sample_feature(tx, ty);
            const bool water = f == colony::TileFeature::RIVER_CHANNEL || f == colony::TileFeature::RAPIDS ||
                               f == colony::TileFeature::SPRING_HEAD || f == colony::TileFeature::FEN_MARSH;
            if (!water && w.terrain.get_vis(tx, ty) != 0) return ImVec2(float(tx) + 0.5f, float(ty) + 0.5f);
        }
    }
    return ImVec2(w.base_x, w.base_y);
}

}  // namespace

PLAYTEST_SCENARIO(map_cards, "right-click a tile, place a role from the tile menu, send a scout, open both inspectors") {
    s.wait_frames(3);
    s.act([](Run& r) {
        colony::ui_probe::install(&g_probe);
        r.ui().in_main_menu = false;
        r.ui().game_started = true;
        r.ui().paused = true;
        r.ui().camera_x = r.world().base_x;
        r.ui().camera_y = r.world().base_y;
        g_point = dry_point_near_base(r.world());
    });
    s.wait_frames(3);

    // The tile menu, opened by the player's right click.
    s.click_at([](Run& r) { return r.ui().world_to_screen(g_point.x, g_point.y); }, 1);
    s.wait_until("the tile menu opens", [](Run& r) { return r.ui().tile_menu_open; }, 10.0);
    s.wait_frames(3);
    s.check("the menu names the clicked tile", [](Run& r) {
        return r.ui().target_tile_label == colony::GridCoords::from_world(g_point.x, g_point.y).to_string();
    });
    s.screenshot();
    s.act([](Run& r) { g_menu_shot = r.last_shot(); });
    s.check_last_shot("the menu shot is not flat", [](Run&, const Png& png) { return !is_flat(png); });

    // A role from the second tab, narrowed by the filter.
    click_item(s, "tile_menu:tab:1");
    s.act([](Run& r) {
        const std::string& title = r.world().catalog.roles[0].title;
        std::snprintf(r.ui().placement_filter, sizeof r.ui().placement_filter, "%s", title.c_str());
        g_sites = r.world().sites.size();
        g_probe.items.clear();
    });
    s.wait_frames(3);
    click_item(s, "tile_menu:row:0");
    s.wait_until("the role is placed", [](Run& r) { return r.world().sites.size() == g_sites + 1; }, 10.0);
    s.check("the new site stands at the tile and is selected; the menu is closed", [](Run& r) {
        const colony::SiteNode& site = r.world().sites.back();
        return std::fabs(site.x - g_point.x) < 0.1f && std::fabs(site.y - g_point.y) < 0.1f &&
               r.ui().selected_node == static_cast<int32_t>(g_sites) && !r.ui().tile_menu_open;
    });

    // A scout sent from the menu at another tile; then both cards.
    s.act([](Run& r) {
        g_scouts = r.world().scouts.size();
        g_probe.items.clear();
    });
    s.click_at([](Run& r) { return r.ui().world_to_screen(g_point.x - 6.0f, g_point.y - 5.0f); }, 1);
    s.wait_until("the tile menu opens again", [](Run& r) { return r.ui().tile_menu_open; }, 10.0);
    s.wait_frames(3);
    click_item(s, "tile_menu:dispatch");
    s.wait_until("a party is sent", [](Run& r) { return r.world().scouts.size() == g_scouts + 1; }, 10.0);
    s.act([](Run& r) { r.ui().selected_scout = static_cast<int32_t>(r.world().scouts.size()) - 1; });
    s.wait_frames(4);
    s.check("both cards show", [](Run& r) {
        return r.ui().selected_node == static_cast<int32_t>(g_sites) && r.ui().selected_scout >= 0 &&
               card_shown("###UnitInspectorCard") && card_shown("###ScoutInspectorCard");
    });
    s.screenshot();
    s.act([](Run& r) {
        const Png menu = read_png(g_menu_shot);
        const Png cards = read_png(r.last_shot());
        r.check(!is_flat(cards), "the cards shot is not flat");
        r.check(differing_share(menu, cards) > 0.01, "the cards shot differs from the menu shot");
    });
    s.act([](Run& r) { r.ui().theme = 1; });
    s.wait_frames(3);
    s.screenshot();
    s.check_last_shot("the dark cards shot is not flat", [](Run&, const Png& png) { return !is_flat(png); });
    s.act([](Run&) { colony::ui_probe::install(nullptr); });
}
