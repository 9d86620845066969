// The map's still layers kept as pictures, driven headless through a seam of the test's own: which chunk is redrawn, copied, or stands in moved or scaled, what a captured frame shows, and the menu's backdrop and the map's terrain composed into one picture each.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <vector>

#include "ui_harness.h"

namespace colony {
namespace {

using testing::HarnessGame;
using testing::UiHarness;

// Textures that are numbers, and a log of what was drawn into them: the cache's decisions without
// a graphics card.
struct FakeTextures {
    intptr_t next = 1;
    std::map<intptr_t, int> draws;   // texture -> times drawn into
    int live = 0;

    static ImTextureID create(void* self, int32_t, int32_t) {
        auto& t = *static_cast<FakeTextures*>(self);
        ++t.live;
        return reinterpret_cast<ImTextureID>(t.next++);
    }
    static void destroy(void* self, ImTextureID) { --static_cast<FakeTextures*>(self)->live; }
    static bool draw_into(void* self, ImTextureID tex, int32_t, int32_t, const ImDrawList*, ImVec2, ImU32) {
        ++static_cast<FakeTextures*>(self)->draws[reinterpret_cast<intptr_t>(tex)];
        return true;
    }
    static void blending(const ImDrawList*, const ImDrawCmd*) {}

    LayerTextureSeam seam() {
        LayerTextureSeam s;
        s.context = this;
        s.create = create;
        s.destroy = destroy;
        s.draw_into = draw_into;
        s.opaque_copy = blending;
        return s;
    }
};

// The sandbox's colony, paused, its map drawn through fake textures of the kind given.
template <typename Textures>
struct SandboxMapOver {
    UiHarness h{HarnessGame::Sandbox};
    Textures textures;

