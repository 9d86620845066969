// Benchmarks of the console's status reports on the grown colony (about 1,000 sites): the colony report, a tile report, a site report and an unresolved target.
#include "qlm_terminal.h"
#include "bench_colonies.h"
#include "world.h"

#include <benchmark/benchmark.h>

#include <string>

using namespace colony;

namespace {

// One command on the grown colony, the scrollback emptied before each run so it never reaches
// its bound (dropping old lines is not what is measured).
void run_status(benchmark::State& state, const std::string& command) {
    auto w = bench::make_grown(48);
    QLMTerminal t;
    t.init(w.get());
    for (auto _ : state) {
        t.clear();
        t.exec_single_command(command);
        benchmark::DoNotOptimize(t.log.size());
    }
    state.counters["sites"] = static_cast<double>(w->sites.size());
    state.counters["lines"] = static_cast<double>(t.log.size());
}

void BM_StatusColonyGrown(benchmark::State& state) { run_status(state, "status"); }
BENCHMARK(BM_StatusColonyGrown)->Unit(benchmark::kMicrosecond);

// The tile report walks every site for those within reach of the cell.
void BM_StatusTileGrown(benchmark::State& state) { run_status(state, "status M13"); }
BENCHMARK(BM_StatusTileGrown)->Unit(benchmark::kMicrosecond);

// A site report by number, and a word that names nothing: the lookup runs through every site's
// names before the error line.
void BM_StatusSiteGrown(benchmark::State& state) { run_status(state, "status #500"); }
BENCHMARK(BM_StatusSiteGrown)->Unit(benchmark::kMicrosecond);

void BM_StatusUnresolvedGrown(benchmark::State& state) { run_status(state, "status no-such-site"); }
BENCHMARK(BM_StatusUnresolvedGrown)->Unit(benchmark::kMicrosecond);

}  // namespace
