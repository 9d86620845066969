// The map's terrain chunks built off the frame: batches of the chunks a frame met unbuilt, built on the worker pool into records of their own and adopted into the terrain by a later frame.
#include "app_ui.h"

// The worker builds with TerrainMap::build_chunk_alone, which reads nothing but the seed and the
// chunk's place, while the frame thread goes on using the terrain (the hour reveals, builds and
// imports chunks). Adoption runs on the frame thread and never replaces a chunk the terrain holds
// already, so the hour sees the very chunk data it would have built itself, with its fog.

#include <algorithm>
#include <cmath>
#include <utility>

namespace colony {

size_t adopt_built_chunks(MapChunkBuilds& builds, TerrainMap& terrain) {
    if (!builds.batch || !builds.job.ready()) return 0;
    const std::shared_ptr<MapChunkBuilds::Batch> batch = std::move(builds.batch);
    const bool failed = builds.job.error() != nullptr;   // out of memory: the chunks are built in the frame later
    builds.job = BackgroundJob{};
    if (failed || batch->seed != terrain.seed || batch->generation != terrain.generation) return 0;
    size_t adopted = 0;
    for (TerrainChunk& chunk : batch->chunks) adopted += terrain.adopt_chunk(std::move(chunk)) ? 1 : 0;
    builds.adopted += int64_t(adopted);
    return adopted;
}

void queue_chunk_builds(MapChunkBuilds& builds, const TerrainMap& terrain, float cx, float cy) {
    if (builds.wanted.empty() || builds.busy()) {
        builds.wanted.clear();
        return;
    }
    std::vector<uint64_t> keys = std::move(builds.wanted);
    builds.wanted.clear();
    // The chunks nearest the view's centre come first, when there are more than a batch holds.
    const auto distance = [cx, cy](uint64_t key) {
        const double x = 16.0 * double(int32_t(uint32_t(key >> 32))) + 8.0 - cx;
        const double y = 16.0 * double(int32_t(uint32_t(key))) + 8.0 - cy;
        return x * x + y * y;
    };
    if (keys.size() > MapChunkBuilds::kBatchLimit) {
        std::nth_element(keys.begin(), keys.begin() + MapChunkBuilds::kBatchLimit, keys.end(),
                         [&](uint64_t a, uint64_t b) { return distance(a) < distance(b); });
        keys.resize(MapChunkBuilds::kBatchLimit);
    }
    auto batch = std::make_shared<MapChunkBuilds::Batch>();
    batch->seed = terrain.seed;
    batch->generation = terrain.generation;
    builds.batch = batch;
    const uint32_t seed = terrain.seed;
    // The job holds its batch and its list of keys; it touches nothing else.
    builds.job = start_background_job([batch, keys = std::move(keys), seed] {
        std::vector<TerrainChunk> built(keys.size());
        for_each_in_parallel(keys.size(), 8, [&](size_t i) {
            built[i] = TerrainMap::build_chunk_alone(seed, int32_t(uint32_t(keys[i] >> 32)), int32_t(uint32_t(keys[i])));
        });
        batch->chunks = std::move(built);
    });
}

}  // namespace colony
