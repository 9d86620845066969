// The tile context menu driven headlessly: its readout, placing from it, tier locks, stamping a wired group, scout orders, the prepared command and closing.
#include <gtest/gtest.h>

#include <cmath>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "text_util.h"
#include "ui_harness.h"
#include "world_fixture.h"
#include "world_limits.h"
#include "world_fingerprint.h"

namespace colony {
namespace {

using testing::click_text;
using testing::find_text;
using testing::frame_with;
using testing::HarnessGame;
using testing::UiHarness;

bool is_water(TileFeature f) {
    return f == TileFeature::RIVER_CHANNEL || f == TileFeature::RAPIDS || f == TileFeature::SPRING_HEAD ||
           f == TileFeature::FEN_MARSH;
}

// A point near the base from which a block of w by h tiles is charted dry ground, so that the
// world places sites exactly where they are asked for.
ImVec2 dry_charted_point(const ColonyWorld& world, int w = 1, int h = 1) {
    const int bx = static_cast<int>(std::floor(world.base_x));
    const int by = static_cast<int>(std::floor(world.base_y));
    for (int r = 0; r <= 24; ++r) {
        for (int dy = -r; dy <= r; ++dy) {
            for (int dx = -r; dx <= r; ++dx) {
                if (std::max(std::abs(dx), std::abs(dy)) != r) continue;
                bool ok = true;
                for (int y = 0; y < h && ok; ++y)
                    for (int x = 0; x < w && ok; ++x) {
                        const int tx = bx + dx + x, ty = by + dy + y;
                        ok = world.terrain.get_vis(tx, ty) != 0 && !is_water(world.terrain.sample_feature(tx, ty));
                    }
                if (ok) return ImVec2(float(bx + dx) + 0.25f, float(by + dy) + 0.5f);
            }
        }
    }
    ADD_FAILURE() << "no dry charted ground near the base";
    return ImVec2(world.base_x, world.base_y);
}

// Opens the menu as a right click at map point p does: the point and the flag, then the popup
// at the mouse; one more frame lets the popup lay itself out.
void open_menu_at(UiHarness& h, ImVec2 p, ImVec2 mouse = ImVec2(-1.0f, -1.0f)) {
    h.io().MousePos = mouse.x < 0.0f ? h.screen_of(p.x, p.y) : mouse;
    h.ui->tile_menu_world_pos = p;
    h.ui->tile_menu_open = true;
    frame_with(h, [] { ImGui::OpenPopup("TileSurveyMenu"); });
    h.frame();
}

std::string label_of(ImVec2 p) { return GridCoords::from_world(p.x, p.y).to_string(); }

bool popup_open() { return ImGui::IsPopupOpen("", ImGuiPopupFlags_AnyPopupId); }

void set_filter(UiHarness& h, const std::string& text) {
    std::snprintf(h.ui->placement_filter, sizeof h.ui->placement_filter, "%s", text.c_str());
    h.frame();
}

// Whether a placement row ("[T<tier> ...") holding `needle` is drawn.
bool row_shown(const std::string& needle) {
    for (const testing::ScreenText& t : testing::screen_texts())
        if (t.text.size() > 2 && t.text.rfind("[T", 0) == 0 && text::is_digit(t.text[2]) &&
            t.text.find(needle) != std::string::npos)
            return true;
    return false;
}

bool show_tab(UiHarness& h, const char* tab) {
    if (!click_text(h, tab)) return false;
    h.frame();
    return true;
}

TEST(TileMenu, ReadsOutTheGroundAndMarksTheTile) {
    UiHarness h(HarnessGame::Sandbox);
    const ImVec2 p = dry_charted_point(h.world);
    open_menu_at(h, p);
    const std::string label = label_of(p);
    EXPECT_EQ(h.ui->target_tile_label, label);
    EXPECT_TRUE(h.ui->target_tile_marked);
    EXPECT_TRUE(find_text("=== CARTOGRAPHIC TILE: " + label + " ===").found) << testing::all_screen_text();
    const std::string survey = "SURVEY @ " + label + " (World " + std::to_string(int(std::floor(p.x))) + ", " +
                               std::to_string(int(std::floor(p.y))) + ")";
    EXPECT_TRUE(find_text(survey).found);

    // Fogged ground reads as uncharted and offers only scouting roles; with the fog of war off
    // every tile is in sight.
    const ImVec2 far(p.x + 3000.0f, p.y + 3000.0f);
    ASSERT_EQ(h.world.terrain.get_vis(int(far.x), int(far.y)), 0);
    open_menu_at(h, far, ImVec2(300.0f, 300.0f));
    EXPECT_TRUE(find_text("UNCHARTED: " + label_of(far)).found);
    EXPECT_TRUE(find_text("matching [Uncharted Frontier]").found);
    set_filter(h, "FELLER");
    EXPECT_FALSE(row_shown("FELLER"));
    set_filter(h, "scout");
    EXPECT_TRUE(row_shown("SCOUT")) << testing::all_screen_text();
    h.ui->fog_of_war = false;
    set_filter(h, "FELLER");
    EXPECT_TRUE(find_text("SURVEY @ " + label_of(far)).found);
    EXPECT_TRUE(row_shown("FELLER"));
}

TEST(TileMenu, PlacesTheChosenRecordAtTheTile) {
    UiHarness h(HarnessGame::Sandbox);
    const Catalog& cat = h.world.catalog;
    const RoleSpec& role = cat.roles[7];
    const StockSpec& stock = cat.stocks[2];
    const EnvSpec& env = cat.envs[1];
    struct Case {
        const char* tab;
        std::string filter;
        std::string row;
        EndpointKind kind;
        int32_t index;
        bool instant;
        bool built;   // placed built, or staked out to be built
    };
    const Case cases[] = {
        // The filter ignores letter case.
        {"2. All Unlocked", text::to_lower(role.title), role.designation + "] " + role.title, EndpointKind::ROLE,
         role.index, true, true},
        {"2. All Unlocked", role.title, role.designation + "] " + role.title, EndpointKind::ROLE, role.index, false, false},
        {"3. Stocks & Envs", stock.code, "$" + stock.code + " |", EndpointKind::STOCK, stock.index, false, false},
        // Sources are placed built whatever the construction setting.
        {"3. Stocks & Envs", env.code, "[ENV ~" + env.code + "]", EndpointKind::ENV, env.index, false, true},
    };
    h.ui->paused = true;   // no paced hour between the frames either
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row);
        h.world.instant_build = c.instant;
        const ImVec2 p = dry_charted_point(h.world);
        open_menu_at(h, p);
        ASSERT_TRUE(show_tab(h, c.tab));
        set_filter(h, c.filter);
        const size_t before = h.world.sites.size();
        const std::vector<double> goods = testing::goods_amounts(h.world);
        const std::vector<uint64_t> bodies = testing::body_digests(h.world);
        const int32_t hours = h.world.hours_elapsed;
        ASSERT_TRUE(click_text(h, c.row)) << testing::all_screen_text();
        ASSERT_EQ(h.world.sites.size(), before + 1);
        // Placing passes no time: the colony's goods, totals and bodies are as they were.
        EXPECT_EQ(testing::goods_amounts(h.world, before), goods);
        EXPECT_EQ(testing::body_digests(h.world), bodies);
        EXPECT_EQ(h.world.hours_elapsed, hours);
        const SiteNode& s = h.world.sites.back();
        EXPECT_EQ(s.kind, c.kind);
        EXPECT_EQ(s.catalog_index, c.index);
        EXPECT_FLOAT_EQ(s.x, p.x);
        EXPECT_FLOAT_EQ(s.y, p.y);
        const std::string placed = (c.built ? "PLACED [" : "BLUEPRINT STAKED [") + s.callsign + "]";
        EXPECT_TRUE(std::any_of(h.world.log.begin(), h.world.log.end(),
                                [&](const LogEntry& e) { return e.text.find(placed) != std::string::npos; }));
        // The new site is selected and the menu has closed.
        EXPECT_EQ(h.ui->selected_node, static_cast<int32_t>(before));
        EXPECT_FALSE(h.ui->tile_menu_open);
        EXPECT_FALSE(popup_open());
        h.ui->selected_node = -1;
    }
}

