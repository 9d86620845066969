// The right panel: the header switch, the terrain transect or the expedition list, the overlay toggles and the tab bar.
#include "app_ui.h"

// Sections:
//   1. header switch
//   2. expedition view
//   3. transect view
//   4. overlay toggles
//   5. the panel window

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <string>

#include "app_ui_panel_tabs.h"
#include "terrain.h"
#include "ui_probe.h"

namespace colony {

namespace {

// One elevation sample per point along the section; every array in Transect holds this many, and
// the drawing makes one column strip between each neighbouring pair, so 47 strips.
constexpr int kTransectSamples = 48;

// A button drawn in the header's highlight colour while `lit`: the button of the view (or axis) in use.
bool header_button(const char* label, ImVec2 size, bool lit, const ThemePalette& pal) {
    // The push and pop are both guarded by the same flag, so the style stack stays balanced
    // whether or not the button is lit.
    if (lit) ImGui::PushStyleColor(ImGuiCol_Button, pal.header_button_lit);
    const bool clicked = ImGui::Button(label, size);
    if (lit) ImGui::PopStyleColor();
    return clicked;
}

std::string grid_ref(float x, float y) { return GridCoords::from_world(x, y).to_string(); }

// ---- 1. header switch ----

void render_header_switch(ControlRoomUI& ui, float w) {
    const float fh = ImGui::GetFrameHeight();
    ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(4.0f, 2.0f));
    // The two buttons share the width less the 4 px gap between them; the right one takes what is
    // left, so together they fill exactly w: w = 301 gives 148 on the left and 149 on the right.
    const float bw = std::floor((w - 4.0f) / 2.0f);
    // Any header value other than Transect lights the expeditions button instead.
    const bool transect = ui.right_panel_header == static_cast<int32_t>(RightPanelHeader::Transect);
    if (header_button("TRANSECT", ImVec2(bw, fh - 2.0f), transect, ui.palette())) {
        ui.right_panel_header = static_cast<int32_t>(RightPanelHeader::Transect);
    }
    ui_probe::note("header:transect");
    ImGui::SameLine(0.0f, 4.0f);
    char label[48];
    // The part after "###" is the button's ID, so its identity stays the same while the scout
    // count in the visible label changes.
    std::snprintf(label, sizeof label, "EXPEDITIONS (%d)###ExpeditionsView", static_cast<int>(ui.world->scouts.size()));
    if (header_button(label, ImVec2(w - 4.0f - bw, fh - 2.0f), !transect, ui.palette())) {
        ui.right_panel_header = static_cast<int32_t>(RightPanelHeader::Expeditions);
    }
    ui_probe::note("header:expeditions");
    ImGui::PopStyleVar();
}

// ---- 2. expedition view ----

void render_expedition_row(ControlRoomUI& ui, int32_t i, float w) {
    const ThemePalette& pal = ui.palette();
    const ScoutExpedition& sc = ui.world->scouts[static_cast<size_t>(i)];
    // Each row's LOCATE button needs its own ID, since every row uses the same label.
    ImGui::PushID(i);
    const std::string where = sc.returning ? std::string("RETURNING HOME") : "-> " + grid_ref(sc.target_x, sc.target_y);
    ImGui::TextColored(sc.returning ? pal.text_good : pal.text_accent, "[%s] %s", sc.name.c_str(), where.c_str());
    // The LOCATE button sits 75 px short of the row's right end, whatever the length of the name
    // text before it.
    ImGui::SameLine(w - 75.0f);
    if (ImGui::SmallButton("LOCATE")) {
        ui.centre_camera(sc.x, sc.y);
        ui.select_scout(i);
    }
    ui_probe::note("expedition_locate", i);
    ImGui::TextDisabled("  Pos: %s | Notes: %zu tiles (unreported)", grid_ref(sc.x, sc.y).c_str(),
                        sc.journal_tiles.size());
    ImGui::Separator();
    ImGui::PopID();
}

void render_expedition_view(ControlRoomUI& ui, float w, float hh) {
    // The header area's own fill shows through; the entries keep off its outline.
    ImGui::PushStyleColor(ImGuiCol_ChildBg, ImVec4(0, 0, 0, 0));
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(6.0f, 4.0f));
    ImGui::BeginChild("##ExpeditionsScroll", ImVec2(w, hh), false, ImGuiWindowFlags_AlwaysUseWindowPadding);
    ColonyWorld& world = *ui.world;
    if (world.scouts.empty()) {
        ImGui::Spacing();
        ImGui::TextDisabled("No active field expeditions.");
        if (ImGui::SmallButton("[+ DISPATCH NEW SCOUT]")) {
            // The new scout is sent from a point 30 world units right of and below the camera
            // centre.
            world.dispatch_scout(ui.camera_x + 30.0f, ui.camera_y + 30.0f, false);
        }
        ui_probe::note("dispatch_new_scout");
    } else {
        const float cw = ImGui::GetContentRegionAvail().x;
        // The clipper calls rows only for the visible part of the list; it measures the first row
        // and assumes the rest are the same height, which holds because every row is two text
        // lines and a separator.
        ImGuiListClipper clipper;
        clipper.Begin(static_cast<int>(world.scouts.size()));
        while (clipper.Step()) {
            for (int i = clipper.DisplayStart; i < clipper.DisplayEnd; ++i) render_expedition_row(ui, i, cw);
        }
    }
    ImGui::EndChild();
    ImGui::PopStyleVar();
    ImGui::PopStyleColor();
}

