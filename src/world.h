// The colony simulation: the whole state of one game (ColonyWorld), every record it holds, and its operations.
#pragma once

// Sections:
//   1. enumerations and limits     (GameMode, RoadUpgrade, DeathCause, HistorySeries)
//   2. records                     (PinBuffer, SiteNode, RoutePacket, RouteWire, Person, SurveyBenchmark,
//                                   ScoutExpedition, WeatherForecastDay, LogEntry, TechNodeSpec,
//                                   CommissionStep, PersistentRule, SaveSlotInfo, LabourCounts,
//                                   ColonyTally, CatalogFacts, HourlyCaches)
//   3. ColonyWorld                 (fields, then operations grouped by the file that defines them,
//                                   then the per-hour indexes and caches; its lookups of sites,
//                                   goods and people follow it, inline)
//   4. free helpers of the unit
//
// Where the operations live:
//   world.cpp             construction, SiteNode::display_name, small shared helpers
//   world_lookup.cpp      callsigns, find_site_by_identifier, read_property_value, trace_root_cause
//   world_log.cpp         push_log and the log bound
//   world_routes.cpp      update_signals_and_gates, update_routes_and_packets
//   world_production.cpp  update_sites_and_production, is_env_harvest_pin, the statuses refreshed
//                         outside the hour, the most a role's hour makes
//   world_people.cpp      update_people_physiology, the colony's counts and its loss, the healed
//                         body
//   world_tech.cpp        technology tree, commissions, unlock checks
//   world_edit.cpp        placing, wiring, removing, upgrading, crews, finishing construction
//   world_scouts.cpp      fog of war, scout parties, the room in their journals
//   world_tick.cpp        tick_hour, weather, ledger, histories, the readouts refreshed
//                         between hours
//   world_newgame.cpp     init, the reset shared by new games and loads, new games, starting colonies,
//                         colonists
//   world_save.cpp        save files: writing, listing, the file's limits and error texts
//   world_save_load.cpp   save files: loading into a fresh world and restoring its derived state
//   world_state.cpp       the sites' hourly state and pin buffers apart from their records, and
//                         the status words
//   world_facts.cpp       what the hourly steps read of the catalog's records, worked out once
//   world_plan.cpp        the hour's plan of the colony's structure, worked out again when the
//                         structure version moves; breakers and routes switched

#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "catalog.h"
#include "terrain.h"

namespace colony {

// ---- 1. enumerations and limits ----

enum class GameMode : uint8_t { SANDBOX = 0, CAMPAIGN = 1 };

// Road upgrade of a route; a save file may hold any byte value (unknown values act as NONE).
enum class RoadUpgrade : uint8_t {
    NONE = 0,
    GRADED_BARROW_TRACK = 1,
    PAVED_ROAD = 2,
    TIMBER_TRAMWAY = 3,
    MASONRY_FLUME = 4,
    UPGRADE_5 = 5
};

// What a route's mode does: carry a signal, or on arrival give power, heat or tools, or goods
// (every other mode). Resolved from the mode once (RouteWire::effect).
enum class RouteEffect : uint8_t {
    UNRESOLVED = 0,
    GOODS = 1,
    SIGNAL_GATE = 2,   // the "SIG-GATE" mode
    POWER_SHAFT = 3,   // "PWR-SHFT"
    FLUE_HEAT = 4,     // "FLUE-HT"
    TOOL_SUPPLY = 5    // "TOOL-MNT"
};

// Cause of a colonist's death; also the index into ColonyWorld::deaths_by_cause. There is no cause 5.
enum class DeathCause : int32_t {
    NONE = 0,
    HYPOTHERMIA = 1,
    TRAUMA = 2,
    SEPSIS = 3,
    STARVATION = 4,
    DEHYDRATION = 6,
    CRUSH = 7,
    CHILDBIRTH = 8,
    SENESCENCE = 9
};

// Row of ColonyWorld::history.
enum class HistorySeries : int32_t {
    ALIVE = 0,
    ABLE = 1,
    CHILDREN = 2,
    PREGNANT = 3,
    MEAN_FAT = 4,
    MEAN_MUSCLE = 5,
    MEAN_BODY_WATER = 6,
    AIR_TEMP = 7,
    MEAN_CORE_TEMP = 8,
    INFECTED = 9,
    SHELTERED = 10,
    FOOD_DAYS = 11,
    WATER_DAYS = 12,
    FUEL_DAYS = 13,
    TIMBER = 14,
    FIREWOOD = 15,
    CHARCOAL = 16,
    EXPLORED_KM2 = 17
};

inline constexpr int kHistorySeriesCount = 18;
inline constexpr int kHistoryLength = 168;      // one week of hours
inline constexpr int kForecastDays = 7;
inline constexpr int kDeathCauseSlots = 10;
inline constexpr int kLabourSlots = 8;
inline constexpr size_t kMaxLogEntries = 400;   // more than this drops the oldest 100
inline constexpr size_t kLogTrimCount = 100;
inline constexpr size_t kMaxRoutePackets = 24;
// The number of samples a route's profile is worked out from along its length.
inline constexpr int kRouteProfileSamples = 48;
inline constexpr size_t kMaxBenchmarks = 64;
inline constexpr uint32_t kDefaultTerrainSeed = TerrainMap::DEFAULT_SEED;
// One tile is 10 m by 10 m; the charted area is counted in square kilometres.
inline constexpr int kTileAreaM2 = 100;
inline constexpr int kSquareMetresPerKm2 = 1000000;

// The 21 nodes of the technology tree by index, coded "1A" to "7C": three a tier, in tier order,
// the tier's "A" node first (the node a completed commission unlocks).
struct TechNode {
    static constexpr int32_t WINDLASS_1A = 0;
    static constexpr int32_t CORDWOOD_1B = 1;
    static constexpr int32_t SURVEY_1C = 2;
    static constexpr int32_t BOILING_2A = 3;
    static constexpr int32_t SHELTER_2B = 4;
    static constexpr int32_t LATRINE_2C = 5;
    static constexpr int32_t TILLAGE_3A = 6;
    static constexpr int32_t CHARCOAL_3B = 7;
    static constexpr int32_t BARROW_TRACK_3C = 8;
    static constexpr int32_t KILN_4A = 9;
    static constexpr int32_t QUICKLIME_4B = 10;
    static constexpr int32_t FLUME_4C = 11;
    static constexpr int32_t ORE_MINING_5A = 12;
    static constexpr int32_t BLOOMERY_5B = 13;
    static constexpr int32_t WHEELWRIGHT_5C = 14;
    static constexpr int32_t TEXTILES_6A = 15;
    static constexpr int32_t GARMENTS_6B = 16;
    static constexpr int32_t CLINIC_6C = 17;
    static constexpr int32_t CLOCK_7A = 18;
    static constexpr int32_t RELAY_BUS_7B = 19;
    static constexpr int32_t ORAL_CANON_7C = 20;
    static constexpr int32_t COUNT = 21;
    static constexpr int32_t PER_TIER = 3;

    // The "A" node of a tier (1 to 7).
    static constexpr int32_t first_of_tier(int32_t tier) { return PER_TIER * (tier - 1); }
};

// Live environmental sources within this many tiles of a new role raise its yield and are wired
// to it.
inline constexpr float kSourceReach = 16.0f;

// The label a removed site carries for the rest of the game.
inline constexpr std::string_view kDecommissionedLabel = "[DECOMMISSIONED]";

// The longest site name stored, in bytes: what the console's input line can hold, so a typed name
// is never cut (rename_site).
inline constexpr size_t kSiteNameMaxBytes = 255;

// Positions farther than this from the origin, in tiles along either axis, lie outside any
// playable map: placing, dispatching and directing scouts refuse them, and a save file holds none.
inline constexpr float kMapBoundTiles = 100000.0f;
inline bool within_map_bound(float x, float y) {
    return std::isfinite(x) && std::isfinite(y) && std::fabs(x) <= kMapBoundTiles && std::fabs(y) <= kMapBoundTiles;
}

// ---- 2. records ----

// Buffer of one pin of a placed role.
struct PinBuffer {
    int32_t pin_index = 0;   // PinSpec::index of the pin it serves
    int32_t good = -1;       // the pin's good, -1 none
    float amount = 0.0f;
    float capacity = 0.0f;
    float flow = 0.0f;       // running total drawn from or delivered into the buffer by routes
    bool signal = true;      // the pin's signal state (sensor outputs carry their reading)
};

// A placed role, stock or environmental source: what placement and the player set of it. Its id
// is its index in ColonyWorld::sites. What the hours change of it every hour (its stock, its
// gate, the hour's delivery effects, efficiency, local temperature, status and output) is its
// SiteState beside it in ColonyWorld::site_states, and its pin buffers are in ColonyWorld::pins.
struct SiteNode {
    int32_t id = 0;
    EndpointKind kind = EndpointKind::ROLE;
    int32_t catalog_index = 0;
    std::string callsign;          // tag: catalog designation + "#" + (id + 1)
    std::string label;             // catalog title/code; "[DECOMMISSIONED]" once removed
    std::string custom_name;       // generated name or the player's name
    int32_t unit_index = -1;
    float x = 0.0f;
    float y = 0.0f;
    float elevation_m = 80.0f;
    TileFeature tile_feature = TileFeature::SURVEY_BENCH;
    bool built = true;
    float build_progress = 1.0f;
    bool breaker_closed = true;
    float threshold = 0.3f;
    bool invert_signal = false;
    bool is_scout_or_lookout = false;
    float yield_multiplier = 1.0f;
    float reveal_radius = 9.0f;
    int32_t crew_target = 1;
    std::vector<int32_t> crew;     // colonist ids

