// The map in the real window: the sandbox at zooms 4.5, 26 and 76 in both themes, two sites wired by E and clicks, a site placed from the tile menu a right click opens.
#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "playtest.h"

using namespace colony;
using namespace colony::playtest;

namespace {

// What the steps find out at run time and hand on to the later ones.
struct MapState {
    std::vector<std::string> shots;   // the six zoom and theme shots
    int32_t source = -1, target = -1;
    size_t routes_before = 0;
    size_t sites_before = 0;
    ImVec2 ground;      // the empty charted ground right-clicked, screen
    ImVec2 ground_at;   // the same, map position
};

float dist_sq(ImVec2 a, ImVec2 b) { return (a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y); }

bool inside_map(const ControlRoomUI& ui, ImVec2 p, float margin) {
    return p.x > ui.map_x + margin && p.x < ui.map_x + ui.map_w - margin && p.y > ui.map_y + margin &&
           p.y < ui.map_y + ui.map_h - margin;
}

ImVec2 site_screen(const Run& r, int32_t i) {
    const SiteNode& s = r.world().sites[static_cast<size_t>(i)];
    return r.ui().world_to_screen(s.x, s.y);
}

// Two built role sites well inside the view, apart from every other site, not yet wired.
bool pick_pair(Run& r, MapState& st) {
    const ColonyWorld& w = r.world();
    const int32_t n = static_cast<int32_t>(w.sites.size());
    const auto clear_of_others = [&](int32_t i) {
        for (int32_t k = 0; k < n; ++k) {
            if (k != i && dist_sq(site_screen(r, k), site_screen(r, i)) < 45.0f * 45.0f) return false;
        }
        return true;
    };
    for (int32_t a = 0; a < n; ++a) {
        if (w.sites[a].kind != EndpointKind::ROLE || !inside_map(r.ui(), site_screen(r, a), 120.0f) || !clear_of_others(a))
            continue;
        for (int32_t b = 0; b < n; ++b) {
            if (b == a || w.sites[b].kind != EndpointKind::ROLE || !inside_map(r.ui(), site_screen(r, b), 120.0f) ||
                !clear_of_others(b) || dist_sq(site_screen(r, a), site_screen(r, b)) < 120.0f * 120.0f)
                continue;
            bool wired = false;
            for (const RouteWire& rt : w.routes) wired = wired || (rt.from_site == a && rt.to_site == b);
            if (wired) continue;
            st.source = a;
            st.target = b;
            return true;
        }
    }
    return false;
}

// Charted ground with no site, party or wire near it, left of the middle of the map (the menu
// opens to its lower right).
bool pick_ground(Run& r, MapState& st) {
    const ControlRoomUI& ui = r.ui();
    const ColonyWorld& w = r.world();
    for (float y = ui.map_y + 140.0f; y < ui.map_y + ui.map_h * 0.5f; y += 17.0f) {
        for (float x = ui.map_x + 80.0f; x < ui.map_x + ui.map_w * 0.45f; x += 17.0f) {
            const ImVec2 p(x, y);
            const ImVec2 m = ui.screen_to_world(x, y);
            const int tx = int(std::floor(m.x)), ty = int(std::floor(m.y));
            // Charted dry ground: a site placed on water would be moved to the nearest bank.
            if (w.terrain.get_vis(tx, ty) == 0) continue;
            const TileFeature f = w.terrain.sample_feature(tx, ty);
            if (f == TileFeature::RIVER_CHANNEL || f == TileFeature::RAPIDS || f == TileFeature::SPRING_HEAD ||
                f == TileFeature::FEN_MARSH)
                continue;
            bool busy = false;
            for (size_t i = 0; i < w.sites.size() && !busy; ++i) busy = dist_sq(site_screen(r, int32_t(i)), p) < 60.0f * 60.0f;
            for (const ScoutExpedition& sc : w.scouts) busy = busy || dist_sq(ui.world_to_screen(sc.x, sc.y), p) < 50.0f * 50.0f;
            for (const RouteWire& rt : w.routes) {
                if (busy) break;
                const ImVec2 a = site_screen(r, rt.from_site), b = site_screen(r, rt.to_site);
                const ImVec2 d(b.x - a.x, b.y - a.y);
                const float l2 = std::max(d.x * d.x + d.y * d.y, 1.0f);
                const float t = std::clamp(((p.x - a.x) * d.x + (p.y - a.y) * d.y) / l2, 0.0f, 1.0f);
                busy = dist_sq(p, ImVec2(a.x + d.x * t, a.y + d.y * t)) < 20.0f * 20.0f;
            }
            if (busy) continue;
            st.ground = ImVec2(std::floor(x), std::floor(y));
            st.ground_at = ui.screen_to_world(st.ground.x, st.ground.y);
            return true;
        }
    }
    return false;
}

// The first row of the tile menu's list of recommended roles, from the child window that holds it.
ImVec2 first_recommended_row() {
    const ImGuiContext& g = *ImGui::GetCurrentContext();
    for (const ImGuiWindow* win : g.Windows) {
        if (win->Active && std::string(win->Name).find("/##RecList_") != std::string::npos) {
            return ImVec2(win->Pos.x + 60.0f, win->Pos.y + g.Style.WindowPadding.y + 0.5f * ImGui::GetFontSize() + 1.0f);
        }
    }
    return ImVec2(-1.0f, -1.0f);
}

void look_at_base(Run& r, float zoom, int32_t theme) {
    ControlRoomUI& ui = r.ui();
    ui.camera_x = r.world().base_x;
    ui.camera_y = r.world().base_y;
    ui.zoom = zoom;
    ui.theme = theme;
    // The mouse rests on the bottom strip, so no symbol is hovered.
    r.mouse = ImVec2(ui.map_x + 30.0f, ui.display_h - 20.0f);
}

}  // namespace

