// The extinction report: the lost colony's summary, its dead by cause, and the ways on (retry, load, main menu).
#include "app_ui.h"

#include <imgui_internal.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "ui_probe.h"

namespace colony {

namespace {

// (cause text, dead) in the order each cause was first met among the people.
std::vector<std::pair<std::string, int32_t>> mortality_tally(const std::vector<Person>& people) {
    std::vector<std::pair<std::string, int32_t>> tally;
    for (const Person& p : people) {
        if (p.alive) continue;
        const std::string& key = p.cause_text.empty() ? std::string("Unknown Omega Failure") : p.cause_text;
        auto it = std::find_if(tally.begin(), tally.end(), [&](const auto& e) { return e.first == key; });
        if (it != tally.end()) {
            ++it->second;
        } else {
            tally.emplace_back(key, 1);
        }
    }
    return tally;
}

void summary_cell(const ControlRoomUI& ui) {
    const ColonyWorld& w = *ui.world;
    const ThemePalette& pal = ui.palette();
    ImGui::TextColored(pal.text_accent, "%s", "EXPEDITION SUMMARY");
    ImGui::Text("Survival Duration: %d Days, %d Hours", w.lost_at_hour / 24, w.lost_at_hour % 24);
    ImGui::Text("Timestamp: Y%02d D%03d %02d:00", w.year, w.day, w.hour);
    ImGui::Text("Primary Cause: %s", w.extinction_cause.c_str());
    const auto unlocked =
        std::count_if(w.tech_nodes.begin(), w.tech_nodes.end(), [](const TechNodeSpec& n) { return n.unlocked; });
    ImGui::Text("Commission Tier: Tier %d / 7 (%d/%d Techs)", w.current_tier, static_cast<int>(unlocked),
                static_cast<int>(w.tech_nodes.size()));
    ImGui::Text("Charted Territory: %.2f km2", static_cast<double>(w.terrain.explored_count) * 100.0 / 1000000.0);
    ImGui::Text("Final Reserves: %.0fL Water | %.0f kcal | %.0fkg Fuel", static_cast<double>(w.water_reserve_l),
                static_cast<double>(w.food_reserve_kcal), static_cast<double>(w.fuel_reserve));
}

void mortality_cell(const ControlRoomUI& ui) {
    const ThemePalette& pal = ui.palette();
    ImGui::TextColored(pal.text_bad, "%s", "OMEGA MORTALITY BREAKDOWN");
    const auto tally = mortality_tally(ui.world->people);
    for (size_t i = 0; i < tally.size(); ++i) {
        ImGui::PushID(static_cast<int>(i));
        ImGui::Bullet();
        ImGui::TextWrapped("%s: %d dead", tally[i].first.c_str(), tally[i].second);
        ImGui::PopID();
    }
    ImGui::Spacing();
    // "Day 3" joined by a no-break space: the wrap never leaves the day's number on a line of its own.
    ImGui::TextDisabled("%s",
                        "Tip: Assign a Windlass Turner near a Well (~ENV) and wire potable water or build a Water "
                        "Cistern before Day\xC2\xA0" "3 to prevent Omega-6 Dehydration.");
}

void retry_seed(ControlRoomUI& ui) {
    ColonyWorld& w = *ui.world;
    const GameMode mode = w.mode;
    const uint32_t seed = w.terrain.seed;
    const int32_t colonists = std::max(static_cast<int32_t>(w.people.size()), 10);
    start_game_from_interface(ui, mode, seed, colonists, w.instant_build);
    ui.show_toast("EXPEDITION RESTARTED ON SEED #" + std::to_string(seed), kToastSeconds);
}

// The three ways on, side by side across the report.
constexpr const char* kReportButtons[] = {"[RETRY SEED]", "[LOAD ARCHIVE]", "[MAIN MENU]"};
constexpr float kReportButtonGap = 8.0f;

void report_buttons(ControlRoomUI& ui) {
    const float w = (ImGui::GetContentRegionAvail().x - 2.0f * kReportButtonGap) / 3.0f;
    const ImVec2 size(std::max(w, 1.0f), 2.2f * ImGui::GetFontSize());
    ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(kReportButtonGap, ImGui::GetStyle().ItemSpacing.y));
    ImVec4 retry = ui.palette().text_good;
    retry.w *= 0.25f;
    ImGui::PushStyleColor(ImGuiCol_Button, retry);
    const bool do_retry = ImGui::Button(kReportButtons[0], size);
    ui_probe::note("report_retry");
    ImGui::PopStyleColor();
    ImGui::SameLine();
    if (ImGui::Button(kReportButtons[1], size)) ui.show_save_load_window(true);
    ui_probe::note("report_load");
    ImGui::SameLine();
    if (ImGui::Button(kReportButtons[2], size)) ui.open_main_menu();
    ui_probe::note("report_menu");
    ImGui::PopStyleVar();
    if (do_retry) retry_seed(ui);
}

constexpr const char* kReportTitle = "EXPEDITION FAILED // COLONY EXTINCTION REPORT";
constexpr float kReportMargin = 8.0f;   // kept clear between the report and the display's edges

// The report's width: 65 % of the map within 520 to 680 pixels, and at least what its three
// buttons need side by side in the current font, within the display.
float report_width(const ControlRoomUI& ui) {
    const ImGuiStyle& style = ImGui::GetStyle();
    float buttons = 2.0f * kReportButtonGap + 2.0f * style.WindowPadding.x;
    for (const char* label : kReportButtons) buttons += ImGui::CalcTextSize(label).x + 2.0f * style.FramePadding.x;
    const float width = std::max(std::clamp(0.65f * ui.map_w, 520.0f, 680.0f), std::ceil(buttons));
    return std::min(width, ui.display_w - 2.0f * kReportMargin);
}

// What the report measured of itself in its last frame, kept in the window's storage: the
// summary and mortality table's height, and the height from the table's foot to the buttons' foot.
constexpr const char* kTableHeightKey = "##TableHeight";
constexpr const char* kBelowTableHeightKey = "##BelowTableHeight";

void summary_table(ControlRoomUI& ui) {
    if (!ImGui::BeginTable("##ExtinctionSummaryTable", 2, ImGuiTableFlags_BordersInnerV)) return;
    ImGui::TableSetupColumn("Telemetry", ImGuiTableColumnFlags_WidthStretch, 1.0f);
    ImGui::TableSetupColumn("Mortality", ImGuiTableColumnFlags_WidthStretch, 1.05f);
    ImGui::TableNextRow();
    ImGui::TableSetColumnIndex(0);
    summary_cell(ui);
    ImGui::TableSetColumnIndex(1);
    mortality_cell(ui);
    ImGui::EndTable();
}

// The summary and mortality table, in the report itself; or, when it was taller than the display
// leaves it room for (a colony dead of many causes on a small screen), in a region of that height
// that scrolls, so that the buttons below it stay in view.
void report_table(ControlRoomUI& ui, float max_window_h) {
    ImGuiStorage& store = *ImGui::GetStateStorage();
    const ImGuiID table_key = ImGui::GetID(kTableHeightKey);
    const float table_h = store.GetFloat(table_key, 0.0f);
    const float below_h = store.GetFloat(ImGui::GetID(kBelowTableHeightKey), 0.0f);
    const float top = ImGui::GetCursorPosY();
    const float room = std::floor(max_window_h - ImGui::GetStyle().WindowPadding.y - below_h - top);
    const bool scrolls = table_h > room;
    if (scrolls) {
        ImGui::BeginChild("##ExtinctionTable", ImVec2(0.0f, std::max(room, 1.0f)), false, ImGuiWindowFlags_NoBackground);
        ImGui::PushTextWrapPos(0.0f);
    }
    summary_table(ui);
    const float end = ImGui::GetCursorPosY() - ImGui::GetStyle().ItemSpacing.y;
    store.SetFloat(table_key, scrolls ? end : end - top);
    if (scrolls) {
        ImGui::PopTextWrapPos();
        ImGui::EndChild();
    }
}

}  // namespace

