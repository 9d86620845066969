// The technology tree window: the seven tiers with their nodes, triggers, unlocks and progress, read from the world.
#include "app_ui.h"

#include <algorithm>
#include <string>

namespace colony {

namespace {

// Tier numbers run from 1 to 7 and index kTierHeadings at tier - 1, so tier_section must only be
// given a tier in that range.
constexpr int kTierCount = 7;

const char* const kTierHeadings[kTierCount] = {
    "TIER I: LANDFALL & IMMEDIATE METABOLIC SURVIVAL (HOURS 0 - 48)",
    "TIER II: STERILE BOILING, HEARTH SHELTER & SANITATION (DAYS 2 - 6)",
    "TIER III: ARABLE TILLAGE, CHARCOAL PYROLYSIS & ROAD GRADING (DAYS 6 - 14)",
    "TIER IV: CERAMIC KILNS, QUICKLIME MORTAR & MASONRY FLUMES (DAYS 14 - 25)",
    "TIER V: IRON ORE MINING, BLOOMERY SMELTING & CART WORKS (DAYS 25 - 40)",
    "TIER VI: THE GREAT LOOM, OUTFITTING & TRIAGE MEDICINE (DAYS 40 - 60)",
    "TIER VII: CLEPSYDRA GOVERNANCE, BOOLEAN RELAYS & CANON ROM (DAYS 60+)",
};

// The texts of a card, in drawing order.
struct CardTexts {
    std::string title, units, trigger, unlocks;
};

// The four strings are built once per card so that the height measurement and the drawing use the
// same text. A locked title keeps a trailing space where the "(UNLOCKED)" mark would go.
CardTexts card_texts(const TechNodeSpec& node) {
    CardTexts t;
    t.title = "[" + node.code + "] " + node.name + " " + (node.unlocked ? "(UNLOCKED)" : "");
    t.units = "Units: " + node.category;
    t.trigger = "Trigger: " + node.requirement;
    t.unlocks = "Unlocks: " + node.unlocks;
    return t;
}

// The height a card needs to show its texts and progress bar at a width, without scrolling.
float card_content_height(const CardTexts& t, float card_w) {
    const ImGuiStyle& st = ImGui::GetStyle();
    // The wrap width is the card width less the padding on both sides, floored at 1 so a narrow
    // column never gives a zero or negative width.
    const float wrap = std::max(card_w - 2.0f * st.WindowPadding.x, 1.0f);
    // This counts padding above and below, four gaps between the five items (four texts and the
    // bar) and 6 for the bar itself. For example, padding 8 and spacing 4 give 16 + 16 + 6 = 38
    // before any text.
    float h = 2.0f * st.WindowPadding.y + 4.0f * st.ItemSpacing.y + 6.0f;
    for (const std::string* text : {&t.title, &t.units, &t.trigger, &t.unlocks})
        h += ImGui::CalcTextSize(text->c_str(), nullptr, false, wrap).y;
    return h + 2.0f;
}

// ChildBg is pushed before BeginChild and popped after EndChild, so the colour applies to the
// card's background.
void tech_card(const ControlRoomUI& ui, const TechNodeSpec& node, const CardTexts& t, float height) {
    const ThemePalette& pal = ui.palette();
    ImGui::PushStyleColor(ImGuiCol_ChildBg, node.unlocked ? pal.tech_card_unlocked : pal.tech_card_locked);
    const std::string id = "##TechCard_" + node.code;
    ImGui::BeginChild(id.c_str(), ImVec2(0.0f, height), true, ImGuiWindowFlags_NoScrollbar);
    // A wrap position of 0 wraps at the card's right edge, which matches the wrap width that
    // card_content_height measures with.
    ImGui::PushTextWrapPos(0.0f);
    ImGui::PushStyleColor(ImGuiCol_Text, node.unlocked ? pal.text_good : pal.text_accent);
    ImGui::TextUnformatted(t.title.c_str());
    ImGui::PopStyleColor();
    ImGui::PushStyleColor(ImGuiCol_Text, ImGui::GetStyleColorVec4(ImGuiCol_TextDisabled));
    ImGui::TextUnformatted(t.units.c_str());
    ImGui::PopStyleColor();
    ImGui::TextUnformatted(t.trigger.c_str());
    ImGui::PushStyleColor(ImGuiCol_Text, pal.text_info);
    ImGui::TextUnformatted(t.unlocks.c_str());
    ImGui::PopStyleColor();
    // Progress is clamped to 0..1, and the empty overlay string hides the percentage label.
    ImGui::ProgressBar(std::clamp(node.progress, 0.0f, 1.0f), ImVec2(-1.0f, 6.0f), "");
    ImGui::PopTextWrapPos();
    ImGui::EndChild();
    ImGui::PopStyleColor();
}

void tier_section(const ControlRoomUI& ui, int tier, float fs) {
    const ThemePalette& pal = ui.palette();
    // A tier above the world's current tier gets a muted heading.
    ImGui::TextColored(ui.world->current_tier < tier ? pal.text_muted : pal.text_accent, "%s", kTierHeadings[tier - 1]);
    ImGui::Separator();
    const std::string table_id = "##TierTable" + std::to_string(tier);
    if (!ImGui::BeginTable(table_id.c_str(), 3, ImGuiTableFlags_BordersInnerV | ImGuiTableFlags_SizingStretchSame)) {
        return;
    }
    // The tier's nodes in node order, at most one a column.
    const TechNodeSpec* nodes[3] = {};
    int count = 0;
    for (const TechNodeSpec& node : ui.world->tech_nodes) {
        // Only the first three nodes of a tier in node order are shown; any later ones are
        // skipped.
        if (node.tier == tier && count < 3) nodes[count++] = &node;
    }
    ImGui::TableNextRow();
    ImGui::TableSetColumnIndex(0);
    // The columns share one width; the row's cards share one height, tall enough for the
    // fullest card, so no card needs a scroll bar.
    const float card_w = ImGui::GetContentRegionAvail().x;
    CardTexts texts[3];
    // The floor is 10.2 font sizes or 136, whichever is larger; for example, fs 16 gives 163.2.
    float height = std::max(10.2f * fs, 136.0f);
    for (int i = 0; i < count; ++i) {
        texts[i] = card_texts(*nodes[i]);
        height = std::max(height, card_content_height(texts[i], card_w));
    }
    for (int i = 0; i < count; ++i) {
        ImGui::TableSetColumnIndex(i);
        // The node index scopes each card's child ID, so two cards never share an ID even if their
        // codes match.
        ImGui::PushID(nodes[i]->index);
        tech_card(ui, *nodes[i], texts[i], height);
        ImGui::PopID();
    }
    ImGui::EndTable();
    ImGui::Dummy(ImVec2(0.0f, 0.5f * fs));
}

}  // namespace

void ControlRoomUI::render_tech_tree_window() {
    if (!world) return;
    const float fs = ImGui::GetFontSize();
    // Each side is at least a font-scaled minimum or a fixed size, capped at the display less 32.
    // For example, fs 13 on a 1280-wide display gives max(754, 880) = 880, which fits under 1248.
    const ImVec2 size(std::min(std::max(58.0f * fs, 880.0f), display_w - 32.0f),
                      std::min(std::max(40.0f * fs, 600.0f), display_h - 32.0f));
    ImGui::SetNextWindowSize(size, ImGuiCond_Always);
    // The window is centred only on first use, so a moved window keeps its place; its size is
    // reapplied every frame.
    ImGui::SetNextWindowPos(ImVec2((display_w - size.x) / 2.0f, (display_h - size.y) / 2.0f), ImGuiCond_FirstUseEver);
    if (ImGui::Begin("THE LEDGER OF NECESSITY \xE2\x80\x94 7-TIER EMPIRICAL TECH TREE [T]", &show_tech_tree)) {
        ImGui::PushTextWrapPos(0.0f);
        ImGui::TextDisabled("%s",
                            "Technologies unlock organically as your colony achieves empirical field milestones (e.g. "
                            "tapping aquifers, wiring logistics traces, exploring strata).");
        ImGui::PopTextWrapPos();
        ImGui::Separator();
        ImGui::BeginChild("##TechTreeScroll", ImVec2(0.0f, 0.0f), true);
        for (int tier = 1; tier <= kTierCount; ++tier) tier_section(*this, tier, fs);
        ImGui::EndChild();
    }
    // End must run whether or not Begin returned true.
    ImGui::End();
}

}  // namespace colony
