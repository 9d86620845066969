// Benchmarks of the console's hourly rule evaluation: 200 reactive rules on the grown colony (about 1,000 sites), quiet and latched.
#include "qlm_terminal.h"
#include "bench_colonies.h"
#include "world.h"

#include <benchmark/benchmark.h>

#include <string>

using namespace colony;

namespace {

// Colony-wide names, site properties by number and a name the world does not know, in turn.
const std::string kProperties[] = {"water", "kcal", "fuel", "timber", "pop",     "som.temp", "shelter",
                             "tbw",   "#17.stock", "#500.eff", "#900.output", "nonsense"};

// 200 rules over the grown colony after one world hour. `holding` arms conditions that hold
// (each is latched by a first evaluation, so no command runs while timing); otherwise none holds.
void run_rules(benchmark::State& state, bool holding) {
    auto w = bench::make_grown(48);
    w->tick_hour();
    QLMTerminal t;
    t.init(w.get());
    const size_t n = sizeof kProperties / sizeof kProperties[0];
    const std::string op = holding ? ">" : "<";
    for (int i = 0; i < 200; ++i) {
        PersistentRule r;
        r.id = i + 1;
        r.property = kProperties[size_t(i) % n];
        r.op = op;
        r.threshold = -1.0f;
        r.command = "status";
        w->rules.push_back(r);
    }
    t.tick_hour();   // latches the holding rules (their one firing is not timed)
    t.clear();
    for (auto _ : state) {
        t.tick_hour();
        benchmark::DoNotOptimize(w->rules.data());
    }
    state.counters["rules"] = static_cast<double>(w->rules.size());
    state.counters["sites"] = static_cast<double>(w->sites.size());
    state.counters["lines"] = static_cast<double>(t.log.size());
}

void BM_Rules200QuietGrown(benchmark::State& state) { run_rules(state, false); }
BENCHMARK(BM_Rules200QuietGrown)->Unit(benchmark::kMicrosecond);

void BM_Rules200LatchedGrown(benchmark::State& state) { run_rules(state, true); }
BENCHMARK(BM_Rules200LatchedGrown)->Unit(benchmark::kMicrosecond);

}  // namespace
