// Tests of the colonists' hourly physiology: meals, drinks, warmth, deaths, counts, labour shares and extinction.
#include <gtest/gtest.h>

#include <cmath>

#include "world.h"
#include "world_fixture.h"

namespace colony {
namespace {

using namespace colony::testing;

// A world with the small catalog, one idle adult, and (optionally) bread, water and firewood.
struct PeopleWorld {
    ColonyWorld w;
    // Each index stays -1 when the constructor is given zero or less for that store, because no
    // site is added for it then.
    int larder = -1, cistern = -1, woodpile = -1;
    // The stores are added in the order bread, water, firewood, and only those given a positive
    // amount are added. So PeopleWorld(0, 0.1, 0) makes the cistern site 0, and the next site a
    // test adds becomes site 1. The single colonist is added after the stores.
    PeopleWorld(float bread, float water, float firewood) {
        load_catalog(w);
        w.temperature_c = 15.0f;
        if (bread > 0) larder = add_bare_site(w, EndpointKind::STOCK, stock_index(w, "BREAD_LARDER"), 0, 0, bread);
        if (water > 0) cistern = add_bare_site(w, EndpointKind::STOCK, stock_index(w, "POTABLE_WATER_CISTERN"), 0, 0, water);
        if (firewood > 0)
            woodpile = add_bare_site(w, EndpointKind::STOCK, stock_index(w, "SPLIT_FIREWOOD_STACK"), 0, 0, firewood);
        add_people(w, 1);
    }
    // The one colonist the constructor adds. Tests that add more people still reach the first one
    // here.
    Person& p() { return w.people[0]; }
};

TEST(WorldPeopleMeals, FirstMealAndFirstDrinkOfAnIdleAdult) {
    PeopleWorld t(100.0f, 100.0f, 0.0f);
    int first_meal = 0, first_drink = 0;
    // Each hour compares the colonist with the hour before. A rise in nutrition or hydration marks
    // the first meal or drink, and the hour of it is recorded only once.
    for (int hour = 1; hour <= 40; ++hour) {
        const float n = t.p().nutrition_pct, h = t.p().hydration_pct;
        t.w.update_people_physiology();
        if (!first_meal && t.p().nutrition_pct > n) {
            first_meal = hour;
            // The meal hour still takes the hourly loss of 0.357 before the meal's 19.8 is added.
            // The larder gives 0.18 for it.
            EXPECT_NEAR(t.p().nutrition_pct, n - 0.357f + 19.8f, 1e-3);
            EXPECT_NEAR(t.w.state_of(t.larder).stock, 100.0f - 0.18f, 1e-4);
        }
        if (!first_drink && t.p().hydration_pct > h) {
            first_drink = hour;
            // A drink adds 21.25 after the hourly loss of 0.5525. It also lifts body water from 42
            // to 42.08.
            EXPECT_NEAR(t.p().hydration_pct, h - 0.5525f + 21.25f, 1e-3);
            EXPECT_NEAR(t.p().body_water_l, 42.08f, 1e-4);
        }
    }
    EXPECT_EQ(first_meal, 37);
    EXPECT_EQ(first_drink, 26);
    // 0.43 in all: 0.18 from the larder for the meal and 0.25 from the cistern for the drink.
    EXPECT_NEAR(t.w.consumed_total, 0.18 + 0.25, 1e-4);  // one meal and one drink in 40 hours
    EXPECT_EQ(t.w.alive_count, 1);
    EXPECT_EQ(t.w.idle_count, 1);
    // Slot 7 is the idle slot. The lone idle adult is all of the living, so the slot holds 100%.
    EXPECT_FLOAT_EQ(t.w.labour_share_pct[7], 100.0f);
}

TEST(WorldPeopleMeals, DrawsAcrossStocksInSiteOrder) {
    // Two small water stores: the first gives what it holds, the second the rest.
    PeopleWorld t(0.0f, 0.1f, 0.0f);
    add_bare_site(t.w, EndpointKind::STOCK, stock_index(t.w, "POTABLE_WATER_CISTERN"), 0, 0, 5.0f);
    // At 50% hydration a drink is due in this first hour.
    t.p().hydration_pct = 50.0f;
    t.w.update_people_physiology();
    EXPECT_FLOAT_EQ(t.w.state_of(t.cistern).stock, 0.0f);
    // The drink needs 0.25. The first cistern gives its 0.1 and is left at 0, and the second gives
    // the remaining 0.15.
    EXPECT_NEAR(t.w.state_of(1).stock, 5.0f - 0.15f, 1e-5);
    // An unbuilt store gives nothing.
    t.w.sites[1].built = false;
    t.w.mark_structure_changed();
    t.p().hydration_pct = 50.0f;
    t.w.update_people_physiology();
    // Site 0 is empty and site 1 is now unbuilt, so no drink is had. Hydration only takes the
    // hourly loss.
    EXPECT_NEAR(t.p().hydration_pct, 50.0f - 0.5525f, 1e-4);
}

// A removed store is gone from the colony: it gives nobody anything, and what it held stays.
TEST(WorldPeopleMeals, RemovedStoresGiveNothing) {
    PeopleWorld t(0.0f, 50.0f, 0.0f);
    ASSERT_TRUE(t.w.remove_site(t.cistern));
    t.p().hydration_pct = 50.0f;
    t.w.update_people_physiology();
    // The removed store keeps its 50 untouched, and nothing is counted as consumed.
    EXPECT_FLOAT_EQ(t.w.state_of(t.cistern).stock, 50.0f);
    EXPECT_NEAR(t.p().hydration_pct, 50.0f - 0.5525f, 1e-4);
    EXPECT_EQ(t.w.consumed_total, 0.0);
}

TEST(WorldPeopleDeath, ChildrenMeasuredAgainstTheirOwnBodyWater) {
    // A child is made with 26 l of body water, well under the adult's fatal 35 l.
    for (float water : {100.0f, 0.0f}) {
        PeopleWorld t(100.0f, water, 0.0f);
        t.p().child = true;
        t.p().body_water_l = 26.0f;
        int died = 0;
        for (int hour = 1; hour <= 500 && !died; ++hour) {
            t.w.update_people_physiology();
            if (!t.p().alive) died = hour;
            // A child's body water is capped at the adult's 43 l scaled by 26/42, which is about
            // 26.62 l.
            EXPECT_LE(t.p().body_water_l, 43.0f * 26.0f / 42.0f + 1e-4);
        }
        // With no water the losses start at hour 26. It takes 57 hours to fall from 26 l to 35 ×
        // 26 / 42 ≈ 21.67 l, since 4.33 / 0.0765 rounds up to 57. So the child dies in hour 25 +
        // 57 = 82.
        if (water > 0.0f) {
            EXPECT_EQ(died, 0);
            EXPECT_EQ(t.w.child_count, 1);
            EXPECT_EQ(t.w.idle_count, 0);  // children are never idle
        } else {
            // Dry from the 26th hour, 0.0765 l an hour, to 35 x 26 / 42 l.
            EXPECT_EQ(died, 25 + static_cast<int>(std::ceil((26.0 - 35.0 * 26.0 / 42.0) / 0.0765)));
            EXPECT_EQ(t.p().death_cause, DeathCause::DEHYDRATION);
        }
    }
}

TEST(WorldPeopleDeath, DehydrationWithoutWater) {
    PeopleWorld t(100.0f, 0.0f, 0.0f);
    ScoutExpedition party;
    // A scout party that is standing at extinction, so the test can show the loss clears it.
    t.w.scouts.push_back(party);
    int died = 0;
    for (int hour = 1; hour <= 130 && !died; ++hour) {
        // The hour is set by hand because this test never calls tick_hour. lost_at_hour takes its
        // value from this field.
        t.w.hours_elapsed = hour;
        t.w.update_people_physiology();
        if (hour == 26) {
            EXPECT_NEAR(t.p().body_water_l, 42.0f - 0.0765f, 1e-4);  // first failed drink
        }
        if (!t.p().alive) died = hour;
    }
    // 25 dry hours, then 92 hours of 0.0765 l each, take body water from 42 l to below 35 l. That
    // gives 25 + 92 = 117.
    EXPECT_EQ(died, 117);
    // Hydration is still above 27% at death. It is the body water that kills here.
    EXPECT_GT(t.p().hydration_pct, 27.0f);
    EXPECT_EQ(t.p().death_cause, DeathCause::DEHYDRATION);
    EXPECT_EQ(t.p().cause_text, "Omega-6: Fatal dehydration");
    // Slot 6 of deaths_by_cause counts dehydration, the same slot ExtinctionCauseByDeathCounts
    // fills.
    EXPECT_EQ(t.w.deaths_by_cause[6], 1);
    EXPECT_EQ(t.w.casualty_count, 1);
    EXPECT_EQ(t.w.alive_count, 0);

    // The last death ends the colony once, with its cause.
    EXPECT_TRUE(t.w.colony_lost);
    EXPECT_EQ(t.w.lost_at_hour, 117);
    EXPECT_TRUE(t.w.scouts.empty());
    EXPECT_EQ(t.w.extinction_cause, "Omega-6: Fatal Dehydration (Potable Water Supply Depleted)");
    ASSERT_GE(t.w.log.size(), 2u);
    // The mortality alert at level 2 is the second-to-last entry. The extinction line follows it.
    const std::string& mortality = t.w.log[t.w.log.size() - 2].text;
    EXPECT_NE(mortality.find("] MORTALITY ALERT: P-0001 DIED OF Omega-6: Fatal dehydration!"), std::string::npos);
    EXPECT_EQ(t.w.log[t.w.log.size() - 2].level, 2);
    EXPECT_NE(t.w.log.back().text.find("] COLONY EXTINCTION: ALL COLONISTS HAVE PERISHED (Omega-6: Fatal "
                                       "Dehydration (Potable Water Supply Depleted)). EXPEDITION FAILED."),
              std::string::npos);
    EXPECT_EQ(t.w.log.back().site, -1);

    const size_t lines = t.w.log.size();
    // With 9 hypothermia deaths the cause would change if it were worked out again. The unchanged
    // log and cause show that extinction is handled only once.
    t.w.deaths_by_cause[1] = 9;
    t.w.update_people_physiology();
    EXPECT_EQ(t.w.log.size(), lines);
    EXPECT_EQ(t.w.extinction_cause, "Omega-6: Fatal Dehydration (Potable Water Supply Depleted)");
}

TEST(WorldPeopleDeath, EachCauseAndTheCrewItLeaves) {
    struct Case {
        const char* what;
        float air, nutrition, hydration, fat, core, body_water;
        DeathCause cause;
        const char* text;
    };
    const Case cases[] = {
        {"cold", -20.0f, 88.0f, 92.0f, 11.5f, 28.6f, 42.0f, DeathCause::HYPOTHERMIA, "Omega-1: Hypothermia"},
        {"thirst", 15.0f, 88.0f, 0.3f, 11.5f, 37.0f, 42.0f, DeathCause::DEHYDRATION, "Omega-6: Fatal dehydration"},
        {"dry body", 15.0f, 88.0f, 50.0f, 11.5f, 37.0f, 35.05f, DeathCause::DEHYDRATION,
         "Omega-6: Fatal dehydration"},
        {"wasting", 15.0f, 50.0f, 92.0f, 0.91f, 37.0f, 42.0f, DeathCause::STARVATION, "Omega-4: Starvation cachexia"},
        {"hunger", 15.0f, 0.2f, 92.0f, 11.5f, 37.0f, 42.0f, DeathCause::STARVATION, "Omega-4: Starvation cachexia"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ColonyWorld w;
        load_catalog(w);
        w.temperature_c = c.air;
        // All three colonists crew one feller site. The site's own temperature is the air's, so
        // the cold case chills the worker there.
        const int feller = add_bare_site(w, EndpointKind::ROLE, role_index(w, "POWER.TIMBER_FELL.FELLER"));
        w.state_of(feller).local_temp_c = c.air;
        add_people(w, 3);
        for (int i : {0, 1, 2}) {
            w.people[i].site = feller;
            w.sites[feller].crew.push_back(i);
        }
        // Colonist 1 now stands twice in the crew. Its death must remove both entries.
        w.sites[feller].crew.push_back(1);  // a repeated entry goes too
        // Only colonist 1 gets the fatal values, so exactly one of the three dies each time.
        Person& p = w.people[1];
        p.nutrition_pct = c.nutrition;
        p.hydration_pct = c.hydration;
        p.fat_kg = c.fat;
        p.core_temp_c = c.core;
        p.body_water_l = c.body_water;
        w.update_people_physiology();
        EXPECT_FALSE(p.alive);
        EXPECT_EQ(p.death_cause, c.cause);
        EXPECT_EQ(p.cause_text, c.text);
        EXPECT_EQ(p.site, -1);
        // Both entries of colonist 1 are gone, and the survivors 0 and 2 keep their order.
        EXPECT_EQ(w.sites[feller].crew, (std::vector<int32_t>{0, 2}));
        // A death at a site is logged against that site rather than -1.
        EXPECT_EQ(w.log.back().site, feller);
        EXPECT_EQ(w.deaths_by_cause[static_cast<size_t>(c.cause)], 1);
        EXPECT_EQ(w.alive_count, 2);
        EXPECT_FALSE(w.colony_lost);
        // The one who died still counts in this hour's labour share: 3 of 2 living.
        EXPECT_FLOAT_EQ(w.labour_share_pct[2], 150.0f);
    }
}

TEST(WorldPeopleDeath, ExtinctionCauseByDeathCounts) {
    struct Case {
        int dehydration, hypothermia, starvation;
        const char* cause;
    };
    // The cause with the most deaths wins. In a tie, dehydration beats hypothermia and hypothermia
    // beats starvation. With no deaths counted, a general cause is given.
    const Case cases[] = {
        {3, 3, 0, "Omega-6: Fatal Dehydration (Potable Water Supply Depleted)"},
        {1, 2, 0, "Omega-1: Hypothermia (Thermal / Fuel Supply Collapse)"},
        {0, 2, 2, "Omega-1: Hypothermia (Thermal / Fuel Supply Collapse)"},
        {2, 0, 3, "Omega-4: Starvation Cachexia (Caloric Reserves Depleted)"},
        {0, 0, 0, "Total Somatic Collapse (All Colonists Perished)"},
    };
    for (const Case& c : cases) {
        ColonyWorld w;
        add_people(w, 2);
        // Everyone is already dead before the hour, so the hour finds no one living and ends the
        // colony.
        for (Person& p : w.people) p.alive = false;
        w.deaths_by_cause[6] = c.dehydration;
        w.deaths_by_cause[1] = c.hypothermia;
        w.deaths_by_cause[4] = c.starvation;
        w.hours_elapsed = 33;
        w.update_people_physiology();
        EXPECT_TRUE(w.colony_lost);
        EXPECT_EQ(w.lost_at_hour, 33);
        EXPECT_EQ(w.extinction_cause, c.cause);
        // The mean fat over no living colonists is 0.
        EXPECT_FLOAT_EQ(w.mean_fat_kg, 0.0f);
    }
    ColonyWorld empty;  // a world without colonists is not lost
    empty.update_people_physiology();
    EXPECT_FALSE(empty.colony_lost);
}

TEST(WorldPeopleWork, WorkloadWarmthAndSlots) {
    struct Case {
        const char* role;
        float power, air, site_temp;
        float fatigue_change, core_change;
        int slot;
    };
    // Fellers work at 1.35 (0.81 with power); the kettle is an "INTERNAL" role (+7 ambient).
    const Case cases[] = {
        {"POWER.TIMBER_FELL.FELLER", 0.0f, 10.0f, 10.0f, 0.25f, 0.0f, 2},
        {"POWER.TIMBER_FELL.FELLER", 0.5f, 10.0f, 10.0f, -0.02f, 0.0f, 2},
        {"POWER.TIMBER_FELL.FELLER", 0.0f, 10.0f, -3.0f, 0.25f, -0.125f, 2},
        {"WATER.STERILE.BOIL", 0.0f, 10.0f, -3.0f, 0.1f, 0.0f, 0},
        {nullptr, 0.0f, -3.0f, 0.0f, 0.0f, 0.0f, 7},   // idle: ambient +3 needs no fuel
        {nullptr, 0.0f, -5.0f, 0.0f, 0.0f, -0.025f, 7},  // ambient +1 and no fuel
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << (c.role ? c.role : "idle") << " power " << c.power << " at " << c.site_temp);
        ColonyWorld w;
        load_catalog(w);
        w.temperature_c = c.air;
        add_people(w, 1);
        Person& p = w.people[0];
        // The core starts a degree low, so an hour's recovery of 0.12 can be seen.
        p.core_temp_c = 36.0f;
        if (c.role) {
            const int s = add_bare_site(w, EndpointKind::ROLE, role_index(w, c.role));
            w.state_of(s).power_assist = c.power;
            w.state_of(s).local_temp_c = c.site_temp;
            w.sites[s].crew.push_back(0);
            p.site = s;
        }
        const float core_before = p.core_temp_c;
        w.update_people_physiology();
        // Fatigue is measured as a change from 12, the value the colonist starts with. In the
        // powered case it falls by 0.02.
        EXPECT_NEAR(p.fatigue_pct - 12.0f, c.fatigue_change, 1e-4);
        // Warm enough: the core recovers by 0.12 an hour.
        EXPECT_NEAR(p.core_temp_c - core_before, c.core_change == 0.0f ? 0.12f : c.core_change, 1e-4);
        // Each case's only colonist fills its slot: 2 for the feller, 0 for the boiler, 7 for the
        // idle.
        EXPECT_FLOAT_EQ(w.labour_share_pct[c.slot], 100.0f);
        EXPECT_EQ(w.idle_count, c.role ? 0 : 1);
        if (c.role) {
            // One hour of work leaves skill at 0.45015. The idle cases do not check skill.
            EXPECT_NEAR(p.skill, 0.45015f, 1e-6);
        }
    }
}

// Hundreds of colonists in a row at one slot (the first 300 all living), then the dead among
// them, another crew and the idle: the hour's counts and shares are the ones a plain recount of
// the same colony gives, mortal or not.
TEST(WorldPeopleWork, SlotsOfAColonyOfManyHundredsCountAsARecountDoes) {
    for (const bool immortal : {false, true}) {
        SCOPED_TRACE(immortal ? "immortal" : "mortal");
        ColonyWorld w;
        load_catalog(w);
        w.temperature_c = 15.0f;
        w.immortal_colonists = immortal;
        const int feller = add_bare_site(w, EndpointKind::ROLE, role_index(w, "POWER.TIMBER_FELL.FELLER"));
        const int boiler = add_bare_site(w, EndpointKind::ROLE, role_index(w, "WATER.STERILE.BOIL"));
        // Two crews of 600 and 130 are made, then 90 people are added who have no site.
        crew_site(w, feller, 600);
        crew_site(w, boiler, 130);
        add_people(w, 90);
        int alive = 0, fellers = 0;
        for (size_t i = 0; i < w.people.size(); ++i) {
            Person& p = w.people[i];
            // Only after index 300 does anyone die, at indices 393, 490, 587 and every 97th after.
            // So the first 300 stay living as the comment above says.
            if (i > 300 && i % 97 == 5) p.alive = false;
            // Every 13th colonist, from index 0, is a child, whether or not it is living.
            if (i % 13 == 0) p.child = true;
            alive += p.alive ? 1 : 0;
            // Fellers are counted among the living only. The feller share is 100 × living fellers
            // / living.
            if (p.alive && p.site == feller) ++fellers;
        }
        w.update_people_physiology();
        ASSERT_EQ(w.alive_count, alive);
        const std::array<float, kLabourSlots> shares = w.labour_share_pct;
        const int32_t idle = w.idle_count, able = w.able_count, children = w.child_count;
        EXPECT_FLOAT_EQ(shares[2], 100.0f * static_cast<float>(fellers) / static_cast<float>(alive));
        // recount_colonists works out the counts and shares afresh. They must match those of the
        // hour just run, field by field.
        w.recount_colonists();
        EXPECT_EQ(w.labour_share_pct, shares);
        EXPECT_EQ(w.idle_count, idle);
        EXPECT_EQ(w.able_count, able);
        EXPECT_EQ(w.child_count, children);
    }
}

TEST(WorldPeopleImmortal, LivingAreMadeWholeAndTheDeadStayDead) {
    PeopleWorld t(0.0f, 0.0f, 0.0f);
    // A second colonist who is dead from the start, to show immortality revives nobody.
    add_people(t.w, 1);
    t.w.people[1].alive = false;
    t.w.immortal_colonists = true;
    // Near-fatal thirst and sepsis, with no stores at all, for 300 hours.
    t.p().hydration_pct = 0.1f;
    t.p().sepsis_pct = 40.0f;
    for (int i = 0; i < 300; ++i) t.w.update_people_physiology();
    EXPECT_TRUE(t.p().alive);
    EXPECT_FLOAT_EQ(t.p().hydration_pct, 100.0f);
    EXPECT_FLOAT_EQ(t.p().fat_kg, 14.0f);
    EXPECT_FLOAT_EQ(t.p().sepsis_pct, 0.0f);
    EXPECT_FALSE(t.w.people[1].alive);
    EXPECT_EQ(t.w.alive_count, 1);
    // Only the living colonist's 44 l goes into the mean, so the dead one does not pull it down.
    EXPECT_FLOAT_EQ(t.w.mean_body_water_l, 44.0f);
    EXPECT_FALSE(t.w.colony_lost);
}

// The healed body is one: healing a living colonist keeps its life, skill and cause text;
// revival brings a dead one back with the same body and no cause; an immortal hour keeps the
// living at that body.
TEST(WorldPeopleImmortal, OneHealedBodyForHealingRevivalAndImmortality) {
    Person hurt;
    hurt.nutrition_pct = 3.0f;
    hurt.hydration_pct = 4.0f;
    hurt.fat_kg = 1.0f;
    hurt.muscle_kg = 13.0f;
    hurt.body_water_l = 36.0f;
    hurt.core_temp_c = 30.0f;
    hurt.fatigue_pct = 90.0f;
    hurt.injury_pct = 30.0f;
    hurt.sepsis_pct = 50.0f;
    hurt.skill = 0.8f;
    hurt.death_cause = DeathCause::TRAUMA;
    hurt.cause_text = "Omega-2: Trauma";

    // make_whole heals the body and sets death_cause to NONE. It keeps alive, skill and cause text
    // as they were.
    Person healed = hurt;
    make_whole(healed);
    EXPECT_TRUE(healed.alive);
    EXPECT_EQ(healed.cause_text, "Omega-2: Trauma");
    EXPECT_FLOAT_EQ(healed.skill, 0.8f);
    EXPECT_EQ(healed.death_cause, DeathCause::NONE);

    Person dead = hurt;
    dead.alive = false;
    // revive_whole makes the dead colonist living with the same healed body, and its cause text is
    // cleared.
    revive_whole(dead);
    EXPECT_TRUE(dead.alive);
    EXPECT_TRUE(dead.cause_text.empty());

    PeopleWorld t(0.0f, 0.0f, 0.0f);
    t.p() = hurt;
    // The cause text is cleared, so the immortal hour starts from the hurt body alone.
    t.p().cause_text.clear();
    t.w.immortal_colonists = true;
    t.w.update_people_physiology();

    // Pointers to members let one loop check the same nine fields on all three bodies against the
    // healed values.
    struct Field {
        const char* name;
        float Person::*field;
        float whole;
    };
    const Field fields[] = {
        {"nutrition", &Person::nutrition_pct, 100.0f}, {"hydration", &Person::hydration_pct, 100.0f},
        {"fat", &Person::fat_kg, 14.0f},               {"muscle", &Person::muscle_kg, 30.0f},
        {"body water", &Person::body_water_l, 44.0f},  {"core", &Person::core_temp_c, 37.0f},
        {"fatigue", &Person::fatigue_pct, 0.0f},       {"injury", &Person::injury_pct, 0.0f},
        {"sepsis", &Person::sepsis_pct, 0.0f},
    };
    for (const Field& f : fields) {
        SCOPED_TRACE(f.name);
        EXPECT_FLOAT_EQ(healed.*f.field, f.whole);
        EXPECT_FLOAT_EQ(dead.*f.field, f.whole);
        EXPECT_FLOAT_EQ(t.p().*f.field, f.whole);
    }
}

}  // namespace
}  // namespace colony