TEST(TileMenu, ARightClickOnTheMapOpensItWhereARowThenPlaces) {
    UiHarness h(HarnessGame::Sandbox);
    const ImVec2 p = dry_charted_point(h.world);
    h.frame();   // the layout of this display
    const ImVec2 at = h.screen_of(p.x, p.y);
    h.click(at.x, at.y, 1);
    ASSERT_TRUE(h.ui->tile_menu_open);
    h.frame();
    const ImVec2 q = h.ui->tile_menu_world_pos;
    EXPECT_NEAR(q.x, p.x, 0.05f);
    EXPECT_NEAR(q.y, p.y, 0.05f);
    ASSERT_TRUE(show_tab(h, "3. Stocks & Envs"));
    const std::string code = h.world.catalog.envs[2].code;
    set_filter(h, code);
    const size_t before = h.world.sites.size();
    ASSERT_TRUE(click_text(h, "[ENV ~" + code + "]")) << testing::all_screen_text();
    ASSERT_EQ(h.world.sites.size(), before + 1);
    EXPECT_FLOAT_EQ(h.world.sites.back().x, q.x);
    EXPECT_FLOAT_EQ(h.world.sites.back().y, q.y);
    EXPECT_FALSE(h.ui->tile_menu_open);
    // The inspector opens on the new site.
    h.frames(2);
    EXPECT_EQ(h.ui->selected_node, static_cast<int32_t>(before));
    EXPECT_TRUE(find_text("Environmental Source: ~" + code).found);
}

