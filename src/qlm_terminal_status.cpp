// The terminal's status reports: the colony report, and the reports on a grid cell, a commodity and a site.
#include "qlm_terminal.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "qlm_terminal_format.h"
#include "terrain.h"
#include "text_util.h"
#include "world.h"

// Sections:
//   1. shared pieces (the newest history sample)
//   2. the colony report
//   3. the tile report
//   4. the commodity reports
//   5. the site report
//   6. cmd_status: choosing the report

namespace colony {

namespace {

using qlm::format_line;
using qlm::kLineBytes;
using qlm::whole;

// ---- 1. shared pieces ----

// The sample the hourly tick (or the refresh after a change) wrote last in one history row (days
// of water or food).
float newest_sample(const ColonyWorld& w, HistorySeries row) {
    int32_t col = w.history_index;
    if (col < 0 || col >= kHistoryLength) col = 0;
    return w.history[static_cast<size_t>(row)][static_cast<size_t>(col)];
}

// Days of supply as the reports write them: with one decimal in the colony report, cut to whole
// days in a commodity report, and past what is shown as a number ">999", as the bands write it.
std::string days_figure(float days, bool whole_days) {
    if (beyond_shown_supply_days(days)) return kSupplyDaysBeyondText;
    if (whole_days) return std::to_string(whole(days));
    return format_line(kLineBytes, "%.1f", double(days));
}

// ---- 2. the colony report ----

void colony_report(QLMTerminal& t, const ColonyWorld& w) {
    t.print("==================== EXPEDITION TELEMETRY: CYCLE " + std::to_string(w.hours_elapsed) +
                "h ====================",
            QLMColor::Header);
    t.print(format_line(kLineBytes, "COLONY HEALTH  : %d Alive (%d Able, %d Idle, %d Pregnant, %d Casualties)",
                        w.alive_count, w.able_count, w.idle_count, w.pregnant_count, w.casualty_count),
            QLMColor::Normal);
    t.print(format_line(kLineBytes,
                        "SOMATICS       : Fat %.1fkg | Muscle %.1fkg | TBW %.1fL | Core %.1f C | Sheltered %.0f%%",
                        double(w.mean_fat_kg), double(w.mean_muscle_kg), double(w.mean_body_water_l),
                        double(w.mean_core_temp_c), double(w.sheltered_pct)),
            QLMColor::Telemetry);
    const float kcal_thousands = w.food_reserve_kcal / 1000.0f;
    const std::string water_days = days_figure(newest_sample(w, HistorySeries::WATER_DAYS), false);
    const std::string food_days = days_figure(newest_sample(w, HistorySeries::FOOD_DAYS), false);
    t.print(format_line(kLineBytes,
                        "RESERVES       : Water: %.0fL (%sd) | Kcal: %.0fk (%sd) | Fuel: %.0fkg | Timber: %.0fkg",
                        double(w.water_reserve_l), water_days.c_str(), double(kcal_thousands), food_days.c_str(),
                        double(w.fuel_reserve), double(w.timber_reserve)),
            QLMColor::Normal);
    // 100 m2 a charted tile, in square kilometres.
    const float charted_km2 = static_cast<float>(w.terrain.explored_count) * 100.0f / 1000000.0f;
    t.print(format_line(kLineBytes, "SURVEY & FOG   : %.2f km2 Charted (%d Benchmarks, %d Scouts Active)",
                        double(charted_km2), static_cast<int>(w.benchmarks.size()), static_cast<int>(w.scouts.size())),
            QLMColor::Normal);
    size_t idle_routes = 0;
    for (const RouteWire& r : w.routes)
        if (!r.active) ++idle_routes;
    if (idle_routes > 0)
        t.print("[WARN] " + std::to_string(idle_routes) + " route(s) currently severed or inactive.", QLMColor::Error);
    t.print(std::string(74, '='), QLMColor::Header);
}

// ---- 3. the tile report ----

// Sites within this many tiles of the cell's centre are listed as its structures.
constexpr float kTileReach = 7.0f;

void tile_report(QLMTerminal& t, const ColonyWorld& w, const GridCoords& cell, float x, float y) {
    t.print("----- TILE [" + cell.to_string() + "] -----", QLMColor::Header);
    const float elevation = w.terrain.sample_elevation_m(x, y);
    float gx = 0.0f, gy = 0.0f, slope = 0.0f;
    w.terrain.sample_slope(x, y, gx, gy, slope);
    const TileFeature feature = w.terrain.sample_feature(static_cast<int>(std::floor(x)), static_cast<int>(std::floor(y)));
    t.print(format_line(kLineBytes, "Coordinates : tx=%.1f, ty=%.1f | Elevation: %.1fm | Slope: %.1f%%", double(x),
                        double(y), double(elevation), double(slope)),
            QLMColor::Normal);
    t.print(format_line(kLineBytes, "Terrain     : %s", TerrainMap::feature_name(feature)), QLMColor::Telemetry);
    bool any = false;
    for (const SiteNode& s : w.sites) {
        if (!(std::hypot(s.x - x, s.y - y) <= kTileReach)) continue;
        t.print("  \xE2\x80\xA2 " + s.display_name() + " (" + s.callsign + ")", QLMColor::Success);
        any = true;
    }
    if (!any) t.print("  (No structures placed on this tile)", QLMColor::Normal);
}

// ---- 4. the commodity reports ----

enum class Commodity { None, Water, Food, Fuel };

Commodity commodity_of(const std::string& word) {
    const std::string w = text::to_lower(word);
    if (w == "water" || w == "h2o") return Commodity::Water;
    if (w == "food" || w == "bread" || w == "kcal") return Commodity::Food;
    if (w == "fuel" || w == "firewood" || w == "charcoal") return Commodity::Fuel;
    return Commodity::None;
}

void commodity_report(QLMTerminal& t, const ColonyWorld& w, Commodity c) {
    std::string line;
    switch (c) {
        case Commodity::Water:
            line = "[COMMODITY: POTABLE WATER] In-Stock: " + std::to_string(whole(w.water_reserve_l)) +
                   " L | Buffer: " + days_figure(newest_sample(w, HistorySeries::WATER_DAYS), true) +
                   " days remaining.";
            break;
        case Commodity::Food:
            line = "[COMMODITY: EDIBLE RATIONS] In-Stock: " + std::to_string(whole(w.food_reserve_kcal / 1000.0f)) +
                   "k kcal | Buffer: " + days_figure(newest_sample(w, HistorySeries::FOOD_DAYS), true) +
                   " days remaining.";
            break;
        case Commodity::Fuel: {
            // The parts in whole kilograms and the total as their sum, so the line adds up; the
            // fuels that are neither firewood nor charcoal (timber, straw, bark, candles) are
            // listed as one part when the stores hold any.
            const long long firewood = whole(w.firewood_reserve);
            const long long charcoal = whole(w.charcoal_reserve);
            const long long other = std::max(static_cast<long long>(whole(w.fuel_reserve)) - firewood - charcoal, 0LL);
            line = "[COMMODITY: FUEL] Total: " + std::to_string(firewood + charcoal + other) +
                   " kg (Firewood: " + std::to_string(firewood) + " kg, Charcoal: " + std::to_string(charcoal) +
                   " kg" + (other > 0 ? ", Other: " + std::to_string(other) + " kg" : std::string()) + ").";
            break;
        }
        case Commodity::None: return;
    }
    t.print(line, QLMColor::Telemetry);
}

// ---- 5. the site report ----

void site_report(QLMTerminal& t, const ColonyWorld& w, size_t index) {
    const SiteNode& s = w.sites[index];
    const SiteState& st = w.state_of(static_cast<int32_t>(index));
    const GridCoords cell = GridCoords::from_world(s.x, s.y);
    t.print("----- SITE #" + std::to_string(index + 1) + " [" + s.display_name() + "] -----", QLMColor::Header);
    t.print(format_line(kLineBytes, "Designator  : %s (%s) @ Tile %s (tx=%.1f, ty=%.1f)", s.callsign.c_str(),
                        s.label.c_str(), cell.to_string().c_str(), double(s.x), double(s.y)),
            QLMColor::Normal);
    const float built_pct = s.build_progress * 100.0f;
    // The gate reads shut while the valve (the site's breaker) or a signal holds the site, and for
    // good once the site is removed (an older save may hold a removed site's valve open).
    const bool gate_open = !is_decommissioned(s) && s.breaker_closed && st.gate_open;
    const std::string word(w.status_word(static_cast<int32_t>(index)));
    t.print(format_line(kLineBytes, "Status      : %s | Built: %s (%.0f%%) | Gate: %s", word.c_str(),
                        s.built ? "YES" : "NO", double(built_pct), gate_open ? "OPEN" : "SHUT"),
            QLMColor::Telemetry);
    const float eff_pct = st.efficiency * 100.0f;
    t.print(format_line(kLineBytes, "Yield / Eff : %.2fx / %.0f%% | Crew: %d / %d", double(s.yield_multiplier),
                        double(eff_pct), static_cast<int>(s.crew.size()), s.crew_target),
            QLMColor::Normal);
    // In the unit of the good the store holds (litres of water, pieces of tools).
    if (s.kind == EndpointKind::STOCK)
        t.print(format_line(kLineBytes, "Storage     : %.1f / %.0f%s", double(st.stock), double(st.capacity),
                            qlm::unit_after(w.catalog, w.stock_good_of(s)).c_str()),
                QLMColor::Normal);
}

}  // namespace

// ---- 6. cmd_status: choosing the report ----

void QLMTerminal::cmd_status(const std::vector<std::string>& args) {
    if (!world) return;
    const ColonyWorld& w = *world;
    if (args.empty()) {
        colony_report(*this, w);
        return;
    }
    // A grid reference always names a cell, even when a site is named so.
    const std::string& target = args[0];
    float x = 0.0f, y = 0.0f;
    GridCoords cell;
    if (GridCoords::parse(target, x, y, &cell)) {
        tile_report(*this, w, cell, x, y);
        return;
    }
    if (Commodity c = commodity_of(target); c != Commodity::None) {
        commodity_report(*this, w, c);
        return;
    }
    const int32_t site = w.find_site_by_identifier(target);
    if (site >= 0 && static_cast<size_t>(site) < w.sites.size()) {
        site_report(*this, w, static_cast<size_t>(site));
        return;
    }
    print_error("Cannot resolve status target '" + target +
                "'. Specify site (#1), tile (V21), or commodity (water).");
}

}  // namespace colony
