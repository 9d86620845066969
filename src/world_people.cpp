// Colonists' bodies, hour by hour: work, hunger, thirst, cold, deaths, the colony's counts and means, labour shares and extinction.
#include <algorithm>
#include <vector>

#include "world.h"

namespace colony {

namespace {

// The stock sites that can give one kind of supply, in site order, with a cursor past the
// ones already emptied in this hour. Stocks only shrink during the step, so an emptied
// site stays emptied and every colonist's draw starts at the cursor.
struct SupplyLine {
    const std::vector<int32_t>& sites;
    size_t first = 0;
};

// Draws up to q from the stocks of a supply line; returns what was received.
float draw_supply(ColonyWorld& w, SupplyLine& line, float q) {
    float still = q;
    for (size_t i = line.first; i < line.sites.size(); ++i) {
        SiteNode& s = w.sites[static_cast<size_t>(line.sites[i])];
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

}  // namespace

void ColonyWorld::update_people_physiology() {
    // Supply lines, built once for the hour: built stock sites whose good carries the tag. A
    // decommissioned store feeds nobody, as it counts in no reserve.
    caches.food_sites.clear();
    caches.water_sites.clear();
    caches.fuel_sites.clear();
    for (int i = 0; i < static_cast<int>(sites.size()); ++i) {
        const SiteNode& s = sites[i];
        if (s.kind != EndpointKind::STOCK || !s.built || is_decommissioned(s)) continue;
        const int good = stock_good_of(s);
        if (good < 0) continue;
        const uint32_t tags = catalog.goods[good].phys_tags;
        if (tags & PhysTag::EDIBLE_KCAL) caches.food_sites.push_back(i);
        if (tags & PhysTag::POTABLE_HYDRATION) caches.water_sites.push_back(i);
        if (tags & PhysTag::SOLID_FUEL) caches.fuel_sites.push_back(i);
    }
    SupplyLine food{caches.food_sites}, water{caches.water_sites}, fuel{caches.fuel_sites};
    const CatalogFacts& facts = catalog_facts();

    const int nsites = static_cast<int>(sites.size());
    int alive = 0, able = 0, children = 0, pregnant = 0, infected = 0, idle = 0;
    int slot_count[8] = {0, 0, 0, 0, 0, 0, 0, 0};
    double sum_fat = 0, sum_muscle = 0, sum_water = 0, sum_core = 0;

    for (Person& p : people) {
        if (!p.alive) continue;

        // 1. Workplace.
        float load = 0.85f;
        float ambient = temperature_c + 6.0f;
        int slot = 7;
        if (p.site < 0 || p.site >= nsites) {
            if (!p.child) ++idle;
        } else {
            const SiteNode& s = sites[p.site];
            if (const RoleSpec* rp = role_of(s)) {
                const RoleSpec& role = *rp;
                load = role.workload_factor;
                if (s.power_assist > 0.01f) load *= 0.6f;
                ambient = s.local_temp_c;
                const CatalogFacts::Role& known = facts.roles[static_cast<size_t>(s.catalog_index)];
                if (known.flags & CatalogFacts::INTERNAL) ambient += 7.0f;
                p.skill = std::min(p.skill + 0.00015f, 1.0f);
                slot = known.labour_slot;
            }
        }
        ++slot_count[slot];

        if (immortal_colonists) {
            // 2. Made whole.
            p.alive = true;
            p.cause_text.clear();
            p.death_cause = DeathCause::NONE;
            p.nutrition_pct = 100.0f;
            p.hydration_pct = 100.0f;
            p.fat_kg = 14.0f;
            p.muscle_kg = 30.0f;
            p.body_water_l = 44.0f;
            p.core_temp_c = 37.0f;
            p.fatigue_pct = 0.0f;
            p.injury_pct = 0.0f;
            p.sepsis_pct = 0.0f;
        } else {
            const float size = p.child ? kChildBodyWaterScale : 1.0f;

            // 3. Hourly losses.
            p.nutrition_pct -= 0.42f * load;
            p.hydration_pct -= 0.65f * load;
            p.fatigue_pct = std::clamp(p.fatigue_pct + 0.5f * (load - 0.85f), 0.0f, 100.0f);

            // 4. Food.
            if (p.nutrition_pct < 75.0f) {
                const float got = draw_supply(*this, food, 0.18f);
                if (got > 0.01f) {
                    p.nutrition_pct = std::min(p.nutrition_pct + 110.0f * got, 100.0f);
                    p.fat_kg = std::min(p.fat_kg + 0.008f, 15.0f);
                } else {
                    p.fat_kg = std::max(p.fat_kg - 0.015f * load, 0.5f);
                    if (p.fat_kg < 2.5f) p.muscle_kg = std::max(p.muscle_kg - 0.012f, 12.0f);
                }
            }

            // 5. Water.
            if (p.hydration_pct < 78.0f) {
                const float got = draw_supply(*this, water, 0.25f);
                if (got > 0.01f) {
                    p.hydration_pct = std::min(p.hydration_pct + 85.0f * got, 100.0f);
                    p.body_water_l = std::min(p.body_water_l + 0.08f, 43.0f * size);
                } else {
                    p.body_water_l = std::max(p.body_water_l - 0.09f * load, 32.0f * size);
                }
            }

            // 6. Warmth.
            if (ambient < 2.0f) {
                const float got = draw_supply(*this, fuel, 0.04f);
                if (got >= 0.01f)
                    p.core_temp_c = std::min(p.core_temp_c + 0.08f, 37.0f);
                else
                    p.core_temp_c -= 0.025f * (2.0f - ambient);
            } else {
                p.core_temp_c = std::min(p.core_temp_c + 0.12f, 37.0f);
            }

            // 7. Survival.
            const bool lives = p.nutrition_pct > 0.0f && p.hydration_pct > 0.0f && p.core_temp_c > 28.5f &&
                               p.body_water_l > 35.0f * size && p.fat_kg > 0.9f;
            if (!lives) {
                p.alive = false;
                casualty_count += 1;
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
                deaths_by_cause[static_cast<size_t>(p.death_cause)] += 1;
                push_log(2, p.site, "MORTALITY ALERT: " + p.name + " DIED OF " + p.cause_text + "!");
                if (p.site >= 0 && p.site < nsites) {
                    std::vector<int32_t>& crew = sites[p.site].crew;
                    crew.erase(std::remove(crew.begin(), crew.end(), p.id), crew.end());
                }
                p.site = -1;
                continue;
            }
        }

        // 8. A survivor is counted.
        ++alive;
        if (p.child) ++children; else ++able;
        if (p.pregnant) ++pregnant;
        if (p.sepsis_pct > 10.0f) ++infected;
        sum_fat += p.fat_kg;
        sum_muscle += p.muscle_kg;
        sum_water += p.body_water_l;
        sum_core += p.core_temp_c;
    }

    alive_count = alive;
    able_count = able;
    child_count = children;
    pregnant_count = pregnant;
    infected_count = infected;
    idle_count = idle;

    if (alive == 0 && !people.empty() && !colony_lost) {
        colony_lost = true;
        lost_at_hour = hours_elapsed;
        scouts.clear();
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
        push_log(2, -1,
                 "COLONY EXTINCTION: ALL COLONISTS HAVE PERISHED (" + extinction_cause + "). EXPEDITION FAILED.");
    }

    const float n = static_cast<float>(std::max(alive, 1));
    mean_fat_kg = static_cast<float>(sum_fat) / n;
    mean_muscle_kg = static_cast<float>(sum_muscle) / n;
    mean_body_water_l = static_cast<float>(sum_water) / n;
    mean_core_temp_c = static_cast<float>(sum_core) / n;
    for (int i = 0; i < 8; ++i) labour_share_pct[i] = 100.0f * static_cast<float>(slot_count[i]) / n;
}

}  // namespace colony
