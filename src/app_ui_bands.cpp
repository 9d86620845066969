// The instrument bands across the top of the game screen: the top bar, the weather and crisis ribbon, the commission tracker.
#include "app_ui.h"

// Sections:
//   1. shared helpers
//   2. top instrument bar
//   3. weather and crisis ribbon
//   4. commission tracker

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "app_ui_shared.h"
#include "ui_probe.h"

namespace colony {

namespace {

// ---- 1. shared helpers ----

constexpr ImGuiWindowFlags kBandFlags = ImGuiWindowFlags_NoTitleBar | ImGuiWindowFlags_NoResize |
                                        ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoScrollbar |
                                        ImGuiWindowFlags_NoSavedSettings;

// A button filled with `colour` (and `text` when given) while `lit`; hover and press shades stay the style's.
bool lit_button(const char* label, ImVec2 size, bool lit, ImVec4 colour, const ImVec4* text = nullptr) {
    if (lit) {
        ImGui::PushStyleColor(ImGuiCol_Button, colour);
        if (text) ImGui::PushStyleColor(ImGuiCol_Text, *text);
    }
    const bool clicked = ImGui::Button(label, size);
    if (lit) ImGui::PopStyleColor(text ? 2 : 1);
    return clicked;
}

// The width of a fixed-size band button: its label's width, both frame paddings and `extra`.
float band_button_width(const char* label, float extra) {
    return ImGui::CalcTextSize(label, nullptr, true).x + 2.0f * ImGui::GetStyle().FramePadding.x + extra;
}

// ---- 2. top instrument bar ----

void render_clock_readouts(ControlRoomUI& ui) {
    const ColonyWorld& w = *ui.world;
    const ThemePalette& pal = ui.palette();
    if (w.mode == GameMode::CAMPAIGN) {
        ImGui::TextColored(pal.text_info, "CAMPAIGN [T%d/7]", w.current_tier);
    } else {
        ImGui::TextColored(pal.text_accent, "SANDBOX");
    }
    ImGui::SameLine(0.0f, 8.0f);
    // One tile is 100 square metres.
    const double km2 = double(w.terrain.explored_count) * 100.0 / 1000000.0;
    ImGui::Text("Y%02d D%03d %02d:00 | %sC | %skm2 (%d Sct)", w.year, w.day, w.hour,
                band_number(w.temperature_c, 1, 999.9).c_str(), band_number(km2, 2, 99999.99).c_str(),
                static_cast<int>(w.scouts.size()));
    ImGui::SameLine(0.0f, 12.0f);
}

void render_time_controls(ControlRoomUI& ui) {
    const float fh = ImGui::GetFrameHeight();
    const ThemePalette& pal = ui.palette();
    const float pause_w = std::max(band_button_width("[>] RUN", 10.0f), band_button_width("[||] PAUSE", 10.0f));
    if (lit_button(ui.paused ? "[>] RUN###Pause" : "[||] PAUSE###Pause", ImVec2(pause_w, fh - 2.0f), ui.paused,
                   pal.pause_button_paused)) {
        ui.toggle_pause();
    }
    ui_probe::note("pause");
    ImGui::SameLine(0.0f, 4.0f);

    // The world's hour alone: no terminal hour (rules), no autosave, the pacing's accumulator
    // untouched; it works paused or running.
    // A game being loaded replaces this one: its clock waits for it.
    if (ImGui::Button("+1H", ImVec2(band_button_width("+1H", 10.0f), fh - 2.0f)) && !load_in_progress(ui))
        ui.world->tick_hour();
    ui_probe::note("+1H");
    ImGui::SameLine(0.0f, 2.0f);

    static constexpr struct {
        const char* label;
        int32_t speed;
    } kSpeeds[] = {{"1x", 1}, {"4x", 4}, {"24x", 24}, {"168x", 168}};
    for (size_t k = 0; k < 4; ++k) {
        if (k > 0) ImGui::SameLine(0.0f, 2.0f);
        const bool lit = !ui.paused && ui.sim_speed == kSpeeds[k].speed;
        if (lit_button(kSpeeds[k].label, ImVec2(band_button_width(kSpeeds[k].label, 8.0f), fh - 2.0f), lit,
                       pal.speed_button_lit, &pal.speed_button_lit_text)) {
            ui.set_speed(kSpeeds[k].speed);
        }
        ui_probe::note(kSpeeds[k].label);
    }
}

void render_window_buttons(ControlRoomUI& ui) {
    const ColonyWorld& w = *ui.world;
    if (lit_button(ui.wiring_mode ? "[E] WIRING###Wire" : "[E] WIRE###Wire", ImVec2(0, 0), ui.wiring_mode,
                   ui.palette().wire_button_lit)) {
        ui.toggle_wiring();
    }
    ui_probe::note("wire");
    ImGui::SameLine(0.0f, 5.0f);

    int unlocked = 0;
    for (const TechNodeSpec& n : w.tech_nodes) unlocked += n.unlocked ? 1 : 0;
    char tech[48];
    std::snprintf(tech, sizeof tech, "[T] TECH (%d/21)###Tech", unlocked);
    if (ImGui::Button(tech)) ui.toggle_tech_tree();
    ui_probe::note("tech");
    ImGui::SameLine(0.0f, 5.0f);

    if (ImGui::Button("[SAVE/LOAD]")) ui.toggle_save_load();
    ui_probe::note("save_load");
    ImGui::SameLine(0.0f, 5.0f);

    if (ImGui::Button("[C] COMPENDIUM")) ui.toggle_compendium();
    ui_probe::note("compendium");
    if (ImGui::IsItemHovered()) ImGui::SetTooltip("%s", "Open Ordnance Compendium & Unit Guide (C)");
}

// ---- 3. weather and crisis ribbon ----

// The colony's status in its wordings, longest first: the full one, a shorter one (some states
// have none) and the bare word.
struct CrisisStatus {
    const char* probe = "status:nominal";
    ImVec4 colour;
    std::string wordings[3];

