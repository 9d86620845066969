// Tests of the hourly tick: the clock, the weather and forecast, the ledger and the history rings.
#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <string>
#include <vector>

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
    EXPECT_FLOAT_EQ(w.fuel_reserve, 30.0f);  // the stack's firewood; the timber felled is in buffers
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

    // A removed store still gives, so it still counts; the dead draw nothing; a colony with
    // nobody alive is reckoned as one idle colonist.
    ASSERT_TRUE(w.remove_site(cistern));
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
}

// A campaign with nothing built: the days of water and of food that the colony shows at hour 24
// come true within a fifth, each measured with the other need kept full (every colonist fed, or
// watered, each hour, so that the run measures one store alone).
TEST(WorldTickSupplyDays, ACampaignWithNothingBuiltLastsTheDaysItShows) {
    enum class Need { WATER, FOOD };
    for (uint32_t seed : {187204u, 551177u}) {
        for (Need need : {Need::WATER, Need::FOOD}) {
            SCOPED_TRACE(std::to_string(seed) + (need == Need::WATER ? " water" : " food"));
            ColonyWorld w;
            std::string err;
            ASSERT_TRUE(w.init(COLONY_SOURCE_DIR "/data/colony.tsv", seed, &err)) << err;
            w.start_new_game(GameMode::CAMPAIGN, seed, 30, false);
            ASSERT_EQ(w.alive_count, 30);
            const uint32_t tag = need == Need::WATER ? PhysTag::POTABLE_HYDRATION : PhysTag::EDIBLE_KCAL;
            auto held = [&w, tag] {
                double units = 0.0;
                for (size_t i = 0; i < w.sites.size(); ++i) {
                    const int32_t good = w.stock_good_of(w.sites[i]);
                    if (w.sites[i].kind != EndpointKind::STOCK || !w.sites[i].built || !w.is_valid_good(good)) continue;
                    if (!(w.catalog.goods[static_cast<size_t>(good)].phys_tags & tag)) continue;
                    const float stock = w.state_of(static_cast<int32_t>(i)).stock;
                    if (stock > 0.01f) units += stock;
                }
                return units;
            };
            auto keep_other_need_full = [&w, need] {
                for (Person& p : w.people) (need == Need::WATER ? p.nutrition_pct : p.hydration_pct) = 100.0f;
            };
            for (int h = 0; h < 24; ++h) {
                keep_other_need_full();
                w.tick_hour();
            }
            const float shown = need == Need::WATER ? newest_sample(w, HistorySeries::WATER_DAYS)
                                                    : newest_sample(w, HistorySeries::FOOD_DAYS);
            ASSERT_GT(held(), 0.0);
            ASSERT_GT(shown, 1.0f);
            int hours = 0;
            while (held() > 0.0 && hours < 24 * 400 && !w.colony_lost) {
                keep_other_need_full();
                w.tick_hour();
                ++hours;
            }
            EXPECT_EQ(held(), 0.0);
            EXPECT_NEAR(24.0 * shown, hours, 0.2 * hours) << "shown " << shown << " days, gone after " << hours << " h";
        }
    }
}

}  // namespace
}  // namespace colony