// ---- 3. transect view ----

// The section through the camera centre, computed afresh every frame.
struct Transect {
    float ground[kTransectSamples];
    float slope[kTransectSamples];
    float water[kTransectSamples];
    float shale[kTransectSamples];
    float lime[kTransectSamples];
};

void sample_transect(const ControlRoomUI& ui, Transect& t) {
    const TerrainMap& terrain = ui.world->terrain;
    const float cx = ui.camera_x, cy = ui.camera_y;
    const bool horizontal = ui.transect_axis != static_cast<int32_t>(TransectAxis::Vertical);
    float half;
    if (horizontal) {
        // The section spans the map's visible extent in world units (map pixels over zoom); a zoom
        // near zero falls back to a fixed half width. For map_w = 640 and zoom = 10 the half width
        // is 32, so samples run from cx - 32 to cx + 32.
        half = ui.zoom > 0.001f ? (ui.map_w / ui.zoom) / 2.0f : 64.0f;
    } else {
        half = ui.zoom > 0.001f ? (ui.map_h / ui.zoom) / 2.0f : 48.0f;
    }
    for (int i = 0; i < kTransectSamples; ++i) {
        // f runs from 0 to 1 inclusive, so the first sample falls on one edge and the last on the
        // other.
        const float f = float(i) / float(kTransectSamples - 1);
        const float along = (horizontal ? cx : cy) - half + f * 2.0f * half;
        const float x = horizontal ? along : cx;
        const float y = horizontal ? cy : along;
        float gx = 0.0f, gy = 0.0f, slope = 0.0f;
        t.ground[i] = terrain.sample_elevation_m(x, y);
        t.slope[i] = terrain.sample_slope(x, y, gx, gy, slope);
        // The stratum offset s combines a linear tilt with a sine wave along the section; it feeds
        // both buried layers below.
        const float s = horizontal ? 0.18f * (along - 8.0f) + 6.0f * std::sin(0.05f * along)
                                   : 0.18f * (cx - 8.0f) + 6.0f * std::sin(0.05f * along);
        t.water[i] = horizontal ? 0.1f * cy + 68.5f : 0.1f * along + 68.5f;
        // Each layer is capped below the one above it: with ground 70 and s = 10, shale is min(72,
        // 68) = 68 and lime is min(53.5, 62) = 53.5.
        t.shale[i] = std::min(s + 62.0f, t.ground[i] - 2.0f);
        t.lime[i] = std::min(1.15f * s + 42.0f, t.shale[i] - 6.0f);
    }
}

