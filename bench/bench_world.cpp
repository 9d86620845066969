// Benchmarks of the colony simulation: one game hour of the sandbox, of grown colonies (about 100,
// 1,000 and 10,000 sites) and of the colonies by size (1,000 to 20,000 sites, and 1,000 with most
// of it switched off), the hour's scale in one run, a new game and a load, warm and cold, and saving.
#include "world.h"
#include "bench_colonies.h"

#include <benchmark/benchmark.h>

#include <time.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

using namespace colony;
using colony::bench::catalog_path;
using colony::bench::make_colony;
using colony::bench::make_grown;
using colony::bench::make_sandbox;
using colony::bench::switch_off_most_sites;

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

// The colonies by size (bench_colonies.h), a day on.
void BM_ColonyHour(benchmark::State& state) {
    auto w = make_colony(static_cast<int>(state.range(0)));
    for (int h = 0; h < 24; ++h) w->tick_hour();
    for (auto _ : state) w->tick_hour();
    state.counters["sites"] = static_cast<double>(w->sites.size());
    state.counters["routes"] = static_cast<double>(w->routes.size());
    state.counters["people"] = static_cast<double>(w->people.size());
}
BENCHMARK(BM_ColonyHour)->ArgName("sites")->Arg(1000)->Arg(2000)->Arg(5000)->Arg(10000)->Arg(20000)
    ->Unit(benchmark::kMicrosecond);

// The colony of 1,000 sites with nine sites in ten switched off.
void BM_ColonyHourMostlyOff(benchmark::State& state) {
    auto w = make_colony(static_cast<int>(state.range(0)));
    switch_off_most_sites(*w);
    for (int h = 0; h < 24; ++h) w->tick_hour();
    for (auto _ : state) w->tick_hour();
    state.counters["sites"] = static_cast<double>(w->sites.size());
}
BENCHMARK(BM_ColonyHourMostlyOff)->ArgName("sites")->Arg(1000)->Unit(benchmark::kMicrosecond);

// The days of supply alone, as the hour works them out, in the colonies by size with mortal
// colonists (immortal ones draw nothing, and their days are not worked out store by store).
void BM_SupplyDays(benchmark::State& state) {
    auto w = make_colony(static_cast<int>(state.range(0)));
    w->immortal_colonists = false;
    for (int h = 0; h < 24; ++h) w->tick_hour();
    const SupplyDraw draw = w->caches.hour_draw;
    for (auto _ : state) benchmark::DoNotOptimize(w->supply_days(draw));
    state.counters["sites"] = static_cast<double>(w->sites.size());
}
BENCHMARK(BM_SupplyDays)->ArgName("sites")->Arg(1000)->Arg(10000)->Arg(20000)->Unit(benchmark::kMicrosecond);

// The processor time of this thread, in microseconds: what the hours cost whatever else the
// machine runs meanwhile.
double thread_cpu_us() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e6 + static_cast<double>(t.tv_nsec) * 1e-3;
}

// The hour's scale in one run: the hours of the colonies of 1,000, 10,000 and 20,000 sites and of
// the colony of 1,000 with nine sites in ten switched off, timed in turns (so that the machine's
// load weighs on all alike) in the thread's processor time, and their ratios. Each figure is the
// fastest of the turns' hours (the least disturbed); the ratios of the median turns are given
// beside them.
void BM_HourScaleSummary(benchmark::State& state) {
    struct Colony {
        const char* name;
        std::unique_ptr<ColonyWorld> w;
        int hours_a_turn;
        std::vector<double> us;
    };
    std::vector<Colony> colonies;
    colonies.push_back({"1k", make_colony(1000), 40, {}});
    colonies.push_back({"10k", make_colony(10000), 4, {}});
    colonies.push_back({"20k", make_colony(20000), 2, {}});
    colonies.push_back({"1k_off", make_colony(1000), 40, {}});
    switch_off_most_sites(*colonies.back().w);
    for (Colony& c : colonies)
        for (int h = 0; h < 24; ++h) c.w->tick_hour();
    for (auto _ : state) {
        for (int turn = 0; turn < 25; ++turn) {
            for (Colony& c : colonies) {
                const double t0 = thread_cpu_us();
                for (int h = 0; h < c.hours_a_turn; ++h) c.w->tick_hour();
                c.us.push_back((thread_cpu_us() - t0) / c.hours_a_turn);
            }
        }
    }
    auto fastest = [](std::vector<double> v) { return *std::min_element(v.begin(), v.end()); };
    auto median = [](std::vector<double> v) {
        std::nth_element(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(v.size() / 2), v.end());
        return v[v.size() / 2];
    };
    for (const Colony& c : colonies) state.counters[std::string("us_") + c.name] = fastest(c.us);
    const double one = fastest(colonies[0].us), one_median = median(colonies[0].us);
    state.counters["ratio_10k_1k"] = fastest(colonies[1].us) / one;
    state.counters["ratio_20k_1k"] = fastest(colonies[2].us) / one;
    state.counters["ratio_off_full"] = fastest(colonies[3].us) / one;
    state.counters["median_ratio_10k_1k"] = median(colonies[1].us) / one_median;
    state.counters["median_ratio_20k_1k"] = median(colonies[2].us) / one_median;
    state.counters["median_ratio_off_full"] = median(colonies[3].us) / one_median;
}
BENCHMARK(BM_HourScaleSummary)->Iterations(1)->Unit(benchmark::kMillisecond);

