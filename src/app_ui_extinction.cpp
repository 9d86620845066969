// The extinction report: the lost colony's summary, its dead by cause, and the ways on (retry, load, main menu).
#include "app_ui.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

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
    ImGui::TextDisabled("%s",
                        "Tip: Assign a Windlass Turner near a Well (~ENV) and wire potable water or build a Water "
                        "Cistern before Day 3 to prevent Omega-6 Dehydration.");
}

void retry_seed(ControlRoomUI& ui) {
    ColonyWorld& w = *ui.world;
    const GameMode mode = w.mode;
    const uint32_t seed = w.terrain.seed;
    const int32_t colonists = std::max(static_cast<int32_t>(w.people.size()), 10);
    start_game_from_interface(ui, mode, seed, colonists, w.instant_build);
    ui.show_toast("EXPEDITION RESTARTED ON SEED #" + std::to_string(seed), kToastSeconds);
}

void report_buttons(ControlRoomUI& ui) {
    const float w = (ImGui::GetContentRegionAvail().x - 16.0f) / 3.0f;
    const ImVec2 size(std::max(w, 1.0f), 2.2f * ImGui::GetFontSize());
    ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(8.0f, ImGui::GetStyle().ItemSpacing.y));
    ImVec4 retry = ui.palette().text_good;
    retry.w *= 0.25f;
    ImGui::PushStyleColor(ImGuiCol_Button, retry);
    const bool do_retry = ImGui::Button("[RETRY SEED]", size);
    ImGui::PopStyleColor();
    ImGui::SameLine();
    if (ImGui::Button("[LOAD ARCHIVE]", size)) ui.show_save_load_window(true);
    ImGui::SameLine();
    if (ImGui::Button("[MAIN MENU]", size)) ui.open_main_menu();
    ImGui::PopStyleVar();
    if (do_retry) retry_seed(ui);
}

}  // namespace

void ControlRoomUI::render_extinction_modal() {
    if (!world || !world->colony_lost) return;
    const ThemePalette& pal = palette();
    const ImVec2 size(std::clamp(0.65f * map_w, 520.0f, 680.0f), std::clamp(0.72f * map_h, 380.0f, 520.0f));
    ImGui::SetNextWindowSize(size, ImGuiCond_Always);
    ImGui::SetNextWindowPos(ImVec2(map_center_x, map_center_y), ImGuiCond_Always, ImVec2(0.5f, 0.5f));
    ImGui::PushStyleColor(ImGuiCol_Border, pal.text_bad);
    const ImGuiWindowFlags flags = ImGuiWindowFlags_NoResize | ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoCollapse |
                                   ImGuiWindowFlags_NoSavedSettings;
    if (ImGui::Begin("EXPEDITION FAILED // COLONY EXTINCTION REPORT", nullptr, flags)) {
        ImGui::PushTextWrapPos(0.0f);
        ImGui::TextColored(pal.text_bad, "ALL LOGICAL NODES TERMINATED \xE2\x80\x94 POPULATION 0 / %d",
                           static_cast<int>(world->people.size()));
        ImGui::TextDisabled("%s", "Simulation halted. Review forensic telemetry below or restart expedition.");
        ImGui::Separator();
        if (ImGui::BeginTable("##ExtinctionSummaryTable", 2, ImGuiTableFlags_BordersInnerV)) {
            ImGui::TableSetupColumn("Telemetry", ImGuiTableColumnFlags_WidthStretch, 1.0f);
            ImGui::TableSetupColumn("Mortality", ImGuiTableColumnFlags_WidthStretch, 1.05f);
            ImGui::TableNextRow();
            ImGui::TableSetColumnIndex(0);
            summary_cell(*this);
            ImGui::TableSetColumnIndex(1);
            mortality_cell(*this);
            ImGui::EndTable();
        }
        ImGui::Spacing();
        ImGui::Separator();
        ImGui::Spacing();
        report_buttons(*this);
        ImGui::PopTextWrapPos();
    }
    ImGui::End();
    ImGui::PopStyleColor();
}

}  // namespace colony
