// Finding and clicking what the last frame drew, for the long real-window scenarios: drawn text, items the screens note, keys with Ctrl.
#pragma once

// Sections:
//   1. drawn text: where a text was drawn in the last rendered frame
//   2. steps: clicks on drawn text, on noted items and at computed points; Ctrl chords; typed
//      text worked out when the step runs
//   3. shots kept under a name of their own

#include <cmath>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <imgui_internal.h>

#include "drawn_text.h"
#include "playtest.h"
#include "ui_probe.h"

namespace colony::playtest::screen {

// ---- 1. drawn text ----

// The centres of every drawn occurrence of a text in the last rendered frame, blanks ignored
// (drawn_text.h reads the glyphs back from the draw lists, so text drawn by widgets and straight
// on draw lists is found alike).
inline std::vector<ImVec2> drawn_text_centres(const std::string& text) {
    std::vector<ImVec2> out;
    for (const colony::testing::TextHit& hit : colony::testing::find_screen_texts(text)) out.push_back(hit.centre());
    return out;
}

inline bool drawn(const std::string& text) { return !drawn_text_centres(text).empty(); }

// Whether a tab bar drawn in the last frame has the tab labelled `label` selected.
inline bool tab_selected(const std::string& label) {
    ImGuiContext& g = *ImGui::GetCurrentContext();
    for (int i = 0; i < g.TabBars.GetBufSize(); ++i) {
        const ImGuiTabBar* bar = g.TabBars.GetByIndex(i);
        if (!bar || bar->PrevFrameVisible < g.FrameCount - 1) continue;
        for (const ImGuiTabItem& tab : bar->Tabs) {
            if (tab.ID != bar->SelectedTabId || tab.NameOffset < 0) continue;
            if (label == bar->GetTabName(&tab)) return true;
        }
    }
    return false;
}

// ---- 2. steps ----

// A press and release of `button` at a point worked out when the click starts; a point with a
// negative x fails the run with `what` and clicks nothing. `settle`: one more frame after the
// release, for what the click changed (left out by a click that ends the game).
inline void click_at(Scenario& s, const std::string& what, std::function<ImVec2(Run&)> where, int button = 0,
                     bool settle = true) {
    auto at = std::make_shared<ImVec2>();
    s.step([what, where, at, button](Run& r) {
        if (r.step_calls == 0) {
            *at = where(r);
            if (at->x < 0.0f) {
                r.check(false, what);
                return true;
            }
        }
        r.mouse = *at;
        if (r.step_calls == 1) r.mouse_down[button] = true;
        if (r.step_calls < 3) return false;
        r.mouse_down[button] = false;
        return true;
    });
    if (settle) s.wait_frames(1);
}

// Waits (up to `timeout_s`) until the text is drawn, then clicks the n-th place it was drawn.
inline void click_text(Scenario& s, const std::string& text, size_t nth = 0, double timeout_s = 30.0,
                       bool settle = true) {
    s.wait_frames(2);
    s.wait_until("the screen shows \"" + text + "\"",
                 [text, nth](Run&) { return drawn_text_centres(text).size() > nth; }, timeout_s);
    click_at(s, "the screen shows \"" + text + "\" to click", [text, nth](Run&) {
        const std::vector<ImVec2> at = drawn_text_centres(text);
        return at.size() > nth ? at[nth] : ImVec2(-1.0f, -1.0f);
    }, 0, settle);
}

// The probe the screens note their items into; installed by the scenario's first step.
inline ui_probe::Probe& probe() {
    static ui_probe::Probe p;
    return p;
}

// Waits until the screens noted the item, then clicks its centre.
inline void click_item(Scenario& s, const std::string& name, double timeout_s = 30.0) {
    s.wait_until("the item " + name + " is drawn", [name](Run&) { return probe().has(name); }, timeout_s);
    click_at(s, "the item " + name + " to click", [name](Run&) {
        const auto it = probe().items.find(name);
        return it != probe().items.end() ? it->second.centre() : ImVec2(-1.0f, -1.0f);
    });
}

// Ctrl held around a tap of `key` (Ctrl+A selects a text field's content).
inline void ctrl_tap(Scenario& s, int key) {
    s.step([key](Run& r) {
        if (r.step_calls == 0) r.key_down(keys::kLeftControl);
        if (r.step_calls == 1) r.key_down(key);
        if (r.step_calls < 3) return false;
        r.key_up(key);
        r.key_up(keys::kLeftControl);
        return true;
    });
    s.wait_frames(1);
}

// Characters for the focused text field, worked out when the step runs.
inline void type_computed(Scenario& s, std::function<std::string(Run&)> text) {
    s.act([text](Run& r) { ImGui::GetIO().AddInputCharactersUTF8(text(r).c_str()); });
}

// ---- 3. shots under a name ----

// A screenshot through the shell, checked not to be one flat colour, then renamed to
// screenshots/<name>.png and its path added to `shots`.
inline void named_shot(Scenario& s, const std::shared_ptr<std::vector<std::string>>& shots, const std::string& name) {
    s.wait_frames(3);
    s.screenshot();
    s.act([shots, name](Run& r) {
        const std::string from = r.last_shot();
        const Png png = read_png(from);
        r.check(png.ok() && !is_flat(png), "the shot " + name + " is a picture, not one flat colour");
        std::error_code ec;
        const std::string to = "screenshots/" + name + ".png";
        std::filesystem::rename(from, to, ec);
        r.check(!ec, "the shot " + name + " is kept as " + to);
        shots->push_back(ec ? from : to);
    });
}

// Every shot of the list checked against every other: they differ in more than `share` of their
// pixels. The pictures are compared on every fourth pixel of every fourth row (the same pixels in
// both), which keeps a list of some dozens of full-HD shots quick to compare.
inline void check_all_differ(Scenario& s, const std::shared_ptr<std::vector<std::string>>& shots, double share) {
    s.act([shots, share](Run& r) {
        std::vector<Png> small;
        for (const std::string& path : *shots) {
            const Png full = read_png(path);
            Png p;
            p.width = full.width / 4;
            p.height = full.height / 4;
            p.rgba.resize(size_t(p.width) * size_t(p.height) * 4);
            for (int y = 0; y < p.height; ++y)
                for (int x = 0; x < p.width; ++x)
                    for (int c = 0; c < 4; ++c)
                        p.rgba[(size_t(y) * size_t(p.width) + size_t(x)) * 4 + size_t(c)] =
                            full.rgba[(size_t(y) * 4 * size_t(full.width) + size_t(x) * 4) * 4 + size_t(c)];
            small.push_back(std::move(p));
        }
        int same = 0;
        for (size_t a = 0; a < small.size(); ++a) {
            for (size_t b = a + 1; b < small.size(); ++b) {
                if (differing_share(small[a], small[b]) > share) continue;
                ++same;
                r.check(false, "shots " + (*shots)[a] + " and " + (*shots)[b] + " differ");
            }
        }
        r.check(same == 0, "all " + std::to_string(small.size()) + " shots differ from one another");
    });
}

}  // namespace colony::playtest::screen