    SandboxMapOver() {
        h.ui->paused = true;
        h.ui->layer_seam = textures.seam();
        h.ui->camera_x = h.world.base_x;
        h.ui->camera_y = h.world.base_y;
        h.ui->zoom = 26.0f;
        h.frames(2);
    }
    ~SandboxMapOver() { h.ui->release_layer_textures(); }
    const LayerCache& cache() const { return h.ui->map_layers; }
    const LayerEntry& entry_of(int cx, int cy) const { return cache().entries.at(TerrainMap::chunk_key(cx, cy)); }
};

using LayerFixture = SandboxMapOver<FakeTextures>;

// A chunk's picture holds what its neighbours draw across its edges: a change of fog redraws the
// chunk and the chunks around it, and no other.
TEST(MapLayers, AStillViewCopiesEveryPictureAndAFogChangeRedrawsOnlyItsNeighbourhood) {
    LayerFixture f;
    ASSERT_GT(f.cache().copied, 0);
    EXPECT_EQ(f.cache().redrawn, 0) << "a view that did not move redrew pictures";
    EXPECT_EQ(f.cache().standing_in, 0);

    // Fog lifted on one chunk in view, a little east of the base: that chunk alone is redrawn.
    const float x = f.h.world.base_x + 20.0f, y = f.h.world.base_y;
    int cx = 0, cy = 0, lx = 0, ly = 0;
    TerrainMap::tile_to_chunk(int(std::floor(x)), int(std::floor(y)), cx, cy, lx, ly);
    TerrainChunk& ch = f.h.world.terrain.get_chunk(cx, cy);
    ASSERT_TRUE(f.cache().entries.count(TerrainMap::chunk_key(cx, cy)));
    const ImTextureID before = f.entry_of(cx, cy).texture;
    const int draws_before = f.textures.draws[reinterpret_cast<intptr_t>(before)];
    ch.touched = 1;
    ch.vis[ly][lx] = ch.vis[ly][lx] == 2 ? 1 : 2;
    f.h.frame();
    EXPECT_GE(f.cache().redrawn, 1);
    EXPECT_LE(f.cache().redrawn, 9);
    const LayerEntry& after = f.entry_of(cx, cy);
    EXPECT_GT(f.textures.draws[reinterpret_cast<intptr_t>(after.texture)], after.texture == before ? draws_before : 0);
    const uint64_t far = TerrainMap::chunk_key(cx - 2, cy);
    ASSERT_TRUE(f.cache().entries.count(far));
    EXPECT_EQ(f.textures.draws[reinterpret_cast<intptr_t>(f.entry_of(cx - 2, cy).texture)], 1)
        << "a chunk two away was redrawn for a change it does not show";

    // The theme changes every picture.
    const int32_t copied = f.cache().copied + f.cache().redrawn;
    f.h.ui->theme = f.h.ui->theme == 0 ? 1 : 0;
    f.h.frame();
    EXPECT_EQ(f.cache().redrawn, copied);
}

// The pictures tile the view: each covers its chunk's square on whole pixels and meets its
// neighbours edge to edge, so no screen pixel is written twice (nor blended over another picture),
// at any zoom.
TEST(MapLayers, PicturesMeetEdgeToEdgeWithoutOverlap) {
    LayerFixture f;
    for (const float zoom : {26.0f, 4.5f, 13.7f}) {
        f.h.ui->zoom = zoom;
        f.h.ui->screenshot_requested = true;   // every picture redrawn at this zoom
        f.h.frame();
        int pairs = 0;
        for (const auto& [cell, e] : f.cache().entries) {
            if (e.last_used != f.cache().frame || !e.texture) continue;
            EXPECT_EQ(e.tex_x, std::floor(e.tex_x));
            EXPECT_EQ(e.tex_y, std::floor(e.tex_y));
            const float side = 16.0f * zoom;
            EXPECT_LE(std::fabs(float(e.w) - side), 1.0f) << "a picture larger than its chunk at zoom " << zoom;
            EXPECT_LE(std::fabs(float(e.h) - side), 1.0f) << "a picture larger than its chunk at zoom " << zoom;
            const int32_t cx = int32_t(uint32_t(cell >> 32)), cy = int32_t(uint32_t(cell));
            const auto east = f.cache().entries.find(TerrainMap::chunk_key(cx + 1, cy));
            if (east != f.cache().entries.end() && east->second.last_used == f.cache().frame && east->second.texture) {
                EXPECT_EQ(east->second.tex_x, e.tex_x + float(e.w)) << "zoom " << zoom;
                ++pairs;
            }
            const auto south = f.cache().entries.find(TerrainMap::chunk_key(cx, cy + 1));
            if (south != f.cache().entries.end() && south->second.last_used == f.cache().frame && south->second.texture) {
                EXPECT_EQ(south->second.tex_y, e.tex_y + float(e.h)) << "zoom " << zoom;
                ++pairs;
            }
        }
        EXPECT_GT(pairs, 0) << "zoom " << zoom;
    }
}

// Moved by whole pixels the pictures are copied exactly; by a fraction, or zoomed, they stand in
// (moved or scaled) while the view moves and are redrawn once it is still; a captured frame
// redraws them at once.
TEST(MapLayers, PicturesStandInWhileTheViewMovesAndAreRedrawnOnceItIsStill) {
    LayerFixture f;
    ControlRoomUI& ui = *f.h.ui;
    const float zoom = ui.zoom;
    ui.camera_x += 3.0f / zoom;   // three pixels
    f.h.frame();
    EXPECT_EQ(f.cache().redrawn, 0);
    EXPECT_EQ(f.cache().standing_in, 0);

    ui.camera_x += 0.37f / zoom;
    f.h.frame();
    EXPECT_EQ(f.cache().redrawn, 0);
    EXPECT_GT(f.cache().standing_in, 0);
    EXPECT_TRUE(ui.wants_frames()) << "a paused game must draw on until the pictures are redrawn";
    for (int i = 0; i < 40 && f.cache().standing_in > 0; ++i) f.h.frame();
    EXPECT_EQ(f.cache().standing_in, 0);
    f.h.frame();
    EXPECT_EQ(f.cache().redrawn, 0);
    EXPECT_FALSE(ui.wants_frames());

    ui.zoom = zoom * 1.1f;
    f.h.frame();
    EXPECT_GT(f.cache().standing_in, 0) << "a zoom's first frame scales the pictures it has";
    ui.zoom = zoom * 1.2f;
    ui.screenshot_requested = true;
    f.h.frame();
    EXPECT_EQ(f.cache().standing_in, 0) << "a screenshot showed pictures standing in";
    EXPECT_GT(f.cache().redrawn, 0);
}

// Pictures of chunks long out of view are let go, their textures with them.
TEST(MapLayers, PicturesOutOfViewAreLetGo) {
    LayerFixture f;
    const size_t near_base = f.cache().entries.size();
    ASSERT_GT(near_base, 0u);
    f.h.ui->camera_x += 4000.0f;
    f.h.frames(int(LayerCache::kIdleFrames) + 2);
    for (const auto& [cell, e] : f.cache().entries) {
        EXPECT_GE(int32_t(uint32_t(cell >> 32)), 200) << "a chunk near the base kept its picture";
    }
    size_t with_texture = 0;
    for (const auto& [cell, e] : f.cache().entries) with_texture += e.texture ? 1 : 0;
    EXPECT_EQ(size_t(f.textures.live), with_texture);
}

// A cell whose drawing turns to nothing at the same size shows the paper beneath, not the picture
// it had: the old texture is let go and the cell copies nothing.
TEST(MapLayers, ACellDrawnEmptyLetsGoOfItsOldPicture) {
    UiHarness h{HarnessGame::Sandbox};
    h.frames(1);
    FakeTextures textures;
    const LayerTextureSeam seam = textures.seam();
    LayerCache cache;
    ImDrawList frame(ImGui::GetDrawListSharedData());
    frame._ResetForNewFrame();
    frame.PushClipRectFullScreen();
    frame.PushTextureID(ImGui::GetIO().Fonts->TexID);
    LayerBlending blend;
    const ImVec4 bounds(0.0f, 0.0f, 64.0f, 64.0f);
    LayerWant want;
    want.cell = 7;
    for (const bool ink : {true, false}) {
        SCOPED_TRACE(ink ? "drawn" : "drawn empty");
        want.content = ink ? 1 : 2;
        cache.begin_frame(true);
        const size_t commands = size_t(frame.CmdBuffer.Size);
        EXPECT_TRUE(draw_layer_cell(cache, seam, blend, &frame, want, bounds, IM_COL32_WHITE, [ink](ImDrawList* dl) {
            if (ink) dl->AddRectFilled(ImVec2(8.0f, 8.0f), ImVec2(40.0f, 40.0f), IM_COL32(20, 40, 60, 255));
        }));
        EXPECT_EQ(cache.entries.at(want.cell).texture != nullptr, ink);
        EXPECT_EQ(textures.live, ink ? 1 : 0);
        EXPECT_EQ(size_t(frame.CmdBuffer.Size) > commands, ink) << "what the frame copies of the cell";
        cache.end_frame(seam);
    }
    cache.release(seam);
}

// The main menu's drifting backdrop: its still layers are pictures of cells of tiles, copied as the
// map drifts by whole pixels (never standing in, filtered), drawn only as new cells come into
// view; a change of theme draws them all again.
TEST(MapLayers, TheMenuBackdropDriftsOverItsPicturesAndDrawsOnlyNewCells) {
    LayerFixture f;
    ControlRoomUI& ui = *f.h.ui;
    ui.open_main_menu();
    f.h.frame();
    const LayerCache& cache = ui.backdrop_layers;
    ASSERT_GT(cache.redrawn, 0);
    int32_t redrawn = 0, copied = 0;
    for (int i = 0; i < 120; ++i) {
        f.h.frame(0.25f);   // half a minute of drift
        EXPECT_EQ(cache.standing_in, 0);
        redrawn += cache.redrawn;
        copied += cache.copied;
    }
    EXPECT_GT(copied, 20 * redrawn) << "the backdrop redrew its pictures instead of copying them";
    const int32_t shown = cache.copied + cache.redrawn;
    ui.theme = ui.theme == 0 ? 1 : 0;
    f.h.frame(0.0f);
    EXPECT_EQ(cache.redrawn, shown);
}

// ---- the menu's backdrop as one picture ----

// Fake textures that can also be copied as rows: each copy into a texture and each list drawn over
// one is kept, for the tests to look at.
struct CopyingTextures : FakeTextures {
    struct Copy {
        intptr_t from = 0, to = 0;
        int32_t sx = 0, sy = 0, w = 0, h = 0, dx = 0, dy = 0;
    };
    std::vector<Copy> copies;
    std::vector<ImDrawVert> drawn_over;   // the vertices of the lists drawn over a picture
    int draws_over = 0;
    bool fail_copies = false;

