// The far map's site pictures: the software painter against the renderer's rules, the sheet painted once per palette and uploaded, far sites drawn as one quad each that looks as their shapes do.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <vector>

#include "map_sprites.h"
#include "ui_harness.h"

namespace colony {
namespace {

using testing::HarnessGame;
using testing::UiHarness;

// A draw list of its own, filled inside one frame of the library (shapes need the frame's font).
void in_frame(UiHarness& h, const std::function<void(ImDrawList&)>& draw) {
    ImGuiIO& io = h.io();
    io.DisplaySize = ImVec2(float(h.width), float(h.height));
    io.MousePos = ImVec2(5.0f, 5.0f);
    ImGui::NewFrame();
    ImDrawList dl(ImGui::GetDrawListSharedData());
    dl._ResetForNewFrame();
    dl.PushTextureID(io.Fonts->TexID);
    dl.PushClipRectFullScreen();
    draw(dl);
    ImGui::EndFrame();
}

const SpriteCanvas& painted(const ImDrawList& dl, int32_t w, int32_t h, ImVec2 origin = ImVec2(0.0f, 0.0f)) {
    static SpriteCanvas canvas;
    canvas.clear(w, h);
    const ImFontAtlas& atlas = *ImGui::GetIO().Fonts;
    paint_draw_list(canvas, dl, origin, reinterpret_cast<const uint8_t*>(atlas.TexPixelsRGBA32), atlas.TexWidth,
                    atlas.TexHeight);
    return canvas;
}

float alpha_at(const SpriteCanvas& c, int32_t x, int32_t y) { return c.rgba[(size_t(y) * size_t(c.w) + size_t(x)) * 4 + 3]; }

// The pixels of the canvas with any coverage, and whether each holds exactly `alpha`.
int covered(const SpriteCanvas& c, float alpha, bool& all_exact) {
    int n = 0;
    all_exact = true;
    for (int32_t y = 0; y < c.h; ++y) {
        for (int32_t x = 0; x < c.w; ++x) {
            const float a = alpha_at(c, x, y);
            if (a == 0.0f) continue;
            ++n;
            all_exact = all_exact && std::fabs(a - alpha) < 1e-6f;
        }
    }
    return n;
}

TEST(MapSprites, ThePainterCoversEachPixelCentreOnceAndBlendsAsTheRendererDoes) {
    UiHarness h(HarnessGame::None);
    const ImU32 half_red = IM_COL32(255, 0, 0, 128);
    struct Case {
        const char* what;
        std::vector<ImVec4> rects;   // min x, min y, max x, max y
        int pixels;
    };
    // Edges on pixel corners, edges through pixel centres (two rectangles sharing one, and the
    // diagonal each rectangle's two triangles share), partly and wholly off the canvas.
    for (const Case& c : {Case{"on corners", {ImVec4(2, 3, 6, 5)}, 8},
                          Case{"sharing an edge through centres", {ImVec4(2.5f, 2.5f, 4.5f, 6.5f), ImVec4(4.5f, 2.5f, 6.5f, 6.5f)}, 16},
                          Case{"square, its diagonal through centres", {ImVec4(1.5f, 1.5f, 7.5f, 7.5f)}, 36},
                          Case{"half off the canvas", {ImVec4(-5, -5, 3, 2)}, 6},
                          Case{"wholly off", {ImVec4(40, 40, 50, 50)}, 0}}) {
        SCOPED_TRACE(c.what);
        in_frame(h, [&](ImDrawList& dl) {
            for (const ImVec4& r : c.rects) dl.AddRectFilled(ImVec2(r.x, r.y), ImVec2(r.z, r.w), half_red);
            bool exact = false;
            EXPECT_EQ(covered(painted(dl, 12, 10), 128.0f / 255.0f, exact), c.pixels);
            EXPECT_TRUE(exact) << "a pixel was painted twice";
        });
    }

    // Half red over half blue, stored as straight colour: red 0.5 / 0.75, blue 0.25 / 0.75.
    in_frame(h, [&](ImDrawList& dl) {
        dl.AddRectFilled(ImVec2(0, 0), ImVec2(4, 4), IM_COL32(0, 0, 255, 128));
        dl.AddRectFilled(ImVec2(0, 0), ImVec2(4, 4), half_red);
        std::vector<uint8_t> image(4 * 4 * 4, 0xAB);
        const SpriteBounds b = store_canvas(painted(dl, 4, 4), image.data(), 4, 0, 0);
        EXPECT_EQ(b.x1 - b.x0, 4);
        EXPECT_EQ(b.y1 - b.y0, 4);
        const float a = 1.0f - (1.0f - 128.0f / 255.0f) * (1.0f - 128.0f / 255.0f);
        const float red = 128.0f / 255.0f, blue = (128.0f / 255.0f) * (1.0f - 128.0f / 255.0f);
        EXPECT_NEAR(image[0], red / a * 255.0f, 0.51f);
        EXPECT_EQ(image[1], 0);
        EXPECT_NEAR(image[2], blue / a * 255.0f, 0.51f);
        EXPECT_NEAR(image[3], a * 255.0f, 0.51f);
    });

    // A clip rectangle holds; vertices beyond any number paint nothing and harm nothing.
    in_frame(h, [&](ImDrawList& dl) {
        dl.PushClipRect(ImVec2(3, 3), ImVec2(5, 5), false);
        dl.AddRectFilled(ImVec2(0, 0), ImVec2(12, 10), half_red);
        dl.PopClipRect();
        dl.AddTriangleFilled(ImVec2(1, 1), ImVec2(NAN, 4), ImVec2(1e30f, 1e30f), half_red);
        bool exact = false;
        EXPECT_EQ(covered(painted(dl, 12, 10), 128.0f / 255.0f, exact), 4);
        EXPECT_TRUE(exact);
    });

    // Colour is the vertices' times the texel under the interpolated position.
    in_frame(h, [&](ImDrawList& dl) {
        const uint8_t texture[2 * 4] = {255, 255, 255, 255, 0, 200, 0, 102};
        dl.PrimReserve(6, 4);
        dl.PrimRectUV(ImVec2(0, 0), ImVec2(2, 1), ImVec2(0.5f, 0.0f), ImVec2(1.0f, 1.0f), IM_COL32(255, 255, 255, 255));
        SpriteCanvas canvas;
        canvas.clear(2, 1);
        paint_draw_list(canvas, dl, ImVec2(0, 0), texture, 2, 1);
        for (int x = 0; x < 2; ++x) {
            EXPECT_NEAR(canvas.rgba[size_t(x) * 4 + 1], 200.0f / 255.0f * (102.0f / 255.0f), 1e-5f);
            EXPECT_NEAR(canvas.rgba[size_t(x) * 4 + 3], 102.0f / 255.0f, 1e-5f);
        }
    });
}

TEST(MapSprites, TheSheetIsFoundOnlyInAnAtlasThatReservedIt) {
    for (const bool reserved : {false, true}) {
        ImFontAtlas atlas;
        atlas.AddFontDefault();
        if (reserved) {
            const int id = reserve_sprite_sheet(&atlas);
            EXPECT_EQ(reserve_sprite_sheet(&atlas), id) << "reserved twice";
        }
        EXPECT_EQ(find_sprite_sheet(atlas), nullptr) << "an atlas not built yet has no places";
        unsigned char* pixels = nullptr;
        int w = 0, hh = 0;
        atlas.GetTexDataAsRGBA32(&pixels, &w, &hh);
        const ImFontAtlasCustomRect* sheet = find_sprite_sheet(atlas);
        EXPECT_EQ(sheet != nullptr, reserved);
        if (sheet) {
            EXPECT_EQ(sheet->Width, kSpriteSheetW);
            EXPECT_EQ(sheet->Height, kSpriteSheetH);
            EXPECT_LE(sheet->X + sheet->Width, w);
            EXPECT_LE(sheet->Y + sheet->Height, hh);
        }
    }
}

// The seam's atlas upload alone (the far sites' pictures need nothing else of it), counted, and
// failing when told to.
struct FakeUpload {
    int uploads = 0;
    bool fail = false;
    int32_t x = 0, y = 0, w = 0, h = 0;
    static bool upload(void* self, int32_t x, int32_t y, int32_t w, int32_t h) {
        auto& u = *static_cast<FakeUpload*>(self);
        ++u.uploads;
        u.x = x, u.y = y, u.w = w, u.h = h;
        return !u.fail;
    }
    LayerTextureSeam seam() {
        LayerTextureSeam s;
        s.context = this;
        s.upload_atlas = upload;
        return s;
    }
};

// The sandbox's colony seen from afar with the upload lent.
struct FarMap {
    UiHarness h{HarnessGame::Sandbox};
    FakeUpload upload;