    // The custom name when set, else the callsign.
    std::string display_name() const;
};

// The state word of a site's last production hour ("OPERATIONAL", "UNSTAFFED" and so on; the
// texts are status_word_text's).
enum class SiteWord : uint8_t {
    NOMINAL = 0,
    UNDER_CONSTRUCTION,
    NATURAL_SOURCE,
    DEPLETED,
    PAUSED_MANUAL,
    GATED_OFF,
    UNSTAFFED,
    STARVED_IDLE,
    THROTTLED,
    OPERATIONAL,
    DECOMMISSIONED
};

// What a site's last production hour reports beside its word: each gives the status text and the
// bracketed status tag (ColonyWorld::status_text and status_tag put them into words).
enum class SiteReport : uint8_t {
    NONE = 0,     // no text, no tag
    BUILDING,     // "[BUILDING n%]"
    EMPTY_SILO,   // "[! EMPTY SILO]"
    PAUSED,       // "[PAUSED]"
    GATED_OFF,    // "IN-GATE held low by ...", "[GATED OFF]"
    NO_CREW,      // "0 workers assigned", "[! +1 CREW]"
    STARVED,      // "Starved of GOOD on PIN", "[! NEEDS: GOOD]"
    WIRE_OUT      // "[! WIRE OUT]"
};

// The status of a site's last production hour as codes, and the numbers its texts need.
struct SiteStatus {
    SiteWord word = SiteWord::NOMINAL;
    SiteReport report = SiteReport::NONE;
    uint16_t pin = 0;        // STARVED: the starved input pin, its position in the role's inputs
    int32_t percent = 0;     // BUILDING: construction progress in whole percent
};

// What the hours change of a site every hour, kept apart from its SiteNode in a compact record, one
// per site in index order (ColonyWorld::site_states), so that the hourly steps sweep little memory.
// Its pin buffers are ColonyWorld::pins[pins_at ...]: its inputs in pin order, then its outputs.
struct SiteState {
    float stock = 0.0f;            // held by a stock site (a source is placed with a nominal 999999)
    float capacity = 5000.0f;      // of `stock`
    float efficiency = 1.0f;       // production efficiency of the last production hour
    float local_temp_c = 15.0f;    // local temperature of the last production hour
    float output_rate = 0.0f;      // output of the last production hour
    float power_assist = 0.0f;     // mechanical work received this hour
    float heat_bonus = 0.0f;       // degrees of heat received this hour
    float tool_multiplier = 1.0f;  // 1.35 in an hour in which tools arrived
    int32_t status_code = -1;      // -1 none, -2 unstaffed, -3 building, -4 output not wired, >= 0 lacking good
    SiteStatus status;
    bool gate_open = true;         // relay gate, opened every hour and closed by signal routes
    uint16_t input_count = 0;
    uint16_t output_count = 0;
    uint32_t pins_at = 0;
};

// A site as placement makes it, before it joins the world (ColonyWorld::append_site): its node,
// its hourly state and its pin buffers.
struct SiteRecord {
    SiteNode node;
    SiteState state;
    std::vector<PinBuffer> inputs;
    std::vector<PinBuffer> outputs;
};

// One consignment travelling along a route.
struct RoutePacket {
    int32_t good = -1;
    LinkKind link_kind = LinkKind::MATERIAL;
    float amount = 0.0f;
    float progress = 0.0f;   // 0 at dispatch, arrived at 1
    float speed = 0.0f;      // progress per game hour
};

// A route from one site to another: how it was wired. Its id is its index in ColonyWorld::routes.
// What the hours change of it (its flow and signal of the hour, what it delivered, the goods on
// the way and its flow history) is its RouteState beside it in ColonyWorld::route_states, its
// consignments in ColonyWorld::packet_pool and its flow in the ring ColonyWorld::route_flows.
struct RouteWire {
    int32_t id = 0;
    int32_t from_site = 0;
    int32_t to_site = 0;
    ConnectionEval eval;
    MediumKind medium = MediumKind::HAND;
    RoadUpgrade road_upgrade = RoadUpgrade::NONE;
    RouteProfileSummary profile;
    bool active = true;
    float capacity_factor = 1.0f;
    // The mode's code resolved (route_effect): set when the route is made, or by the first hour
    // that meets a route made otherwise. Whoever changes `eval` of a route sets it back to
    // UNRESOLVED.
    RouteEffect effect = RouteEffect::UNRESOLVED;
};

// What the hours change of a route, one per route in index order (ColonyWorld::route_states). Its
// consignments are ColonyWorld::packet_pool[packets_at ...], `packet_count` of them in a place
// that holds `packet_room`.
struct RouteState {
    float signal_value = 0.0f;     // what arrived this hour; 1/0 on signal routes
    float delivered_total = 0.0f;
    bool signal_on = true;
    uint8_t packet_count = 0;      // at most kMaxRoutePackets
    uint8_t packet_room = 0;
    uint32_t packets_at = 0;
};

// One colonist.
struct Person {
    int32_t id = 0;
    std::string name;             // "P-%04d" of the index plus one
    int32_t site = -1;            // work site, -1 none
    float age_years = 26.0f;
    bool female = false;
    bool child = false;
    bool pregnant = false;
    bool alive = true;
    float nutrition_pct = 88.0f;
    float hydration_pct = 92.0f;
    float fat_kg = 11.5f;
    float muscle_kg = 28.0f;
    float body_water_l = 42.0f;
    float core_temp_c = 37.0f;
    float fatigue_pct = 12.0f;
    float skill = 0.45f;
    float injury_pct = 0.0f;
    float sepsis_pct = 0.0f;
    DeathCause death_cause = DeathCause::NONE;
    std::string cause_text;
};

// A charted survey mark, labelled "BM %.0fm".
struct SurveyBenchmark {
    float x = 0.0f;
    float y = 0.0f;
    float value = 0.0f;   // elevation, metres
    std::string label;
};

// A scouting party, named "SCT-%02d".
struct ScoutExpedition {
    int32_t id = 0;
    int32_t lead_person = -1;
    int32_t home_site = -1;
    std::string name;
    float x = 0.0f;
    float y = 0.0f;
    float target_x = 0.0f;
    float target_y = 0.0f;
    float home_x = 0.0f;
    float home_y = 0.0f;
    float survey_radius = 11.0f;
    bool returning = false;
    bool active = true;   // standing party (sent out again) or one-off (disbanded on return)
    int32_t tiles_mapped = 0;
    std::vector<std::pair<int32_t, int32_t>> journal_tiles;
    std::vector<SurveyBenchmark> journal_benchmarks;
    // A number no other party of this world has had (ColonyWorld::scout_serials_given), given when
    // the party is dispatched or loaded. The id and the name are made from the number of parties,
    // so both come round again once a party has disbanded; the serial tells such parties apart for
    // as long as they exist. Not saved; 0 for a party put into the list by other means.
    uint64_t serial = 0;
};

// One day of the seven-day forecast.
struct WeatherForecastDay {
    int32_t day = 0;
    float low_c = 2.0f;
    float high_c = 12.0f;
    float wind = 3.0f;
    float precipitation = 0.0f;
    const char* label = "CLEAR";   // one of the fixed texts "FROST", "RAIN", "CLEAR"; not owned
};

// One line of the colony log.
struct LogEntry {
    int32_t hour_stamp = 0;   // hours_elapsed when written
    int32_t level = 0;        // 0 placement, 1 commission, 2 mortality, 3 information
    int32_t site = -1;
    std::string text;         // begins with "[Y%02d.D%03d.%02d:00] "
};

// A node of the technology tree.
struct TechNodeSpec {
    int32_t index = 0;
    int32_t tier = 1;
    std::string code;
    std::string name;
    std::string category;
    std::string requirement;
    std::string unlocks;
    bool unlocked = false;
    float progress = 0.0f;
};

// One step of the current commission.
struct CommissionStep {
    std::string text;
    bool done = false;
    float progress = 0.0f;
    float target_x = 0.0f;
    float target_y = 0.0f;
    bool has_target = false;
};

// A reactive rule of the field terminal, kept and saved by the world.
struct PersistentRule {
    int32_t id = 0;
    bool enabled = true;
    std::string property;
    std::string op;            // "<", ">", "<=", ">=", "==", "!="
    float threshold = 0.0f;
    std::string command;
    int32_t last_trip_hour = -1;
    bool tripped = false;
};

// One entry of the list of save files.
struct SaveSlotInfo {
    std::string file_name;
    std::string path;
    std::string summary;
    GameMode mode = GameMode::CAMPAIGN;
    int32_t year = 1;
    int32_t day = 42;
    int32_t hour = 6;
    int32_t population = 30;
    int32_t tier = 1;
    float explored_km2 = 0.0f;
};

// A save taken from the game at once (ColonyWorld::capture_save, on the game's thread) and made
// into the file's bytes afterwards on any thread (compose_save_text): every record already as text
// but the FOG lines, whose charted tiles are copied as they stand (they are most of a large
// colony's file, and writing them out is the second step's work). Its buffers are kept from one
// save to the next.
struct SaveCapture {
    struct FogChunk {
        int32_t cx = 0;
        int32_t cy = 0;
        uint8_t vis[TerrainChunk::SIZE][TerrainChunk::SIZE] = {};
    };
    std::string records;          // the file without its FOG lines
    size_t fog_at = 0;            // where in `records` the FOG lines go
    std::vector<FogChunk> fog;    // the charted chunks, in the order of the file
    uint64_t file_bytes = 0;      // the whole file's size
};

// How many days the stores the colonists eat, drink and burn from will last at the present
// population, work and weather with nothing added (ColonyWorld::supply_days, world_people.cpp):
// each supply's stores emptied one after another in the order the colonists draw from them, each
// spoiling at its own rate meanwhile, counted in the units the stores hold (whatever a unit's
// water or energy share). A figure past kSupplyDaysShownMax (stores that last years, or a draw of
// nothing) is held at kSupplyDaysBeyond; fuel is NaN while nobody needs warming (no_supply_drawn).
struct SupplyDays {
    float water = 0.0f;
    float food = 0.0f;
    float fuel = 0.0f;
};

// The longest days of supply a readout shows as a number; anything longer is shown as
// kSupplyDaysBeyondText days, and carried as kSupplyDaysBeyond.
inline constexpr float kSupplyDaysShownMax = 999.0f;
inline constexpr float kSupplyDaysBeyond = 1000.0f;
inline constexpr const char* kSupplyDaysBeyondText = ">999";

// What the living colonists draw of each supply an hour at their present work and surroundings,
// summed colonist by colonist in the order of ColonyWorld::people, and whether anyone is alive
// (world_people.cpp): the part of the days of supply that reads the colonists.
struct SupplyDraw {
    double water_per_hour = 0.0;
    double food_per_hour = 0.0;
    double fuel_per_hour = 0.0;
    bool anyone = false;
};

// How the stores of one stock record spoil, as the days of supply reckon with them
// (world_people.cpp): the share of its content a store loses each hour, the same as a rate of
// decay an hour (-ln(1 - lost); NaN while the record is not met yet) and its inverse, and the
// share of what its stores hold now that is left by the start of the reckoning's stretch.
struct StoreSpoiling {
    double lost = 0.0;
    double rate = std::numeric_limits<double>::quiet_NaN();
    double per_rate = 0.0;
    double left = 1.0;
};

// Whether a days-of-supply figure stands for "nobody draws this now" rather than a number of days.
inline bool no_supply_drawn(float days) { return days != days; }

// Whether a days-of-supply figure lies past what a readout shows as a number.
inline bool beyond_shown_supply_days(float days) { return days > kSupplyDaysShownMax; }

// The living colonists by labour slot, counted beside a ColonyTally.
using LabourCounts = std::array<int32_t, kLabourSlots>;

// The colony's counts and the sums of its bodies, tallied over the living colonists one by one
// (world_people.cpp), with their labour slots counted beside it in a LabourCounts: apart, since a
// count indexed by each colonist's slot would keep the whole tally in memory through the pass
// instead of in registers. The physiology step and a load both tally with them and hand them to
// ColonyWorld::record_colony_counts, so a loaded game counts as the running game does.
struct ColonyTally {
    int32_t alive = 0;
    int32_t children = 0;   // of the living (the others are able)
    int32_t pregnant = 0;
    int32_t infected = 0;
    int32_t idle = 0;
    double fat_kg = 0.0;    // sums over the survivors
    double muscle_kg = 0.0;
    double body_water_l = 0.0;
    double core_temp_c = 0.0;

