// Benchmarks of save files: saving a grown colony, loading it into a new world and into a running game of the same seed, and loading a colony of 32,000 sites.
#include "world.h"
#include "bench_colonies.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

using namespace colony;
using colony::bench::make_colony;
using colony::bench::make_grown;
using colony::bench::make_sandbox;

namespace {

std::string temp_save(const char* name) { return (std::filesystem::temp_directory_path() / name).string(); }

// The grown colony of 48 copies of the sandbox (1,008 sites), two days on.
ColonyWorld& grown_colony() {
    static std::unique_ptr<ColonyWorld> w = [] {
        auto g = make_grown(48);
        for (int h = 0; h < 48; ++h) g->tick_hour();
        return g;
    }();
    return *w;
}

// The large colony's file, written once for the benchmarks that load it.
const std::string& large_colony_file() {
    static const std::string path = [] {
        const std::string p = temp_save("bench_world_save_large.col");
        make_colony(32000)->save_to_file(p);
        return p;
    }();
    return path;
}

void BM_SaveGrownColony(benchmark::State& state) {
    ColonyWorld& w = grown_colony();
    const std::string path = temp_save("bench_world_save_grown.col");
    w.save_to_file(path);  // the buffers are kept from one save to the next, as in a game
    for (auto _ : state)
        if (!w.save_to_file(path)) state.SkipWithError("save failed");
    state.counters["bytes"] = static_cast<double>(std::filesystem::file_size(path));
}
BENCHMARK(BM_SaveGrownColony)->Unit(benchmark::kMillisecond)->UseRealTime();

// Loads a file into a new world holding only the catalog: every terrain chunk the charted area
// needs is built; `chunks` counts them.
void load_into_new_world(benchmark::State& state, const std::string& path) {
    const Catalog& catalog = grown_colony().catalog;
    size_t chunks = 0, sites = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto w = std::make_unique<ColonyWorld>();
        w->catalog = catalog;
        state.ResumeTiming();
        if (!w->load_from_file(path)) state.SkipWithError("load failed");
        state.PauseTiming();
        chunks = w->terrain.chunks.size();
        sites = w->sites.size();
        w.reset();
        state.ResumeTiming();
    }
    state.counters["chunks"] = static_cast<double>(chunks);
    state.counters["sites"] = static_cast<double>(sites);
}

// Loads a file into a running game of the same seed, whose chunks the load takes over.
void load_into_running_game(benchmark::State& state, const std::string& path, ColonyWorld& w) {
    w.load_from_file(path);
    for (auto _ : state)
        if (!w.load_from_file(path)) state.SkipWithError("load failed");
    state.counters["chunks"] = static_cast<double>(w.terrain.chunks.size());
    state.counters["sites"] = static_cast<double>(w.sites.size());
}

const std::string& grown_colony_file() {
    static const std::string path = [] {
        const std::string p = temp_save("bench_world_save_grown_load.col");
        grown_colony().save_to_file(p);
        return p;
    }();
    return path;
}

void BM_LoadGrownColonyIntoNewWorld(benchmark::State& state) { load_into_new_world(state, grown_colony_file()); }
BENCHMARK(BM_LoadGrownColonyIntoNewWorld)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_LoadGrownColonyIntoRunningGame(benchmark::State& state) {
    auto w = std::make_unique<ColonyWorld>();
    w->catalog = grown_colony().catalog;
    load_into_running_game(state, grown_colony_file(), *w);
}
BENCHMARK(BM_LoadGrownColonyIntoRunningGame)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_LoadLargeColonyIntoNewWorld(benchmark::State& state) { load_into_new_world(state, large_colony_file()); }
BENCHMARK(BM_LoadLargeColonyIntoNewWorld)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);

void BM_LoadLargeColonyIntoRunningGame(benchmark::State& state) {
    auto w = std::make_unique<ColonyWorld>();
    w->catalog = grown_colony().catalog;
    load_into_running_game(state, large_colony_file(), *w);
}
BENCHMARK(BM_LoadLargeColonyIntoRunningGame)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

}  // namespace