TEST(TileMenu, RefusedPositionsSayWhatWasRefusedAndSelectNothing) {
    UiHarness h(HarnessGame::Sandbox);
    const ImVec2 beyond(250000.0f, 10.0f);
    const size_t sites = h.world.sites.size();
    const size_t scouts = h.world.scouts.size();
    h.ui->selected_node = 3;
    h.frame();   // the card stands before the menu opens, as when the player right-clicks

    open_menu_at(h, beyond, ImVec2(300.0f, 300.0f));
    ASSERT_TRUE(show_tab(h, "3. Stocks & Envs"));
    set_filter(h, h.world.catalog.envs[0].code);
    ASSERT_TRUE(click_text(h, "[ENV ~" + h.world.catalog.envs[0].code + "]"));
    EXPECT_EQ(h.world.sites.size(), sites);
    EXPECT_EQ(h.ui->selected_node, -1);
    EXPECT_EQ(h.ui->toast_text, "PLACEMENT REFUSED: TILE " + label_of(beyond) + " LIES OUTSIDE THE MAP");
    EXPECT_FALSE(h.ui->tile_menu_open);

    open_menu_at(h, beyond, ImVec2(300.0f, 300.0f));
    ASSERT_TRUE(click_text(h, "[>> DISPATCH NEW SCOUT EXPEDITION HERE <<]"));
    EXPECT_EQ(h.world.scouts.size(), scouts);
    EXPECT_EQ(h.ui->toast_text, "SCOUT DISPATCH REFUSED: TILE " + label_of(beyond) + " LIES OUTSIDE THE MAP");
    EXPECT_FALSE(h.ui->tile_menu_open);

    // A colony holding the most sites a save file keeps: a placement on good ground is refused,
    // and the toast says why.
    while (h.world.sites.size() < save_limits::max_of(save_limits::Kind::SITE))
        testing::add_bare_site(h.world, EndpointKind::STOCK, 0, 9000.0f, 9000.0f);
    h.world.mark_structure_changed();
    open_menu_at(h, dry_charted_point(h.world));
    ASSERT_TRUE(show_tab(h, "3. Stocks & Envs"));
    set_filter(h, h.world.catalog.envs[0].code);
    ASSERT_TRUE(click_text(h, "[ENV ~" + h.world.catalog.envs[0].code + "]"));
    EXPECT_EQ(h.world.sites.size(), save_limits::max_of(save_limits::Kind::SITE));
    EXPECT_EQ(h.ui->selected_node, -1);
    EXPECT_EQ(h.ui->toast_text, "PLACEMENT REFUSED: THE COLONY HOLDS THE MOST SITES A SAVE FILE KEEPS");
}

