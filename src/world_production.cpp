// Site production: construction, crews and efficiency, input supply, outputs and spills, stock decay, status words, the most an hour makes.
//
// Sections:
//   1. Harvest pins, status words
//   2. The hour's indexes: wired sites and the spill lists
//   3. The phases of a site's hour
//   4. update_sites_and_production: the hour as a list of its phases
//   5. refresh_site_statuses: the statuses without the hour, on the buffers the hour found
//   6. The most a role's hour makes: its efficiency and its output at their best
#include "world.h"

#include <algorithm>
#include <cstdio>
#include <span>
#include <string>
#include <string_view>

namespace colony {

namespace {

constexpr uint32_t kTagUniversal = PhysTag::UNIVERSAL_PAYLOAD;
constexpr uint32_t kTagPotable = PhysTag::POTABLE_HYDRATION;

bool is_harvest_good_code(const std::string& code) {
    return code == "TIMBER" || code == "RAW_WATER" || code == "RAW_CLAY" || code == "LIMESTONE" ||
           code == "IRON_ORE" || code == "FIELD_STONE" || code == "BRINE";
}

}  // namespace

// ---- 1. Harvest pins, status words ----

bool is_env_harvest_pin(const Catalog& catalog, const RoleSpec& role, const PinSpec& pin) {
    if (pin.is_synthetic != 0 || pin.link_kind != LinkKind::MATERIAL) return false;
    if (!pin.peer_code.empty() && pin.peer_code.front() == '~') return true;
    if (role.affinity == TerrainAffinity::ANY) return false;
    if (pin.good < 0 || static_cast<size_t>(pin.good) >= catalog.goods.size()) return false;
    return is_harvest_good_code(catalog.goods[static_cast<size_t>(pin.good)].code);
}

bool is_counted_output(const RoleSpec& role, const PinSpec& pin) {
    if (pin.link_kind != LinkKind::MATERIAL && pin.link_kind != LinkKind::MECH_WORK) return false;
    return !(role.is_carrier && pin.name == "OUT-ANY");
}

void show_under_construction(const SiteNode& s, SiteState& st) {
    st.status.word = SiteWord::UNDER_CONSTRUCTION;
    st.status.report = SiteReport::BUILDING;
    st.status.percent = whole_percent(s.build_progress);
    st.status_code = -3;
    st.output_rate = 0.0f;
}

namespace {

// ---- 2. The spill lists ----

// Where the output of an unwired site spills: per good, the stock sites in index order that
// would accept it, each list built the first time a spill of that good meets the plan, with a
// cursor past the stocks that can take no more of it this hour. The lists are filtered from the
// plan's stock sites that hold a good.
struct SpillLists {
    ColonyWorld& w;
    const CatalogFacts& facts;
    const HourPlan& plan;
    const std::vector<int32_t>& stock_sites;

    // Whether a stock site of the list above would take a spill of good g (ignoring its fill and
    // construction). Removed stocks are never in the list: goods must not vanish into them.
    bool accepts(const SiteNode& s, int32_t g) const {
        int32_t held = w.stock_good_of(s);
        if (held == g) return true;
        const GoodSpec& hg = w.catalog.goods[static_cast<size_t>(held)];
        const GoodSpec& pg = w.catalog.goods[static_cast<size_t>(g)];
        if (((hg.phys_tags & ~kTagUniversal) & pg.phys_tags) != 0) return true;
        return (hg.phys_tags & kTagPotable) != 0 && (facts.goods[static_cast<size_t>(g)] & CatalogFacts::RAW_WATER) != 0;
    }

    std::vector<int32_t>& candidates(int32_t g) {
        HourlyCaches& c = w.caches;
        std::vector<int32_t>& list = c.spill_candidates[static_cast<size_t>(g)];
        if (!c.spill_ready[static_cast<size_t>(g)]) {
            list.clear();
            for (int32_t k : stock_sites) {
                if (accepts(w.sites[static_cast<size_t>(k)], g)) list.push_back(k);
            }
            c.spill_ready[static_cast<size_t>(g)] = 1;
        }
        return list;
    }

