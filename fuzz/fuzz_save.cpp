// Fuzz target: loading a save file of arbitrary content into a fresh game with the shipped catalog, then running two game hours, saving it again and loading that save.
#include "world.h"

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

namespace {

// The game as it stands after starting up, made once; every input is loaded into a copy of it, so
// that no finding depends on the inputs before it.
const colony::ColonyWorld& started_game() {
    static const colony::ColonyWorld* w = [] {
        auto* nw = new colony::ColonyWorld();
        // Run from the repository root, or name the catalog in COLONY_FUZZ_CATALOG.
        const char* given = std::getenv("COLONY_FUZZ_CATALOG");
        std::string path = given ? given : "data/colony.tsv";
        std::string err;
        if (!nw->init(path, colony::kDefaultTerrainSeed, &err)) {
            std::fprintf(stderr, "fuzz_save: cannot load the catalog: %s\n", err.c_str());
            std::abort();
        }
        return nw;
    }();
    return *w;
}

std::string temp_path(const char* what) {
    return "/tmp/fuzz_save_" + std::to_string(::getpid()) + what;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto w = std::make_unique<colony::ColonyWorld>(started_game());
    const std::string in = temp_path(".col");
    std::FILE* f = std::fopen(in.c_str(), "wb");
    if (!f) return 0;
    std::fwrite(data, 1, size, f);
    std::fclose(f);
    std::string err;
    if (w->load_from_file(in, &err)) {
        w->tick_hour();
        w->tick_hour();
        const std::string again = temp_path("_again.col");
        if (!w->save_to_file(again, &err) || !w->load_from_file(again, &err)) __builtin_trap();
        std::remove(again.c_str());
    }
    std::remove(in.c_str());
    return 0;
}