TEST(TileMenu, TierLockedRolesShowOnlyWithAllTiers) {
    UiHarness h(HarnessGame::Campaign);
    h.ui->show_all_tiers = false;
    const RoleSpec* locked = nullptr;
    for (const RoleSpec& r : h.world.catalog.roles) {
        if (!h.world.is_role_unlocked(r.index) && r.title.size() > 8) {
            locked = &r;
            break;
        }
    }
    ASSERT_NE(locked, nullptr) << "a new campaign has locked roles";
    const std::string row = locked->designation + "] " + locked->title;
    const ImVec2 p = dry_charted_point(h.world);
    h.ui->fog_of_war = false;   // every tile in sight: the recommended list then depends on tiers alone
    for (const char* tab : {"1. Recommended", "2. All Unlocked"}) {
        SCOPED_TRACE(tab);
        h.ui->show_all_tiers = false;
        open_menu_at(h, p);
        ASSERT_TRUE(show_tab(h, tab));
        set_filter(h, locked->title);
        EXPECT_FALSE(find_text(row).found);
        // A campaign offers no "All Tiers" switch; the setting it started with holds.
        EXPECT_FALSE(find_text("All Tiers", true).found);
        h.ui->show_all_tiers = true;
        h.frame();
        if (std::string(tab) == "2. All Unlocked") {
            EXPECT_TRUE(find_text(row).found) << testing::all_screen_text();
        }
    }

    // A sandbox offers the switch; clicking it flips the setting. A filter of bytes above 127
    // matches nothing and breaks nothing.
    UiHarness s(HarnessGame::Sandbox);
    s.ui->show_all_tiers = false;
    open_menu_at(s, dry_charted_point(s.world));
    ASSERT_TRUE(click_text(s, "All Tiers", true));
    EXPECT_TRUE(s.ui->show_all_tiers);
    set_filter(s, "\xC3\xA9\xFF");
    EXPECT_FALSE(row_shown(""));
}

TEST(TileMenu, AllUnlockedStopsAtTwoHundredFiftyRowsWithoutAFilter) {
    UiHarness h(HarnessGame::Sandbox);
    open_menu_at(h, dry_charted_point(h.world));
    ASSERT_TRUE(show_tab(h, "2. All Unlocked"));
    EXPECT_FALSE(find_text("... Showing first 250 roles").found);
    // The closing line follows the 250th row: scroll the list to its end.
    const testing::TextHit first = find_text("[T");
    ASSERT_TRUE(first.found);
    for (int k = 0; k < 200 && !find_text("... Showing first 250 roles (type above to filter) ...").found; ++k) {
        h.wheel(first.centre().x, first.centre().y, -5.0f);
    }
    EXPECT_TRUE(find_text("... Showing first 250 roles (type above to filter) ...").found);
    // The 250th role of the catalog is the last row, the 251st is not listed.
    const auto& roles = h.world.catalog.roles;
    EXPECT_TRUE(find_text(roles[249].designation + "] " + roles[249].title).found);
    EXPECT_FALSE(find_text(roles[250].designation + "] " + roles[250].title).found);
}

// A section of a unit whose first twelve roles include a pair the world wires directly.
struct StampChoice {
    const UnitSpec* unit = nullptr;
    std::string section;
    int roles = 0;
};

