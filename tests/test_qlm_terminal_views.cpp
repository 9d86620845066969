// The console's docked panel and full-screen command centre: which view draws, the switch buttons, the site and rule lists, focus clicks and both line palettes.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "console_view_driver.h"
#include "qlm_terminal.h"
#include "terrain.h"
#include "world.h"

namespace colony {
namespace {

using testing::ConsoleViews;
using testing::find_drawn_window;
using testing::HarnessGame;
using testing::vertex_colors;

void add_sites(ColonyWorld& w, int count, const std::string& name_stem = "") {
    for (int i = 0; i < count; ++i) {
        SiteNode s;
        s.id = static_cast<int32_t>(w.sites.size());
        s.callsign = "SITE#" + std::to_string(s.id + 1);
        s.label = "Test site";
        if (!name_stem.empty()) s.custom_name = name_stem + std::to_string(s.id + 1);
        s.x = float(s.id) * 3.0f;
        s.y = -float(s.id);
        w.sites.push_back(s);
    }
}

bool drew(const ConsoleViews& v, const std::string& text) { return v.drawn_text.find(text) != std::string::npos; }

// The top-left of row `k` of the site list, which opens the right pane.
ImVec2 site_row(int k) {
    const ImGuiWindow* pane = find_drawn_window("##QLMFullRightPane");
    if (pane == nullptr) return ImVec2(-1.0f, -1.0f);
    const ImGuiStyle& style = ImGui::GetStyle();
    const float first = pane->Pos.y + style.WindowPadding.y + ImGui::GetFrameHeight() + style.ItemSpacing.y;
    return ImVec2(pane->Pos.x + style.WindowPadding.x + 30.0f,
                  first + float(k) * ImGui::GetTextLineHeightWithSpacing() + 0.5f * ImGui::GetTextLineHeight());
}

TEST(QLMTerminalViews, TheDockedPanelDrawsNothingInFullScreen) {
    ConsoleViews v(HarnessGame::None);
    v.frame();
    EXPECT_NE(find_drawn_window("##QLMDockedBay"), nullptr);
    EXPECT_TRUE(drew(v, "QLM-1872 FIELD TERMINAL"));

    // As the bottom strip would call it with the flag set: not even the bordered box.
    v.t.fullscreen = true;
    ImGui::NewFrame();
    ImGui::Begin("##OtherHost");
    v.t.render_docked(10.0f, 10.0f, 400.0f, 150.0f);
    ImGui::End();
    ImGui::Render();
    EXPECT_EQ(find_drawn_window("##QLMDockedBay"), nullptr);
    EXPECT_EQ(find_drawn_window("##QLMFullscreenModal"), nullptr);
}

TEST(QLMTerminalViews, TheButtonsSwitchBetweenTheViews) {
    ConsoleViews v(HarnessGame::None);
    v.frame();
    const ImGuiWindow* bay = find_drawn_window("##QLMDockedBay");
    ASSERT_NE(bay, nullptr);
    const ImGuiStyle& style = ImGui::GetStyle();
    const ImVec2 max_button(bay->Pos.x + bay->Size.x - style.WindowPadding.x - 40.0f,
                            bay->Pos.y + style.WindowPadding.y + 0.5f * ImGui::GetFrameHeight());
    v.click(max_button);
    EXPECT_TRUE(v.t.fullscreen);
    v.frame();
    EXPECT_NE(find_drawn_window("##QLMFullscreenModal"), nullptr);
    EXPECT_EQ(find_drawn_window("##QLMDockedBay"), nullptr);
    EXPECT_TRUE(drew(v, "QLM-1872 EXPEDITION COMMAND CENTER"));
    EXPECT_TRUE(drew(v, "[v] RESTORE HUD (F1)"));

    v.click(ImVec2(float(v.h.width) - 30.0f, style.WindowPadding.y + 0.5f * ImGui::GetFrameHeight()));
    EXPECT_FALSE(v.t.fullscreen);
    v.frame();
    EXPECT_NE(find_drawn_window("##QLMDockedBay"), nullptr);
}

TEST(QLMTerminalViews, ClickingASiteWritesItsStatusCommandIntoTheLine) {
    ConsoleViews v(HarnessGame::None);
    add_sites(v.h.world, 6);
    v.h.world.sites[2].label = "[DECOMMISSIONED]";
    v.t.execute("min");
    v.t.execute("min");
    v.t.fullscreen = true;
    v.focus();
    v.type("half-typed");
    v.t.history_pos = 1;   // browsing an entry when the click comes

    v.click(site_row(4));
    EXPECT_EQ(v.line(), "status #5");
    EXPECT_EQ(v.t.history_pos, -1);
    EXPECT_EQ(v.t.history.size(), 2u);   // nothing ran
    // The line has the keyboard again: Enter runs the command.
    v.frame();
    v.t.clear();
    v.tap(keys::kEnter);
    ASSERT_FALSE(v.t.log.empty());
    EXPECT_EQ(v.t.log[0].text, "> status #5");

    // Removed sites stay listed under their display names, with their grid cells.
    const std::string cell = GridCoords::from_world(6.0f, -2.0f).to_string();
    EXPECT_TRUE(drew(v, "SITE#3 @ " + cell));
}

TEST(QLMTerminalViews, PlayerTextInTheListsIsShownAsTyped) {
    ConsoleViews v(HarnessGame::None);
    add_sites(v.h.world, 3);
    v.h.world.sites[0].custom_name = "100%s %n ##x";
    v.h.world.sites[1].custom_name = "a##b";
    v.h.world.sites[2].custom_name = "a##b";
    PersistentRule paused;
    paused.id = 2;
    paused.enabled = false;
    paused.property = "water";
    paused.op = ">=";
    paused.threshold = 12.7f;
    paused.command = "probe \"%s%d\"";
    v.h.world.rules.push_back(paused);
    v.t.print("rate 5%d of %s", QLMColor::Normal);
    v.t.fullscreen = true;
    v.frames(2);

    const std::string cell0 = GridCoords::from_world(0.0f, 0.0f).to_string();
    EXPECT_TRUE(drew(v, "100%s %n ##x @ " + cell0));
    EXPECT_TRUE(drew(v, "a##b @ "));
    EXPECT_TRUE(drew(v, "#2: water >= 13"));   // a paused rule is listed like the others
    EXPECT_TRUE(drew(v, "  -> probe \"%s%d\""));
    EXPECT_TRUE(drew(v, "rate 5%d of %s"));
    EXPECT_FALSE(drew(v, "No rules armed."));
    EXPECT_TRUE(drew(v, "rename #1 \"Name\""));

    // Both identical names are clickable rows of their own.
    v.click(site_row(2));
    EXPECT_EQ(v.line(), "status #3");
    v.click(site_row(1));
    EXPECT_EQ(v.line(), "status #2");
}

TEST(QLMTerminalViews, TheRightPaneWithoutRulesOrWithoutAWorld) {
    ConsoleViews v(HarnessGame::None);
    add_sites(v.h.world, 2, "Depot ");
    v.t.fullscreen = true;
    v.frames(2);
    EXPECT_TRUE(drew(v, "No rules armed."));
    EXPECT_TRUE(drew(v, "Depot 2 @ "));

    v.t.world = nullptr;
    v.frames(2);
    EXPECT_FALSE(drew(v, "No rules armed."));
    EXPECT_FALSE(drew(v, "Depot 2 @ "));
    EXPECT_TRUE(drew(v, "COMMAND SYNTAX CARD"));
    EXPECT_TRUE(drew(v, "Arm automated rule daemon."));
}

TEST(QLMTerminalViews, AClickInTheScrollbackOrTheConsolePaneFocusesTheLine) {
    ConsoleViews v(HarnessGame::None);
    v.frame();
    const ImGuiWindow* log = find_drawn_window("##QLMLogScroll");
    ASSERT_NE(log, nullptr);
    v.click(ImVec2(log->Pos.x + 40.0f, log->Pos.y + 0.5f * log->Size.y));
    v.frame();
    v.type("ab");
    EXPECT_EQ(v.line(), "ab");

    v.tap(keys::kEscape);   // empties the line and leaves it
    v.t.fullscreen = true;
    v.frame();
    v.type("lost");         // no line has the keyboard
    EXPECT_EQ(v.line(), "");
    const ImGuiWindow* pane = find_drawn_window("##QLMFullLogScroll");
    ASSERT_NE(pane, nullptr);
    v.click(ImVec2(pane->Pos.x + 40.0f, pane->Pos.y + 0.5f * pane->Size.y));
    v.frame();
    v.type("c");
    EXPECT_EQ(v.line(), "c");
}

TEST(QLMTerminalViews, TheScrollbackFollowsItsNewestLine) {
    ConsoleViews v(HarnessGame::None);
    for (int i = 0; i < 600; ++i) v.t.print("line " + std::to_string(i), QLMColor::Normal);
    v.frames(2);
    EXPECT_FALSE(v.t.scroll_to_bottom);
    const ImGuiWindow* log = find_drawn_window("##QLMLogScroll");
    ASSERT_NE(log, nullptr);
    EXPECT_GT(log->ScrollMax.y, 0.0f);
    EXPECT_FLOAT_EQ(log->Scroll.y, log->ScrollMax.y);
    EXPECT_TRUE(drew(v, "line 599"));
}

// Each line colour in each theme, and a colour value out of range drawn as Normal.
TEST(QLMTerminalViews, LinesTakeThePaletteOfTheTheme) {
    const ImVec4 dark[6] = {{0.82f, 0.80f, 0.76f, 1.0f}, {0.33f, 0.78f, 0.90f, 1.0f}, {0.85f, 0.62f, 0.20f, 1.0f},
                            {0.30f, 0.82f, 0.46f, 1.0f}, {0.92f, 0.32f, 0.32f, 1.0f}, {0.95f, 0.93f, 0.88f, 1.0f}};
    const ImVec4 light[6] = {{0.25f, 0.23f, 0.20f, 1.0f}, {0.08f, 0.45f, 0.65f, 1.0f}, {0.68f, 0.38f, 0.08f, 1.0f},
                             {0.12f, 0.52f, 0.22f, 1.0f}, {0.78f, 0.18f, 0.18f, 1.0f}, {0.20f, 0.18f, 0.15f, 1.0f}};
    ConsoleViews v(HarnessGame::None);
    struct Theme {
        int32_t value;
        bool has_ui;
        const ImVec4* palette;
    };
    const Theme themes[] = {{0, true, light}, {1, true, dark}, {7, true, dark}, {0, false, dark}};
    const uint8_t colours[] = {0, 1, 2, 3, 4, 5, 9, 255};
    for (const Theme& th : themes) {
        v.h.ui->theme = th.value;
        v.t.screen = th.has_ui ? console_face(*v.h.ui) : TerminalScreen{};
        for (uint8_t c : colours) {
            SCOPED_TRACE(std::to_string(th.value) + (th.has_ui ? "" : " no ui") + " colour " +
                         std::to_string(int(c)));
            v.t.clear();
            v.t.print("sample line", static_cast<QLMColor>(c));
            v.frame();
            const std::set<ImU32> drawn = vertex_colors(find_drawn_window("##QLMLogScroll"));
            const ImU32 want = ImGui::ColorConvertFloat4ToU32(th.palette[c <= 5 ? c : 0]);
            EXPECT_EQ(drawn.count(want), 1u);
            if (c > 5) {
                for (int other = 1; other <= 5; ++other) {
                    EXPECT_EQ(drawn.count(ImGui::ColorConvertFloat4ToU32(th.palette[other])), 0u);
                }
            }
        }
    }
}

}  // namespace
}  // namespace colony

