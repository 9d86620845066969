// The hourly tick: the clock, the order of the hourly steps, the weather and its forecast, the colony-wide ledger and the history rings, and the readouts worked out again between hours.
//
// Sections:
//   1. The hourly tick
//   2. Weather and the seven-day forecast
//   3. The colony-wide ledger
//   4. History rings; the readouts refreshed outside the hour
#include <algorithm>
#include <cmath>
#include <cstring>

#include "world.h"

namespace colony {

namespace {

constexpr float kTwoPi = 6.28318530717958647692f;
constexpr float kPi = 3.14159265358979323846f;

const char* const kForecastFrost = "FROST";
const char* const kForecastRain = "RAIN";
const char* const kForecastClear = "CLEAR";

// The sample of one history row taken from the world's current fields and the days its stores
// will last.
float history_sample(const ColonyWorld& w, const SupplyDays& days, int row) {
    switch (static_cast<HistorySeries>(row)) {
        case HistorySeries::ALIVE: return static_cast<float>(w.alive_count);
        case HistorySeries::ABLE: return static_cast<float>(w.able_count);
        case HistorySeries::CHILDREN: return static_cast<float>(w.child_count);
        case HistorySeries::PREGNANT: return static_cast<float>(w.pregnant_count);
        case HistorySeries::MEAN_FAT: return w.mean_fat_kg;
        case HistorySeries::MEAN_MUSCLE: return w.mean_muscle_kg;
        case HistorySeries::MEAN_BODY_WATER: return w.mean_body_water_l;
        case HistorySeries::AIR_TEMP: return w.temperature_c;
        case HistorySeries::MEAN_CORE_TEMP: return w.mean_core_temp_c;
        case HistorySeries::INFECTED: return static_cast<float>(w.infected_count);
        case HistorySeries::SHELTERED: return w.sheltered_pct;
        case HistorySeries::FOOD_DAYS: return days.food;
        case HistorySeries::WATER_DAYS: return days.water;
        case HistorySeries::FUEL_DAYS: return days.fuel;
        case HistorySeries::TIMBER: return w.timber_reserve;
        case HistorySeries::FIREWOOD: return w.firewood_reserve;
        case HistorySeries::CHARCOAL: return w.charcoal_reserve;
        case HistorySeries::EXPLORED_KM2: return charted_km2<float>(w.terrain.explored_count);
        default: return 0.0f;
    }
}

}  // namespace

// ---- 1. The hourly tick ----

void ColonyWorld::tick_hour() {
    if (colony_lost) return;

    // The wraps test "at or past" the end of each range, so a clock damaged beyond it (an hour
    // of 30, a day of 400) is brought back into range by the next tick.
    hours_elapsed += 1;
    hour += 1;
    if (hour >= 24) {
        hour = 0;
        day += 1;
    }
    if (day > 360) {
        day = 1;
        year += 1;
    }

    update_weather();
    update_fog_and_scouts();
    update_signals_and_gates();
    update_routes_and_packets();
    update_sites_and_production();
    update_people_physiology();
    // Nothing after the routes step moves a consignment within the hour: its sum is the ledger's.
    update_global_ledger(caches.routes_transit);
    update_tech_and_commissions();

    history_index = (history_index + 1) % kHistoryLength;
    if (history_index < 0) history_index += kHistoryLength;
    const SupplyDays days = supply_days(caches.hour_draw);
    for (int row = 0; row < kHistorySeriesCount; ++row) history[row][history_index] = history_sample(*this, days, row);
}

// ---- 2. Weather and the seven-day forecast ----

void ColonyWorld::update_weather() {
    const float d = static_cast<float>(day);
    const float h = static_cast<float>(hour);
    const float t = static_cast<float>(hours_elapsed);

    if (weather_locked) {
        temperature_c = locked_temperature_c;
    } else {
        temperature_c = 14.5f * std::sin(kTwoPi * (d - 45.0f) / 360.0f) + 8.5f -
                        4.5f * std::cos(kTwoPi * (h - 4.0f) / 24.0f) + 4.0f * std::sin(0.037f * t) +
                        2.5f * std::cos(0.013f * t);
    }
    wind = std::clamp(3.5f * std::sin(0.029f * t + 1.4f) + 2.5f, 0.5f, 16.0f);
    const float p = std::sin(0.041f * t) * std::cos(0.019f * t);
    precipitation = p > 0.45f ? (p - 0.45f) * 8.0f : 0.0f;
    // sin(pi) comes out a hair below zero in single precision; daylight stays within 0..1.
    daylight = (hour >= 6 && hour <= 19) ? std::max(std::sin((h - 6.0f) * kPi / 13.0f), 0.0f) : 0.0f;

    if (precipitation > 1.0f)
        weather_label = temperature_c < 0.5f ? "WINTER BLIZZARD" : "HEAVY SQUALL RAIN";
    else if (temperature_c < -3.0f)
        weather_label = "HARD FROST";
    else if (wind > 8.0f)
        weather_label = "HIGH RIDGE GALE";
    else
        weather_label = "SURVEY CLEAR";

    for (int i = 0; i < kForecastDays; ++i) {
        const float fi = static_cast<float>(i);
        const float s = 14.5f * std::sin(kTwoPi * (d + fi - 45.0f) / 360.0f) + 8.5f;
        const float th = t + 24.0f * fi;
        const float w = 4.0f * std::sin(0.037f * th);
        WeatherForecastDay& f = forecast[i];
        f.day = day + i;
        f.low_c = s + w - 4.5f;
        f.high_c = s + w + 4.5f;
        f.wind = std::clamp(3.5f * std::sin(0.029f * th + 1.4f) + 2.5f, 0.5f, 16.0f);
        f.precipitation = w < -1.5f ? 3.5f : 0.0f;
        f.label = f.low_c < -1.0f ? kForecastFrost : (w < -1.5f ? kForecastRain : kForecastClear);
    }
}

// ---- 3. The colony-wide ledger ----

uint16_t ledger_heads(const GoodSpec& g, uint8_t code) {
    uint16_t heads = 0;
    if (g.phys_tags & PhysTag::POTABLE_HYDRATION) heads |= LedgerGood::WATER;
    if (g.phys_tags & PhysTag::EDIBLE_KCAL) heads |= LedgerGood::FOOD;
    if (g.phys_tags & PhysTag::SOLID_FUEL) heads |= LedgerGood::FUEL;
    if (g.phys_tags & PhysTag::STRUCTURAL_MASS) heads |= LedgerGood::STRUCTURAL;
    if (g.phys_tags & PhysTag::METAL_TOOL) heads |= LedgerGood::TOOLS;
    if (code & CatalogFacts::TIMBER) heads |= LedgerGood::TIMBER;
    if (code & CatalogFacts::STRAW) heads |= LedgerGood::STRAW;
    if (code & CatalogFacts::FIREWOOD) heads |= LedgerGood::FIREWOOD;
    if (code & CatalogFacts::CHARCOAL) heads |= LedgerGood::CHARCOAL;
    return heads;
}

namespace {

// The reserves as the ledger sums them, held apart from the world while it does so that the sums
// stay in registers: the nine headings side by side in three vectors of four (their lanes as
// LedgerRow lays them out), each lane summed alone in the same order and type as the reserve it
// ends in, and the goods held in double precision.
using Lanes = float __attribute__((vector_size(16)));
using LaneBits = uint32_t __attribute__((vector_size(16)));

struct Reserves {
    Lanes heads[3] = {};
    double stock = 0.0;