    // A living colonist's work: idle when an adult without a work site of the colony (`at_site`
    // false); its labour slot is counted beside. Counted before the hour may take its life.
    void count_work(const Person& p, bool at_site) {
        if (!at_site && !p.child) ++idle;
    }
    // A colonist alive at the end of the hour: the counts and the sums of its body.
    void count_survivor(const Person& p) {
        // Each count adds 0 or 1 without a branch: the flags differ from colonist to colonist.
        ++alive;
        children += p.child ? 1 : 0;
        pregnant += p.pregnant ? 1 : 0;
        infected += p.sepsis_pct > 10.0f ? 1 : 0;
        fat_kg += p.fat_kg;
        muscle_kg += p.muscle_kg;
        body_water_l += p.body_water_l;
        core_temp_c += p.core_temp_c;
    }
};

// What the hourly steps need to know of the catalog's records beyond their numbers, worked out
// once from their codes, titles and categories (world_facts.cpp): the ledger headings of a
// good's code, a role's labour slot and milestone counts, whether it works indoors, how it reads
// as a sensor, and which of its input pins draw straight from the environment.
struct CatalogFacts {
    // Good flags.
    static constexpr uint8_t TIMBER = 1, STRAW = 2, FIREWOOD = 4, CHARCOAL = 8, RAW_WATER = 16;
    // Role flags.
    static constexpr uint16_t INTERNAL = 1;         // category "INTERNAL": indoors, no cold
    static constexpr uint16_t READS_LOW = 2;        // sensor title holds "LOW" or "DEFICIT"
    static constexpr uint16_t READS_FROST = 4;      // sensor title holds "FROST" or "COLD"
    static constexpr uint16_t COUNTS_WATER = 8;     // milestone counts (world_tech.cpp)
    static constexpr uint16_t COUNTS_POWER = 16;
    static constexpr uint16_t COUNTS_KETTLE = 32;
    static constexpr uint16_t COUNTS_SHELTER = 64;

    struct Role {
        uint16_t flags = 0;
        uint8_t labour_slot = 6;
        uint32_t first_input = 0;   // its input pins' entries in `harvest_input`
        uint32_t input_count = 0;
    };

    // The catalog they were worked out for: its revision and record counts.
    bool ready = false;
    uint64_t revision = 0;
    size_t good_count = 0;
    size_t role_count = 0;

    std::vector<uint8_t> goods;          // per good: the flags above
    std::vector<Role> roles;             // per role
    std::vector<uint8_t> harvest_input;  // per input pin of each role: is_env_harvest_pin

    bool harvests(const Role& role, size_t pin) const {
        return pin < role.input_count && harvest_input[role.first_input + pin] != 0;
    }
};

// What one good counts under in the colony-wide ledger (world_tick.cpp): its headings (by its
// physical tags and its code) and what a unit of it is worth as water and as food.
struct LedgerGood {
    static constexpr uint16_t WATER = 1, FOOD = 2, FUEL = 4, STRUCTURAL = 8, TOOLS = 16, TIMBER = 32, STRAW = 64,
                              FIREWOOD = 128, CHARCOAL = 256;
    // The colonists eat, drink and burn fuel only from stock sites (the physiology step), so only
    // what a stock holds counts as food, water and fuel; what a role's pin buffers hold counts as
    // goods held and by its material, but feeds, waters and warms nobody. The fuels' parts
    // (timber, straw, firewood, charcoal) are counted where the fuel is, so that they add up to it.
    static constexpr uint16_t ONLY_IN_STOCKS = WATER | FOOD | FUEL | TIMBER | STRAW | FIREWOOD | CHARCOAL;
    uint16_t heads = 0;
    float water_per_unit = 0.0f;   // the good's water fraction
    float kcal_per_unit = 0.0f;    // its food energy, 1200 at the least
};

// One good's row of the ledger where it is held (in a role's buffers, or in a stock): per heading
// lane (structural, tools, water, food, fuel, timber, straw, firewood, charcoal, then three unused),
// what a unit counts for (its water fraction, its food energy, else 1) and whether it counts there
// (all bits set) or not (0). The ledger books an amount into all lanes at once, four at a time
// (world_tick.cpp). The two headings that count in a role's buffers come first, so that a buffer
// is booked into the first four lanes alone.
struct LedgerRow {
    static constexpr int kLanes = 12;
    static constexpr int kHeadings = 9;
    static constexpr uint16_t kLaneHeads[kHeadings] = {
        LedgerGood::STRUCTURAL, LedgerGood::TOOLS, LedgerGood::WATER,    LedgerGood::FOOD,    LedgerGood::FUEL,
        LedgerGood::TIMBER,     LedgerGood::STRAW, LedgerGood::FIREWOOD, LedgerGood::CHARCOAL};
    static constexpr int kBufferLanes = 4;
    alignas(16) float factor[kLanes] = {};
    alignas(16) uint32_t mask[kLanes] = {};

