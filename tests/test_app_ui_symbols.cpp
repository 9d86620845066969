// Map symbols drawn into a draw list of their own: dashes, division guards, trimming of wires, culling of far sites, the feature symbols.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

#include "ui_harness.h"

namespace colony {
namespace {

using testing::HarnessGame;
using testing::UiHarness;

// A draw list of its own, filled inside one frame of the library with the mouse at `mouse`.
struct Probe {
    ImDrawList dl{ImGui::GetDrawListSharedData()};

    int vertices() const { return dl.VtxBuffer.Size; }
    bool all_finite() const {
        for (const ImDrawVert& v : dl.VtxBuffer) {
            if (!std::isfinite(v.pos.x) || !std::isfinite(v.pos.y)) return false;
        }
        return true;
    }
};

// Runs `draw` on a fresh probe inside one frame (text needs the frame's font).
void in_frame(UiHarness& h, ImVec2 mouse, const std::function<void(Probe&)>& draw) {
    ImGuiIO& io = h.io();
    io.DisplaySize = ImVec2(float(h.width), float(h.height));
    io.MousePos = mouse;
    ImGui::NewFrame();
    h.ui->compute_layout(h.width, h.height);
    Probe p;
    p.dl._ResetForNewFrame();
    p.dl.Flags |= ImDrawListFlags_AllowVtxOffset;
    p.dl.PushTextureID(io.Fonts->TexID);
    p.dl.PushClipRectFullScreen();
    draw(p);
    ImGui::EndFrame();
}

// The number of vertices one plain line of that thickness takes.
int line_vertices(UiHarness& h, float thickness) {
    int n = 0;
    in_frame(h, ImVec2(0, 0), [&](Probe& p) {
        p.dl.AddLine(ImVec2(10, 10), ImVec2(30, 10), 0xFFFFFFFFu, thickness);
        n = p.vertices();
    });
    return n;
}

TEST(MapSymbols, DashedLinesAndCirclesCountTheirDashes) {
    UiHarness h(HarnessGame::None);
    const int one = line_vertices(h, 1.5f);
    ASSERT_GT(one, 0);
    struct Case {
        float length, dash, gap;
        int dashes;
    };
    // 20 px in 8 px dashes with 5 px gaps: [0, 8] and [13, 20]; under 1 px nothing.
    for (Case c : {Case{20.0f, 8.0f, 5.0f, 2}, Case{26.0f, 8.0f, 5.0f, 2}, Case{26.5f, 8.0f, 5.0f, 3},
                   Case{0.9f, 8.0f, 5.0f, 0}, Case{5.0f, 8.0f, 5.0f, 1}, Case{30.0f, 0.0f, 5.0f, 0}}) {
        SCOPED_TRACE(c.length);
        in_frame(h, ImVec2(0, 0), [&](Probe& p) {
            draw_dashed_line(&p.dl, ImVec2(100, 100), ImVec2(100 + c.length, 100), 0xFFFFFFFFu, 1.5f, c.dash, c.gap);
            EXPECT_EQ(p.vertices(), c.dashes * one);
        });
    }
    in_frame(h, ImVec2(0, 0), [&](Probe& p) {
        draw_dashed_circle(&p.dl, ImVec2(200, 200), 3.9f, 0xFFFFFFFFu, 1.5f, 16);
        EXPECT_EQ(p.vertices(), 0);
        draw_dashed_circle(&p.dl, ImVec2(200, 200), 40.0f, 0xFFFFFFFFu, 1.5f, 16);
        EXPECT_EQ(p.vertices(), 16 * one);
    });
}

// Two sites of the sandbox's catalog placed on quiet ground, and a route between them.
struct WireFixture {
    UiHarness h{HarnessGame::Sandbox};
    int32_t a = -1, b = -1;

