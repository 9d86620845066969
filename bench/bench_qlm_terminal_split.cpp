// Benchmarks of running a typed line cut into many commands: lines of ";" and of "&&" from 1 KB to 1 MB, whose time grows with the line's length alone.
#include "qlm_terminal.h"

#include <benchmark/benchmark.h>

#include <string>

using namespace colony;

namespace {

// A line of up to range(0) bytes made of `piece` again and again: every piece is empty or a verb
// of no world (the console has none), so the time is the cutting of the line and its replies.
void run_split(benchmark::State& state, const std::string& piece) {
    std::string line;
    while (line.size() + piece.size() <= static_cast<size_t>(state.range(0))) line += piece;
    QLMTerminal t;
    for (auto _ : state) {
        t.execute(line);
        t.history.clear();
    }
    state.SetComplexityN(state.range(0));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(line.size()));
}

// Only separators: nothing runs, every piece is empty.
void BM_SplitLineOfSemicolons(benchmark::State& state) { run_split(state, ";"); }
BENCHMARK(BM_SplitLineOfSemicolons)->RangeMultiplier(8)->Range(1 << 10, 1 << 20)->Complexity()->Unit(benchmark::kMillisecond);

// A command between the separators, with its reply.
void BM_SplitLineOfCommands(benchmark::State& state) { run_split(state, "x;;"); }
BENCHMARK(BM_SplitLineOfCommands)->RangeMultiplier(8)->Range(1 << 10, 1 << 20)->Complexity()->Unit(benchmark::kMillisecond);

void BM_SplitLineOfAmpersands(benchmark::State& state) { run_split(state, " && &&x"); }
BENCHMARK(BM_SplitLineOfAmpersands)->RangeMultiplier(8)->Range(1 << 10, 1 << 20)->Complexity()->Unit(benchmark::kMillisecond);

}  // namespace