void draw_transect_strata(const ControlRoomUI& ui, ImDrawList* dl, const Transect& t, ImVec2 p, float w, float hh) {
    const ThemePalette& pal = ui.palette();
    // The vertical scale covers at least 30..180 m and widens to 8 m below the lowest ground and
    // 12 m above the highest; the range is kept at 1 or more so y_of never divides by zero.
    float lo = 30.0f, hi = 180.0f;
    for (int i = 0; i < kTransectSamples; ++i) {
        lo = std::min(lo, t.ground[i] - 8.0f);
        hi = std::max(hi, t.ground[i] + 12.0f);
    }
    const float range = std::max(hi - lo, 1.0f);
    // lo maps to 6 px above the bottom and hi to 12 px below the top, since hh - 6 - (hh - 18) =
    // 12; values outside the range are clamped into that band.
    auto y_of = [&](float v) { return p.y + hh - 6.0f - (hh - 18.0f) * std::clamp((v - lo) / range, 0.0f, 1.0f); };
    auto x_of = [&](int i) { return p.x + (float(i) / float(kTransectSamples - 1)) * w; };
    // The loop stops one sample short because each column also draws the ground segment to sample
    // i + 1.
    for (int i = 0; i < kTransectSamples - 1; ++i) {
        const float x = x_of(i);
        // Three vertical strokes per column stack the layers: ground down to shale, shale down to
        // lime, and lime down to the area's bottom edge.
        dl->AddLine(ImVec2(x, y_of(t.ground[i])), ImVec2(x, y_of(t.shale[i])), pal.strata_loam, 1.0f);
        dl->AddLine(ImVec2(x, y_of(t.shale[i])), ImVec2(x, y_of(t.lime[i])), pal.strata_shale, 1.0f);
        dl->AddLine(ImVec2(x, y_of(t.lime[i])), ImVec2(x, p.y + hh - 1.0f), pal.strata_lime, 1.0f);
        // Water is drawn only where its level lies above the ground.
        if (t.water[i] > t.ground[i]) {
            dl->AddLine(ImVec2(x, y_of(t.water[i])), ImVec2(x, y_of(t.ground[i])), pal.water_line, 2.0f);
        }
        // Ground segments steeper than 14 in either direction take the warning colour.
        const uint32_t col = std::fabs(t.slope[i]) > 14.0f ? pal.bad : pal.transect_ground;
        dl->AddLine(ImVec2(x, y_of(t.ground[i])), ImVec2(x_of(i + 1), y_of(t.ground[i + 1])), col, 2.0f);
    }
}

void render_transect_view(ControlRoomUI& ui, ImVec2 p, float w, float hh) {
    const ThemePalette& pal = ui.palette();
    ImDrawList* dl = ImGui::GetWindowDrawList();
    Transect t;
    sample_transect(ui, t);
    // The clip keeps the strata, the centre line and the text inside the header rectangle.
    dl->PushClipRect(p, ImVec2(p.x + w, p.y + hh), true);
    draw_transect_strata(ui, dl, t, p, w, hh);
    // The samples are centred on the camera, so this middle line marks the camera position.
    const float mid = p.x + w / 2.0f;
    dl->AddLine(ImVec2(mid, p.y + 4.0f), ImVec2(mid, p.y + hh - 4.0f), with_alpha(pal.accent, 0.7f), 1.2f);

    const bool horizontal = ui.transect_axis != static_cast<int32_t>(TransectAxis::Vertical);
    float gx = 0.0f, gy = 0.0f, slope = 0.0f;
    const float centre_ground = ui.world->terrain.sample_elevation_m(ui.camera_x, ui.camera_y);
    const float centre_slope = ui.world->terrain.sample_slope(ui.camera_x, ui.camera_y, gx, gy, slope);
    char readout[64];
    std::snprintf(readout, sizeof readout, horizontal ? "[W-E] Y:%+.0f | CTR: %.0fm (%.1f%%)" : "[N-S] X:%+.0f | CTR: %.0fm (%.1f%%)",
                  horizontal ? ui.camera_y : ui.camera_x, centre_ground, centre_slope);
    dl->AddText(ImVec2(p.x + 4.0f, p.y + 3.0f), pal.ink_strong, readout);
    dl->AddText(ImVec2(p.x + 4.0f, p.y + hh - 15.0f), pal.ink_muted, "STRATA: LOAM/SHALE/LIME");
    dl->PopClipRect();

    // The axis buttons in the top-right corner.
    const float wh = ImGui::CalcTextSize("HORIZ").x;
    const float wv = ImGui::CalcTextSize("VERT").x;
    // Both buttons are their text width plus 12 px, with 3 px between them, and together they end
    // 4 px short of the area's right edge.
    ImGui::SetCursorScreenPos(ImVec2(p.x + w - (wh + 12.0f) - (wv + 12.0f) - 3.0f - 4.0f, p.y + 2.0f));
    if (header_button("HORIZ", ImVec2(wh + 12.0f, 0.0f), horizontal, pal)) {
        ui.transect_axis = static_cast<int32_t>(TransectAxis::Horizontal);
    }
    ui_probe::note("axis:horiz");
    ImGui::SameLine(0.0f, 3.0f);
    if (header_button("VERT", ImVec2(wv + 12.0f, 0.0f), !horizontal, pal)) {
        ui.transect_axis = static_cast<int32_t>(TransectAxis::Vertical);
    }
    ui_probe::note("axis:vert");
}

