// The limits of one game: how much of each kind a colony and its save file may hold, read alike by the save writer, the loader and the console's verbs, so that what one builds the others accept.
#pragma once

// Sections:
//   1. the kinds of records and their greatest numbers
//   2. texts: one record's words and text, and all rules' and aliases' texts together
//   3. the file as a whole: its lines and bytes, worked out from the table
//   4. the refusal texts that name a limit
//
// The numbers were set by loading a file at every limit at once (bench/bench_world_save.cpp,
// BM_LoadFileAtEveryLimit): it loads in 1.5 to 4 seconds (the eight-core machine the game is
// built on is shared, and the seconds vary with its load) at a peak of some 280 MB, and each limit
// lies ten to forty times above what the grown colony of the benchmarks reaches (1,008 sites,
// 1,573 routes, 1,188 colonists, 2,880 consignments, 178,517 charted tiles in 777 chunks). Files at
// every limit laid out to cost more (BM_LoadFileAtEveryLimitSpreadApart: sites, charted tiles and
// journals each spread a chunk apart, parties home to debrief or out seeing as far as a file lets
// them, sight reaching the land in another order than the file lists it) load within about 1.3
// times its time and memory, and their first hour takes under half a second.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

namespace colony::save_limits {

// ---- 1. the kinds of records and their greatest numbers ----

enum class Kind : int {
    SITE, ROUTE, PERSON, SCOUT, BENCHMARK, SITE_NAME, RULE, ALIAS, FOG_TILE, PACKET, JOURNAL_TILE,
    JOURNAL_MARK, COUNT
};
inline constexpr int kKindCount = static_cast<int>(Kind::COUNT);

struct KindInfo {
    const char* what;   // plural, for the error texts
    uint64_t max;
};

inline constexpr std::array<KindInfo, kKindCount> kKinds = {{
    {"sites", 20000},
    {"routes", 30000},
    {"colonists", 50000},
    {"scout parties", 256},
    {"survey marks", 4096},
    {"site names", 20000},
    {"rules", 10000},
    {"aliases", 10000},
    {"charted tiles", 2097152},
    {"consignments", 100000},
    {"journal tiles", 524288},
    {"journal marks", 4096},
}};

inline constexpr const KindInfo& kind_info(Kind k) { return kKinds[static_cast<size_t>(k)]; }
inline constexpr uint64_t max_of(Kind k) { return kind_info(k).max; }

// The charted tiles lie in chunks of 16 by 16 tiles, each built in full when a game is loaded:
// a file may chart tiles in at most this many chunks (the charted-tile limit, packed densely).
// Play charts no more than a file holds: the terrain's chart stops at both limits
// (TerrainMap::MAX_CHARTED_TILES and MAX_CHARTED_CHUNKS, the same numbers), and the sight a
// loaded game lays stops there too. These are the only chunks a load builds: sites read the ground
// they stand on without building its chunks, the sight builds only the chunks it charts, and a
// party's journal past a full chart builds none. The map builds the chunks in view as it draws
// them.
inline constexpr uint64_t kMaxChartedChunks = 8192;

// ---- 2. texts ----

// No record line is longer than this (a FOG line of 64 tiles is under 2 KB).
inline constexpr size_t kMaxLineBytes = 64 * 1024;
// The words and the text of one record (a rule's property, comparison and command; an alias's
// name and text; a site's name): the rest of its line holds its tag and numbers.
inline constexpr size_t kMaxRecordTextBytes = kMaxLineBytes - 256;
// All rules' words and commands together, and all aliases' names and texts together.
inline constexpr uint64_t kMaxRuleTextBytes = 1024 * 1024;
inline constexpr uint64_t kMaxAliasTextBytes = 1024 * 1024;

// A limit in bytes as the refusals name it, worked out from the number itself so that the text
// can never name another limit: whole mebibytes as "N MB", whole kibibytes as "N KB", else bytes.
inline std::string bytes_limit_text(uint64_t bytes) {
    constexpr uint64_t kKiB = 1024, kMiB = 1024 * 1024;
    if (bytes >= kMiB && bytes % kMiB == 0) return std::to_string(bytes / kMiB) + " MB";
    if (bytes >= kKiB && bytes % kKiB == 0) return std::to_string(bytes / kKiB) + " KB";
    return std::to_string(bytes) + " bytes";
}
inline const std::string kMaxRuleTextBytesText = bytes_limit_text(kMaxRuleTextBytes);
inline const std::string kMaxAliasTextBytesText = bytes_limit_text(kMaxAliasTextBytes);

// ---- 3. the file as a whole ----

// Tiles and consignments per line as the writer puts them down.
inline constexpr uint64_t kTilesPerLine = 64;

// Every line a file at every limit holds: a site with its buffers, goods and crew, a route with
// its hour's flow, every other record, the lines of charted and journal tiles, and the magic,
// HEADER, LEDGER, TECH, FOG_COUNT and END lines; with room for blank or unknown lines, which the
// loader skips.
inline constexpr uint64_t lines_at_every_limit() {
    // SITE, SITE_IN, SITE_OUT, SITE_OUT_GOOD, SITE_CAPACITY, SITE_FLOW, SITE_HOUR, SITE_EFFECTS,
    // SITE_YIELD, SITE_SIGNAL, SITE_CREW
    const uint64_t site_lines = 11 * max_of(Kind::SITE);
    const uint64_t records = 2 * max_of(Kind::ROUTE) + max_of(Kind::PACKET) + max_of(Kind::PERSON) +
                             max_of(Kind::SCOUT) + max_of(Kind::BENCHMARK) + max_of(Kind::SITE_NAME) +
                             max_of(Kind::RULE) + max_of(Kind::ALIAS) + max_of(Kind::JOURNAL_MARK);
    const uint64_t tile_lines = max_of(Kind::FOG_TILE) / kTilesPerLine + 1 +
                                max_of(Kind::JOURNAL_TILE) / kTilesPerLine + max_of(Kind::SCOUT);
    return site_lines + records + tile_lines + 6;
}
inline constexpr uint64_t kMaxLines = lines_at_every_limit() + lines_at_every_limit() / 8;

// A file larger than this is refused before it is read into memory: well above a file at every
// limit (some 34 MB, its lines mostly numbers), and low enough that the texts a file of this size
// may hold (names and rules of up to a line each) load within the same time and memory.
inline constexpr uint64_t kMaxSaveBytes = 64ull * 1024 * 1024;
inline const std::string kMaxSaveBytesText = bytes_limit_text(kMaxSaveBytes);

// ---- 4. the refusal texts ----

// "a colony holds at most 10000 rules (a save file with more would not load)": what the console
// says when a verb would pass a limit.
inline std::string at_most_text(Kind k) {
    return "a colony holds at most " + std::to_string(max_of(k)) + " " + kind_info(k).what +
           " (a save file with more would not load)";
}

}  // namespace colony::save_limits