StampChoice wired_section(const Catalog& cat) {
    for (const UnitSpec& unit : cat.units) {
        std::vector<std::string> sections;
        for (int32_t ri : unit.role_indices)
            if (std::find(sections.begin(), sections.end(), cat.roles[ri].section) == sections.end())
                sections.push_back(cat.roles[ri].section);
        for (const std::string& sec : sections) {
            std::vector<int32_t> taken;
            for (int32_t ri : unit.role_indices)
                if (cat.roles[ri].section == sec && taken.size() < 12) taken.push_back(ri);
            for (int32_t a : taken)
                for (int32_t b : taken) {
                    if (a == b) continue;
                    const ConnectionEval e = cat.evaluate_connection({EndpointKind::ROLE, a}, {EndpointKind::ROLE, b});
                    if (e.tier <= CompatTier::EXACT_COMMODITY && taken.size() >= 5) {
                        return StampChoice{&unit, sec, static_cast<int>(taken.size())};
                    }
                }
        }
    }
    return {};
}

// Wheels the list under `at` until `needle` is drawn.
bool scroll_to(UiHarness& h, ImVec2 at, const std::string& needle) {
    for (int k = 0; k < 60; ++k) {
        if (find_text(needle).found) return true;
        h.wheel(at.x, at.y, -1.0f);
    }
    return find_text(needle).found;
}

// Opens the menu at p, the stamp tab and the unit's node, and brings the section's button into
// view; false when one of them cannot be found.
bool show_stamp_button(UiHarness& h, ImVec2 p, const UnitSpec& unit, const std::string& section) {
    open_menu_at(h, p);
    if (!show_tab(h, "4. Stamp Subsystem")) return false;
    const testing::TextHit list = find_text(" roles)");
    if (!list.found) return false;
    const std::string node = unit.code + " (" + std::to_string(unit.role_indices.size()) + " roles)";
    if (!scroll_to(h, list.centre(), node) || !click_text(h, node, true)) return false;
    h.frame();
    return scroll_to(h, list.centre(), "STAMP [" + unit.code + "." + section + "]");
}

TEST(TileMenu, StampPlacesASectionAsAWiredGroup) {
    UiHarness h(HarnessGame::Sandbox);
    const StampChoice choice = wired_section(h.world.catalog);
    ASSERT_NE(choice.unit, nullptr);
    const ImVec2 p = dry_charted_point(h.world, 16, 10);
    ASSERT_TRUE(show_stamp_button(h, p, *choice.unit, choice.section)) << testing::all_screen_text();
    const std::string button = "STAMP [" + choice.unit->code + "." + choice.section + "]";

    const size_t sites = h.world.sites.size();
    const size_t routes = h.world.routes.size();
    h.ui->selected_node = -1;
    ASSERT_TRUE(click_text(h, button, true));
    const int placed = std::min(choice.roles, 12);
    ASSERT_EQ(h.world.sites.size(), sites + size_t(placed));
    for (int n = 0; n < placed; ++n) {
        const SiteNode& s = h.world.sites[sites + size_t(n)];
        EXPECT_FLOAT_EQ(s.x, p.x + 4.0f * float(n % 4)) << n;
        EXPECT_FLOAT_EQ(s.y, p.y + 3.0f * float(n / 4)) << n;
        EXPECT_EQ(h.world.catalog.roles[s.catalog_index].section, choice.section);
    }
    // Wired among themselves; the selection is left alone and the menu closes.
    int internal = 0;
    for (size_t r = routes; r < h.world.routes.size(); ++r) {
        const RouteWire& w = h.world.routes[r];
        if (w.from_site >= int(sites) && w.to_site >= int(sites)) ++internal;
    }
    EXPECT_GT(internal, 0);
    EXPECT_EQ(h.ui->selected_node, -1);
    EXPECT_FALSE(h.ui->tile_menu_open);
}

