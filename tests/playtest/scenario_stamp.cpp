// A section stamped from the tile menu on a paused sandbox, in the real window: its frost sensor holds the gates of the roles it is wired to at once, as the next hour will, and the clock stands.
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "playtest.h"
#include "ui_probe.h"

using namespace colony::playtest;

namespace {

colony::ui_probe::Probe g_probe;
ImVec2 g_point;              // the map point right-clicked, tiles
size_t g_sites = 0;          // sites before the stamp
int32_t g_hours = 0;         // the clock before the stamp
int g_unit = -1;             // the stamped unit's place in the catalog
int g_section = -1;          // the stamped section's place among its unit's sections
std::string g_before_shot;

constexpr const char* kStamped = "ENVIRONMENT.ENVIRONMENT_LOGIC.HAZARDS";

// The unit and section whose button reads STAMP [kStamped], as the menu lists them.
void find_the_section(const colony::Catalog& cat) {
    for (size_t u = 0; u < cat.units.size(); ++u) {
        std::vector<std::string> sections;
        for (int32_t ri : cat.units[u].role_indices) {
            const std::string& sec = cat.roles[static_cast<size_t>(ri)].section;
            bool seen = false;
            for (const std::string& known : sections) seen = seen || known == sec;
            if (!seen) sections.push_back(sec);
        }
        for (size_t k = 0; k < sections.size(); ++k)
            if (cat.units[u].code + "." + sections[k] == kStamped) {
                g_unit = static_cast<int>(u);
                g_section = static_cast<int>(k);
            }
    }
}

// A charted block near the base with no water on it, so that every stamped site stands where the
// menu puts it.
ImVec2 dry_block_near_base(colony::ColonyWorld& w) {
    const auto dry = [&w](int tx, int ty) {
        const auto f = w.terrain.sample_feature(tx, ty);
        return f != colony::TileFeature::RIVER_CHANNEL && f != colony::TileFeature::RAPIDS &&
               f != colony::TileFeature::SPRING_HEAD && f != colony::TileFeature::FEN_MARSH && w.terrain.get_vis(tx, ty) != 0;
    };
    const int bx = int(std::floor(w.base_x)), by = int(std::floor(w.base_y));
    for (int r = 2; r <= 20; ++r)
        for (int dx = -r; dx <= r; ++dx) {
            bool ok = true;
            for (int y = 0; y < 10 && ok; ++y)
                for (int x = 0; x < 16 && ok; ++x) ok = dry(bx + dx + x, by + r + y);
            if (ok) return ImVec2(float(bx + dx) + 0.5f, float(by + r) + 0.5f);
        }
    return ImVec2(w.base_x, w.base_y);
}

// Whether a noted item lies wholly inside the stamp list's visible part.
bool in_view(const std::string& name) {
    if (!g_probe.has(name) || !g_probe.has("tile_menu:stamp_list")) return false;
    const colony::ui_probe::ItemRect& item = g_probe.items[name];
    const colony::ui_probe::ItemRect& list = g_probe.items["tile_menu:stamp_list"];
    return item.min.y >= list.min.y && item.max.y <= list.max.y;
}

// Wheels the stamp list until the item is in view, then clicks it.
void scroll_and_click(Scenario& s, const std::string& what, std::function<std::string()> name) {
    s.wait_until(what + " is scrolled into view", [name](Run& r) {
        if (in_view(name())) return true;
        if (g_probe.has("tile_menu:stamp_list") && g_probe.has(name())) {
            const colony::ui_probe::ItemRect& list = g_probe.items["tile_menu:stamp_list"];
            const bool below = g_probe.items[name()].max.y > list.max.y;
            r.mouse = list.centre();
            r.wheel += below ? -1.0f : 1.0f;
        }
        return false;
    }, 60.0);
    s.wait_frames(2);
    s.check(what + " is in view", [name](Run&) { return in_view(name()); });
    s.click_at([name](Run&) { return in_view(name()) ? g_probe.items[name()].centre() : ImVec2(-1.0f, -1.0f); });
}

// Every gate as the next hour's signal step sets it, and every built role switched on shows its
// gate in its status; some stamped site is held shut.
bool gates_hold_as_the_next_hour(Run& r) {
    const colony::ColonyWorld& w = r.world();
    colony::ColonyWorld next = w;
    next.tick_hour();
    int shut = 0;
    for (size_t i = 0; i < w.sites.size(); ++i) {
        const int32_t s = static_cast<int32_t>(i);
        const bool open = w.state_of(s).gate_open;
        if (open != next.state_of(s).gate_open) return false;
        if (i >= g_sites && !open) ++shut;
        const colony::SiteNode& site = w.sites[i];
        if (!site.built || !site.breaker_closed || colony::is_decommissioned(site) || w.role_of(site) == nullptr) continue;
        if ((w.status_word(s) == "GATED OFF (SIGNAL)") == open) return false;
    }
    return shut > 0;
}

}  // namespace