// The report is as tall as its content (as it measured it last frame), at least 72 % of the map
// within 380 to 520 pixels and at most the display's height: its buttons never need scrolling
// to. It stands centred on the map, moved only as far as keeps it on the display.
void ControlRoomUI::render_extinction_modal() {
    if (!world || !world->colony_lost) return;
    const ThemePalette& pal = palette();
    const ImGuiStyle& style = ImGui::GetStyle();
    const float max_h = std::max(display_h - 2.0f * kReportMargin, 1.0f);
    const float min_h = std::min(std::clamp(0.72f * map_h, 380.0f, 520.0f), max_h);
    const ImGuiWindow* last = ImGui::FindWindowByName(kReportTitle);
    const float content_h = last ? last->TitleBarHeight() + 2.0f * style.WindowPadding.y + last->ContentSize.y : 0.0f;
    const ImVec2 size(report_width(*this), std::clamp(std::ceil(content_h), min_h, max_h));
    const float centre_y =
        std::clamp(map_center_y, kReportMargin + 0.5f * size.y, display_h - kReportMargin - 0.5f * size.y);
    ImGui::SetNextWindowSize(size, ImGuiCond_Always);
    ImGui::SetNextWindowPos(ImVec2(map_center_x, centre_y), ImGuiCond_Always, ImVec2(0.5f, 0.5f));
    ImGui::PushStyleColor(ImGuiCol_Border, pal.text_bad);
    const ImGuiWindowFlags flags = ImGuiWindowFlags_NoResize | ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoCollapse |
                                   ImGuiWindowFlags_NoSavedSettings;
    if (ImGui::Begin(kReportTitle, nullptr, flags)) {
        ImGui::PushTextWrapPos(0.0f);
        ImGui::TextColored(pal.text_bad, "ALL LOGICAL NODES TERMINATED \xE2\x80\x94 POPULATION 0 / %d",
                           static_cast<int>(world->people.size()));
        ImGui::TextDisabled("%s", "Simulation halted. Review forensic telemetry below or restart expedition.");
        ImGui::Separator();
        report_table(*this, max_h);
        const float table_foot = ImGui::GetCursorScreenPos().y - style.ItemSpacing.y;
        ImGui::Spacing();
        ImGui::Separator();
        ImGui::Spacing();
        report_buttons(*this);
        ImGui::GetStateStorage()->SetFloat(ImGui::GetID(kBelowTableHeightKey), ImGui::GetItemRectMax().y - table_foot);
        ImGui::PopTextWrapPos();
    }
    ImGui::End();
    ImGui::PopStyleColor();
}

}  // namespace colony
