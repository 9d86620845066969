// Fuzz target: mounting an asset pack from arbitrary bytes and reading every entry its index names.
#include "asset_pack.h"

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace {

std::string input_path() {
    static std::string path = "/tmp/fuzz_pack_" + std::to_string(::getpid()) + ".pak";
    return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string path = input_path();
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return 0;
    std::fwrite(data, 1, size, f);
    std::fclose(f);
    {
        colony::VFS vfs;  // a reader of its own, so every input mounts afresh
        vfs.mount(path);
        std::vector<std::string> names;
        for (const auto& [name, entry] : vfs.entries) names.push_back(name);
        std::vector<uint8_t> bytes;
        for (const std::string& name : names) {
            // Only names inside the pack: a loose file of that name is not the pack's business.
            if (vfs.entries.count(name)) vfs.read_bytes(name, bytes);
        }
    }
    std::remove(path.c_str());
    return 0;
}