// A section stamped on a paused game whose sensor is wired to the roles beside it holds their gates
// at once, as the next hour's signal step will, and each shows its gate in its status. The stamp
// passes no time and moves no goods: the next hour runs as a twin's that placed and wired the same
// sites with no refresh after the wiring.
TEST(TileMenu, AStampedSectionHoldsTheGatesItsSensorsSetAtOnce) {
    UiHarness h(HarnessGame::Sandbox);
    ColonyWorld& w = h.world;
    h.ui->paused = true;
    for (int k = 0; k < 30; ++k) w.tick_hour();
    const UnitSpec* unit = nullptr;
    std::string section;
    for (const UnitSpec& u : w.catalog.units)
        for (int32_t ri : u.role_indices)
            if (u.code + "." + w.catalog.roles[static_cast<size_t>(ri)].section == "ENVIRONMENT.ENVIRONMENT_LOGIC.HAZARDS") {
                unit = &u;
                section = w.catalog.roles[static_cast<size_t>(ri)].section;
            }
    ASSERT_NE(unit, nullptr);
    const ImVec2 p = dry_charted_point(w, 16, 10);
    ASSERT_TRUE(show_stamp_button(h, p, *unit, section)) << testing::all_screen_text();
    const ColonyWorld start = w;
    ASSERT_TRUE(click_text(h, "STAMP [" + unit->code + "." + section + "]", true));
    ASSERT_GT(w.sites.size(), start.sites.size());
    EXPECT_EQ(w.hours_elapsed, start.hours_elapsed);

    ColonyWorld next = w;
    next.tick_hour();
    int shut = 0;
    for (size_t i = 0; i < w.sites.size(); ++i) {
        const int32_t s = static_cast<int32_t>(i);
        SCOPED_TRACE("site #" + std::to_string(i + 1) + " " + w.sites[i].label);
        EXPECT_EQ(w.state_of(s).gate_open, next.state_of(s).gate_open);
        if (i >= start.sites.size() && !w.state_of(s).gate_open) ++shut;
        const SiteNode& site = w.sites[i];
        if (!site.built || !site.breaker_closed || is_decommissioned(site) || w.role_of(site) == nullptr) continue;
        EXPECT_EQ(w.status_word(s) == "GATED OFF (SIGNAL)", !w.state_of(s).gate_open) << w.status_word(s);
    }
    EXPECT_GT(shut, 0) << "the stamped sensor holds a gate of its section shut";

    ColonyWorld twin = start;
    std::vector<int32_t> placed;
    for (size_t i = start.sites.size(); i < w.sites.size(); ++i)
        placed.push_back(twin.place_site_in_play({EndpointKind::ROLE, w.sites[i].catalog_index}, w.sites[i].x,
                                                 w.sites[i].y, twin.instant_build));
    twin.auto_wire_cluster(placed);
    ASSERT_EQ(twin.routes.size(), w.routes.size());
    twin.refresh_readouts();
    twin.tick_hour();
    EXPECT_EQ(testing::world_digest(next), testing::world_digest(twin));
}