    static ImTextureID create_copyable(void* self, int32_t w, int32_t h) { return create(self, w, h); }
    static bool copy(void* self, ImTextureID from, int32_t sx, int32_t sy, int32_t w, int32_t h, ImTextureID to,
                     int32_t dx, int32_t dy) {
        auto& t = *static_cast<CopyingTextures*>(self);
        if (t.fail_copies) return false;
        t.copies.push_back(
            Copy{reinterpret_cast<intptr_t>(from), reinterpret_cast<intptr_t>(to), sx, sy, w, h, dx, dy});
        return true;
    }
    static bool draw_over(void* self, ImTextureID, int32_t, int32_t, const ImDrawList* list, ImVec2) {
        auto& t = *static_cast<CopyingTextures*>(self);
        ++t.draws_over;
        t.drawn_over.assign(list->VtxBuffer.begin(), list->VtxBuffer.end());
        return true;
    }
    static void to_frame(const ImDrawList*, const ImDrawCmd*) {}

    LayerTextureSeam seam() {
        LayerTextureSeam s = FakeTextures::seam();
        s.create_copyable = create_copyable;
        s.copy = copy;
        s.draw_over = draw_over;
        s.copy_to_frame = to_frame;
        return s;
    }
    void forget_frame() {
        copies.clear();
        drawn_over.clear();
        draws_over = 0;
    }
};

// The copies into a picture of w by h pixels: each lies within it and no two cover the same
// pixel. Returns the pixels they cover together.
double tiled_area(const std::vector<CopyingTextures::Copy>& c, int32_t w, int32_t h) {
    double area = 0.0;
    for (size_t i = 0; i < c.size(); ++i) {
        EXPECT_GE(c[i].dx, 0);
        EXPECT_GE(c[i].dy, 0);
        EXPECT_LE(c[i].dx + c[i].w, w);
        EXPECT_LE(c[i].dy + c[i].h, h);
        area += double(c[i].w) * double(c[i].h);
        for (size_t j = i + 1; j < c.size(); ++j) {
            const bool apart = c[i].dx + c[i].w <= c[j].dx || c[j].dx + c[j].w <= c[i].dx ||
                               c[i].dy + c[i].h <= c[j].dy || c[j].dy + c[j].h <= c[i].dy;
            EXPECT_TRUE(apart) << "two pictures copied over the same pixels";
        }
    }
    return area;
}

// The main menu over a seam that copies pictures, at the given size.
struct ComposedMenu {
    UiHarness h{HarnessGame::Sandbox};
    CopyingTextures textures;

