// The right panel's six tabs (Somatic, Resources, Labor & Units, Pathology, Scouts & Crew, Log), the history plots and locating on the map.
#include "app_ui_panel_tabs.h"

// Sections:
//   1. history plots and the shared helpers (locating, rows, cuts)
//   2. Somatic
//   3. Resources
//   4. Labor & Units
//   5. Pathology
//   6. Scouts & Crew
//   7. Log
//   8. the tab bar
//
// Lists that can grow to thousands of rows (silos, watchlist, scouts, roster, units) draw only
// their visible rows through ImGuiListClipper, each row under its own ID; their rows are one line
// high, cut at the panel's edge, with the whole line in a tooltip. The log's entries wrap, so
// their heights are measured and only the entries in view are drawn.

#include <imgui_internal.h>

#include <algorithm>
#include <iterator>
#include <cfloat>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "terrain.h"
#include "ui_plot.h"
#include "ui_probe.h"

namespace colony {

// ---- 1. history plots and shared helpers ----

namespace {

// Five plot specs, each with a title, a y-axis label, a line count and four line slots. Specs that
// draw three lines fill the fourth slot with an empty label on ALIVE; draw_history_plot reads only
// the first line_count slots, so that slot is never drawn. Specs 0–2 appear on the Somatic tab and
// 3–4 on the Resources tab.
constexpr HistoryPlotSpec kPanelPlots[kPanelPlotCount] = {
    {"Population & Demographics (168h)",
     "Count",
     4,
     {{"Alive", HistorySeries::ALIVE},
      {"Able", HistorySeries::ABLE},
      {"Child", HistorySeries::CHILDREN},
      {"Preg", HistorySeries::PREGNANT}}},
    {"Mean Somatic Reserves (Fat / Muscle / TBW)",
     "kg / L",
     3,
     {{"Fat kg", HistorySeries::MEAN_FAT},
      {"Muscle kg", HistorySeries::MEAN_MUSCLE},
      {"Water L", HistorySeries::MEAN_BODY_WATER},
      {"", HistorySeries::ALIVE}}},
    {"Thermal & Shelter (Air C / Core C / Sheltered %)",
     "C / %",
     3,
     {{"Air C", HistorySeries::AIR_TEMP},
      {"Core C", HistorySeries::MEAN_CORE_TEMP},
      {"Shelter %", HistorySeries::SHELTERED},
      {"", HistorySeries::ALIVE}}},
    {"Survival Reserves (Days Remaining)",
     "Days",
     3,
     {{"Food d", HistorySeries::FOOD_DAYS},
      {"Water d", HistorySeries::WATER_DAYS},
      {"Fuel d", HistorySeries::FUEL_DAYS},
      {"", HistorySeries::ALIVE}}},
    {"Bulk Materials (Timber / Firewood / Charcoal kg)",
     "kg",
     3,
     {{"Timber", HistorySeries::TIMBER},
      {"Firewood", HistorySeries::FIREWOOD},
      {"Charcoal", HistorySeries::CHARCOAL},
      {"", HistorySeries::ALIVE}}},
};

// The same three supply-day series as kPanelPlots[3], under shorter labels. spark_history_plot
// hands this spec to callers outside this file.
constexpr HistoryPlotSpec kSparkPlot = {"##ColonySpark",
                                        "Days",
                                        3,
                                        {{"Kcal (d)", HistorySeries::FOOD_DAYS},
                                         {"Water (d)", HistorySeries::WATER_DAYS},
                                         {"Fuel (d)", HistorySeries::FUEL_DAYS},
                                         {"", HistorySeries::ALIVE}}};

// A site counts as standing unless it is decommissioned. Every list and count in this file filters
// sites through this test.
bool is_live(const SiteNode& s) { return !is_decommissioned(s); }

// The bytes of the first `chars` characters (code points) of a UTF-8 text.
int utf8_bytes_of_chars(const std::string& s, int chars) {
    // Each pass steps over one lead byte and then every continuation byte (10xxxxxx), so a cut
    // never splits a multibyte character. For "Café X" with chars 4, the loop covers C, a, f and
    // the two bytes of é, and returns 5. A text shorter than `chars` yields its whole size, and
    // chars 0 yields 0.
    size_t i = 0;
    int n = 0;
    while (i < s.size() && n < chars) {
        ++i;
        while (i < s.size() && (static_cast<unsigned char>(s[i]) & 0xC0) == 0x80) ++i;
        ++n;
    }
    return static_cast<int>(i);
}

// The grid reference of a map point.
std::string grid_ref(float x, float y) { return GridCoords::from_world(x, y).to_string(); }

// A full-width selectable row showing `text` as it is (no "##" in it is read as an ID).
bool selectable_row(const char* text, bool selected) {
    // The Selectable gets a fixed hidden label and the text is drawn by hand at the row's start,
    // so "##" in a callsign or name is shown rather than parsed. Because every row shares the
    // "##row" ID, each caller must PushID once per row.
    const ImVec2 pos = ImGui::GetCursorScreenPos();
    const bool clicked = ImGui::Selectable("##row", selected);
    ImGui::GetWindowDrawList()->AddText(pos, ImGui::GetColorU32(ImGuiCol_Text), text);
    return clicked;
}

// The whole text of a row cut at the panel's edge, while hovered.
void row_tooltip(const char* text) {
    // Acts on the last submitted item. The text goes through "%s", so a '%' in a name is not read
    // as a format directive.
    if (ImGui::IsItemHovered()) ImGui::SetTooltip("%s", text);
}

}  // namespace

// Points at the kPanelPlotCount specs of kPanelPlots.
const HistoryPlotSpec* panel_history_plots() { return kPanelPlots; }

const HistoryPlotSpec& spark_history_plot() { return kSparkPlot; }

// line_count is clamped to 0..4, so no spec can index past its four slots. Each series gets its
// own stack buffer, and series keeps only a pointer into it, so the buffers must outlive
// line_plot's call.
void draw_history_plot(const ControlRoomUI& ui, const HistoryPlotSpec& spec, float w, float h) {
    plot::Series series[4];
    std::array<float, kHistoryLength> samples[4];
    const int n = std::clamp(spec.line_count, 0, 4);
    for (int k = 0; k < n; ++k) {
        series[k].label = spec.lines[k].label;
        series[k].count = history_in_time_order(*ui.world, spec.lines[k].row, samples[k]);
        series[k].values = samples[k].data();
    }
    plot::line_plot(spec.title, ImVec2(w, h), spec.y_label, series, n, ui.theme);
}

// The ring's newest slot is history_index. The count is hours_elapsed + 1, clamped to [2,
// kHistoryLength], so even a new game yields two points. The double modulo wraps negative slots:
// with newest 1 and count 4, the slots read are L-2, L-1, 0 and 1 for ring length L.
int history_in_time_order(const ColonyWorld& world, HistorySeries row, std::array<float, kHistoryLength>& out) {
    const auto& ring = world.history[static_cast<size_t>(row)];
    const int newest = std::clamp(world.history_index, 0, kHistoryLength - 1);
    const int count = std::clamp(world.hours_elapsed + 1, 2, kHistoryLength);
    for (int k = 0; k < count; ++k) {
        const int slot = ((newest - (count - 1) + k) % kHistoryLength + kHistoryLength) % kHistoryLength;
        out[static_cast<size_t>(k)] = ring[static_cast<size_t>(slot)];
    }
    return count;
}

// Reads the same clamped slot that history_in_time_order puts last, so the number printed matches
// the plot's right end.
float newest_history_sample(const ColonyWorld& world, HistorySeries row) {
    const int idx = std::clamp(world.history_index, 0, kHistoryLength - 1);
    return world.history[static_cast<size_t>(row)][static_cast<size_t>(idx)];
}

// Bounds are checked before indexing, so a negative or stale site index (a log entry naming no
// site, say) gives false.
bool site_still_stands(const ColonyWorld& world, int32_t site) {
    return site >= 0 && site < static_cast<int32_t>(world.sites.size()) && is_live(world.sites[site]);
}

// Takes 32% of the map height left after hh and 175 px, then clamps it to 78..145. With map_h 800
// and hh 100: 0.32 × 525 = 168, capped to 145. With map_h 500: 0.32 × 225 = 72, raised to 78.
float panel_plot_height(const ControlRoomUI& ui, float hh) {
    return std::clamp(0.32f * (ui.map_h - hh - 175.0f), 78.0f, 145.0f);
}

// A line of parts joined by " | ", wrapped only between parts (the library's own wrap also breaks
// at a '.', which cut "(54.5d)" in two): parts that do not fit the width start a new line.
void text_wrapped_at_bars(const char* fmt, ...) {
    // Formatted output longer than 511 bytes is cut by vsnprintf before splitting.
    char buf[512];
    va_list args;
    va_start(args, fmt);
    std::vsnprintf(buf, sizeof buf, fmt, args);
    va_end(args);
    const std::string text(buf);
    const float width = ImGui::GetContentRegionAvail().x;
    std::string line;
    // Each part is tried on the current line. The first part of a line is always kept, even when
    // wider than the region, so a single long part is never dropped.
    for (size_t pos = 0;;) {
        const size_t bar = text.find(" | ", pos);
        const std::string part = text.substr(pos, bar == std::string::npos ? std::string::npos : bar - pos);
        const std::string joined = line.empty() ? part : line + " | " + part;
        // For example, if "Alive: 5 | Able: 3" fits but adding " | Child: 1" does not, the first
        // two parts are printed and "Child: 1" starts the next line.
        if (!line.empty() && ImGui::CalcTextSize(joined.c_str()).x > width) {
            ImGui::TextUnformatted(line.c_str());
            line = part;
        } else {
            line = joined;
        }
        if (bar == std::string::npos) break;
        pos = bar + 3;
    }
    // The last line is printed unconditionally, so an empty format still emits one empty line.
    ImGui::TextUnformatted(line.c_str());
}

namespace {

// Selects a site from a list and centres the map on it; a site gone since does nothing.
void select_and_locate_site(ControlRoomUI& ui, int32_t site) {
    // The check runs before indexing sites, so a stale index from a log entry or list does
    // nothing.
    if (!site_still_stands(*ui.world, site)) return;
    ui.select_site(site);
    const SiteNode& s = ui.world->sites[static_cast<size_t>(site)];
    ui.centre_camera(s.x, s.y);
}

// The plot width of a tab: the content width less 4, at least 120.
float tab_plot_width() { return std::max(ImGui::GetContentRegionAvail().x - 4.0f, 120.0f); }

// ---- 2. Somatic ----

void render_somatic_tab(ControlRoomUI& ui, float ph) {
    // The child fills the rest of the tab. PushTextWrapPos(0) wraps at the child's right edge,
    // while text_wrapped_at_bars measures against the same available width.
    const ColonyWorld& w = *ui.world;
    ImGui::BeginChild("##SomaticScroll", ImVec2(0, 0), false);
    ImGui::PushTextWrapPos(0.0f);
    text_wrapped_at_bars("Alive: %d | Able: %d | Child: %d | Preg: %d | Births: %d | Deaths: %d", w.alive_count, w.able_count,
                w.child_count, w.pregnant_count, w.birth_count, w.casualty_count);
    text_wrapped_at_bars("Mean Fat: %.1f kg | Muscle: %.1f kg | Water: %.1f L | Core: %.1f C", w.mean_fat_kg, w.mean_muscle_kg,
                w.mean_body_water_l, w.mean_core_temp_c);
    ImGui::Separator();
    const float pw = tab_plot_width();
    for (int k = 0; k < 3; ++k) draw_history_plot(ui, kPanelPlots[k], pw, ph);
    ImGui::PopTextWrapPos();
    ImGui::EndChild();
}

// ---- 3. Resources ----


void render_silo_row(ControlRoomUI& ui, int32_t site) {
    // Callers pass only indices of live STOCK sites, so indexing sites here needs no bounds check.
    const SiteNode& s = ui.world->sites[static_cast<size_t>(site)];
    // std::as_const selects the const overload of state_of, so the row only reads the world.
    const SiteState& held = std::as_const(*ui.world).state_of(site);
    char line[128];
    // The label is cut to 18 characters through utf8_bytes_of_chars and "%.*s". Any longer line is
    // cut again at 128 bytes by snprintf.
    std::snprintf(line, sizeof line, "[%s] %.*s: %.0f / %.0f", s.callsign.c_str(), utf8_bytes_of_chars(s.label, 18),
                  s.label.c_str(), held.stock, held.capacity);
    // The site index is the ID, so each "##row" stays distinct and keeps the same ID while the
    // list scrolls.
    ImGui::PushID(site);
    if (selectable_row(line, ui.selected_node == site)) select_and_locate_site(ui, site);
    ui_probe::note("silo", site);
    row_tooltip(line);
    // Capacity is floored at 1 to avoid dividing by zero. Stock 50 with capacity 0 gives 50, which
    // min clamps to a full bar.
    float frac = held.stock / std::max(held.capacity, 1.0f);
    if (!(frac > 0.0f)) frac = 0.0f;   // also NaN
    ImGui::ProgressBar(std::min(frac, 1.0f), ImVec2(-FLT_MIN, 6.0f), "");
    ImGui::PopID();
}

void render_resources_tab(ControlRoomUI& ui, float ph) {
    const ColonyWorld& w = *ui.world;
    const ThemePalette& pal = ui.palette();
    ImGui::BeginChild("##ResScroll", ImVec2(0, 0), false);
    ImGui::PushTextWrapPos(0.0f);
    // Supply days come from the newest history sample rather than the live reserves shown beside
    // them.
    auto days = [&w](HistorySeries row) { return supply_days_text(newest_history_sample(w, row), 1); };
    // Food is shown in thousands of kcal: 250000 kcal prints as "250k kcal".
    text_wrapped_at_bars("Water: %.0f L (%s) | Food: %.0fk kcal (%s) | Fuel: %.0f kg (%s)", w.water_reserve_l,
                days(HistorySeries::WATER_DAYS).c_str(), w.food_reserve_kcal / 1000.0,
                days(HistorySeries::FOOD_DAYS).c_str(), w.fuel_reserve, days(HistorySeries::FUEL_DAYS).c_str());
    text_wrapped_at_bars("Timber: %.0f kg | Firewood: %.0f kg | Charcoal: %.0f kg | Tools: %.0f", w.timber_reserve,
                w.firewood_reserve, w.charcoal_reserve, w.tool_reserve);
    ImGui::Separator();
    const float pw = tab_plot_width();
    draw_history_plot(ui, kPanelPlots[3], pw, ph);
    draw_history_plot(ui, kPanelPlots[4], pw, ph);
    ImGui::Separator();
    ImGui::TextColored(pal.text_accent, "ACTIVE STOCKPILE SILOS (CLICK TO LOCATE):");
    ImGui::PopTextWrapPos();

    // Silo indices are rebuilt every frame. The clipper counts positions in this vector, so r is a
    // list position and not a site index.
    std::vector<int32_t> silos;
    for (size_t i = 0; i < w.sites.size(); ++i) {
        if (w.sites[i].kind == EndpointKind::STOCK && is_live(w.sites[i])) silos.push_back(static_cast<int32_t>(i));
    }
    ImGuiListClipper clipper;
    clipper.Begin(static_cast<int>(silos.size()));
    // Step may run more than once per frame (first to measure a row, then for the visible range).
    // Rows must therefore be drawn only inside the loop.
    while (clipper.Step()) {
        for (int r = clipper.DisplayStart; r < clipper.DisplayEnd; ++r) render_silo_row(ui, silos[static_cast<size_t>(r)]);
    }
    ImGui::EndChild();
}

// ---- 4. Labor & Units ----

constexpr const char* kLabourCategories[kLabourSlots] = {
    "Water & Hydraulics",   "Food & Agriculture", "Wood, Fuel & Power", "Mining, Clay & Metal",
    "Construction & Tools", "Medical & Care",     "Scouts & Signals",   "Idle Labor Pool",
};

// The number shown is the unit's position plus one, zero-padded, e.g. "03:...". The in-use colour
// is pushed before the button and popped after it.
void render_unit_button(ControlRoomUI& ui, size_t u, int32_t sites_on_map, float bw, float bh) {
    const UnitSpec& unit = ui.world->catalog.units[u];
    char label[32];
    std::snprintf(label, sizeof label, "%02d:%s (%d)", static_cast<int>(u + 1), unit.abbrev.c_str(), sites_on_map);
    const bool in_use = sites_on_map > 0;
    if (in_use) {
        ImGui::PushStyleColor(ImGuiCol_Button, ui.palette().unit_in_use_button);
    }
    ImGui::PushID(static_cast<int>(u));
    // The label is drawn as it is; the ID is the unit's position.
    const ImVec2 pos = ImGui::GetCursorScreenPos();
    // Every button has the label "##unit", made unique by PushID(u).
    if (ImGui::Button("##unit", ImVec2(bw, bh))) ui.browse_unit_roles(unit.code);
    ui_probe::note("unit", static_cast<int>(u));
    {
        const ImVec2 ts = ImGui::CalcTextSize(label);
        // The label is centred, but when it is wider than the button its left edge stays 2 px in.
        // The clip rect then keeps a long abbreviation from spilling into the next button.
        const ImVec2 at(pos.x + std::max((bw - ts.x) * 0.5f, 2.0f), pos.y + (bh - ts.y) * 0.5f);
        ImGui::PushClipRect(pos, ImVec2(pos.x + bw, pos.y + bh), true);
        ImGui::GetWindowDrawList()->AddText(at, ImGui::GetColorU32(ImGuiCol_Text), label);
        ImGui::PopClipRect();
    }
    // AddText submits no item, so this tests the button.
    if (ImGui::IsItemHovered()) {
        ImGui::SetTooltip("Unit %02d: %s\nTotal Roles: %d | Active Sites on Map: %d\nClick to inspect in Compendium",
                          static_cast<int>(u + 1), unit.code.c_str(), static_cast<int>(unit.role_indices.size()),
                          sites_on_map);
    }
    ImGui::PopID();
    // The pop happens only when the colour was pushed, keeping the style stack balanced.
    if (in_use) ImGui::PopStyleColor();
}

// A progress bar as wide as the region and `height` high, with `label` where the library puts
// its overlay (after the fill, kept inside the bar) but not clipped to the bar: a bar lower than
// the font's glyphs would cut the descenders of "g" and "y".
void bar_with_label(float frac, float height, const char* label) {
    // The empty overlay suppresses the library's own text; the label is drawn below without a clip
    // rect.
    ImGui::ProgressBar(frac, ImVec2(-FLT_MIN, height), "");
    const ImGuiStyle& style = ImGui::GetStyle();
    const ImVec2 border(style.FrameBorderSize, style.FrameBorderSize);   // the bar fills inside its border
    const ImVec2 min(ImGui::GetItemRectMin().x + border.x, ImGui::GetItemRectMin().y + border.y);
    const ImVec2 max(ImGui::GetItemRectMax().x - border.x, ImGui::GetItemRectMax().y - border.y);
    const ImVec2 size = ImGui::CalcTextSize(label);
    const float fill_x = min.x + (max.x - min.x) * frac;
    // The label sits just past the fill, but never further right than where it still fits. The
    // std::max keeps clamp's bounds ordered when the label is wider than the bar. For a bar
    // spanning 0..200 with an 80-px label, inner spacing 4 and frac 0.9, fill + spacing is past
    // 116, so x clamps to 116.
    const float x = std::clamp(fill_x + style.ItemSpacing.x, min.x, std::max(min.x, max.x - size.x - style.ItemInnerSpacing.x));
    const float y = min.y + (max.y - min.y - size.y) * 0.5f;
    ImGui::GetWindowDrawList()->AddText(ImVec2(x, y), ImGui::GetColorU32(ImGuiCol_Text), label);
}

void render_labor_tab(ControlRoomUI& ui) {
    const ColonyWorld& w = *ui.world;
    const ThemePalette& pal = ui.palette();
    const float fs = ImGui::GetFontSize();
    const float fh = ImGui::GetFrameHeight();
    ImGui::BeginChild("##LaborScroll", ImVec2(0, 0), false);
    ImGui::TextColored(pal.text_accent, "SHARE OF SHIFT LABOR (%% OF ABLE WORKFORCE):");
    for (int k = 0; k < kLabourSlots; ++k) {
        // Shares are in percent. NaN and negatives draw empty, and values over 100 draw a full
        // bar.
        const float v = w.labour_share_pct[static_cast<size_t>(k)];
        char overlay[64];
        std::snprintf(overlay, sizeof overlay, "%s: %.1f%%", kLabourCategories[k], v);
        float frac = v / 100.0f;
        if (!(frac > 0.0f)) frac = 0.0f;
        bar_with_label(std::min(frac, 1.0f), 0.78f * fh, overlay);
    }
    ImGui::Separator();
    ImGui::TextColored(pal.text_accent, "24-UNIT SYSTEM MATRIX (CLICK TO BROWSE ROLES):");

    const auto& units = w.catalog.units;
    // Live sites are counted per unit. A site whose unit_index is out of range is skipped rather
    // than indexed.
    std::vector<int32_t> live_sites(units.size(), 0);
    for (const SiteNode& s : w.sites) {
        if (is_live(s) && s.unit_index >= 0 && static_cast<size_t>(s.unit_index) < units.size()) {
            ++live_sites[static_cast<size_t>(s.unit_index)];
        }
    }
    const float cw = ImGui::GetContentRegionAvail().x;
    // The column count is as many 7.2-font-size cells as fit, held to 2..4. With font size 13 and
    // width 300 that gives 3 columns, each (300 − 8) / 3 ≈ 97.3 px wide.
    const int cols = std::clamp(static_cast<int>(cw / (7.2f * fs)), 2, 4);
    const float bw = std::max((cw - 4.0f * float(cols - 1)) / float(cols), 1.0f);
    const float bh = fh + 2.0f;
    // Rows are rounded up, e.g. 25 units in 4 columns give 7 rows. The clipper counts grid rows,
    // not units.
    const int rows = static_cast<int>((units.size() + size_t(cols) - 1) / size_t(cols));
    // The 4-px item spacing matches the gap used in bw and SameLine, so vertical and horizontal
    // gaps agree.
    ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(4.0f, 4.0f));
    ImGuiListClipper clipper;
    clipper.Begin(rows);
    while (clipper.Step()) {
        for (int r = clipper.DisplayStart; r < clipper.DisplayEnd; ++r) {
            for (int c = 0; c < cols; ++c) {
                const size_t u = size_t(r) * size_t(cols) + size_t(c);
                // The last row may be partial; it stops at the final unit.
                if (u >= units.size()) break;
                if (c > 0) ImGui::SameLine(0.0f, 4.0f);
                render_unit_button(ui, u, live_sites[u], bw, bh);
            }
        }
    }
    ImGui::PopStyleVar();
    ImGui::EndChild();
}

// ---- 5. Pathology ----

struct DeathRow {
    // One line of the mortality table. `cause` indexes deaths_by_cause.
    const char* code;
    const char* mechanism;
    const char* threshold;
    DeathCause cause;
};

// Rows appear in this order. Each death count is read live from the world by its cause.
constexpr DeathRow kDeathRows[] = {
    {"Omega-1", "Hypothermia", "T_core <= 28.0 C", DeathCause::HYPOTHERMIA},
    {"Omega-2", "Exsanguination/Trauma", "Blood loss >= 40%", DeathCause::TRAUMA},
    {"Omega-3", "Septic Shock", "Untreated infection >= 100", DeathCause::SEPSIS},
    {"Omega-4", "Starvation Cachexia", "Fat <= 1.0 kg (Kcal 0%)", DeathCause::STARVATION},
    {"Omega-6", "Fatal Dehydration", "Body water <= 35.2 L (-16%)", DeathCause::DEHYDRATION},
    {"Omega-7", "Crush / Rockfall", "Quarry/Mine structural collapse", DeathCause::CRUSH},
    {"Omega-8", "Childbirth Complic.", "Unattended parturition", DeathCause::CHILDBIRTH},
    {"Omega-9", "Senescence / Frailty", "Age >= 72 yr hazard", DeathCause::SENESCENCE},
};

// Dead people never qualify; any single threshold crossed puts a living person on the list.
bool at_risk(const Person& p) {
    return p.alive && (p.nutrition_pct < 45.0f || p.hydration_pct < 55.0f || p.core_temp_c < 35.5f ||
                       p.sepsis_pct > 5.0f || p.injury_pct > 5.0f);
}

// BeginTable returns false when the table is not shown, and EndTable must then not be called,
// hence the early return.
void render_mortality_table(const ColonyWorld& w, const ThemePalette& pal) {
    const float fs = ImGui::GetFontSize();
    const ImGuiTableFlags flags = ImGuiTableFlags_RowBg | ImGuiTableFlags_BordersInner | ImGuiTableFlags_BordersOuter |
                                  ImGuiTableFlags_SizingStretchProp;
    if (!ImGui::BeginTable("##OmegaTable", 4, flags)) return;
    ImGui::TableSetupColumn("Code", ImGuiTableColumnFlags_WidthFixed, 5.2f * fs);
    ImGui::TableSetupColumn("Mechanism", ImGuiTableColumnFlags_WidthStretch);
    ImGui::TableSetupColumn("Threshold", ImGuiTableColumnFlags_WidthStretch);
    ImGui::TableSetupColumn("Deaths", ImGuiTableColumnFlags_WidthFixed, 4.2f * fs);
    ImGui::TableHeadersRow();
    for (const DeathRow& row : kDeathRows) {
        const int32_t deaths = w.deaths_by_cause[static_cast<size_t>(row.cause)];
        // A row with at least one death takes the bad colour in all cells but the threshold, which
        // is always drawn disabled.
        const ImVec4& col = deaths > 0 ? pal.text_bad : pal.text;
        ImGui::TableNextRow();
        ImGui::TableSetColumnIndex(0);
        ImGui::TextColored(col, "%s", row.code);
        ImGui::TableSetColumnIndex(1);
        ImGui::TextColored(col, "%s", row.mechanism);
        ImGui::TableSetColumnIndex(2);
        ImGui::TextDisabled("%s", row.threshold);
        ImGui::TableSetColumnIndex(3);
        ImGui::TextColored(col, "%d", deaths);
    }
    ImGui::EndTable();
}

void render_pathology_tab(ControlRoomUI& ui) {
    const ColonyWorld& w = *ui.world;
    const ThemePalette& pal = ui.palette();
    ImGui::BeginChild("##PathologyScroll", ImVec2(0, 0), false);
    ImGui::PushTextWrapPos(0.0f);
    ImGui::TextColored(pal.text_bad, "OMEGA MORTALITY LEDGER (TOTAL DEATHS: %d | INFECTED: %d)", w.casualty_count,
                       w.infected_count);
    ImGui::Separator();
    render_mortality_table(w, pal);
    ImGui::Spacing();
    ImGui::TextColored(pal.text_accent, "AT-RISK SOMATIC WATCHLIST:");

    // Scans every person each frame, the dead included; at_risk drops those.
    std::vector<int32_t> watch;
    for (size_t i = 0; i < w.people.size(); ++i) {
        if (at_risk(w.people[i])) watch.push_back(static_cast<int32_t>(i));
    }
    // The message reports alive_count, not the number scanned.
    if (watch.empty()) {
        ImGui::TextDisabled("All %d living colonists are within nominal physiological bounds.", w.alive_count);
    }
    ImGui::PopTextWrapPos();
    ImGuiListClipper clipper;
    clipper.Begin(static_cast<int>(watch.size()));
    while (clipper.Step()) {
        for (int r = clipper.DisplayStart; r < clipper.DisplayEnd; ++r) {
            const Person& p = w.people[static_cast<size_t>(watch[static_cast<size_t>(r)])];
            char line[160];
            std::snprintf(line, sizeof line, "%s: Fat %.1fkg | Water %.1fL | Core %.1fC | Sepsis %.0f%%", p.name.c_str(),
                          p.fat_kg, p.body_water_l, p.core_temp_c, p.sepsis_pct);
            // The person's index is the ID, stable as the list scrolls.
            ImGui::PushID(watch[static_cast<size_t>(r)]);
            ImGui::BulletText("%s", line);
            row_tooltip(line);
            ImGui::PopID();
        }
    }
    ImGui::EndChild();
}

// ---- 6. Scouts & Crew ----

void render_scout_row(ControlRoomUI& ui, int32_t i) {
    // Rows index scouts directly, so the clipper's count must equal scouts.size().
    const ScoutExpedition& sc = ui.world->scouts[static_cast<size_t>(i)];
    char line[128];
    std::snprintf(line, sizeof line, "[%s] %s -> %s | +%d tiles", sc.name.c_str(), grid_ref(sc.x, sc.y).c_str(),
                  grid_ref(sc.target_x, sc.target_y).c_str(), sc.tiles_mapped);
    ImGui::PushID(i);
    // Centres on the scout's current position, not its target.
    if (selectable_row(line, ui.selected_scout == i)) {
        ui.select_only_scout(i);
        ui.centre_camera(sc.x, sc.y);
    }
    ui_probe::note("scout", i);
    row_tooltip(line);
    ImGui::PopID();
}

// The roster lists every person, dead or alive.
void render_roster_row(const ColonyWorld& w, int32_t i) {
    const Person& p = w.people[static_cast<size_t>(i)];
    char line[192];
    if (p.alive) {
        // Only the range of the site index is checked. Any index outside it reads "IDLE IN
        // BARRACKS".
        const bool placed = p.site >= 0 && static_cast<size_t>(p.site) < w.sites.size();
        const char* where = placed ? w.sites[static_cast<size_t>(p.site)].label.c_str() : "IDLE IN BARRACKS";
        std::snprintf(line, sizeof line, "%s | %.0fy | Fat %.1fkg | Water %.1fL | %.1fC | %s", p.name.c_str(),
                      p.age_years, p.fat_kg, p.body_water_l, p.core_temp_c, where);
        // Both branches push the same ID, so the single PopID below balances either path.
        ImGui::PushID(i);
        ImGui::TextUnformatted(line);
    } else {
        std::snprintf(line, sizeof line, "%s [DECEASED - %s]", p.name.c_str(), p.cause_text.c_str());
        ImGui::PushID(i);
        ImGui::TextDisabled("%s", line);
    }
    ui_probe::note("roster", i);
    row_tooltip(line);
    ImGui::PopID();
}

void render_scouts_crew_tab(ControlRoomUI& ui) {
    // Non-const because dispatch_scout changes the world.
    ColonyWorld& w = *ui.world;
    const ThemePalette& pal = ui.palette();
    const float fh = ImGui::GetFrameHeight();
    // Roster rows end with their work site's name and can outrun the panel: they scroll sideways
    // rather than lose their ends.
    ImGui::BeginChild("##ScoutsCrewScroll", ImVec2(0, 0), false, ImGuiWindowFlags_HorizontalScrollbar);
    ImGui::PushTextWrapPos(0.0f);
    // Each explored tile counts as 100 area units, divided by 1e6: 5000 tiles print as 0.50 km2.
    const double km2 = double(w.terrain.explored_count) * 100.0 / 1000000.0;
    ImGui::TextColored(pal.text_info, "SURVEY & RECONNAISSANCE: %.2f km2 Charted (%d tiles)", km2,
                       w.terrain.explored_count);
    if (ImGui::Button("[+ DISPATCH SCOUT TO UNCHARTED RIM]", ImVec2(ImGui::GetContentRegionAvail().x, fh + 4.0f))) {
        // The angle turns 2.1 rad per existing scout plus 0.35 rad per elapsed hour, so successive
        // dispatches spread around a 28-unit circle on the camera. With no scouts at hour 0 the
        // target is (camera_x + 28, camera_y).
        const double a = 2.1 * double(w.scouts.size()) + 0.35 * double(w.hours_elapsed);
        w.dispatch_scout(ui.camera_x + float(28.0 * std::cos(a)), ui.camera_y + float(28.0 * std::sin(a)), false);
    }
    // Noted every frame, clicked or not.
    ui_probe::note("dispatch_rim");
    ImGui::PopTextWrapPos();

    // Rows are drawn inside the clipper's loop, so only visible scouts are formatted.
    ImGuiListClipper scouts;
    scouts.Begin(static_cast<int>(w.scouts.size()));
    while (scouts.Step()) {
        for (int i = scouts.DisplayStart; i < scouts.DisplayEnd; ++i) render_scout_row(ui, i);
    }

    ImGui::Separator();
    ImGui::PushTextWrapPos(0.0f);
    ImGui::TextColored(pal.text_accent, "POPULATION ROSTER (%d ALIVE / %d IDLE):", w.alive_count, w.idle_count);
    ImGui::PopTextWrapPos();
    ImGuiListClipper roster;
    // The roster clipper sits inside the same child as the scout list, so both scroll together.
    roster.Begin(static_cast<int>(w.people.size()));
    while (roster.Step()) {
        for (int i = roster.DisplayStart; i < roster.DisplayEnd; ++i) render_roster_row(w, i);
    }
    ImGui::EndChild();
}

// ---- 7. Log ----

ImVec4 log_colour(const ThemePalette& pal, int32_t level) {
    // Level 1 is accent, 2 bad and 3 info. Every other value, 0 and negatives included, falls back
    // to plain text.
    switch (level) {
        case 1: return pal.text_accent;
        case 2: return pal.text_bad;
        case 3: return pal.text_info;
        default: return pal.text;
    }
}

// One entry: its text, wrapped, in its level's colour, then a separator. A click on an entry
// that names a standing site selects it and centres the map on it.
void render_log_entry(ControlRoomUI& ui, size_t index) {
    // The entry's index is its ID, so entries keep their IDs as newer ones arrive.
    const LogEntry& e = ui.world->log[index];
    ImGui::PushID(static_cast<int>(index));
    ImGui::PushStyleColor(ImGuiCol_Text, log_colour(ui.palette(), e.level));
    ImGui::TextUnformatted(e.text.c_str(), e.text.c_str() + e.text.size());
    ImGui::PopStyleColor();
    // Tests the text just drawn. An entry whose site is out of range or decommissioned does
    // nothing.
    if (ImGui::IsItemClicked(ImGuiMouseButton_Left)) select_and_locate_site(ui, e.site);
    ui_probe::note("log", static_cast<int>(index));
    ImGui::Separator();
    ImGui::PopID();
}

void render_log_tab(ControlRoomUI& ui) {
    const ColonyWorld& w = *ui.world;
    ImGui::BeginChild("##SideLogScroll", ImVec2(0, 0), true);
    ImGui::PushTextWrapPos(0.0f);
    // Internal API, needed for the cursor position that CalcWrapWidthForPos takes.
    ImGuiWindow* win = ImGui::GetCurrentWindow();
    const float spacing = ImGui::GetStyle().ItemSpacing.y;
    // The wrap width is computed once and shared by every entry, since all of them start at the
    // same x.
    const float wrap_w = ImGui::CalcWrapWidthForPos(win->DC.CursorPos, 0.0f);
    // Each entry's height: its wrapped text, the spacing, the 1-px separator and the spacing.
    const float start_y = ImGui::GetCursorPosY();
    const float view_top = ImGui::GetScrollY();
    const float view_bottom = view_top + ImGui::GetWindowHeight();
    // y runs in the same window-local space as scrolling, so it can be compared with the view
    // bounds directly.
    float y = start_y;
    const size_t n = w.log.size();
    for (size_t k = 0; k < n; ++k) {
        const size_t index = n - 1 - k;   // newest first
        const std::string& text = w.log[index].text;
        // Measured with the same wrap width TextUnformatted will use, so the estimated height
        // matches what is drawn.
        const float text_h = ImGui::CalcTextSize(text.c_str(), text.c_str() + text.size(), false, wrap_w).y;
        // For example, two wrapped lines of 17 px with spacing 4 give 34 + 8 + 1 = 43.
        const float row_h = text_h + 2.0f * spacing + 1.0f;
        // An entry only partly in view is still drawn, so nothing pops in at the edges.
        if (y + row_h >= view_top && y <= view_bottom) {
            // Jumps the cursor past the skipped entries above.
            ImGui::SetCursorPosY(y);
            render_log_entry(ui, index);
        }
        y += row_h;
    }
    // The whole height of the log, so the scroll bar covers every entry.
    ImGui::SetCursorPosY(y);
    // An item must be submitted at the new cursor for the child's content size to reach y; moving
    // the cursor alone does not grow it.
    ImGui::Dummy(ImVec2(0.0f, 0.0f));
    ImGui::PopTextWrapPos();
    ImGui::EndChild();
}

}  // namespace

