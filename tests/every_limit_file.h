// A save file that holds every kind of record at its limit, written as text, laid out the game's way or spread over the land: the benchmarks load it, and a test loads it and saves it again.
#pragma once

#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "world.h"
#include "world_limits.h"

namespace colony::testing {

// Where a file at every limit puts its records on the land. The game's own way keeps everything on
// and around one charted square; the other choices spread a kind of record as thinly as the
// format lets it, so that each record reaches land of its own, or lay it where the land is reached
// in another order than the file lists it.
struct LimitFileLayout {
    enum class Sites {
        ON_THE_CHART,      // scattered over the charted square
        APART,             // 32 tiles apart, each on a chunk's corner: its ground in four chunks of its own
        CLOSE_NORTHWARD,   // 24 tiles apart, listed from the south while sight is laid from the north
    };
    enum class Fog {
        PACKED,            // the charted tiles packed into the greatest number of chunks
        ONE_A_CHUNK,       // one charted tile a chunk, in as many chunks as a file charts
        NONE,              // nothing charted: the sites' sight charts what the chart takes
    };
    Sites sites = Sites::ON_THE_CHART;
    Fog fog = Fog::PACKED;
    bool journals_apart = false;   // every journal tile in a chunk of its own, far from anything charted
    bool parties_home = false;     // every party home with its journal: the first hour debriefs them all
    bool parties_far_sighted = false;   // out on uncharted land, apart, at the widest survey radius a file gives
};

// The places of records laid out apart, in tiles or chunks from the origin: the sites' grid
// around it, the charted chunks east of it, the journals' chunks west of it.
inline constexpr int kSitesGridSide = 142;                 // 142 x 142 places for 20,000 sites
inline constexpr int kFogApartChunkX = 3000;               // 48,000 tiles east
inline constexpr long long kJournalsApartChunkX = -5000;   // 80,000 tiles west
inline constexpr long long kJournalsApartSide = 725;       // 725 x 725 chunks for 524,288 tiles

// Writes a save file that holds every kind of record at its limit, each as costly to load as the
// game's own records are: sites of every role of the catalog spread over the charted land (roles
// among sources, so placement looks for sources that feed them), crews, names, routes between
// sites of many kinds (each pair a connection to work out and a profile over the terrain), goods
// in transit, scout parties with full journals, survey marks, rules and aliases with their texts at
// the limit, and the charted tiles packed into the greatest number of chunks; or laid out
// otherwise by `layout`.
inline std::string file_at_every_limit_text(const Catalog& catalog, const LimitFileLayout& layout = {}) {
    using namespace save_limits;
    std::string out;
    out.reserve(128u << 20);
    uint64_t lines = 0;
    std::array<uint64_t, kKindCount> counts{};
    auto line = [&](const std::string& l) {
        out += l;
        out += '\n';
        ++lines;
    };
    char buf[256];
    out += "COLONY_SAVE_V1\n";
    // The charted square, in whole chunks around the base: kMaxChartedChunks of them.
    const int64_t chunks = static_cast<int64_t>(kMaxChartedChunks);
    const int side = static_cast<int>(std::sqrt(static_cast<double>(chunks)));
    const int tiles_side = side * 16;
    const int x0 = -tiles_side / 2, y0 = -tiles_side / 2;
    std::snprintf(buf, sizeof buf, "HEADER\t0\t%u\t1\t5000\t1\t250\t6\t7\t%d\t1.0\t4\t0\t92", kDefaultTerrainSeed,
                  static_cast<int>(max_of(Kind::PERSON)));
    line(buf);
    line("LEDGER\t1000\t500\t10\t0\t0\t0\t0\t0\t0\t0\t0\t0\t0\t0\t0");
    line("TECH\t1\t1\t1\t1\t1\t1\t1\t1\t1\t1\t1\t1\t1\t1\t1\t1\t1\t1\t1\t1\t1");
    using Fog = LimitFileLayout::Fog;
    using Sites = LimitFileLayout::Sites;
    const uint64_t fog = layout.fog == Fog::NONE          ? 0
                         : layout.fog == Fog::ONE_A_CHUNK ? chunks
                                                          : std::min<uint64_t>(max_of(Kind::FOG_TILE), uint64_t(side) * side * 256);
    line("FOG_COUNT\t" + std::to_string(fog));
    {
        std::string l;
        uint64_t i = 0;
        auto put = [&](int tx, int ty) {
            if (i % kTilesPerLine == 0) l = "FOG";
            std::snprintf(buf, sizeof buf, "\t%d,%d", tx, ty);
            l += buf;
            if (i % kTilesPerLine == kTilesPerLine - 1 || i + 1 == fog) line(l);
        };
        if (layout.fog == Fog::ONE_A_CHUNK) {
            // A tile a chunk, in a square of chunks east of the sites.
            for (; i < fog; ++i) put(16 * (kFogApartChunkX + static_cast<int>(i) % side) + 5,
                                     16 * (static_cast<int>(i) / side - side / 2) + 7);
        }
        for (int cy = 0; cy < side && i < fog; ++cy)
            for (int cx = 0; cx < side && i < fog; ++cx)
                for (int r = 0; r < 16 && i < fog; ++r)
                    for (int c = 0; c < 16 && i < fog; ++c, ++i) put(x0 + cx * 16 + c, y0 + cy * 16 + r);
        counts[static_cast<size_t>(Kind::FOG_TILE)] = fog;
    }
    // Sites: roles of every kind in turn, one in ten a stock, one in ten a source.
    const uint64_t sites = max_of(Kind::SITE);
    std::vector<int> role_of_site(sites, -1);
    for (uint64_t i = 0; i < sites; ++i) {
        int kind = 0, index = 0;
        if (i % 10 == 3 && !catalog.stocks.empty()) {
            kind = 1;
            index = static_cast<int>(i / 10 % catalog.stocks.size());
        } else if (i % 10 == 7 && !catalog.envs.empty()) {
            kind = 2;
            index = static_cast<int>(i / 10 % catalog.envs.size());
        } else {
            index = static_cast<int>(i * 7 % catalog.roles.size());
            role_of_site[i] = index;
        }
        int x = x0 + static_cast<int>((i * 2654435761u) % static_cast<uint64_t>(tiles_side));
        int y = y0 + static_cast<int>((i * 40503u + i / 3) % static_cast<uint64_t>(tiles_side));
        const int column = static_cast<int>(i % kSitesGridSide) - kSitesGridSide / 2;
        const int row = static_cast<int>(i / kSitesGridSide) - kSitesGridSide / 2;
        if (layout.sites == Sites::APART) {
            // On a chunk's corner, so that the ground placement reads around it (three tiles each
            // way) lies in four chunks.
            x = 32 * column;
            y = 32 * row;
        } else if (layout.sites == Sites::CLOSE_NORTHWARD) {
            x = 24 * column;
            y = -24 * row;
        }
        std::snprintf(buf, sizeof buf, "SITE\t%llu\t%d\t%d\t%d.5\t%d.5\t1\t1\t1\t0.3\t0\t2\t%d\t0",
                      static_cast<unsigned long long>(i), kind, index, x, y, kind == 1 ? 500 : 0);
        line(buf);
        if (kind == 0) {
            const RoleSpec& role = catalog.roles[static_cast<size_t>(index)];
            for (int side_in = 0; side_in < 2; ++side_in) {
                const auto& pins = side_in == 0 ? role.inputs : role.outputs;
                if (pins.empty()) continue;
                std::string l = (side_in == 0 ? "SITE_IN\t" : "SITE_OUT\t") + std::to_string(i);
                for (size_t k = 0; k < pins.size(); ++k) l += "\t12.5";
                line(l);
            }
        }
    }
    counts[static_cast<size_t>(Kind::SITE)] = sites;
    // Routes between sites far apart and of many kinds, the first ones with goods in transit.
    const uint64_t routes = max_of(Kind::ROUTE);
    const uint64_t packets = max_of(Kind::PACKET);
    uint64_t packets_written = 0;
    for (uint64_t i = 0; i < routes; ++i) {
        const uint64_t from = i % sites;
        uint64_t to = (i * 7919 + 13 + i / sites) % sites;
        if (to == from) to = (to + 1) % sites;
        line("ROUTE\t" + std::to_string(from) + "\t" + std::to_string(to) + "\t0\t1\t1\t0");
        for (uint64_t k = 0; k < 24 && packets_written < packets && packets_written < (i + 1) * 24 &&
                             packets_written * routes < packets * (i + 1);
             ++k, ++packets_written)
            line("PACKET\t" + std::to_string(i) + "\t0\t0\t5\t0.5\t0.1");
    }
    counts[static_cast<size_t>(Kind::ROUTE)] = routes;
    counts[static_cast<size_t>(Kind::PACKET)] = packets_written;
    // Colonists, two to a role site while there are roles, the rest idle.
    const uint64_t people = max_of(Kind::PERSON);
    uint64_t site_cursor = 0;
    for (uint64_t i = 0; i < people; ++i) {
        int64_t site = -1;
        for (uint64_t tries = 0; tries < 10 && site < 0; ++tries) {
            const uint64_t s = (site_cursor++ / 2) % sites;
            if (role_of_site[s] >= 0) site = static_cast<int64_t>(s);
        }
        std::snprintf(buf, sizeof buf,
                      "PERSON\t%llu\tP-%04llu\t%lld\t30\t%d\t0\t0\t1\t88\t92\t11.5\t28\t42\t37\t12\t0.45\t0",
                      static_cast<unsigned long long>(i), static_cast<unsigned long long>(i + 1),
                      static_cast<long long>(site), static_cast<int>(i % 2));
        line(buf);
    }
    counts[static_cast<size_t>(Kind::PERSON)] = people;
    // Scout parties, out in the field, with their journals full.
    const uint64_t scouts = max_of(Kind::SCOUT);
    const uint64_t journal = max_of(Kind::JOURNAL_TILE);
    const uint64_t marks = max_of(Kind::JOURNAL_MARK);
    uint64_t tiles_written = 0, marks_written = 0;
    for (uint64_t i = 0; i < scouts; ++i) {
        if (layout.parties_home)
            std::snprintf(buf, sizeof buf, "SCOUT\tSCT-%02llu\t0\t4\t0\t400\t400\t4\t0\t1\t1\t0\t12\t%llu\t-1",
                          static_cast<unsigned long long>(i + 1), static_cast<unsigned long long>(i));
        else if (layout.parties_far_sighted)
            std::snprintf(buf, sizeof buf, "SCOUT\tSCT-%02llu\t0\t%lld\t30000\t%lld\t30400\t4\t0\t0\t1\t0\t100\t%llu\t-1",
                          static_cast<unsigned long long>(i + 1), -38000 + 300 * static_cast<long long>(i),
                          -37600 + 300 * static_cast<long long>(i), static_cast<unsigned long long>(i));
        else
            std::snprintf(buf, sizeof buf, "SCOUT\tSCT-%02llu\t0\t10\t10\t400\t400\t4\t0\t0\t1\t0\t12\t%llu\t-1",
                          static_cast<unsigned long long>(i + 1), static_cast<unsigned long long>(i));
        line(buf);
        const uint64_t mine = journal / scouts + (i < journal % scouts ? 1 : 0);
        std::string l;
        for (uint64_t t = 0; t < mine; ++t, ++tiles_written) {
            if (t % kTilesPerLine == 0) l = "SCOUT_FOG\t" + std::to_string(i);
            long long tx = tiles_side + 10 + static_cast<long long>(t % 900);
            long long ty = static_cast<long long>(i * 3 + t / 900);
            if (layout.journals_apart) {
                // A chunk each, in a square of chunks west of the sites.
                const long long k = static_cast<long long>(tiles_written);
                tx = 16 * (kJournalsApartChunkX + k % kJournalsApartSide) + 3;
                ty = 16 * (k / kJournalsApartSide - kJournalsApartSide / 2) + 3;
            }
            std::snprintf(buf, sizeof buf, "\t%lld,%lld", tx, ty);
            l += buf;
            if (t % kTilesPerLine == kTilesPerLine - 1 || t + 1 == mine) line(l);
        }
        const uint64_t my_marks = marks / scouts + (i < marks % scouts ? 1 : 0);
        for (uint64_t m = 0; m < my_marks; ++m, ++marks_written)
            line("SCOUT_MARK\t" + std::to_string(i) + "\t20\t20\t104\tBM 104m");
    }
    counts[static_cast<size_t>(Kind::SCOUT)] = scouts;
    counts[static_cast<size_t>(Kind::JOURNAL_TILE)] = tiles_written;
    counts[static_cast<size_t>(Kind::JOURNAL_MARK)] = marks_written;
    for (uint64_t i = 0; i < max_of(Kind::BENCHMARK); ++i)
        line("BENCHMARK\t" + std::to_string(i % 700) + "\t" + std::to_string(i / 700) + "\t101\tBM 101m");
    counts[static_cast<size_t>(Kind::BENCHMARK)] = max_of(Kind::BENCHMARK);
    const uint64_t names = std::min(max_of(Kind::SITE_NAME), sites);
    for (uint64_t i = 0; i < names; ++i) line("SITE_NAME\t" + std::to_string(i) + "\tNorth Well Number " + std::to_string(i));
    counts[static_cast<size_t>(Kind::SITE_NAME)] = names;
    // Rules and aliases, their texts together at their limits.
    const uint64_t rules = max_of(Kind::RULE);
    const size_t rule_text = static_cast<size_t>(kMaxRuleTextBytes / rules) - 6;   // "water" and "<"
    std::string command;
    while (command.size() + 7 <= rule_text) command += "status ";
    for (uint64_t i = 0; i < rules; ++i) line("RULE\t" + std::to_string(i + 1) + "\t1\twater\t<\t10\t" + command);
    counts[static_cast<size_t>(Kind::RULE)] = rules;
    const uint64_t aliases = max_of(Kind::ALIAS);
    const size_t alias_text = static_cast<size_t>(kMaxAliasTextBytes / aliases) - 7;   // "a000000"
    std::string text;
    while (text.size() + 8 <= alias_text) text += "probe 1 ";
    for (uint64_t i = 0; i < aliases; ++i) {
        std::snprintf(buf, sizeof buf, "ALIAS\ta%06llu\t", static_cast<unsigned long long>(i));
        line(buf + text);
    }
    counts[static_cast<size_t>(Kind::ALIAS)] = aliases;
    std::string end = "END\t" + std::to_string(lines);
    for (uint64_t c : counts) end += "\t" + std::to_string(c);
    out += end + "\n";
    return out;
}

}  // namespace colony::testing