// The header area under the switch, with the view in use drawn inside it.
float render_header_area(ControlRoomUI& ui, float w) {
    const ThemePalette& pal = ui.palette();
    // The header height is 15.5% of the map height, held between 96 and 132 px: map_h = 700 gives
    // 108.5.
    const float hh = std::clamp(0.155f * ui.map_h, 96.0f, 132.0f);
    const ImVec2 p = ImGui::GetCursorScreenPos();
    ImDrawList* dl = ImGui::GetWindowDrawList();
    // The fill and outline are drawn before either view, so the expedition list's transparent
    // child shows them through.
    dl->AddRectFilled(p, ImVec2(p.x + w, p.y + hh), pal.header_fill);
    dl->AddRect(p, ImVec2(p.x + w, p.y + hh), pal.header_border);
    if (ui.right_panel_header == static_cast<int32_t>(RightPanelHeader::Expeditions)) {
        render_expedition_view(ui, w, hh);
    } else {
        render_transect_view(ui, p, w, hh);
    }
    // Both views move the cursor (the child window, or the axis buttons), so it is reset here to 4
    // px below the area for the toggles that follow.
    ImGui::SetCursorScreenPos(ImVec2(p.x, p.y + hh + 4.0f));
    return hh;
}

// ---- 4. overlay toggles ----

void render_overlay_toggles(ControlRoomUI& ui) {
    struct Toggle {
        const char* label;
        bool* flag;
    };
    // Each entry points at the panel's own flag, so the checkbox writes the setting directly.
    const Toggle toggles[] = {{"Contours", &ui.show_contours},
                              {"Hydro", &ui.show_hydrography},
                              {"Biomes", &ui.show_biome_symbols},
                              {"Pins", &ui.show_pin_callouts},
                              {"Transect", &ui.show_survey_grid}};
    ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(5.0f, 2.0f));
    const ImGuiStyle& style = ImGui::GetStyle();
    // The right edge is taken once, while the cursor is still at the start of the line.
    const float right_edge = ImGui::GetCursorScreenPos().x + ImGui::GetContentRegionAvail().x;
    bool first = true;
    for (const Toggle& t : toggles) {
        if (!first) {
            // One line while they fit; a narrow panel carries the rest to the next line.
            const float need = ImGui::GetFrameHeight() + style.ItemInnerSpacing.x + ImGui::CalcTextSize(t.label).x;
            ImGui::SameLine();
            // The next item is first placed on the same line; only if it would pass the right edge
            // is it moved down.
            if (ImGui::GetCursorScreenPos().x + need > right_edge) ImGui::NewLine();
        }
        first = false;
        ImGui::Checkbox(t.label, t.flag);
        ui_probe::note(t.label);
        if (t.flag == &ui.show_survey_grid && ImGui::IsItemHovered()) {
            ImGui::SetTooltip("%s", "Toggle Cross-Section / Transect Guideline Crosshairs on Map");
        }
    }
    ImGui::PopStyleVar();
    ImGui::Separator();
}

}  // namespace

// ---- 5. the panel window ----

void ControlRoomUI::render_right_vertical_panel() {
    // With no world there is nothing to show, and no window is opened.
    if (!world) return;
    // The panel runs from under the top bar down to the bottom strip; in a campaign that includes
    // the height of the docked tracker, which sits beside it over the map.
    ImGui::SetNextWindowPos(ImVec2(map_x + map_w, top_bar_h));
    ImGui::SetNextWindowSize(ImVec2(right_panel_w, map_h + ribbon_h + tracker_h));
    ImGui::SetNextWindowBgAlpha(0.94f);
    const ImGuiWindowFlags flags = ImGuiWindowFlags_NoTitleBar | ImGuiWindowFlags_NoResize | ImGuiWindowFlags_NoMove |
                                   ImGuiWindowFlags_NoCollapse | ImGuiWindowFlags_NoSavedSettings;
    if (ImGui::Begin("##RightVerticalColonyPanel", nullptr, flags)) {
        // The panel never lays out narrower than 180 px, even when its window is narrower.
        const float w = std::max(ImGui::GetContentRegionAvail().x, 180.0f);
        render_header_switch(*this, w);
        const float hh = render_header_area(*this, w);
        render_overlay_toggles(*this);
        // The header area has to be drawn first: the height it returns sets the height of the
        // tabs' plots.
        render_colony_side_tabs(*this, panel_plot_height(*this, hh));
    }
    // End is called even when Begin returns false, as the library requires for every Begin.
    ImGui::End();
}

}  // namespace colony