    // Spills what an output pin of site i made this hour into the first stock that takes it
    // (60 %, raw water into drinking water 45 %); returns what stays in the pin's buffer (40 %,
    // or all of it when no stock takes any).
    float spill(size_t i, int32_t good, float made) {
        std::vector<int32_t>& list = candidates(good);
        uint32_t& cursor = w.caches.spill_cursor[static_cast<size_t>(good)];
        for (size_t c = cursor; c < list.size(); ++c) {
            const size_t k = static_cast<size_t>(list[c]);
            const HourPlan::Site& stock = plan.sites[k];
            SiteState& held = w.site_states[k];
            // Built when the plan was made, or finished earlier in this hour.
            const bool built = stock.step == SiteStep::STOCK || w.sites[k].built;
            if (built && held.stock < held.capacity) {
                bool raw_into_potable =
                    (w.catalog.goods[static_cast<size_t>(stock.stock_good)].phys_tags & kTagPotable) != 0 &&
                    (facts.goods[static_cast<size_t>(good)] & CatalogFacts::RAW_WATER) != 0;
                float share = raw_into_potable ? 0.45f : 0.6f;
                held.stock = std::min(held.stock + share * made, held.capacity);
                made *= 0.4f;
                break;
            }
            // A stock passed over stays unusable for the rest of the hour when its own
            // turn is over, or when it is built, full and never decays.
            bool settled = k < i ||
                           (built && w.catalog.stocks[static_cast<size_t>(stock.catalog_index)].spoilage_per_day <= 0.0f);
            if (settled && c == cursor) {
                if (cursor == 0) w.caches.spill_cursor_moved.push_back(good);
                ++cursor;
            }
        }
        return made;
    }
};

// The spill lists of the plan (made again when the plan was), their cursors at the start: only
// the cursors the last hour moved are put back, most goods never spill.
SpillLists prepare_spill_lists(ColonyWorld& w, const CatalogFacts& facts, const HourPlan& plan) {
    HourlyCaches& c = w.caches;
    const size_t good_count = w.catalog.goods.size();
    if (c.spill_version != plan.version || c.spill_ready.size() != good_count) {
        c.spill_ready.assign(good_count, 0);
        c.spill_candidates.resize(good_count);
        c.spill_version = plan.version;
    }
    if (c.spill_cursor.size() != good_count) {
        c.spill_cursor.assign(good_count, 0);
        c.spill_cursor_moved.clear();
    }
    for (const int32_t g : c.spill_cursor_moved) c.spill_cursor[static_cast<size_t>(g)] = 0;
    c.spill_cursor_moved.clear();
    return SpillLists{w, facts, plan, plan.spill_stocks};
}

// ---- 3. The phases of a site's hour ----

// The report of the last hour cleared; each phase below writes what this hour shows.
void clear_report(SiteState& st) {
    st.output_rate = 0.0f;
    st.status.report = SiteReport::NONE;
    st.status_code = -1;
}

// Construction of an unbuilt site: the crew (and one idle colonist, when there is one) build on
// it, all at once with instant construction. Returns true while it is still building; a site
// that completes starts with some stock in its buffers, is logged, and works in this same hour.
bool still_building(ColonyWorld& w, SiteNode& s, SiteState& st, size_t i) {
    int32_t workers = static_cast<int32_t>(s.crew.size()) + (w.idle_count > 0 ? 1 : 0);
    float step = w.instant_build ? 1.0f : 0.38f * static_cast<float>(std::max(workers, 1));
    s.build_progress = std::min(s.build_progress + step, 1.0f);
    if (s.build_progress < 1.0f) {
        show_under_construction(s, st);
        return true;
    }
    s.built = true;
    w.mark_structure_changed();
    for (PinBuffer& b : w.inputs_of(static_cast<int32_t>(i))) b.amount = 0.2f * b.capacity;
    for (PinBuffer& b : w.outputs_of(static_cast<int32_t>(i))) b.amount = 0.15f * b.capacity;
    // It starts working on what the completion gave it.
    const SiteState& pins_of = w.site_states[i];
    const size_t first = pins_of.pins_at, end = first + pins_of.input_count + pins_of.output_count;
    if (end <= w.pins_found.size())
        for (size_t k = first; k < end; ++k) w.pins_found[k] = w.pins[k].amount;
    w.push_log(3, static_cast<int32_t>(i),
               "CONSTRUCTION COMPLETE: [" + s.callsign + "] " + s.label + " IS NOW OPERATIONAL.");
    return false;
}

// A stock's hour: it spoils at its record's daily rate, and shows whether anything is left. Its
// record and good are the plan's, so that the hour reads nothing of the site's node. What spoils
// is added to `spoiled`, the hour's running total of the colony's spoiled goods.
void keep_stock(const Catalog& catalog, const HourPlan::Site& e, SiteState& st, double& spoiled) {
    const float r = catalog.stocks[static_cast<size_t>(e.catalog_index)].spoilage_per_day;
    if (r > 0.0f && st.stock > 0.0f) {
        // Never more than the stock holds, however large the catalog's rate.
        float loss = std::min(r / 24.0f * st.stock, st.stock);
        st.stock -= loss;
        spoiled += loss;
    }
    if (st.stock <= 1.0f) {
        st.status.word = SiteWord::DEPLETED;
        st.status.report = SiteReport::EMPTY_SILO;
        st.status_code = e.stock_good;
    } else {
        st.status.word = SiteWord::NOMINAL;
    }
}

// A role that does not work this hour: its breaker open, its gate closed, or no crew (its step
// in the plan says which of breaker and crew). Returns true (with its status and no efficiency)
// when so.
bool stands_still(SiteStep step, SiteState& st) {
    if (step == SiteStep::ROLE_PAUSED) {
        st.status.word = SiteWord::PAUSED_MANUAL;
        st.status.report = SiteReport::PAUSED;
        st.efficiency = 0.0f;
        return true;
    }
    if (!st.gate_open) {
        st.status.word = SiteWord::GATED_OFF;
        st.status.report = SiteReport::GATED_OFF;
        st.efficiency = 0.0f;
        return true;
    }
    if (step == SiteStep::ROLE_UNSTAFFED) {
        st.status.word = SiteWord::UNSTAFFED;
        st.status.report = SiteReport::NO_CREW;
        st.status_code = -2;
        st.efficiency = 0.0f;
        return true;
    }
    return false;
}

// The site's efficiency of the hour: its crew's skill and fatigue against the role's nominal
// crew, the yield, power and tools delivered this hour, and the cold where it stands (a thermal
// role warms its own place by 4 degrees first; an indoor role feels no cold).
void work_out_efficiency(const ColonyWorld& w, std::span<const int32_t> crew, float yield, SiteState& st,
                         const RoleSpec& role, const CatalogFacts::Role& known) {
    const float n = static_cast<float>(crew.size());
    float skill_sum = 0.0f;
    float tired = 0.0f;
    for (int32_t id : crew) {
        const Person* p = w.person_by_id(id);
        if (p == nullptr || !p->alive) continue;
        skill_sum += p->skill;
        if (p->fatigue_pct > 70.0f) tired += 0.25f;
    }

    if (role.is_thermal) st.local_temp_c += 4.0f;
    float cold = 1.0f;
    if (st.local_temp_c < 0.0f && !(known.flags & CatalogFacts::INTERNAL)) {
        cold = std::max(1.0f + 0.03f * st.local_temp_c, 0.45f);
    }

    float power = st.power_assist > 0.01f ? 1.8f : 1.0f;
    st.efficiency = std::max(1.0f - tired / n, 0.4f) * (0.75f + 0.5f * skill_sum / n) *
                    (n / static_cast<float>(std::max(role.crew, 1))) * yield * power * st.tool_multiplier * cold;
}

// Whether an input pin takes part in supply and use: material pins of the catalog's own.
inline bool is_material_input(const PinSpec& pin) {
    return pin.is_synthetic == 0 && pin.link_kind == LinkKind::MATERIAL;
}

// The input supply of the hour: the worst ratio of what a material input holds to what the
// efficiency needs of it (1 with none), and whether the role has material inputs at all. Harvest
// pins are topped up from the environment first; a pin below 15 % of its need is reported
// starved (the worst such pin is reported). Pins and buffers are walked together by position.
struct Supply {
    float ratio = 1.0f;
    bool has_material_inputs = false;
};

Supply check_inputs(SiteState& st, std::span<PinBuffer> inputs, const RoleSpec& role, const CatalogFacts& facts,
                    const CatalogFacts::Role& known) {
    Supply supply;
    const size_t in_count = std::min(role.inputs.size(), inputs.size());
    for (size_t k = 0; k < in_count; ++k) {
        const PinSpec& pin = role.inputs[k];
        if (!is_material_input(pin)) continue;
        PinBuffer& b = inputs[k];
        supply.has_material_inputs = true;
        if (facts.harvests(known, k)) b.amount = std::max(b.amount, 0.8f * b.capacity);
        float need = pin.rate / 24.0f * st.efficiency;
        if (need > 0.001f) {
            float ratio = std::clamp(b.amount / need, 0.0f, 1.0f);
            if (ratio < supply.ratio) {
                supply.ratio = ratio;
                if (ratio < 0.15f) {
                    st.status.report = SiteReport::STARVED;
                    st.status.pin = static_cast<uint16_t>(k);
                    st.status_code = pin.good;
                }
            }
        }
    }
    return supply;
}

// The inputs used at the working level: a harvest pin counts what it took from the land and is
// kept at 75 %; any other buffer is drawn down.
void use_inputs(ColonyWorld& w, std::span<PinBuffer> inputs, const RoleSpec& role, const CatalogFacts& facts,
                const CatalogFacts::Role& known, float level) {
    const size_t in_count = std::min(role.inputs.size(), inputs.size());
    for (size_t k = 0; k < in_count; ++k) {
        const PinSpec& pin = role.inputs[k];
        if (!is_material_input(pin)) continue;
        PinBuffer& b = inputs[k];
        float need = pin.rate / 24.0f * level;
        if (facts.harvests(known, k)) {
            w.harvested_total += need;
            b.amount = std::max(b.amount, 0.75f * b.capacity);
        } else {
            b.amount -= std::min(need, b.amount);
        }
    }
}

// The outputs made at the working level, into their buffers; an unwired site spills into a
// stock first. Returns whether an output's buffer is backed up (92 % full or more).
bool make_outputs(SiteState& st, std::span<PinBuffer> outputs, size_t i, const RoleSpec& role, float level, bool wired,
                  SpillLists& spills) {
    bool backed_up = false;
    const size_t out_count = std::min(role.outputs.size(), outputs.size());
    for (size_t k = 0; k < out_count; ++k) {
        const PinSpec& pin = role.outputs[k];
        if (!is_counted_output(role, pin)) continue;
        PinBuffer& b = outputs[k];
        float made = pin.rate / 24.0f * level;
        if (!wired && made > 0.001f && spills.w.is_valid_good(pin.good)) made = spills.spill(i, pin.good, made);
        b.amount = std::min(b.amount + made, b.capacity);
        st.output_rate += made;
        if (b.amount >= 0.92f * b.capacity) backed_up = true;
    }
    return backed_up;
}

// The status of a working role: "[! WIRE OUT]" when its outputs back up with nowhere to go (a
// starvation report comes first), and its word by the working level.
void show_working_status(SiteState& st, const RoleSpec& role, float level, bool wired, bool backed_up) {
    if (!role.outputs.empty() && !wired && st.status.report == SiteReport::NONE && backed_up) {
        st.status.report = SiteReport::WIRE_OUT;
        st.status_code = -4;
    }
    if (level < 0.1f) {
        st.status.word = SiteWord::STARVED_IDLE;
    } else if (level < 0.65f) {
        st.status.word = SiteWord::THROTTLED;
    } else {
        st.status.word = SiteWord::OPERATIONAL;
    }
}

// A role's hour: unless it stands still, its efficiency, its input supply, the working level
// they give (efficiency times supply; the efficiency alone without material inputs), the inputs
// used and the outputs made at that level, and its status.
void work_role(ColonyWorld& w, const CatalogFacts& facts, SpillLists& spills, const HourPlan& plan, SiteStep step,
               SiteState& st, size_t i) {
    if (stands_still(step, st)) return;
    const HourPlan::Site& e = plan.sites[i];
    const RoleSpec& role = w.catalog.roles[static_cast<size_t>(e.catalog_index)];
    const CatalogFacts::Role& known = facts.roles[static_cast<size_t>(e.catalog_index)];
    const std::span<const int32_t> crew(plan.crew.data() + e.crew_at, e.crew_count);
    work_out_efficiency(w, crew, e.yield_multiplier, st, role, known);
    const std::span<PinBuffer> inputs = w.inputs_of(static_cast<int32_t>(i));
    const Supply supply = check_inputs(st, inputs, role, facts, known);
    const float level = supply.has_material_inputs ? st.efficiency * supply.ratio : st.efficiency;
    use_inputs(w, inputs, role, facts, known, level);
    const bool backed_up = make_outputs(st, w.outputs_of(static_cast<int32_t>(i)), i, role, level, e.wired, spills);
    show_working_status(st, role, level, e.wired, backed_up);
}

// The paused roles' hour: the report cleared, the local temperature (their crew feel it) and the
// paused status. What they show but the temperature is the same every hour and nothing but a
// change of the colony's structure writes it otherwise, so after the first hour of a plan only the
// temperature is written. No route of the plan can deliver to a paused role, so once the signal
// step has started every site's effects afresh under this plan their heat is 0 and the
// temperature is the air's where they stand (the 0 still added: it turns -0 into 0).
void show_paused_sites(ColonyWorld& w, const HourPlan& plan) {
    const bool shown = w.caches.paused_shown_version == plan.version;
    w.caches.paused_shown_version = plan.version;
    const float air = w.temperature_c;
    if (shown && w.caches.effects_afresh_version == plan.version) {
        const size_t n = plan.paused_sites.size();
        const int32_t* const index = plan.paused_sites.data();
        const float* const drop = plan.paused_height_drops.data();
        SiteState* const states = w.site_states.data();
        for (size_t k = 0; k < n; ++k) states[index[k]].local_temp_c = air - drop[k] + 0.0f;
        return;
    }
    for (const int32_t index : plan.paused_sites) {
        const size_t i = static_cast<size_t>(index);
        SiteState& st = w.site_states[i];
        if (!shown) clear_report(st);
        st.local_temp_c = air - plan.sites[i].height_drop_c + st.heat_bonus;
        if (!shown) stands_still(SiteStep::ROLE_PAUSED, st);
    }
}

// The step of a site that has just been built, from its record: as the plan will work it out
// from the next hour on.
SiteStep built_step(const SiteNode& s) {
    if (s.kind == EndpointKind::ENV) return SiteStep::SOURCE;
    if (s.kind == EndpointKind::STOCK) return SiteStep::STOCK;
    if (!s.breaker_closed) return SiteStep::ROLE_PAUSED;
    return s.crew.empty() ? SiteStep::ROLE_UNSTAFFED : SiteStep::ROLE_CREWED;
}

// ---- 4. update_sites_and_production ----

// The hour of the working sites from position k of the plan's list that keep to themselves (a
// source only shows itself, a stock spoils, a removed or inert site shows nothing), up to the
// next site that builds or is a role: its position is returned (the list's size when none).
// Nothing here calls out, so the spoiled total is added to in a register, in site order.
inline bool keeps_to_itself(SiteStep step) {
    constexpr uint32_t kKeeps = 1u << static_cast<uint32_t>(SiteStep::REMOVED) | 1u << static_cast<uint32_t>(SiteStep::INERT) |
                                1u << static_cast<uint32_t>(SiteStep::SOURCE) | 1u << static_cast<uint32_t>(SiteStep::STOCK);
    return static_cast<uint32_t>(step) < 32 && ((kKeeps >> static_cast<uint32_t>(step)) & 1u) != 0;
}

size_t keep_plain_sites(ColonyWorld& w, const HourPlan& plan, size_t k) {
    const std::vector<int32_t>& order = plan.working_sites;
    SiteState* const states = w.site_states.data();
    const float air = w.temperature_c;
    double spoiled = w.spoiled_total;
    for (; k < order.size(); ++k) {
        const size_t i = static_cast<size_t>(order[k]);
        const HourPlan::Site& e = plan.sites[i];
        if (!keeps_to_itself(e.step)) break;
        SiteState& st = states[i];
        clear_report(st);
        if (e.step == SiteStep::REMOVED) continue;
        st.local_temp_c = air - e.height_drop_c + st.heat_bonus;
        if (e.step == SiteStep::SOURCE) {
            st.status.word = SiteWord::NATURAL_SOURCE;
        } else if (e.step == SiteStep::STOCK) {
            keep_stock(w.catalog, e, st, spoiled);
        }
    }
    w.spoiled_total = spoiled;
    return k;
}

// Every working site in index order, so that an earlier site's spill is in a stock before a later
// site looks at it: the report cleared, the local temperature (height and heat delivered this
// hour), construction, and the hour of its kind (a source only shows itself, a stock spoils, a
// role works), each as the plan of the colony's structure says; the runs of sites between the
// roles and constructions go by in a pass of their own. Then the paused roles, whose hour reads
// and writes nothing but their own state: the report cleared, the local temperature (their crew
// feel it) and the paused status.
void produce(ColonyWorld& w) {
    const HourPlan& plan = w.hour_plan();
    const CatalogFacts& facts = w.catalog_facts();
    SpillLists spills = prepare_spill_lists(w, facts, plan);

    const std::vector<int32_t>& order = plan.working_sites;
    for (size_t k = 0; k < order.size(); ++k) {
        const size_t i = static_cast<size_t>(order[k]);
        const HourPlan::Site& e = plan.sites[i];
        if (keeps_to_itself(e.step)) {
            k = keep_plain_sites(w, plan, k) - 1;   // the next site builds or is a role
            continue;
        }
        SiteState& st = w.site_states[i];
        clear_report(st);
        st.local_temp_c = w.temperature_c - e.height_drop_c + st.heat_bonus;
        SiteStep step = e.step;
        if (step == SiteStep::BLUEPRINT) {
            SiteNode& s = w.sites[i];
            if (still_building(w, s, st, i)) continue;
            step = built_step(s);
        }

        if (step == SiteStep::SOURCE) {
            st.status.word = SiteWord::NATURAL_SOURCE;
        } else if (step == SiteStep::STOCK) {
            keep_stock(w.catalog, e, st, w.spoiled_total);
        } else {
            work_role(w, facts, spills, plan, step, st, i);
        }
    }
    show_paused_sites(w, plan);
}

}  // namespace

// The hour's production, the buffers as it finds them kept first.
void ColonyWorld::update_sites_and_production() {
    pins_found.resize(pins.size());
    for (size_t k = 0; k < pins.size(); ++k) pins_found[k] = pins[k].amount;
    produce(*this);
}

// ---- 5. refresh_site_statuses ----

namespace {

// The production step worked out again on the buffers as the last one found them, then
// everything it moved put back: the pin buffers, every construction, the stocks, the harvested
// and spoiled totals and the log. The sites `shown` flags (every site when it is null) keep what
// the step shows: status words and reports, efficiencies, output rates and local temperatures;
// every other site shows what it showed before. The buffers the last hour drew down are not what
// the hour worked on: a site working them out again would find its inputs gone and show itself
// starved.
void work_out_statuses(ColonyWorld& w, const std::vector<uint8_t>* shown) {
    w.sync_site_states();
    const std::vector<SiteState> kept_states = w.site_states;
    std::vector<uint8_t> built;
    std::vector<float> progress;
    built.reserve(w.sites.size());
    progress.reserve(w.sites.size());
    for (const SiteNode& s : w.sites) {
        built.push_back(s.built);
        progress.push_back(s.build_progress);
    }
    std::vector<float> amounts;
    amounts.reserve(w.pins.size());
    for (const PinBuffer& b : w.pins) amounts.push_back(b.amount);
    // The buffers as the hour found them; a completion in the step below writes nothing of its
    // own into them.
    std::vector<float> found;
    found.swap(w.pins_found);
    for (size_t k = 0; k < std::min(found.size(), w.pins.size()); ++k) w.pins[k].amount = found[k];
    const double harvested = w.harvested_total, spoiled = w.spoiled_total;
    const uint64_t paused_shown = w.caches.paused_shown_version;
    std::vector<LogEntry> kept_log;
    kept_log.swap(w.log);   // no "construction complete" that did not happen

    produce(w);

    w.log.swap(kept_log);
    w.pins_found.swap(found);
    for (size_t k = 0; k < w.pins.size(); ++k) w.pins[k].amount = amounts[k];
    bool completed = false;
    for (size_t i = 0; i < w.sites.size(); ++i) {
        SiteNode& s = w.sites[i];
        SiteState& st = w.site_states[i];
        completed = completed || s.built != (built[i] != 0);
        s.built = built[i] != 0;
        s.build_progress = progress[i];
        if (shown && (*shown)[i] == 0) {
            st = kept_states[i];
            continue;
        }
        st.stock = kept_states[i].stock;
        // A site under construction shows how far it has come, and no efficiency of a completion
        // that the step worked out and that did not happen.
        if (!s.built && !is_decommissioned(s) && !w.is_inert(s)) {
            show_under_construction(s, st);
            st.efficiency = kept_states[i].efficiency;
        }
    }
    if (completed) w.mark_structure_changed();   // the constructions as they were
    // The paused roles show again what they showed, so the next hour writes their status as if
    // this step had not run.
    w.caches.paused_shown_version = paused_shown;
    w.harvested_total = harvested;
    w.spoiled_total = spoiled;
}

}  // namespace

void ColonyWorld::refresh_site_statuses() { work_out_statuses(*this, nullptr); }

void ColonyWorld::refresh_site_statuses(std::span<const int32_t> listed) {
    std::vector<uint8_t> shown(sites.size(), 0);
    bool any = false;
    for (const int32_t i : listed) {
        if (i < 0 || static_cast<size_t>(i) >= sites.size()) continue;
        shown[static_cast<size_t>(i)] = 1;
        any = true;
    }
    if (any) work_out_statuses(*this, &shown);
}

// ---- 6. The most a role's hour makes ----

// work_out_efficiency at its best: no colonist tired and every one fully skilled (1.25), the crew
// against the role's own, the yield, power (1.8) and tools (1.35) delivered, and no cold.
double best_role_efficiency(const RoleSpec& role, double crew, double yield) {
    return 1.25 * crew / static_cast<double>(std::max(role.crew, 1)) * yield * 1.8 * 1.35;
}

// The working level is never above the efficiency, and each output make_outputs counts makes at
// most its rate a day at that level (a spill leaves less).
double best_role_output(const RoleSpec& role, double efficiency) {
    double rate = 0.0;
    for (const PinSpec& pin : role.outputs)
        if (is_counted_output(role, pin)) rate += pin.rate;
    return efficiency * rate / 24.0;
}

}  // namespace colony