PLAYTEST_SCENARIO(map, "the sandbox map at zooms 4.5, 26 and 76 in both themes; E and two clicks wire two sites; a right click opens the tile menu and a click in it places a site") {
    auto st = std::make_shared<MapState>();
    s.wait_frames(2);
    s.act([](Run& r) {
        r.ui().in_main_menu = false;
        r.ui().game_started = true;
        r.ui().paused = true;   // nothing moves between the shots
    });
    s.wait_frames(3);

    // Six views: three zooms in each theme, each drawn, different from the others.
    for (int32_t theme : {0, 1}) {
        for (float zoom : {4.5f, 26.0f, 76.0f}) {
            s.act([zoom, theme](Run& r) { look_at_base(r, zoom, theme); });
            s.wait_frames(4);
            s.screenshot();
            s.check_last_shot("the map at zoom " + std::to_string(zoom) + " in theme " + std::to_string(theme) +
                                  " is drawn (not flat, many colours)",
                              [](Run&, const Png& png) { return !is_flat(png) && distinct_colours(png, 400) >= 200; });
            s.act([st](Run& r) { st->shots.push_back(r.last_shot()); });
        }
    }
    s.act([st](Run& r) {
        std::vector<Png> pngs;
        for (const std::string& p : st->shots) pngs.push_back(read_png(p));
        for (size_t i = 0; i < pngs.size(); ++i) {
            for (size_t j = i + 1; j < pngs.size(); ++j) {
                char what[96];
                std::snprintf(what, sizeof what, "map shots %zu and %zu differ in a tenth of their pixels", i + 1, j + 1);
                r.check(differing_share(pngs[i], pngs[j]) > 0.1, what);
            }
        }
    });

    // Wiring: E, a click on the source, the preview over the target, a click on the target.
    s.act([](Run& r) { look_at_base(r, 26.0f, 0); });
    s.wait_frames(3);
    s.act([st](Run& r) {
        r.check(pick_pair(r, *st), "two unwired sites stand clear of the others in view");
        st->routes_before = r.world().routes.size();
    });
    s.tap(colony::keys::kE);
    s.check("E turns wiring on", [](Run& r) { return r.ui().wiring_mode; });
    s.click_at([st](Run& r) { return st->source >= 0 ? site_screen(r, st->source) : ImVec2(-1, -1); });
    s.check("the clicked site is the wire's source", [st](Run& r) { return r.ui().wire_source_node == st->source; });
    s.act([st](Run& r) {
        if (st->target >= 0) r.mouse = site_screen(r, st->target);
    });
    s.wait_frames(4);
    s.screenshot();
    s.check("the preview window is up over the target and takes no input", [](Run&) {
        const ImGuiWindow* tip = ImGui::FindWindowByName("##WirePreviewTooltip");
        return tip && tip->Active && (tip->Flags & ImGuiWindowFlags_NoInputs) && !ImGui::GetIO().WantCaptureMouse;
    });
    s.click_at([st](Run& r) { return st->target >= 0 ? site_screen(r, st->target) : ImVec2(-1, -1); });
    s.check("the click on the target wired source to target and selected the route", [st](Run& r) {
        const ColonyWorld& w = r.world();
        if (w.routes.size() != st->routes_before + 1) return false;
        const RouteWire& rt = w.routes.back();
        return rt.from_site == st->source && rt.to_site == st->target && !r.ui().wiring_mode &&
               r.ui().selected_wire == static_cast<int32_t>(w.routes.size()) - 1;
    });
    s.wait_frames(2);
    s.screenshot();
    s.check_last_shot("the wired map is drawn", [](Run&, const Png& png) { return !is_flat(png); });

    // Placing: a right click on empty charted ground opens the tile menu there; a click on its
    // first recommended role places that role on the spot.
    s.act([st](Run& r) {
        r.ui().selected_wire = -1;
        r.check(pick_ground(r, *st), "empty charted ground lies in view");
        st->sites_before = r.world().sites.size();
    });
    s.click_at([st](Run&) { return st->ground; }, 1);
    s.wait_frames(3);
    s.check("the right click opened the tile menu at that tile", [st](Run& r) {
        const ControlRoomUI& ui = r.ui();
        return ui.tile_menu_open && std::fabs(ui.tile_menu_world_pos.x - st->ground_at.x) < 1e-3f &&
               std::fabs(ui.tile_menu_world_pos.y - st->ground_at.y) < 1e-3f &&
               ui.target_tile_label == GridCoords::from_world(st->ground_at.x, st->ground_at.y).to_string();
    });
    s.screenshot();
    s.click_at([](Run&) { return first_recommended_row(); });
    s.wait_frames(3);
    s.check("the click in the menu placed a site on the clicked point and selected it", [st](Run& r) {
        const ColonyWorld& w = r.world();
        if (w.sites.size() != st->sites_before + 1) return false;
        const SiteNode& site = w.sites.back();
        return std::fabs(site.x - st->ground_at.x) < 1e-3f && std::fabs(site.y - st->ground_at.y) < 1e-3f &&
               r.ui().selected_node == static_cast<int32_t>(w.sites.size()) - 1 && !r.ui().tile_menu_open;
    });
    s.screenshot();
    s.check_last_shot("the map with the new site is drawn", [](Run&, const Png& png) { return !is_flat(png); });
}
