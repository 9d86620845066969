// Benchmarks of the colony simulation: one game hour of the sandbox and of grown colonies, a new game,
// and saving and loading each.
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
BENCHMARK(BM_GrownColonyHour)->Arg(5)->Arg(48)->Unit(benchmark::kMicrosecond);

void BM_NewGame(benchmark::State& state) {
    auto w = make_sandbox();
    GameMode mode = state.range(0) ? GameMode::CAMPAIGN : GameMode::SANDBOX;
    for (auto _ : state) w->start_new_game(mode, kDefaultTerrainSeed, 30, false);
}
BENCHMARK(BM_NewGame)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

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

}  // namespace