    explicit ComposedMenu(int32_t w = 1920, int32_t hgt = 1080) {
        h.width = w;
        h.height = hgt;
        h.ui->layer_seam = textures.seam();
        h.ui->open_main_menu();
        h.frame();
    }
    ~ComposedMenu() { h.ui->release_layer_textures(); }
    const LayerCache& cache() const { return h.ui->backdrop_layers; }
    // The frame at the animation clock t (a fresh frame's clock reads t while it draws).
    void frame_at(float t) {
        textures.forget_frame();
        h.ui->anim_clock = t - h.dt;
        h.frame();
    }
    // The background list's commands that put a picture on the frame.
    std::vector<const LayerFrameCopy*> frame_copies() const {
        std::vector<const LayerFrameCopy*> out;
        const ImDrawList* bg = ImGui::GetDrawData()->CmdLists[0];
        for (const ImDrawCmd& cmd : bg->CmdBuffer) {
            if (cmd.UserCallback == &CopyingTextures::to_frame)
                out.push_back(static_cast<const LayerFrameCopy*>(cmd.UserCallbackData));
        }
        return out;
    }
};

// Composed, the backdrop's cells cover the screen exactly: their copies into the picture meet edge
// to edge, none overlaps another or leaves the screen, and together they are one screen of pixels;
// the picture, one screen too, is the frame's first drawing, so the frame is not cleared beneath it.
// At several places of the drift and two screen sizes (the tile size clamped at both).
TEST(MenuBackdropPicture, TheCellsTileTheScreenOnceAndThePictureCoversTheFrame) {
    for (const auto& [w, hgt] : {std::pair{1920, 1080}, std::pair{1366, 768}}) {
        ComposedMenu m(w, hgt);
        const double screen = double(w) * double(hgt);
        for (const float t : {5.0f, 37.3f, 141.9f, 913.4f}) {
            m.frame_at(t);
            SCOPED_TRACE(::testing::Message() << w << "x" << hgt << " at t " << t);
            ASSERT_GT(m.textures.copies.size(), 1u);
            const double area = tiled_area(m.textures.copies, w, hgt);
            EXPECT_EQ(area, screen);
            EXPECT_EQ(m.cache().composed_pixels, screen);
            EXPECT_EQ(m.cache().frame_pixels, screen);
            const auto shown = m.frame_copies();
            ASSERT_EQ(shown.size(), 1u);
            EXPECT_EQ(shown[0]->w, w);
            EXPECT_EQ(shown[0]->h, hgt);
            EXPECT_EQ(shown[0]->x, 0);
            EXPECT_EQ(shown[0]->y, 0);
            EXPECT_EQ(ImGui::GetDrawData()->CmdLists[0]->CmdBuffer[0].UserCallback, &CopyingTextures::to_frame)
                << "something is drawn beneath the picture";
            EXPECT_TRUE(m.h.ui->frame_covers_display);
        }
    }
}

// The picture is put on every frame but composed again only when the map has moved by a pixel or
// what it shows changed.
TEST(MenuBackdropPicture, ThePictureIsComposedAgainOnlyWhenTheMapMovesByAPixel) {
    ComposedMenu m;
    m.frame_at(10.0f);
    ASSERT_GT(m.textures.copies.size(), 0u);
    m.frame_at(10.0f);
    EXPECT_TRUE(m.textures.copies.empty());
    EXPECT_EQ(m.textures.draws_over, 0);
    EXPECT_EQ(m.cache().composed_pixels, 0.0);
    EXPECT_EQ(m.frame_copies().size(), 1u);
    EXPECT_TRUE(m.h.ui->frame_covers_display);

    // A sixtieth of a second at a time: the map drifts about a third of a pixel a frame.
    int composed = 0, frames = 0;
    for (float t = 10.0f; t < 12.0f; t += 1.0f / 60.0f, ++frames) {
        m.frame_at(t);
        composed += m.textures.copies.empty() ? 0 : 1;
    }
    EXPECT_GT(composed, 0);
    EXPECT_LT(composed, frames / 2) << "the picture was composed on most frames";

    m.h.ui->theme = m.h.ui->theme == 0 ? 1 : 0;
    m.frame_at(12.0f);
    EXPECT_GT(m.cache().redrawn, 0) << "a change of theme kept the old cells";
    EXPECT_GT(m.textures.copies.size(), 0u);

    // The game screen shows the map's own picture, not the backdrop's.
    m.h.ui->close_main_menu();
    m.h.frame();
    for (const LayerFrameCopy* shown : m.frame_copies()) EXPECT_NE(shown, &m.h.ui->backdrop_picture.picture);
}

// The vignette goes into the picture, over the cells, and not over the frame; the flowing dots,
// drawn over it, are tinted so that they show as they did beneath it (within a level of rounding).
TEST(MenuBackdropPicture, TheVignetteIsInThePictureAndTheDotsShowAsBeneathIt) {
    ComposedMenu m;
    ControlRoomUI& ui = *m.h.ui;
    const float W = 1920.0f;
    int tinted = 0, untouched = 0;
    for (const float t : {0.5f, 20.0f}) {   // water on both sides of the vignette's edge
        m.frame_at(t);
        ASSERT_EQ(m.textures.draws_over, 1);
        const auto& vig = m.textures.drawn_over;
        ASSERT_FALSE(vig.empty());
        float right = 0.0f;
        for (const ImDrawVert& v : vig) right = std::max(right, v.pos.x);
        EXPECT_NEAR(right, 0.56f * W, 1.0f) << "the vignette shades the left 56 % of the screen";
        // Its colour along the screen, read from the list drawn over the picture.
        auto vignette_at = [&](float x) {
            const ImDrawVert* lo = nullptr;
            const ImDrawVert* hi = nullptr;
            for (const ImDrawVert& v : vig) {
                if (v.pos.x <= x && (!lo || v.pos.x > lo->pos.x)) lo = &v;
                if (v.pos.x >= x && (!hi || v.pos.x < hi->pos.x)) hi = &v;
            }
            if (!lo || !hi) return ImVec4(0.0f, 0.0f, 0.0f, 0.0f);
            const ImVec4 a = ImGui::ColorConvertU32ToFloat4(lo->col), b = ImGui::ColorConvertU32ToFloat4(hi->col);
            const float k = hi->pos.x > lo->pos.x ? (x - lo->pos.x) / (hi->pos.x - lo->pos.x) : 0.0f;
            return ImVec4(a.x + (b.x - a.x) * k, a.y + (b.y - a.y) * k, a.z + (b.z - a.z) * k, a.w + (b.w - a.w) * k);
        };
        EXPECT_EQ(vignette_at(0.0f).w, ImGui::ColorConvertU32ToFloat4(ui.palette().vignette_edge).w);

        const ImDrawList* bg = ImGui::GetDrawData()->CmdLists[0];
        const uint32_t plain = (ui.palette().info & 0x00FFFFFFu) | (178u << 24);
        const ImVec4 d = ImGui::ColorConvertU32ToFloat4(plain);
        auto over = [](const ImVec4& src, float a, const ImVec4& dst) {
            return ImVec4(a * src.x + (1 - a) * dst.x, a * src.y + (1 - a) * dst.y, a * src.z + (1 - a) * dst.z, 1.0f);
        };
        for (const ImDrawVert& v : bg->VtxBuffer) {
            EXPECT_NE(v.col, ui.palette().vignette_edge) << "the vignette drawn over the frame";
            if ((v.col >> 24) != 178u) continue;
            // A dot's vertices lie within 2 px of its centre, which picks its tint.
            if (v.pos.x > right + 2.0f) {
                EXPECT_EQ(v.col, plain) << "a dot right of the vignette tinted";
                ++untouched;
                continue;
            }
            if (v.pos.x > right - 2.0f || v.pos.x < 0.0f) continue;  // the edge, or off the screen
            const ImVec4 vc = vignette_at(v.pos.x);
            const ImVec4 dot = ImGui::ColorConvertU32ToFloat4(v.col);
            ++tinted;
            for (const ImVec4& ground :
                 {ImGui::ColorConvertU32ToFloat4(ui.palette().paper), ImVec4(0, 0, 0, 1), ImVec4(1, 1, 1, 1)}) {
                const ImVec4 before = over(vc, vc.w, over(d, d.w, ground));   // the vignette over the dot
                const ImVec4 now = over(dot, dot.w, over(vc, vc.w, ground));  // the dot over the vignette
                EXPECT_NEAR(now.x, before.x, 1.5f / 255.0f);
                EXPECT_NEAR(now.y, before.y, 1.5f / 255.0f);
                EXPECT_NEAR(now.z, before.z, 1.5f / 255.0f);
            }
        }
    }
    EXPECT_GT(tinted, 0);
    EXPECT_GT(untouched, 0);
}

// A seam that fails to copy leaves the backdrop drawn as before, cells as quads beneath the dots
// and the vignette, and the frame cleared; it is not tried again.
TEST(MenuBackdropPicture, AFailedCopyDrawsTheBackdropTheOtherWay) {
    ComposedMenu m;
    m.textures.fail_copies = true;
    m.h.ui->theme = m.h.ui->theme == 0 ? 1 : 0;  // composed again, and the copy fails
    m.frame_at(3.0f);
    EXPECT_FALSE(m.h.ui->frame_covers_display);
    EXPECT_TRUE(m.frame_copies().empty());
    EXPECT_FALSE(m.cache().copyable);
    EXPECT_FALSE(m.h.ui->layer_seam.copies());
    EXPECT_GT(m.cache().copied + m.cache().redrawn, 0);
    bool vignette = false;
    for (const ImDrawVert& v : ImGui::GetDrawData()->CmdLists[0]->VtxBuffer)
        vignette = vignette || v.col == m.h.ui->palette().vignette_edge;
    EXPECT_TRUE(vignette);
    m.textures.fail_copies = false;
    m.frame_at(9.0f);
    EXPECT_TRUE(m.frame_copies().empty());
    int with_texture = 0;
    for (const auto& [cell, e] : m.cache().entries) with_texture += e.texture ? 1 : 0;
    EXPECT_EQ(m.textures.live, with_texture) << "textures left behind";
}

// ---- the map's terrain as one picture ----

// The sandbox's colony on the game screen, paused, over a seam that copies pictures.
struct ComposedMap : SandboxMapOver<CopyingTextures> {
    void frame() {
        textures.forget_frame();
        h.frame();
    }
    // The background list's commands that put a picture on the frame.
    std::vector<const ImDrawCmd*> frame_copies() const {
        std::vector<const ImDrawCmd*> out;
        for (const ImDrawCmd& cmd : ImGui::GetDrawData()->CmdLists[0]->CmdBuffer) {
            if (cmd.UserCallback == &CopyingTextures::to_frame) out.push_back(&cmd);
        }
        return out;
    }
    // Chunk pictures drawn onto the frame as quads.
    int quads() const {
        int n = 0;
        for (const ImDrawCmd& cmd : ImGui::GetDrawData()->CmdLists[0]->CmdBuffer) {
            const intptr_t t = reinterpret_cast<intptr_t>(cmd.TextureId);
            n += cmd.ElemCount > 0 && t > 0 && t < textures.next ? 1 : 0;
        }
        return n;
    }
};

// Composed, the chunks' pictures cover the map's view exactly once: their copies into the picture
// meet edge to edge within it, and the picture, put on the frame at the map's rectangle with only
// the panels' paper beneath it, leaves the frame uncleared; the sites are drawn over it. At a close
// zoom, the far one and one off whole pixels.
TEST(MapPicture, TheChunksTileTheViewOnceAndThePictureCoversIt) {
    ComposedMap m;
    ControlRoomUI& ui = *m.h.ui;
    for (const float zoom : {26.0f, 4.5f, 13.7f}) {
        SCOPED_TRACE(::testing::Message() << "zoom " << zoom);
        ui.zoom = zoom;
        ui.screenshot_requested = true;   // every picture redrawn at this zoom
        m.frame();
        const auto shown = m.frame_copies();
        ASSERT_EQ(shown.size(), 1u);
        ASSERT_LT(shown[0] + 1, ImGui::GetDrawData()->CmdLists[0]->CmdBuffer.end());
        const int32_t w = static_cast<const LayerFrameCopy*>(shown[0]->UserCallbackData)->w;
        const int32_t hgt = static_cast<const LayerFrameCopy*>(shown[0]->UserCallbackData)->h;
        EXPECT_NEAR(float(w), ui.map_w, 1.0f);
        EXPECT_NEAR(float(hgt), ui.map_h, 1.0f);
        const auto& c = m.textures.copies;
        ASSERT_GT(c.size(), 1u);
        const double area = tiled_area(c, w, hgt);
        EXPECT_EQ(area, double(w) * double(hgt));
        EXPECT_EQ(m.cache().composed_pixels, area);
        // Exactly the pixels the renderer keeps of the map's clip rectangle (it truncates the
        // scissor's bottom-left corner and size), where the colony drawn over it is cut.
        const auto* pic = static_cast<const LayerFrameCopy*>(shown[0]->UserCallbackData);
        const ImDrawCmd& over = *(shown[0] + 1);
        const float fb_h = float(m.h.height);
        const int32_t rows = int32_t(over.ClipRect.w - over.ClipRect.y);
        EXPECT_EQ(pic->x, int32_t(over.ClipRect.x));
        EXPECT_EQ(pic->y, int32_t(fb_h) - int32_t(fb_h - over.ClipRect.w) - rows);
        EXPECT_EQ(pic->w, int32_t(over.ClipRect.z - over.ClipRect.x));
        EXPECT_EQ(pic->h, rows);
        EXPECT_LE(shown[0]->IdxOffset, 4u * 6u) << "more than the panels' paper drawn beneath the picture";
        EXPECT_EQ(m.quads(), 0) << "a chunk's picture drawn as a quad as well";
        EXPECT_GT(ImGui::GetDrawData()->CmdLists[0]->IdxBuffer.Size, int(shown[0]->IdxOffset) + 1000)
            << "the colony is not drawn over the picture";
        EXPECT_TRUE(ui.frame_covers_display);
    }
}

// The picture is put on every frame but composed again only when the view moves by a pixel or a
// chunk's picture changes; while pictures stand in, moved by a fraction of a pixel, the chunks are
// drawn as quads and the frame is cleared beneath them, until they are redrawn.
TEST(MapPicture, ThePictureIsComposedAgainOnlyWhenTheViewMovesByAPixelOrAChunkChanges) {
    ComposedMap m;
    ControlRoomUI& ui = *m.h.ui;
    m.frame();
    EXPECT_TRUE(m.textures.copies.empty());
    EXPECT_EQ(m.cache().composed_pixels, 0.0);
    EXPECT_EQ(m.frame_copies().size(), 1u);
    EXPECT_TRUE(ui.frame_covers_display);

    ui.camera_x += 3.0f / ui.zoom;   // three pixels
    m.frame();
    EXPECT_EQ(m.cache().redrawn, 0);
    EXPECT_GT(m.textures.copies.size(), 0u);
    m.frame();
    EXPECT_TRUE(m.textures.copies.empty());

    // Fog lifted on one tile in view: its neighbourhood redrawn and the picture composed again.
    int cx = 0, cy = 0, lx = 0, ly = 0;
    TerrainMap::tile_to_chunk(int(std::floor(m.h.world.base_x + 20.0f)), int(std::floor(m.h.world.base_y)), cx, cy, lx, ly);
    TerrainChunk& ch = m.h.world.terrain.get_chunk(cx, cy);
    ch.touched = 1;
    ch.vis[ly][lx] = ch.vis[ly][lx] == 2 ? 1 : 2;
    m.frame();
    EXPECT_GT(m.cache().redrawn, 0);
    EXPECT_GT(m.textures.copies.size(), 0u);
    EXPECT_EQ(m.frame_copies().size(), 1u);

    ui.camera_x += 0.37f / ui.zoom;
    m.frame();
    EXPECT_GT(m.cache().standing_in, 0);
    EXPECT_TRUE(m.frame_copies().empty());
    EXPECT_GT(m.quads(), 0);
    EXPECT_FALSE(ui.frame_covers_display);
    for (int i = 0; i < 40 && (m.cache().standing_in > 0 || m.frame_copies().empty()); ++i) m.frame();
    EXPECT_EQ(m.cache().standing_in, 0);
    EXPECT_EQ(m.frame_copies().size(), 1u);
    EXPECT_EQ(m.quads(), 0);
    m.frame();
    EXPECT_TRUE(m.textures.copies.empty()) << "a still view composed its picture again";
    EXPECT_TRUE(ui.frame_covers_display);
}

// A seam that fails to copy leaves the map drawn as before, chunks as quads over the paper and the
// frame cleared; composing is not tried again, and no texture is left behind.
TEST(MapPicture, AFailedCopyDrawsTheChunksAsQuads) {
    ComposedMap m;
    ControlRoomUI& ui = *m.h.ui;
    m.textures.fail_copies = true;
    ui.theme = ui.theme == 0 ? 1 : 0;   // composed again, and the copy fails
    m.frame();
    EXPECT_TRUE(m.frame_copies().empty());
    EXPECT_FALSE(ui.frame_covers_display);
    EXPECT_FALSE(ui.layer_seam.copies());
    EXPECT_GT(m.quads(), 0);
    m.textures.fail_copies = false;
    m.frame();
    EXPECT_TRUE(m.frame_copies().empty());
    EXPECT_FALSE(m.cache().copyable);
    EXPECT_GT(m.quads(), 0);
    EXPECT_EQ(m.cache().standing_in, 0);
    int with_texture = 0;
    for (const auto& [cell, e] : m.cache().entries) with_texture += e.texture ? 1 : 0;
    EXPECT_EQ(m.textures.live, with_texture) << "textures left behind";
}

}  // namespace
}  // namespace colony
