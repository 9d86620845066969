// Benchmarks of the colony simulation: one game hour of the sandbox and of grown colonies (about
// 100, 1,000 and 10,000 sites), a new game and a load, warm and cold, and saving.
#include "world.h"
#include "bench_colonies.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

using namespace colony;
using colony::bench::catalog_path;
using colony::bench::make_grown;
using colony::bench::make_sandbox;

namespace {

std::string temp_save(const char* name) {
    return (std::filesystem::temp_directory_path() / name).string();
}

void BM_SandboxHour(benchmark::State& state) {
    auto w = make_sandbox();
    for (auto _ : state) w->tick_hour();
    state.counters["sites"] = static_cast<double>(w->sites.size());
    state.counters["alive"] = w->alive_count;
}
BENCHMARK(BM_SandboxHour)->Unit(benchmark::kMicrosecond);

void BM_GrownColonyHour(benchmark::State& state) {
    auto w = make_grown(static_cast<int>(state.range(0)));
    for (auto _ : state) w->tick_hour();
    state.counters["sites"] = static_cast<double>(w->sites.size());
    state.counters["routes"] = static_cast<double>(w->routes.size());
    state.counters["people"] = static_cast<double>(w->people.size());
}
// 5, 48 and 476 copies: about 100, 1,000 and 10,000 sites.
BENCHMARK(BM_GrownColonyHour)->Arg(5)->Arg(48)->Arg(476)->Unit(benchmark::kMicrosecond);

void BM_NewGame(benchmark::State& state) {
    auto w = make_sandbox();
    GameMode mode = state.range(0) ? GameMode::CAMPAIGN : GameMode::SANDBOX;
    for (auto _ : state) w->start_new_game(mode, kDefaultTerrainSeed, 30, false);
}
BENCHMARK(BM_NewGame)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// A new game on a seed never played in the process: the ground under the colony is built anew.
void BM_NewGameNewSeed(benchmark::State& state) {
    auto w = make_sandbox();
    GameMode mode = state.range(0) ? GameMode::CAMPAIGN : GameMode::SANDBOX;
    uint32_t seed = kDefaultTerrainSeed;
    for (auto _ : state) w->start_new_game(mode, ++seed, 30, false);
}
BENCHMARK(BM_NewGameNewSeed)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

std::unique_ptr<ColonyWorld> make_for_files(int clusters) {
    if (clusters == 0) {
        auto w = make_sandbox();
        for (int h = 0; h < 48; ++h) w->tick_hour();
        return w;
    }
    auto w = make_grown(clusters);
    for (int h = 0; h < 48; ++h) w->tick_hour();
    return w;
}

void BM_Save(benchmark::State& state) {
    auto w = make_for_files(static_cast<int>(state.range(0)));
    std::string path = temp_save("bench_world_save.col");
    for (auto _ : state) {
        if (!w->save_to_file(path)) state.SkipWithError("save failed");
    }
    state.counters["bytes"] = static_cast<double>(std::filesystem::file_size(path));
}
BENCHMARK(BM_Save)->Arg(0)->Arg(48)->Unit(benchmark::kMillisecond);

void BM_Load(benchmark::State& state) {
    auto w = make_for_files(static_cast<int>(state.range(0)));
    std::string path = temp_save("bench_world_load.col");
    w->save_to_file(path);
    for (auto _ : state) {
        if (!w->load_from_file(path)) state.SkipWithError("load failed");
    }
    state.counters["sites"] = static_cast<double>(w->sites.size());
}
BENCHMARK(BM_Load)->Arg(0)->Arg(48)->Unit(benchmark::kMillisecond);

// The first load into a world just made (its catalog loaded, no game played): nothing of the
// save's ground is built yet.
void BM_LoadFreshWorld(benchmark::State& state) {
    std::string path = temp_save("bench_world_load_fresh.col");
    make_for_files(static_cast<int>(state.range(0)))->save_to_file(path);
    for (auto _ : state) {
        state.PauseTiming();
        auto w = make_sandbox();
        state.ResumeTiming();
        if (!w->load_from_file(path)) state.SkipWithError("load failed");
        state.PauseTiming();
        w.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_LoadFreshWorld)->Arg(0)->Arg(48)->Unit(benchmark::kMillisecond);

}  // namespace
