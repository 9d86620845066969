// The map canvas driven headless: selection, hover, wiring clicks with their preview, the tile menu's right click, stale indices, the selected wire kept on its route when routes go.
#include <gtest/gtest.h>
#include <imgui_internal.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "ui_harness.h"
#include "world_limits.h"

namespace colony {
namespace {

using testing::HarnessGame;
using testing::UiHarness;

// The sandbox, paused (so no hour rewrites the sites a test sets up), with a few sites of the
// test's own on quiet ground east of the colony, where no sandbox site, wire or party lies.
struct MapFixture {
    UiHarness h{HarnessGame::Sandbox};
    static constexpr float kX = 90.0f;   // the test sites' row
    static constexpr float kY = 0.0f;

    MapFixture() {
        h.ui->paused = true;
        h.world.scouts.clear();
        look_at(kX, kY, 26.0f);
    }

    void look_at(float x, float y, float zoom) {
        h.ui->camera_x = x;
        h.ui->camera_y = y;
        h.ui->zoom = zoom;
        h.frame();
    }

    // A built role site of the first catalog role at (x, y); its index.
    int32_t place_role(float x, float y, int32_t role = 0) {
        return h.world.place_site(EndpointRef{EndpointKind::ROLE, role}, x, y, true);
    }
    int32_t place_stock(float x, float y) { return h.world.place_site(EndpointRef{EndpointKind::STOCK, 0}, x, y, true); }

    // Two catalog roles the first may feed in at least `count` ways.
    std::pair<int32_t, int32_t> roles_with_modes(size_t count) const {
        const Catalog& cat = h.world.catalog;
        const int32_t n = std::min<int32_t>(static_cast<int32_t>(cat.roles.size()), 80);
        for (int32_t i = 0; i < n; ++i) {
            for (int32_t j = 0; j < n; ++j) {
                if (i != j && cat.list_all_connection_modes(EndpointRef{EndpointKind::ROLE, i},
                                                            EndpointRef{EndpointKind::ROLE, j})
                                      .size() >= count) {
                    return {i, j};
                }
            }
        }
        ADD_FAILURE() << "no pair of roles with " << count << " modes";
        return {0, 1};
    }

