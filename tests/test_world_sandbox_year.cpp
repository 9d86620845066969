// The untouched sandbox colony on the shipped catalog over a whole game year: everyone lives,
// the water and fuel chains hold their stores and the food laid in is not used up.
#include "world.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

using namespace colony;

namespace {

// Days of food, water and fuel in store for the whole colony, as the colony's history reckons them.
struct ReserveDays {
    float food, water, fuel;
};

ReserveDays reserve_days(const ColonyWorld& w) {
    const float n = static_cast<float>(w.alive_count > 0 ? w.alive_count : 1);
    return {w.food_reserve_kcal / (2500.0f * n), w.water_reserve_l / (3.0f * n), w.fuel_reserve / (1.5f * n)};
}

}  // namespace

TEST(WorldSandboxYear, EveryoneLivesAndTheStoresLastAGameYear) {
    auto w = std::make_unique<ColonyWorld>();
    std::string err;
    ASSERT_TRUE(w->init(COLONY_SOURCE_DIR "/data/colony.tsv", 187204, &err)) << err;
    ASSERT_EQ(w->alive_count, 85);
    const ReserveDays start = reserve_days(*w);
    ASSERT_GT(start.water, 0.0f);
    ASSERT_GT(start.fuel, 0.0f);

    for (int h = 0; h < 360 * 24; ++h) w->tick_hour();

    EXPECT_EQ(w->year, 2);
    EXPECT_EQ(w->day, 42);
    EXPECT_FALSE(w->colony_lost);
    EXPECT_EQ(w->alive_count, 85);
    EXPECT_EQ(w->casualty_count, 0);
    for (const Person& p : w->people) EXPECT_TRUE(p.alive) << p.name << ": " << p.cause_text;

    // Water and fuel are drawn from their sources and made as fast as they are used; the food
    // laid in at the start still holds more than a day for everyone.
    const ReserveDays end = reserve_days(*w);
    EXPECT_GT(end.food, 1.0f);
    EXPECT_GE(end.water, 0.8f * start.water) << "from " << start.water;
    EXPECT_GE(end.fuel, 0.8f * start.fuel) << "from " << start.fuel;
}
