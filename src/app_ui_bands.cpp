// The instrument bands across the top of the game screen: the top bar, the weather and crisis ribbon, the commission tracker.
#include "app_ui.h"

// Sections:
//   1. shared helpers
//   2. top instrument bar
//   3. weather and crisis ribbon
//   4. commission tracker

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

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

// One item of a band laid out left to right: the band's slot it fills, the width it may take,
// the gap before it beside another item, and whether it begins a group (the items up to the next
// group go onto a new row together rather than one by one).
struct FlowItem {
    size_t slot;
    float width;
    float gap;
    bool begins_group;
};

// Lays `items` out in rows `room` pixels wide: a group goes whole onto the current row when it
// fits there, else it begins a new row; a group wider than a row breaks between its items.
BandRows flow_into_rows(const std::vector<FlowItem>& items, size_t slots, float room) {
    BandRows rows;
    rows.starts_row.assign(slots, 0);
    float x = 0.0f;   // the right end of the current row's last item
    bool row_empty = true;
    auto new_row = [&](size_t slot) {
        ++rows.count;
        rows.starts_row[slot] = 1;
        x = 0.0f;
        row_empty = true;
    };
    for (size_t i = 0; i < items.size(); ++i) {
        const FlowItem& item = items[i];
        if (item.begins_group && !row_empty) {
            float group = item.width;
            for (size_t j = i + 1; j < items.size() && !items[j].begins_group; ++j) group += items[j].gap + items[j].width;
            if (x + item.gap + group > room) new_row(item.slot);
        }
        if (!row_empty && x + item.gap + item.width > room) new_row(item.slot);
        x = row_empty ? item.width : x + item.gap + item.width;
        row_empty = false;
    }
    return rows;
}

// Puts the band's next item beside the last one, `gap` pixels on, unless the band's rows begin a
// new row at its slot.
void next_in_band(const BandRows& rows, size_t slot, float gap) {
    if (!rows.starts(slot)) ImGui::SameLine(0.0f, gap);
}

// ---- 2. top instrument bar ----

// The top bar's items, left to right; the lost colony's notice stands in the pause button's slot.
enum TopBarSlot : size_t {
    kMenuSlot,
    kModeSlot,
    kClockSlot,
    kPauseSlot,
    kHourSlot,
    kSpeedSlot,   // the four speed buttons, one slot each
    kWireSlot = kSpeedSlot + 4,
    kTechSlot,
    kSaveLoadSlot,
    kCompendiumSlot,
    kTopBarSlots
};

// The gaps before the top bar's items.
constexpr float kModeGap = 6.0f, kClockGap = 8.0f, kTimeGap = 12.0f, kHourGap = 4.0f, kSpeedGap = 2.0f,
                kWireGap = 8.0f, kWindowButtonGap = 5.0f;

struct SpeedButton {
    const char* label;
    int32_t speed;
};
constexpr SpeedButton kSpeeds[] = {{"1x", 1}, {"4x", 4}, {"24x", 24}, {"168x", 168}};

const char* const kColonyExtinct = "[COLONY EXTINCT]";

std::string mode_text(const ColonyWorld& w) {
    return w.mode == GameMode::CAMPAIGN ? ui_printf("CAMPAIGN [T%d/7]", w.current_tier) : std::string("SANDBOX");
}

std::string clock_text(const ColonyWorld& w, const std::string& temperature) {
    // One tile is 100 square metres.
    const double km2 = double(w.terrain.explored_count) * 100.0 / 1000000.0;
    return ui_printf("Y%02d D%03d %02d:00 | %sC | %skm2 (%d Sct)", w.year, w.day, w.hour, temperature.c_str(),
                     band_number(km2, 2, 99999.99).c_str(), static_cast<int>(w.scouts.size()));
}

std::string temperature_text(const ColonyWorld& w) { return band_number(w.temperature_c, 1, 999.9); }

std::string tech_label(const ColonyWorld& w) {
    int unlocked = 0;
    for (const TechNodeSpec& n : w.tech_nodes) unlocked += n.unlocked ? 1 : 0;
    return ui_printf("[T] TECH (%d/21)###Tech", unlocked);
}

float pause_button_width() {
    return std::max(band_button_width("[>] RUN", 10.0f), band_button_width("[||] PAUSE", 10.0f));
}

// The width the clock line may take: as wide as it is or as with a frosty two-digit temperature,
// whichever is wider, and a digit more (the hour run later in the frame may add one), so that the
// bar keeps its rows while the weather and the survey change the figures.
float clock_width(const ColonyWorld& w) {
    const float now = ImGui::CalcTextSize(clock_text(w, temperature_text(w)).c_str()).x;
    const float frosty = ImGui::CalcTextSize(clock_text(w, "-99.9").c_str()).x;
    return std::max(now, frosty) + ImGui::CalcTextSize("0").x;
}

