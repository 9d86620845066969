// Benchmarks of the terrain: chunk building, disc reveals and route profiles.
#include <benchmark/benchmark.h>

#include "terrain.h"

using namespace colony;

// One chunk built from the samplers, as when the map pans onto new ground.
static void BM_TerrainBuildChunk(benchmark::State& state) {
    TerrainMap map(TerrainMap::DEFAULT_SEED);
    TerrainChunk chunk;
    int i = 0;
    for (auto _ : state) {
        chunk.cx = (i % 23) - 11;
        chunk.cy = (i / 23 % 23) - 11;
        ++i;
        map.build_chunk(chunk);
        benchmark::DoNotOptimize(chunk.contours.data());
    }
}
BENCHMARK(BM_TerrainBuildChunk)->Unit(benchmark::kMicrosecond);

// A site's hourly line of sight over ground already in the cache.
static void BM_TerrainRevealCircleR12(benchmark::State& state) {
    TerrainMap map(TerrainMap::DEFAULT_SEED);
    map.reveal_circle(0.5f, 0.5f, 12.0f, true);
    for (auto _ : state) {
        map.clear_active_los();
        benchmark::DoNotOptimize(map.reveal_circle(0.5f, 0.5f, 12.0f, true));
    }
}
BENCHMARK(BM_TerrainRevealCircleR12)->Unit(benchmark::kMicrosecond);

// The same disc on fresh ground: the chunks under it are built as well.
static void BM_TerrainRevealCircleR12Cold(benchmark::State& state) {
    for (auto _ : state) {
        TerrainMap map(TerrainMap::DEFAULT_SEED);
        benchmark::DoNotOptimize(map.reveal_circle(0.5f, 0.5f, 12.0f, false));
    }
}
BENCHMARK(BM_TerrainRevealCircleR12Cold)->Unit(benchmark::kMicrosecond);

// The profile of a newly wired route.
static void BM_TerrainAnalyzeRoute48(benchmark::State& state) {
    TerrainMap map(TerrainMap::DEFAULT_SEED);
    for (auto _ : state) {
        benchmark::DoNotOptimize(map.analyze_route(-30.0f, -4.0f, 30.0f, 26.0f, MediumKind::WAGON, 48));
    }
}
BENCHMARK(BM_TerrainAnalyzeRoute48)->Unit(benchmark::kMicrosecond);