// ---- 8. the tab bar ----

namespace {

// `which` selects the renderer in the switch below; 5, and any value without a case, draws the
// Log.
struct SideTab {
    const char* label;
    int which;
};
constexpr SideTab kSideTabs[] = {{"Somatic", 0},   {"Resources", 1},     {"Labor & Units", 2},
                                 {"Pathology", 3}, {"Scouts & Crew", 4}, {"Log", 5}};

}  // namespace

// Sums each label's width plus padding on both sides, plus inner spacing between neighbours: the
// width at which all six tabs fit side by side.
float side_tabs_width() {
    const ImGuiStyle& style = ImGui::GetStyle();
    float w = 0.0f;
    for (const SideTab& tab : kSideTabs) w += ImGui::CalcTextSize(tab.label).x + 2.0f * style.FramePadding.x;
    return w + float(std::size(kSideTabs) - 1) * style.ItemInnerSpacing.x;
}

// When BeginTabBar returns false, EndTabBar must not be called. The scroll policy makes tabs
// scroll rather than shrink when the panel is narrower than side_tabs_width.
void render_colony_side_tabs(ControlRoomUI& ui, float plot_h) {
    if (!ImGui::BeginTabBar("##ColonySideTabs", ImGuiTabBarFlags_FittingPolicyScroll)) return;
    for (const SideTab& tab : kSideTabs) {
        const bool open = ImGui::BeginTabItem(tab.label);
        // Notes every tab header each frame, open or not. The name string is built only when a
        // probe is installed.
        if (ui_probe::installed()) ui_probe::note((std::string("tab:") + tab.label).c_str());
        // EndTabItem is called only for the open tab, as the library requires.
        if (!open) continue;
        switch (tab.which) {
            case 0: render_somatic_tab(ui, plot_h); break;
            case 1: render_resources_tab(ui, plot_h); break;
            case 2: render_labor_tab(ui); break;
            case 3: render_pathology_tab(ui); break;
            case 4: render_scouts_crew_tab(ui); break;
            default: render_log_tab(ui); break;
        }
        ImGui::EndTabItem();
    }
    ImGui::EndTabBar();
}

}  // namespace colony
