// Tests of the signal step and the route step: sensors, gates, draws, speeds, deliveries by target and flow records.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../bench/bench_colonies.h"
#include "world.h"
#include "world_fingerprint.h"
#include "world_fixture.h"

namespace colony {
namespace {

using namespace colony::testing;

// Each test starts from a world filled by load_fixture; site and route look up the world's vectors
// by the int32 ids that the add_* helpers return.
class WorldRoutes : public ::testing::Test {
protected:
    void SetUp() override { load_fixture(w); }
    SiteNode& site(int32_t i) { return w.sites[static_cast<size_t>(i)]; }
    RouteWire& route(int32_t i) { return w.routes[static_cast<size_t>(i)]; }
    // Runs the signal step before the route step, so gates and sensor outputs are settled before
    // goods move. Production is not run; tests that need it call update_sites_and_production
    // themselves.
    void hour() {
        w.update_signals_and_gates();
        w.update_routes_and_packets();
    }
    ColonyWorld w;
};

// Expected draw is the rate over 24 hours, with a floor of 0.25. Rate 240 gives 10; capacity
// factor 2 gives 20; the tramway gives 22. Rate 2 would give about 0.083 and is raised to 0.25.
// The out-of-range upgrade value 9 is expected to act like NONE.
TEST_F(WorldRoutes, DrawPerHourFollowsRateCapacityAndUpgrade) {
    struct Case {
        float rate;
        float capacity_factor;
        RoadUpgrade upgrade;
        float drawn;
    };
    const Case cases[] = {
        {2.0f, 1.0f, RoadUpgrade::NONE, 0.25f},  // floor of a quarter an hour
        {240.0f, 1.0f, RoadUpgrade::NONE, 10.0f},
        {240.0f, 2.0f, RoadUpgrade::NONE, 20.0f},
        {240.0f, 1.0f, RoadUpgrade::TIMBER_TRAMWAY, 22.0f},
        {240.0f, 1.0f, static_cast<RoadUpgrade>(9), 10.0f},
    };
    // Each case builds its own world, so stock drawn and routes added in one case cannot leak into
    // the next.
    for (const Case& c : cases) {
        ColonyWorld fresh;
        load_fixture(fresh);
        int32_t from = add_stock(fresh, "FLOUR_BIN");
        int32_t to = add_stock(fresh, "EMPTY_DEPOT");
        // The bin holds 100, well above any expected draw, so the draw is limited by the rate
        // alone.
        fresh.state_of(from).stock = 100.0f;
        int32_t r = add_route(fresh, from, to, make_mode("SIFTED-DIR", 0, c.rate));
        fresh.routes[r].capacity_factor = c.capacity_factor;
        fresh.routes[r].road_upgrade = c.upgrade;
        fresh.update_signals_and_gates();
        fresh.update_routes_and_packets();
        // The source loses exactly the drawn amount, and the target gains all of it in the same
        // hour, so nothing is left in transit.
        EXPECT_NEAR(fresh.state_of(from).stock, 100.0f - c.drawn, 1e-4f) << c.rate << " x" << c.capacity_factor;
        EXPECT_NEAR(fresh.state_of(to).stock, c.drawn, 1e-4f);  // 40 m: arrives within the hour
    }
}

TEST_F(WorldRoutes, DrawBySourceKind) {
    // A stock gives what it holds at most; a source gives without limit and counts as harvested;
    // a role gives from its first output buffer holding the mode's good (or any good when the
    // mode has none) and counts the flow on that buffer.
    int32_t bin = add_stock(w, "FLOUR_BIN");
    // The aquifer is a source: it has no stock to run out, so its route draws the full rate.
    int32_t spring = add_env(w, "AQUIFER");
    int32_t feller = add_role(w, "FELLER");
    int32_t sink1 = add_stock(w, "EMPTY_DEPOT");
    int32_t sink2 = add_stock(w, "EMPTY_DEPOT");
    int32_t sink3 = add_stock(w, "EMPTY_DEPOT");
    w.state_of(bin).stock = 3.0f;
    // The feller's first output buffer holds timber; the assert below makes sure the mode is
    // pointed at that buffer's good.
    w.outputs_of(feller)[0].amount = 0.005f;  // too little to draw
    int32_t timber = good_index(w, "TIMBER");
    ASSERT_EQ(w.outputs_of(feller)[0].good, timber);
    add_route(w, bin, sink1, make_mode("A", -1, 240.0f));
    add_route(w, spring, sink2, make_mode("B", -1, 240.0f));
    int32_t rf = add_route(w, feller, sink3, make_mode("C", timber, 240.0f));
    hour();
    // The bin held 3 against a rate that allows 10, so it is emptied and the sink gets exactly 3.
    EXPECT_FLOAT_EQ(w.state_of(bin).stock, 0.0f);
    EXPECT_FLOAT_EQ(w.state_of(sink1).stock, 3.0f);
    EXPECT_FLOAT_EQ(w.state_of(sink2).stock, 10.0f);
    // Only the source's draw counts as harvested; the bin's 3 units do not add to it.
    EXPECT_NEAR(w.harvested_total, 10.0, 1e-6);
    // Too little in the buffer means no consignment is even created, not just an empty one.
    EXPECT_TRUE(w.packets_of(rf).empty());
    EXPECT_EQ(w.state_of(sink3).stock, 0.0f);

    w.outputs_of(feller)[0].amount = 4.0f;
    // Clearing the mode's good to -1 makes the route take any good from the first output buffer.
    // The structure is marked changed because the route was edited in place.
    route(rf).eval.good = -1;
    w.mark_structure_changed();
    hour();
    // Only 4 were held, under the rate of 10, so the buffer empties, its flow records 4, and the
    // sink gets 4.
    EXPECT_FLOAT_EQ(w.outputs_of(feller)[0].amount, 0.0f);
    EXPECT_FLOAT_EQ(w.outputs_of(feller)[0].flow, 4.0f);
    EXPECT_FLOAT_EQ(w.state_of(sink3).stock, 4.0f);
}

// Speed is the share of the route covered per hour, so the hour of arrival is the first whole hour
// that reaches 1. At 0.2 that is 5 hours; at 0.18 it is 6 (5 × 0.18 = 0.9); at 0.44 it is 3 (2 ×
// 0.44 = 0.88).
TEST_F(WorldRoutes, ConsignmentSpeedByLengthProfileAndUpgrade) {
    struct Case {
        float length_m;
        float speed_factor;
        RoadUpgrade upgrade;
        float speed;
        int hours;
    };
    const Case cases[] = {
        {40.0f, 1.0f, RoadUpgrade::NONE, 1.0f, 1},
        {10.0f, 1.0f, RoadUpgrade::NONE, 1.0f, 1},
        {400.0f, 1.0f, RoadUpgrade::NONE, 0.2f, 5},
        {1000.0f, 0.25f, RoadUpgrade::NONE, 0.18f, 6},
        {400.0f, 1.0f, RoadUpgrade::TIMBER_TRAMWAY, 0.44f, 3},
    };
    for (const Case& c : cases) {
        ColonyWorld fresh;
        load_fixture(fresh);
        int32_t from = add_env(fresh, "AQUIFER");
        int32_t to = add_stock(fresh, "EMPTY_DEPOT");
        // Rate 24 sends one unit per hour, so each hour adds at most one consignment of amount 1.
        int32_t r = add_route(fresh, from, to, make_mode("RAW_WA-DIR", 0, 24.0f), c.length_m, c.speed_factor);
        fresh.routes[r].road_upgrade = c.upgrade;
        fresh.update_signals_and_gates();
        fresh.update_routes_and_packets();
        const std::span<const RoutePacket> packets = std::as_const(fresh).packets_of(r);
        // Short routes deliver within the hour the goods are drawn, so no consignment remains, but
        // the delivery is still counted.
        if (c.hours == 1) {
            EXPECT_TRUE(packets.empty()) << c.length_m;
            EXPECT_GT(fresh.route_state_of(r).delivered_total, 0.0f);
            continue;
        }
        ASSERT_EQ(packets.size(), 1u) << c.length_m;
        EXPECT_NEAR(packets[0].speed, c.speed, 1e-5f) << c.length_m;
        // The first consignment arrives in hour c.hours, not before.
        float first = packets[0].amount;
        // Counting starts at 1 because one hour has already run. The loop stops once half of the
        // first amount is counted as delivered, which avoids exact float comparison. The cap of 20
        // hours ends the loop if nothing ever arrives.
        int arrived_in = 1;
        while (fresh.route_state_of(r).delivered_total < first * 0.5f && arrived_in < 20) {
            fresh.update_signals_and_gates();
            fresh.update_routes_and_packets();
            ++arrived_in;
        }
        EXPECT_EQ(arrived_in, c.hours) << c.length_m << " " << c.speed_factor;
        // The route's signal value equals the amount it delivered in the hour of arrival.
        EXPECT_FLOAT_EQ(fresh.route_state_of(r).signal_value, first);
    }
}

TEST_F(WorldRoutes, ModeEfficiencyLosesTheRestOnTheWay) {
    int32_t from = add_env(w, "AQUIFER");
    int32_t to = add_stock(w, "EMPTY_DEPOT");
    // Rate 240 draws 10 per hour, and efficiency 0.65 lets 10 × 0.65 = 6.5 arrive. The other 3.5
    // is neither delivered nor recorded.
    int32_t r = add_route(w, from, to, make_mode("AUX-PASS", -1, 240.0f, 0.65f));
    hour();
    EXPECT_NEAR(w.state_of(to).stock, 6.5f, 1e-5f);
    EXPECT_NEAR(w.route_state_of(r).delivered_total, 6.5f, 1e-5f);
    // The flow record holds the delivered amount, not the drawn one.
    EXPECT_NEAR(w.flow_at(r, 0), 6.5f, 1e-5f);
}

TEST_F(WorldRoutes, StoppedTargetFreezesConsignments) {
    int32_t from = add_env(w, "AQUIFER");
    int32_t to = add_stock(w, "EMPTY_DEPOT");
    // At 400 m and rate 24, each hour sends one consignment moving 0.2 of the route, so two hours
    // leave two on the way.
    int32_t r = add_route(w, from, to, make_mode("X", -1, 24.0f), 400.0f);
    hour();
    hour();
    ASSERT_EQ(w.packets_of(r).size(), 2u);
    float lead = w.packets_of(r)[0].progress;
    // With the target switched off, the consignments must neither advance nor arrive, and no new
    // ones are drawn.
    w.set_breaker(to, false);
    for (int i = 0; i < 4; ++i) hour();
    EXPECT_EQ(w.packets_of(r).size(), 2u);
    EXPECT_FLOAT_EQ(w.packets_of(r)[0].progress, lead);
    // A frozen route records zero flow for the hour.
    EXPECT_EQ(w.flow_at(r, 0), 0.0f);
    w.set_breaker(to, true);
    hour();
    hour();
    hour();
    EXPECT_EQ(w.packets_of(r).size(), 4u);  // the lead one arrived, two more set out
    EXPECT_GT(w.state_of(to).stock, 0.0f);

    // Unbuilt ends, a closed gate and removed sites stop a route the same way.
    const std::pair<const char*, void (*)(ColonyWorld&, int32_t, int32_t)> stops[] = {
        {"source unbuilt", [](ColonyWorld& w, int32_t a, int32_t) { w.sites[a].built = false; }},
        {"target unbuilt", [](ColonyWorld& w, int32_t, int32_t b) { w.sites[b].built = false; }},
        {"source off", [](ColonyWorld& w, int32_t a, int32_t) { w.sites[a].breaker_closed = false; }},
        {"source removed", [](ColonyWorld& w, int32_t a, int32_t) { w.sites[a].label = "[DECOMMISSIONED]"; }},
        {"target removed", [](ColonyWorld& w, int32_t, int32_t b) { w.sites[b].label = "[DECOMMISSIONED]"; }},
    };
    // Each stop is applied before the first hour on a full bin with rate 240. Neither end may
    // change: nothing is drawn, not merely left undelivered. A site counts as removed when its
    // label is set to "[DECOMMISSIONED]".
    for (auto [name, stop] : stops) {
        ColonyWorld fresh;
        load_fixture(fresh);
        int32_t a = add_stock(fresh, "FLOUR_BIN");
        int32_t b = add_stock(fresh, "EMPTY_DEPOT");
        fresh.state_of(a).stock = 100.0f;
        add_route(fresh, a, b, make_mode("X", -1, 240.0f));
        stop(fresh, a, b);
        fresh.update_signals_and_gates();
        fresh.update_routes_and_packets();
        EXPECT_FLOAT_EQ(fresh.state_of(a).stock, 100.0f) << name;
        EXPECT_FLOAT_EQ(fresh.state_of(b).stock, 0.0f) << name;
    }
}

TEST_F(WorldRoutes, AtMostTwentyFourConsignments) {
    int32_t from = add_stock(w, "FLOUR_BIN");
    int32_t to = add_stock(w, "EMPTY_DEPOT");
    w.state_of(from).stock = 1000.0f;
    // At 5000 m the route takes more than five hours, so none of the first five consignments
    // arrive.
    int32_t r = add_route(w, from, to, make_mode("X", -1, 24.0f), 5000.0f, 0.25f);  // 0.18 an hour
    for (int i = 0; i < 5; ++i) hour();
    ASSERT_EQ(w.packets_of(r).size(), 5u);
    // Replaces the queue with 24 copies at progress 0, which is the full limit. One more hour
    // moves each by 0.18, so none of them arrive and none free a place.
    std::vector<RoutePacket> full(24, w.packets_of(r).back());
    for (RoutePacket& p : full) p.progress = 0.0f;
    w.set_packets(r, full);
    float before = w.state_of(from).stock;
    hour();
    EXPECT_EQ(w.packets_of(r).size(), 24u);
    // The rate of 24 still draws one unit from the source even though the full queue cannot take a
    // new consignment.
    EXPECT_FLOAT_EQ(w.state_of(from).stock, before - 1.0f);  // drawn, but not sent
}

TEST_F(WorldRoutes, DeliveryIntoRolesByModeAndKind) {
    int32_t spring = add_env(w, "AQUIFER");
    int32_t sifter = add_role(w, "MEAL_SIFTER");
    int32_t carrier = add_role(w, "WATER_CARRIER");
    int32_t clamp = add_role(w, "CLAMP_BURNER");
    int32_t flour = good_index(w, "SIFTED_FLOUR");
    int32_t bread = good_index(w, "BREAD");

    // Power comes from the PWR-SHFT code at 1 per hour and from the MECH_WORK kind at 2 per hour
    // (rate 48). The kind counts even though the code is OTHER.
    add_route(w, spring, sifter, make_mode("PWR-SHFT", -1, 24.0f));
    add_route(w, spring, sifter, make_mode("OTHER", -1, 48.0f, 1.0f, LinkKind::MECH_WORK));
    add_route(w, spring, sifter, make_mode("FLUE-HT", -1, 24.0f));       // 1 an hour: +2.5 degrees
    add_route(w, spring, sifter, make_mode("FLUE-HT", -1, 240.0f));      // 10 an hour: capped at +14
    // Two tool routes at 1 per hour each are expected to give a combined multiplier of 1.35.
    add_route(w, spring, sifter, make_mode("TOOL-MNT", -1, 24.0f));
    add_route(w, spring, sifter, make_mode("TOOL-MNT", -1, 24.0f));
    // Rate 48 delivers 2 per hour into the sifter's flour input buffer.
    add_route(w, spring, sifter, make_mode("SIFTED-DIR", flour, 48.0f));  // into the flour buffer
    // The water carrier has an output buffer holding bread, and a delivered good may land in an
    // output buffer that matches it.
    add_route(w, spring, carrier, make_mode("BREAD-RLY", bread, 24.0f));
    int32_t to_clamp = add_route(w, spring, clamp, make_mode("BREAD-DIR", bread, 24.0f));
    hour();

    // Expected power is 1 + 2 = 3.
    EXPECT_FLOAT_EQ(w.state_of(sifter).power_assist, 3.0f);
    // Expected heat is 2.5 from the 1-per-hour route plus 14 from the capped route, 16.5 in all.
    EXPECT_FLOAT_EQ(w.state_of(sifter).heat_bonus, 16.5f);
    EXPECT_FLOAT_EQ(w.state_of(sifter).tool_multiplier, 1.35f);
    EXPECT_FLOAT_EQ(w.inputs_of(sifter)[0].amount, 2.0f);
    EXPECT_FLOAT_EQ(w.inputs_of(sifter)[0].flow, 2.0f);
    EXPECT_EQ(w.outputs_of(carrier)[0].good, bread);
    EXPECT_FLOAT_EQ(w.outputs_of(carrier)[0].amount, 1.0f);
    // No buffer of that good: the first input buffer takes it.
    EXPECT_FLOAT_EQ(w.inputs_of(clamp)[0].amount, 1.0f);
    // A delivering route's signal value is the amount it delivered this hour.
    EXPECT_FLOAT_EQ(w.route_state_of(to_clamp).signal_value, 1.0f);

    // The next signal step clears the hour's effects.
    w.update_signals_and_gates();
    EXPECT_EQ(w.state_of(sifter).power_assist, 0.0f);
    EXPECT_EQ(w.state_of(sifter).heat_bonus, 0.0f);
    EXPECT_EQ(w.state_of(sifter).tool_multiplier, 1.0f);
}

TEST_F(WorldRoutes, DeliveryIsCutAtCapacityButStillCounted) {
    int32_t spring = add_env(w, "AQUIFER");
    int32_t tank = add_stock(w, "EMPTY_DEPOT");
    int32_t other = add_env(w, "WOODLAND");
    // The tank has room for only 4 of the 10 arriving.
    w.state_of(tank).stock = w.state_of(tank).capacity - 4.0f;
    int32_t r1 = add_route(w, spring, tank, make_mode("X", -1, 240.0f));
    int32_t r2 = add_route(w, spring, other, make_mode("X", -1, 240.0f));
    hour();
    EXPECT_FLOAT_EQ(w.state_of(tank).stock, w.state_of(tank).capacity);
    // The route counts the full 10 as delivered even though only 4 fit and the rest is lost.
    EXPECT_FLOAT_EQ(w.route_state_of(r1).delivered_total, 10.0f);
    EXPECT_FLOAT_EQ(w.state_of(other).stock, 999999.0f);  // a source receives nothing
    EXPECT_FLOAT_EQ(w.route_state_of(r2).delivered_total, 10.0f);
}

// Each case wires a sensor role to a cistern at 20 % of capacity, or leaves it unwired, and sets
// the air temperature. Weather sensors are on at 1 and 2 degrees and off at 2.5 and 3, so the
// switch point lies between 2 and 2.5. Inverting flips each result.
TEST_F(WorldRoutes, SensorsReadStocksOrTheWeather) {
    struct Case {
        const char* role;
        bool invert;
        float air;
        bool wired_to_stock;
        bool on;
    };
    const Case cases[] = {
        {"LEVEL_COMPARATOR", false, 10.0f, true, false},          // 20 % is below 0.3
        {"LEVEL_COMPARATOR", true, 10.0f, true, true},
        {"RESERVOIR_LOW_COMPARATOR", false, 10.0f, true, true},   // "LOW": on when low
        {"RESERVOIR_LOW_COMPARATOR", true, 10.0f, true, false},
        {"DEFICIT_TALLY", false, 10.0f, true, true},              // "DEFICIT" reads like "LOW"
        {"DEFICIT_TALLY", true, 10.0f, true, false},
        {"FROST_WATCHER", false, 2.0f, false, true},
        {"COLD_BELL", false, 1.0f, false, true},
        {"COLD_BELL", false, 3.0f, false, false},
        {"FROST_WATCHER", false, 2.5f, false, false},
        {"FROST_WATCHER", true, -5.0f, false, false},
        {"FROST_WATCHER", false, 10.0f, true, false},             // a reading overrides the weather
        {"LEVEL_COMPARATOR", false, -5.0f, false, true},          // no reading, no weather word
    };
    for (const Case& c : cases) {
        ColonyWorld fresh;
        load_fixture(fresh);
        fresh.temperature_c = c.air;
        int32_t cistern = add_stock(fresh, "POTABLE_WATER_CISTERN");
        // The 20 % fill is measured against the cistern's own capacity, so the case does not
        // depend on the capacity's value.
        fresh.state_of(cistern).stock = 0.2f * fresh.state_of(cistern).capacity;
        int32_t sensor = add_role(fresh, c.role);
        fresh.sites[sensor].invert_signal = c.invert;
        // The check below loops over the sensor's outputs; this assert keeps the loop from passing
        // with nothing to check.
        ASSERT_FALSE(fresh.outputs_of(sensor).empty());
        if (c.wired_to_stock) add_route(fresh, cistern, sensor, make_mode("POTABL-DIR", 1, 24.0f));
        fresh.update_signals_and_gates();
        // Every output buffer of a sensor carries the same signal.
        for (const PinBuffer& b : fresh.outputs_of(sensor)) {
            EXPECT_EQ(b.signal, c.on) << c.role << " invert " << c.invert << " at " << c.air;
        }
    }
}

TEST_F(WorldRoutes, LastStockReadingDecidesAndBlueprintsDoNotSense) {
    int32_t low = add_stock(w, "POTABLE_WATER_CISTERN");
    int32_t high = add_stock(w, "POTABLE_WATER_CISTERN");
    w.state_of(low).stock = 100.0f;
    w.state_of(high).stock = 4000.0f;
    int32_t sensor = add_role(w, "LEVEL_COMPARATOR");
    add_route(w, low, sensor, make_mode("X", -1, 24.0f));
    // Two cisterns feed one sensor. The test expects 4000 to read on and 100 off, so the on signal
    // shows that the later route's reading wins.
    int32_t r2 = add_route(w, high, sensor, make_mode("X", -1, 24.0f));
    w.update_signals_and_gates();
    EXPECT_TRUE(w.outputs_of(sensor)[0].signal);
    // With the high reading's route inactive, only the low cistern is read, and the sensor goes
    // off.
    w.set_route_active(r2, false);  // inactive routes give no reading
    w.update_signals_and_gates();
    EXPECT_FALSE(w.outputs_of(sensor)[0].signal);
    // An unbuilt sensor is skipped by the signal step, so the signal set by hand survives the next
    // update.
    site(sensor).built = false;
    w.mark_structure_changed();
    w.outputs_of(sensor)[0].signal = true;
    w.update_signals_and_gates();
    EXPECT_TRUE(w.outputs_of(sensor)[0].signal);
}

TEST_F(WorldRoutes, SignalRoutesDriveGates) {
    int32_t cistern = add_stock(w, "POTABLE_WATER_CISTERN");
    w.state_of(cistern).stock = 0.2f * w.state_of(cistern).capacity;
    int32_t sensor = add_role(w, "LEVEL_COMPARATOR");  // reads 20 % against 0.3: off
    int32_t kneader = add_role(w, "DOUGH_KNEADER");
    // The kneader is crewed so that the only thing stopping it is the gate.
    crew_site(w, kneader, 1);
    add_route(w, cistern, sensor, make_mode("X", -1, 24.0f));
    int32_t sig = add_route(w, sensor, kneader, make_mode("SIG-GATE", -1, 24.0f));
    // The cistern at 20 % turns the sensor off, so the signal route closes the kneader's gate and
    // reads off with a value of 0.
    w.update_signals_and_gates();
    EXPECT_FALSE(w.state_of(kneader).gate_open);
    EXPECT_FALSE(w.route_state_of(sig).signal_on);
    EXPECT_EQ(w.route_state_of(sig).signal_value, 0.0f);
    // A signal route carries no consignments and records no flow while it is off.
    w.update_routes_and_packets();
    EXPECT_TRUE(w.packets_of(sig).empty());
    EXPECT_EQ(w.flow_at(sig, 0), 0.0f);
    // The production step reports the closed gate in the site's status and in its traced root
    // cause.
    w.update_sites_and_production();
    EXPECT_EQ(w.status_word(kneader), "GATED OFF (SIGNAL)");
    EXPECT_NE(w.trace_root_cause(kneader).find("RELAY GATE CLOSED BY SIGNAL AUTOMATION WIRE."), std::string::npos);

    // At 50 % the sensor turns on. Setting the history index to 7 makes the route step record into
    // slot 7.
    w.state_of(cistern).stock = 0.5f * w.state_of(cistern).capacity;
    w.history_index = 7;
    w.update_signals_and_gates();
    EXPECT_TRUE(w.state_of(kneader).gate_open);
    EXPECT_EQ(w.route_state_of(sig).signal_value, 1.0f);
    // The route step records the signal value of 1 as flow at the current slot, then resets the
    // value to 0 for the next hour.
    w.update_routes_and_packets();
    EXPECT_EQ(w.route_state_of(sig).signal_value, 0.0f);
    EXPECT_EQ(w.flow_at(sig, 7), 1.0f);
}

TEST_F(WorldRoutes, SignalFromASiteWithoutOutputsIsItsBreaker) {
    // A COMMAND or SIGNAL link kind makes a signal route whatever its code; the last route into a
    // site decides its gate.
    int32_t bin = add_stock(w, "FLOUR_BIN");
    int32_t spring = add_env(w, "AQUIFER");
    int32_t target = add_role(w, "DOUGH_KNEADER");
    w.set_breaker(bin, false);
    // The aquifer has no outputs, so its SIGNAL route reads its breaker. The bin's COMMAND route,
    // added later, is the last route into the target and decides its gate.
    add_route(w, spring, target, make_mode("A", -1, 1.0f, 1.0f, LinkKind::SIGNAL));
    int32_t last = add_route(w, bin, target, make_mode("B", -1, 1.0f, 1.0f, LinkKind::COMMAND));
    w.update_signals_and_gates();
    // The bin's breaker is off, so the last route closes the gate even though the earlier route is
    // on.
    EXPECT_FALSE(w.state_of(target).gate_open);
    w.set_breaker(bin, true);
    w.update_signals_and_gates();
    EXPECT_TRUE(w.state_of(target).gate_open);
    // Once the last route is inactive, the aquifer's route decides, so the gate stays open
    // whatever the bin's breaker says.
    w.set_route_active(last, false);  // an inactive route carries no signal
    w.set_breaker(bin, false);
    w.update_signals_and_gates();
    EXPECT_TRUE(w.state_of(target).gate_open);
}

TEST_F(WorldRoutes, FlowIsRecordedAtTheCurrentRingSlot) {
    int32_t from = add_env(w, "AQUIFER");
    int32_t to = add_stock(w, "EMPTY_DEPOT");
    int32_t working = add_route(w, from, to, make_mode("X", -1, 240.0f));
    int32_t idle = add_route(w, from, to, make_mode("Y", -1, 240.0f));
    w.set_route_active(idle, false);
    // The flow written by hand into slot 3 of the inactive route must be overwritten with 0 once
    // slot 3 is the current one.
    w.set_flow(idle, 3, 5.0f);
    w.history_index = 3;
    hour();
    // Only the current slot is written: the working route has 10 at slot 3, and slot 2 keeps its
    // 0.
    EXPECT_FLOAT_EQ(w.flow_at(working, 3), 10.0f);
    EXPECT_EQ(w.flow_at(working, 2), 0.0f);
    EXPECT_EQ(w.flow_at(idle, 3), 0.0f);
    EXPECT_TRUE(w.packets_of(idle).empty());
}

// A grown colony with most of its sites switched off (its routes into them stop with what they
// carry), hour by hour against its twin whose hourly caches are forgotten before every hour: every
// route and every figure reads the same in both, while the ring of flows is gone round again over
// rows the routes step wrote before, while another hand writes a flow into the row of the coming
// hour or puts consignments on a stopped route, and after the sites come on again, while every
// sensor turns the other way and back (the gates they drive close over routes that carried goods).
TEST(WorldRoutesStopped, RoutesReadAsTheFirstHourOfTheirPlanWouldShowThem) {
    // Two identical grown colonies run in step. The fresh one has its caches cleared before every
    // hour, so any cached value that goes stale would make the two diverge.
    auto kept = colony::bench::make_grown(3);
    auto fresh = colony::bench::make_grown(3);
    auto both = [&](auto change) {
        change(*kept);
        change(*fresh);
    };
    // The ring's rows of the last four hours written again.
    auto go_back = [](ColonyWorld& w) { w.history_index = (w.history_index + kHistoryLength - 4) % kHistoryLength; };
    // A material route that stops with its target (or source) switched off, holding consignments
    // or not; -1 when none.
    auto stopped = [&](bool holding) {
        for (size_t r = 0; r < kept->routes.size(); ++r) {
            const RouteWire& route = kept->routes[r];
            if (!route.active || is_signal_route(route)) continue;
            const bool off = !kept->sites[static_cast<size_t>(route.from_site)].breaker_closed ||
                             !kept->sites[static_cast<size_t>(route.to_site)].breaker_closed;
            if (off && kept->packets_of(static_cast<int32_t>(r)).empty() != holding) return static_cast<int32_t>(r);
        }
        return -1;
    };
    const RoutePacket parcel{0, LinkKind::MATERIAL, 3.0f, 0.5f, 0.2f};
    int32_t held_on_the_way = -1;
    // Timeline: sites go off at hour 5; the ring is rewound at hours 12, 16, 28 and 37; outside
    // writes come at hours 16, 20 and 24; all breakers close at hour 32; signals are inverted at
    // hours 33 and 37.
    for (int h = 1; h <= 42; ++h) {
        SCOPED_TRACE("hour " + std::to_string(h));
        if (h == 5) both(colony::bench::switch_off_most_sites);
        if (h == 9) held_on_the_way = stopped(true);
        if (h == 12 || h == 28) both(go_back);
        if (h == 33 || h == 37) both([&](ColonyWorld& w) {
            if (h == 37) go_back(w);
            for (SiteNode& s : w.sites) s.invert_signal = !s.invert_signal;
        });
        if (h == 16) {
            both(go_back);
            const int32_t r = stopped(false);
            ASSERT_GE(r, 0);
            // Writes a flow into the row the coming hour will use, on a stopped route; the route
            // step is expected to overwrite it the same way in both worlds.
            both([&](ColonyWorld& w) { w.set_flow(r, w.history_index, 5.0f); });
        }
        if (h == 20) {
            const int32_t r = stopped(false);
            ASSERT_GE(r, 0);
            both([&](ColonyWorld& w) { w.add_packet(r, parcel); });
        }
        if (h == 24) {
            const int32_t r = stopped(false);
            ASSERT_GE(r, 0);
            // Replaces whatever the stopped route held with two copies of the parcel.
            both([&](ColonyWorld& w) { w.set_packets(r, {parcel, parcel}); });
        }
        if (h == 32) both([](ColonyWorld& w) {
            // Every site's breaker is closed again, so routes frozen since hour 5 resume with what
            // they carry.
            for (size_t i = 0; i < w.sites.size(); ++i) w.set_breaker(static_cast<int32_t>(i), true);
        });
        kept->tick_hour();
        // Only the fresh world forgets its caches; the kept world must still agree with it after
        // the hour.
        fresh->caches.clear();
        fresh->tick_hour();
        for (size_t r = 0; r < kept->routes.size(); ++r) {
            Digest a, b;
            digest_route(a, *kept, static_cast<int32_t>(r));
            digest_route(b, *fresh, static_cast<int32_t>(r));
            // Comparing route by route stops at the first route that differs and names it before
            // the whole-world digest is checked.
            ASSERT_EQ(a.h, b.h) << "route " << r;
        }
        ASSERT_EQ(kept->in_transit_total, fresh->in_transit_total);
        ASSERT_EQ(world_digest(*kept), world_digest(*fresh));
    }
    // Some route did stop with goods on the way.
    EXPECT_GE(held_on_the_way, 0);
}

}  // namespace
}  // namespace colony