    static constexpr int lane_of(uint16_t head) {
        for (int k = 0; k < kHeadings; ++k)
            if (kLaneHeads[k] == head) return k;
        return -1;
    }
    static constexpr bool buffers_fit_first_lanes() {
        for (int k = kBufferLanes; k < kHeadings; ++k)
            if (kLaneHeads[k] & ~LedgerGood::ONLY_IN_STOCKS) return false;
        return true;
    }
};
static_assert(LedgerRow::buffers_fit_first_lanes(), "a buffer's headings lie in the row's first four lanes");

// The headings a good counts under where it is held in a stock, by its physical tags and the
// flags of its code (CatalogFacts); in a role's buffers those of ONLY_IN_STOCKS fall away
// (world_tick.cpp).
uint16_t ledger_heads(const GoodSpec& g, uint8_t code);

// What the production step does with a site every hour, by its structure (HourPlan).
enum class SiteStep : uint8_t {
    REMOVED = 0,      // decommissioned: its report cleared, nothing else
    INERT,            // names no catalog record: the report cleared and the local temperature
    BLUEPRINT,        // not built: construction first
    SOURCE,           // an environmental source shows itself
    STOCK,            // a stock spoils
    ROLE_PAUSED,      // its breaker is open
    ROLE_UNSTAFFED,   // no crew (its gate is looked at first, every hour)
    ROLE_CREWED       // works, unless its gate is closed this hour
};

// What the hourly steps read of the colony's structure: which sites and routes take part in which
// step and what they need of their records and catalog entries, laid out compactly in index order.
// Worked out in one pass over the sites and routes (world_plan.cpp), and again only when
// ColonyWorld::structure_version has moved or the catalog's facts changed: within one hour and
// from one hour to the next the hours read it instead of the records.
struct HourPlan {
    struct Site {
        SiteStep step = SiteStep::INERT;
        EndpointKind kind = EndpointKind::ROLE;
        bool is_role = false;          // names a role of the catalog (removed or not)
        bool internal = false;         // the role works indoors (its crew feels 7 degrees more)
        bool wired = false;            // an active route leaves it: its outputs do not spill
        bool shows_sight = false;
        uint8_t labour_slot = 7;       // of its crew
        int32_t catalog_index = 0;
        int32_t stock_good = -1;       // a stock's good, -1 none
        float height_drop_c = 0.0f;    // 0.0065 x (elevation - 80): the air's cooling with height
        float yield_multiplier = 1.0f;
        float workload = 0.85f;        // the role's workload factor
        uint32_t crew_at = 0;          // its crew in `crew`
        uint32_t crew_count = 0;
    };
    // Where an arriving consignment goes at a route's target.
    enum class Target : uint8_t { NOTHING = 0, STOCK, ROLE, CARRIER };
    // A material route that can work: active, between two built sites with their breakers closed,
    // neither removed (its target's gate is looked at every hour). What it draws in an hour, and
    // the speed of what it sends.
    struct Route {
        int32_t route = 0;
        int32_t from = 0;
        int32_t to = 0;
        int32_t good = -1;             // of its mode
        float draw = 0.0f;             // max(rate / 24 x capacity factor x upgrade factor, 0.25)
        float speed = 0.0f;
        float efficiency = 0.0f;
        LinkKind link_kind = LinkKind::MATERIAL;
        RouteEffect effect = RouteEffect::GOODS;
        EndpointKind from_kind = EndpointKind::ROLE;
        bool from_inert = false;       // its source names no catalog record: it draws nothing
        Target target = Target::NOTHING;
    };
    // A sensor (a built signal role) and the route that last brings it a stock's reading, -1 none,
    // with that route's source (the stock read).
    struct Sensor {
        int32_t site = 0;
        int32_t reading_route = -1;
        int32_t reading_from = -1;
        uint16_t reads = 0;            // CatalogFacts READS_* flags of its role
    };
    // An active signal route, its ends, and its source's breaker (the signal of a source without
    // outputs).
    struct SignalRoute {
        int32_t route = 0;
        int32_t from = 0;
        int32_t to = 0;
        bool ends_in_range = false;    // both ends name sites: only then does it set a gate
        bool from_breaker_closed = true;
    };
    // The counts the technology milestones read of the colony's structure (world_tech.cpp).
    struct Milestones {
        int32_t N = 0, W = 0, P = 0, K = 0, S = 0, R = 0;
        bool has_aquifer = false, has_woodland = false;
        float aq_x = 0.0f, aq_y = 0.0f, wood_x = 0.0f, wood_y = 0.0f;
    };

    // What it was worked out for: ColonyWorld::structure_version (0: nothing yet) and the
    // catalog's facts.
    uint64_t version = 0;
    uint64_t facts_revision = 0;
    size_t good_count = 0;
    size_t role_count = 0;

    std::vector<Site> sites;                 // per site
    // The sites production works through every hour, in site order, and the roles whose breaker is
    // open (ROLE_PAUSED), which only show themselves paused: their hour touches nothing of another
    // site's, so they are handled apart in a pass of their own.
    std::vector<int32_t> working_sites;
    std::vector<int32_t> paused_sites;
    std::vector<float> paused_height_drops;  // the height_drop_c of each of paused_sites, beside it
    std::vector<int32_t> crew;               // every site's crew, in site order
    std::vector<Route> material_routes;      // in route order
    // The sites a consignment of the material routes can give power, heat or tools (targets that
    // are roles or carriers), each once, in site order: no other site's delivery effects change
    // within the plan.
    std::vector<int32_t> effect_targets;
    std::vector<SignalRoute> signal_routes;  // active signal routes, in route order
    std::vector<Sensor> sensors;             // in site order
    std::vector<int32_t> spill_stocks;       // stock sites holding a good, not removed
    std::vector<int32_t> food_sites;         // built stock sites, not removed, that feed, water
    std::vector<int32_t> water_sites;        // and warm the colonists, in site order
    std::vector<int32_t> fuel_sites;
    // What the ledger books, in site order over the built sites that are not removed: a role's pin
    // buffers that may hold a good (of a catalog good, or a carrier's first output, which takes the
    // goods it is brought), and the stocks that hold a catalog good. Each says where its amount is
    // and how it is booked, so that the ledger reads only the amount (and a carrier's good).
    enum class LedgerBook : uint8_t {
        TOTAL_ONLY,   // a buffer of a good no heading counts in buffers: only the goods held
        BUFFER,       // a buffer of a good that counts there: the goods held and the row's first lanes
        CARRIER,      // a carrier's first output: its good is read from the buffer every hour
        STOCK         // a stock: the goods held and the row's every lane
    };
    struct LedgerEntry {
        // The record's byte offset in ColonyWorld::pins (a buffer) or ColonyWorld::site_states (a
        // stock): the ledger adds it to the array's start rather than working out an index.
        size_t offset = 0;
        uint32_t row = 0;          // the good's ledger row (a carrier's is its good's of the hour)
        LedgerBook book = LedgerBook::TOTAL_ONLY;
    };
    std::vector<LedgerEntry> ledger_entries;
    Milestones milestones;
    std::vector<float> sight_discs;          // x, y and radius of every site's sight, in site order
    std::vector<int32_t> sight_alone_sites;  // sites whose sight the fog must reveal on its own

};

// The per-hour indexes and caches of the hourly steps (not saved). They describe one game: a new
// game and a load clear them all (through reset_game_state).
struct HourlyCaches {
    // The hour's plan of the colony's structure (world_plan.cpp).
    HourPlan plan;
    // The ledger's rows (world_tick.cpp): what each good counts under, two rows a good, worked
    // out from the catalog for the facts' revision and count of goods beside them (and at every
    // ledger taken outside the hour).
    std::vector<LedgerRow> ledger_rows;
    bool ledger_rows_ready = false;
    uint64_t ledger_rows_revision = 0;
    // What the last routes step left on the way, every route's consignments summed in route order
    // as the ledger sums them, while they were at hand (world_routes.cpp); the hour's ledger takes it.
    double routes_transit = 0.0;
    // Where the output of unwired sites spills (world_production.cpp): per good, the stock sites of
    // the plan's spill_stocks that take it, worked out on the first spill of that good under the
    // plan's version; and per good, for the hour, the first of them still worth trying.
    std::vector<std::vector<int32_t>> spill_candidates;
    std::vector<uint8_t> spill_ready;
    uint64_t spill_version = 0;
    std::vector<uint32_t> spill_cursor;
    std::vector<int32_t> spill_cursor_moved;   // the goods whose cursor is not at 0
    // The plan version under which the signal step last started every site's delivery effects
    // afresh (world_routes.cpp); 0 before any.
    uint64_t effects_afresh_version = 0;
    // The routes step (world_routes.cpp): the plan version under which it last went over every
    // route, leaving the reading of each route the plan does not carry on at 0 (0 before any, and
    // after a consignment was put on a route by another hand); the consignments those idle routes
    // hold then, which nothing moves while the plan holds; and the routes whose goods on the way
    // are summed: the material routes and the idle routes that hold some, in route order.
    uint64_t routes_idle_version = 0;
    size_t idle_packets = 0;
    std::vector<int32_t> summed_routes;
    // Per slot of the flow ring, the plan version under which the routes step last wrote that row
    // (0 none, or written by another hand since): such a row holds 0 for every route the plan
    // neither carries on nor signals over.
    std::vector<uint64_t> flow_row_version;
    // The plan version under which the production step last wrote the paused roles' status
    // (world_production.cpp); 0 before any.
    uint64_t paused_shown_version = 0;
    // What the survivors of the last physiology step draw an hour (world_people.cpp): the hour's
    // days of supply read it rather than going over the colonists again.
    SupplyDraw hour_draw;
    // Room for the days of supply to reckon how the stores of each stock record spoil, and the
    // records met that do (world_people.cpp): filled afresh at every reckoning, kept only so that
    // their storage is.
    std::vector<StoreSpoiling> store_spoiling;
    std::vector<int32_t> spoiling_met;

