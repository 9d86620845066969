// Colonists' bodies, hour by hour: work, hunger, thirst, cold, deaths, the colony's counts and means, labour shares and extinction; the healed body.
//
// Sections:
//   1. The healed body
//   2. The phases of a colonist's hour
//   3. update_people_physiology: the hour as a list of its phases
//   4. The colony's counts and its loss; the refresh outside the hour
//   5. The days the stores will last
#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "world.h"

namespace colony {

// ---- 1. The healed body ----

void make_whole(Person& p) {
    p.nutrition_pct = 100.0f;
    p.hydration_pct = 100.0f;
    p.fat_kg = 14.0f;
    p.muscle_kg = 30.0f;
    p.body_water_l = 44.0f;
    p.core_temp_c = 37.0f;
    p.fatigue_pct = 0.0f;
    p.injury_pct = 0.0f;
    p.sepsis_pct = 0.0f;
    p.death_cause = DeathCause::NONE;
}

void revive_whole(Person& p) {
    p.alive = true;
    if (!p.cause_text.empty()) p.cause_text.clear();
    make_whole(p);
}

// ---- 2. The phases of a colonist's hour ----

namespace {

// What a body loses an hour per unit of workload, when it takes a meal, a drink or fuel, how much
// of the good it takes then (in the units of the stored good, whatever its energy or water), and
// what a unit received gives back. The days of supply (section 5) are worked out from the same
// numbers.
constexpr float kNutritionLossPerLoad = 0.42f;
constexpr float kHydrationLossPerLoad = 0.65f;
constexpr float kHungryBelowPct = 75.0f;
constexpr float kThirstyBelowPct = 78.0f;
constexpr float kMealUnits = 0.18f;
constexpr float kDrinkUnits = 0.25f;
constexpr float kFuelUnits = 0.04f;
constexpr float kNutritionPerUnit = 110.0f;
constexpr float kHydrationPerUnit = 85.0f;
// Below this ambient temperature a colonist burns fuel.
constexpr float kColdBelowC = 2.0f;
// The workload of a colonist without a role to work at.
constexpr float kIdleLoad = 0.85f;

// The stock sites that can give one kind of supply (the plan's built stock sites whose good
// carries the tag, none of them removed), in site order, with a cursor past the ones already
// emptied in this hour. Stocks only shrink during the step,
// so an emptied site stays emptied and every colonist's draw starts at the cursor.
struct SupplyLine {
    const std::vector<int32_t>& sites;
    size_t first = 0;
};

// Draws up to q from the stocks of a supply line; returns what was received.
float draw_supply(ColonyWorld& w, SupplyLine& line, float q) {
    float still = q;
    for (size_t i = line.first; i < line.sites.size(); ++i) {
        SiteState& s = w.site_states[static_cast<size_t>(line.sites[i])];
        if (!(s.stock > 0.01f)) {
            if (i == line.first) ++line.first;
            continue;
        }
        const float give = std::min(still, s.stock);
        s.stock -= give;
        w.consumed_total += give;
        still -= give;
        if (i == line.first && !(s.stock > 0.01f)) ++line.first;
        if (still <= 0.001f) break;
    }
    return q - still;
}

// The body-water limits (43 l after drinking, 32 l when going dry, death at 35 l or less) are
// an adult's, whose body holds 42 l. A child is made with 26 l, which the adult limits would
// declare fatally dry in its first hour; a child's limits are taken in proportion to its size.
constexpr float kChildBodyWaterScale = 26.0f / 42.0f;

// What a colonist's work makes of its hour: the workload, the temperature around it, its labour
// slot, and whether it works at a site of the colony.
struct Workplace {
    float load = kIdleLoad;
    float ambient = 0.0f;
    int32_t slot = 7;
    bool at_site = false;
};

// What the workplaces are read from, taken out of the world once for the whole pass over the
// colonists (a colonist's hour writes nothing of it, and keeping it apart spares reading it again
// for every colonist).
struct WorkSites {
    const HourPlan::Site* plan = nullptr;
    const SiteState* states = nullptr;
    int32_t count = 0;
    float idle_ambient = 0.0f;   // 6 degrees above the air