PLAYTEST_SCENARIO(stamp, "stamp a section with a frost sensor from the tile menu of a paused sandbox; its gates show at once") {
    s.wait_frames(3);
    s.act([](Run& r) {
        colony::ui_probe::install(&g_probe);
        r.ui().in_main_menu = false;
        r.ui().game_started = true;
        r.ui().paused = true;
        for (int h = 0; h < 30; ++h) r.world().tick_hour();
        r.world().instant_build = true;
        g_point = dry_block_near_base(r.world());
        r.ui().centre_camera(g_point.x + 6.0f, g_point.y + 3.0f);
        find_the_section(r.world().catalog);
        g_hours = r.world().hours_elapsed;
    });
    s.check("the catalog lists the section", [](Run&) { return g_unit >= 0 && g_section >= 0; });
    s.wait_frames(3);
    s.screenshot();
    s.act([](Run& r) { g_before_shot = r.last_shot(); });

    s.click_at([](Run& r) { return r.ui().world_to_screen(g_point.x, g_point.y); }, 1);
    s.wait_until("the tile menu opens", [](Run& r) { return r.ui().tile_menu_open; }, 10.0);
    s.wait_until("the stamp tab is drawn", [](Run&) { return g_probe.has("tile_menu:tab:3"); }, 10.0);
    s.click_at([](Run&) { return g_probe.items["tile_menu:tab:3"].centre(); });
    s.wait_until("the stamp list is drawn", [](Run&) { return g_probe.has("tile_menu:stamp_list"); }, 10.0);
    scroll_and_click(s, "the unit's node", [] { return "tile_menu:unit:" + std::to_string(g_unit); });
    s.act([](Run& r) {
        g_sites = r.world().sites.size();
        g_probe.items.erase("tile_menu:stamp:" + std::to_string(g_section));
    });
    scroll_and_click(s, "the section's button", [] { return "tile_menu:stamp:" + std::to_string(g_section); });
    s.wait_until("the section is stamped", [](Run& r) { return r.world().sites.size() > g_sites; }, 10.0);
    s.check("the menu is closed and the clock stood", [](Run& r) {
        return !r.ui().tile_menu_open && r.world().hours_elapsed == g_hours && r.ui().paused;
    });
    s.check("every gate stands as the next hour will set it, each status with its gate", gates_hold_as_the_next_hour);
    s.act([](Run& r) { r.ui().toast_timer = 0.0f; });   // the first shot's toast
    s.wait_frames(3);
    s.screenshot();
    s.act([](Run& r) {
        const Png before = read_png(g_before_shot);
        const Png after = read_png(r.last_shot());
        r.check(!is_flat(after), "the shot after the stamp is not flat");
        r.check(differing_share(before, after) > 0.001, "the shot after the stamp differs from the one before");
    });
    s.act([](Run&) { colony::ui_probe::install(nullptr); });
}