TEST(TileMenu, AutoFillPreparesTheScoutCommandAndCopyTakesTheReference) {
    UiHarness h(HarnessGame::Sandbox);
    const ImVec2 p = dry_charted_point(h.world);
    const std::string label = label_of(p);
    std::snprintf(h.ui->terminal.input_buf, sizeof h.ui->terminal.input_buf, "%s", "half-typed line");
    h.ui->terminal.history_pos = 2;
    const size_t typed = h.ui->terminal.history.size();
    open_menu_at(h, p);
    ASSERT_TRUE(click_text(h, "[AUTO-FILL: scout]"));
    EXPECT_STREQ(h.ui->terminal.input_buf, ("scout " + label).c_str());
    EXPECT_EQ(h.ui->terminal.history_pos, -1);
    EXPECT_TRUE(h.ui->terminal.focus_input_requested);
    EXPECT_EQ(h.ui->terminal.history.size(), typed);   // prepared, not run
    EXPECT_EQ(h.ui->toast_text, "Prepared 'scout " + label + "' in terminal");
    EXPECT_TRUE(h.ui->tile_menu_open);
    // The terminal's line then takes the keyboard; the library closes the popup, as it does
    // whenever another window takes the focus, and the flag follows.
    for (int k = 0; k < 4 && !h.io().WantTextInput; ++k) h.frame();
    EXPECT_TRUE(h.io().WantTextInput);
    EXPECT_FALSE(h.ui->tile_menu_open);
    EXPECT_STREQ(h.ui->terminal.input_buf, ("scout " + label).c_str());

    open_menu_at(h, p);
    ASSERT_TRUE(click_text(h, "[COPY]"));
    EXPECT_STREQ(ImGui::GetClipboardText(), label.c_str());
    EXPECT_EQ(h.ui->toast_text, "Copied '" + label + "' to clipboard");
    EXPECT_TRUE(h.ui->tile_menu_open);
    EXPECT_TRUE(popup_open());
}

TEST(TileMenu, ClosingKeepsTheFlagInStepInTheSameFrame) {
    UiHarness h(HarnessGame::Sandbox);
    const ImVec2 p = dry_charted_point(h.world);

    open_menu_at(h, p);
    ASSERT_TRUE(popup_open());
    h.key_down(keys::kEscape);
    h.frame();
    EXPECT_FALSE(h.ui->tile_menu_open);
    EXPECT_FALSE(find_text("=== CARTOGRAPHIC TILE").found);
    h.key_up(keys::kEscape);
    h.frame();
    EXPECT_FALSE(popup_open());

    // A click outside: the flag is down in the frame of the press.
    open_menu_at(h, p, ImVec2(200.0f, 200.0f));
    ASSERT_TRUE(popup_open());
    h.io().MousePos = ImVec2(1200.0f, 900.0f);
    h.frame();
    h.io().MouseDown[0] = true;
    h.frame();
    EXPECT_FALSE(h.ui->tile_menu_open);
    EXPECT_FALSE(popup_open());
    h.io().MouseDown[0] = false;
    h.frame();

    // A click inside keeps it open; the flag cleared from elsewhere (a new game, a load) closes it.
    open_menu_at(h, p, ImVec2(200.0f, 200.0f));
    const testing::TextHit header = find_text("=== CARTOGRAPHIC TILE");
    ASSERT_TRUE(header.found);
    h.click(header.centre().x, header.centre().y);
    EXPECT_TRUE(h.ui->tile_menu_open);
    EXPECT_TRUE(popup_open());
    h.ui->reset_after_world_change();
    h.frame();
    EXPECT_FALSE(popup_open());
    EXPECT_FALSE(h.ui->tile_menu_open);
}

