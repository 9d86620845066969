// Digests of a whole world for behaviour checks: every field the simulation writes, bit for bit, and the save file it writes.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <span>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "world.h"

namespace colony::testing {

// FNV-1a, 64 bits, over raw bytes: floats go in as their bit patterns, so any change of a
// computed value, however small, changes the digest.
struct Digest {
    uint64_t h = 1469598103934665603ull;

    void bytes(const void* p, size_t n) {
        const auto* b = static_cast<const unsigned char*>(p);
        for (size_t i = 0; i < n; ++i) {
            h ^= b[i];
            h *= 1099511628211ull;
        }
    }
    template <typename T>
    void pod(const T& v) {
        bytes(&v, sizeof v);
    }
    void text(std::string_view s) {
        pod(s.size());
        bytes(s.data(), s.size());
    }
};

inline void digest_pins(Digest& d, std::span<const PinBuffer> pins) {
    d.pod(pins.size());
    for (const PinBuffer& b : pins) {
        d.pod(b.pin_index);
        d.pod(b.good);
        d.pod(b.amount);
        d.pod(b.capacity);
        d.pod(b.flow);
        d.pod(b.signal);
    }
}

// A site's record, its hourly state and its pin buffers, in the order of the fields of a site,
// the status as the words and texts it shows.
inline void digest_site(Digest& d, const ColonyWorld& w, int32_t i) {
    const SiteNode& s = w.sites[static_cast<size_t>(i)];
    const SiteState& st = w.state_of(i);
    d.pod(s.id);
    d.pod(s.kind);
    d.pod(s.catalog_index);
    d.text(s.callsign);
    d.text(s.label);
    d.text(s.custom_name);
    d.pod(s.unit_index);
    d.pod(s.x);
    d.pod(s.y);
    d.pod(s.elevation_m);
    d.pod(s.tile_feature);
    d.pod(s.built);
    d.pod(s.build_progress);
    d.pod(s.breaker_closed);
    d.pod(st.gate_open);
    d.pod(s.threshold);
    d.pod(s.invert_signal);
    d.pod(s.is_scout_or_lookout);
    d.pod(s.yield_multiplier);
    d.pod(st.power_assist);
    d.pod(st.heat_bonus);
    d.pod(st.tool_multiplier);
    d.pod(st.efficiency);
    d.pod(st.local_temp_c);
    d.pod(s.reveal_radius);
    d.pod(s.crew_target);
    d.pod(s.crew.size());
    for (int32_t c : s.crew) d.pod(c);
    digest_pins(d, w.inputs_of(i));
    digest_pins(d, w.outputs_of(i));
    d.pod(st.stock);
    d.pod(st.capacity);
    d.text(w.status_word(i));
    d.text(w.status_text(i));
    d.text(w.status_tag(i));
    d.pod(st.status_code);
    d.pod(st.output_rate);
}

// A route's record, its hourly state, its consignments and its flow history.
inline void digest_route(Digest& d, const ColonyWorld& w, int32_t index) {
    const RouteWire& r = w.routes[static_cast<size_t>(index)];
    const RouteState& st = w.route_state_of(index);
    d.pod(r.id);
    d.pod(r.from_site);
    d.pod(r.to_site);
    const ConnectionEval& e = r.eval;
    d.pod(e.viable);
    d.pod(e.tier);
    d.pod(e.src_pin);
    d.pod(e.dst_pin);
    d.pod(e.link_index);
    d.pod(e.good);
    d.pod(e.link_kind);
    d.pod(e.medium);
    d.pod(e.efficiency);
    d.pod(e.rate);
    d.pod(e.risk);
    d.text(e.code);
    d.text(e.title);
    d.text(e.description);
    d.pod(r.medium);
    d.pod(r.road_upgrade);
    d.pod(r.profile.length_m);
    d.pod(r.profile.speed_factor);
    d.pod(r.profile.mean_cost);
    d.pod(r.active);
    d.pod(r.capacity_factor);
    d.pod(st.signal_value);
    d.pod(st.delivered_total);
    d.pod(st.signal_on);
    const std::span<const RoutePacket> packets = w.packets_of(index);
    d.pod(packets.size());
    for (const RoutePacket& p : packets) {
        d.pod(p.good);
        d.pod(p.link_kind);
        d.pod(p.amount);
        d.pod(p.progress);
        d.pod(p.speed);
    }
    for (float v : w.flow_history_of(index)) d.pod(v);
}

inline void digest_person(Digest& d, const Person& p) {
    d.pod(p.id);
    d.text(p.name);
    d.pod(p.site);
    d.pod(p.age_years);
    d.pod(p.female);
    d.pod(p.child);
    d.pod(p.pregnant);
    d.pod(p.alive);
    d.pod(p.nutrition_pct);
    d.pod(p.hydration_pct);
    d.pod(p.fat_kg);
    d.pod(p.muscle_kg);
    d.pod(p.body_water_l);
    d.pod(p.core_temp_c);
    d.pod(p.fatigue_pct);
    d.pod(p.skill);
    d.pod(p.injury_pct);
    d.pod(p.sepsis_pct);
    d.pod(p.death_cause);
    d.text(p.cause_text);
}

inline void digest_benchmark(Digest& d, const SurveyBenchmark& b) {
    d.pod(b.x);
    d.pod(b.y);
    d.pod(b.value);
    d.text(b.label);
}

inline void digest_scout(Digest& d, const ScoutExpedition& s) {
    d.pod(s.id);
    d.pod(s.lead_person);
    d.pod(s.home_site);
    d.text(s.name);
    d.pod(s.x);
    d.pod(s.y);
    d.pod(s.target_x);
    d.pod(s.target_y);
    d.pod(s.home_x);
    d.pod(s.home_y);
    d.pod(s.survey_radius);
    d.pod(s.returning);
    d.pod(s.active);
    d.pod(s.tiles_mapped);
    d.pod(s.journal_tiles.size());
    for (const auto& t : s.journal_tiles) d.pod(t);
    d.pod(s.journal_benchmarks.size());
    for (const SurveyBenchmark& b : s.journal_benchmarks) digest_benchmark(d, b);
}

// The fog of war tile by tile: every touched chunk in key order with the visibility of its tiles
// (in sight told apart from charted, which the save file does not do). Untouched chunks hold only
// fog; whether one is in the cache or not changes nothing in the game.
inline void digest_fog(Digest& d, const TerrainMap& t) {
    d.pod(t.seed);
    d.pod(t.explored_count);
    std::vector<uint64_t> keys;
    keys.reserve(t.chunks.size());
    for (const auto& entry : t.chunks)
        if (entry.second.touched) keys.push_back(entry.first);
    std::sort(keys.begin(), keys.end());
    d.pod(keys.size());
    for (uint64_t k : keys) {
        const TerrainChunk& c = t.chunks.at(k);
        d.pod(k);
        d.bytes(c.vis, sizeof c.vis);
    }
}

// Every amount of goods the colony holds and the totals its hours add to, as a list to compare:
// the consumed, harvested and spoiled totals, then for each of the first `site_count` sites its
// stock, its construction and every pin buffer's amount. Equal lists: no goods moved.
inline std::vector<double> goods_amounts(const ColonyWorld& w, size_t site_count = SIZE_MAX) {
    std::vector<double> out{w.consumed_total, w.harvested_total, w.spoiled_total};
    const size_t n = std::min(site_count, w.sites.size());
    for (size_t i = 0; i < n; ++i) {
        const int32_t site = static_cast<int32_t>(i);
        out.push_back(w.state_of(site).stock);
        out.push_back(w.sites[i].built ? 1.0 : 0.0);
        out.push_back(w.sites[i].build_progress);
        for (const PinBuffer& b : w.inputs_of(site)) out.push_back(b.amount);
        for (const PinBuffer& b : w.outputs_of(site)) out.push_back(b.amount);
    }
    return out;
}

// The bodies of the first `count` colonists (every colonist by default), a digest each of what
// an hour changes in a body (not where it works): equal lists, nobody ate, drank, worked, tired,
// learned or died.
inline std::vector<uint64_t> body_digests(const ColonyWorld& w, size_t count = SIZE_MAX) {
    std::vector<uint64_t> out;
    const size_t n = std::min(count, w.people.size());
    for (size_t i = 0; i < n; ++i) {
        const Person& p = w.people[i];
        Digest d;
        for (float v : {p.nutrition_pct, p.hydration_pct, p.fat_kg, p.muscle_kg, p.body_water_l, p.core_temp_c,
                        p.fatigue_pct, p.skill, p.injury_pct, p.sepsis_pct})
            d.pod(v);
        d.pod(p.alive);
        d.pod(p.death_cause);
        out.push_back(d.h);
    }
    return out;
}

// Everything of the world that the simulation computes or keeps, bit for bit: the clock,
// weather and forecast, every record with its hourly fields, the fog, the counts, reserves,
// totals, history, log and technology.
inline uint64_t world_digest(const ColonyWorld& w) {
    Digest d;
    d.pod(w.mode);
    d.pod(w.instant_build);
    d.pod(w.immortal_colonists);
    d.pod(w.weather_locked);
    d.pod(w.locked_temperature_c);
    d.pod(w.commission_done_mask);
    d.pod(w.base_x);
    d.pod(w.base_y);
    d.pod(w.current_tier);
    d.pod(w.tech_nodes.size());
    for (const TechNodeSpec& n : w.tech_nodes) {
        d.pod(n.index);
        d.pod(n.tier);
        d.text(n.code);
        d.pod(n.unlocked);
        d.pod(n.progress);
    }
    d.text(w.commission_title);
    d.text(w.commission_brief);
    d.pod(w.commission_steps.size());
    for (const CommissionStep& s : w.commission_steps) {
        d.text(s.text);
        d.pod(s.done);
        d.pod(s.progress);
        d.pod(s.target_x);
        d.pod(s.target_y);
        d.pod(s.has_target);
    }
    d.pod(w.hours_elapsed);
    d.pod(w.year);
    d.pod(w.day);
    d.pod(w.hour);
    d.pod(w.temperature_c);
    d.pod(w.wind);
    d.pod(w.precipitation);
    d.pod(w.daylight);
    d.text(w.weather_label);
    for (const WeatherForecastDay& f : w.forecast) {
        d.pod(f.day);
        d.pod(f.low_c);
        d.pod(f.high_c);
        d.pod(f.wind);
        d.pod(f.precipitation);
        d.text(f.label ? f.label : "");
    }
    d.pod(w.sites.size());
    for (size_t i = 0; i < w.sites.size(); ++i) digest_site(d, w, static_cast<int32_t>(i));
    d.pod(w.routes.size());
    for (size_t r = 0; r < w.routes.size(); ++r) digest_route(d, w, static_cast<int32_t>(r));
    d.pod(w.people.size());
    for (const Person& p : w.people) digest_person(d, p);
    d.pod(w.scouts.size());
    for (const ScoutExpedition& s : w.scouts) digest_scout(d, s);
    d.pod(w.benchmarks.size());
    for (const SurveyBenchmark& b : w.benchmarks) digest_benchmark(d, b);
    d.pod(w.log.size());
    for (const LogEntry& e : w.log) {
        d.pod(e.hour_stamp);
        d.pod(e.level);
        d.pod(e.site);
        d.text(e.text);
    }
    d.pod(w.alive_count);
    d.pod(w.able_count);
    d.pod(w.child_count);
    d.pod(w.pregnant_count);
    d.pod(w.infected_count);
    d.pod(w.idle_count);
    d.pod(w.casualty_count);
    d.pod(w.birth_count);
    d.pod(w.deaths_by_cause);
    d.pod(w.colony_lost);
    d.pod(w.lost_at_hour);
    d.text(w.extinction_cause);
    d.pod(w.mean_fat_kg);
    d.pod(w.mean_muscle_kg);
    d.pod(w.mean_body_water_l);
    d.pod(w.mean_core_temp_c);
    d.pod(w.sheltered_pct);
    d.pod(w.water_reserve_l);
    d.pod(w.food_reserve_kcal);
    d.pod(w.fuel_reserve);
    d.pod(w.timber_reserve);
    d.pod(w.firewood_reserve);
    d.pod(w.charcoal_reserve);
    d.pod(w.straw_reserve);
    d.pod(w.structural_reserve);
    d.pod(w.tool_reserve);
    d.pod(w.labour_share_pct);
    d.pod(w.harvested_total);
    d.pod(w.consumed_total);
    d.pod(w.spoiled_total);
    d.pod(w.stock_total);
    d.pod(w.in_transit_total);
    d.pod(w.history_index);
    d.pod(w.history);
    digest_fog(d, w.terrain);
    return d.h;
}

// The record kinds a save file holds today; a digest of a save reads only these lines, so that
// a record kind added later (say a closing count of records) leaves the digest of the others as
// it was.
inline bool is_digested_save_record(std::string_view line) {
    static const char* const kinds[] = {"HEADER", "LEDGER",    "TECH",      "FOG_COUNT", "FOG",
                                        "SITE",   "SITE_IN",   "SITE_OUT",  "ROUTE",     "PERSON",
                                        "SCOUT",  "BENCHMARK", "SITE_NAME", "RULE",      "ALIAS"};
    const std::string_view tag = line.substr(0, line.find('\t'));
    for (const char* k : kinds)
        if (tag == k) return true;
    return false;
}

// Digest of a save file's records, line by line, and the number of lines it read; 0 lines when
// the file cannot be read.
struct SaveDigest {
    uint64_t digest = 0;
    size_t lines = 0;
};

inline SaveDigest save_file_digest(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    SaveDigest out;
    if (!in) return out;
    Digest d;
    std::string line;
    while (std::getline(in, line)) {
        if (!is_digested_save_record(line)) continue;
        d.text(line);
        ++out.lines;
    }
    out.digest = d.h;
    return out;
}

}  // namespace colony::testing
