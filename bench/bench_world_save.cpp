// Benchmarks of save files: saving a grown colony (and the parts of its save), loading it into a new world and into a running game of the same seed, loading a colony of 10,000 sites, and loading a file at every limit at once (its time and peak memory), laid out the game's way and spread over the land, with the first hour after each.
#include "world.h"
#include "world_limits.h"
#include "bench_colonies.h"
#include "every_limit_file.h"

#include <benchmark/benchmark.h>

#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <fstream>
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
using colony::testing::file_at_every_limit_text;
using colony::testing::LimitFileLayout;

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
        make_colony(10000)->save_to_file(p);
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

// The parts of that save: the bytes made from the world in one call (write_save_text); the same
// in its two steps, the game taken into a capture (what a frame does before a worker takes over)
// and the capture made into the file's bytes (the worker's, before it writes them); and the bytes
// written to the disk (the worker's, synced). Every buffer is reused from one save to the next, as
// in a game.
void BM_SaveGrownColonyBytes(benchmark::State& state) {
    ColonyWorld& w = grown_colony();
    std::string text;
    const std::string path = temp_save("bench_world_save_grown_bytes.col");
    w.write_save_text(path, text);
    for (auto _ : state)
        if (!w.write_save_text(path, text)) state.SkipWithError("too large to save");
    state.counters["bytes"] = static_cast<double>(text.size());
}
BENCHMARK(BM_SaveGrownColonyBytes)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_SaveGrownColonyCapture(benchmark::State& state) {
    ColonyWorld& w = grown_colony();
    SaveCapture capture;
    const std::string path = temp_save("bench_world_save_grown_capture.col");
    w.capture_save(path, capture);
    for (auto _ : state)
        if (!w.capture_save(path, capture)) state.SkipWithError("too large to save");
    state.counters["bytes"] = static_cast<double>(capture.file_bytes);
    state.counters["records_bytes"] = static_cast<double>(capture.records.size());
}
BENCHMARK(BM_SaveGrownColonyCapture)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_SaveGrownColonyCompose(benchmark::State& state) {
    SaveCapture capture;
    grown_colony().capture_save(temp_save("bench_world_save_grown_compose.col"), capture);
    std::string text;
    compose_save_text(capture, text);
    for (auto _ : state) compose_save_text(capture, text);
    state.counters["bytes"] = static_cast<double>(text.size());
}
BENCHMARK(BM_SaveGrownColonyCompose)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_SaveGrownColonyWrite(benchmark::State& state) {
    std::string text;
    const std::string path = temp_save("bench_world_save_grown_write.col");
    grown_colony().write_save_text(path, text);
    for (auto _ : state)
        if (!write_save_file(path, text)) state.SkipWithError("write failed");
    state.counters["bytes"] = static_cast<double>(text.size());
}
BENCHMARK(BM_SaveGrownColonyWrite)->Unit(benchmark::kMillisecond)->UseRealTime();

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
        std::string error;
        if (!w->load_from_file(path, &error)) {
            state.SkipWithError(("load failed: " + error).c_str());
            break;
        }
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

// A colony of 11,000 sites, whose charted ground (7,800 chunks around the sites) comes close to
// the file's limit of charted chunks: the largest of the benchmarks' colonies charted in full (a
// larger one laid out so far apart charts no more than the limit).
const std::string& limit_colony_file() {
    static const std::string path = [] {
        const std::string p = temp_save("bench_world_save_limit.col");
        std::string error;
        if (!make_colony(11000)->save_to_file(p, &error)) std::fprintf(stderr, "%s\n", error.c_str());
        return p;
    }();
    return path;
}

void BM_LoadColonyAtTheLimitIntoNewWorld(benchmark::State& state) { load_into_new_world(state, limit_colony_file()); }
BENCHMARK(BM_LoadColonyAtTheLimitIntoNewWorld)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);

void BM_LoadLargeColonyIntoRunningGame(benchmark::State& state) {
    auto w = std::make_unique<ColonyWorld>();
    w->catalog = grown_colony().catalog;
    load_into_running_game(state, large_colony_file(), *w);
}
BENCHMARK(BM_LoadLargeColonyIntoRunningGame)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// ---- a file at every limit at once ----

// The peak of the process's resident memory since the last reset, in bytes (0 where the system
// does not tell), and its reset to the memory in use now.
uint64_t peak_resident_bytes() {
    std::ifstream status("/proc/self/status");
    std::string key;
    while (status >> key) {
        if (key == "VmHWM:") {
            uint64_t kb = 0;
            status >> kb;
            return kb * 1024;
        }
        status.ignore(1 << 20, '\n');
    }
    return 0;
}
bool reset_peak_resident() {
    std::ofstream clear("/proc/self/clear_refs");
    clear << "5";
    return static_cast<bool>(clear.flush());
}

const std::string& file_at_every_limit() {
    static const std::string path = [] {
        const std::string p = temp_save("bench_world_save_every_limit.col");
        std::ofstream f(p, std::ios::binary);
        f << file_at_every_limit_text(grown_colony().catalog);
        return p;
    }();
    return path;
}

// The files at every limit laid out over the land in other ways (LimitFileLayout), by number: 0 the
// game's own way (the file above); 1 sites apart; 2 charted tiles one a chunk; 3 journals one tile
// a chunk with every party home; 4 all of those at once; 5 sites close together, listed from the
// south, with nothing charted, so that their sight charts the chart's limit; 6 journals one tile a
// chunk with the parties out on uncharted land, apart, seeing as far as a file lets them.
const char* const kSpreadNames[] = {"packed", "sites_apart", "fog_apart", "journals_apart_home", "all_apart",
                                    "sight_northward", "journals_apart_far_sighted"};