// The steps of the hour one by one, in the order tick_hour runs them, in the same four colonies:
// each step's processor time per hour (the fastest of the turns) as a counter named by colony and
// step, to find the steps whose cost grows faster than the colony or stays when sites are off.
// The clock moves as tick_hour moves it; the history rows are left out (a fixed 18 samples).
void BM_HourSteps(benchmark::State& state) {
    using Step = void (*)(ColonyWorld&);
    struct Named {
        const char* name;
        Step step;
    };
    static const Named kSteps[] = {
        {"weather", [](ColonyWorld& w) { w.update_weather(); }},
        {"fog", [](ColonyWorld& w) { w.update_fog_and_scouts(); }},
        {"signals", [](ColonyWorld& w) { w.update_signals_and_gates(); }},
        {"routes", [](ColonyWorld& w) { w.update_routes_and_packets(); }},
        {"production", [](ColonyWorld& w) { w.update_sites_and_production(); }},
        {"people", [](ColonyWorld& w) { w.update_people_physiology(); }},
        {"ledger", [](ColonyWorld& w) { w.update_global_ledger(w.caches.routes_transit); }},
        {"tech", [](ColonyWorld& w) { w.update_tech_and_commissions(); }},
    };
    constexpr size_t kStepCount = sizeof kSteps / sizeof kSteps[0];
    struct Colony {
        const char* name;
        std::unique_ptr<ColonyWorld> w;
        int hours_a_turn;
        std::array<double, kStepCount> best;
    };
    std::vector<Colony> colonies;
    colonies.push_back({"1k", make_colony(1000), 20, {}});
    colonies.push_back({"10k", make_colony(10000), 2, {}});
    colonies.push_back({"20k", make_colony(20000), 1, {}});
    colonies.push_back({"1k_off", make_colony(1000), 20, {}});
    switch_off_most_sites(*colonies.back().w);
    for (Colony& c : colonies) {
        for (int h = 0; h < 24; ++h) c.w->tick_hour();
        c.best.fill(1e300);
    }
    for (auto _ : state) {
        for (int turn = 0; turn < 15; ++turn) {
            for (Colony& c : colonies) {
                std::array<double, kStepCount> us{};
                for (int h = 0; h < c.hours_a_turn; ++h) {
                    ColonyWorld& w = *c.w;
                    w.hours_elapsed += 1;
                    if (++w.hour >= 24) {
                        w.hour = 0;
                        w.day += 1;
                    }
                    if (w.day > 360) {
                        w.day = 1;
                        w.year += 1;
                    }
                    for (size_t k = 0; k < kStepCount; ++k) {
                        const double t0 = thread_cpu_us();
                        kSteps[k].step(w);
                        us[k] += thread_cpu_us() - t0;
                    }
                    w.history_index = (w.history_index + 1) % kHistoryLength;
                }
                for (size_t k = 0; k < kStepCount; ++k) c.best[k] = std::min(c.best[k], us[k] / c.hours_a_turn);
            }
        }
    }
    for (const Colony& c : colonies)
        for (size_t k = 0; k < kStepCount; ++k)
            state.counters[std::string(c.name) + "_" + kSteps[k].name] = c.best[k];
}
BENCHMARK(BM_HourSteps)->Iterations(1)->Unit(benchmark::kMillisecond);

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
