// The compendium browser: every tab in the window and on the menu page, the lexicon's search, filter, clipping and links, stale indices, and the word wrap.
#include <gtest/gtest.h>

#include <imgui_internal.h>

#include <algorithm>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "compendium_data.h"
#include "ui_harness.h"

namespace colony {
namespace {

using testing::find_text;
using testing::HarnessGame;
using testing::ProbeScope;
using testing::UiHarness;

// ---- helpers ----

// The compendium open in the game, on a tab.
void open_in_game(UiHarness& h, CompendiumTab tab) {
    h.ui->show_compendium = true;
    h.ui->compendium_tab = static_cast<int32_t>(tab);
    h.frames(2);
}

// A child region of the compendium by the end of its name ("##CompendiumRoleList").
ImGuiWindow* region(std::string_view id) {
    for (ImGuiWindow* w : ImGui::GetCurrentContext()->Windows) {
        if (!w->Active) continue;
        if (std::string_view(w->Name).find(id) != std::string_view::npos) return w;
    }
    return nullptr;
}

// The catalog role indices the last frames drew as lexicon rows, by the probe.
std::vector<int> drawn_role_rows(const ProbeScope& scope) {
    std::vector<int> rows;
    for (const auto& [name, rect] : scope.probe.items) {
        if (name.rfind("role_card:", 0) == 0) rows.push_back(std::stoi(name.substr(10)));
    }
    std::sort(rows.begin(), rows.end());
    return rows;
}

// One frame with the probe emptied first: what it holds afterwards is what that frame drew.
std::vector<int> rows_of_one_frame(UiHarness& h, ProbeScope& scope) {
    scope.clear();
    h.frame();
    return drawn_role_rows(scope);
}

std::string lower(std::string s) {
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    return s;
}

// Whether a role answers a search and unit code, decided independently of the browser.
bool role_selected(const RoleSpec& r, const std::string& search, const std::string& unit) {
    if (!unit.empty() && r.unit_code != unit) return false;
    const std::string needle = lower(search);
    bool hit = needle.empty();
    for (const std::string* f : {&r.title, &r.code, &r.description, &r.section})
        hit = hit || lower(*f).find(needle) != std::string::npos;
    return hit;
}

int expected_matches(const Catalog& cat, const std::string& search, const std::string& unit) {
    int n = 0;
    for (const RoleSpec& r : cat.roles) n += role_selected(r, search, unit) ? 1 : 0;
    return n;
}

std::string matched_line(int n, int total) {
    return "MATCHED: " + std::to_string(n) + " / " + std::to_string(total) + " ROLES";
}

// ---- every tab draws, in the game's window and on the menu's page ----

struct TabSight {
    CompendiumTab tab;
    const char* label;         // its button
    const char* shows;         // a text only its page draws
};

const TabSight kTabs[] = {
    {CompendiumTab::UnitDossiers, "UNIT DOSSIERS (24)", "1. OPERATIONAL PURPOSE & LABOUR REALITY"},
    {CompendiumTab::RoleLexicon, "ROLE LEXICON (1,684)", "MATCHED: 1684 / 1684 ROLES"},
    {CompendiumTab::Buses, "16 MACRO SYSTEM BUSES", "THE 16 INTER-UNIT MACRO SYSTEM BUSES"},
    {CompendiumTab::Principles, "5 DESIGN PRINCIPLES", "GOLDEN RULES OF COLONY CIRCUIT DESIGN"},
};

// Clicks through the four tab buttons and checks each page; the dossier and lexicon pages show
// their first unit and role at once.
void expect_every_tab_draws(UiHarness& h) {
    ASSERT_TRUE(find_text("ORDNANCE COMPENDIUM // MASTER CATALOG & FIELD CANON").found) << testing::all_screen_text();
    for (const TabSight& t : kTabs) {
        SCOPED_TRACE(t.label);
        ASSERT_TRUE(testing::click_text(h, t.label)) << testing::all_screen_text();
        h.frame();
        EXPECT_EQ(h.ui->compendium_tab, static_cast<int32_t>(t.tab));
        EXPECT_TRUE(find_text(t.shows).found) << testing::all_screen_text();
        for (const TabSight& other : kTabs) {
            if (other.tab != t.tab) {
                EXPECT_FALSE(find_text(other.shows).found) << other.shows;
            }
        }
    }
    ASSERT_TRUE(testing::click_text(h, "UNIT DOSSIERS (24)"));
    h.frame();
    const UnitCompendiumEntry& first = get_unit_compendium_entries().front();
    EXPECT_TRUE(find_text("CIRCUIT ANALOGY: " + first.circuit_analogy.substr(0, 20)).found);
    ASSERT_TRUE(testing::click_text(h, "ROLE LEXICON (1,684)"));
    h.frame();
    EXPECT_EQ(h.ui->lexicon_role, 0);
    EXPECT_TRUE(find_text("FULL SYSTEM ID: " + h.world.catalog.roles[0].code).found) << testing::all_screen_text();
    ASSERT_TRUE(testing::click_text(h, "16 MACRO SYSTEM BUSES"));
    h.frame();
    char bus[64];
    std::snprintf(bus, sizeof bus, "[BUS 01] %s", get_macro_buses().front().name.c_str());
    EXPECT_TRUE(find_text(bus).found);
    ASSERT_TRUE(testing::click_text(h, "5 DESIGN PRINCIPLES"));
    h.frame();
    EXPECT_TRUE(find_text("PRINCIPLE 1").found);
    EXPECT_TRUE(find_text("PRINCIPLE 5").found);
}

TEST(CompendiumBrowser, EveryTabDrawsInTheGameWindow) {
    UiHarness h(HarnessGame::Sandbox);
    h.tap(keys::kC);
    ASSERT_TRUE(h.ui->show_compendium);
    expect_every_tab_draws(h);
    // [X] closes the window; the tab, filters and selections stay for the next opening.
    ASSERT_TRUE(testing::click_text(h, "[X]"));
    h.frame();
    EXPECT_FALSE(h.ui->show_compendium);
    EXPECT_EQ(h.ui->compendium_tab, static_cast<int32_t>(CompendiumTab::Principles));
    EXPECT_FALSE(find_text("ORDNANCE COMPENDIUM").found);
}

TEST(CompendiumBrowser, EveryTabDrawsOnTheMenuPage) {
    UiHarness h(HarnessGame::Sandbox, /*leave_menu=*/false);
    ASSERT_TRUE(testing::click_drawn_text(h, "COMPENDIUM"));
    h.frame();
    ASSERT_EQ(h.ui->menu_page, static_cast<int32_t>(MenuPage::Compendium));
    expect_every_tab_draws(h);
    // [X] goes back to the menu's first page.
    ASSERT_TRUE(testing::click_text(h, "[X]"));
    h.frame();
    EXPECT_EQ(h.ui->menu_page, static_cast<int32_t>(MenuPage::None));
    EXPECT_TRUE(h.ui->in_main_menu);
}

TEST(CompendiumBrowser, ThemesAndSmallDisplaysDraw) {
    UiHarness h(HarnessGame::Sandbox);
    for (int theme : {0, 1}) {
        for (auto size : {std::pair{1920, 1080}, std::pair{1024, 640}, std::pair{320, 200}}) {
            SCOPED_TRACE(theme);
            h.ui->theme = theme;
            h.width = size.first;
            h.height = size.second;
            for (const TabSight& t : kTabs) open_in_game(h, t.tab);
        }
    }
}

// ---- unit dossiers ----

TEST(CompendiumBrowser, UnitCategoriesFilterTheListAndKeepTheDossier) {
    UiHarness h(HarnessGame::Sandbox);
    ProbeScope scope;
    const std::vector<UnitCompendiumEntry>& units = get_unit_compendium_entries();
    open_in_game(h, CompendiumTab::UnitDossiers);
    for (size_t i = 0; i < units.size(); ++i) EXPECT_TRUE(scope.has("unit_row:" + std::to_string(i))) << i;

    // A unit outside the command group, chosen with the mouse.
    size_t chosen = 0;
    while (units[chosen].group_key == "PERIMETER_COMMAND") ++chosen;
    ASSERT_TRUE(testing::click_item(h, scope, "unit_row:" + std::to_string(chosen)));
    EXPECT_EQ(h.ui->compendium_unit, static_cast<int32_t>(chosen));

    ASSERT_TRUE(testing::click_text(h, "COMMAND", true));
    EXPECT_EQ(h.ui->compendium_category, 5);
    scope.clear();
    h.frame();
    for (size_t i = 0; i < units.size(); ++i) {
        EXPECT_EQ(scope.has("unit_row:" + std::to_string(i)), units[i].group_key == "PERIMETER_COMMAND") << i;
    }
    EXPECT_TRUE(find_text("CIRCUIT ANALOGY: " + units[chosen].circuit_analogy.substr(0, 20)).found);
}

TEST(CompendiumBrowser, DossierSectionsShowTheTables) {
    UiHarness h(HarnessGame::Sandbox);
    const std::vector<UnitCompendiumEntry>& units = get_unit_compendium_entries();
    // A unit with inputs, outputs and gates shows all three; the texts for none show otherwise.
    for (size_t i = 0; i < units.size(); ++i) {
        const UnitCompendiumEntry& u = units[i];
        if (u.inputs.empty() || u.outputs.empty() || u.logic_gates.empty()) continue;
        h.ui->compendium_unit = static_cast<int32_t>(i);
        open_in_game(h, CompendiumTab::UnitDossiers);
        EXPECT_TRUE(find_text("Source Node").found);
        EXPECT_TRUE(find_text("Operational Function & Purpose").found);
        EXPECT_TRUE(find_text("Topographic Anchor:").found);
        EXPECT_FALSE(find_text("Natural environmental genesis unit").found);
        // The gates and the wiring topology at the foot of the dossier.
        ImGuiWindow* dossier = region("##CompendiumUnitDossier");
        ASSERT_NE(dossier, nullptr);
        ImGui::SetScrollY(dossier, dossier->ScrollMax.y);
        h.frames(2);
        EXPECT_TRUE(find_text("[" + u.logic_gates.back().gate_type + "]").found) << testing::all_screen_text();
        EXPECT_TRUE(find_text("6. OPTIMAL WIRING TOPOLOGY & BEST PRACTICES").found);
        return;
    }
    FAIL() << "no dossier with inputs, outputs and gates";
}

// ---- role lexicon ----

TEST(CompendiumLexicon, SearchThatMatchesNothingKeepsTheDossier) {
    UiHarness h(HarnessGame::Sandbox);
    h.ui->lexicon_role = 42;
    open_in_game(h, CompendiumTab::RoleLexicon);
    const std::string code = h.world.catalog.roles[42].code;
    const int total = static_cast<int>(h.world.catalog.roles.size());
    // Bytes above 127 are compared as themselves, never as negative characters.
    for (const char* search : {"zzqxj no such role", "\xC3\xA9\xFF", "\xB2"}) {
        SCOPED_TRACE(search);
        std::snprintf(h.ui->role_search, sizeof h.ui->role_search, "%s", search);
        h.frames(2);
        EXPECT_TRUE(find_text("No roles match criteria.").found) << testing::all_screen_text();
        EXPECT_TRUE(find_text(matched_line(0, total)).found);
        EXPECT_EQ(h.ui->lexicon_role, 42);
        EXPECT_TRUE(find_text("FULL SYSTEM ID: " + code).found);
    }
    // CLEAR empties the search and the whole catalog is listed again.
    ASSERT_TRUE(testing::click_text(h, "CLEAR", true));
    EXPECT_EQ(h.ui->role_search[0], '\0');
    h.frame();
    EXPECT_TRUE(find_text(matched_line(total, total)).found);
}

TEST(CompendiumLexicon, TypedSearchNarrowsTheListIgnoringCase) {
    UiHarness h(HarnessGame::Sandbox);
    ProbeScope scope;
    open_in_game(h, CompendiumTab::RoleLexicon);
    ASSERT_TRUE(testing::click_item(h, scope, "role_search"));
    h.type("WiNdLaSs");
    h.frame();
    EXPECT_STREQ(h.ui->role_search, "WiNdLaSs");
    const Catalog& cat = h.world.catalog;
    const int n = expected_matches(cat, "windlass", "");
    ASSERT_GT(n, 0);
    ASSERT_LT(n, 40);   // few enough that the list shows them all
    EXPECT_TRUE(find_text(matched_line(n, static_cast<int>(cat.roles.size()))).found) << testing::all_screen_text();
    const std::vector<int> rows = rows_of_one_frame(h, scope);
    EXPECT_EQ(rows.size(), size_t(n));
    for (int r : rows) EXPECT_TRUE(role_selected(cat.roles[size_t(r)], "windlass", "")) << r;
    // The selection moved to the first match, whose dossier shows.
    ASSERT_FALSE(rows.empty());
    EXPECT_EQ(h.ui->lexicon_role, rows.front());
    EXPECT_TRUE(find_text("FULL SYSTEM ID: " + cat.roles[size_t(rows.front())].code).found);

    // CLEAR while the field still has the keyboard: the search stays empty afterwards.
    ASSERT_TRUE(testing::click_item(h, scope, "role_search_clear"));
    h.frames(2);
    EXPECT_STREQ(h.ui->role_search, "");
    EXPECT_TRUE(find_text(matched_line(static_cast<int>(cat.roles.size()), static_cast<int>(cat.roles.size()))).found);
}

TEST(CompendiumLexicon, UnitFilterAndSearchCombine) {
    UiHarness h(HarnessGame::Sandbox);
    ProbeScope scope;
    const Catalog& cat = h.world.catalog;
    const int total = static_cast<int>(cat.roles.size());
    struct Case {
        int filter;
        const char* unit;
        const char* search;
    };
    // "07. WASTE" takes only the unit WASTE, whatever other unit codes contain the word.
    const Case cases[] = {{7, "WASTE", ""}, {1, "WATER", "rope"}, {24, "CLOTHING_AND_FOOTWEAR", ""},
                          {0, "", "bucket"}, {22, "DEATH_RECYCLING", "WATER"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.filter) + " " + c.search);
        h.ui->role_unit_filter = c.filter;
        std::snprintf(h.ui->role_search, sizeof h.ui->role_search, "%s", c.search);
        open_in_game(h, CompendiumTab::RoleLexicon);
        const int n = expected_matches(cat, c.search, c.unit);
        EXPECT_TRUE(find_text(matched_line(n, total)).found) << testing::all_screen_text();
        const std::vector<int> rows = rows_of_one_frame(h, scope);
        if (n == 0) {
            EXPECT_TRUE(find_text("No roles match criteria.").found);
            continue;
        }
        ASSERT_FALSE(rows.empty());
        for (int r : rows) EXPECT_TRUE(role_selected(cat.roles[size_t(r)], c.search, c.unit)) << r;
        // The selection is always one of the matches.
        EXPECT_TRUE(role_selected(cat.roles[size_t(h.ui->lexicon_role)], c.search, c.unit));
    }
    EXPECT_EQ(expected_matches(cat, "", "WASTE"), 66);
}

TEST(CompendiumLexicon, DrawsOnlyVisibleRowsAndScrollsThroughAll) {
    UiHarness h(HarnessGame::Sandbox);
    ProbeScope scope;
    const size_t total = h.world.catalog.roles.size();
    ASSERT_EQ(total, 1684u);
    open_in_game(h, CompendiumTab::RoleLexicon);
    ImGuiWindow* list = region("##CompendiumRoleList");
    ASSERT_NE(list, nullptr);
    const float min_row = 1.4f * ImGui::GetFrameHeight();
    const size_t capacity = size_t(list->Size.y / min_row) + 2;

    // From top to bottom in steps of less than a page: every role is drawn once on the way, no
    // frame draws more rows than fit, and the drawn rows of a frame lie edge to edge.
    std::set<int> seen;
    const float step = std::max(list->Size.y - 60.0f, 40.0f);
    int frames = 0;
    for (float y = 0.0f;; y += step) {
        ImGui::SetScrollY(list, std::min(y, list->ScrollMax.y));
        const std::vector<int> rows = rows_of_one_frame(h, scope);
        ++frames;
        ASSERT_FALSE(rows.empty()) << y;
        EXPECT_LE(rows.size(), capacity) << y;
        for (size_t k = 0; k + 1 < rows.size(); ++k) {
            EXPECT_EQ(rows[k] + 1, rows[k + 1]);
            const auto& a = scope.probe.items.at("role_card:" + std::to_string(rows[k]));
            const auto& b = scope.probe.items.at("role_card:" + std::to_string(rows[k + 1]));
            EXPECT_NEAR(b.min.y, a.max.y, 0.5f) << rows[k];
        }
        seen.insert(rows.begin(), rows.end());
        if (y >= list->ScrollMax.y) break;
        ASSERT_LT(frames, 1000);
    }
    EXPECT_EQ(seen.size(), total);
    // At the end of the list its last row sits at the bottom of the region's content.
    const auto& last = scope.probe.items.at("role_card:" + std::to_string(total - 1));
    const float inner_bottom = list->InnerRect.Max.y;
    EXPECT_LE(last.max.y, inner_bottom + ImGui::GetStyle().ItemSpacing.y);
    EXPECT_GE(last.max.y, inner_bottom - ImGui::GetStyle().WindowPadding.y - 2.0f * ImGui::GetStyle().ItemSpacing.y);
}

TEST(CompendiumLexicon, RowsAndPeerLinksSelectRoles) {
    UiHarness h(HarnessGame::Sandbox);
    ProbeScope scope;
    const Catalog& cat = h.world.catalog;
    open_in_game(h, CompendiumTab::RoleLexicon);
    ASSERT_TRUE(testing::click_item(h, scope, "role_card:3"));
    EXPECT_EQ(h.ui->lexicon_role, 3);

    // A role whose first input comes from another role of a different unit.
    int from = -1, peer = -1;
    for (const RoleSpec& r : cat.roles) {
        if (r.inputs.empty()) continue;
        auto it = cat.role_by_code.find(r.inputs[0].peer_code);
        if (it == cat.role_by_code.end() || cat.roles[size_t(it->second)].unit_code == r.unit_code) continue;
        from = r.index;
        peer = it->second;
        break;
    }
    ASSERT_GE(from, 0);
    h.ui->lexicon_role = from;
    scope.clear();
    h.frames(2);
    const RoleSpec& p = cat.roles[size_t(peer)];
    EXPECT_TRUE(find_text("-> [" + p.designation + "]").found) << testing::all_screen_text();
    ASSERT_TRUE(testing::click_item(h, scope, "in_peer:0"));
    EXPECT_EQ(h.ui->lexicon_role, peer);
    h.frame();
    EXPECT_TRUE(find_text("FULL SYSTEM ID: " + p.code).found);

    // A unit filter that excludes the peer moves the selection to the filter's first match.
    h.ui->lexicon_role = from;
    for (int f = 1; f <= 24; ++f) {
        h.ui->role_unit_filter = f;
        h.frame();
        if (cat.roles[size_t(from)].unit_code == cat.roles[size_t(h.ui->lexicon_role)].unit_code) break;
    }
    ASSERT_EQ(cat.roles[size_t(h.ui->lexicon_role)].unit_code, cat.roles[size_t(from)].unit_code);
    h.ui->lexicon_role = from;
    h.frame();
    scope.clear();
    h.frame();
    ASSERT_TRUE(testing::click_item(h, scope, "in_peer:0"));
    h.frame();
    EXPECT_NE(h.ui->lexicon_role, peer);
    EXPECT_EQ(cat.roles[size_t(h.ui->lexicon_role)].unit_code, cat.roles[size_t(from)].unit_code);
}

// ---- stale indices ----

TEST(CompendiumBrowser, StaleIndicesAreResetOrLeaveTheDossierOut) {
    UiHarness h(HarnessGame::Sandbox);
    h.ui->compendium_unit = 24;
    h.ui->compendium_category = 9;
    open_in_game(h, CompendiumTab::UnitDossiers);
    EXPECT_EQ(h.ui->compendium_category, 0);
    EXPECT_FALSE(find_text("CIRCUIT ANALOGY:").found);   // no dossier, the list still shows
    EXPECT_TRUE(find_text(get_unit_compendium_entries().front().unit_name).found);
    h.ui->compendium_unit = -7;
    h.ui->compendium_category = -1;
    h.frame();
    EXPECT_EQ(h.ui->compendium_category, 0);

    h.ui->role_unit_filter = 25;
    h.ui->lexicon_role = 1684;
    open_in_game(h, CompendiumTab::RoleLexicon);
    EXPECT_EQ(h.ui->role_unit_filter, 0);
    EXPECT_EQ(h.ui->lexicon_role, 0);
    h.ui->role_unit_filter = -3;
    h.ui->lexicon_role = -5;
    h.frame();
    EXPECT_EQ(h.ui->role_unit_filter, 0);
    EXPECT_EQ(h.ui->lexicon_role, 0);

    // A catalog without roles: nothing matches, and the old selection names no role.
    h.ui->lexicon_role = 900;
    h.world.catalog = Catalog{};
    h.frames(2);
    EXPECT_TRUE(find_text("No roles match criteria.").found);
    EXPECT_TRUE(find_text(matched_line(0, 0)).found);
    EXPECT_FALSE(find_text("FULL SYSTEM ID:").found);

    // A tab number outside the four draws the header and no page.
    h.ui->compendium_tab = 7;
    h.frame();
    EXPECT_TRUE(find_text("UNIT DOSSIERS (24)").found);
    for (const TabSight& t : kTabs) EXPECT_FALSE(find_text(t.shows).found) << t.shows;
}

// Without a world the lexicon says so; the other pages need only the static tables.
TEST(CompendiumBrowser, WithoutAWorldOnlyTheLexiconIsUnavailable) {
    UiHarness h(HarnessGame::Sandbox);
    h.ui->show_compendium = true;
    for (const TabSight& t : kTabs) {
        SCOPED_TRACE(t.label);
        h.ui->compendium_tab = static_cast<int32_t>(t.tab);
        for (int k = 0; k < 2; ++k) {   // the second frame sees the first one's layout
            ImGui::SetCurrentContext(h.context);
            h.io().DisplaySize = ImVec2(float(h.width), float(h.height));
            h.io().DeltaTime = h.dt;
            ImGui::NewFrame();
            ColonyWorld* world = h.ui->world;
            h.ui->world = nullptr;
            h.ui->render_compendium_window();
            h.ui->world = world;
            ImGui::Render();
        }
        const bool lexicon = t.tab == CompendiumTab::RoleLexicon;
        EXPECT_EQ(find_text("World catalog unavailable.").found, lexicon) << testing::all_screen_text();
        EXPECT_EQ(find_text(t.shows).found, !lexicon);
        EXPECT_TRUE(find_text(t.label).found);
    }
}

// ---- word wrap ----

// Widths in the harness font, measured rather than assumed.
float w_of(const char* s) { return ImGui::CalcTextSize(s).x; }

TEST(WrapTextToWidth, BreaksAsTheGreedyRuleSays) {
    UiHarness h(HarnessGame::None);
    h.frame();   // the library's font is current from here on
    struct Case {
        const char* text;
        float width;
        const char* wrapped;
    };
    const float both = w_of("alpha beta");
    const float first = w_of("alpha ");
    const Case cases[] = {
        {"", 100.0f, ""},
        {"alpha beta", both, "alpha beta"},                         // fits whole: unchanged
        {"alpha beta", first + 1.0f, "alpha \nbeta"},               // the blank stays on its line
        {"alpha beta gamma", 20.0f, "alpha beta gamma"},            // 30 pixels or less: unchanged
        {"alpha\n", both, "alpha\n"},                               // fits: unchanged, line feed kept
        {"alpha beta\n", first + 1.0f, "alpha \nbeta"},             // a final line feed adds no line
        {"alpha beta\n\ngamma", first + 1.0f, "alpha \nbeta\n\ngamma"},   // empty lines inside stay
        {"ab WATERAQUIFERWELLSITE cd", w_of("ab WATER"), "ab \nWATERAQUIFERWELLSITE \ncd"},
        {"WATER_AQUIFER_WELL", w_of("WATER_AQUIFER_"), "WATER_AQUIFER_\nWELL"},
        {"a.b-c/d:e", w_of("a.b-c/"), "a.b-c/\nd:e"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(wrap_text_to_width(c.text, c.width), c.wrapped);
    }
}

TEST(WrapTextToWidth, LinesKeepWithinTheWidthUnlessOnePieceIsWider) {
    UiHarness h(HarnessGame::None);
    h.frame();
    for (const UnitCompendiumEntry& u : get_unit_compendium_entries()) {
        for (float width : {60.0f, 143.0f, 400.0f}) {
            const std::string out = wrap_text_to_width(u.operational_purpose, width);
            // Nothing but line feeds is added, and every line fits or is one unbroken piece.
            std::string joined;
            size_t start = 0;
            while (start <= out.size()) {
                size_t lf = out.find('\n', start);
                if (lf == std::string::npos) lf = out.size();
                const std::string line = out.substr(start, lf - start);
                joined += line;
                if (ImGui::CalcTextSize(line.c_str()).x > width) {
                    const std::string inner = line.substr(0, line.size() - 1);
                    EXPECT_EQ(inner.find_first_of(" -./:_"), std::string::npos) << line;
                }
                start = lf + 1;
            }
            std::string original = u.operational_purpose;
            original.erase(std::remove(original.begin(), original.end(), '\n'), original.end());
            EXPECT_EQ(joined, original);
        }
    }
}

}  // namespace
}  // namespace colony