// The placement lists follow the game's own mode whichever game ran before: a campaign loaded
// after a sandbox (whose lists offered every tier) lists no locked role, a sandbox loaded after a
// campaign offers every tier again with its "All Tiers" switch, and so does a new game.
TEST(TileMenu, ListsFollowTheModeOfTheGameLoadedOrStarted) {
    UiHarness h(HarnessGame::Sandbox);
    h.ui->paused = true;
    h.ui->fog_of_war = false;
    h.ui->show_all_tiers = true;   // as a sandbox's launch leaves it
    const ColonyWorld sandbox = h.world;
    ColonyWorld campaign;
    campaign.catalog = h.world.catalog;
    campaign.start_new_game(GameMode::CAMPAIGN, kDefaultTerrainSeed, 30, true);
    const RoleSpec* locked = nullptr;
    for (const RoleSpec& r : campaign.catalog.roles) {
        if (!campaign.is_role_unlocked(r.index) && r.title.size() > 8) {
            locked = &r;
            break;
        }
    }
    ASSERT_NE(locked, nullptr) << "a new campaign has locked roles";
    const std::string row = locked->designation + "] " + locked->title;
    const auto quick_load = [&h](const ColonyWorld& game) {
        ASSERT_TRUE(game.save_to_file(kQuickSavePath));
        h.tap(keys::kF9);
        h.finish_load();
    };
    struct Change {
        const char* name;
        std::function<void()> make;
        GameMode mode;
    };
    const Change changes[] = {
        {"a campaign loaded after a sandbox", [&] { quick_load(campaign); }, GameMode::CAMPAIGN},
        {"a sandbox loaded after a campaign", [&] { quick_load(sandbox); }, GameMode::SANDBOX},
        {"a campaign started after a sandbox",
         [&] { start_game_from_interface(*h.ui, GameMode::CAMPAIGN, kDefaultTerrainSeed, 30, true); },
         GameMode::CAMPAIGN},
    };
    for (const Change& c : changes) {
        SCOPED_TRACE(c.name);
        c.make();
        ASSERT_EQ(h.world.mode, c.mode);
        h.ui->paused = true;
        const bool sandboxed = c.mode == GameMode::SANDBOX;
        EXPECT_EQ(h.ui->show_all_tiers, sandboxed);
        open_menu_at(h, dry_charted_point(h.world));
        ASSERT_TRUE(show_tab(h, "2. All Unlocked"));
        set_filter(h, locked->title);
        EXPECT_EQ(find_text(row).found, sandboxed) << testing::all_screen_text();
        EXPECT_EQ(find_text("All Tiers", true).found, sandboxed);
        h.ui->close_tile_menu();
        h.frame();
    }
}

TEST(TileMenu, ScoutOrdersSendOrRedirectParties) {
    UiHarness h(HarnessGame::Sandbox);
    const ImVec2 p = dry_charted_point(h.world);
    const std::string label = label_of(p);

    const size_t scouts = h.world.scouts.size();
    open_menu_at(h, p);
    ASSERT_TRUE(click_text(h, "[>> DISPATCH NEW SCOUT EXPEDITION HERE <<]"));
    ASSERT_EQ(h.world.scouts.size(), scouts + 1);
    EXPECT_FLOAT_EQ(h.world.scouts.back().target_x, p.x);
    EXPECT_FLOAT_EQ(h.world.scouts.back().target_y, p.y);
    EXPECT_FALSE(h.ui->tile_menu_open);

    // A stale party index shows no redirect and is reset.
    h.ui->selected_scout = 40;
    open_menu_at(h, p);
    EXPECT_EQ(h.ui->selected_scout, -1);
    EXPECT_FALSE(find_text("DIRECT SELECTED SCOUT").found);

    // The selected party is turned towards the tile; its name is drawn as typed.
    ScoutExpedition& party = h.world.scouts.back();
    party.name = "Fen %s ##Watch";
    party.returning = true;
    h.ui->selected_scout = static_cast<int32_t>(h.world.scouts.size()) - 1;
    h.frame();   // the card stands before the menu opens, as when the player right-clicks
    const ImVec2 q(p.x + 7.5f, p.y - 2.0f);
    open_menu_at(h, q, ImVec2(300.0f, 300.0f));
    ASSERT_TRUE(click_text(h, "[>> DIRECT SELECTED SCOUT [Fen %s ##Watch] TO TILE " + label_of(q) + " <<]"))
        << testing::all_screen_text();
    EXPECT_FLOAT_EQ(party.target_x, q.x);
    EXPECT_FLOAT_EQ(party.target_y, q.y);
    EXPECT_FALSE(party.returning);
    EXPECT_FALSE(party.active);
    EXPECT_EQ(h.ui->toast_text, "REDIRECTED SCOUT [Fen %s ##Watch] TO " + label_of(q));
    EXPECT_EQ(h.world.scouts.size(), scouts + 1);
    EXPECT_FALSE(h.ui->tile_menu_open);
}

}  // namespace
}  // namespace colony