    WorkSites(const ColonyWorld& w, const HourPlan& p)
        : plan(p.sites.data()), states(w.site_states.data()), count(static_cast<int32_t>(w.sites.size())),
          idle_ambient(w.temperature_c + 6.0f) {}
};

// The workplace of a colonist's hour, read from the site as this hour's production left it; a
// worker at a role gains a little skill when `skill` points at its skill. Without a role to work
// at, the load is the idle 0.85 and the ambient 6 degrees above the air. Inline: it is read once
// for every colonist of every hour, and a call would keep the loop's sums out of registers.
inline Workplace arrive_at_work(const WorkSites& ws, const Person& p, float* skill) {
    Workplace at;
    at.ambient = ws.idle_ambient;
    // One unsigned comparison for both ends: a negative site reads as past the last.
    if (static_cast<uint32_t>(p.site) >= static_cast<uint32_t>(ws.count)) return at;
    at.at_site = true;
    const HourPlan::Site& e = ws.plan[static_cast<size_t>(p.site)];
    if (e.is_role) {
        const SiteState& st = ws.states[static_cast<size_t>(p.site)];
        at.load = e.workload;
        if (st.power_assist > 0.01f) at.load *= 0.6f;
        at.ambient = st.local_temp_c;
        if (e.internal) at.ambient += 7.0f;
        at.slot = e.labour_slot;
        if (skill) *skill = std::min(*skill + 0.00015f, 1.0f);
    }
    return at;
}

Workplace workplace_of(const WorkSites& ws, const Person& p) { return arrive_at_work(ws, p, nullptr); }

Workplace go_to_work(const WorkSites& ws, Person& p) { return arrive_at_work(ws, p, &p.skill); }

// What a colonist working so draws of each supply an hour (section 5).
void add_draw(SupplyDraw& d, const Workplace& at) {
    d.water_per_hour += kHydrationLossPerLoad * at.load / kHydrationPerUnit;
    d.food_per_hour += kNutritionLossPerLoad * at.load / kNutritionPerUnit;
    if (at.ambient < kColdBelowC) d.fuel_per_hour += kFuelUnits;
}


// The hour's losses: food and water spent by the work, and fatigue, which heavier work than the
// idle 0.85 builds and lighter work rests.
void spend_the_hour(Person& p, float load) {
    p.nutrition_pct -= kNutritionLossPerLoad * load;
    p.hydration_pct -= kHydrationLossPerLoad * load;
    p.fatigue_pct = std::clamp(p.fatigue_pct + 0.5f * (load - 0.85f), 0.0f, 100.0f);
}

// A hungry colonist eats from the food stocks; without food the body burns its fat, and its
// muscle once the fat is nearly gone.
void eat(ColonyWorld& w, SupplyLine& food, Person& p, float load) {
    if (!(p.nutrition_pct < kHungryBelowPct)) return;
    const float got = draw_supply(w, food, kMealUnits);
    if (got > 0.01f) {
        p.nutrition_pct = std::min(p.nutrition_pct + kNutritionPerUnit * got, 100.0f);
        p.fat_kg = std::min(p.fat_kg + 0.008f, 15.0f);
    } else {
        p.fat_kg = std::max(p.fat_kg - 0.015f * load, 0.5f);
        if (p.fat_kg < 2.5f) p.muscle_kg = std::max(p.muscle_kg - 0.012f, 12.0f);
    }
}

// A thirsty colonist drinks from the water stocks; without water the body dries out. The body
// water limits scale with the body (`size`).
void drink(ColonyWorld& w, SupplyLine& water, Person& p, float load, float size) {
    if (!(p.hydration_pct < kThirstyBelowPct)) return;
    const float got = draw_supply(w, water, kDrinkUnits);
    if (got > 0.01f) {
        p.hydration_pct = std::min(p.hydration_pct + kHydrationPerUnit * got, 100.0f);
        p.body_water_l = std::min(p.body_water_l + 0.08f, 43.0f * size);
    } else {
        p.body_water_l = std::max(p.body_water_l - 0.09f * load, 32.0f * size);
    }
}

// In the cold (ambient below 2) a colonist burns fuel from the stocks to stay warm, and cools
// without it; in the warm the core recovers.
void keep_warm(ColonyWorld& w, SupplyLine& fuel, Person& p, float ambient) {
    if (ambient < kColdBelowC) {
        const float got = draw_supply(w, fuel, kFuelUnits);
        if (got >= 0.01f)
            p.core_temp_c = std::min(p.core_temp_c + 0.08f, 37.0f);
        else
            p.core_temp_c -= 0.025f * (kColdBelowC - ambient);
    } else {
        p.core_temp_c = std::min(p.core_temp_c + 0.12f, 37.0f);
    }
}

bool survives(const Person& p, float size) {
    return p.nutrition_pct > 0.0f && p.hydration_pct > 0.0f && p.core_temp_c > 28.5f &&
           p.body_water_l > 35.0f * size && p.fat_kg > 0.9f;
}

// A death: counted by its cause (cold first, then thirst, else hunger), logged, and the colonist
// taken off its site's crew.
void die(ColonyWorld& w, Person& p, float size) {
    p.alive = false;
    w.casualty_count += 1;
    if (p.core_temp_c <= 28.5f) {
        p.death_cause = DeathCause::HYPOTHERMIA;
        p.cause_text = "Omega-1: Hypothermia";
    } else if (p.hydration_pct <= 0.0f || p.body_water_l <= 35.0f * size) {
        p.death_cause = DeathCause::DEHYDRATION;
        p.cause_text = "Omega-6: Fatal dehydration";
    } else {
        p.death_cause = DeathCause::STARVATION;
        p.cause_text = "Omega-4: Starvation cachexia";
    }
    w.deaths_by_cause[static_cast<size_t>(p.death_cause)] += 1;
    w.push_log(2, p.site, "MORTALITY ALERT: " + p.name + " DIED OF " + p.cause_text + "!");
    if (p.site >= 0 && p.site < static_cast<int>(w.sites.size())) {
        std::vector<int32_t>& crew = w.sites[p.site].crew;
        crew.erase(std::remove(crew.begin(), crew.end(), p.id), crew.end());
        w.mark_structure_changed();
    }
    p.site = -1;
}

}  // namespace

// ---- 3. update_people_physiology ----

namespace {

// The colonists of a stretch of at most kSlotStretch by labour slot, a byte a slot in one word:
// counting one is an add in a register, where the array of counts indexed by the slot would chain
// each count to the one before through memory (colonists in a row mostly share a slot). Emptied
// into the counts at the end of its stretch, before a byte can overflow.
constexpr size_t kSlotStretch = 255;
static_assert(kLabourSlots * 8 <= 64, "a byte for every labour slot in one word");

struct SlotBytes {
    uint64_t bytes = 0;

