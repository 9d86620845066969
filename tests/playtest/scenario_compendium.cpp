// Real-window run of the compendium: opened from the main menu and with C in a running game, every tab in both themes, a dossier with "²" and one with "Φ", the lexicon searched and filtered.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "compendium_data.h"
#include "playtest.h"
#include "screen_find.h"
#include "ui_probe.h"

using namespace colony::playtest;

namespace {

// The index of a unit's dossier by its name, -1 when the table has none.
int dossier_of(const std::string& unit) {
    const auto& units = colony::get_unit_compendium_entries();
    for (size_t i = 0; i < units.size(); ++i)
        if (units[i].unit_name == unit) return static_cast<int>(i);
    return -1;
}

// Whether the last rendered frame drew the glyph of a character (found by its texture corners).
bool frame_drew_glyph(ImWchar c) {
    ImDrawData* data = ImGui::GetDrawData();
    const ImFontGlyph* g = ImGui::GetFont() ? ImGui::GetFont()->FindGlyphNoFallback(c) : nullptr;
    if (!data || !g) return false;
    for (int l = 0; l < data->CmdListsCount; ++l) {
        const ImDrawList* list = data->CmdLists[l];
        for (int i = 0; i + 2 < list->VtxBuffer.Size; ++i) {
            const ImDrawVert* v = &list->VtxBuffer[i];
            if (v[0].uv.x == g->U0 && v[0].uv.y == g->V0 && v[2].uv.x == g->U1 && v[2].uv.y == g->V1) return true;
        }
    }
    return false;
}

// A left click on the first drawn occurrence of a text, once it is drawn. The main menu's
// entries are drawn straight on a draw list and noted nowhere, so they are found this way.
void click_text(Scenario& s, const std::string& text) { screen::click_text(s, text); }

// The probe the screens note their items into, installed for the whole run.
colony::ui_probe::Probe& probe() {
    static colony::ui_probe::Probe p;
    return p;
}

// A left click on an item the screens noted in an earlier frame.
void click_item(Scenario& s, const std::string& name) {
    s.act([](Run&) { probe().items.clear(); });   // only what the screen draws now
    s.wait_frames(2);
    auto target = std::make_shared<ImVec2>();
    s.step([name, target](Run& r) {
        if (r.step_calls == 0) {
            auto it = probe().items.find(name);
            r.check(it != probe().items.end(), "the screen noted " + name + " to click");
            if (it == probe().items.end()) return true;
            *target = it->second.centre();
        }
        r.mouse = *target;
        if (r.step_calls == 1) r.mouse_down[0] = true;
        if (r.step_calls < 3) return false;
        r.mouse_down[0] = false;
        return true;
    });
    s.wait_frames(1);
}

// The shots taken so far, each decoded once (when it is checked) for the comparison at the end.
struct Shots {
    std::vector<std::string> paths;
    std::vector<Png> images;
};

// A shot with the mouse resting on an empty part of the window (no tooltip) and no toast left
// from the previous shot.
void shot(Scenario& s, const std::shared_ptr<Shots>& shots, const std::string& what) {
    s.move_mouse(1500.0f, 127.0f);
    s.act([](Run& r) { r.ui().toast_timer = 0.0f; });
    s.wait_frames(3);
    s.screenshot();
    s.check_last_shot(what + " is not flat", [shots](Run& r, const Png& png) {
        shots->paths.push_back(r.last_shot());
        shots->images.push_back(png);
        return !is_flat(png);
    });
}

}  // namespace