    // Technology milestones (world_tech.cpp): per tile feature, a charted tile of it once one is
    // known, checked again by a single lookup; while none is known, the fog is searched again only
    // after the charted area or the landscape has changed since the last fruitless search.
    struct FeatureSighting {
        bool found = false;
        bool searched = false;
        int32_t tx = 0;
        int32_t ty = 0;
        uint32_t seed = 0;
        int32_t explored = 0;
        size_t chunks = 0;
    };
    std::array<FeatureSighting, kTileFeatureCount> feature_sightings{};
    // The catalog's records as the steps read them (ColonyWorld::catalog_facts).
    CatalogFacts facts;
    // Scout journals (world_scouts.cpp): each party's journal tiles as a set for the duplicate
    // test, by position in `scouts`; an entry whose journal no longer matches it is rebuilt.
    // The set holds one bit per tile, in blocks of the terrain's chunks.
    struct JournalIndex {
        std::unordered_map<uint64_t, std::array<uint64_t, 4>> tiles;  // by chunk key
        size_t synced = 0;        // journal entries already in the set
        uint64_t first_key = 0;   // keys of the journal's first and last entry when synced
        uint64_t last_key = 0;
    };
    std::vector<JournalIndex> scout_journal_index;
    // Chunks the parties' sight scans found (world_scouts.cpp), in slots by the low bits of their
    // chunk coordinates, under the terrain generation beside them (a chunk, once built, stays
    // where it is while the generation lasts): only chunks that exist are kept.
    struct ScanChunk {
        uint64_t key = 0;
        const TerrainChunk* chunk = nullptr;
    };
    std::array<ScanChunk, 64> scan_chunks{};
    uint64_t scan_chunks_generation = 0;
    // Sites' sight (world_scouts.cpp): the discs (x, y, radius) in sight, in site order, and the
    // tiles in sight as pieces of chunk rows, laid under the terrain's generation and count of
    // sight writes kept beside them. While the terrain shows that nothing else has put tiles into
    // or out of sight since, the pieces are exactly the tiles in sight: an hour with the same
    // discs leaves the fog as it is, and one whose discs changed takes only the pieces out of
    // sight instead of every touched chunk.
    struct SightPiece {
        TerrainChunk* chunk = nullptr;   // a chunk of the generation below
        uint8_t row = 0;
        uint8_t first = 0;
        uint8_t last = 0;
    };
    std::vector<float> sight_discs;
    std::vector<SightPiece> sight_pieces;
    uint64_t sight_version = 0;      // the plan version whose discs `sight_discs` are
    bool sight_exact = false;
    uint64_t sight_generation = 0;
    uint64_t sight_writes = 0;
    // Scratch of the sight step, kept for its storage: the mask the discs are merged on, and their
    // union as runs of tiles (row, first, last).
    std::vector<uint8_t> sight_mask;
    std::vector<int32_t> sight_runs;

    // Forgets everything: each cache is built again when the steps next need it. The facts of a
    // loaded catalog stay, as they belong to the catalog, not the game, and its revision tells
    // when it changed (a catalog made in memory has none, so its facts go too).
    void clear() {
        CatalogFacts kept = facts.revision != 0 ? std::move(facts) : CatalogFacts{};
        *this = HourlyCaches{};
        facts = std::move(kept);
    }
};

// ---- 3. ColonyWorld ----

struct ColonyWorld {
    Catalog catalog;
    TerrainMap terrain{kDefaultTerrainSeed};
    GameMode mode = GameMode::SANDBOX;
    bool instant_build = true;
    bool immortal_colonists = false;
    bool weather_locked = false;
    float locked_temperature_c = 12.0f;
    uint32_t commission_done_mask = 0;
    float base_x = 4.0f;
    float base_y = 0.0f;
    int32_t current_tier = 1;
    std::vector<TechNodeSpec> tech_nodes;
    std::string commission_title;
    std::string commission_brief;
    std::vector<CommissionStep> commission_steps;
    int32_t hours_elapsed = 0;
    int32_t year = 1;
    int32_t day = 42;
    int32_t hour = 6;
    float temperature_c = 11.5f;
    float wind = 2.8f;
    float precipitation = 0.0f;
    float daylight = 0.8f;
    std::string weather_label = "CRISP SURVEY CLEAR";
    std::array<WeatherForecastDay, kForecastDays> forecast{};
    std::vector<SiteNode> sites;
    // The sites' hourly state, one per site in index order, and their pin buffers, every site's
    // in one array (world_state.cpp): read and written through state_of, inputs_of and outputs_of.
    std::vector<SiteState> site_states;
    std::vector<PinBuffer> pins;
    // The amounts of `pins` as the last production step found them, before it drew on them or
    // filled them (a site it finished building: as the completion filled them), index for index;
    // the refresh of statuses outside the hour works on these, not on what the hour left. Pins
    // added since (beyond its end) count what they hold.
    std::vector<float> pins_found;
    std::vector<RouteWire> routes;
    // The routes' hourly state, one per route in index order, their consignments, every route's
    // in one array, and their flow history: a ring of kHistoryLength rows of `flow_stride` floats,
    // row h holding every route's flow of the hour written at history index h (world_state.cpp).
    std::vector<RouteState> route_states;
    std::vector<RoutePacket> packet_pool;
    std::vector<float> route_flows;
    uint32_t flow_stride = 0;
    uint32_t packet_pool_garbage = 0;   // places of the pool no route holds any more
    // Whether the log told that the goods on the way reached the most consignments a save file
    // holds (no route sends more until some arrive), that the colony holds the most routes a save
    // file holds (no new route is made), that it holds the most sites (no new site is placed), and
    // that a scout party's journal had no room left within the journal tiles a save file holds
    // (journal_room): each is told once a game; every new game and load starts them afresh.
    bool transit_full_told = false;
    bool routes_full_told = false;
    bool sites_full_told = false;
    bool journals_full_told = false;
    std::vector<Person> people;
    std::vector<ScoutExpedition> scouts;
    // The last ScoutExpedition::serial given; never counts back (a new game keeps counting).
    uint64_t scout_serials_given = 0;
    std::vector<SurveyBenchmark> benchmarks;
    std::vector<LogEntry> log;
    std::vector<PersistentRule> rules;
    std::unordered_map<std::string, std::string> aliases;
    int32_t alive_count = 0;
    int32_t able_count = 0;
    int32_t child_count = 0;
    int32_t pregnant_count = 0;
    int32_t infected_count = 0;
    int32_t idle_count = 0;
    int32_t casualty_count = 0;
    int32_t birth_count = 0;
    std::array<int32_t, kDeathCauseSlots> deaths_by_cause{};
    bool colony_lost = false;
    int32_t lost_at_hour = 0;
    std::string extinction_cause;
    float mean_fat_kg = 11.5f;
    float mean_muscle_kg = 28.0f;
    float mean_body_water_l = 42.0f;
    float mean_core_temp_c = 37.0f;
    float sheltered_pct = 92.0f;
    float water_reserve_l = 0.0f;
    float food_reserve_kcal = 0.0f;
    float fuel_reserve = 0.0f;
    float timber_reserve = 0.0f;
    float firewood_reserve = 0.0f;
    float charcoal_reserve = 0.0f;
    float straw_reserve = 0.0f;
    float structural_reserve = 0.0f;
    float tool_reserve = 0.0f;
    std::array<float, kLabourSlots> labour_share_pct{};
    double harvested_total = 0.0;
    double consumed_total = 0.0;
    double spoiled_total = 0.0;
    double stock_total = 0.0;
    double in_transit_total = 0.0;
    int32_t history_index = 0;
    std::array<std::array<float, kHistoryLength>, kHistorySeriesCount> history{};

    ColonyWorld();

    // -- world_newgame.cpp: initialisation, new games, starting colonies --
    bool init(const std::string& path, uint32_t seed, std::string* error = nullptr);
    // Empties the world of its game, as a new game and a load both begin: records, counts,
    // reserves and totals, the lost state, the colony's means, the history and the hourly caches.
    // The catalog, the terrain, the clock, the mode, the terminal's rules and aliases and the
    // directives' settings stay (each caller sets or keeps them).
    void reset_game_state();
    void start_new_game(GameMode new_mode, uint32_t seed, int32_t colonists, bool instant);
    void populate_colonists(int32_t count);
    void setup_landfall_campaign(int32_t colonists);
    void setup_starter_colony();

    // -- world_tick.cpp: the hourly tick, weather, ledger, history --
    void tick_hour();
    void update_weather();
    void update_global_ledger();
    // The ledger with the goods in transit already summed (the routes step's sum, in route order).
    void update_global_ledger(double in_transit);
    void reset_histories();
    // The readouts worked out again now, after a change made outside the hour (a click, a typed
    // directive): the ledger, and the newest sample of every history row (the days of supply
    // among them) rewritten from the world as it stands. No time passes, no store is drawn and
    // nothing is produced; right after an hour it changes nothing.
    void refresh_readouts();