std::vector<FlowItem> top_bar_items(const ControlRoomUI& ui) {
    const ColonyWorld& w = *ui.world;
    std::vector<FlowItem> items;
    items.push_back({kMenuSlot, band_button_width("[MENU]", 0.0f), 0.0f, true});
    items.push_back({kModeSlot, ImGui::CalcTextSize(mode_text(w).c_str()).x, kModeGap, false});
    items.push_back({kClockSlot, clock_width(w), kClockGap, false});
    if (w.colony_lost) {
        items.push_back({kPauseSlot, ImGui::CalcTextSize(kColonyExtinct).x, kTimeGap, true});
    } else {
        items.push_back({kPauseSlot, pause_button_width(), kTimeGap, true});
        items.push_back({kHourSlot, band_button_width("+1H", 10.0f), kHourGap, false});
        for (size_t k = 0; k < 4; ++k)
            items.push_back({kSpeedSlot + k, band_button_width(kSpeeds[k].label, 8.0f), kSpeedGap, false});
    }
    // The wiring button as wide as its longer label, so that switching wiring on moves nothing.
    const float wire = std::max(band_button_width("[E] WIRE###Wire", 0.0f), band_button_width("[E] WIRING###Wire", 0.0f));
    items.push_back({kWireSlot, wire, kWireGap, true});
    items.push_back({kTechSlot, band_button_width(tech_label(w).c_str(), 0.0f), kWindowButtonGap, false});
    items.push_back({kSaveLoadSlot, band_button_width("[SAVE/LOAD]", 0.0f), kWindowButtonGap, false});
    items.push_back({kCompendiumSlot, band_button_width("[C] COMPENDIUM", 0.0f), kWindowButtonGap, false});
    return items;
}

// A text of the bar, on the buttons' baseline wherever its row is.
void bar_text(const ImVec4& colour, const std::string& text) {
    ImGui::AlignTextToFramePadding();
    ImGui::TextColored(colour, "%s", text.c_str());
}

void render_clock_readouts(ControlRoomUI& ui) {
    const ColonyWorld& w = *ui.world;
    const ThemePalette& pal = ui.palette();
    next_in_band(ui.top_bar_rows, kModeSlot, kModeGap);
    bar_text(w.mode == GameMode::CAMPAIGN ? pal.text_info : pal.text_accent, mode_text(w));
    next_in_band(ui.top_bar_rows, kClockSlot, kClockGap);
    bar_text(ImGui::GetStyleColorVec4(ImGuiCol_Text), clock_text(w, temperature_text(w)));
}

void render_time_controls(ControlRoomUI& ui) {
    const float fh = ImGui::GetFrameHeight();
    const ThemePalette& pal = ui.palette();
    const BandRows& rows = ui.top_bar_rows;
    next_in_band(rows, kPauseSlot, kTimeGap);
    if (lit_button(ui.paused ? "[>] RUN###Pause" : "[||] PAUSE###Pause", ImVec2(pause_button_width(), fh - 2.0f), ui.paused,
                   pal.pause_button_paused)) {
        ui.toggle_pause();
    }
    ui_probe::note("pause");

    // The world's hour alone: no terminal hour (rules), no autosave, the pacing's accumulator
    // untouched; it works paused or running.
    // A game being loaded replaces this one: its clock waits for it.
    next_in_band(rows, kHourSlot, kHourGap);
    if (ImGui::Button("+1H", ImVec2(band_button_width("+1H", 10.0f), fh - 2.0f)) && !load_in_progress(ui))
        ui.world->tick_hour();
    ui_probe::note("+1H");

    for (size_t k = 0; k < 4; ++k) {
        next_in_band(rows, kSpeedSlot + k, kSpeedGap);
        const bool lit = !ui.paused && ui.sim_speed == kSpeeds[k].speed;
        if (lit_button(kSpeeds[k].label, ImVec2(band_button_width(kSpeeds[k].label, 8.0f), fh - 2.0f), lit,
                       pal.speed_button_lit, &pal.speed_button_lit_text)) {
            ui.set_speed(kSpeeds[k].speed);
        }
        ui_probe::note(kSpeeds[k].label);
    }
}

