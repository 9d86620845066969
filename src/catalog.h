// The colony catalog: units, goods, stocks, sources, roles, pins and reference links, and the connection rules.
#pragma once

// Sections:
//   1. Small enumerations (endpoint, link and medium kinds, tiers, terrain affinities)
//   2. Physical domain bits (PhysTag)
//   3. Records: UnitSpec, GoodSpec, StockSpec, EnvSpec, PinSpec, RoleSpec, CanonicalLink, EndpointRef
//   4. ConnectionEval: one way of wiring two endpoints
//   5. Catalog: the loaded records, code maps, loaders, name functions and connection rules
//   6. Text helpers used by the loader
//
// The code lives in catalog.cpp (names and helpers), catalog_load.cpp (the TSV loader),
// catalog_pins.cpp (pins built from links and rules) and catalog_connect.cpp (connection modes).

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace colony {

// ---- 1. Small enumerations shared with the terrain and the world (one byte each) ----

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

// ---- 2. Physical domains: a 32-bit set shared by goods, pins, stocks and sources ----

struct PhysTag {
    static constexpr uint32_t RAW_WATER          = 0x1;
    static constexpr uint32_t POTABLE_HYDRATION  = 0x2;
    static constexpr uint32_t GREY_LIQUOR        = 0x4;
    static constexpr uint32_t SOLID_FUEL         = 0x8;
    static constexpr uint32_t LIQUID_FUEL        = 0x10;
    static constexpr uint32_t EDIBLE_KCAL        = 0x20;
    static constexpr uint32_t RAW_CROP           = 0x40;
    static constexpr uint32_t STRUCTURAL_MASS    = 0x80;
    static constexpr uint32_t MINERAL_EARTH      = 0x100;
    static constexpr uint32_t METAL_TOOL         = 0x200;
    static constexpr uint32_t FIBER_TEXTILE      = 0x400;
    static constexpr uint32_t ORGANIC_FERTILIZER = 0x800;
    static constexpr uint32_t WASTE_HEAT_FLUE    = 0x1000;
    static constexpr uint32_t MECH_TORQUE_KWH    = 0x2000;
    static constexpr uint32_t MEDICAL_SANITARY   = 0x4000;
    static constexpr uint32_t VESSEL_CONTAINER   = 0x8000;
    static constexpr uint32_t LIVE_ANIMAL        = 0x10000;   // no display name
    static constexpr uint32_t SENSOR_SIGNAL      = 0x20000;
    static constexpr uint32_t RELAY_COMMAND      = 0x40000;
    static constexpr uint32_t PERSONNEL          = 0x80000;   // no display name
    static constexpr uint32_t UNIVERSAL_PAYLOAD  = 0x100000;
};

// ---- 3. Records (each carries its own position in its vector as `index`) ----

struct UnitSpec {
    int32_t index = 0;
    std::string code;
    std::string abbrev;              // first three characters of the code
    std::string name;
    uint32_t color = 0xffc8d0d8;
    std::vector<int32_t> role_indices;
};

struct GoodSpec {
    int32_t index = 0;
    std::string code;
    std::string name;
    std::string unit;                // unit of measure
    float quantity_value = 0.0f;
    uint32_t phys_tags = 0;          // PhysTag bits
    float kcal_per_unit = 0.0f;
    float fuel_mj_per_kg = 0.0f;
    float water_fraction = 0.0f;     // drinkable share, 0..1
    uint32_t color = 0xffd8d4c8;
};

struct StockSpec {
    int32_t index = 0;
    std::string code;
    std::string ref_code;            // "$" + code
    std::string designation;         // "STK.%02d"
    std::string label;
    float spoilage_per_day = 0.0f;   // share of the content lost per day, 0..1
    int32_t good = -1;
    uint32_t phys_tags = PhysTag::UNIVERSAL_PAYLOAD;
    float capacity = 5000.0f;
};

struct EnvSpec {
    int32_t index = 0;
    std::string code;
    std::string ref_code;            // "~" + code
    std::string designation;         // "ENV.%02d"
    int32_t good = -1;
    uint32_t phys_tags = 0;
};

struct PinSpec {
    int32_t index = 0;
    uint8_t is_input = 0;
    uint8_t is_synthetic = 0;        // 1 for a pin added by rule
    std::string name;
    LinkKind link_kind = LinkKind::MATERIAL;
    MediumKind medium = MediumKind::HAND;
    int32_t good = -1;
    uint32_t phys_tags = 0;
    float rate = 1.0f;               // amount per day
    std::string unit = "kg";
    std::string description;
    std::string peer_code;           // code of the other end of its link
    int32_t link_index = -1;         // the link it was made from
};

struct RoleSpec {
    int32_t index = 0;
    std::string code;
    std::string designation;         // e.g. "WAT.001"
    int32_t unit_index = -1;
    std::string unit_code;
    std::string section;
    std::string title;
    int32_t crew = 1;
    std::string shift;
    std::string category;
    std::string description;
    uint8_t process_class = 7;       // 0 extraction .. 7 general
    TerrainAffinity affinity = TerrainAffinity::ANY;
    bool is_carrier = false;
    bool is_signal = false;
    bool is_thermal = false;
    float workload_factor = 1.05f;
    float skill_difficulty = 0.4f;
    std::vector<PinSpec> inputs;
    std::vector<PinSpec> outputs;
};

struct CanonicalLink {
    int32_t index = 0;
    std::string from_code;           // role code, "$" + stock code or "~" + source code
    std::string to_code;
    LinkKind link_kind = LinkKind::MATERIAL;
    float rate = 0.0f;               // amount per day, as written
    std::string unit;
    MediumKind medium = MediumKind::HAND;
    std::string medium_word;
    std::string description;
    int32_t column8 = 0;
    int32_t good = -1;
};

struct EndpointRef {
    EndpointKind kind = EndpointKind::ROLE;
    int32_t index = -1;
};

// ---- 4. One way of connecting a source endpoint to a target endpoint ----

struct ConnectionEval {
    bool viable = false;
    CompatTier tier = CompatTier::IMPROVISED_BRIGADE;
    int32_t src_pin = -1;
    int32_t dst_pin = -1;
    int32_t link_index = -1;
    int32_t good = -1;
    LinkKind link_kind = LinkKind::MATERIAL;
    MediumKind medium = MediumKind::HAND;
    float efficiency = 0.0f;
    float rate = 0.0f;               // amount per day
    float risk = 0.0f;
    std::string code;
    std::string title;
    std::string description;
};

// ---- 5. The catalog ----

struct Catalog {
    std::vector<UnitSpec> units;
    std::vector<GoodSpec> goods;
    std::vector<RoleSpec> roles;
    std::vector<StockSpec> stocks;
    std::vector<EnvSpec> envs;
    std::vector<CanonicalLink> links;
    std::unordered_map<std::string, int32_t> unit_by_code;
    std::unordered_map<std::string, int32_t> good_by_code;
    std::unordered_map<std::string, int32_t> role_by_code;
    std::unordered_map<std::string, int32_t> stock_by_code;   // code and "$" + code
    std::unordered_map<std::string, int32_t> env_by_code;     // code and "~" + code

    // Link indices by source endpoint code, in file order; built by the loaders so that
    // wiring two endpoints looks only at the links leaving the source.
    std::unordered_map<std::string, std::vector<int32_t>> links_by_from;
    size_t indexed_link_count = 0;   // number of links the index was built over
    // Unique in the process for every catalog a load made (0 for one never loaded), so that
    // what others work out from the records once can tell when it must be worked out again.
    uint64_t revision = 0;

    // Loads a catalog file. False, with "Cannot open colony TSV file: " + path (or the
    // reason the content was refused, followed by the path) when it cannot be used;
    // the catalog then keeps what it held.
    bool load_from_tsv(const std::string& path, std::string* error = nullptr);
    // Replaces the catalog with what the text describes. False with an error text when
    // no unit or no role could be read; the catalog then keeps what it held.
    bool load_from_tsv_content(const std::string& text, std::string* error = nullptr);

    static const char* link_kind_name(LinkKind kind);
    static const char* medium_name(MediumKind medium);
    static const char* compat_tier_name(CompatTier tier);
    static const char* affinity_name(TerrainAffinity affinity);
    static std::string describe_phys_tags(uint32_t tags);

    const std::string& good_code(int32_t good) const;   // "SIGNAL" out of range
    const std::string& good_name(int32_t good) const;   // "Signal / Control" out of range

    // Every way the source endpoint may feed the target, best first; never empty.
    std::vector<ConnectionEval> list_all_connection_modes(EndpointRef from, EndpointRef to) const;
    // The best mode, or with good >= 0 the best mode carrying that good (else the best).
    ConnectionEval evaluate_connection(EndpointRef from, EndpointRef to, int32_t good = -1) const;
};

// ---- 6. Text helpers ----

// "\\" -> backslash, "\t" -> TAB, "\n" -> line feed; any other backslash stays as written.
std::string unescape_tsv(std::string_view field);
// Case-insensitive substring test; an empty keyword is always contained.
bool contains_ci(std::string_view text, std::string_view keyword);

}  // namespace colony