    ImVec2 screen_of_site(int32_t i) const {
        const SiteNode& s = h.world.sites[static_cast<size_t>(i)];
        return h.ui->world_to_screen(s.x, s.y);
    }
    void click_site(int32_t i, int button = 0) {
        const ImVec2 p = screen_of_site(i);
        h.click(p.x, p.y, button);
    }
    // Ground with nothing on it: four tiles north of the test row.
    ImVec2 empty_ground() const { return h.ui->world_to_screen(kX, kY - 4.0f); }
    size_t route_count() const { return h.world.routes.size(); }
};

// The id the tile menu's popup has when opened from the top level of a frame.
ImGuiID tile_menu_popup_id(UiHarness& h) {
    h.io().DisplaySize = ImVec2(float(h.width), float(h.height));
    ImGui::NewFrame();
    const ImGuiID id = ImGui::GetID("TileSurveyMenu");
    ImGui::EndFrame();
    return id;
}

bool popup_open(ImGuiID id) {
    const ImGuiContext& g = *ImGui::GetCurrentContext();
    for (const ImGuiPopupData& p : g.OpenPopupStack) {
        if (p.PopupId == id) return true;
    }
    return false;
}

// ---- selection and hover ----

TEST(MapCanvas, ClickSelectsASiteAndEmptyGroundClearsEverySelection) {
    MapFixture f;
    const int32_t a = f.place_role(MapFixture::kX, MapFixture::kY);
    f.h.ui->selected_wire = 0;
    f.h.ui->selected_scout = -1;
    f.click_site(a);
    EXPECT_EQ(f.h.ui->selected_node, a);
    EXPECT_EQ(f.h.ui->selected_wire, -1);
    EXPECT_EQ(f.h.ui->selected_scout, -1);

    const ImVec2 g = f.empty_ground();
    f.h.click(g.x, g.y);
    EXPECT_EQ(f.h.ui->selected_node, -1);
    EXPECT_EQ(f.h.ui->selected_wire, -1);
    EXPECT_EQ(f.h.ui->selected_scout, -1);
}

TEST(MapCanvas, ClickOnAWireSelectsItAndAPartyBeatsASite) {
    MapFixture f;
    const int32_t a = f.place_role(MapFixture::kX - 3.0f, MapFixture::kY);
    const int32_t b = f.place_stock(MapFixture::kX + 3.0f, MapFixture::kY);
    const int32_t route = f.h.world.connect_sites(a, b);
    ASSERT_GE(route, 0);
    const ImVec2 mid = f.h.ui->world_to_screen(MapFixture::kX, MapFixture::kY);
    f.h.click(mid.x, mid.y);
    EXPECT_EQ(f.h.ui->selected_wire, route);
    EXPECT_EQ(f.h.ui->selected_node, -1);

    // A party standing on a site: the click picks the party.
    ScoutExpedition party;
    party.name = "SCT-77";
    party.x = party.target_x = MapFixture::kX - 3.0f;
    party.y = party.target_y = MapFixture::kY;
    f.h.world.scouts.push_back(party);
    f.click_site(a);
    EXPECT_EQ(f.h.ui->selected_scout, 0);
    EXPECT_EQ(f.h.ui->selected_node, -1);
    EXPECT_EQ(f.h.ui->selected_wire, -1);
}

TEST(MapCanvas, HoverReachesTheSiteRadiusPlusFiveAtEveryZoom) {
    // Radius clamp(0.54 zoom, 9.5, 19.5), hover within radius + 5.
    struct Case {
        float zoom, reach;
    };
    for (Case c : {Case{4.5f, 14.5f}, Case{26.0f, 19.04f}, Case{76.0f, 24.5f}}) {
        SCOPED_TRACE(c.zoom);
        MapFixture f;
        const int32_t a = f.place_role(MapFixture::kX, MapFixture::kY);
        f.look_at(MapFixture::kX, MapFixture::kY, c.zoom);
        // The library floors the mouse to whole pixels; the site sits on a whole column.
        const ImVec2 p = f.screen_of_site(a);
        ASSERT_EQ(p.x, std::floor(p.x));
        f.h.mouse_move(p.x + c.reach - 1.0f, p.y);
        EXPECT_EQ(f.h.ui->hovered_node, a);
        f.h.mouse_move(p.x + c.reach + 1.0f, p.y);
        EXPECT_EQ(f.h.ui->hovered_node, -1);
    }
}

TEST(MapCanvas, FromAfarSitesAndWiresStillAnswerHoverClicksAndWiring) {
    MapFixture f;
    const int32_t a = f.place_role(MapFixture::kX - 6.0f, MapFixture::kY);
    const int32_t b = f.place_stock(MapFixture::kX + 6.0f, MapFixture::kY);
    f.look_at(MapFixture::kX, MapFixture::kY, kMinZoom);
    ASSERT_LT(f.h.ui->zoom, kFarMapZoom);

    // Two clicks in wiring mode make the route.
    f.h.ui->wiring_mode = true;
    f.click_site(a);
    EXPECT_EQ(f.h.ui->wire_source_node, a);
    const size_t before = f.route_count();
    f.click_site(b);
    ASSERT_EQ(f.route_count(), before + 1);
    const int32_t route = f.h.world.routes.back().id;
    EXPECT_FALSE(f.h.ui->wiring_mode);

    // The new wire and both sites answer the mouse.
    const ImVec2 g = f.empty_ground();
    f.h.click(g.x, g.y);
    EXPECT_EQ(f.h.ui->selected_wire, -1);
    const ImVec2 mid = f.h.ui->world_to_screen(MapFixture::kX, MapFixture::kY);
    f.h.mouse_move(mid.x, mid.y);
    EXPECT_EQ(f.h.ui->hovered_wire, route);
    f.h.click(mid.x, mid.y);
    EXPECT_EQ(f.h.ui->selected_wire, route);
    const ImVec2 pb = f.screen_of_site(b);
    f.h.mouse_move(pb.x, pb.y);
    EXPECT_EQ(f.h.ui->hovered_node, b);
    f.click_site(a);
    EXPECT_EQ(f.h.ui->selected_node, a);
    EXPECT_EQ(f.h.ui->selected_wire, -1);
}

TEST(MapCanvas, ShiftClickStartsWiringAndKeepsTheSelection) {
    MapFixture f;
    const int32_t a = f.place_role(MapFixture::kX - 3.0f, MapFixture::kY);
    const int32_t b = f.place_role(MapFixture::kX + 3.0f, MapFixture::kY);
    f.h.ui->selected_node = b;
    f.h.key_down(keys::kLeftShift);
    f.click_site(a);
    f.h.key_up(keys::kLeftShift);
    EXPECT_TRUE(f.h.ui->wiring_mode);
    EXPECT_EQ(f.h.ui->wire_source_node, a);
    EXPECT_EQ(f.h.ui->wire_feed_target_node, -1);
    EXPECT_EQ(f.h.ui->selected_node, b);
}

// ---- wiring ----

TEST(MapCanvas, WiringSourceThenTargetMakesTheRouteWithTheChosenMode) {
    MapFixture f;
    const auto [ra, rb] = f.roles_with_modes(3);
    const int32_t a = f.place_role(MapFixture::kX - 3.0f, MapFixture::kY, ra);
    const int32_t b = f.place_role(MapFixture::kX + 3.0f, MapFixture::kY, rb);
    const std::vector<ConnectionEval> modes = f.h.world.catalog.list_all_connection_modes(
        EndpointRef{EndpointKind::ROLE, ra}, EndpointRef{EndpointKind::ROLE, rb});
    ASSERT_GE(modes.size(), 3u);
    const size_t chosen = 2;

    f.h.ui->wiring_mode = true;
    f.click_site(a);
    EXPECT_EQ(f.h.ui->wire_source_node, a);
    EXPECT_EQ(f.h.ui->wire_mode_index, 0);

    // Over the target the preview lists the modes in a window that takes no input.
    const ImVec2 pb = f.screen_of_site(b);
    f.h.ui->wire_mode_index = static_cast<int32_t>(chosen);
    f.h.mouse_move(pb.x, pb.y);
    ImGuiWindow* tip = ImGui::FindWindowByName("##WirePreviewTooltip");
    ASSERT_NE(tip, nullptr);
    EXPECT_TRUE(tip->Active);
    EXPECT_EQ(tip->Flags & ImGuiWindowFlags_NoInputs, ImGuiWindowFlags_NoInputs);
    EXPECT_FALSE(f.h.io().WantCaptureMouse);
    f.h.frame();   // a window that sizes itself shows from its second frame
    const std::string& ca = f.h.world.sites[static_cast<size_t>(a)].callsign;
    const std::string& cb = f.h.world.sites[static_cast<size_t>(b)].callsign;
    EXPECT_TRUE(testing::find_text("EWD TRACE PREVIEW: [" + ca + "] -> [" + cb + "]").found) << testing::all_screen_text();
    EXPECT_TRUE(testing::find_text(std::string(">> [") + Catalog::compat_tier_name(modes[chosen].tier) + "] ").found);

    const size_t before = f.route_count();
    f.h.click(pb.x, pb.y);
    ASSERT_EQ(f.route_count(), before + 1);
    const RouteWire& r = f.h.world.routes.back();
    EXPECT_EQ(r.from_site, a);
    EXPECT_EQ(r.to_site, b);
    EXPECT_EQ(r.eval.code, modes[chosen].code);
    EXPECT_EQ(f.h.ui->selected_wire, static_cast<int32_t>(f.route_count() - 1));
    EXPECT_EQ(f.h.ui->selected_node, -1);
    EXPECT_FALSE(f.h.ui->wiring_mode);
    EXPECT_EQ(f.h.ui->wire_source_node, -1);
}

TEST(MapCanvas, TheWheelIndexIsHeldToTheModeList) {
    MapFixture f;
    const int32_t a = f.place_role(MapFixture::kX - 3.0f, MapFixture::kY);
    const int32_t b = f.place_stock(MapFixture::kX + 3.0f, MapFixture::kY);
    const size_t count = f.h.world.catalog
                             .list_all_connection_modes(EndpointRef{EndpointKind::ROLE, 0},
                                                        EndpointRef{EndpointKind::STOCK, 0})
                             .size();
    f.h.ui->wiring_mode = true;
    f.h.ui->wire_source_node = a;
    f.h.ui->wire_mode_index = 500;
    const ImVec2 pb = f.screen_of_site(b);
    f.h.mouse_move(pb.x, pb.y);
    EXPECT_EQ(f.h.ui->wire_mode_index, static_cast<int32_t>(count) - 1);
}

TEST(MapCanvas, EStartsWiringAndTheWheelStepsTheModeInsteadOfZooming) {
    MapFixture f;
    const auto [ra, rb] = f.roles_with_modes(2);
    const int32_t a = f.place_role(MapFixture::kX - 3.0f, MapFixture::kY, ra);
    const int32_t b = f.place_role(MapFixture::kX + 3.0f, MapFixture::kY, rb);
    const std::vector<ConnectionEval> modes = f.h.world.catalog.list_all_connection_modes(
        EndpointRef{EndpointKind::ROLE, ra}, EndpointRef{EndpointKind::ROLE, rb});
    ASSERT_GE(modes.size(), 2u);

    // Outside wiring the wheel zooms.
    const ImVec2 pb = f.screen_of_site(b);
    const float zoom = f.h.ui->zoom;
    f.h.wheel(pb.x, pb.y, 1.0f);
    EXPECT_GT(f.h.ui->zoom, zoom);
    f.look_at(MapFixture::kX, MapFixture::kY, 26.0f);

    f.h.tap(keys::kE);
    ASSERT_TRUE(f.h.ui->wiring_mode);
    f.click_site(a);
    ASSERT_EQ(f.h.ui->wire_source_node, a);
    const ImVec2 at = f.screen_of_site(b);
    f.h.wheel(at.x, at.y, -1.0f);   // down: the next mode
    EXPECT_EQ(f.h.ui->wire_mode_index, 1);
    EXPECT_FLOAT_EQ(f.h.ui->zoom, 26.0f);
    f.h.click(at.x, at.y);
    ASSERT_FALSE(f.h.world.routes.empty());
    EXPECT_EQ(f.h.world.routes.back().from_site, a);
    EXPECT_EQ(f.h.world.routes.back().to_site, b);
    EXPECT_EQ(f.h.world.routes.back().eval.code, modes[1].code);
}

TEST(MapCanvas, FeedingConnectsTheClickedSourceIntoTheFedSite) {
    MapFixture f;
    const int32_t target = f.place_role(MapFixture::kX - 3.0f, MapFixture::kY);
    const int32_t source = f.place_stock(MapFixture::kX + 3.0f, MapFixture::kY);
    f.h.ui->wiring_mode = true;
    f.h.ui->wire_feed_target_node = target;
    f.click_site(source);
    ASSERT_FALSE(f.h.world.routes.empty());
    EXPECT_EQ(f.h.world.routes.back().from_site, source);
    EXPECT_EQ(f.h.world.routes.back().to_site, target);
    EXPECT_FALSE(f.h.ui->wiring_mode);
    EXPECT_EQ(f.h.ui->wire_feed_target_node, -1);
}

TEST(MapCanvas, ARefusedPairMakesNoRouteSelectsNothingAndSaysSo) {
    MapFixture f;
    const int32_t a = f.place_role(MapFixture::kX - 3.0f, MapFixture::kY);
    const int32_t b = f.place_role(MapFixture::kX + 3.0f, MapFixture::kY);
    f.h.ui->wiring_mode = true;
    f.click_site(a);
    ASSERT_EQ(f.h.ui->wire_source_node, a);
    // The source is removed (say from the console) while the wire is being drawn.
    ASSERT_TRUE(f.h.world.remove_site(a));
    f.h.ui->selected_wire = 3;
    const size_t before = f.route_count();
    f.click_site(b);
    EXPECT_EQ(f.route_count(), before);
    EXPECT_EQ(f.h.ui->selected_wire, -1);
    EXPECT_EQ(f.h.ui->selected_node, -1);
    EXPECT_FALSE(f.h.ui->wiring_mode);
    EXPECT_NE(f.h.ui->toast_text.find("ROUTE REFUSED"), std::string::npos) << f.h.ui->toast_text;
    EXPECT_NE(f.h.ui->toast_text.find(f.h.world.sites[static_cast<size_t>(b)].callsign), std::string::npos);
}

// A colony holding the most routes a save file keeps: a wire drawn on the map makes no route and
// the toast says why.
TEST(MapCanvas, AWireAtTheRouteLimitMakesNoRouteAndSaysWhy) {
    MapFixture f;
    const int32_t a = f.place_role(MapFixture::kX - 3.0f, MapFixture::kY);
    const int32_t b = f.place_stock(MapFixture::kX + 3.0f, MapFixture::kY);
    const int32_t c = f.place_stock(MapFixture::kX, MapFixture::kY + 3.0f);
    ColonyWorld& w = f.h.world;
    ASSERT_GE(w.connect_sites(c, a), 0);
    RouteWire copy = w.routes.back();
    while (w.routes.size() < save_limits::max_of(save_limits::Kind::ROUTE)) {
        copy.id = static_cast<int32_t>(w.routes.size());
        w.routes.push_back(copy);
    }
    w.sync_route_states();
    w.mark_structure_changed();
    const size_t before = f.route_count();
    f.h.ui->wiring_mode = true;
    f.click_site(a);
    ASSERT_EQ(f.h.ui->wire_source_node, a);
    f.click_site(b);
    EXPECT_EQ(f.route_count(), before);
    EXPECT_EQ(f.h.ui->selected_wire, -1);
    EXPECT_NE(f.h.ui->toast_text.find("ROUTE REFUSED"), std::string::npos) << f.h.ui->toast_text;
    EXPECT_NE(f.h.ui->toast_text.find("THE MOST ROUTES A SAVE FILE KEEPS (30000)"), std::string::npos)
        << f.h.ui->toast_text;
}

TEST(MapCanvas, ClickOnEmptyGroundOrARightClickCancelsWiring) {
    for (int button : {0, 1}) {
        SCOPED_TRACE(button);
        MapFixture f;
        const int32_t a = f.place_role(MapFixture::kX, MapFixture::kY);
        f.h.ui->wiring_mode = true;
        f.h.ui->wire_source_node = a;
        const ImVec2 g = f.empty_ground();
        f.h.click(g.x, g.y, button);
        EXPECT_FALSE(f.h.ui->wiring_mode);
        EXPECT_EQ(f.h.ui->wire_source_node, -1);
        EXPECT_FALSE(f.h.ui->tile_menu_open);
    }
}

// ---- the tile menu's right click ----

TEST(MapCanvas, RightClickWithoutDragOpensTheTileMenuAtThatTile) {
    MapFixture f;
    const ImGuiID id = tile_menu_popup_id(f.h);
    const ImVec2 g = f.empty_ground();
    const ImVec2 at(std::floor(g.x) + 7.0f, std::floor(g.y) + 3.0f);   // the library floors the mouse
    f.h.click(at.x, at.y, 1);
    EXPECT_TRUE(f.h.ui->tile_menu_open);
    EXPECT_TRUE(f.h.ui->target_tile_marked);
    const ImVec2 expect = f.h.ui->screen_to_world(at.x, at.y);
    EXPECT_NEAR(f.h.ui->tile_menu_world_pos.x, expect.x, 1e-4f);
    EXPECT_NEAR(f.h.ui->tile_menu_world_pos.y, expect.y, 1e-4f);
    EXPECT_EQ(f.h.ui->target_tile_label, GridCoords::from_world(expect.x, expect.y).to_string());
    EXPECT_TRUE(popup_open(id));
}

TEST(MapCanvas, RightDragPansInsteadOfOpeningTheTileMenu) {
    MapFixture f;
    const ImGuiID id = tile_menu_popup_id(f.h);
    const ImVec2 g = f.empty_ground();
    const float x0 = f.h.ui->camera_x;
    f.h.drag(g.x, g.y, g.x + 40.0f, g.y + 10.0f, 1);
    EXPECT_FALSE(f.h.ui->tile_menu_open);
    EXPECT_FALSE(popup_open(id));
    EXPECT_LT(f.h.ui->camera_x, x0);   // the ground followed the mouse east
    // A drag that comes back to where it started is still a drag.
    f.h.drag(g.x, g.y, g.x + 40.0f, g.y, 1, 2);
    f.h.io().MousePos = g;
    f.h.io().MouseDown[1] = true;
    f.h.frame();
    f.h.io().MousePos = ImVec2(g.x + 30.0f, g.y);
    f.h.frame();
    f.h.io().MousePos = g;
    f.h.frame();
    f.h.io().MouseDown[1] = false;
    f.h.frame();
    EXPECT_FALSE(f.h.ui->tile_menu_open);
}

// ---- terrain ----

TEST(MapCanvas, VisitsTheChunksInViewAndOneChunkOfMarginOnly) {
    for (float zoom : {4.5f, 26.0f, 76.0f}) {
        SCOPED_TRACE(zoom);
        UiHarness h(HarnessGame::Sandbox);
        ControlRoomUI& ui = *h.ui;
        ui.zoom = zoom;
        ui.camera_x = 5003.0f;   // ground no frame has seen
        ui.camera_y = -2999.0f;
        const size_t before = h.world.terrain.chunks.size();
        h.io().DisplaySize = ImVec2(float(h.width), float(h.height));
        ImGui::NewFrame();
        ui.compute_layout(h.width, h.height);
        ui.render_map_canvas();
        ImGui::EndFrame();
        const ImVec2 a = ui.screen_to_world(ui.map_x, ui.map_y);
        const ImVec2 b = ui.screen_to_world(ui.map_x + ui.map_w, ui.map_y + ui.map_h);
        const int columns = int(std::floor(b.x / 16.0f)) - int(std::floor(a.x / 16.0f)) + 3;
        const int rows = int(std::floor(b.y / 16.0f)) - int(std::floor(a.y / 16.0f)) + 3;
        EXPECT_EQ(h.world.terrain.chunks.size() - before, size_t(columns * rows));
        // Every chunk built lies within the view plus one chunk.
        for (const auto& [key, ch] : h.world.terrain.chunks) {
            if (ch.cx < 100) continue;   // the colony's own ground
            EXPECT_GE(ch.cx, int(std::floor(a.x / 16.0f)) - 1);
            EXPECT_LE(ch.cx, int(std::floor(b.x / 16.0f)) + 1);
        }
    }
}

// ---- the fog's edges ----

// Where a never-charted chunk meets a partly charted one, the uncharted block and the charted
// chunk's fog meet on the same pixel with the boundary on a half pixel: no column (or row) of
// paper shows between them. Pixels are sampled at their centres, each fill covering [min, max)
// as the rasteriser does.
TEST(MapCanvas, NoPaperSeamWhereAnUnchartedBlockMeetsAPartlyChartedChunk) {
    UiHarness h(HarnessGame::Sandbox);
    ControlRoomUI& ui = *h.ui;
    ui.paused = true;
    ui.fog_of_war = true;
    constexpr float kZoom = 32.0f;
    // The uncharted chunk (300, -200) west of and north of partly charted ones, far from the
    // colony: the charted chunks have one tile charted in the middle, fog on every other tile.
    TerrainMap& terrain = h.world.terrain;
    const int ax = 300, ay = -200;
    const auto chart_one = [&terrain](int cx, int cy) {
        terrain.get_chunk(cx, cy);
        TerrainChunk& ch = terrain.chunks.at(TerrainMap::chunk_key(cx, cy));
        ch.touched = 1;
        ch.vis[8][8] = 1;
    };
    terrain.get_chunk(ax, ay);
    chart_one(ax + 1, ay);
    chart_one(ax, ay + 1);
    const uint32_t fog = ui.palette().fog_fill;

    struct Axis {
        const char* what;
        bool columns;   // the boundary is vertical: a column of pixels would show
    };
    for (const Axis axis : {Axis{"column", true}, Axis{"row", false}}) {
        SCOPED_TRACE(axis.what);
        // The boundary's map coordinate on the axis, and the camera put so it lands on a half pixel.
        const float boundary = axis.columns ? float(16 * (ax + 1)) : float(16 * (ay + 1));
        ui.zoom = kZoom;
        h.frame();   // the layout as the frames lay it out
        const float centre = axis.columns ? ui.map_center_x : ui.map_center_y;
        const float target = std::floor(centre) + 0.5f;
        float cam = boundary - (target - centre) / kZoom;
        // Steps of the float's spacing until the boundary lands on the half pixel exactly.
        for (int i = 0; i < 64 && (boundary - cam) * kZoom + centre != target; ++i) {
            cam = std::nextafter(cam, (boundary - cam) * kZoom + centre > target ? boundary + 1.0f : boundary - 1.0f);
        }
        ASSERT_EQ((boundary - cam) * kZoom + centre, target);
        // The other axis looks at the middle of the pair's fourth tile row (or column).
        const float across = axis.columns ? float(16 * ay + 4) + 0.5f : float(16 * ax + 4) + 0.5f;
        ui.camera_x = axis.columns ? cam : across;
        ui.camera_y = axis.columns ? across : cam;
        h.frame();

        // The fog's fills crossing the line of pixel centres through the middle of that tile.
        const ImDrawList* dl = ImGui::GetBackgroundDrawList();
        const float line = std::floor(axis.columns ? ui.map_center_y : ui.map_center_x) + 0.5f;
        std::vector<std::pair<float, float>> spans;
        for (int i = 0; i + 2 < dl->IdxBuffer.Size; i += 3) {
            float lo[2] = {1e9f, 1e9f}, hi[2] = {-1e9f, -1e9f};
            bool all_fog = true;
            for (int k = 0; k < 3; ++k) {
                const ImDrawVert& v = dl->VtxBuffer[dl->IdxBuffer[i + k]];
                all_fog = all_fog && v.col == fog;
                lo[0] = std::min(lo[0], v.pos.x), hi[0] = std::max(hi[0], v.pos.x);
                lo[1] = std::min(lo[1], v.pos.y), hi[1] = std::max(hi[1], v.pos.y);
            }
            const int along = axis.columns ? 0 : 1;
            if (all_fog && lo[1 - along] <= line && line < hi[1 - along]) spans.emplace_back(lo[along], hi[along]);
        }
        // Every pixel within two tiles of the boundary is fog on both sides of it.
        for (float p = target - 2.0f * kZoom; p < target + 2.0f * kZoom; p += 1.0f) {
            const bool covered = std::any_of(spans.begin(), spans.end(), [p](const auto& s) { return s.first <= p && p < s.second; });
            EXPECT_TRUE(covered) << "paper at pixel " << p - 0.5f << ", the boundary at " << target;
        }
    }
}

// ---- stale indices ----

TEST(MapCanvas, IndicesBeyondTheListsAreDroppedBeforeAnythingReadsThem) {
    MapFixture f;
    ControlRoomUI& ui = *f.h.ui;
    ui.selected_node = 100000;
    ui.selected_wire = 100000;
    ui.selected_scout = 7;
    ui.wiring_mode = true;
    ui.wire_source_node = 100000;
    ui.wire_feed_target_node = -9;
    ui.wire_target_pin = 1 << 20;
    f.h.frame();
    EXPECT_EQ(ui.selected_node, -1);
    EXPECT_EQ(ui.selected_wire, -1);
    EXPECT_EQ(ui.selected_scout, -1);
    EXPECT_EQ(ui.wire_source_node, -1);
    EXPECT_EQ(ui.wire_feed_target_node, -1);
    EXPECT_EQ(ui.wire_target_pin, -1);
    // Still wiring, with no origin: the next site clicked becomes the source.
    const int32_t a = f.place_role(MapFixture::kX, MapFixture::kY);
    f.click_site(a);
    EXPECT_EQ(ui.wire_source_node, a);
}

// Routes are numbered by their place in the list, and every route behind a removed one moves
// down a number. The selected wire stays on its route (#3, now #2, when #1 goes) or is let go
// when its route went: right after the frame whose console line removed routes, and after the
// frame that follows a removal made from outside the screens.
TEST(MapCanvas, TheSelectedWireStaysOnItsRouteWhenRoutesGo) {
    // Five sites of the test: p q r s in a row and t south of it; the map's own routes are
    // removed so that the test's are #1 p->q, #2 r->s, #3 q->r, #4 s->t, #5 t->p.
    enum Site { P, Q, R, S, T };
    // sever and isolate are typed into the docked console; a decommission is the world's in-play
    // removal of a site, made between two frames.
    enum class Way { Sever, Isolate, Decommission };
    struct Case {
        const char* name;
        Way way;
        int32_t route;   // sever: the route number typed
        Site site;       // isolate, decommission: the site
        bool kept;       // #3 (q->r) stays: then at number 2
    };
    const Case cases[] = {
        {"sever #1", Way::Sever, 1, P, true},
        {"sever #3", Way::Sever, 3, P, false},
        {"isolate p (#1)", Way::Isolate, 0, P, true},
        {"isolate q (#1, #3)", Way::Isolate, 0, Q, false},
        {"decommission p (#1, #5)", Way::Decommission, 0, P, true},
        {"decommission r (#2, #3)", Way::Decommission, 0, R, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MapFixture f;
        ColonyWorld& w = f.h.world;
        while (!w.routes.empty()) ASSERT_TRUE(w.remove_route(static_cast<int32_t>(w.routes.size()) - 1));
        const float x = MapFixture::kX, y = MapFixture::kY;
        const int32_t site[] = {f.place_stock(x - 6.0f, y), f.place_stock(x - 2.0f, y), f.place_stock(x + 2.0f, y),
                                f.place_stock(x + 6.0f, y), f.place_stock(x, y + 5.0f)};
        for (auto [from, to] : {std::pair{P, Q}, {R, S}, {Q, R}, {S, T}, {T, P}}) {
            ASSERT_GE(w.connect_sites(site[from], site[to]), 0);
        }
        ASSERT_EQ(f.route_count(), 5u);

        // #3 clicked on the map.
        const ImVec2 mid = f.h.ui->world_to_screen(x, y);
        f.h.click(mid.x, mid.y);
        ASSERT_EQ(f.h.ui->selected_wire, 2);

        if (c.way == Way::Decommission) {
            ASSERT_TRUE(w.remove_site_in_play(site[c.site]));
            f.h.frame();
        } else {
            const std::string line = c.way == Way::Sever ? "sever " + std::to_string(c.route)
                                                         : "isolate #" + std::to_string(site[c.site] + 1);
            f.h.tap(keys::kEnter);
            f.h.frame();
            f.h.type(line);
            ASSERT_STREQ(f.h.ui->terminal.input_buf, line.c_str());
            f.h.key_down(keys::kEnter);
            f.h.frame();
            f.h.key_up(keys::kEnter);
        }
        ASSERT_LT(f.route_count(), 5u);
        EXPECT_EQ(f.h.ui->selected_wire, c.kept ? 1 : -1);
        if (c.kept) {
            EXPECT_EQ(w.routes[1].from_site, site[Q]);
            EXPECT_EQ(w.routes[1].to_site, site[R]);
        }
    }
}

// ---- status badges ----

TEST(MapCanvas, AStatusBadgeClickActsByItsCodeAndTheMapLeavesTheClick) {
    struct Case {
        int32_t code;
        bool wiring, feeding;
    };
    for (Case c : {Case{-4, true, false}, Case{-3, false, false}, Case{0, true, true}, Case{-1, false, false}}) {
        SCOPED_TRACE(c.code);
        MapFixture f;
        const int32_t a = f.place_role(MapFixture::kX, MapFixture::kY);
        SiteNode& s = f.h.world.sites[static_cast<size_t>(a)];
        f.h.world.state_of(a).status_code = c.code;
        f.h.world.state_of(a).status.report = SiteReport::PAUSED;   // any report shows the badge
        if (c.code == -3) {
            s.built = false;
            s.build_progress = 0.25f;
        }
        f.h.ui->selected_node = 5;
        // The badge sits above the site: from R + h + 11 to R + 9 px above its centre.
        const float R = std::clamp(0.54f * f.h.ui->zoom, 9.5f, 19.5f);
        const ImVec2 p = f.screen_of_site(a);
        f.h.click(p.x, p.y - R - 9.0f - 0.5f * ImGui::GetFontSize());
        EXPECT_EQ(f.h.ui->wiring_mode, c.wiring);
        if (c.code == -3) {
            EXPECT_TRUE(f.h.world.sites[static_cast<size_t>(a)].built);
        }
        if (c.wiring) {
            EXPECT_EQ(f.h.ui->selected_node, -1);
            EXPECT_EQ(f.h.ui->wire_source_node, c.feeding ? -1 : a);
            EXPECT_EQ(f.h.ui->wire_feed_target_node, c.feeding ? a : -1);
            EXPECT_EQ(f.h.ui->wire_target_pin, c.feeding ? c.code : -1);
        } else {
            // The map's own rule would have cleared the selection: the badge kept the click.
            EXPECT_EQ(f.h.ui->selected_node, 5);
        }
        if (c.feeding) {
            EXPECT_NE(f.h.ui->toast_text.find("TO FEED [" + s.callsign + "]"), std::string::npos);
        }
    }
}

}  // namespace
}  // namespace colony
