// The map's chunks built off the frame: a frame over new ground builds nothing itself, a later frame adopts the batch, and a batch never overrides what the terrain holds.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "ui_harness.h"

namespace colony {
namespace {

using testing::HarnessGame;
using testing::UiHarness;

// The sandbox, paused, with the map's chunks built on the worker pool, looking at ground no
// frame has seen.
struct ChunkFixture {
    UiHarness h{HarnessGame::Sandbox};

    ChunkFixture() {
        h.ui->paused = true;
        h.ui->chunk_builds.in_background = true;
        h.ui->zoom = 4.5f;
        h.ui->camera_x = 5003.0f;
        h.ui->camera_y = -2999.0f;
    }
    // Waits for the batch under way (it runs on the worker pool) without drawing a frame.
    void wait_for_batch() { h.ui->chunk_builds.job.wait(); }
};

TEST(MapChunks, AFrameOverNewGroundBuildsNothingAndALaterFrameAdoptsTheBatch) {
    ChunkFixture f;
    TerrainMap& terrain = f.h.world.terrain;
    const size_t before = terrain.chunks.size();
    f.h.frame();
    EXPECT_EQ(terrain.chunks.size(), before) << "the frame built chunks itself";
    ASSERT_TRUE(f.h.ui->chunk_builds.busy());
    EXPECT_TRUE(f.h.ui->wants_frames()) << "a paused game must draw on until the batch is adopted";
    f.wait_for_batch();
    f.h.frame();
    EXPECT_FALSE(f.h.ui->chunk_builds.busy());
    const size_t adopted = terrain.chunks.size() - before;
    EXPECT_GT(adopted, 0u);
    EXPECT_EQ(int64_t(adopted), f.h.ui->chunk_builds.adopted);

    // What was adopted is what the terrain would have built (a fresh terrain of the seed builds it).
    TerrainMap fresh(terrain.seed);
    for (const auto& [key, ch] : terrain.chunks) {
        if (ch.cx < 200) continue;   // the colony's own ground
        const TerrainChunk& ref = fresh.get_chunk(ch.cx, ch.cy);
        ASSERT_EQ(std::memcmp(ch.corner_elev, ref.corner_elev, sizeof ref.corner_elev), 0);
        ASSERT_EQ(std::memcmp(ch.feature, ref.feature, sizeof ref.feature), 0);
        ASSERT_EQ(ch.contours.size(), ref.contours.size());
    }
    // Every chunk the view needs came with the batch: the next frame starts none, and a frame
    // that builds what it meets finds nothing to build.
    f.h.frame();
    EXPECT_FALSE(f.h.ui->chunk_builds.busy());
    f.h.ui->chunk_builds.in_background = false;
    f.h.frame();
    EXPECT_EQ(terrain.chunks.size() - before, adopted);
}

// While a batch runs, the hour charts one of its chunks, or the world is replaced: the chunk
// charted keeps its fog, and a batch of another terrain is dropped whole.
TEST(MapChunks, ABatchNeverOverridesTheTerrain) {
    {
        ChunkFixture f;
        TerrainMap& terrain = f.h.world.terrain;
        f.h.frame();
        ASSERT_TRUE(f.h.ui->chunk_builds.busy());
        const float x = f.h.ui->camera_x, y = f.h.ui->camera_y;
        terrain.reveal_circle(x, y, 5.0f, false);
        int cx = 0, cy = 0, lx = 0, ly = 0;
        TerrainMap::tile_to_chunk(int(std::floor(x)), int(std::floor(y)), cx, cy, lx, ly);
        const TerrainChunk charted = terrain.get_chunk(cx, cy);
        ASSERT_EQ(charted.touched, 1);
        f.wait_for_batch();
        f.h.frame();
        EXPECT_EQ(std::memcmp(terrain.get_chunk(cx, cy).vis, charted.vis, sizeof charted.vis), 0);
        EXPECT_EQ(terrain.get_chunk(cx, cy).touched, 1);
    }
    {
        ChunkFixture f;
        f.h.frame();
        ASSERT_TRUE(f.h.ui->chunk_builds.busy());
        f.h.world.terrain.reset(f.h.world.terrain.seed + 1);
        f.wait_for_batch();
        EXPECT_EQ(adopt_built_chunks(f.h.ui->chunk_builds, f.h.world.terrain), 0u);
        EXPECT_FALSE(f.h.ui->chunk_builds.busy());
        EXPECT_TRUE(f.h.world.terrain.chunks.empty());
    }
}

}  // namespace
}  // namespace colony