void render_window_buttons(ControlRoomUI& ui) {
    const BandRows& rows = ui.top_bar_rows;
    next_in_band(rows, kWireSlot, kWireGap);
    if (lit_button(ui.wiring_mode ? "[E] WIRING###Wire" : "[E] WIRE###Wire", ImVec2(0, 0), ui.wiring_mode,
                   ui.palette().wire_button_lit)) {
        ui.toggle_wiring();
    }
    ui_probe::note("wire");

    next_in_band(rows, kTechSlot, kWindowButtonGap);
    if (ImGui::Button(tech_label(*ui.world).c_str())) ui.toggle_tech_tree();
    ui_probe::note("tech");

    next_in_band(rows, kSaveLoadSlot, kWindowButtonGap);
    if (ImGui::Button("[SAVE/LOAD]")) ui.toggle_save_load();
    ui_probe::note("save_load");

    next_in_band(rows, kCompendiumSlot, kWindowButtonGap);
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

enum CrisisKind : size_t { kWaterCrisis, kFoodCrisis, kFrostCrisis, kNominal, kCrisisKinds };

// Every status the ribbon can show, worded with the given figures (days of water and food, the
// share sheltered).
std::array<CrisisStatus, kCrisisKinds> crisis_statuses(const ThemePalette& pal, const std::string& water,
                                                       const std::string& food, const std::string& shelter) {
    std::array<CrisisStatus, kCrisisKinds> st;
    st[kWaterCrisis].probe = "status:water";
    st[kWaterCrisis].colour = pal.text_bad;
    st[kWaterCrisis].wordings[0] = ui_printf("| WATER CRIT (%s)", water.c_str());
    st[kWaterCrisis].wordings[2] = "| WATER CRIT";
    st[kFoodCrisis].probe = "status:food";
    st[kFoodCrisis].colour = pal.text_accent;
    st[kFoodCrisis].wordings[0] = ui_printf("| FOOD LOW (%s)", food.c_str());
    st[kFoodCrisis].wordings[2] = "| FOOD LOW";
    st[kFrostCrisis].probe = "status:frost";
    st[kFrostCrisis].colour = pal.text_info;
    st[kFrostCrisis].wordings[0] = ui_printf("| FROST WARN (Shelter %s%%)", shelter.c_str());
    st[kFrostCrisis].wordings[2] = "| FROST WARN";
    st[kNominal].colour = pal.text_good;
    st[kNominal].wordings[0] = ui_printf("| NOMINAL (Water %s | Food %s)", water.c_str(), food.c_str());
    st[kNominal].wordings[1] = ui_printf("| NOMINAL (W %s | F %s)", water.c_str(), food.c_str());
    st[kNominal].wordings[2] = "| NOMINAL";
    return st;
}

CrisisStatus crisis_status(ControlRoomUI& ui) {
    const ColonyWorld& w = *ui.world;
    const float water = newest_history_sample(w, HistorySeries::WATER_DAYS);
    const float food = newest_history_sample(w, HistorySeries::FOOD_DAYS);
    const auto st = crisis_statuses(ui.palette(), supply_days_text(water, 1), supply_days_text(food, 1),
                                    band_number(w.sheltered_pct, 0, 999.0));
    if (water < 1.5f) return st[kWaterCrisis];
    if (food < 2.0f) return st[kFoodCrisis];
    if (w.temperature_c < 0.0f && w.sheltered_pct < 75.0f) return st[kFrostCrisis];
    return st[kNominal];
}

// The room the ribbon keeps for the status beside the forecast: 12 font sizes, or the widest of
// the statuses with their figures at their widest, so that a change of status or of its figures
// never moves the ribbon's rows.
float status_room(const ControlRoomUI& ui) {
    float widest = 12.0f * ImGui::GetFontSize();
    for (const CrisisStatus& st : crisis_statuses(ui.palette(), "no need", "no need", "999"))
        widest = std::max(widest, st.width_with_figures());
    return widest;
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
// water and food matter more than the forecast's last two days). `room` is the line's width left
// at the forecast's start.
int forecast_day_count(const ControlRoomUI& ui, const CrisisStatus& status, float room) {
    if (ui.map_w <= 58.0f * ImGui::GetFontSize()) return 5;
    room -= 10.0f;   // the gap before the status
    const float need = status.width_with_figures();
    const bool seven_fit = room - forecast_width(*ui.world, 7) >= need;
    const bool five_fit = room - forecast_width(*ui.world, 5) >= need;
    return !seven_fit && five_fit ? 5 : 7;
}

// The ribbon's items: its heading, the forecast days and the status.
constexpr size_t kForecastLabelSlot = 0, kForecastDaySlot = 1, kStatusSlot = kForecastDaySlot + kForecastDays,
                 kRibbonSlots = kStatusSlot + 1;
constexpr float kForecastLabelGap = 6.0f, kForecastDayGap = 5.0f, kStatusGap = 10.0f;
const char* const kForecastLabel = "7D FORECAST:";

// A forecast day's width in the ribbon's plan: as wide as it is or as a day of two-digit frosts,
// whichever is wider, so that the days' temperatures never move the ribbon's rows.
float forecast_day_room(const ColonyWorld& w, int i) {
    const float now = ImGui::CalcTextSize(forecast_day_text(w.forecast[static_cast<size_t>(i)], i).c_str()).x;
    return std::max(now, ImGui::CalcTextSize(ui_printf("[D+%d:-99..-99C]", i).c_str()).x);
}

void render_forecast(ControlRoomUI& ui, int days) {
    const ThemePalette& pal = ui.palette();
    const ColonyWorld& w = *ui.world;
    for (int i = 0; i < days; ++i) {
        const WeatherForecastDay& d = w.forecast[static_cast<size_t>(i)];
        const ImVec4& col = d.low_c < -4.0f ? pal.text_bad : d.low_c < 0.0f ? pal.text_info : pal.text;
        next_in_band(ui.ribbon_rows, kForecastDaySlot + static_cast<size_t>(i), i == 0 ? kForecastLabelGap : kForecastDayGap);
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

// Begins a band's window exactly where and as large as the layout put it: the library's smallest
// window (32 px) would otherwise draw a band of fewer pixels over the top of what lies under it
// (the ribbon over the map, the bar over the ribbon at a small font).
bool begin_band(const char* name, ImVec2 pos, ImVec2 size, float alpha) {
    ImGui::SetNextWindowPos(pos);
    ImGui::SetNextWindowSize(size);
    ImGui::SetNextWindowBgAlpha(alpha);
    ImGui::PushStyleVar(ImGuiStyleVar_WindowMinSize, ImVec2(1.0f, 1.0f));
    const bool open = ImGui::Begin(name, nullptr, kBandFlags);
    ImGui::PopStyleVar();
    return open;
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

// The bands are one row tall, and a row of buttons (the bar) or of text (the ribbon) taller for
// each row more that their items wrap onto on a small screen or in a large font.
void ControlRoomUI::lay_out_bands() {
    const float fs = std::max(ImGui::GetFontSize(), 12.0f);
    const float fh = std::max(ImGui::GetFrameHeight(), 18.0f);
    top_bar_rows = ribbon_rows = BandRows{};
    if (world) {
        // The bands' widths as the library sizes their windows (to whole pixels), less their padding.
        const float pad = ImGui::GetStyle().WindowPadding.x;
        top_bar_rows = flow_into_rows(top_bar_items(*this), kTopBarSlots, std::floor(display_w) - 2.0f * pad);

        const float room = std::floor(map_w) - 2.0f * pad;
        const float label_w = ImGui::CalcTextSize(kForecastLabel).x;
        ribbon_forecast_days = forecast_day_count(*this, crisis_status(*this), room - label_w - kForecastLabelGap);
        std::vector<FlowItem> items;
        items.push_back({kForecastLabelSlot, label_w, 0.0f, true});
        for (int i = 0; i < ribbon_forecast_days; ++i) {
            items.push_back({kForecastDaySlot + static_cast<size_t>(i), forecast_day_room(*world, i),
                             i == 0 ? kForecastLabelGap : kForecastDayGap, false});
        }
        items.push_back({kStatusSlot, status_room(*this), kStatusGap, true});
        ribbon_rows = flow_into_rows(items, kRibbonSlots, room);
    }
    top_bar_h = std::max(2.35f * fs, fh + 14.0f) +
                float(top_bar_rows.count - 1) * (ImGui::GetFrameHeight() + ImGui::GetStyle().ItemSpacing.y);
    ribbon_h = std::max(1.95f * fs, fh + 8.0f) + float(ribbon_rows.count - 1) * ImGui::GetTextLineHeightWithSpacing();
}


void ControlRoomUI::render_top_instrument_bar() {
    if (!world) return;
    if (begin_band("##TopInstrumentBezel", ImVec2(0.0f, 0.0f), ImVec2(display_w, top_bar_h), 0.96f)) {
        if (ImGui::Button("[MENU]")) open_main_menu();
        ui_probe::note("menu");
        render_clock_readouts(*this);
        if (world->colony_lost) {
            next_in_band(top_bar_rows, kPauseSlot, kTimeGap);
            bar_text(palette().text_bad, kColonyExtinct);
        } else {
            render_time_controls(*this);
        }
        render_window_buttons(*this);
    }
    ImGui::End();
}

void ControlRoomUI::render_weather_and_crisis_ribbon() {
    if (!world) return;
    if (begin_band("##WeatherAndCrisisRibbon", ImVec2(0.0f, top_bar_h), ImVec2(map_w, ribbon_h), 0.92f)) {
        ImGui::TextColored(palette().text_muted, "%s", kForecastLabel);
        render_forecast(*this, std::clamp(ribbon_forecast_days, 0, kForecastDays));
        next_in_band(ribbon_rows, kStatusSlot, kStatusGap);
        render_crisis_status(crisis_status(*this));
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