    // -- world_routes.cpp: signals, gates, goods in transit --
    void update_signals_and_gates();
    void update_routes_and_packets();
    // After a change made outside the hour to the sites `changed` (a sensor tuned, switched,
    // built or removed, a route wired or cut, a store filled or emptied; with `weather_changed`,
    // the air): the readings and gates the change reaches, worked out as the signal step works
    // them out (the sensors it reaches read what they would read now; every other sensor keeps
    // its last hour's reading). Every other gate keeps the last hour's, and the hour's delivery
    // effects (power, heat, tools) stay. Returns the sites whose gate moved.
    // refresh_outside_the_hour calls it for the sites it is given.
    std::vector<int32_t> rework_gates(std::span<const int32_t> changed, bool weather_changed = false);
    // A loaded game's sensor readings as its file keeps them (site, on), in place of what its
    // stocks give now, with every gate and signal route following them; the effects stay.
    void show_sensor_readings(std::span<const std::pair<int32_t, bool>> readings);

    // -- world_production.cpp: site production --
    void update_sites_and_production();
    // The sites' status words, efficiencies and output rates as the production step works them
    // out on the buffers as the last production step found them (pins_found), with no time
    // passing: every stock, buffer, construction, total and log line is left as it was (a site
    // under construction shows how far it has come). The first form shows every site so; the
    // second only the sites listed, every other site keeping what it shows.
    void refresh_site_statuses();
    void refresh_site_statuses(std::span<const int32_t> shown);

    // -- world_people.cpp: colonist physiology, the colony's counts and its loss --
    void update_people_physiology();
    // The colony's counts, means and labour shares of the living colonists as they are: nobody
    // eats, drinks, works or dies.
    void recount_colonists();
    // What the screens show after a change made outside the hour (a click, a typed directive):
    // the gates the change reaches (rework_gates), the statuses of the sites the change touched
    // and of those whose gate moved (refresh_site_statuses of those; no other site's), then
    // recount_colonists, then refresh_readouts. Moves no goods and feeds nobody.
    void refresh_outside_the_hour(std::span<const int32_t> touched = {});
    void refresh_outside_the_hour(int32_t touched) { refresh_outside_the_hour(std::span<const int32_t>(&touched, 1)); }
    // Writes a tally into the colony's counts and means (the sums over max(alive, 1)), and the
    // slot counts into the labour shares.
    void record_colony_counts(const ColonyTally& tally, const LabourCounts& slots);
    // The colony is lost when it has colonists and none of them alive: marked once, with the
    // hour, the cause from the deaths, the scout parties gone, the counts recounted (nobody idle,
    // no labour shares) and the log's extinction line.
    void check_colony_lost();
    // How long the stores will last the colonists as they are now, with nothing added; the second
    // takes what they draw as the physiology step summed it over its survivors.
    SupplyDays supply_days();
    SupplyDays supply_days(const SupplyDraw& draw);

    // -- world_tech.cpp: technology tree and commissions --
    void init_tech_tree();
    void unlock_tech_node(int32_t index, bool commission);
    void update_tech_and_commissions();
    // The milestones' progress and the current commission as the technology step works them out,
    // without unlocking a node or entering a tier (a loaded game's derived state).
    void refresh_tech_and_commissions();
    void tech_and_commissions_step(bool may_unlock);
    int32_t role_required_tier(int32_t role) const;
    bool is_role_unlocked(int32_t role) const;
    bool is_road_upgrade_unlocked(RoadUpgrade upgrade) const;

    // -- world_save.cpp: save files --
    // A save in one call: write_save_text into a buffer kept for the next save, then
    // write_save_file (main thread only: the buffer is shared).
    bool save_to_file(const std::string& path, std::string* error = nullptr) const;
    // The first half of a save: the file's bytes for this game into `text` (emptied first, its
    // memory reused), held to the limits the loader keeps; false, with the reason and `path`,
    // when the loader would refuse the file. Reads the world and nothing else.
    bool write_save_text(const std::string& path, std::string& text, std::string* error = nullptr) const;
    // write_save_text in two steps: the first takes the game into `capture` (its buffers reused),
    // held to the same limits with the same answer; compose_save_text then makes the file's bytes.
    bool capture_save(const std::string& path, SaveCapture& capture, std::string* error = nullptr) const;
    bool load_from_file(const std::string& path, std::string* error = nullptr);
    // Reads a save file into this world, a fresh one that holds the catalog (and the directives'
    // settings a load keeps, keep_directive_settings_of) and no game; it is a game only when the
    // answer is true. Nothing outside this world is written (`running_terrain`, when given, lends
    // its chunks to a file of the same seed and is only read), so it may run on a worker while the
    // game that draws goes on. load_from_file is this into a world of its own, then the swap.
    bool load_staged(const std::string& path, const TerrainMap* running_terrain, std::string* error = nullptr);
    // The settings of the directives that no save file holds and a load leaves as they were:
    // immortality, the locked temperature and the commission steps the console forced (the load's
    // technology step shows them done in the loaded commission).
    void keep_directive_settings_of(const ColonyWorld& running);
    // The same once the game read aside replaces the running one: the settings as they stand then
    // (a directive typed while the file was read), this hour's weather under them and the
    // commission's steps with the forced ones done.
    void take_directive_settings_of(const ColonyWorld& running);
    std::vector<SaveSlotInfo> list_saves(const std::string& folder) const;

    // -- world_scouts.cpp: fog of war and scout parties --
    void update_fog_and_scouts();
    // Once the chart has held its most (TerrainMap::chart_full), says so in the log, once a game.
    void tell_if_chart_full();
    int32_t dispatch_scout(float x, float y, bool standing);
    // How many more tiles a party's journal may take in: the journals of all parties together hold
    // no more than a save file keeps, and each party keeps room for its share of that (the limit
    // over the number of parties), so that one party far out cannot leave the others none. 0 for
    // an index that names no party; a party with no room records no tiles until journals are
    // debriefed at home (and the log says so once a game).
    size_t journal_room(int32_t scout) const;
    // A party's orders, from the screens and the console alike; false (nothing changed) for an
    // index that names no party, or a position beyond the map's bound. Redirecting sends it to
    // chart (x, y) and come home; resuming sends it out on a leg of its own and keeps it out;
    // recalling brings it home, where it disbands.
    bool redirect_scout(int32_t scout, float x, float y);
    bool resume_scout(int32_t scout);
    bool recall_scout(int32_t scout);

    // -- world_edit.cpp: placing, wiring and removing --
    // -1 when the position lies beyond the map's bound or the colony holds the most sites a save
    // file holds (sites_full; the log says so).
    int32_t place_site(EndpointRef endpoint, float x, float y, bool force);
    bool sites_full() const;
    // Placement without its last step: the site made, moved off water, appended, crewed, named,
    // charted, logged and wired to its sources; no site or technology step after it.
    int32_t lay_out_site(EndpointRef endpoint, float x, float y, bool force);
    // Placement during play (the tile menu, the terminal): as place_site, but the site step after
    // it is refresh_outside_the_hour of the new site, so that placing passes no time. New games,
    // loads and scripted colonies keep place_site.
    int32_t place_site_in_play(EndpointRef endpoint, float x, float y, bool force);
    // The route from `from` to `to`: the one already there, or a new one; -1 when the pair cannot
    // be wired or the colony holds the most routes a save file holds (the log says so).
    int32_t connect_sites(int32_t from, int32_t to, const std::optional<ConnectionEval>& mode = std::nullopt);
    // Wiring during play (the map, the terminal): connect_sites, then refresh_outside_the_hour of
    // the route's two ends, so that they show it at once (a source whose outputs had nowhere to
    // go no longer says so) and passing no time.
    int32_t connect_sites_in_play(int32_t from, int32_t to, const std::optional<ConnectionEval>& mode = std::nullopt);
    // The record of a new site at exactly (x, y), as placement lays it out (tag, label, yield, pin
    // buffers, id = the number of sites), without touching the world: not appended, not moved, not
    // named, crewed, charted, logged or wired. `nearby_sources` holds the indices of the live source
    // sites that may lie within reach of the position (others are ignored), in any order.
    SiteRecord make_site_record(EndpointRef endpoint, float x, float y, bool force,
                                const std::vector<int32_t>& nearby_sources);
    // Appends a route between two existing sites with the given mode and its profile, as wiring
    // makes it, but without the checks, the starting upgrade, the log line and the technology step.
    int32_t append_route(int32_t from, int32_t to, const ConnectionEval& mode);
    bool remove_site(int32_t site);
    // Decommissioning during play (the inspector's button): remove_site, then
    // refresh_outside_the_hour of the site and of every site a route joined it to, so that a
    // feeder whose output now has nowhere to go, or a role that lost its input, shows it at once.
    bool remove_site_in_play(int32_t site);
    bool remove_route(int32_t route);
    // A route cut during play (the terminal's sever): remove_route, then
    // refresh_outside_the_hour of its two ends.
    bool remove_route_in_play(int32_t route);
    void upgrade_route(int32_t route, RoadUpgrade upgrade);
    int32_t auto_wire_cluster(const std::vector<int32_t>& site_list);
    // A cluster wired during play (the tile menu's stamp): auto_wire_cluster, then
    // refresh_outside_the_hour of the ends of every route it wired, so that a sensor wired to the
    // roles beside it holds their gates at once, as the next hour's signal step will. Returns how
    // many routes it wired.
    int32_t auto_wire_cluster_in_play(const std::vector<int32_t>& site_list);
    void adjust_site_workers(int32_t site, int32_t delta);
    // A site's name, from the screens, the console and the loader alike: stored as given (no
    // trimming, no change of case) but for control characters, which never reach the screen, and
    // cut at a character boundary after kSiteNameMaxBytes bytes. An empty name gives the site back
    // its callsign. False, changing nothing, for an index that names no site.
    bool rename_site(int32_t site, std::string_view name);
    // The screens' crew buttons: adjust_site_workers, then refresh_outside_the_hour of the site so
    // that its status shows its new crew at once (and no other site's changes).
    void staff_site(int32_t site, int32_t delta);
    // Finishes a site's construction at once (built, progress 1) and refreshes its status
    // (refresh_outside_the_hour of the site). The buffers keep what they hold and no completion
    // line is logged: only a construction the production step finishes itself fills them and
    // logs. Does nothing for an index that names no site.
    void finish_construction(int32_t site);

