// Long-run soak of the simulation: years of the sandbox colony hour by hour, saved and loaded along
// the way, checking that the world's lists stay bounded and that memory stays flat.
//
// Usage: soak_world [years] [save folder]   (run from the repository root; `make soak`)
#include "world.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

using namespace colony;

namespace {

// Resident memory of this process in MiB.
double resident_mib() {
    std::FILE* f = std::fopen("/proc/self/statm", "r");
    if (!f) return 0;
    long pages_total = 0, pages_resident = 0;
    if (std::fscanf(f, "%ld %ld", &pages_total, &pages_resident) != 2) pages_resident = 0;
    std::fclose(f);
    return static_cast<double>(pages_resident) * static_cast<double>(::sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

int failures = 0;

void check(bool ok, const char* what, long hour) {
    if (ok) return;
    ++failures;
    std::fprintf(stderr, "soak: hour %ld: %s\n", hour, what);
}

// The bounds every hour must keep.
void check_bounds(const ColonyWorld& w, size_t people, long hour) {
    check(w.log.size() <= 400, "the colony log holds more than 400 lines", hour);
    check(w.benchmarks.size() <= 64, "more than 64 survey benchmarks", hour);
    check(w.people.size() == people, "the number of colonists changed", hour);
    check(w.history_index >= 0 && w.history_index < 168, "history index out of its ring", hour);
    check(w.hour >= 0 && w.hour <= 23 && w.day >= 1 && w.day <= 360, "clock out of range", hour);
    for (const RouteWire& r : w.routes) check(r.packets.size() <= 24, "a route carries more than 24 consignments", hour);
}

}  // namespace

int main(int argc, char** argv) {
    const int years = argc > 1 ? std::atoi(argv[1]) : 10;
    const std::string folder = argc > 2 ? argv[2] : (std::filesystem::temp_directory_path() / "quelmaron_soak").string();
    const std::string save_path = folder + "/soak.col";

    ColonyWorld w;
    std::string err;
    if (!w.init("data/colony.tsv", kDefaultTerrainSeed, &err)) {
        std::fprintf(stderr, "soak: cannot load the catalog: %s\n", err.c_str());
        return 2;
    }
    // Immortal colonists (the terminal's directive) keep every step of the hour at work for all the
    // years, whatever the colony's stores would allow.
    w.immortal_colonists = true;
    const size_t people = w.people.size();
    const size_t sites = w.sites.size();
    const long hours = static_cast<long>(years) * 360 * 24;
    double mib_after_first_year = 0;
    double mib_peak = 0;
    long saves = 0, loads = 0;
    std::printf("soak: %d years (%ld hours) of the sandbox, %zu colonists, %zu sites\n", years, hours, people, sites);
    for (long h = 1; h <= hours; ++h) {
        w.tick_hour();
        check_bounds(w, people, h);
        if (h % (24 * 30) == 0) {  // every game month: save
            if (!w.save_to_file(save_path, &err)) check(false, err.c_str(), h);
            ++saves;
        }
        if (h % (24 * 90) == 0) {  // every game season: load what was saved
            if (!w.load_from_file(save_path, &err)) check(false, err.c_str(), h);
            ++loads;
            check(w.sites.size() == sites, "a load changed the number of sites", h);
            check_bounds(w, people, h);
        }
        if (h % (24 * 360) == 0) {
            double mib = resident_mib();
            if (h == 24 * 360) mib_after_first_year = mib;
            if (mib > mib_peak) mib_peak = mib;
            std::printf("soak: year %ld  alive %d  lost %d  sites %zu  routes %zu  log %zu  scouts %zu  rss %.1f MiB\n",
                        h / (24 * 360), w.alive_count, w.colony_lost ? 1 : 0, w.sites.size(), w.routes.size(),
                        w.log.size(), w.scouts.size(), mib);
            std::fflush(stdout);
        }
    }
    // Memory is flat when the later years add little to what the first year settled at.
    if (years > 1 && mib_peak > mib_after_first_year + 64.0) {
        std::fprintf(stderr, "soak: memory grew from %.1f MiB after the first year to %.1f MiB\n", mib_after_first_year,
                     mib_peak);
        ++failures;
    }
    check(!w.colony_lost && w.alive_count == static_cast<int>(people), "immortal colonists died", hours);
    std::filesystem::remove(save_path);
    std::printf("soak: %ld saves, %ld loads, %d failures\n", saves, loads, failures);
    return failures == 0 ? 0 : 1;
}