namespace colony {
namespace {

// The whole interface's frame: the bottom strip hands the docked panel its rectangle, the
// interface's keys focus the line and switch the views.
TEST(QLMTerminalViews, TheInterfaceFrameDrivesBothViews) {
    testing::UiHarness h(HarnessGame::Sandbox);
    QLMTerminal& t = h.ui->terminal;
    h.frames(2);
    ASSERT_TRUE(testing::screen_has_text("QLM-1872 FIELD TERMINAL"));

    // Enter on the map gives the docked line the keyboard; a typed command runs with Enter.
    h.tap(keys::kEnter);
    h.frame();
    h.type("theme dark");
    EXPECT_EQ(std::string(t.input_buf), "theme dark");
    h.tap(keys::kEnter);
    EXPECT_EQ(h.ui->theme, 1);
    EXPECT_EQ(t.history.back(), "theme dark");
    EXPECT_FALSE(h.ui->in_main_menu);

    // F1 switches to the command centre and back, also while the line has the keyboard.
    h.frame();
    h.tap(keys::kF1);
    EXPECT_TRUE(t.fullscreen);
    h.frame();
    EXPECT_TRUE(testing::screen_has_text("QLM-1872 EXPEDITION COMMAND CENTER"));
    EXPECT_FALSE(testing::screen_has_text("QLM-1872 FIELD TERMINAL"));
    h.tap(keys::kF1);
    EXPECT_FALSE(t.fullscreen);

    // Escape in the command centre while its line has the keyboard: the first empties the line,
    // the next leaves the view, and does nothing more.
    ASSERT_TRUE(testing::click_drawn_text(h, "[^] MAX (F1)"));
    EXPECT_TRUE(t.fullscreen);
    t.focus_input_requested = true;
    h.frames(2);
    h.type("cam v21");
    h.tap(keys::kEscape);
    EXPECT_TRUE(t.fullscreen);
    EXPECT_EQ(std::string(t.input_buf), "");
    h.tap(keys::kEscape);
    EXPECT_FALSE(t.fullscreen);
    EXPECT_FALSE(h.ui->in_main_menu);

    ASSERT_TRUE(testing::click_drawn_text(h, "[^] MAX (F1)"));
    ASSERT_TRUE(testing::click_drawn_text(h, "[v] RESTORE HUD (F1)"));
    EXPECT_FALSE(t.fullscreen);
}

}  // namespace
}  // namespace colony