    // -- world_state.cpp: the sites' hourly state and pin buffers, kept apart from their records --
    // Appends a site with its state and pin buffers (its id must be the number of sites); returns
    // its index. Every site the world makes joins it so.
    int32_t append_site(SiteRecord record);
    // A site's hourly state and pin buffers by index. A site appended to `sites` by hand, without
    // append_site, has the state's defaults and no pin buffers until given them (set_pins).
    SiteState& state_of(int32_t site);
    const SiteState& state_of(int32_t site) const;
    std::span<PinBuffer> inputs_of(int32_t site);
    std::span<const PinBuffer> inputs_of(int32_t site) const;
    std::span<PinBuffer> outputs_of(int32_t site);
    std::span<const PinBuffer> outputs_of(int32_t site) const;
    // Gives a site these pin buffers in place of its own.
    void set_pins(int32_t site, const std::vector<PinBuffer>& inputs, const std::vector<PinBuffer>& outputs);
    // Every site with its state, and no state without its site: a site appended by hand gets the
    // defaults. The hourly steps call it first.
    void sync_site_states();
    // The texts of a site's status: its word ("OPERATIONAL"), its one-line explanation and its
    // bracketed tag, put into words from the codes of its state.
    std::string_view status_word(int32_t site) const;
    std::string status_text(int32_t site) const;
    std::string status_tag(int32_t site) const;
    // A route's hourly state, its consignments in the order they were sent and its flow history.
    // A route appended to `routes` by hand, without adopt_route, starts with the defaults, no
    // consignments and a history of zeros.
    RouteState& route_state_of(int32_t route);
    const RouteState& route_state_of(int32_t route) const;
    std::span<RoutePacket> packets_of(int32_t route);
    std::span<const RoutePacket> packets_of(int32_t route) const;
    // Puts a consignment last on a route (false, and nothing changes, when it carries the most it can).
    bool add_packet(int32_t route, const RoutePacket& packet);
    // The same for the routes step's own consignments, sent on the material routes of the hour's
    // plan: what the step keeps of the routes the plan does not carry on stays good.
    bool send_packet(int32_t route, const RoutePacket& packet);
    void set_packets(int32_t route, const std::vector<RoutePacket>& packets);
    // The flow a route recorded at a history index (0 to kHistoryLength - 1), and all of them.
    float flow_at(int32_t route, int32_t slot) const;
    void set_flow(int32_t route, int32_t slot, float flow);
    std::array<float, kHistoryLength> flow_history_of(int32_t route) const;
    // Appends a route record as it is, with a fresh hourly state; returns its index (its id).
    int32_t adopt_route(RouteWire route);
    // Deletes the routes flagged in `doomed` (one flag per route), keeping the others in order with
    // their state, goods and history, and numbers them again.
    void erase_routes(const std::vector<uint8_t>& doomed);
    // Every route with its state and its column of the flow ring, and no state without its route.
    void sync_route_states();
    // The consignments of every route laid side by side again in route order, without the places
    // no route holds any more.
    void compact_packet_pool();

    // -- world_lookup.cpp: site identity and lookups --
    std::string generate_callsign_for_site(const SiteNode& site) const;
    int32_t find_site_by_identifier(std::string_view ref) const;
    // A property name (reserves.water, #2.stock) to its value; 0 for a name the world does not
    // know, which is_known_property tells apart from a real 0.
    float read_property_value(std::string_view name) const;
    bool is_known_property(std::string_view name) const;
    std::optional<float> find_property_value(std::string_view name) const;   // none when unknown
    std::string trace_root_cause(int32_t site) const;

    // -- world_log.cpp: the colony log --
    void push_log(int32_t level, int32_t site, std::string text);

    // -- world.cpp: small shared helpers --
    // The catalog record of a site, or null when its kind or index names none (such a site is inert).
    const RoleSpec* role_of(const SiteNode& site) const;
    const StockSpec* stock_of(const SiteNode& site) const;
    const EnvSpec* env_of(const SiteNode& site) const;
    // A site whose kind or catalog index names no catalog record: it takes part in no hourly step.
    bool is_inert(const SiteNode& site) const;
    // The good index a stock site holds (its stock record's good), -1 when none.
    int32_t stock_good_of(const SiteNode& site) const;
    // The code of a good, or "SIGNAL" for an index out of range.
    const std::string& good_code_of(int32_t good) const;
    bool is_valid_good(int32_t good) const;
    // The colonist with this id (a crew entry, a scout's lead), or null when none has it. Ids are
    // positions in `people` in every game the program makes; a loaded file may number otherwise.
    Person* person_by_id(int32_t id);
    const Person* person_by_id(int32_t id) const;

    // -- world_plan.cpp: the colony's structure as the hourly steps read it --
    // The hour's plan, worked out again when the structure version moved (or the catalog's facts
    // changed) since it was last worked out. In a build with COLONY_CHECK_PLAN defined (the test
    // build) a plan still in use is checked against one worked out afresh, and a change of
    // structure that nobody marked stops the program with the reason.
    const HourPlan& hour_plan();
    // Where the plan the hours would use now differs from one worked out afresh from the sites
    // and routes: the name of the first part that differs, nullptr when none (or when the plan is
    // due to be worked out again anyway). hour_plan makes this check under COLONY_CHECK_PLAN.
    const char* stale_plan_part();
    // Raises the structure version: to be called by whoever changes what the plan reads of the
    // sites and routes by hand (a site's kind, record, label, build state, breaker, crew,
    // position, sight, elevation or yield; a route's ends, mode, upgrade, factor or active flag).
    // The world's own operations call it themselves.
    void mark_structure_changed() { ++structure_version; }
    // The player's breaker of a site and the active flag of a route, changed as a structure change.
    void set_breaker(int32_t site, bool closed);
    // The breaker switched from the screens or the console: set_breaker, then
    // refresh_outside_the_hour of the site, so that it shows itself paused or working at once.
    void set_breaker_in_play(int32_t site, bool closed);
    // A sensor's threshold and inversion changed from the screens: set, then
    // refresh_outside_the_hour of the site, so that the gates it holds follow at once. Nothing
    // for an index that names no site, or a threshold that is no number.
    void tune_sensor_in_play(int32_t site, float threshold, bool invert);
    void set_route_active(int32_t route, bool active);

    // -- world_facts.cpp: the catalog's records as the hourly steps read them --
    // Worked out again when the catalog was loaded anew or has other record counts since.
    const CatalogFacts& catalog_facts();