    // The width of the narrowest wording that still gives its figures (days or shelter).
    float width_with_figures() const {
        return ImGui::CalcTextSize((wordings[1].empty() ? wordings[0] : wordings[1]).c_str()).x;
    }
};

CrisisStatus crisis_status(ControlRoomUI& ui) {
    const ThemePalette& pal = ui.palette();
    const ColonyWorld& w = *ui.world;
    const float water = newest_history_sample(w, HistorySeries::WATER_DAYS);
    const float food = newest_history_sample(w, HistorySeries::FOOD_DAYS);
    const std::string water_text = supply_days_text(water, 1);
    const std::string food_text = supply_days_text(food, 1);
    CrisisStatus st;
    st.colour = pal.text_good;
    if (water < 1.5f) {
        st.probe = "status:water";
        st.colour = pal.text_bad;
        st.wordings[0] = ui_printf("| WATER CRIT (%s)", water_text.c_str());
        st.wordings[2] = "| WATER CRIT";
    } else if (food < 2.0f) {
        st.probe = "status:food";
        st.colour = pal.text_accent;
        st.wordings[0] = ui_printf("| FOOD LOW (%s)", food_text.c_str());
        st.wordings[2] = "| FOOD LOW";
    } else if (w.temperature_c < 0.0f && w.sheltered_pct < 75.0f) {
        st.probe = "status:frost";
        st.colour = pal.text_info;
        st.wordings[0] = ui_printf("| FROST WARN (Shelter %s%%)", band_number(w.sheltered_pct, 0, 999.0).c_str());
        st.wordings[2] = "| FROST WARN";
    } else {
        st.wordings[0] = ui_printf("| NOMINAL (Water %s | Food %s)", water_text.c_str(), food_text.c_str());
        st.wordings[1] = ui_printf("| NOMINAL (W %s | F %s)", water_text.c_str(), food_text.c_str());
        st.wordings[2] = "| NOMINAL";
    }
    return st;
}

std::string forecast_day_text(const WeatherForecastDay& d, int i) {
    return ui_printf("[D+%d:%s..%sC]", i, band_number(d.low_c, 0, 999.0).c_str(), band_number(d.high_c, 0, 999.0).c_str());
}

// The width of the first `days` forecast days, 5 px apart.
float forecast_width(const ColonyWorld& w, int days) {
    float width = 0.0f;
    for (int i = 0; i < days; ++i) {
        width += ImGui::CalcTextSize(forecast_day_text(w.forecast[static_cast<size_t>(i)], i).c_str()).x;
        if (i > 0) width += 5.0f;
    }
    return width;
}

// Seven days on a map wider than 58 font sizes, else five; and five where the seven would leave
// the status no room for its figures while the five leave it enough (a small screen: the days of
// water and food matter more than the forecast's last two days). Measured at the forecast's start.
int forecast_day_count(const ControlRoomUI& ui, const CrisisStatus& status) {
    if (ui.map_w <= 58.0f * ImGui::GetFontSize()) return 5;
    const float room = ImGui::GetContentRegionAvail().x - 10.0f;   // the gap before the status
    const float need = status.width_with_figures();
    const bool seven_fit = room - forecast_width(*ui.world, 7) >= need;
    const bool five_fit = room - forecast_width(*ui.world, 5) >= need;
    return !seven_fit && five_fit ? 5 : 7;
}

void render_forecast(ControlRoomUI& ui, int days) {
    const ThemePalette& pal = ui.palette();
    const ColonyWorld& w = *ui.world;
    for (int i = 0; i < days; ++i) {
        const WeatherForecastDay& d = w.forecast[static_cast<size_t>(i)];
        const ImVec4& col = d.low_c < -4.0f ? pal.text_bad : d.low_c < 0.0f ? pal.text_info : pal.text;
        if (i > 0) ImGui::SameLine(0.0f, 5.0f);
        ImGui::TextColored(col, "%s", forecast_day_text(d, i).c_str());
        ui_probe::note("forecast", i);
    }
}

// The first wording of the status that fits the line's remaining room; nothing when not even the
// bare word does.
void render_crisis_status(const CrisisStatus& status) {
    const float room = ImGui::GetContentRegionAvail().x;
    for (const std::string& text : status.wordings) {
        if (text.empty() || ImGui::CalcTextSize(text.c_str()).x > room) continue;
        ImGui::TextColored(status.colour, "%s", text.c_str());
        ui_probe::note(status.probe);
        return;
    }
}

// ---- 4. commission tracker ----

// Puts the next item, `width` wide, on the line of the last one when it still fits there, else
// on a line of its own.
void same_line_if_fits(float width, float spacing) {
    const float after_last = ImGui::GetItemRectMax().x + spacing;
    const float right = ImGui::GetWindowPos().x + ImGui::GetWindowContentRegionMax().x;
    if (after_last + width <= right) ImGui::SameLine(0.0f, spacing);
}

// The width of a small button labelled `label`.
float small_button_width(const char* label) {
    return ImGui::CalcTextSize(label, nullptr, true).x + 2.0f * ImGui::GetStyle().FramePadding.x;
}

void render_next_goal(ControlRoomUI& ui) {
    const ThemePalette& pal = ui.palette();
    const ColonyWorld& w = *ui.world;
    const CommissionStep* next = nullptr;
    for (const CommissionStep& s : w.commission_steps) {
        if (!s.done) {
            next = &s;
            break;
        }
    }
    if (next) {
        const std::string goal = ui_printf("NEXT: %s (%s%%)", next->text.c_str(),
                                           band_number(double(next->progress) * 100.0, 0, 999.0).c_str());
        same_line_if_fits(ImGui::CalcTextSize(goal.c_str()).x, 6.0f);
        ImGui::PushTextWrapPos(0.0f);   // a goal longer than the whole line wraps
        ImGui::TextColored(pal.text_accent, "%s", goal.c_str());
        ImGui::PopTextWrapPos();
        if (next->has_target) {
            same_line_if_fits(small_button_width("[LOCATE]"), 6.0f);
            if (ImGui::SmallButton("[LOCATE]")) ui.locate_with_ring(next->target_x, next->target_y);
            ui_probe::note("tracker_locate");
        }
    } else {
        same_line_if_fits(ImGui::CalcTextSize("ALL COMMISSION GOALS ACHIEVED").x, 6.0f);
        ImGui::TextColored(pal.text_good, "ALL COMMISSION GOALS ACHIEVED");
    }
}

void render_goal_list(ControlRoomUI& ui) {
    const ThemePalette& pal = ui.palette();
    const ColonyWorld& w = *ui.world;
    ImGui::Separator();
    ImGui::PushTextWrapPos(0.0f);
    ImGui::TextDisabled("%s", w.commission_brief.c_str());
    for (size_t i = 0; i < w.commission_steps.size(); ++i) {
        const CommissionStep& s = w.commission_steps[i];
        ImGui::PushID(static_cast<int>(i));
        if (!s.done && s.has_target) {
            if (ImGui::SmallButton("[LOCATE]")) ui.locate_with_ring(s.target_x, s.target_y);
            ui_probe::note("goal_locate", static_cast<int>(i));
            ImGui::SameLine(0.0f, 6.0f);
        }
        ImGui::TextColored(s.done ? pal.text_good : pal.text_accent, "%s %s", s.done ? "[DONE]" : "[TODO]",
                           s.text.c_str());
        float frac = s.progress;
        if (!(frac > 0.0f)) frac = 0.0f;
        ImGui::ProgressBar(std::min(frac, 1.0f), ImVec2(ImGui::GetContentRegionAvail().x, 4.0f), "");
        ImGui::PopID();
    }
    ImGui::PopTextWrapPos();
}

}  // namespace

// A number as the bands print it, with `decimals` decimals and never wider than `limit` is: a
// value beyond it shows as ">" or "<" and the limit, and one that is no number as "--", so an
// absurd reading (a locked temperature of 1e38) cannot push the band's buttons off the screen.
std::string band_number(double v, int decimals, double limit) {
    if (std::isnan(v)) return "--";
    char buf[32];
    if (v > limit) std::snprintf(buf, sizeof buf, ">%.*f", decimals, limit);
    else if (v < -limit) std::snprintf(buf, sizeof buf, "<%.*f", decimals, -limit);
    else std::snprintf(buf, sizeof buf, "%.*f", decimals, v);
    return buf;
}

std::string supply_days_text(float days, int decimals) {
    if (no_supply_drawn(days)) return "no need";
    if (beyond_shown_supply_days(days)) return std::string(kSupplyDaysBeyondText) + "d";
    return band_number(days, decimals, kSupplyDaysShownMax) + "d";
}

void ControlRoomUI::render_top_instrument_bar() {
    if (!world) return;
    ImGui::SetNextWindowPos(ImVec2(0.0f, 0.0f));
    ImGui::SetNextWindowSize(ImVec2(display_w, top_bar_h));
    ImGui::SetNextWindowBgAlpha(0.96f);
    if (ImGui::Begin("##TopInstrumentBezel", nullptr, kBandFlags)) {
        if (ImGui::Button("[MENU]")) open_main_menu();
        ui_probe::note("menu");
        ImGui::SameLine(0.0f, 6.0f);
        ImGui::AlignTextToFramePadding();
        render_clock_readouts(*this);
        if (world->colony_lost) {
            ImGui::TextColored(palette().text_bad, "[COLONY EXTINCT]");
        } else {
            render_time_controls(*this);
        }
        ImGui::SameLine(0.0f, 8.0f);
        render_window_buttons(*this);
    }
    ImGui::End();
}

void ControlRoomUI::render_weather_and_crisis_ribbon() {
    if (!world) return;
    ImGui::SetNextWindowPos(ImVec2(0.0f, top_bar_h));
    ImGui::SetNextWindowSize(ImVec2(map_w, ribbon_h));
    ImGui::SetNextWindowBgAlpha(0.92f);
    if (ImGui::Begin("##WeatherAndCrisisRibbon", nullptr, kBandFlags)) {
        ImGui::TextColored(palette().text_muted, "7D FORECAST:");
        ImGui::SameLine(0.0f, 6.0f);
        const CrisisStatus status = crisis_status(*this);
        render_forecast(*this, forecast_day_count(*this, status));
        ImGui::SameLine(0.0f, 10.0f);
        render_crisis_status(status);
    }
    ImGui::End();
}

void ControlRoomUI::render_commission_tracker_overlay() {
    if (!world || world->mode != GameMode::CAMPAIGN || !show_commission_tracker) return;
    ImGui::SetNextWindowPos(ImVec2(0.0f, top_bar_h + ribbon_h));
    ImGui::SetNextWindowSize(ImVec2(map_w, 0.0f));   // height 0: fitted to the contents
    ImGui::SetNextWindowBgAlpha(0.96f);
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(8.0f, 6.0f));
    const ImGuiWindowFlags flags = kBandFlags | ImGuiWindowFlags_NoScrollWithMouse;
    if (ImGui::Begin("##CommissionDockedBar", nullptr, flags)) {
        // The height this frame shows belongs to the state the frame began in.
        const bool expanded_at_start = tracker_expanded;
        ImGui::AlignTextToFramePadding();
        if (ImGui::SmallButton(tracker_expanded ? "[-] HIDE###TrackerToggle" : "[+] DETAILS###TrackerToggle")) {
            tracker_expanded = !tracker_expanded;
        }
        ui_probe::note("tracker_toggle");
        ImGui::SameLine(0.0f, 6.0f);
        ImGui::TextColored(palette().text_info, "%s", world->commission_title.c_str());
        ImGui::SameLine(0.0f, 6.0f);
        ImGui::TextDisabled("|");
        render_next_goal(*this);
        int done = 0;
        for (const CommissionStep& s : world->commission_steps) done += s.done ? 1 : 0;
        const std::string count = ui_printf("(%d/%d Goals)", done, static_cast<int>(world->commission_steps.size()));
        same_line_if_fits(ImGui::CalcTextSize(count.c_str()).x, 10.0f);
        ImGui::TextDisabled("%s", count.c_str());
        if (tracker_expanded) render_goal_list(*this);
        const float h = ImGui::GetWindowHeight();
        if (expanded_at_start) {
            tracker_expanded_h = h;
        } else {
            tracker_collapsed_h = h;
        }
    }
    ImGui::End();
    ImGui::PopStyleVar();
}

}  // namespace colony