    void count(int32_t slot) { bytes += uint64_t{1} << (8 * slot); }
    void empty_into(LabourCounts& counts) const {
        for (size_t i = 0; i < counts.size(); ++i) counts[i] += static_cast<int32_t>((bytes >> (8 * i)) & 0xffu);
    }
};

// The pass over the colonists, one loop for mortal colonists and one for immortal ones (the
// choice is the same for the whole hour), in stretches of colonists for the slot counts. The
// counts and sums are the loop's own locals, handed out at its end: kept apart from the world and
// from the supply lines, they stay in registers.
template <bool kImmortal>
void colonists_hour(ColonyWorld& w, const HourPlan& plan, ColonyTally& tally_out, LabourCounts& slots,
                    SupplyDraw& draw_out) {
    SupplyLine food{plan.food_sites}, water{plan.water_sites}, fuel{plan.fuel_sites};
    const WorkSites work_sites(w, plan);
    ColonyTally tally;
    SupplyDraw draw;
    Person* const people = w.people.data();
    const size_t count = w.people.size();
    for (size_t from = 0; from < count; from += kSlotStretch) {
        const size_t to = std::min(count, from + kSlotStretch);
        SlotBytes stretch;
        for (size_t i = from; i < to; ++i) {
            Person& p = people[i];
            if (!p.alive) continue;
            const Workplace at = go_to_work(work_sites, p);
            tally.count_work(p, at.at_site);
            stretch.count(at.slot);
            if constexpr (kImmortal) {
                revive_whole(p);
            } else {
                const float size = p.child ? kChildBodyWaterScale : 1.0f;
                spend_the_hour(p, at.load);
                eat(w, food, p, at.load);
                drink(w, water, p, at.load, size);
                keep_warm(w, fuel, p, at.ambient);
                if (!survives(p, size)) [[unlikely]] {
                    die(w, p, size);
                    continue;
                }
            }
            tally.count_survivor(p);
            draw.anyone = true;
            if constexpr (!kImmortal) add_draw(draw, at);
        }
        stretch.empty_into(slots);
    }
    tally_out = tally;
    draw_out = draw;
}

}  // namespace

// Every living colonist in order (the order decides who finds the last food): work, then
// (immortal colonists are made whole instead) the hour's losses, food, water, warmth and
// survival, drawing on the plan's supply lines; the survivors are tallied, and what the mortal
// ones draw at the work of this hour summed for the days of supply (nothing after this step in the
// hour changes a survivor's work or its surroundings). Last the colony's counts and its loss.
void ColonyWorld::update_people_physiology() {
    const HourPlan& plan = hour_plan();
    ColonyTally tally;
    LabourCounts slots{};
    if (immortal_colonists)
        colonists_hour<true>(*this, plan, tally, slots, caches.hour_draw);
    else
        colonists_hour<false>(*this, plan, tally, slots, caches.hour_draw);
    record_colony_counts(tally, slots);
    check_colony_lost();
}

// ---- 4. The colony's counts and its loss; the refresh outside the hour ----

void ColonyWorld::recount_colonists() {
    const int nsites = static_cast<int>(sites.size());
    const CatalogFacts& facts = catalog_facts();
    ColonyTally tally;
    LabourCounts slots{};
    for (const Person& p : people) {
        if (!p.alive) continue;
        const bool at_site = p.site >= 0 && p.site < nsites;
        int32_t slot = 7;
        if (at_site) {
            // The physiology step's slot for the role, so the shares are the running hour's.
            const SiteNode& site = sites[static_cast<size_t>(p.site)];
            if (role_of(site)) slot = facts.roles[static_cast<size_t>(site.catalog_index)].labour_slot;
        }
        tally.count_work(p, at_site);
        ++slots[static_cast<size_t>(slot)];
        tally.count_survivor(p);
    }
    record_colony_counts(tally, slots);
}

void ColonyWorld::refresh_outside_the_hour(std::span<const int32_t> touched) {
    std::vector<int32_t> shown(touched.begin(), touched.end());
    const std::vector<int32_t> regated = rework_gates(touched);
    shown.insert(shown.end(), regated.begin(), regated.end());
    refresh_site_statuses(shown);
    recount_colonists();
    refresh_readouts();
}

void ColonyWorld::record_colony_counts(const ColonyTally& t, const LabourCounts& slots) {
    alive_count = t.alive;
    able_count = t.alive - t.children;
    child_count = t.children;
    pregnant_count = t.pregnant;
    infected_count = t.infected;
    idle_count = t.idle;
    const float n = static_cast<float>(std::max(t.alive, 1));
    mean_fat_kg = static_cast<float>(t.fat_kg) / n;
    mean_muscle_kg = static_cast<float>(t.muscle_kg) / n;
    mean_body_water_l = static_cast<float>(t.body_water_l) / n;
    mean_core_temp_c = static_cast<float>(t.core_temp_c) / n;
    for (int i = 0; i < kLabourSlots; ++i) labour_share_pct[i] = 100.0f * static_cast<float>(slots[static_cast<size_t>(i)]) / n;
}

void ColonyWorld::check_colony_lost() {
    if (alive_count != 0 || people.empty() || colony_lost) return;
    colony_lost = true;
    lost_at_hour = hours_elapsed;
    scouts.clear();
    // The hour's counts still hold the colonists who died in it (idle and in the labour shares);
    // a lost colony counts nobody.
    recount_colonists();
    // The cause most colonists died of; thirst before cold before hunger when they tie.
    const int d = deaths_by_cause[static_cast<size_t>(DeathCause::DEHYDRATION)];
    const int h = deaths_by_cause[static_cast<size_t>(DeathCause::HYPOTHERMIA)];
    const int s = deaths_by_cause[static_cast<size_t>(DeathCause::STARVATION)];
    if (d >= 1 && d >= s && d >= h)
        extinction_cause = "Omega-6: Fatal Dehydration (Potable Water Supply Depleted)";
    else if (h >= 1 && h >= s)
        extinction_cause = "Omega-1: Hypothermia (Thermal / Fuel Supply Collapse)";
    else if (s >= 1)
        extinction_cause = "Omega-4: Starvation Cachexia (Caloric Reserves Depleted)";
    else
        extinction_cause = "Total Somatic Collapse (All Colonists Perished)";
    push_log(2, -1, "COLONY EXTINCTION: ALL COLONISTS HAVE PERISHED (" + extinction_cause + "). EXPEDITION FAILED.");
}

// ---- 5. The days the stores will last ----

namespace {

// ln(1 + x) / x for x from 0 to 0.05, by its first terms (exact to within a few parts in a hundred
// million), and e^-y for y from 0 on, by its first terms up to 0.1 (to within a few parts in ten
// billion).
double ln_1p_over(double x) { return 1.0 - x * (1.0 / 2 - x * (1.0 / 3 - x * (1.0 / 4 - x * (1.0 / 5)))); }
double e_minus(double y) {
    if (y >= 0.1) return std::exp(-y);
    return 1.0 - y * (1.0 - y * (1.0 / 2 - y * (1.0 / 6 - y * (1.0 / 24 - y * (1.0 / 120 - y * (1.0 / 720))))));
}

// Above this, a store's own spoiling during its turn is reckoned with the logarithm itself; below
// it, by the first terms of ln(1 + x).
constexpr double kSmallTurn = 0.05;
// The longest stretch of the reckoning, in units of the fastest spoiling met, over which the
// shares left are carried to first order (e^-y as 1 - y) before they are worked out again.
constexpr double kStretch = 0.01;

// The days a supply line lasts a steady draw D, reckoned store by store in the order the
// colonists draw from it, from the first that holds anything: the stores empty one after another,
// and while one is drawn the stores behind it only spoil, each at its own rate, and hold that much
// less once their turn comes. Infinite when nothing is drawn.
//
// A store that spoils empties so: each hour it first keeps the share q of what it holds and then
// gives the draw, so after h hours it holds (S + D/k) q^h - D/k, k = 1 - q, which is 0 at
// h = ln(1 + k S / D) / r, r = -ln q: worked out at once, whatever the hours. One that does not
// spoil lasts S / D hours; one that spoils wholly in an hour gives nothing. A run of stores next
// to one another that spoil alike empties as one store holding what they hold together would.
// Each stock record's hourly loss is its daily rate over 24, never more than all a store holds,
// read afresh from the catalog at every reckoning (as the production step reads it); only a built
// store that is not removed spoils.
//
// The stores' turns follow one another, each starting where the last ended, so the reckoning is a
// chain thousands of stores long in a large colony. It goes in stretches: at a stretch's start
// every record met knows the share of its stores' content left by then (`left`, worked out
// exactly); within the stretch a turn of t hours that starts s hours in lasts t (1 - r s), the
// share left carried to first order, which the stretch's length keeps exact to within a few parts
// in a hundred thousand. So each turn adds one multiply-add to the chain.
double days_line_lasts(ColonyWorld& w, const HourPlan& plan, const std::vector<int32_t>& line, double draw) {
    if (!(draw > 0.0)) return std::numeric_limits<double>::infinity();
    std::vector<StoreSpoiling>& room = w.caches.store_spoiling;
    room.assign(w.catalog.stocks.size(), StoreSpoiling{});
    StoreSpoiling* const records = room.data();
    std::vector<int32_t>& met = w.caches.spoiling_met;   // the records met that spoil
    met.clear();
    double fastest = 0.0;                                // the fastest rate among them
    const double per_draw = 1.0 / draw;
    double start = 0.0;    // the hours at the stretch's start
    double into = 0.0;     // the hours into the stretch
    auto new_stretch = [&] {
        for (int32_t r : met) records[r].left *= e_minus(records[r].rate * into);
        start += into;
        into = 0.0;
    };
    int32_t run_record = -1;   // of the stores of the run: -1 for stores that do not spoil
    double run_held = 0.0;     // what they hold now; 0 while no run is open
    auto close_run = [&] {
        if (run_record < 0) {
            into += run_held * per_draw;
        } else if (const StoreSpoiling& s = records[run_record]; s.lost < 1.0) {
            const double x = s.lost * run_held * s.left * per_draw;
            if (x < kSmallTurn) {
                const double turn = x * ln_1p_over(x) * s.per_rate;
                into = into * (1.0 - turn * s.rate) + turn;
            } else {
                new_stretch();
                into = std::log1p(s.lost * run_held * s.left * per_draw) * s.per_rate;
                new_stretch();
            }
        }
        run_held = 0.0;
        if (fastest * into > kStretch) new_stretch();
    };
    for (int32_t site : line) {
        // A store holding 0.01 or less is passed by, as the draws pass it by.
        const float stock = w.site_states[static_cast<size_t>(site)].stock;
        if (!(stock > 0.01f)) continue;
        const HourPlan::Site& e = plan.sites[static_cast<size_t>(site)];
        int32_t r = -1;
        if (e.step == SiteStep::STOCK) {
            StoreSpoiling& s = records[e.catalog_index];
            if (s.rate != s.rate) {
                const double per_day = w.catalog.stocks[static_cast<size_t>(e.catalog_index)].spoilage_per_day;
                s.lost = per_day > 0.0 ? std::min(per_day / 24.0, 1.0) : 0.0;
                s.rate = s.lost < 1.0 ? -std::log1p(-s.lost) : std::numeric_limits<double>::infinity();
                s.per_rate = 1.0 / s.rate;
                if (s.lost > 0.0 && s.lost < 1.0) {
                    new_stretch();
                    s.left = std::exp(-s.rate * start);
                    met.push_back(e.catalog_index);
                    fastest = std::max(fastest, s.rate);
                }
            }
            if (s.lost > 0.0) r = e.catalog_index;
        }
        if (run_held > 0.0 && r != run_record) {
            close_run();
            // Past what a readout shows, the stores further down the line change nothing shown.
            if (start + into > 24.0 * kSupplyDaysShownMax) return (start + into) / 24.0;
        }
        run_record = r;
        run_held += stock;
    }
    if (run_held > 0.0) close_run();
    return (start + into) / 24.0;
}

// The days as the readouts carry them: past kSupplyDaysShownMax (the stores last years, or
// nothing draws on them) held at kSupplyDaysBeyond.
float shown_days(double days) {
    return days > kSupplyDaysShownMax ? kSupplyDaysBeyond : static_cast<float>(days);
}

}  // namespace

// A body at workload P loses 0.65 P of hydration an hour and drinks once it is thirsty, each unit
// it drinks giving back 85: over the hours it drinks 0.65 P / 85 units an hour (0.0065 at the idle
// 0.85, some 0.16 a day); it eats 0.42 P / 110 units an hour the same way, and burns 0.04 of fuel
// every hour its surroundings are below 2 degrees. Immortal colonists are kept whole and draw
// nothing. The stores are those the draws take from (the built stock sites of each supply line
// that are not removed), each spoiling at its own rate while it waits its turn. A colony with nobody
// alive is reckoned as one idle colonist, as the ledger's other figures divide by one; while
// nobody needs warming, the fuel's days are no number at all.
SupplyDays ColonyWorld::supply_days() {
    const HourPlan& plan = hour_plan();
    SupplyDraw draw;
    const WorkSites work_sites(*this, plan);
    for (const Person& p : people) {
        if (!p.alive) continue;
        draw.anyone = true;
        if (!immortal_colonists) add_draw(draw, workplace_of(work_sites, p));
    }
    return supply_days(draw);
}

SupplyDays ColonyWorld::supply_days(const SupplyDraw& colonists) {
    const HourPlan& plan = hour_plan();
    SupplyDraw draw = colonists;
    if (!draw.anyone) {
        Workplace idle;
        idle.ambient = temperature_c + 6.0f;
        add_draw(draw, idle);
    }
    SupplyDays d;
    d.water = shown_days(days_line_lasts(*this, plan, plan.water_sites, draw.water_per_hour));
    d.food = shown_days(days_line_lasts(*this, plan, plan.food_sites, draw.food_per_hour));
    d.fuel = draw.fuel_per_hour > 0.0 ? shown_days(days_line_lasts(*this, plan, plan.fuel_sites, draw.fuel_per_hour))
                                      : std::numeric_limits<float>::quiet_NaN();
    return d;
}

}  // namespace colony
