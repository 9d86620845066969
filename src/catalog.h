// The colony catalog: units, goods, stocks, sources, roles, pins and reference links, and the connection rules.
#pragma once

#include <cstdint>

namespace colony {

// ---- Small enumerations shared with the terrain and the world (one byte each) ----

enum class EndpointKind : uint8_t { ROLE = 0, STOCK = 1, ENV = 2 };

enum class LinkKind : uint8_t { MATERIAL = 0, MECH_WORK = 1, SIGNAL = 2, COMMAND = 3, PERSONNEL = 4 };

enum class MediumKind : uint8_t {
    HAND = 0, BARROW = 1, WAGON = 2, FLUME = 3, PIPE = 4, SHAFT = 5, HARNESS = 6,
    VOICE = 7, RUNNER = 8, FLAG = 9, BELL = 10, HEAD = 11, AIR = 12
};

enum class CompatTier : uint8_t {
    CANONICAL_BLUEPRINT = 0, EXACT_COMMODITY = 1, LOGISTICS_RELAY = 2,
    PHYSICAL_SUBSTITUTE = 3, ENGINEERING_HOOK = 4, IMPROVISED_BRIGADE = 5
};

enum class TerrainAffinity : uint8_t {
    ANY = 0, FOREST = 1, RIVER = 2, CLAY_FEN = 3, LIMESTONE = 4, IRON_ORE = 5, ARABLE = 6, WIND_RIDGE = 7
};

}  // namespace colony
