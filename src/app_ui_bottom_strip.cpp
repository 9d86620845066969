// The bottom strip (balance ledger with the days-of-supply plot, docked console) and the geological cross-section of a route profile.
#include "app_ui.h"

#include <algorithm>
#include <cmath>

#include "app_ui_shared.h"
#include "ui_probe.h"

namespace colony {

namespace {

// The widest amount (litres, thousands of kcal, kg, tools) the ledger prints.
constexpr double kLedgerAmountLimit = 9999999.0;

// Fills a child 46% of the display wide and `sh` tall: a headline of people and counts, the
// amounts line wrapped at its bars, then the days-of-supply plot in whatever room the text leaves.
void render_balance_ledger(ControlRoomUI& ui, float sh) {
    const ColonyWorld& w = *ui.world;
    ImGui::BeginChild("##BottomVitals", ImVec2(0.46f * ui.display_w, sh), true, ImGuiWindowFlags_NoScrollbar);
    ImGui::PushTextWrapPos(0.0f);
    ImGui::TextColored(ui.palette().text_accent, "BALANCE LEDGER | POP %d (%d ABLE, %d IDLE) | SITES %d | TRACES %d",
                       w.alive_count, w.able_count, w.idle_count, static_cast<int>(w.sites.size()),
                       static_cast<int>(w.routes.size()));
    // Amounts and days in bounded widths: an absurd reading keeps the line (and the plot under it) in place.
    auto amount = [](double v) { return band_number(v, 0, kLedgerAmountLimit); };
    // The newest sample of a supply series, worded by supply_days_text with one decimal; timber
    // and tools get no days figure.
    auto days = [&w](HistorySeries row) { return supply_days_text(newest_history_sample(w, row), 1); };
    text_wrapped_at_bars("WATER: %sL (%s) | KCAL: %sk (%s) | FUEL: %skg (%s) | TIMBER: %skg | TOOLS: %s",
                         amount(w.water_reserve_l).c_str(), days(HistorySeries::WATER_DAYS).c_str(),
                         amount(w.food_reserve_kcal / 1000.0).c_str(), days(HistorySeries::FOOD_DAYS).c_str(),
                         amount(w.fuel_reserve).c_str(), days(HistorySeries::FUEL_DAYS).c_str(),
                         amount(w.timber_reserve).c_str(), amount(w.tool_reserve).c_str());
    ImGui::PopTextWrapPos();
    // Measured after the text, so the plot takes the child's remaining room, yet never less than
    // 120 by 36 px on a cramped strip.
    const ImVec2 avail = ImGui::GetContentRegionAvail();
    draw_history_plot(ui, spark_history_plot(), std::max(avail.x, 120.0f), std::max(avail.y - 2.0f, 36.0f));
    ui_probe::note("ledger_plot");
    ImGui::EndChild();
}

}  // namespace

// Pins an undecorated window across the full width at the screen's bottom, `bottom_strip_h` tall;
// the ledger takes the left part and the docked console the rest of the row.
void ControlRoomUI::render_bottom_halvory_strip() {
    if (!world) return;
    ImGui::SetNextWindowPos(ImVec2(0.0f, display_h - bottom_strip_h));
    ImGui::SetNextWindowSize(ImVec2(display_w, bottom_strip_h));
    ImGui::SetNextWindowBgAlpha(0.95f);
    const ImGuiWindowFlags flags = ImGuiWindowFlags_NoTitleBar | ImGuiWindowFlags_NoResize | ImGuiWindowFlags_NoMove |
                                   ImGuiWindowFlags_NoScrollbar | ImGuiWindowFlags_NoSavedSettings;
    if (ImGui::Begin("##BottomHalvoryStrip", nullptr, flags)) {
        // Both halves share this height, kept at 60 px or more even when the window's content area
        // is smaller.
        const float sh = std::max(ImGui::GetContentRegionAvail().y, 60.0f);
        render_balance_ledger(*this, sh);
        ImGui::SameLine();
        // After SameLine the cursor sits right of the ledger child; the console is handed screen
        // coordinates, not window ones.
        const ImVec2 at = ImGui::GetCursorScreenPos();
        const float w = std::max(ImGui::GetContentRegionAvail().x, 180.0f);
        terminal.render_docked(at.x, at.y, w, sh);
    }
    ImGui::End();
}

// Draws into the current window's draw list at screen position (x, y); the frame is always drawn,
// but with fewer than two samples it stays empty, since x_of divides by n - 1.
void ControlRoomUI::render_halvory_cross_section_canvas(const RouteProfileSummary& profile, float x, float y, float w,
                                                       float h) {
    const ThemePalette& pal = palette();
    ImDrawList* dl = ImGui::GetWindowDrawList();
    dl->AddRectFilled(ImVec2(x, y), ImVec2(x + w, y + h), pal.section_fill);
    dl->AddRect(ImVec2(x, y), ImVec2(x + w, y + h), pal.section_border);
    const std::vector<CrossSectionSample>& s = profile.samples;
    const size_t n = s.size();
    if (n < 2) return;

    // The vertical scale runs from 35 m up to 185 m or the highest finite ground plus 10,
    // whichever is higher: ground peaking at 300 gives top 310 and span 275, so 172.5 m lands
    // halfway up the inner height.
    float top = 185.0f;
    for (const CrossSectionSample& c : s) {
        if (std::isfinite(c.ground_m)) top = std::max(top, c.ground_m + 10.0f);
    }
    const float span = top - 35.0f;   // at least 150
    auto y_of = [&](float v) {
        float f = (v - 35.0f) / span;
        // Heights below 35 m sit on the bottom and heights above the top clamp to it.
        if (!(f > 0.0f)) f = 0.0f;   // also NaN
        return y + h - 4.0f - (h - 10.0f) * std::min(f, 1.0f);
    };
    auto x_of = [&](size_t k) { return x + (float(k) / float(n - 1)) * w; };

    // Clips to the frame so the columns and the caption cannot spill outside it.
    dl->PushClipRect(ImVec2(x, y), ImVec2(x + w, y + h), true);
    // Each sample but the last draws a column: loam from ground to shale top, shale down to
    // limestone top, limestone to the frame's foot, then the ground segment to the next sample.
    for (size_t k = 0; k + 1 < n; ++k) {
        const CrossSectionSample& c = s[k];
        const float xk = x_of(k);
        dl->AddLine(ImVec2(xk, y_of(c.ground_m)), ImVec2(xk, y_of(c.shale_top_m)), pal.strata_loam, 1.0f);
        dl->AddLine(ImVec2(xk, y_of(c.shale_top_m)), ImVec2(xk, y_of(c.limestone_top_m)), pal.strata_shale, 1.0f);
        dl->AddLine(ImVec2(xk, y_of(c.limestone_top_m)), ImVec2(xk, y + h - 2.0f), pal.strata_lime, 1.0f);
        if (c.water_table_m > c.ground_m) {
            dl->AddLine(ImVec2(xk, y_of(c.water_table_m)), ImVec2(xk, y_of(c.ground_m)), pal.water_line, 2.5f);
        }
        // The grade of a segment is carried by the sample that ends it.
        const uint32_t col = std::fabs(s[k + 1].grade_pct) > 14.0f ? pal.bad : pal.section_ground;
        // A segment steeper than 14% uphill or downhill is drawn in the bad colour.
        dl->AddLine(ImVec2(xk, y_of(c.ground_m)), ImVec2(x_of(k + 1), y_of(s[k + 1].ground_m)), col, 2.2f);
    }
    dl->AddText(ImVec2(x + 6.0f, y + h - 16.0f), pal.ink_muted,
                "STRATA: ALLUVIAL LOAM / SHALE / SILURIAN LIMESTONE (SCALE: METRIC PROFILE)");
    dl->PopClipRect();
}

}  // namespace colony