    WireFixture(float ax, float ay, float bx, float by) {
        h.ui->paused = true;
        h.ui->camera_x = 90.0f;
        h.ui->camera_y = 0.0f;
        h.ui->zoom = 26.0f;
        a = h.world.place_site(EndpointRef{EndpointKind::ROLE, 0}, ax, ay, true);
        b = h.world.place_site(EndpointRef{EndpointKind::STOCK, 0}, bx, by, true);
        h.world.routes.clear();
        RouteWire r;
        r.from_site = a;
        r.to_site = b;
        h.world.adopt_route(r);
        h.world.add_packet(0, RoutePacket{0, LinkKind::MATERIAL, 4.0f, 0.9f, 0.5f});
        h.frame();   // lays the screen out
    }
    ImVec2 at(int32_t site) const {
        const SiteNode& s = h.world.sites[static_cast<size_t>(site)];
        return h.ui->world_to_screen(s.x, s.y);
    }
    const RouteWire& route() const { return h.world.routes.front(); }
};

TEST(MapSymbols, AWireWhoseEndsCoincideIsNeitherDrawnNorHoverable) {
    WireFixture f(90.0f, 0.0f, 90.02f, 0.0f);   // 0.5 px apart at zoom 26
    in_frame(f.h, f.at(f.a), [&](Probe& p) {
        f.h.ui->hovered_wire = -1;
        f.h.ui->render_route_wire(&p.dl, f.route());
        EXPECT_EQ(p.vertices(), 0);
        EXPECT_EQ(f.h.ui->hovered_wire, -1);
    });
}

TEST(MapSymbols, AShortWireRunsCentreToCentreALongOneStopsShortOfItsSites) {
    // At zoom 26 the trim is r = 14.04 px; a wire up to 2.4 r (33.7 px) is not trimmed.
    struct Case {
        float length_tiles;
        bool hovered_near_end;
    };
    for (Case c : {Case{1.2f, true}, Case{4.0f, false}}) {
        SCOPED_TRACE(c.length_tiles);
        WireFixture f(90.0f, 0.0f, 90.0f + c.length_tiles, 0.0f);
        const ImVec2 near_a(f.at(f.a).x + 3.0f, f.at(f.a).y);
        in_frame(f.h, near_a, [&](Probe& p) {
            f.h.ui->hovered_wire = -1;
            f.h.ui->render_route_wire(&p.dl, f.route());
            EXPECT_GT(p.vertices(), 0);
            EXPECT_TRUE(p.all_finite());
            EXPECT_EQ(f.h.ui->hovered_wire == 0, c.hovered_near_end);
        });
    }
}

TEST(MapSymbols, AStockWithNoCapacityDrawsItsFillWithoutDividingByZero) {
    UiHarness h(HarnessGame::Sandbox);
    int32_t index = -1;
    for (size_t i = 0; i < h.world.sites.size() && index < 0; ++i)
        if (h.world.sites[i].kind == EndpointKind::STOCK) index = static_cast<int32_t>(i);
    ASSERT_GE(index, 0);
    const SiteNode& stock = h.world.sites[static_cast<size_t>(index)];
    h.world.state_of(index).capacity = 0.0f;
    h.world.state_of(index).stock = 10.0f;
    in_frame(h, ImVec2(0, 0), [&](Probe& p) {
        h.ui->render_unit_distinctive_icon(&p.dl, stock, 300.0f, 300.0f, 14.0f, 0xFF000000u, 0xFF0000FFu);
        EXPECT_GT(p.vertices(), 0);
        EXPECT_TRUE(p.all_finite());
    });
    // An unreadable stock draws the body without its fill arc.
    h.world.state_of(index).stock = std::nanf("");
    in_frame(h, ImVec2(0, 0), [&](Probe& p) {
        h.ui->render_unit_distinctive_icon(&p.dl, stock, 300.0f, 300.0f, 14.0f, 0xFF000000u, 0xFF0000FFu);
        EXPECT_TRUE(p.all_finite());
    });
}

TEST(MapSymbols, ASiteFarOutsideTheViewIsNeitherDrawnNorHoverable) {
    UiHarness h(HarnessGame::Sandbox);
    h.ui->paused = true;
    h.frame();
    const int32_t far = h.world.place_site(EndpointRef{EndpointKind::ROLE, 0}, h.ui->camera_x + 1000.0f,
                                           h.ui->camera_y, true);
    const SiteNode& s = h.world.sites[static_cast<size_t>(far)];
    in_frame(h, h.ui->world_to_screen(s.x, s.y), [&](Probe& p) {
        h.ui->hovered_node = -1;
        h.ui->render_site_node(&p.dl, s);
        EXPECT_EQ(p.vertices(), 0);
        EXPECT_EQ(h.ui->hovered_node, -1);
    });
    // Just inside the 80 px margin beyond the map's right edge it is drawn and can be hovered.
    h.world.sites[static_cast<size_t>(far)].x = h.ui->screen_to_world(h.ui->map_x + h.ui->map_w + 70.0f, 0.0f).x;
    in_frame(h, h.ui->world_to_screen(s.x, s.y), [&](Probe& p) {
        h.ui->hovered_node = -1;
        h.ui->render_site_node(&p.dl, s);
        EXPECT_GT(p.vertices(), 0);
        EXPECT_EQ(h.ui->hovered_node, far);
    });
}

TEST(MapSymbols, FeatureSymbolsDrawOnlyTheFeaturesThatHaveOne) {
    UiHarness h(HarnessGame::None);
    struct Case {
        int feature;
        float size;
        bool drawn;
    };
    const Case cases[] = {
        {0, 26, false}, {1, 26, true}, {1, 4, true},  {2, 26, true},  {3, 26, true},  {4, 26, true},
        {4, 8.9f, false}, {5, 4, true}, {6, 26, true}, {7, 26, true}, {7, 9.9f, false}, {8, 26, false},
        {9, 26, true},  {9, 9.9f, false}, {10, 26, false}, {11, 26, false}, {200, 26, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.feature);
        in_frame(h, ImVec2(0, 0), [&](Probe& p) {
            h.ui->render_cartographic_feature_symbol(&p.dl, static_cast<TileFeature>(c.feature), 400.0f, 400.0f,
                                                     c.size, 0.75f);
            EXPECT_EQ(p.vertices() > 0, c.drawn);
            EXPECT_TRUE(p.all_finite());
        });
    }
}

TEST(MapSymbols, EverySiteKindAndProcessClassDrawsItsIcon) {
    UiHarness h(HarnessGame::Sandbox);
    // The sandbox's own sites cover sources, stocks and several units; each draws a finite icon.
    for (const SiteNode& s : h.world.sites) {
        SCOPED_TRACE(s.callsign);
        in_frame(h, ImVec2(0, 0), [&](Probe& p) {
            h.ui->render_unit_distinctive_icon(&p.dl, s, 300.0f, 300.0f, 14.0f, 0xFF000000u, 0xFF0000FFu);
            EXPECT_GT(p.vertices(), 0);
            EXPECT_TRUE(p.all_finite());
        });
    }
    // A site whose catalog record is gone still draws (as a general role).
    SiteNode orphan;
    orphan.catalog_index = 1 << 20;
    in_frame(h, ImVec2(0, 0), [&](Probe& p) {
        h.ui->render_unit_distinctive_icon(&p.dl, orphan, 300.0f, 300.0f, 14.0f, 0xFF000000u, 0xFF0000FFu);
        EXPECT_GT(p.vertices(), 0);
    });
}

// ---- the far map ----

// One site of the sandbox's first role on quiet ground, seen from afar.
struct FarSite {
    UiHarness h{HarnessGame::Sandbox};
    int32_t a = -1;

