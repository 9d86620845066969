// Fuzz target: the catalog loader on arbitrary file contents, then every connection query between a
// few of the records it made.
#include "catalog.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    colony::Catalog cat;
    std::string error;
    std::string text(reinterpret_cast<const char*>(data), size);
    if (!cat.load_from_tsv_content(text, &error)) return 0;
    // Wire a handful of endpoints to one another, the way placing and wiring sites does.
    std::vector<colony::EndpointRef> eps;
    for (size_t i = 0; i < cat.roles.size() && i < 6; ++i) eps.push_back({colony::EndpointKind::ROLE, int32_t(i)});
    for (size_t i = 0; i < cat.stocks.size() && i < 3; ++i) eps.push_back({colony::EndpointKind::STOCK, int32_t(i)});
    for (size_t i = 0; i < cat.envs.size() && i < 3; ++i) eps.push_back({colony::EndpointKind::ENV, int32_t(i)});
    for (const auto& a : eps)
        for (const auto& b : eps) {
            colony::ConnectionEval e = cat.evaluate_connection(a, b);
            (void)e;
            auto all = cat.list_all_connection_modes(a, b);
            if (all.empty()) __builtin_trap();
        }
    return 0;
}
