// Tests of the hourly tick: the clock, the weather and forecast, the ledger and the history rings.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstring>
#include <fstream>
#include <functional>
#include <limits>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "../bench/bench_colonies.h"
#include "temp_folder.h"
#include "world.h"
#include "world_fixture.h"

namespace colony {
namespace {

using namespace colony::testing;

TEST(WorldTickWeather, ValuesAtFixedHours) {
    struct Case {
        int day, hour, elapsed;
        float temp, wind, precip, daylight;
        const char* label;
    };
    const Case cases[] = {
        {42, 6, 0, 6.344014f, 5.949074f, 0.0f, 0.0f, "SURVEY CLEAR"},
        {135, 16, 2238, 29.402201f, 1.370638f, 0.0f, 0.663123f, "SURVEY CLEAR"},
        {200, 12, 3700, 11.592676f, 5.827729f, 0.0f, 0.992709f, "SURVEY CLEAR"},
        {42, 22, 16, 12.419330f, 5.850630f, 1.055870f, 0.0f, "HEAVY SQUALL RAIN"},
        {231, 4, 4534, -3.148288f, 5.324612f, 0.0f, 0.0f, "HARD FROST"},
        {257, 1, 5155, -0.489357f, 2.844376f, 1.587312f, 0.0f, "WINTER BLIZZARD"},
    };
    for (const Case& c : cases) {
        ColonyWorld w;
        w.day = c.day;
        w.hour = c.hour;
        w.hours_elapsed = c.elapsed;
        w.update_weather();
        SCOPED_TRACE(c.elapsed);
        EXPECT_NEAR(w.temperature_c, c.temp, 2e-3);
        EXPECT_NEAR(w.wind, c.wind, 1e-3);
        EXPECT_NEAR(w.precipitation, c.precip, 2e-3);
        EXPECT_NEAR(w.daylight, c.daylight, 1e-4);
        EXPECT_EQ(w.weather_label, c.label);
    }
}

TEST(WorldTickWeather, DaylightOnlyBetweenSixAndNineteen) {
    ColonyWorld w;
    for (int h = 0; h < 24; ++h) {
        w.hour = h;
        w.update_weather();
        if (h <= 6 || h >= 20) EXPECT_EQ(w.daylight, 0.0f) << h;
        else if (h == 19) EXPECT_NEAR(w.daylight, 0.0f, 1e-6);
        else EXPECT_GT(w.daylight, 0.0f) << h;
    }
    w.hour = 12;
    w.update_weather();
    const float noon = w.daylight;
    w.hour = 13;
    w.update_weather();
    EXPECT_NEAR(noon, w.daylight, 1e-5);  // the peak lies between hours 12 and 13
}

TEST(WorldTickWeather, LockedTemperatureLeavesTheForecastSeasonal) {
    ColonyWorld w;
    w.day = 358;
    w.hour = 3;
    w.hours_elapsed = 100;
    w.update_weather();
    const auto free_forecast = w.forecast;
    w.weather_locked = true;
    w.locked_temperature_c = -10.0f;
    for (int h : {0, 9, 16}) {
        w.hour = h;
        w.update_weather();
        EXPECT_EQ(w.temperature_c, -10.0f);
        EXPECT_EQ(w.weather_label, "HARD FROST");
    }
    w.hour = 3;
    w.update_weather();
    for (int i = 0; i < kForecastDays; ++i) {
        EXPECT_EQ(w.forecast[i].day, 358 + i);  // not wrapped at 360
        EXPECT_EQ(w.forecast[i].low_c, free_forecast[i].low_c);
        EXPECT_FLOAT_EQ(w.forecast[i].high_c - w.forecast[i].low_c, 9.0f);
    }
}

TEST(WorldTickWeather, ForecastLabels) {
    // w = 4 sin(0.037 T): T = 127 gives w about -4 (rain), and mid-winter lows give frost.
    ColonyWorld w;
    w.day = 180;
    w.hours_elapsed = 127;
    w.update_weather();
    EXPECT_STREQ(w.forecast[0].label, "RAIN");
    EXPECT_FLOAT_EQ(w.forecast[0].precipitation, 3.5f);
    w.hours_elapsed = 42;  // w about +4
    w.update_weather();
    EXPECT_STREQ(w.forecast[0].label, "CLEAR");
    EXPECT_FLOAT_EQ(w.forecast[0].precipitation, 0.0f);
    w.day = 315;
    w.hours_elapsed = 127;
    w.update_weather();
    EXPECT_STREQ(w.forecast[0].label, "FROST");
}

TEST(WorldTickClock, WrapsAndRepairsOutOfRangeValues) {
    struct Case {
        int year, day, hour;
        int want_year, want_day, want_hour;
    };
    const Case cases[] = {
        {1, 42, 6, 1, 42, 7},     {1, 42, 23, 1, 43, 0},   {1, 360, 23, 2, 1, 0},
        {3, 200, 57, 3, 201, 0},  {1, 400, 23, 2, 1, 0},   {1, 500, 5, 2, 1, 6},
    };
    for (const Case& c : cases) {
        ColonyWorld w;
        w.year = c.year;
        w.day = c.day;
        w.hour = c.hour;
        w.tick_hour();
        EXPECT_EQ(w.year, c.want_year);
        EXPECT_EQ(w.day, c.want_day);
        EXPECT_EQ(w.hour, c.want_hour);
        EXPECT_EQ(w.hours_elapsed, 1);
    }
}

TEST(WorldTickClock, LostColonyStandsStill) {
    ColonyWorld w;
    w.colony_lost = true;
    w.temperature_c = 99.0f;
    w.tick_hour();
    EXPECT_EQ(w.hours_elapsed, 0);
    EXPECT_EQ(w.hour, 6);
    EXPECT_EQ(w.temperature_c, 99.0f);
    EXPECT_EQ(w.history_index, 0);
}

TEST(WorldTickLedger, BooksBuffersAndStocksByGood) {
    ColonyWorld w;
    load_catalog(w);
    const int cistern = add_bare_site(w, EndpointKind::STOCK, stock_index(w, "POTABLE_WATER_CISTERN"), 0, 0, 90.0f);
    add_bare_site(w, EndpointKind::STOCK, stock_index(w, "BREAD_LARDER"), 0, 0, 2.0f);
    add_bare_site(w, EndpointKind::STOCK, stock_index(w, "SPLIT_FIREWOOD_STACK"), 0, 0, 30.0f);
    add_bare_site(w, EndpointKind::STOCK, stock_index(w, "GRAIN_SILO"), 0, 0, 10.0f);
    const int unbuilt = add_bare_site(w, EndpointKind::STOCK, stock_index(w, "SPLIT_FIREWOOD_STACK"), 0, 0, 500.0f);
    w.sites[unbuilt].built = false;
    const int removed = add_bare_site(w, EndpointKind::STOCK, stock_index(w, "SPLIT_FIREWOOD_STACK"), 0, 0, 700.0f);
    w.sites[removed].label = std::string(kDecommissionedLabel);
    add_bare_site(w, EndpointKind::ENV, env_index(w, "WOODLAND"), 0, 0, 999999.0f);
    const int feller = add_bare_site(w, EndpointKind::ROLE, role_index(w, "POWER.TIMBER_FELL.FELLER"));
    PinBuffer timber;
    timber.good = good_index(w, "TIMBER");
    timber.amount = 12.0f;
    PinBuffer nothing;
    nothing.good = -1;
    nothing.amount = 50.0f;
    w.set_pins(feller, {timber, nothing}, {timber});
    // A mill holding grain, bread and boiled water in its buffers: goods held, but nobody eats or
    // drinks from a role's buffers, so none of it is food or water.
    const int mill = add_bare_site(w, EndpointKind::ROLE, role_index(w, "FOOD_PROCESSING.MILL.RIVER_MILL_WHEEL"));
    PinBuffer grain;
    grain.good = good_index(w, "GRAIN");
    grain.amount = 40.0f;
    PinBuffer bread;
    bread.good = good_index(w, "BREAD");
    bread.amount = 5.0f;
    PinBuffer water;
    water.good = good_index(w, "POTABLE_WATER");
    water.amount = 7.0f;
    PinBuffer firewood;
    firewood.good = good_index(w, "FIREWOOD");
    firewood.amount = 3.0f;
    w.set_pins(mill, {grain, firewood}, {bread, water});
    RouteWire r;
    r.from_site = cistern;
    r.to_site = feller;
    r.active = false;
    const int32_t route = w.adopt_route(r);
    RoutePacket first, second;
    first.amount = 1.5f;
    second.amount = 2.0f;
    w.set_packets(route, {first, second});

    w.update_global_ledger();
    // Water, food and fuel are what the stocks hold, from which the colonists drink, eat and burn.
    EXPECT_FLOAT_EQ(w.water_reserve_l, 90.0f);
    // Bread is worth 2450 kcal; grain's 1400 likewise counts as it stands (above 1200).
    EXPECT_FLOAT_EQ(w.food_reserve_kcal, 2.0f * 2450.0f + 10.0f * 1400.0f);
    // The standing stack's firewood; not the removed one's (it is gone from the colony), nor the
    // unbuilt stack's, nor the timber felled, which is in buffers.
    EXPECT_FLOAT_EQ(w.fuel_reserve, 30.0f);
    // The fuel's parts count where the fuel does, in the stocks: the firewood and the timber in
    // the roles' buffers are not among them.
    EXPECT_FLOAT_EQ(w.firewood_reserve, 30.0f);
    EXPECT_FLOAT_EQ(w.timber_reserve, 0.0f);
    // Other held goods count wherever they are held: stocks and the roles' buffers.
    EXPECT_FLOAT_EQ(w.structural_reserve, 30.0f + 24.0f + 3.0f);  // firewood and timber are structural mass
    EXPECT_FLOAT_EQ(w.charcoal_reserve, 0.0f);
    EXPECT_DOUBLE_EQ(w.stock_total, 90.0 + 2.0 + 30.0 + 10.0 + 24.0 + 40.0 + 3.0 + 5.0 + 7.0);
    EXPECT_DOUBLE_EQ(w.in_transit_total, 3.5);

    // A food good below 1200 kcal per unit counts as 1200.
    w.catalog.goods[good_index(w, "GRAIN")].kcal_per_unit = 300.0f;
    w.update_global_ledger();
    EXPECT_FLOAT_EQ(w.food_reserve_kcal, 2.0f * 2450.0f + 10.0f * 1200.0f);
}

// Every heading is summed in site order, each in its own float, so the order shows in the last
// bits: 2^24 + 1 + 1 stays 2^24 in single precision, where 1 + 1 + 2^24 would not. And a good a
// heading does not count adds nothing to it whatever its amount, even an infinite one.
TEST(WorldTickLedger, SumsEveryHeadingInSiteOrderAndCountsNothingTwice) {
    struct Case {
        const char* name;
        std::vector<float> firewood;   // the firewood stacks' stocks, in site order
        float expected;
    };
    const Case cases[] = {
        {"the large stock first", {16777216.0f, 1.0f, 1.0f}, 16777216.0f},
        {"the large stock last", {1.0f, 1.0f, 16777216.0f}, 16777218.0f},
        {"fractions", {0.1f, 0.2f, 0.3f}, (0.1f + 0.2f) + 0.3f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ColonyWorld w;
        load_catalog(w);
        for (float amount : c.firewood)
            add_bare_site(w, EndpointKind::STOCK, stock_index(w, "SPLIT_FIREWOOD_STACK"), 0, 0, amount);
        // Bread in a role's buffers is a good held, but no heading's: an infinite amount of it
        // leaves every heading as it was.
        const int mill = add_bare_site(w, EndpointKind::ROLE, role_index(w, "FOOD_PROCESSING.MILL.RIVER_MILL_WHEEL"));
        PinBuffer bread;
        bread.good = good_index(w, "BREAD");
        bread.amount = std::numeric_limits<float>::infinity();
        w.set_pins(mill, {}, {bread});
        w.update_global_ledger();
        EXPECT_EQ(w.firewood_reserve, c.expected);
        EXPECT_EQ(w.fuel_reserve, c.expected);
        EXPECT_EQ(w.structural_reserve, c.expected);
        EXPECT_EQ(w.food_reserve_kcal, 0.0f);
        EXPECT_EQ(w.water_reserve_l, 0.0f);
        EXPECT_EQ(w.timber_reserve, 0.0f);
        EXPECT_EQ(w.straw_reserve, 0.0f);
        EXPECT_EQ(w.charcoal_reserve, 0.0f);
        EXPECT_EQ(w.tool_reserve, 0.0f);
        EXPECT_EQ(w.stock_total, std::numeric_limits<double>::infinity());
    }
}

// The ledger worked out the long way: the built sites that are not removed, in site order, a
// stock's stock and every buffer of a role that holds a catalog good (or a carrier's first output,
// whatever it holds), each heading summed alone in single precision and the goods held in double.
struct SiteBySiteLedger {
    float heads[9] = {};   // water, food, fuel, structural, tools, timber, straw, firewood, charcoal
    double held = 0.0;
};

SiteBySiteLedger site_by_site_ledger(ColonyWorld& w) {
    const CatalogFacts& facts = w.catalog_facts();
    SiteBySiteLedger l;
    auto book = [&](int32_t good, float amount, bool in_stock) {
        if (!w.is_valid_good(good) || !(amount > 0.0f)) return;
        const GoodSpec& g = w.catalog.goods[static_cast<size_t>(good)];
        const uint8_t code = facts.goods[static_cast<size_t>(good)];
        const bool counts[9] = {in_stock && (g.phys_tags & PhysTag::POTABLE_HYDRATION) != 0,
                                in_stock && (g.phys_tags & PhysTag::EDIBLE_KCAL) != 0,
                                in_stock && (g.phys_tags & PhysTag::SOLID_FUEL) != 0,
                                (g.phys_tags & PhysTag::STRUCTURAL_MASS) != 0,
                                (g.phys_tags & PhysTag::METAL_TOOL) != 0,
                                in_stock && (code & CatalogFacts::TIMBER) != 0,
                                in_stock && (code & CatalogFacts::STRAW) != 0,
                                in_stock && (code & CatalogFacts::FIREWOOD) != 0,
                                in_stock && (code & CatalogFacts::CHARCOAL) != 0};
        const float factor[9] = {g.water_fraction, std::max(g.kcal_per_unit, 1200.0f), 1, 1, 1, 1, 1, 1, 1};
        l.held += amount;
        for (int k = 0; k < 9; ++k)
            if (counts[k]) l.heads[k] += factor[k] * amount;
    };
    for (size_t i = 0; i < w.sites.size(); ++i) {
        const SiteNode& s = w.sites[i];
        const int32_t site = static_cast<int32_t>(i);
        if (!s.built || is_decommissioned(s)) continue;
        if (s.kind == EndpointKind::STOCK) {
            book(w.stock_good_of(s), w.state_of(site).stock, true);
        } else if (s.kind == EndpointKind::ROLE) {
            const RoleSpec* role = w.role_of(s);
            const std::span<const PinBuffer> inputs = std::as_const(w).inputs_of(site);
            const std::span<const PinBuffer> outputs = std::as_const(w).outputs_of(site);
            for (const PinBuffer& b : inputs) book(b.good, b.amount, false);
            for (size_t k = 0; k < outputs.size(); ++k) {
                const bool carried = k == 0 && role != nullptr && role->is_carrier;
                if (carried || w.is_valid_good(outputs[k].good)) book(outputs[k].good, outputs[k].amount, false);
            }
        }
    }
    return l;
}

void expect_ledger_as_site_by_site(ColonyWorld& w) {
    const SiteBySiteLedger l = site_by_site_ledger(w);
    const float reserves[9] = {w.water_reserve_l, w.food_reserve_kcal, w.fuel_reserve,
                               w.structural_reserve, w.tool_reserve, w.timber_reserve,
                               w.straw_reserve, w.firewood_reserve, w.charcoal_reserve};
    for (int k = 0; k < 9; ++k)
        EXPECT_EQ(std::bit_cast<uint32_t>(reserves[k]), std::bit_cast<uint32_t>(l.heads[k]))
            << "heading " << k << ": " << reserves[k] << ", site by site " << l.heads[k];
    EXPECT_EQ(std::bit_cast<uint64_t>(w.stock_total), std::bit_cast<uint64_t>(l.held))
        << w.stock_total << ", site by site " << l.held;
}

// The shipped catalog with two goods' records swapped: every buffer and stock of either now holds
// the other, which counts under other headings.
std::string catalog_with_goods_swapped(const std::string& first, const std::string& second) {
    std::ifstream in(colony::bench::catalog_path());
    std::stringstream text;
    text << in.rdbuf();
    std::vector<std::string> lines;
    for (std::string line; std::getline(text, line);) lines.push_back(line);
    size_t a = lines.size(), b = lines.size();
    for (size_t i = 0; i < lines.size(); ++i) {
        if (lines[i].rfind("G\t" + first + "\t", 0) == 0) a = i;
        if (lines[i].rfind("G\t" + second + "\t", 0) == 0) b = i;
    }
    EXPECT_LT(a, lines.size());
    EXPECT_LT(b, lines.size());
    if (a < lines.size() && b < lines.size()) std::swap(lines[a], lines[b]);
    std::string out;
    for (const std::string& line : lines) out += line + "\n";
    return out;
}

// Ten days of a colony whose structure and holdings keep changing under the ledger: sites placed
// and removed, a carrier whose first output takes another good every hour, amounts that are not
// booked (none, below none, no number) and amounts no heading can take, a catalog whose goods
// moved under the sites, and a save loaded back. Every hour each reserve is, bit for bit, what a
// walk over the sites gives.
TEST(WorldTickLedger, EveryHourTheReservesAreTheSiteBySiteSums) {
    auto w = colony::bench::make_grown(2);
    int32_t carrier_role = -1;
    for (size_t r = 0; r < w->catalog.roles.size() && carrier_role < 0; ++r)
        if (w->catalog.roles[r].is_carrier && !w->catalog.roles[r].outputs.empty()) carrier_role = static_cast<int32_t>(r);
    ASSERT_GE(carrier_role, 0);
    const int32_t carrier = w->place_site({EndpointKind::ROLE, carrier_role}, w->base_x + 6.0f, w->base_y - 6.0f, true);
    ASSERT_GE(carrier, 0);
    w->finish_construction(carrier);
    const std::string swapped = catalog_with_goods_swapped("TIMBER", "GRAIN");
    colony_test::TempFolder dir("qlm_ledger_");
    const std::string path = dir.file("ledger.col");
    const float odd_amounts[] = {0.0f, -0.0f, -3.0f, std::numeric_limits<float>::quiet_NaN(),
                                 std::numeric_limits<float>::infinity()};
    for (int h = 1; h <= 240; ++h) {
        SCOPED_TRACE("hour " + std::to_string(h));
        if (h % 9 == 0) {
            const bool stock = (h / 9) % 2 == 0;
            const size_t count = stock ? w->catalog.stocks.size() : w->catalog.roles.size();
            const EndpointRef ep{stock ? EndpointKind::STOCK : EndpointKind::ROLE, static_cast<int32_t>((7 * h) % count)};
            const float dx = static_cast<float>(h % 31) - 15.0f;
            const int32_t site = w->place_site(ep, w->base_x + dx, w->base_y + 12.0f, true);
            if (site >= 0 && h % 2 == 0) w->finish_construction(site);
        }
        if (h % 13 == 0) {
            const int32_t site = static_cast<int32_t>((5 * h) % w->sites.size());
            if (site != carrier) w->remove_site(site);
        }
        if (h == 70) {
            std::string err;
            ASSERT_TRUE(w->catalog.load_from_tsv_content(swapped, &err)) << err;
        }
        if (h == 150) {
            std::string err;
            ASSERT_TRUE(w->save_to_file(path, &err)) << err;
            ASSERT_TRUE(w->load_from_file(path, &err)) << err;
        }
        const std::span<PinBuffer> carried = w->outputs_of(carrier);
        if (!carried.empty()) {
            const int32_t goods = static_cast<int32_t>(w->catalog.goods.size());
            carried.front().good = h % 5 == 0 ? -1 : (11 * h) % goods;
            carried.front().amount = static_cast<float>(h % 7);
        }
        w->tick_hour();
        // The hour's ledger again (on the hour's plan and rows) over amounts the hours would not
        // leave: then the amounts are put back.
        std::vector<float> stocks;
        std::vector<float> buffers;
        for (const SiteState& st : w->site_states) stocks.push_back(st.stock);
        for (const PinBuffer& b : w->pins) buffers.push_back(b.amount);
        const float odd = odd_amounts[h % 5];
        for (size_t i = static_cast<size_t>(h) % 3; i < w->site_states.size(); i += 3) w->site_states[i].stock = odd;
        for (size_t i = static_cast<size_t>(h) % 4; i < w->pins.size(); i += 4) w->pins[i].amount = odd;
        w->update_global_ledger(w->caches.routes_transit);
        {
            SCOPED_TRACE("odd amounts");
            expect_ledger_as_site_by_site(*w);
        }
        for (size_t i = 0; i < stocks.size(); ++i) w->site_states[i].stock = stocks[i];
        for (size_t i = 0; i < buffers.size(); ++i) w->pins[i].amount = buffers[i];
        w->update_global_ledger(w->caches.routes_transit);
        expect_ledger_as_site_by_site(*w);
        if (::testing::Test::HasFailure()) return;
    }
}

TEST(WorldTickHistory, ResetFillsEveryRowAndTheTickWritesTheNextSlot) {
    ColonyWorld w;
    w.alive_count = 0;
    w.food_reserve_kcal = 5000.0f;
    w.water_reserve_l = 6.0f;
    w.fuel_reserve = 3.0f;
    w.mean_fat_kg = 10.0f;
    w.sheltered_pct = 35.0f;
    w.history_index = 77;
    w.reset_histories();
    EXPECT_EQ(w.history_index, 0);
    const auto row = [&](HistorySeries s) { return w.history[static_cast<size_t>(s)]; };
    for (int i = 0; i < kHistoryLength; ++i) {
        // The days count what the stores hold (none here), not the ledger's litres and kcal; in
        // the warm nobody needs fuel.
        ASSERT_EQ(row(HistorySeries::FOOD_DAYS)[i], 0.0f);
        ASSERT_EQ(row(HistorySeries::WATER_DAYS)[i], 0.0f);
        ASSERT_TRUE(no_supply_drawn(row(HistorySeries::FUEL_DAYS)[i]));
        ASSERT_EQ(row(HistorySeries::MEAN_FAT)[i], 10.0f);
        ASSERT_EQ(row(HistorySeries::SHELTERED)[i], 35.0f);
        ASSERT_EQ(row(HistorySeries::AIR_TEMP)[i], 11.5f);
    }

    // With no catalog or sites the ledger books nothing; the tick records its hour at slot 1.
    w.tick_hour();
    EXPECT_EQ(w.history_index, 1);
    EXPECT_EQ(row(HistorySeries::AIR_TEMP)[1], w.temperature_c);
    EXPECT_EQ(row(HistorySeries::AIR_TEMP)[2], 11.5f);
    EXPECT_EQ(row(HistorySeries::FOOD_DAYS)[1], 0.0f);

    // The ring wraps after 168 samples.
    w.history_index = kHistoryLength - 1;
    w.tick_hour();
    EXPECT_EQ(w.history_index, 0);
    EXPECT_EQ(row(HistorySeries::AIR_TEMP)[0], w.temperature_c);
}

// ---- Days of supply ----

float newest_sample(const ColonyWorld& w, HistorySeries row) {
    return w.history[static_cast<size_t>(row)][static_cast<size_t>(w.history_index)];
}

// The days are the units the stores hold over what the bodies draw: an idle adult drinks
// 0.65 x 0.85 / 85 units an hour and eats 0.42 x 0.85 / 110, whatever a unit's water or energy
// share (a ration is a unit of drinking, not 0.35 L); fuel is burnt only in the cold, 0.04 an hour.
TEST(WorldTickSupplyDays, UnitsHeldOverWhatTheBodiesDraw) {
    ColonyWorld w;
    load_catalog(w);
    w.temperature_c = 15.0f;
    const int32_t cistern = add_bare_site(w, EndpointKind::STOCK, stock_index(w, "POTABLE_WATER_CISTERN"), 0, 0, 120.0f);
    add_bare_site(w, EndpointKind::STOCK, stock_index(w, "BREAD_LARDER"), 0, 0, 40.0f);
    add_bare_site(w, EndpointKind::STOCK, stock_index(w, "SPLIT_FIREWOOD_STACK"), 0, 0, 96.0f);
    add_people(w, 4);
    const double drink_per_day = 24.0 * 0.65 * 0.85 / 85.0, meal_per_day = 24.0 * 0.42 * 0.85 / 110.0;

    SupplyDays d = w.supply_days();
    EXPECT_NEAR(d.water, 120.0 / (4 * drink_per_day), 1e-3);
    EXPECT_NEAR(d.food, 40.0 / (4 * meal_per_day), 1e-3);
    EXPECT_TRUE(no_supply_drawn(d.fuel));   // ambient 21: nobody burns fuel

    // In a frost (ambient -4) all four burn 0.04 an hour.
    w.temperature_c = -10.0f;
    d = w.supply_days();
    EXPECT_NEAR(d.fuel, 96.0 / (4 * 24 * 0.04), 1e-4);

    // The dead draw nothing; a colony with nobody alive is reckoned as one idle colonist.
    w.people[0].alive = false;
    w.people[1].alive = false;
    EXPECT_NEAR(w.supply_days().water, 120.0 / (2 * drink_per_day), 1e-3);
    w.people[2].alive = false;
    w.people[3].alive = false;
    EXPECT_NEAR(w.supply_days().water, 120.0 / drink_per_day, 1e-2);

    // The hourly sample is the same figure.
    w.people[2].alive = true;
    w.tick_hour();
    EXPECT_FLOAT_EQ(w.history[static_cast<size_t>(HistorySeries::WATER_DAYS)][static_cast<size_t>(w.history_index)],
                    w.supply_days().water);

    // A removed store gives nothing, so it lasts nobody a day.
    ASSERT_TRUE(w.remove_site(cistern));
    EXPECT_EQ(w.supply_days().water, 0.0f);
}

// ---- Days of supply against the real hours ----

enum class Need { WATER, FOOD };

uint32_t tag_of(Need need) { return need == Need::WATER ? PhysTag::POTABLE_HYDRATION : PhysTag::EDIBLE_KCAL; }

// The units the built stores of a need hold, as the draws find them (more than 0.01 each).
double units_held(const ColonyWorld& w, Need need) {
    double units = 0.0;
    for (size_t i = 0; i < w.sites.size(); ++i) {
        const int32_t good = w.stock_good_of(w.sites[i]);
        if (w.sites[i].kind != EndpointKind::STOCK || !w.sites[i].built || !w.is_valid_good(good)) continue;
        if (!(w.catalog.goods[static_cast<size_t>(good)].phys_tags & tag_of(need))) continue;
        const float stock = w.state_of(static_cast<int32_t>(i)).stock;
        if (stock > 0.01f) units += stock;
    }
    return units;
}

std::unique_ptr<ColonyWorld> shipped_world(uint32_t seed) {
    auto w = std::make_unique<ColonyWorld>();
    std::string err;
    EXPECT_TRUE(w->init(COLONY_SOURCE_DIR "/data/colony.tsv", seed, &err)) << err;
    return w;
}

// A campaign's landfall: `colonists` colonists and the three landing stores, nothing built.
std::unique_ptr<ColonyWorld> landfall(uint32_t seed, int32_t colonists) {
    auto w = shipped_world(seed);
    w->start_new_game(GameMode::CAMPAIGN, seed, colonists, false);
    return w;
}

// The first built store of a need (the landing's water cistern or bread rack).
int32_t first_store(const ColonyWorld& w, Need need) {
    for (size_t i = 0; i < w.sites.size(); ++i) {
        const int32_t good = w.stock_good_of(w.sites[i]);
        if (w.sites[i].kind == EndpointKind::STOCK && w.sites[i].built && w.is_valid_good(good) &&
            (w.catalog.goods[static_cast<size_t>(good)].phys_tags & tag_of(need)))
            return static_cast<int32_t>(i);
    }
    ADD_FAILURE() << "no store of the need";
    return 0;
}

// A catalog stock, other than `besides`, whose good the need draws on.
int32_t other_store_record(const ColonyWorld& w, Need need, int32_t besides) {
    for (const StockSpec& st : w.catalog.stocks)
        if (st.index != besides && w.is_valid_good(st.good) &&
            (w.catalog.goods[static_cast<size_t>(st.good)].phys_tags & tag_of(need)))
            return st.index;
    ADD_FAILURE() << "no second stock record of the need";
    return 0;
}

// Every built store of the need full to its capacity.
void fill_stores(ColonyWorld& w, Need need) {
    for (size_t i = 0; i < w.sites.size(); ++i) {
        const int32_t good = w.stock_good_of(w.sites[i]);
        if (w.sites[i].kind != EndpointKind::STOCK || !w.is_valid_good(good)) continue;
        if (!(w.catalog.goods[static_cast<size_t>(good)].phys_tags & tag_of(need))) continue;
        SiteState& st = w.state_of(static_cast<int32_t>(i));
        st.stock = st.capacity;
    }
}

// A food store of the given stock record and daily spoilage, placed behind the landing's stores
// (so drawn after them) and holding `units`.
void add_food_store(ColonyWorld& w, int32_t record, float spoilage_per_day, float units) {
    w.catalog.stocks[static_cast<size_t>(record)].spoilage_per_day = spoilage_per_day;
    const int32_t s = w.place_site({EndpointKind::STOCK, record}, w.base_x + 3.0f, w.base_y + 3.0f, true);
    w.state_of(s).capacity = std::max(w.state_of(s).capacity, units);
    w.state_of(s).stock = units;
}

// The sandbox with nothing added to its stores: every role paused and every route switched off,
// so that no production spills into them and no route draws from them; the colonists keep their
// work (and its load) at the paused sites.
std::unique_ptr<ColonyWorld> sandbox_at_rest() {
    auto w = shipped_world(kDefaultTerrainSeed);
    for (size_t i = 0; i < w->sites.size(); ++i)
        if (w->sites[i].kind == EndpointKind::ROLE) w->set_breaker(static_cast<int32_t>(i), false);
    for (size_t r = 0; r < w->routes.size(); ++r) w->set_route_active(static_cast<int32_t>(r), false);
    return w;
}

// How long a need's stores last with nothing added, hour by hour through the real simulation,
// against the days the colony shows after its first day: within a fifth, whatever the stores
// hold, however fast each spoils and in whatever order the colonists draw on them. Each run keeps
// the colonists' other needs full every hour (fed or watered, and warm), so that it measures one
// supply alone.
TEST(WorldTickSupplyDays, TheDaysShownComeTrueInTheRealHours) {
    const int32_t bread_rack = [] {
        auto w = landfall(424242, 40);
        return w->sites[static_cast<size_t>(first_store(*w, Need::FOOD))].catalog_index;
    }();
    struct Case {
        const char* name;
        Need need;
        std::function<std::unique_ptr<ColonyWorld>()> make;
    };
    const Case cases[] = {
        {"landfall 187204 x 30, water", Need::WATER, [] { return landfall(187204, 30); }},
        {"landfall 187204 x 30, food", Need::FOOD, [] { return landfall(187204, 30); }},
        {"landfall 551177 x 30, water", Need::WATER, [] { return landfall(551177, 30); }},
        {"landfall 551177 x 30, food", Need::FOOD, [] { return landfall(551177, 30); }},
        {"landfall 424242 x 40, water", Need::WATER, [] { return landfall(424242, 40); }},
        {"landfall 424242 x 40, food", Need::FOOD, [] { return landfall(424242, 40); }},
        {"stores filled, water", Need::WATER,
         [] {
             auto w = landfall(424242, 40);
             fill_stores(*w, Need::WATER);
             return w;
         }},
        {"stores filled, food", Need::FOOD,
         [] {
             auto w = landfall(424242, 40);
             fill_stores(*w, Need::FOOD);
             return w;
         }},
        {"the sandbox, water", Need::WATER, sandbox_at_rest},
        {"the sandbox, food", Need::FOOD, sandbox_at_rest},
        {"a full store spoiling half of it a day", Need::FOOD,
         [bread_rack] {
             auto w = landfall(424242, 40);
             w->catalog.stocks[static_cast<size_t>(bread_rack)].spoilage_per_day = 0.5f;
             fill_stores(*w, Need::FOOD);
             return w;
         }},
        {"a fast-spoiling store waiting behind a slow one", Need::FOOD,
         [bread_rack] {
             auto w = landfall(424242, 40);
             add_food_store(*w, other_store_record(*w, Need::FOOD, bread_rack), 0.05f, 3000.0f);
             return w;
         }},
        {"a slow store waiting behind a fast-spoiling one", Need::FOOD,
         [bread_rack] {
             auto w = landfall(424242, 40);
             w->catalog.stocks[static_cast<size_t>(bread_rack)].spoilage_per_day = 0.3f;
             w->state_of(first_store(*w, Need::FOOD)).stock = 3000.0f;
             add_food_store(*w, other_store_record(*w, Need::FOOD, bread_rack), 0.002f, 352.0f);
             return w;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<ColonyWorld> w = c.make();
        auto keep_other_needs_full = [&w, &c] {
            for (Person& p : w->people) {
                (c.need == Need::WATER ? p.nutrition_pct : p.hydration_pct) = 100.0f;
                p.core_temp_c = 37.0f;
            }
        };
        for (int h = 0; h < 24; ++h) {
            keep_other_needs_full();
            w->tick_hour();
        }
        const HistorySeries row = c.need == Need::WATER ? HistorySeries::WATER_DAYS : HistorySeries::FOOD_DAYS;
        const float shown = newest_sample(*w, row);
        ASSERT_GT(units_held(*w, c.need), 0.0);
        ASSERT_GT(shown, 1.0f);
        ASSERT_FALSE(beyond_shown_supply_days(shown));
        const int alive = w->alive_count;
        int hours = 0;
        while (units_held(*w, c.need) > 0.0 && hours < 24 * 1000 && !w->colony_lost) {
            keep_other_needs_full();
            w->tick_hour();
            ++hours;
        }
        EXPECT_EQ(units_held(*w, c.need), 0.0);
        EXPECT_EQ(w->alive_count, alive) << "the draw changed on the way";
        EXPECT_NEAR(24.0 * shown, hours, 0.2 * hours)
            << "shown " << shown << " days, gone after " << hours / 24.0 << " days";
    }
}

// Right after an hour, the readouts worked out again between hours are the hour's own, bit for
// bit, whatever the colony: a refresh after a change that changed nothing shows nothing new.
TEST(WorldTickSupplyDays, AReadoutRefreshRightAfterAnHourIsTheHoursOwn) {
    std::unique_ptr<ColonyWorld> colonies[] = {colony::bench::make_sandbox(), colony::bench::make_grown(2)};
    colonies[0]->immortal_colonists = false;
    for (std::unique_ptr<ColonyWorld>& w : colonies) {
        for (int h = 0; h < 30; ++h) w->tick_hour();
        const auto history = w->history;
        const float reserves[] = {w->water_reserve_l, w->food_reserve_kcal, w->fuel_reserve, w->timber_reserve,
                                  w->tool_reserve};
        const double stock_total = w->stock_total, in_transit = w->in_transit_total;
        w->refresh_readouts();
        EXPECT_EQ(std::memcmp(&history, &w->history, sizeof history), 0);
        const float after[] = {w->water_reserve_l, w->food_reserve_kcal, w->fuel_reserve, w->timber_reserve,
                               w->tool_reserve};
        EXPECT_EQ(std::memcmp(reserves, after, sizeof after), 0);
        EXPECT_EQ(w->stock_total, stock_total);
        EXPECT_EQ(w->in_transit_total, in_transit);
    }
}

// Immortal colonists are kept whole and draw nothing: their stores only spoil, so the days of
// water and food lie past any figure shown, and nobody needs fuel, even in a frost.
TEST(WorldTickSupplyDays, ImmortalColonistsDrawNothing) {
    auto w = landfall(424242, 40);
    w->immortal_colonists = true;
    w->weather_locked = true;
    w->locked_temperature_c = -10.0f;
    const int32_t cistern = first_store(*w, Need::WATER);
    const float held = w->state_of(cistern).stock;
    for (int h = 0; h < 24; ++h) w->tick_hour();
    EXPECT_GT(w->state_of(cistern).stock, 0.99f * held);
    EXPECT_TRUE(beyond_shown_supply_days(newest_sample(*w, HistorySeries::WATER_DAYS)));
    EXPECT_TRUE(beyond_shown_supply_days(newest_sample(*w, HistorySeries::FOOD_DAYS)));
    EXPECT_TRUE(no_supply_drawn(newest_sample(*w, HistorySeries::FUEL_DAYS)));
}

}  // namespace
}  // namespace colony