PLAYTEST_SCENARIO(compendium, "the compendium on the main menu and in the game: every tab in both themes, dossiers with their special glyphs, the lexicon searched and filtered") {
    auto shots = std::make_shared<Shots>();

    s.wait_frames(3);
    s.act([](Run&) { colony::ui_probe::install(&probe()); });
    s.check("the game opens on the main menu", [](Run& r) { return r.ui().in_main_menu; });

    // The main menu's compendium page: the same content, in both themes; [X] returns to the menu.
    click_text(s, "COMPENDIUM");
    s.check("COMPENDIUM opens the menu's compendium page", [](Run& r) {
        return r.ui().menu_page == static_cast<int32_t>(colony::MenuPage::Compendium);
    });
    click_item(s, "compendium_tab:2");
    s.check("the menu's page switches to the macro buses", [](Run& r) { return r.ui().compendium_tab == 2; });
    shot(s, shots, "the macro buses on the main menu (vellum)");
    click_item(s, "compendium_tab:1");
    s.act([](Run& r) { r.ui().theme = 1; });
    shot(s, shots, "the role lexicon on the main menu (dark)");
    s.act([](Run& r) { r.ui().theme = 0; });
    click_item(s, "compendium_close");
    s.check("[X] on the menu's page returns to the menu's front page", [](Run& r) {
        return r.ui().in_main_menu && r.ui().menu_page == 0 && !r.ui().show_compendium;
    });

    // In the game: C opens the window on the tab last shown on the menu.
    s.act([](Run& r) {
        r.ui().in_main_menu = false;
        r.ui().game_started = true;
        r.ui().paused = true;   // no autosave during the run
    });
    s.wait_frames(3);
    s.tap(colony::keys::kC);
    s.check("C opens the compendium", [](Run& r) { return r.ui().show_compendium; });
    s.check("the window shows the tab chosen on the menu", [](Run& r) { return r.ui().compendium_tab == 1; });
    s.check("the game font holds the compendium's special characters", [](Run&) {
        ImFont* f = ImGui::GetFont();
        return f && f->FindGlyphNoFallback(0x00B2) && f->FindGlyphNoFallback(0x03A6) && f->FindGlyphNoFallback(0x2014);
    });

    // Every tab in both themes; the views that differ from the others only in their rows are
    // shot in the first theme alone, as every frame costs much in the checked build.
    for (int theme : {0, 1}) {
        const std::string name = theme == 0 ? " (vellum)" : " (dark)";
        const bool every_view = theme == 0;
        s.act([theme](Run& r) { r.ui().theme = theme; });

        // Unit dossiers: a unit whose footprint is in m², chosen with the mouse.
        click_item(s, "compendium_tab:0");
        s.check("the dossier tab shows", [](Run& r) { return r.ui().compendium_tab == 0; });
        click_item(s, "unit_row:" + std::to_string(dossier_of("POWER")));
        s.check("the POWER dossier is chosen", [](Run& r) { return r.ui().compendium_unit == dossier_of("POWER"); });
        s.wait_frames(2);
        s.check("the dossier draws \"²\"", [](Run&) { return frame_drew_glyph(0x00B2); });
        shot(s, shots, "the POWER dossier" + name);

        // A command unit: the category filter, and "Φ" in its circuit analogy.
        click_item(s, "unit_category:5");
        click_item(s, "unit_row:" + std::to_string(dossier_of("GOVERNANCE")));
        s.wait_frames(2);
        s.check("the GOVERNANCE dossier draws \"Φ\"", [](Run&) { return frame_drew_glyph(0x03A6); });
        if (every_view) shot(s, shots, "the GOVERNANCE dossier under COMMAND" + name);
        s.act([](Run& r) { r.ui().compendium_category = 0; });

        // The role lexicon: all roles, then a search typed into its field.
        click_item(s, "compendium_tab:1");
        s.act([](Run& r) {
            r.ui().role_search[0] = '\0';
            r.ui().role_unit_filter = 0;
            r.ui().lexicon_role = 0;
        });
        if (every_view) shot(s, shots, "the role lexicon" + name);
        click_item(s, "role_search");
        s.type("windlass");
        s.wait_frames(2);
        s.check("the search is typed", [](Run& r) { return std::string(r.ui().role_search) == "windlass"; });
        shot(s, shots, "the lexicon searched for windlass" + name);
        click_item(s, "role_search_clear");
        s.check("CLEAR empties the search", [](Run& r) { return r.ui().role_search[0] == '\0'; });
        s.act([](Run& r) { r.ui().role_unit_filter = 7; });
        s.check("the filter lists WASTE's roles", [](Run& r) {
            const auto& roles = r.world().catalog.roles;
            return r.ui().lexicon_role >= 0 && size_t(r.ui().lexicon_role) < roles.size() &&
                   roles[size_t(r.ui().lexicon_role)].unit_code == "WASTE";
        });
        if (every_view) shot(s, shots, "the lexicon filtered to WASTE" + name);
        s.act([](Run& r) { r.ui().role_unit_filter = 0; });

        click_item(s, "compendium_tab:2");
        shot(s, shots, "the macro buses" + name);
        click_item(s, "compendium_tab:3");
        shot(s, shots, "the design principles" + name);
    }

    click_item(s, "compendium_close");
    s.check("[X] closes the compendium", [](Run& r) { return !r.ui().show_compendium; });
    s.act([shots](Run& r) {
        colony::ui_probe::install(nullptr);
        const std::vector<Png>& images = shots->images;
        for (size_t i = 0; i < images.size(); ++i) {
            for (size_t j = i + 1; j < images.size(); ++j) {
                const double d = differing_share(images[i], images[j]);
                r.check(d > 0.002, "shots " + shots->paths[i] + " and " + shots->paths[j] + " differ");
            }
        }
    });
}
