// Benchmarks of the catalog: loading (warm, and the first load of a process), and evaluating connections between many endpoint pairs while wiring.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "catalog.h"

using namespace colony;

namespace {

// A catalog of the shipped size (24 units, 1,684 roles, 3,537 links, 32 stockpiles) when
// data/colony.tsv is not there yet.
std::string synthetic_catalog() {
    static const char* const units[] = {"WATER", "TIMBER", "THERMAL", "FOUNDRY", "AGRICULTURE", "LIVESTOCK",
                                        "FOOD_PROCESSING", "POPULATION", "HEALTH", "SANITATION", "STRUCTURAL",
                                        "CERAMICS", "MACHINERY", "TRANSPORT", "TIME", "SIGNAL", "GOVERNANCE",
                                        "TEXTILE", "LEATHER", "MINING", "QUARRY", "FISHERY", "STORES", "SURVEY"};
    static const char* const goods[] = {"LOG", "FIREWOOD", "CHARCOAL", "SMOKE", "RAW_WATER", "POTABLE_WATER",
                                        "BREAD", "GRAIN", "FLOUR", "TOOLS", "IRON", "IRON_ORE", "STONE", "CLAY",
                                        "BRICK", "WOOL", "CLOTH", "MEAT", "FISH", "ASH", "COMPOST", "MECHANICAL_WORK",
                                        "DRAFT_WORK", "LIME", "MORTAR", "ALE", "OIL", "CANDLE", "SOAP", "HIDE"};
    static const char* const titles[] = {"Feller", "Kiln Stoker", "Barrow Carrier", "Bell Keeper", "Saw Mill",
                                         "Brew Vat", "Nurse", "Well Digger", "Clay Digger", "Forge Smith",
                                         "Plow Hand", "Tally Clerk", "Cook", "Weaver", "Quarry Hewer", "Runner"};
    // Role lines take their unit by index modulo n_units (24), so role 25 falls under TIMBER; link
    // goods are drawn modulo n_goods (30).
    const size_t n_units = std::size(units), n_goods = std::size(goods);
    std::string t;
    // Each record is one line: a kind letter, then tab-separated fields. Units write their code
    // twice, and goods add the unit "kg" and a value of 1.
    for (const char* u : units) t += std::string("U\t") + u + "\t" + u + "\n";
    for (const char* g : goods) t += std::string("G\t") + g + "\t" + g + "\tkg\t1\n";
    // Links reach the 32 stockpiles with a "$" prefix and the 12 E records with a "~" prefix; the
    // endpoint lambda below draws their numbers from the same ranges.
    for (int s = 0; s < 32; ++s) t += "S\tSTORE_" + std::to_string(s) + "\tStore\t0.01\n";
    for (int e = 0; e < 12; ++e) t += "E\tSOURCE_" + std::to_string(e) + "\n";
    // A fixed seed makes every run build the same text. next() takes one linear congruential step;
    // the comma expression stores the new seed, then yields it shifted right by 8, dropping the
    // low bits.
    uint32_t seed = 12345;
    auto next = [&seed] { return seed = seed * 1664525u + 1013904223u, seed >> 8; };
    const int roles = 1684, links = 3537;
    // Each role gets a random title and a value from 1 to 6, because 1 + next() % 6 spans exactly
    // that range.
    for (int r = 0; r < roles; ++r)
        t += "R\tROLE_" + std::to_string(r) + "\t" + units[r % n_units] + "\tSection\t" +
             titles[next() % std::size(titles)] + "\t" + std::to_string(1 + next() % 6) + "\tDAY\tPROCESS\twork\n";
    // The index k picks both the kind and its medium, so M links pair with HAND, BARROW or WAGON,
    // S with PIPE, C with VOICE and W with SHAFT. Three of the six entries are M, so about half
    // the links are M.
    static const char* const kinds[] = {"M", "M", "M", "S", "C", "W"};
    static const char* const media[] = {"HAND", "BARROW", "WAGON", "PIPE", "VOICE", "SHAFT"};
    for (int l = 0; l < links; ++l) {
        // v spans 0..99. Values 0..7 (8%) give a stockpile, 8..9 (2%) give an E source, and the
        // rest give a role; a false argument always gives a role.
        auto endpoint = [&](bool may_be_store) {
            uint32_t v = next() % 100;
            if (may_be_store && v < 8) return "$STORE_" + std::to_string(next() % 32);
            if (may_be_store && v < 10) return "~SOURCE_" + std::to_string(next() % 12);
            return "ROLE_" + std::to_string(next() % roles);
        };
        // Each declarator is a full-expression, so from draws before to, and the text comes out
        // the same every run.
        const std::string from = endpoint(true), to = endpoint(true);
        const uint32_t k = next() % std::size(kinds);
        // Quantities run from 1 to 400. Only M links (k < 3) name a good; the other kinds leave
        // that last field empty.
        t += "L\t" + from + "\t" + to + "\t" + kinds[k] + "\t" + std::to_string(1 + next() % 400) + "\tkg\t" +
             media[k] + "\tflow\t0\t" + (k < 3 ? goods[next() % n_goods] : "") + "\n";
    }
    return t;
}

// Reads the shipped file in 64 KiB chunks. A missing file and an empty file both fall back to the
// synthetic catalog.
std::string catalog_text() {
    std::string text;
    const std::string path = std::string(COLONY_SOURCE_DIR) + "/data/colony.tsv";
    if (std::FILE* f = std::fopen(path.c_str(), "rb")) {
        char buf[65536];
        size_t n;
        while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) text.append(buf, n);
        std::fclose(f);
    }
    return text.empty() ? synthetic_catalog() : text;
}