    float heading(uint16_t head) const {
        const int k = LedgerRow::lane_of(head);
        return heads[k / 4][k % 4];
    }
};

// The rows of the ledger's goods, two a good (held in a role's buffers, held in a stock): what a
// unit counts for under each heading, and the headings that count it there.
void ledger_rows(const ColonyWorld& w, const CatalogFacts& facts, std::vector<LedgerRow>& out) {
    out.resize(2 * w.catalog.goods.size());
    constexpr uint16_t kInBuffers = static_cast<uint16_t>(~LedgerGood::ONLY_IN_STOCKS);
    constexpr uint16_t kInStocks = 0xffff;
    for (size_t i = 0; i < w.catalog.goods.size(); ++i) {
        const GoodSpec& g = w.catalog.goods[i];
        const uint16_t heads = ledger_heads(g, facts.goods[i]);
        const uint16_t allowed[2] = {kInBuffers, kInStocks};
        for (int place = 0; place < 2; ++place) {
            LedgerRow& row = out[2 * i + static_cast<size_t>(place)];
            const uint16_t h = heads & allowed[place];
            for (int k = 0; k < LedgerRow::kLanes; ++k) {
                const uint16_t head = k < LedgerRow::kHeadings ? LedgerRow::kLaneHeads[k] : 0;
                row.factor[k] = head == LedgerGood::WATER  ? g.water_fraction
                                : head == LedgerGood::FOOD ? std::max(g.kcal_per_unit, 1200.0f)
                                                           : 1.0f;
                row.mask[k] = (h & head) ? ~0u : 0u;
            }
        }
    }
}

// The rows for the catalog the facts were worked out for, worked out again when it changed.
const LedgerRow* current_ledger_rows(ColonyWorld& w, const CatalogFacts& facts) {
    HourlyCaches& c = w.caches;
    if (!c.ledger_rows_ready || c.ledger_rows_revision != facts.revision ||
        c.ledger_rows.size() != 2 * w.catalog.goods.size()) {
        ledger_rows(w, facts, c.ledger_rows);
        c.ledger_rows_ready = true;
        c.ledger_rows_revision = facts.revision;
    }
    return c.ledger_rows.data();
}

// One vector of an amount's lanes under a row: each heading's product, or +0 where the row does
// not count it. The sums start at +0 and a sum of floats never turns into -0 (x + -x is +0), so
// adding +0 leaves each exactly as it was; the mask is applied after the product, so an amount
// no heading counts adds +0 whatever it is (even an infinite one).
inline Lanes row_lanes(const LedgerRow& row, int v, float amount) {
    Lanes f;
    LaneBits m;
    std::memcpy(&f, row.factor + 4 * v, sizeof f);
    std::memcpy(&m, row.mask + 4 * v, sizeof m);
    return reinterpret_cast<Lanes>(reinterpret_cast<LaneBits>(f * amount) & m);
}

// The record at a byte offset into an array of them (the plan's ledger entries say where).
template <typename T>
const T& record_at(const char* base, size_t offset) {
    return *reinterpret_cast<const T*>(base + offset);
}

// Books the plan's entries, in their order. An amount not above 0 (or no number) is not booked,
// nor a carrier's buffer holding none of the catalog's goods. A buffer adds only to the goods
// held and to the row's first four lanes: the others do not count in buffers (LedgerRow).
Reserves book_entries(const std::vector<HourPlan::LedgerEntry>& entries, const char* buffers, const char* stocks,
                      const LedgerRow* rows, unsigned goods) {
    using Book = HourPlan::LedgerBook;
    // The sums as locals of their own, which the compiler keeps in registers all through.
    Lanes h0 = {}, h1 = {}, h2 = {};
    double held = 0.0;
    for (const HourPlan::LedgerEntry& e : entries) {
        if (e.book == Book::TOTAL_ONLY) {
            const float amount = record_at<PinBuffer>(buffers, e.offset).amount;
            if (amount > 0.0f) held += amount;
            continue;
        }
        if (e.book == Book::STOCK) {
            const float amount = record_at<SiteState>(stocks, e.offset).stock;
            if (!(amount > 0.0f)) continue;
            held += amount;
            const LedgerRow& row = rows[e.row];
            h0 += row_lanes(row, 0, amount);
            h1 += row_lanes(row, 1, amount);
            h2 += row_lanes(row, 2, amount);
            continue;
        }
        const PinBuffer& b = record_at<PinBuffer>(buffers, e.offset);
        const float amount = b.amount;
        if (!(amount > 0.0f)) continue;
        size_t row = e.row;
        if (e.book == Book::CARRIER) {
            if (static_cast<unsigned>(b.good) >= goods) continue;
            row = 2 * static_cast<size_t>(b.good);
        }
        held += amount;
        h0 += row_lanes(rows[row], 0, amount);
    }
    Reserves r;
    r.heads[0] = h0;
    r.heads[1] = h1;
    r.heads[2] = h2;
    r.stock = held;
    return r;
}

}  // namespace

void ColonyWorld::update_global_ledger() {
    double transit = 0.0;
    for (const RouteState& st : route_states)
        for (uint32_t k = 0; k < st.packet_count; ++k) transit += packet_pool[st.packets_at + k].amount;
    // Outside the hour the goods' rows are worked out afresh too, after whatever the catalog's
    // numbers went through.
    caches.ledger_rows_ready = false;
    update_global_ledger(transit);
}

void ColonyWorld::update_global_ledger(double in_transit) {
    const CatalogFacts& facts = catalog_facts();
    const HourPlan& plan = hour_plan();
    const LedgerRow* rows = current_ledger_rows(*this, facts);
    const unsigned goods = static_cast<unsigned>(catalog.goods.size());
    const Reserves r = book_entries(plan.ledger_entries, reinterpret_cast<const char*>(pins.data()),
                                    reinterpret_cast<const char*>(site_states.data()), rows, goods);
    water_reserve_l = r.heading(LedgerGood::WATER);
    food_reserve_kcal = r.heading(LedgerGood::FOOD);
    fuel_reserve = r.heading(LedgerGood::FUEL);
    structural_reserve = r.heading(LedgerGood::STRUCTURAL);
    tool_reserve = r.heading(LedgerGood::TOOLS);
    timber_reserve = r.heading(LedgerGood::TIMBER);
    straw_reserve = r.heading(LedgerGood::STRAW);
    firewood_reserve = r.heading(LedgerGood::FIREWOOD);
    charcoal_reserve = r.heading(LedgerGood::CHARCOAL);
    stock_total = r.stock;
    in_transit_total = in_transit;
}

// ---- 4. History rings; the readouts refreshed outside the hour ----

namespace {

// The column of the newest samples, as the readouts find it.
size_t newest_column(const ColonyWorld& w) {
    return w.history_index >= 0 && w.history_index < kHistoryLength ? static_cast<size_t>(w.history_index) : 0;
}

}  // namespace

void ColonyWorld::refresh_readouts() {
    update_global_ledger();
    const SupplyDays days = supply_days();
    const size_t col = newest_column(*this);
    for (int row = 0; row < kHistorySeriesCount; ++row) history[row][col] = history_sample(*this, days, row);
}

void ColonyWorld::reset_histories() {
    history_index = 0;
    const SupplyDays days = supply_days();
    for (int row = 0; row < kHistorySeriesCount; ++row) {
        const float v = history_sample(*this, days, row);
        for (int i = 0; i < kHistoryLength; ++i) history[row][i] = v;
    }
}

}  // namespace colony
