// The screens at the display sizes and font scales a player uses, in the game's own font: the right panel's six tabs side by side, none behind scroll arrows; the console, the ribbon, the tracker, the unit and scout cards, the panel's tabs, the ledger and the settings cut no text and break no number.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "app_ui_panel_tabs.h"
#include "layout_audit.h"
#include "ui_harness.h"
#include "ui_probe.h"
#include "ui_plot.h"

namespace colony {
namespace {

using testing::HarnessGame;
using testing::UiHarness;

// ---- the sizes and the screens ----

struct Display {
    int32_t width;
    int32_t height;
    float font_scale;
};

// The small screens at the normal scale, and full HD at every scale the settings offer (the
// slider's ends and its four buttons).
constexpr Display kDisplays[] = {{1366, 768, 1.0f},  {1600, 900, 1.0f},  {1920, 1080, 0.85f}, {1920, 1080, 0.9f},
                                 {1920, 1080, 1.0f}, {1920, 1080, 1.1f}, {1920, 1080, 1.25f}, {1920, 1080, 1.35f}};

std::string display_name(const Display& d) {
    char buf[48];
    std::snprintf(buf, sizeof buf, "%dx%d at %.2f", d.width, d.height, double(d.font_scale));
    return buf;
}

// The harness set to the display's size and font scale (the frames after it lay out anew).
void show_on(UiHarness& h, const Display& d) {
    h.width = d.width;
    h.height = d.height;
    h.ui->font_scale = h.ui->font_scale_edit = d.font_scale;
}

// Makes the tab labelled `label` of the tab bar drawn last the one shown from the next frame on.
bool select_tab(const char* label) {
    ImGuiContext& g = *ImGui::GetCurrentContext();
    for (int i = 0; i < g.TabBars.GetBufSize(); ++i) {
        ImGuiTabBar* bar = g.TabBars.GetByIndex(i);
        if (!bar) continue;
        for (const ImGuiTabItem& tab : bar->Tabs) {
            if (tab.NameOffset >= 0 && std::string(bar->GetTabName(&tab)) == label) {
                bar->NextSelectedTabId = tab.ID;
                return true;
            }
        }
    }
    return false;
}

TEST(UiLayout, TheSideTabsFitSideBySideAtAnySizeOrScale) {
    UiHarness h(HarnessGame::Sandbox);
    ASSERT_TRUE(testing::use_interface_font()) << "the interface font (fonts-croscore; make deps installs it)";
    h.ui->paused = true;
    for (const Display& d : kDisplays) {
        SCOPED_TRACE(display_name(d));
        show_on(h, d);
        h.frames(2);
        ASSERT_TRUE(select_tab("Log"));
        h.frames(3);
        std::vector<testing::LayoutFault> faults;
        testing::audit_detail::crowded_tab_bars(faults);
        EXPECT_TRUE(faults.empty()) << testing::describe(faults);
        // The panel keeps within 45 % of the screen.
        EXPECT_LE(h.ui->right_panel_w, 0.45f * float(d.width) + 0.5f);
    }
}

// The faults of the last frame in the windows whose name holds one of `names`.
std::vector<testing::LayoutFault> cut_or_split_in(const std::vector<std::string>& names) {
    std::vector<testing::LayoutFault> all, out;
    testing::audit_detail::cut_glyphs(all);
    testing::audit_detail::split_numbers(all);
    for (const testing::LayoutFault& f : all) {
        for (const std::string& n : names) {
            if (f.window.find(n) != std::string::npos) {
                out.push_back(f);
                break;
            }
        }
    }
    return out;
}

TEST(UiLayout, TheBandsConsoleAndUnitCardCutNothingAtAnySizeOrScale) {
    UiHarness h(HarnessGame::Campaign);
    ASSERT_TRUE(testing::use_interface_font()) << "the interface font (fonts-croscore; make deps installs it)";
    h.ui->paused = true;
    // A campaign opens on bare ground: a role site for the unit card.
    const int32_t site = h.world.place_site({EndpointKind::ROLE, 0}, h.world.base_x + 2.0f, h.world.base_y, true);
    ASSERT_GE(site, 0);
    testing::ProbeScope probe;
    for (const Display& d : kDisplays) {
        SCOPED_TRACE(display_name(d));
        show_on(h, d);
        h.ui->selected_node = site;
        probe.clear();
        h.frames(3);
        const auto faults = cut_or_split_in(
            {"QLMDockedBay", "CommissionDockedBar", "WeatherAndCrisisRibbon", "UnitInspectorCard", "BottomVitals"});
        EXPECT_TRUE(faults.empty()) << testing::describe(faults);
        // The ledger keeps room for its plot, and its text and plot stay inside it.
        ASSERT_TRUE(probe.has("ledger_plot"));
        const ui_probe::ItemRect plot = probe.probe.items.at("ledger_plot");
        EXPECT_GE(plot.max.y - plot.min.y, 3.0f * 13.0f * d.font_scale) << "the ledger's plot squeezed";
        const ImGuiWindow* ledger = nullptr;
        for (ImGuiWindow* w : ImGui::GetCurrentContext()->Windows) {
            if (w->Active && std::string(w->Name).find("BottomVitals") != std::string::npos) ledger = w;
        }
        ASSERT_NE(ledger, nullptr);
        EXPECT_LE(plot.max.y, ledger->InnerRect.Max.y + 0.5f) << "the plot runs out of the ledger";
    }
}

// The ledger's plot is drawn where the strip has room left after two or three lines of totals.
// On a small screen its legend moves beside the lines rather than above them, so the part where
// the lines run keeps at least two thirds of its full-HD height at every size and scale.
TEST(UiLayout, TheLedgerPlotKeepsTwoThirdsOfItsFullHdHeight) {
    UiHarness h(HarnessGame::Sandbox);
    ASSERT_TRUE(testing::use_interface_font()) << "the interface font (fonts-croscore; make deps installs it)";
    h.ui->paused = true;
    auto spark_area_h = [&h](const Display& d) {
        show_on(h, d);
        h.frames(2);
        plot::PlotRecorder rec;
        plot::set_plot_recorder(&rec);
        h.frame();
        plot::set_plot_recorder(nullptr);
        for (const plot::PlotInfo& p : rec.plots)
            if (p.title == "##ColonySpark") return p.area_max.y - p.area_min.y;
        return -1.0f;
    };
    const float full_hd = spark_area_h({1920, 1080, 1.0f});
    ASSERT_GT(full_hd, 0.0f);
    for (const Display& d : kDisplays) {
        SCOPED_TRACE(display_name(d));
        EXPECT_GE(spark_area_h(d), 2.0f / 3.0f * full_hd) << "of " << full_hd << " px at 1920x1080";
    }
}

// The ribbon's status keeps its days of supply, in the full or the short wording, on every
// screen at the normal scale; only a larger font may leave the bare word.
TEST(UiLayout, TheRibbonKeepsTheDaysOfSupplyAtTheNormalScale) {
    UiHarness h(HarnessGame::Sandbox);
    ASSERT_TRUE(testing::use_interface_font()) << "the interface font (fonts-croscore; make deps installs it)";
    h.ui->paused = true;
    for (const Display& d : kDisplays) {
        SCOPED_TRACE(display_name(d));
        show_on(h, d);
        h.frames(3);
        const bool with_days =
            testing::screen_has_text("| NOMINAL (Water ") || testing::screen_has_text("| NOMINAL (W ");
        if (d.font_scale <= 1.0f) {
            EXPECT_TRUE(with_days) << "the status without its days";
        }
        EXPECT_TRUE(testing::screen_has_text("| NOMINAL")) << "no status at all";
    }
}

// A sandbox a day old with a party out: every tab of the right panel, then the scout's card.
TEST(UiLayout, ThePanelTabsAndTheScoutCardCutNothingAtAnySizeOrScale) {
    UiHarness h(HarnessGame::Sandbox);
    ASSERT_TRUE(testing::use_interface_font()) << "the interface font (fonts-croscore; make deps installs it)";
    h.ui->paused = true;
    for (int k = 0; k < 24; ++k) h.world.tick_hour();
    if (h.world.scouts.empty()) h.world.dispatch_scout(h.world.base_x - 20.0f, h.world.base_y + 12.0f, false);
    ASSERT_FALSE(h.world.scouts.empty());
    auto show = [&h](const Display& d) {
        show_on(h, d);
        h.frames(2);
    };
    for (const Display& d : kDisplays) {
        for (const char* tab : {"Somatic", "Resources", "Labor & Units", "Pathology", "Scouts & Crew", "Log"}) {
            SCOPED_TRACE(display_name(d) + ", tab " + tab);
            show(d);
            ASSERT_TRUE(select_tab(tab));
            h.frames(2);
            const auto faults = cut_or_split_in({"RightVerticalColonyPanel"});
            EXPECT_TRUE(faults.empty()) << testing::describe(faults);
        }
    }
    h.ui->selected_scout = 0;
    for (const Display& d : kDisplays) {
        SCOPED_TRACE(display_name(d) + ", the scout's card");
        show(d);
        h.frame();
        ASSERT_TRUE(testing::screen_has_text("Current Tile"));
        const auto faults = cut_or_split_in({"ScoutInspectorCard"});
        EXPECT_TRUE(faults.empty()) << testing::describe(faults);
    }
}

// The unit card's pin bars: a label longer than its bar loses part of its name, never its figures
// (the river well's "[~AQUIFER -> RAW_WATER]: 1728 / 2160 (AUTO-HARVEST)" once read "1728 / 21...").
TEST(UiLayout, TheUnitCardKeepsThePinsFiguresWhole) {
    UiHarness h(HarnessGame::Sandbox);
    ASSERT_TRUE(testing::use_interface_font()) << "the interface font (fonts-croscore; make deps installs it)";
    h.ui->paused = true;
    for (int k = 0; k < 24; ++k) h.world.tick_hour();
    // The first role site with a material input fed from the land ("~"): the longest pin label.
    int32_t site = -1;
    for (size_t i = 0; i < h.world.sites.size() && site < 0; ++i) {
        const RoleSpec* role = h.world.role_of(h.world.sites[i]);
        if (!role) continue;
        for (const PinSpec& pin : role->inputs)
            if (!pin.is_synthetic && pin.link_kind == LinkKind::MATERIAL && !pin.peer_code.empty() && pin.peer_code[0] == '~')
                site = int32_t(i);
    }
    ASSERT_GE(site, 0);
    const RoleSpec& role = *h.world.role_of(h.world.sites[size_t(site)]);
    for (const Display& d : kDisplays) {
        SCOPED_TRACE(display_name(d));
        show_on(h, d);
        h.ui->selected_node = site;
        h.frames(3);
        const auto inputs = std::as_const(h.world).inputs_of(site);
        for (size_t i = 0; i < inputs.size() && i < role.inputs.size(); ++i) {
            if (role.inputs[i].is_synthetic || role.inputs[i].link_kind != LinkKind::MATERIAL) continue;
            EXPECT_TRUE(testing::screen_has_text(ui_printf("/ %.0f", inputs[i].capacity)))
                << "input " << role.inputs[i].name << " without its capacity";
        }
        for (const PinBuffer& b : std::as_const(h.world).outputs_of(site))
            EXPECT_TRUE(testing::screen_has_text(ui_printf("/ %.0f", b.capacity))) << "an output without its capacity";
    }
}

// Every plot of the game screen (the panel's on the Somatic and Resources tabs, the ledger's)
// keeps three and a half lines of text in height for its lines, with no legend over them, even
// in a campaign whose open list of goals takes the map's height.
TEST(UiLayout, EveryPlotKeepsRoomForItsLines) {
    UiHarness h(HarnessGame::Campaign);
    ASSERT_TRUE(testing::use_interface_font()) << "the interface font (fonts-croscore; make deps installs it)";
    h.ui->paused = true;
    h.ui->tracker_expanded = true;
    for (const Display& d : kDisplays) {
        for (const char* tab : {"Somatic", "Resources"}) {
            SCOPED_TRACE(display_name(d) + ", tab " + tab);
            show_on(h, d);
            h.frames(2);
            ASSERT_TRUE(select_tab(tab));
            h.frames(2);
            plot::PlotRecorder rec;
            plot::set_plot_recorder(&rec);
            h.frame();
            plot::set_plot_recorder(nullptr);
            ASSERT_GE(rec.plots.size(), 3u);
            const float fs = 13.0f * d.font_scale;
            for (const plot::PlotInfo& p : rec.plots) {
                EXPECT_GE(p.area_max.y - p.area_min.y, 3.5f * fs) << p.title;
                EXPECT_FALSE(p.legend_inside) << p.title << ": the legend over the lines";
            }
        }
    }
}

TEST(UiLayout, TheSettingsPageCutsNothingAtAnySizeOrScale) {
    UiHarness h(HarnessGame::Sandbox, /*leave_menu=*/false);
    ASSERT_TRUE(testing::use_interface_font()) << "the interface font (fonts-croscore; make deps installs it)";
    h.ui->show_menu_page(MenuPage::Settings);
    for (const Display& d : kDisplays) {
        SCOPED_TRACE(display_name(d));
        show_on(h, d);
        h.frames(3);
        const auto faults = cut_or_split_in({"SettingsScroll"});
        EXPECT_TRUE(faults.empty()) << testing::describe(faults);
    }
}

}  // namespace
}  // namespace colony