// The function-local static is built on the first call and shared by the benchmarks below. A
// refused load is only reported on stderr, and the catalog is still returned as
// load_from_tsv_content left it.
const Catalog& catalog() {
    static const Catalog c = [] {
        Catalog k;
        std::string err;
        if (!k.load_from_tsv_content(catalog_text(), &err)) std::fprintf(stderr, "catalog refused: %s\n", err.c_str());
        return k;
    }();
    return c;
}

// Roles are looked up first, then stockpiles, then E records. A code found nowhere yields a ROLE
// reference with index -1.
EndpointRef endpoint_of(const Catalog& c, const std::string& code) {
    if (auto it = c.role_by_code.find(code); it != c.role_by_code.end()) return {EndpointKind::ROLE, it->second};
    if (auto it = c.stock_by_code.find(code); it != c.stock_by_code.end()) return {EndpointKind::STOCK, it->second};
    if (auto it = c.env_by_code.find(code); it != c.env_by_code.end()) return {EndpointKind::ENV, it->second};
    return {EndpointKind::ROLE, -1};
}

// The pairs a player wires: the two ends of every link, and as many pairs of unrelated roles.
std::vector<std::pair<EndpointRef, EndpointRef>> wiring_pairs(const Catalog& c) {
    std::vector<std::pair<EndpointRef, EndpointRef>> pairs;
    for (const CanonicalLink& l : c.links) pairs.push_back({endpoint_of(c, l.from_code), endpoint_of(c, l.to_code)});
    const int n = static_cast<int>(c.roles.size());
    // The n > 0 test keeps the modulo from dividing by zero. For i = 1 with n = 1684, the pair is
    // roles 1183 and 324.
    for (size_t i = 0; i < c.links.size() && n > 0; ++i)
        pairs.push_back({{EndpointKind::ROLE, int((i * 7919) % n)}, {EndpointKind::ROLE, int((i * 104729 + 3) % n)}});
    return pairs;
}

// The text is read once, outside the loop, so only parsing is timed. The bytes processed give the
// parse rate.
void BM_LoadCatalog(benchmark::State& state) {
    const std::string text = catalog_text();
    for (auto _ : state) {
        Catalog c;
        benchmark::DoNotOptimize(c.load_from_tsv_content(text));
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}
BENCHMARK(BM_LoadCatalog)->Unit(benchmark::kMillisecond);

// The first catalog load of a process, as when the game starts: each iteration starts this
// benchmark program again in a mode that loads the catalog file once, times it, writes the time
// in nanoseconds to a file and ends.
constexpr const char* kFirstLoadCatalog = "COLONY_BENCH_FIRST_LOAD_CATALOG";
constexpr const char* kFirstLoadResult = "COLONY_BENCH_FIRST_LOAD_RESULT";

// Runs only inside the spawned program. It times one load from the file and writes the
// nanoseconds, or -1 when the load fails.
void BM_LoadCatalogFirstInProcessChild(benchmark::State& state) {
    const char* catalog_file = std::getenv(kFirstLoadCatalog);
    const char* result_file = std::getenv(kFirstLoadResult);
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        Catalog c;
        const bool ok = c.load_from_tsv(catalog_file);
        const auto t1 = std::chrono::steady_clock::now();
        if (std::FILE* f = std::fopen(result_file, "w")) {
            std::fprintf(f, "%lld\n",
                         ok ? static_cast<long long>(std::chrono::duration_cast<std::chrono::nanoseconds>(t1 - t0).count())
                            : -1LL);
            std::fclose(f);
        }
    }
}
// Registered only in the program started for it.
const bool first_load_child_registered = [] {
    if (std::getenv(kFirstLoadCatalog) && std::getenv(kFirstLoadResult))
        benchmark::RegisterBenchmark("BM_LoadCatalogFirstInProcessChild", BM_LoadCatalogFirstInProcessChild)
            ->Iterations(1);
    return true;
}();

