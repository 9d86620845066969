// The map's still layers kept as pictures, driven headless through a seam of the test's own: which chunk is redrawn, copied, or stands in moved or scaled, and what a captured frame shows.
#include <gtest/gtest.h>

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

// The sandbox's colony, paused, its map drawn through the fake textures.
struct LayerFixture {
    UiHarness h{HarnessGame::Sandbox};
    FakeTextures textures;

    LayerFixture() {
        h.ui->paused = true;
        h.ui->layer_seam = textures.seam();
        h.ui->camera_x = h.world.base_x;
        h.ui->camera_y = h.world.base_y;
        h.ui->zoom = 26.0f;
        h.frames(2);
    }
    ~LayerFixture() { h.ui->release_layer_textures(); }
    const LayerCache& cache() const { return h.ui->map_layers; }
    const LayerEntry& entry_of(int cx, int cy) const { return cache().entries.at(TerrainMap::chunk_key(cx, cy)); }
};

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

}  // namespace
}  // namespace colony