LimitFileLayout spread_layout(int64_t which) {
    using Sites = LimitFileLayout::Sites;
    using Fog = LimitFileLayout::Fog;
    LimitFileLayout l;
    if (which == 1 || which == 4) l.sites = Sites::APART;
    if (which == 2 || which == 4) l.fog = Fog::ONE_A_CHUNK;
    if (which == 3 || which == 4) l.journals_apart = l.parties_home = true;
    if (which == 5) {
        l.sites = Sites::CLOSE_NORTHWARD;
        l.fog = Fog::NONE;
    }
    if (which == 6) l.journals_apart = l.parties_far_sighted = true;
    return l;
}
const std::string& file_spread_apart(int64_t which) {
    static std::map<int64_t, std::string> paths;
    auto it = paths.find(which);
    if (it != paths.end()) return it->second;
    if (which == 0) return paths[0] = file_at_every_limit();
    const std::string p = temp_save((std::string("bench_world_save_") + kSpreadNames[which] + ".col").c_str());
    std::ofstream f(p, std::ios::binary);
    f << file_at_every_limit_text(grown_colony().catalog, spread_layout(which));
    return paths[which] = p;
}

// One load of `path` as the interface's load does it (a fresh world holding only a copy of the
// catalog), timed within the benchmark's loop: the timing runs on entry and is paused on return.
// The peak of resident memory is -1 where the system does not report it; no world, the benchmark
// skipped, when the file is refused.
struct TimedLoad {
    std::unique_ptr<ColonyWorld> world;
    double seconds = 0;
    bool peak_known = false;
    double peak_bytes = -1.0;
};
TimedLoad load_timed(benchmark::State& state, const std::string& path, const Catalog& catalog) {
    TimedLoad t;
    state.PauseTiming();
    t.peak_known = reset_peak_resident();
    const auto start = std::chrono::steady_clock::now();
    state.ResumeTiming();
    t.world = std::make_unique<ColonyWorld>();
    t.world->catalog = catalog;
    std::string error;
    const bool loaded = t.world->load_from_file(path, &error);
    state.PauseTiming();
    t.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    t.peak_bytes = t.peak_known ? static_cast<double>(peak_resident_bytes()) : -1.0;
    if (!loaded) {
        state.SkipWithError(("load failed: " + error).c_str());
        t.world.reset();
    }
    return t;
}

// Loads the file at every limit as the interface's load does: into a fresh world that holds only
// a copy of the catalog. Reports the seconds, the peak of resident memory during the load (the
// catalog and the file's text included) and the file's size.
void BM_LoadFileAtEveryLimit(benchmark::State& state) {
    const std::string& path = file_at_every_limit();
    const Catalog& catalog = grown_colony().catalog;
    double seconds = 0, peak = 0;
    for (auto _ : state) {
        TimedLoad load = load_timed(state, path, catalog);
        if (!load.world) break;
        seconds = load.seconds;
        peak = load.peak_bytes;
        load.world.reset();
        state.ResumeTiming();
    }
    state.counters["seconds"] = seconds;
    state.counters["peak_MB"] = peak < 0 ? -1.0 : peak / (1024.0 * 1024.0);
    state.counters["file_MB"] = static_cast<double>(std::filesystem::file_size(path)) / (1024.0 * 1024.0);
}
BENCHMARK(BM_LoadFileAtEveryLimit)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);

// The files at every limit side by side, the game's own and those laid out otherwise
// (file_spread_apart): each loaded as the interface loads it, then its first game hour run.
// Reports the seconds, the peak of resident memory (of the load, then of the load and the hour)
// and the chunks the terrain holds, after the load and after the hour. Run one file a process
// (--benchmark_filter=BM_LoadFileAtEveryLimitSpreadApart/N/) under /usr/bin/time -v for the
// process's own peak.
void BM_LoadFileAtEveryLimitSpreadApart(benchmark::State& state) {
    const std::string& path = file_spread_apart(state.range(0));
    const Catalog& catalog = grown_colony().catalog;
    double seconds = 0, peak = 0, hour_seconds = 0, hour_peak = 0;
    size_t chunks = 0, hour_chunks = 0;
    for (auto _ : state) {
        TimedLoad load = load_timed(state, path, catalog);
        if (!load.world) break;
        std::unique_ptr<ColonyWorld>& w = load.world;
        seconds = load.seconds;
        peak = load.peak_bytes;
        chunks = w->terrain.chunks.size();
        const auto start = std::chrono::steady_clock::now();
        w->tick_hour();
        hour_seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        hour_peak = load.peak_known ? static_cast<double>(peak_resident_bytes()) : -1.0;
        hour_chunks = w->terrain.chunks.size();
        w.reset();
        state.ResumeTiming();
    }
    state.SetLabel(kSpreadNames[state.range(0)]);
    state.counters["seconds"] = seconds;
    state.counters["peak_MB"] = peak < 0 ? -1.0 : peak / (1024.0 * 1024.0);
    state.counters["chunks"] = static_cast<double>(chunks);
    state.counters["hour_seconds"] = hour_seconds;
    state.counters["with_hour_peak_MB"] = hour_peak < 0 ? -1.0 : hour_peak / (1024.0 * 1024.0);
    state.counters["hour_chunks"] = static_cast<double>(hour_chunks);
    state.counters["file_MB"] = static_cast<double>(std::filesystem::file_size(path)) / (1024.0 * 1024.0);
}
BENCHMARK(BM_LoadFileAtEveryLimitSpreadApart)->DenseRange(0, 6)->Unit(benchmark::kMillisecond)->UseRealTime()
    ->Iterations(1);

}  // namespace