    FarSite() {
        h.ui->paused = true;
        h.ui->camera_x = 90.0f;
        h.ui->camera_y = 0.0f;
        h.ui->zoom = kMinZoom;
        a = h.world.place_site(EndpointRef{EndpointKind::ROLE, 0}, 90.0f, 0.0f, true);
        h.frame();
    }
    SiteNode& site() { return h.world.sites[static_cast<size_t>(a)]; }

    // The vertices of the site drawn alone, with the mouse well away from it.
    struct Drawn {
        std::vector<ImDrawVert> verts;
        ImVec2 centre;
        int vertices() const { return static_cast<int>(verts.size()); }
        int vertices_of(uint32_t col) const {
            return static_cast<int>(std::count_if(verts.begin(), verts.end(), [col](const ImDrawVert& v) { return v.col == col; }));
        }
        // Of that colour on the body's rim: within a pixel inside its radius of 9.5 px (the glyph
        // lies well inside, the rings around it outside).
        int rim_of(uint32_t col) const {
            return static_cast<int>(std::count_if(verts.begin(), verts.end(), [&](const ImDrawVert& v) {
                const float d = std::hypot(v.pos.x - centre.x, v.pos.y - centre.y);
                return v.col == col && d >= 8.5f && d <= 10.0f;
            }));
        }
    };
    Drawn draw() {
        Drawn out;
        const SiteNode& s = site();
        out.centre = h.ui->world_to_screen(s.x, s.y);
        in_frame(h, ImVec2(5.0f, 5.0f), [&](Probe& p) {
            h.ui->render_site_node(&p.dl, s);
            out.verts.assign(p.dl.VtxBuffer.begin(), p.dl.VtxBuffer.end());
        });
        return out;
    }
};

TEST(MapSymbols, FromAfarASiteStillShowsItsStatusHighlightAndConstruction) {
    FarSite f;
    ASSERT_LT(f.h.ui->zoom, kFarMapZoom);
    const ThemePalette& pal = f.h.ui->palette();
    const FarSite::Drawn plain = f.draw();
    ASSERT_GT(plain.vertices(), 0);

    // An open breaker turns the outline bad.
    EXPECT_EQ(plain.rim_of(pal.bad), 0);
    f.site().breaker_closed = false;
    EXPECT_GT(f.draw().rim_of(pal.bad), 0);
    f.site().breaker_closed = true;

    // Selected: the highlight ring, and the body outlined in info.
    const uint32_t ring = with_alpha(pal.info, 0.85f);
    EXPECT_EQ(plain.vertices_of(ring), 0);
    f.h.ui->selected_node = f.a;
    const FarSite::Drawn picked = f.draw();
    EXPECT_GT(picked.vertices_of(ring), 0);
    EXPECT_GT(picked.rim_of(pal.info), 0);
    EXPECT_EQ(plain.rim_of(pal.info), 0);
    f.h.ui->selected_node = -1;

    // Under construction: the dashed ring in info and the progress arc in accent.
    f.site().built = false;
    f.site().build_progress = 0.5f;
    const FarSite::Drawn building = f.draw();
    EXPECT_GT(building.vertices_of(pal.info), plain.vertices_of(pal.info));
    EXPECT_GT(building.vertices_of(pal.accent), plain.vertices_of(pal.accent));
}

// Just below and just above the far map's zoom the symbols are the same size, so what each form
// takes compares directly.
TEST(MapSymbols, FromAfarSitesAndWiresTakeFarFewerVertices) {
    const float below = std::nextafter(kFarMapZoom, 0.0f);
    {
        UiHarness h(HarnessGame::Sandbox);
        const auto icons = [&h](float zoom) {
            h.ui->zoom = zoom;
            int n = 0;
            for (const SiteNode& s : h.world.sites) {
                in_frame(h, ImVec2(0, 0), [&](Probe& p) {
                    h.ui->render_unit_distinctive_icon(&p.dl, s, 300.0f, 300.0f, 9.5f, 0xFF000000u, 0xFF0000FFu);
                    EXPECT_TRUE(p.all_finite());
                    n += p.vertices();
                });
            }
            return n;
        };
        const int close = icons(kFarMapZoom), far = icons(below);
        EXPECT_GT(far, 0);
        EXPECT_LT(far * 4, close * 3) << far << " against " << close;
    }
    {
        // A plain route 20 tiles long with goods on it.
        WireFixture f(90.0f, 0.0f, 110.0f, 0.0f);
        const auto wire = [&f](float zoom) {
            f.h.ui->zoom = zoom;
            int n = 0;
            in_frame(f.h, ImVec2(0, 0), [&](Probe& p) {
                f.h.ui->render_route_wire(&p.dl, f.route());
                EXPECT_TRUE(p.all_finite());
                n = p.vertices();
            });
            return n;
        };
        const int close = wire(kFarMapZoom), far = wire(below);
        EXPECT_GT(far, 0);
        EXPECT_LT(far * 2, close) << far << " against " << close;
    }
}

TEST(MapSymbols, ARouteNamingSitesThatAreGoneDrawsNothing) {
    WireFixture f(90.0f, 0.0f, 94.0f, 0.0f);
    RouteWire broken = f.route();
    broken.to_site = 1 << 20;
    in_frame(f.h, f.at(f.a), [&](Probe& p) {
        f.h.ui->render_route_wire(&p.dl, broken);
        EXPECT_EQ(p.vertices(), 0);
    });
}

}  // namespace
}  // namespace colony
