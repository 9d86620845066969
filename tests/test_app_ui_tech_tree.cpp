// The technology tree window: every node's card shows locked or unlocked as the world says, tier headings by the current tier.
#include <gtest/gtest.h>

#include <imgui_internal.h>

#include <algorithm>
#include <map>
#include <string>
#include <string_view>

#include "ui_harness.h"

namespace colony {
namespace {

using testing::find_screen_texts;
using testing::HarnessGame;
using testing::screen_list_texts;
using testing::UiHarness;
using testing::without_blanks;

const char* const kHeadings[7] = {"TIER I: LANDFALL", "TIER II: STERILE", "TIER III: ARABLE", "TIER IV: CERAMIC",
                                  "TIER V: IRON",     "TIER VI: THE GREAT", "TIER VII: CLEPSYDRA"};

// What the tree showed while scrolled from top to bottom: each node's card text (by code) and
// each tier heading's colour.
struct TreeSight {
    std::map<std::string, std::string> cards;
    std::map<int, ImU32> heading_colour;
};

// The tree's scrolling region (a child window of the tree's window).
ImGuiWindow* tree_region() {
    for (ImGuiWindow* w : ImGui::GetCurrentContext()->Windows)
        if (std::string_view(w->Name).find("##TechTreeScroll") != std::string_view::npos) return w;
    return nullptr;
}

TreeSight look_through_tree(UiHarness& h) {
    TreeSight sight;
    h.ui->show_tech_tree = true;
    h.frames(2);
    ImGuiWindow* region = tree_region();
    if (!region) {
        ADD_FAILURE() << "no scrolling region";
        return sight;
    }
    for (float y = 0.0f;; y += 120.0f) {
        ImGui::SetScrollY(region, std::min(y, region->ScrollMax.y));
        h.frame();
        for (const auto& run : screen_list_texts()) {
            for (const TechNodeSpec& n : h.world.tech_nodes) {
                const std::string key = "[" + n.code + "]";
                // A card cut by the region's edge shows less: keep its fullest sight.
                if (run.text.rfind(key, 0) != 0) continue;
                std::string& seen = sight.cards[n.code];
                if (run.text.size() > seen.size()) seen = run.text;
            }
        }
        for (int t = 0; t < 7; ++t) {
            for (const auto& hit : find_screen_texts(kHeadings[t])) sight.heading_colour[t + 1] = hit.color;
        }
        if (y >= region->ScrollMax.y) break;
    }
    return sight;
}

void expect_cards_follow_world(const TreeSight& sight, const ColonyWorld& w) {
    ASSERT_EQ(sight.cards.size(), w.tech_nodes.size());
    for (const TechNodeSpec& n : w.tech_nodes) {
        SCOPED_TRACE(n.code);
        const std::string& card = sight.cards.at(n.code);
        const std::string title = without_blanks("[" + n.code + "] " + n.name);
        EXPECT_EQ(card.rfind(title, 0), 0u) << card;
        EXPECT_EQ(card.rfind(title + "(UNLOCKED)", 0) == 0, n.unlocked) << card;
        EXPECT_NE(card.find(without_blanks("Trigger: " + n.requirement)), std::string::npos) << card;
        EXPECT_NE(card.find(without_blanks("Unlocks: " + n.unlocks)), std::string::npos) << card;
    }
}

TEST(TechTreeWindow, CardsShowLockedAndUnlockedAsTheWorldSays) {
    UiHarness h(HarnessGame::Campaign);
    ASSERT_EQ(h.world.tech_nodes.size(), 21u);
    expect_cards_follow_world(look_through_tree(h), h.world);

    // Milestones reached in the field unlock more nodes; the tree follows on its next frame.
    int before = 0;
    for (const TechNodeSpec& n : h.world.tech_nodes) before += n.unlocked ? 1 : 0;
    // Milestones of tier II: a well windlass and a feller at work, half a day after landfall.
    ColonyWorld& w = h.world;
    const auto role = [&](const char* code) {
        return EndpointRef{EndpointKind::ROLE, w.catalog.role_by_code.at(code)};
    };
    w.hours_elapsed = 20;
    ASSERT_GE(w.place_site(role("WATER.AQUIFER.WELL_SITE.ROPE_LIFT.OPERATION.WINDLASS_TURNER"), w.base_x + 2.0f,
                           w.base_y, true), 0);
    ASSERT_GE(w.place_site(role("POWER.FUEL_HARVEST.TIMBER_FELL.FELLER"), w.base_x - 2.0f, w.base_y, true), 0);
    w.update_tech_and_commissions();
    int after = 0;
    for (const TechNodeSpec& n : h.world.tech_nodes) after += n.unlocked ? 1 : 0;
    ASSERT_GT(after, before);
    expect_cards_follow_world(look_through_tree(h), h.world);
}

TEST(TechTreeWindow, TierHeadingsUpToTheCurrentTierAreInTheAccentColour) {
    UiHarness h(HarnessGame::Campaign);
    h.world.current_tier = 3;
    const TreeSight sight = look_through_tree(h);
    const ThemePalette& pal = h.ui->palette();
    const ImU32 accent = ImGui::ColorConvertFloat4ToU32(pal.text_accent);
    const ImU32 muted = ImGui::ColorConvertFloat4ToU32(pal.text_muted);
    ASSERT_EQ(sight.heading_colour.size(), 7u);
    for (int t = 1; t <= 7; ++t) EXPECT_EQ(sight.heading_colour.at(t), t <= 3 ? accent : muted) << "tier " << t;

    // Its close button clears the flag.
    h.ui->show_tech_tree = true;
    h.frame();
    const auto title = find_screen_texts("THE LEDGER OF NECESSITY");
    ASSERT_EQ(title.size(), 1u);
    const float right = (h.ui->display_w + 880.0f) / 2.0f;
    h.click(right - 12.0f, title[0].centre().y);
    EXPECT_FALSE(h.ui->show_tech_tree);
}

}  // namespace
}  // namespace colony
