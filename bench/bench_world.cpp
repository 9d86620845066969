// Benchmarks of the colony simulation: one game hour of the sandbox and of grown colonies, a new game,
// and saving and loading each.
#include "world.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

using namespace colony;

namespace {

const char* catalog_path() { return COLONY_SOURCE_DIR "/data/colony.tsv"; }

std::unique_ptr<ColonyWorld> make_sandbox() {
    auto w = std::make_unique<ColonyWorld>();
    std::string err;
    if (!w->init(catalog_path(), kDefaultTerrainSeed, &err)) {
        std::fprintf(stderr, "catalog: %s\n", err.c_str());
        std::exit(1);
    }
    // The benchmarks run the colony for many game years; immortal colonists keep every step of
    // the hour at work instead of timing a lost colony that does nothing.
    w->immortal_colonists = true;
    return w;
}

// Grows a colony out of copies of the sandbox layout: `clusters` copies of its sites on a grid
// 70 by 50 tiles apart, each wired like the original, and each copy also fed by the one before
// it along the first eleven of the layout's routes. About 21 sites, 31 routes and 21 colonists
// a copy.
std::unique_ptr<ColonyWorld> make_grown(int clusters) {
    auto w = make_sandbox();
    struct Spot {
        EndpointRef ep;
        float dx, dy;
        float stock;
    };
    std::vector<Spot> layout;
    for (const SiteNode& s : w->sites) {
        EndpointRef ep;
        ep.kind = s.kind;
        ep.index = s.catalog_index;
        layout.push_back({ep, s.x - w->base_x, s.y - w->base_y, s.stock});
    }
    std::vector<std::pair<int, int>> wires;
    for (const RouteWire& r : w->routes) wires.emplace_back(r.from_site, r.to_site);

    w->sites.clear();
    w->routes.clear();
    w->scouts.clear();
    w->populate_colonists(clusters * static_cast<int>(layout.size()));
    const int n = static_cast<int>(layout.size());
    for (int c = 0; c < clusters; ++c) {
        float ox = w->base_x + static_cast<float>((c % 7) * 70 - 210);
        float oy = w->base_y + static_cast<float>((c / 7) * 50 - 150);
        for (const Spot& s : layout) {
            int si = w->place_site(s.ep, ox + s.dx, oy + s.dy, true);
            w->sites[si].stock = s.stock;
        }
        for (auto [a, b] : wires) w->connect_sites(c * n + a, c * n + b);
        if (c > 0) {
            for (size_t k = 0; k < wires.size() && k < 11; ++k)
                w->connect_sites((c - 1) * n + wires[k].first, c * n + wires[k].second);
        }
    }
    w->dispatch_scout(w->base_x - 28.0f, w->base_y + 18.0f, true);
    w->reset_histories();
    return w;
}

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