void BM_LoadCatalogFirstInProcess(benchmark::State& state) {
    namespace fs = std::filesystem;
    // The process id in the folder name keeps simultaneous runs from sharing a result file.
    const fs::path dir = fs::temp_directory_path() / ("colony_bench_first_load_" + std::to_string(getpid()));
    fs::create_directories(dir);
    std::string catalog_file = std::string(COLONY_SOURCE_DIR) + "/data/colony.tsv";
    // Without the shipped file, the synthetic text is written out, so the child still loads a file
    // of the shipped size.
    if (!fs::exists(catalog_file)) {
        catalog_file = (dir / "colony.tsv").string();
        if (std::FILE* f = std::fopen(catalog_file.c_str(), "wb")) {
            const std::string text = synthetic_catalog();
            std::fwrite(text.data(), 1, text.size(), f);
            std::fclose(f);
        }
    }
    const std::string result_file = (dir / "result").string();
    std::vector<std::string> env_text;
    // The child inherits this environment plus the two variables. The pointers in env point into
    // env_text's strings, so they are taken only after env_text stops growing.
    for (char** e = environ; *e != nullptr; ++e) env_text.emplace_back(*e);
    env_text.push_back(std::string(kFirstLoadCatalog) + "=" + catalog_file);
    env_text.push_back(std::string(kFirstLoadResult) + "=" + result_file);
    std::vector<char*> env;
    for (std::string& e : env_text) env.push_back(e.data());
    env.push_back(nullptr);
    // The pattern must match the child's full name, which gains a "/iterations:1" suffix from
    // Iterations(1).
    std::string arg0 = "colony_bench", arg1 = "--benchmark_filter=^BM_LoadCatalogFirstInProcessChild/";
    char* argv[] = {arg0.data(), arg1.data(), nullptr};
    // The program's own report goes nowhere: only the time it writes counts.
    posix_spawn_file_actions_t quiet;
    posix_spawn_file_actions_init(&quiet);
    posix_spawn_file_actions_addopen(&quiet, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&quiet, STDERR_FILENO, "/dev/null", O_WRONLY, 0);

    for (auto _ : state) {
        // Removing the old result means a child that writes nothing reads as a failure, not as the
        // previous iteration's time.
        fs::remove(result_file);
        pid_t pid = 0;
        // On Linux, /proc/self/exe starts this same program again, as a fresh process with nothing
        // loaded.
        if (posix_spawn(&pid, "/proc/self/exe", &quiet, nullptr, argv, env.data()) != 0) {
            state.SkipWithError("cannot start the benchmark program again");
            break;
        }
        int status = 0;
        // waitpid is retried while it returns an error, such as an interrupted wait, until the
        // child has ended.
        while (waitpid(pid, &status, 0) < 0) {}
        long long ns = -1;
        if (std::FILE* f = std::fopen(result_file.c_str(), "r")) {
            if (std::fscanf(f, "%lld", &ns) != 1) ns = -1;
            std::fclose(f);
        }
        if (ns < 0) {
            state.SkipWithError("the first load failed");
            break;
        }
        // With manual time, only the load the child measured counts, not the cost of starting and
        // ending the process.
        state.SetIterationTime(static_cast<double>(ns) * 1e-9);
    }
    posix_spawn_file_actions_destroy(&quiet);
    std::error_code ec;
    fs::remove_all(dir, ec);
}
BENCHMARK(BM_LoadCatalogFirstInProcess)->UseManualTime()->Iterations(10)->Unit(benchmark::kMillisecond);

void BM_EvaluateConnection(benchmark::State& state) {
    const Catalog& c = catalog();
    const auto pairs = wiring_pairs(c);
    size_t i = 0;
    // The index wraps, so the loop visits every pair in turn: first the real link ends, then the
    // pairs of unrelated roles.
    for (auto _ : state) {
        const auto& p = pairs[i++ % pairs.size()];
        benchmark::DoNotOptimize(c.evaluate_connection(p.first, p.second));
    }
    state.counters["links"] = double(c.links.size());
}
BENCHMARK(BM_EvaluateConnection);

// The same with the link index switched off: every call scans all links.
void BM_EvaluateConnectionScanningAllLinks(benchmark::State& state) {
    // A copy, so the shared catalog keeps its index for the other benchmarks.
    Catalog c = catalog();
    c.indexed_link_count = c.links.size() + 1;
    const auto pairs = wiring_pairs(c);
    size_t i = 0;
    for (auto _ : state) {
        const auto& p = pairs[i++ % pairs.size()];
        benchmark::DoNotOptimize(c.evaluate_connection(p.first, p.second));
    }
}
BENCHMARK(BM_EvaluateConnectionScanningAllLinks);

void BM_ListAllConnectionModes(benchmark::State& state) {
    const Catalog& c = catalog();
    const auto pairs = wiring_pairs(c);
    size_t i = 0;
    for (auto _ : state) {
        const auto& p = pairs[i++ % pairs.size()];
        // Same pairs and the same cycling as BM_EvaluateConnection, so the two timings compare
        // directly.
        benchmark::DoNotOptimize(c.list_all_connection_modes(p.first, p.second));
    }
}
BENCHMARK(BM_ListAllConnectionModes);

}  // namespace