    FarMap() {
        h.ui->paused = true;
        h.ui->layer_seam = upload.seam();
        h.ui->camera_x = h.world.base_x;
        h.ui->camera_y = h.world.base_y;
        h.ui->zoom = kMinZoom;
        h.frames(2);
    }
    ~FarMap() { h.ui->layer_seam = LayerTextureSeam{}; }
};

TEST(MapSprites, TheSheetIsPaintedOncePerPaletteAndUploadedWhole) {
    FarMap f;
    const SpriteSheet& sheet = f.h.ui->far_sprites;
    ASSERT_TRUE(sheet.ready);
    EXPECT_EQ(sheet.paintings, 1);
    EXPECT_EQ(f.upload.uploads, 1);
    const ImFontAtlasCustomRect* rect = find_sprite_sheet(*f.h.io().Fonts);
    ASSERT_NE(rect, nullptr);
    EXPECT_EQ(f.upload.x, rect->X);
    EXPECT_EQ(f.upload.y, rect->Y);
    EXPECT_EQ(f.upload.w, kSpriteSheetW);
    EXPECT_EQ(f.upload.h, kSpriteSheetH);

    // Frames, a close view and back: nothing painted again.
    f.h.frames(3);
    f.h.ui->zoom = 26.0f;
    f.h.frames(2);
    f.h.ui->zoom = kMinZoom;
    f.h.frames(2);
    EXPECT_EQ(sheet.paintings, 1);
    EXPECT_EQ(f.upload.uploads, 1);

    // Another theme: painted and uploaded once more.
    f.h.ui->set_theme(f.h.ui->theme == 0 ? UiTheme(1) : UiTheme(0));
    f.h.frames(3);
    EXPECT_TRUE(sheet.ready);
    EXPECT_EQ(sheet.paintings, 2);
    EXPECT_EQ(f.upload.uploads, 2);

    // An upload that fails leaves the far sites drawn as shapes, and is not tried every frame.
    f.upload.fail = true;
    f.h.ui->set_theme(f.h.ui->theme == 0 ? UiTheme(1) : UiTheme(0));
    f.h.frames(3);
    EXPECT_FALSE(sheet.ready);
    EXPECT_EQ(f.upload.uploads, 3);
    const SiteNode& site = f.h.world.sites.front();
    in_frame(f.h, [&](ImDrawList& dl) {
        f.h.ui->render_unit_distinctive_icon(&dl, site, 300.0f, 300.0f, kFarSiteRadius, f.h.ui->palette().ink,
                                             f.h.ui->palette().accent);
        EXPECT_GT(dl.VtxBuffer.Size, 4);
    });

    // On a frame denser than the display the shapes are drawn; back on its own pixels the
    // pictures are painted again.
    f.upload.fail = false;
    f.h.ui->set_theme(f.h.ui->theme == 0 ? UiTheme(1) : UiTheme(0));
    f.h.io().DisplayFramebufferScale = ImVec2(2.0f, 2.0f);
    f.h.frames(2);
    EXPECT_FALSE(sheet.ready);
    EXPECT_EQ(sheet.paintings, 3);
    f.h.io().DisplayFramebufferScale = ImVec2(1.0f, 1.0f);
    f.h.frames(2);
    EXPECT_TRUE(sheet.ready);
    EXPECT_EQ(sheet.paintings, 4);
    EXPECT_EQ(f.upload.uploads, 4);

    // Without the seam's upload nothing is painted; with it back the sheet is.
    f.h.ui->layer_seam.upload_atlas = nullptr;
    f.h.frames(2);
    EXPECT_FALSE(sheet.ready);
    EXPECT_EQ(sheet.paintings, 4);
    f.h.ui->layer_seam.upload_atlas = FakeUpload::upload;
    f.h.frames(2);
    EXPECT_TRUE(sheet.ready);
    EXPECT_EQ(sheet.paintings, 5);
    EXPECT_EQ(f.upload.uploads, 5);
}

// The largest difference of one channel between two lists painted over the paper, 0 to 255.
int difference_over_paper(const ImDrawList& a, const ImDrawList& b, ImVec2 origin, int32_t size, ImU32 paper) {
    std::vector<float> over[2];
    const ImDrawList* lists[2] = {&a, &b};
    for (int k = 0; k < 2; ++k) {
        const SpriteCanvas& c = painted(*lists[k], size, size, origin);
        over[k].resize(c.rgba.size());
        for (size_t i = 0; i < c.rgba.size(); i += 4) {
            for (int ch = 0; ch < 3; ++ch) {
                const float p = float((paper >> (8 * ch)) & 0xFF) / 255.0f;
                over[k][i + size_t(ch)] = c.rgba[i + size_t(ch)] + p * (1.0f - c.rgba[i + 3]);
            }
        }
    }
    float worst = 0.0f;
    for (size_t i = 0; i < over[0].size(); ++i) worst = std::max(worst, std::fabs(over[0][i] - over[1][i]));
    return int(std::lround(worst * 255.0f));
}

// Every glyph in every body colour: one quad on the pixel corner nearest the centre, and on the
// paper the pixels the shapes give there, to the rounding of the picture's stored colour. (The
// shapes are drawn where the picture was painted, at the same coordinates: elsewhere the rounding
// of their corners decides differently about the pixel centres that lie exactly on an edge.)
TEST(MapSprites, AFarSiteIsOneQuadThatLooksAsItsShapesDo) {
    FarMap f;
    ASSERT_TRUE(f.h.ui->far_sprites.ready);
    ColonyWorld& world = f.h.world;
    // One site of every role, stock and source of the catalog, away from the base.
    std::vector<int32_t> sites;
    const auto place = [&](EndpointKind kind, size_t count) {
        for (size_t i = 0; i < count; ++i) {
            const int32_t id = world.place_site(EndpointRef{kind, int32_t(i)}, world.base_x + 40.0f + float(sites.size()),
                                                world.base_y + 40.0f, true);
            if (id >= 0) sites.push_back(id);
        }
    };
    place(EndpointKind::ROLE, world.catalog.roles.size());
    place(EndpointKind::STOCK, world.catalog.stocks.size());
    place(EndpointKind::ENV, world.catalog.envs.size());
    ASSERT_GT(sites.size(), 20u);
    f.h.frames(1);

    const ThemePalette& pal = f.h.ui->palette();
    const ImVec2 centre(0.5f * kSpriteSlot, 0.5f * kSpriteSlot), origin(0.0f, 0.0f);
    int signal_sites = 0;
    for (const int32_t id : sites) {
        SiteNode& site = world.sites[size_t(id)];
        SCOPED_TRACE(site.label);
        std::vector<PinBuffer*> signal_outputs;
        for (PinBuffer& out : world.outputs_of(id)) signal_outputs.push_back(&out);
        const RoleSpec* role = world.role_of(site);
        const bool knife = role && role->process_class == 5 && !signal_outputs.empty() && role->unit_code != "SIG" &&
                           role->unit_code != "WAT" && role->unit_code != "FOR" && !site.is_scout_or_lookout;
        signal_sites += knife ? 1 : 0;
        for (const bool on : {true, false}) {
            if (!on && !knife) continue;
            if (knife) signal_outputs.front()->signal = on;
            for (const uint32_t body : {pal.bad, pal.accent, pal.good, pal.ink, pal.info}) {
                in_frame(f.h, [&](ImDrawList& pictured) {
                    f.h.ui->render_unit_distinctive_icon(&pictured, site, centre.x, centre.y, kFarSiteRadius, body, pal.accent);
                    if (site.kind != EndpointKind::STOCK) {
                        EXPECT_EQ(pictured.VtxBuffer.Size, 4) << "not one quad";
                    }
                    f.h.ui->far_sprites.ready = false;
                    ImDrawList shapes(ImGui::GetDrawListSharedData());
                    shapes._ResetForNewFrame();
                    shapes.PushTextureID(f.h.io().Fonts->TexID);
                    shapes.PushClipRectFullScreen();
                    f.h.ui->render_unit_distinctive_icon(&shapes, site, centre.x, centre.y, kFarSiteRadius, body, pal.accent);
                    f.h.ui->far_sprites.ready = true;
                    EXPECT_GT(shapes.VtxBuffer.Size, pictured.VtxBuffer.Size);
                    EXPECT_LE(difference_over_paper(pictured, shapes, origin, kSpriteSlot, pal.paper), 1);
                });
            }
        }
    }
    EXPECT_GT(signal_sites, 0) << "no knife switch was seen";

    // Off whole pixels the picture lies on the nearest corner: the same quad, moved.
    const SiteNode& first = world.sites[size_t(sites.front())];
    std::vector<ImVec2> at_corner, nearby;
    for (const auto& [c, out] : {std::pair{ImVec2(300.0f, 300.0f), &at_corner}, std::pair{ImVec2(300.4f, 299.6f), &nearby}}) {
        in_frame(f.h, [&](ImDrawList& dl) {
            f.h.ui->render_unit_distinctive_icon(&dl, first, c.x, c.y, kFarSiteRadius, pal.ink, pal.accent);
            for (const ImDrawVert& v : dl.VtxBuffer) out->push_back(v.pos);
        });
    }
    ASSERT_EQ(at_corner.size(), 4u);
    ASSERT_EQ(nearby.size(), 4u);
    for (size_t k = 0; k < 4; ++k) {
        EXPECT_EQ(at_corner[k].x, nearby[k].x);
        EXPECT_EQ(at_corner[k].y, nearby[k].y);
        EXPECT_EQ(at_corner[k].x, std::floor(at_corner[k].x)) << "not on whole pixels";
    }

    // A list drawing with another texture gets the shapes.
    in_frame(f.h, [&](ImDrawList& dl) {
        dl.PushTextureID(reinterpret_cast<ImTextureID>(intptr_t(12345)));
        f.h.ui->render_unit_distinctive_icon(&dl, world.sites[size_t(sites.front())], centre.x, centre.y, kFarSiteRadius,
                                             pal.ink, pal.accent);
        EXPECT_GT(dl.VtxBuffer.Size, 4);
    });
}

}  // namespace
}  // namespace colony