    // ---- per-hour indexes and caches (not saved) ----
    // Raised by every change of the colony's structure (mark_structure_changed): sites placed,
    // removed, built, crewed or switched, routes wired, removed, upgraded or switched, a load and
    // a new game. The hour's plan is worked out again only when it moved.
    uint64_t structure_version = 1;
    HourlyCaches caches;
};

// ---- lookups of ColonyWorld, inline: every hourly step calls them for each site ----

inline const RoleSpec* ColonyWorld::role_of(const SiteNode& site) const {
    if (site.kind != EndpointKind::ROLE) return nullptr;
    if (site.catalog_index < 0 || static_cast<size_t>(site.catalog_index) >= catalog.roles.size()) return nullptr;
    return &catalog.roles[static_cast<size_t>(site.catalog_index)];
}

inline const StockSpec* ColonyWorld::stock_of(const SiteNode& site) const {
    if (site.kind != EndpointKind::STOCK) return nullptr;
    if (site.catalog_index < 0 || static_cast<size_t>(site.catalog_index) >= catalog.stocks.size()) return nullptr;
    return &catalog.stocks[static_cast<size_t>(site.catalog_index)];
}

inline const EnvSpec* ColonyWorld::env_of(const SiteNode& site) const {
    if (site.kind != EndpointKind::ENV) return nullptr;
    if (site.catalog_index < 0 || static_cast<size_t>(site.catalog_index) >= catalog.envs.size()) return nullptr;
    return &catalog.envs[static_cast<size_t>(site.catalog_index)];
}

inline bool ColonyWorld::is_inert(const SiteNode& site) const {
    return role_of(site) == nullptr && stock_of(site) == nullptr && env_of(site) == nullptr;
}

inline int32_t ColonyWorld::stock_good_of(const SiteNode& site) const {
    const StockSpec* spec = stock_of(site);
    if (spec == nullptr || !is_valid_good(spec->good)) return -1;
    return spec->good;
}

inline bool ColonyWorld::is_valid_good(int32_t good) const {
    return good >= 0 && static_cast<size_t>(good) < catalog.goods.size();
}

inline const Person* ColonyWorld::person_by_id(int32_t id) const {
    if (id >= 0 && static_cast<size_t>(id) < people.size() && people[static_cast<size_t>(id)].id == id)
        return &people[static_cast<size_t>(id)];
    for (const Person& p : people)
        if (p.id == id) return &p;
    return nullptr;
}

inline Person* ColonyWorld::person_by_id(int32_t id) {
    return const_cast<Person*>(static_cast<const ColonyWorld&>(*this).person_by_id(id));
}

inline SiteState& ColonyWorld::state_of(int32_t site) {
    if (site_states.size() != sites.size()) sync_site_states();
    return site_states[static_cast<size_t>(site)];
}

inline const SiteState& ColonyWorld::state_of(int32_t site) const {
    static const SiteState kNone{};
    if (site < 0 || static_cast<size_t>(site) >= site_states.size() || static_cast<size_t>(site) >= sites.size())
        return kNone;
    return site_states[static_cast<size_t>(site)];
}

inline RouteState& ColonyWorld::route_state_of(int32_t route) {
    if (route_states.size() != routes.size()) sync_route_states();
    return route_states[static_cast<size_t>(route)];
}

inline const RouteState& ColonyWorld::route_state_of(int32_t route) const {
    static const RouteState kNone{};
    if (route < 0 || static_cast<size_t>(route) >= route_states.size() || static_cast<size_t>(route) >= routes.size())
        return kNone;
    return route_states[static_cast<size_t>(route)];
}

inline std::span<RoutePacket> ColonyWorld::packets_of(int32_t route) {
    RouteState& st = route_state_of(route);
    if (st.packet_count == 0) return {};
    return {packet_pool.data() + st.packets_at, st.packet_count};
}

inline std::span<const RoutePacket> ColonyWorld::packets_of(int32_t route) const {
    const RouteState& st = route_state_of(route);
    if (st.packet_count == 0) return {};
    return {packet_pool.data() + st.packets_at, st.packet_count};
}

inline std::span<PinBuffer> ColonyWorld::inputs_of(int32_t site) {
    SiteState& st = state_of(site);
    if (st.input_count == 0) return {};
    return {pins.data() + st.pins_at, st.input_count};
}

inline std::span<const PinBuffer> ColonyWorld::inputs_of(int32_t site) const {
    const SiteState& st = state_of(site);
    if (st.input_count == 0) return {};
    return {pins.data() + st.pins_at, st.input_count};
}

inline std::span<PinBuffer> ColonyWorld::outputs_of(int32_t site) {
    SiteState& st = state_of(site);
    if (st.output_count == 0) return {};
    return {pins.data() + st.pins_at + st.input_count, st.output_count};
}

inline std::span<const PinBuffer> ColonyWorld::outputs_of(int32_t site) const {
    const SiteState& st = state_of(site);
    if (st.output_count == 0) return {};
    return {pins.data() + st.pins_at + st.input_count, st.output_count};
}

// ---- 4. free helpers of the unit ----

// The second half of a save (world_save.cpp): `bytes` onto the disk as `path`, through a temporary
// file beside it that is synced and then renamed over it, the folder synced after; the temporaries
// that killed saves left in the folder are removed first. A failure leaves the previous file as it
// was, removes the temporary, and gives "Cannot open file for writing: ", "Cannot write save
// file: " or "Cannot replace save file: ", the path, and the system's reason in brackets (a full
// disk, a read-only folder, the file-size limit, which fails the write instead of ending the
// process). It touches no world, so it may run on a worker while the game goes on; one save of a
// given path at a time.
bool write_save_file(const std::string& path, std::string_view bytes, std::string* error = nullptr);

// The file's bytes of a save taken by ColonyWorld::capture_save into `text` (emptied first, its
// memory reused). Reads the capture and nothing else, so it may run on a worker.
void compose_save_text(const SaveCapture& capture, std::string& text);

// Removes from `folder` the temporary files that saves being written when their game was killed
// left there (write_save_file's sweep, as a game starts): those of games no longer running, and
// this process's own while it writes none (a killed game's whose process id this one was given
// again). Nothing else goes: only names of our own temporaries, only regular files in the folder
// itself, no link followed; a folder that is missing or cannot be read or written is left as it
// is, without a word.
void remove_killed_save_temporaries(const std::string& folder);

// For tests: called by write_save_file on its own thread once the temporary file is whole and
// synced, just before it is renamed over the target (null, the default: nothing is called).
using SaveRenameProbe = void (*)(const std::string& temporary_path);
void set_save_rename_probe(SaveRenameProbe probe);

// Whether a removed site (it stays in ColonyWorld::sites with this label). The label's length
// settles nearly every site without looking at its characters.
inline bool is_decommissioned(const SiteNode& site) {
    return site.label.size() == kDecommissionedLabel.size() && site.label == kDecommissionedLabel;
}

// The sizes placement gives (world_edit.cpp): a pin buffer's, three days of its pin's rate and at
// least 50; a site's store, its stock record's capacity for a stockpile, 999999 for a source and
// SiteState's own for a role. Directives may grow them in play, and a save keeps what they grew.
float placed_buffer_capacity(const PinSpec& pin);
float placed_store_capacity(const Catalog& catalog, EndpointRef endpoint);

// Whether an input pin of a role draws straight from the environment (world_production.cpp).
bool is_env_harvest_pin(const Catalog& catalog, const RoleSpec& role, const PinSpec& pin);

// Whether what an output pin makes counts in a role's output of the hour: material and
// mechanical-work pins, but for a carrier's pass-through ("OUT-ANY") (world_production.cpp).
bool is_counted_output(const RoleSpec& role, const PinSpec& pin);

// The most a production hour makes of a role: its efficiency with a crew of `crew` at a site of
// yield `yield` (every colonist fresh and fully skilled, power and tools delivered, no cold), and
// its output at efficiency `efficiency` (world_production.cpp). Worked out in double: the hour's
// own single-precision arithmetic may come out a hair above them (a load allows for that).
double best_role_efficiency(const RoleSpec& role, double crew, double yield);
double best_role_output(const RoleSpec& role, double efficiency);

// The status of a site under construction: "UNDER CONSTRUCTION", its progress in the tag, code
// -3, no text and no output (world_production.cpp; a load shows its blueprints so too).
void show_under_construction(const SiteNode& site, SiteState& state);

// A removed site as every reader shows it from then on (world_edit.cpp): labelled
// "[DECOMMISSIONED]", the status word "DECOMMISSIONED", no efficiency, and the empty report the
// production step gives it every hour. remove_site and a load of a removed site both mark it so.
void show_decommissioned(SiteNode& site, SiteState& state);

// The text of a status word ("OPERATIONAL", "PAUSED (MANUAL)", ...).
std::string_view status_word_text(SiteWord word);

// The healed body (world_people.cpp): full food and water, the body values of a whole adult,
// rested, unhurt, free of infection, and no cause of death. Alive, skill, site and the cause in
// words stay (the terminal's healing of the living).
void make_whole(Person& p);
// A colonist alive and whole: alive, no cause of death in words, the healed body (immortality in
// the physiology step, the terminal's revival and new colonists).
void revive_whole(Person& p);

// Whether a role is a scout or lookout (world_tech.cpp).
bool is_role_scout_or_lookout(const RoleSpec& role);

// The milestone counts a role takes part in, CatalogFacts::COUNTS_* bits (world_tech.cpp).
uint16_t milestone_flags(const RoleSpec& role);

// What a mode does on a route, and what a route's does, resolved into RouteWire::effect on first
// use (world_facts.cpp).
RouteEffect route_effect_of(const ConnectionEval& mode);
RouteEffect route_effect(RouteWire& route);

// Factor a road upgrade gives a route's draw and speed; 1.0 for NONE and unknown values.
float road_upgrade_factor(RoadUpgrade upgrade);

// The charted area in square kilometres of a number of charted tiles, worked out in the caller's
// precision (float for the hourly steps, double for the save file).
template <typename T>
T charted_km2(int32_t tiles) {
    return static_cast<T>(tiles) * static_cast<T>(kTileAreaM2) / static_cast<T>(kSquareMetresPerKm2);
}

// A fraction shown as a whole percentage, cut towards zero (0.53 shows as 53, not 52 through float
// rounding).
int32_t whole_percent(float fraction);

// Starts the terrain over on a seed for a new game or a load (world.cpp): every tile back in the
// fog; chunks already built for the same seed are kept.
void reseed_terrain(TerrainMap& terrain, uint32_t seed);

// Whether a route carries a signal (active, and SIGNAL/COMMAND link or a "SIG-GATE" mode) rather than goods.
inline bool is_signal_route(const RouteWire& route) {
    if (!route.active) return false;
    if (route.eval.link_kind == LinkKind::SIGNAL || route.eval.link_kind == LinkKind::COMMAND) return true;
    if (route.effect != RouteEffect::UNRESOLVED) return route.effect == RouteEffect::SIGNAL_GATE;
    return route.eval.code == "SIG-GATE";
}

}  // namespace colony
