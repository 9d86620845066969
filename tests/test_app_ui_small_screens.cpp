// The small screens and the large fonts, in the game's own font: every button and status of the top bar, the ribbon and the extinction report on the screen and inside its window without scrolling, the bands as tall as their rows with the map under them, the unit card's crew lines whole.
#include <gtest/gtest.h>

#include <imgui_internal.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "layout_audit.h"
#include "ui_harness.h"
#include "ui_probe.h"

namespace colony {
namespace {

using testing::HarnessGame;
using testing::ProbeScope;
using testing::UiHarness;

// ---- the screens ----

struct Display {
    int32_t width;
    int32_t height;
    float font_scale;
};

// The smallest screen at every font scale the settings offer (the slider's ends and its four
// buttons), and the largest font on the screens above it.
constexpr Display kDisplays[] = {{1366, 768, 1.35f},  {1366, 768, 1.25f},  {1366, 768, 1.1f},   {1366, 768, 1.0f},
                                 {1366, 768, 0.9f},   {1366, 768, 0.85f},  {1440, 900, 1.35f},  {1600, 900, 1.35f},
                                 {1920, 1080, 1.35f}, {1920, 1080, 1.0f},  {2560, 1440, 1.35f}};

std::string display_name(const Display& d) {
    char buf[48];
    std::snprintf(buf, sizeof buf, "%dx%d at %.2f", d.width, d.height, double(d.font_scale));
    return buf;
}

// The harness on the display, settled: the font scale set in one frame sizes the next, a window
// fitted to its content takes the size of what it showed the frame before, and the layout the
// tracker's height a frame after that. The probe keeps only what the last frame noted.
void show_on(UiHarness& h, ProbeScope& probe, const Display& d) {
    h.width = d.width;
    h.height = d.height;
    h.ui->font_scale = h.ui->font_scale_edit = d.font_scale;
    h.frames(4);
    probe.clear();
    h.frame();
}

const ImGuiWindow* window_named(const std::string& name) {
    for (const ImGuiWindow* w : ImGui::GetCurrentContext()->Windows) {
        if (w->Active && !w->Hidden && name == w->Name) return w;
    }
    return nullptr;
}

ImRect window_rect(const ImGuiWindow& w) { return ImRect(w.Pos, ImVec2(w.Pos.x + w.Size.x, w.Pos.y + w.Size.y)); }

// Whether `item` lies whole inside `box` (half a pixel of rounding allowed).
bool inside(const ui_probe::ItemRect& item, const ImRect& box) {
    return item.min.x >= box.Min.x - 0.5f && item.min.y >= box.Min.y - 0.5f && item.max.x <= box.Max.x + 0.5f &&
           item.max.y <= box.Max.y + 0.5f;
}

// An item noted last frame lies whole on the display and inside the part of its window that
// shows without scrolling (the window's clip, within which nothing is cut).
void expect_shown_whole(const ProbeScope& probe, const std::string& item, const ImGuiWindow& window, const UiHarness& h) {
    ASSERT_TRUE(probe.has(item)) << item << " not drawn";
    const ui_probe::ItemRect r = probe.probe.items.at(item);
    const ImRect display(0.0f, 0.0f, float(h.width), float(h.height));
    EXPECT_TRUE(inside(r, display)) << item << " off the display: x " << r.min.x << ".." << r.max.x << ", y " << r.min.y
                                    << ".." << r.max.y;
    EXPECT_TRUE(inside(r, window.InnerClipRect))
        << item << " outside its window's view: x " << r.min.x << ".." << r.max.x << " of " << window.InnerClipRect.Min.x
        << ".." << window.InnerClipRect.Max.x << ", y " << r.min.y << ".." << r.max.y << " of "
        << window.InnerClipRect.Min.y << ".." << window.InnerClipRect.Max.y;
}

// The faults of the last frame (text cut, numbers broken, content past an edge that cannot
// scroll) in the window named `name`.
std::vector<testing::LayoutFault> faults_in(const std::string& name) {
    std::vector<testing::LayoutFault> out;
    for (const testing::LayoutFault& f : testing::layout_faults()) {
        if (f.window == name) out.push_back(f);
    }
    return out;
}

const char* const kTopBar = "##TopInstrumentBezel";
const char* const kRibbon = "##WeatherAndCrisisRibbon";
const char* const kReport = "EXPEDITION FAILED // COLONY EXTINCTION REPORT";

// ---- the top bar and the ribbon ----

// The bar's buttons wrap onto a second row where one row cannot hold them; the bar grows by that
// row, the ribbon, the tracker and the right panel start under it and the map under them all. A
// lost colony's bar has "[COLONY EXTINCT]" in place of the time controls.
TEST(UiSmallScreens, TheTopBarShowsEveryButtonAndTheMapStartsUnderTheBands) {
    const std::vector<std::string> window_buttons = {"menu", "wire", "tech", "save_load", "compendium"};
    const std::vector<std::string> time_buttons = {"pause", "+1H", "1x", "4x", "24x", "168x"};
    const struct {
        const char* name;
        HarnessGame game;
        bool lost;
    } states[] = {{"sandbox", HarnessGame::Sandbox, false},
                  {"campaign", HarnessGame::Campaign, false},
                  {"lost colony", HarnessGame::Sandbox, true}};
    for (const auto& state : states) {
        UiHarness h(state.game);
        ASSERT_TRUE(testing::use_interface_font()) << "the interface font (fonts-croscore; make deps installs it)";
        h.world.colony_lost = state.lost;
        h.ui->paused = true;
        h.ui->wiring_mode = true;   // the wiring button's longer label
        ProbeScope probe;
        for (const Display& d : kDisplays) {
            SCOPED_TRACE(display_name(d) + ", " + state.name);
            show_on(h, probe, d);
            const ImGuiWindow* bar = window_named(kTopBar);
            const ImGuiWindow* ribbon = window_named(kRibbon);
            const ImGuiWindow* panel = window_named("##RightVerticalColonyPanel");
            ASSERT_TRUE(bar && ribbon && panel);
            for (const std::string& b : window_buttons) expect_shown_whole(probe, b, *bar, h);
            for (const std::string& b : time_buttons) {
                if (state.lost) {
                    EXPECT_FALSE(probe.has(b)) << b;
                } else {
                    expect_shown_whole(probe, b, *bar, h);
                }
            }
            if (state.lost) {
                const auto notice = testing::find_screen_texts("[COLONY EXTINCT]");
                ASSERT_EQ(notice.size(), 1u);
                EXPECT_TRUE(bar->InnerClipRect.Contains(ImRect(notice[0].min, notice[0].max)));
            }
            EXPECT_TRUE(testing::screen_has_text(state.game == HarnessGame::Campaign ? "CAMPAIGN [T" : "SANDBOX"));
            EXPECT_TRUE(testing::screen_has_text(ui_printf("Y%02d D%03d %02d:00 |", h.world.year, h.world.day, h.world.hour)));
            const auto faults = faults_in(kTopBar);
            EXPECT_TRUE(faults.empty()) << testing::describe(faults);

            // The windows stand where the layout put them, to the whole pixel the library rounds to.
            EXPECT_NEAR(bar->Size.y, h.ui->top_bar_h, 1.0f);
            EXPECT_NEAR(ribbon->Pos.y, h.ui->top_bar_h, 1.0f);
            EXPECT_NEAR(panel->Pos.y, h.ui->top_bar_h, 1.0f);
            // (also where a band is shorter than the library's smallest window: it covers nothing
            // of the map below it)
            EXPECT_NEAR(ribbon->Size.y, h.ui->ribbon_h, 1.0f);
            float bands_foot = h.ui->top_bar_h + h.ui->ribbon_h;
            if (state.game == HarnessGame::Campaign) {
                const ImGuiWindow* tracker = window_named("##CommissionDockedBar");
                ASSERT_NE(tracker, nullptr);
                EXPECT_NEAR(tracker->Pos.y, bands_foot, 1.0f);
                bands_foot += tracker->Size.y;
            }
            EXPECT_NEAR(h.ui->map_y, bands_foot, 1.0f);
            EXPECT_NEAR(panel->Pos.y + panel->Size.y, h.ui->map_y + h.ui->map_h, 2.0f);
            const auto ribbon_faults = faults_in(kRibbon);
            EXPECT_TRUE(ribbon_faults.empty()) << testing::describe(ribbon_faults);
        }
    }
}

// The ribbon shows its forecast days (seven on a map wider than 58 font sizes, else five) and the
// colony's status with its figures on every screen: what one row cannot hold goes onto a second.
TEST(UiSmallScreens, TheRibbonShowsItsForecastAndTheStatusWithItsFigures) {
    const struct {
        float water_days, food_days;
        const char* probe;
        const char* figures;   // the status's text up to its figures, in either wording
    } statuses[] = {
        {9.0f, 8.6f, "status:nominal", "| NOMINAL (W"},
        {1.2f, 8.6f, "status:water", "| WATER CRIT (1.2d)"},
    };
    for (const auto& st : statuses) {
        UiHarness h(HarnessGame::Sandbox);
        ASSERT_TRUE(testing::use_interface_font()) << "the interface font (fonts-croscore; make deps installs it)";
        h.ui->paused = true;
        const size_t at = static_cast<size_t>(h.world.history_index);
        h.world.history[static_cast<size_t>(HistorySeries::WATER_DAYS)][at] = st.water_days;
        h.world.history[static_cast<size_t>(HistorySeries::FOOD_DAYS)][at] = st.food_days;
        ProbeScope probe;
        for (const Display& d : kDisplays) {
            SCOPED_TRACE(display_name(d) + ", " + st.probe);
            show_on(h, probe, d);
            const ImGuiWindow* ribbon = window_named(kRibbon);
            ASSERT_NE(ribbon, nullptr);
            // Five days on a narrow map; on a wide one seven, or five where the seven would leave
            // the status's figures no room beside them.
            int days = 0;
            while (probe.has("forecast:" + std::to_string(days))) ++days;
            if (h.ui->map_w <= 58.0f * 13.0f * d.font_scale) {
                EXPECT_EQ(days, 5);
            } else {
                EXPECT_TRUE(days == 7 || days == 5) << days << " days";
            }
            for (int i = 0; i < days; ++i) expect_shown_whole(probe, "forecast:" + std::to_string(i), *ribbon, h);
            expect_shown_whole(probe, st.probe, *ribbon, h);
            const bool with_figures = testing::screen_has_text(st.figures) ||
                                      (std::string(st.probe) == "status:nominal" && testing::screen_has_text("| NOMINAL (Water"));
            EXPECT_TRUE(with_figures) << "the status without its figures";
            const auto faults = faults_in(kRibbon);
            EXPECT_TRUE(faults.empty()) << testing::describe(faults);
        }
    }
}

// ---- the extinction report ----

// Every colonist dead: of one cause, or each of a cause of its own (a table taller than a small
// screen, which scrolls in its own region while the buttons stay in view).
void lose_colony(ColonyWorld& w, bool many_causes) {
    for (size_t i = 0; i < w.people.size(); ++i) {
        Person& p = w.people[i];
        p.alive = false;
        p.cause_text = many_causes ? "Omega-" + std::to_string(i) + ": Cause of its own" : "Omega-4: Starvation cachexia";
    }
    w.colony_lost = true;
    w.lost_at_hour = 49;
}

TEST(UiSmallScreens, TheExtinctionReportShowsItsButtonsWithoutScrolling) {
    for (bool many_causes : {false, true}) {
        UiHarness h(HarnessGame::Campaign);
        ASSERT_TRUE(testing::use_interface_font()) << "the interface font (fonts-croscore; make deps installs it)";
        lose_colony(h.world, many_causes);
        ProbeScope probe;
        for (const Display& d : kDisplays) {
            SCOPED_TRACE(display_name(d) + (many_causes ? ", many causes" : ", one cause"));
            show_on(h, probe, d);
            const ImGuiWindow* report = window_named(kReport);
            ASSERT_NE(report, nullptr);
            for (const char* b : {"report_retry", "report_load", "report_menu"}) expect_shown_whole(probe, b, *report, h);
            EXPECT_EQ(report->ScrollMax.y, 0.0f) << "the report scrolls";
            EXPECT_EQ(report->ScrollMax.x, 0.0f) << "the report scrolls sideways";
            // At least its own size on the map, and on the display.
            EXPECT_GE(report->Size.x + 1.0f, std::clamp(0.65f * h.ui->map_w, 520.0f, 680.0f));
            EXPECT_GE(report->Size.y + 1.0f, std::min(std::clamp(0.72f * h.ui->map_h, 380.0f, 520.0f), float(d.height)));
            const ImRect display(0.0f, 0.0f, float(d.width), float(d.height));
            EXPECT_TRUE(display.Contains(window_rect(*report)));
            EXPECT_NEAR(report->Pos.x + 0.5f * report->Size.x, h.ui->map_center_x, 1.0f);
            if (!many_causes) {
                EXPECT_TRUE(testing::screen_has_text("Omega-4: Starvation cachexia: 30 dead"));
                EXPECT_TRUE(testing::screen_has_text("Final Reserves:"));
            }
            const auto faults = faults_in(kReport);
            EXPECT_TRUE(faults.empty()) << testing::describe(faults);
        }
    }
}

// ---- the unit card's crew ----

// A site's crew lines wrap to the card between their parts, every line whole and the same rows
// tall (the list steps over them evenly): the section after the crew starts below the last one.
TEST(UiSmallScreens, TheUnitCardsCrewLinesWrapWhole) {
    UiHarness h(HarnessGame::Sandbox);
    ASSERT_TRUE(testing::use_interface_font()) << "the interface font (fonts-croscore; make deps installs it)";
    h.ui->paused = true;
    int32_t site = -1;
    for (size_t i = 0; i < h.world.sites.size() && site < 0; ++i) {
        if (h.world.sites[i].crew.size() >= 2 && h.world.role_of(h.world.sites[i])) site = int32_t(i);
    }
    ASSERT_GE(site, 0) << "a sandbox site with a crew of two or more";
    const std::vector<int32_t> crew = h.world.sites[size_t(site)].crew;
    // A short name first and a long one after it: the first line's rows set the list's step.
    h.world.people[size_t(crew[0])].name = "Al";
    h.world.people[size_t(crew[1])].name = "Bartholomew-Quist";
    h.world.people[size_t(crew[1])].nutrition_pct = 100.0f;
    ProbeScope probe;
    for (const Display& d : kDisplays) {
        SCOPED_TRACE(display_name(d));
        h.ui->selected_node = site;
        show_on(h, probe, d);
        // The card scrolls when the map is short: its crew brought to its top.
        ImGuiWindow* card = ImGui::FindWindowByName("###UnitInspectorCard");
        ASSERT_NE(card, nullptr);
        ImGui::SetScrollY(card, 0.0f);
        h.frames(2);
        const auto heading = testing::find_screen_texts("Crew: ");
        ASSERT_EQ(heading.size(), 1u);
        ImGui::SetScrollY(card, card->Scroll.y + heading[0].min.y - card->InnerRect.Min.y - 4.0f);
        h.frames(2);
        const auto faults = faults_in(card->Name);
        EXPECT_TRUE(faults.empty()) << testing::describe(faults);
        float last_foot = 0.0f;
        for (const int32_t pid : crew) {
            // "%s (%c,%.0fy): Kcal %.0f%% | Water %.0f%% | Fatg %.0f%%", in parts that may stand on rows of their own.
            const Person& p = h.world.people[size_t(pid)];
            const std::string parts[] = {ui_printf("%s (%c,%.0fy):", p.name.c_str(), p.female ? 'F' : 'M', p.age_years),
                                         ui_printf("Kcal %.0f%%", p.nutrition_pct), ui_printf("Water %.0f%%", p.hydration_pct),
                                         ui_printf("Fatg %.0f%%", p.fatigue_pct)};
            EXPECT_EQ(testing::find_screen_texts(parts[0]).size(), 1u) << parts[0];
            for (const std::string& part : parts) {
                const auto drawn = testing::find_screen_texts(part);
                ASSERT_FALSE(drawn.empty()) << part;
                for (const auto& t : drawn) last_foot = std::max(last_foot, t.max.y);
            }
        }
        const auto next = testing::find_screen_texts("PRIMARY INPUT PINS");
        ASSERT_EQ(next.size(), 1u);
        EXPECT_GE(next[0].min.y, last_foot) << "the crew lines run into the input pins";
    }
}

}  // namespace
}  // namespace colony
