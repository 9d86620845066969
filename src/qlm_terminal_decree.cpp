// The terminal's decree directives: the console's overrides of play (supplies, technology, healing, colonists, tier, goals, stocks, weather, fog, speed).
#include "qlm_terminal.h"

// Sections:
//   1. the healed body, the commodity table, numbers and the bound on a store
//   2. adjust_stock: supplies into the colony's stores
//   3. the directives, one function each
//   4. cmd_decree: the directive word to its directive
//
// Directives act at once and run only the one world step whose result must show (the ledger and
// the store's status after a change of stock, the colony's counts recounted after healed, new or
// revived colonists, the weather and every site's status after a change of temperature, the
// technology step after the tree or the commission changed); none runs the hourly tick, so the
// clock never moves. After every directive the readouts (the ledger and the newest samples the
// days of supply are read from) are worked out again, so that what it changed shows at once.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "qlm_terminal_format.h"
#include "text_util.h"
#include "world.h"
#include "world_limits.h"

namespace colony {

namespace {

// ---- 1. the healed body, the commodity table, numbers and the bound on a store ----

// The healed body that heal, god, revive and spawn give a colonist is the world's (make_whole,
// revive_whole), the one the physiology step keeps immortal colonists at.

// One commodity of the supplies and stock directives.
struct Commodity {
    const char* words[2];             // the stock directive's words for it
    const char* good;                 // the good itself, matched by its whole code
    const char* code;                 // good code matched as a substring when no good is that one
    uint32_t tags;                    // PhysTag bits matched, 0 none
    float supplies;                   // what "supplies" adds
    float ColonyWorld::*reserve;      // the reserve the stock reply reports
    const char* reply;                // the stock reply before the reserve
    const char* unit;                 // and after it
    bool stores_only;                 // its reserve counts only what stock sites hold
    const char* name;                 // named in a reply when nothing could take it
    const char* supplies_text;        // what "supplies" adds, as its reply lists it
};

const Commodity kCommodities[] = {
    {{"water", "h2o"}, "POTABLE_WATER", "WATER", PhysTag::POTABLE_HYDRATION, 5000.0f, &ColonyWorld::water_reserve_l,
     "Stock adjusted: Potable Water = ", " L", true, "Potable Water", "+5,000L Water"},
    {{"food", "kcal"}, "BREAD", "BREAD", PhysTag::EDIBLE_KCAL, 30.0f, &ColonyWorld::food_reserve_kcal,
     "Stock adjusted: Edible Kcal = ", "", true, "Edible Kcal", "+66,000 kcal Food"},
    {{"fuel", "firewood"}, "FIREWOOD", "FIREWOOD", PhysTag::SOLID_FUEL, 5000.0f, &ColonyWorld::fuel_reserve,
     "Stock adjusted: Fuel = ", " kg", true, "Fuel", "+5,000kg Fuel"},
    {{"timber", "wood"}, "LOG", "LOG", 0, 2000.0f, &ColonyWorld::timber_reserve, "Stock adjusted: Timber = ", " kg",
     true, "Timber", "+2,000kg Timber"},
    {{"tools", "tool"}, "TOOLS", "TOOL", PhysTag::METAL_TOOL, 50.0f, &ColonyWorld::tool_reserve, "Stock adjusted: Tools = ",
     " ea", false, "Tools", "+50 Tools"},
};

// The range a locked temperature is held to, degrees Celsius (Earth's records: -89.2 and 56.7).
constexpr float kLockedTemperatureMinC = -90.0f;
constexpr float kLockedTemperatureMaxC = 60.0f;

// Kilocalories per unit of bread, for a food amount given in kilocalories.
constexpr float kKcalPerBread = 2200.0f;
// A food amount above this is taken as kilocalories, at or below it as units.
constexpr float kFoodUnitsMax = 500.0f;

// A store filled from the console holds at most this much (units, litres or kilograms), and an
// amount is held to it, so that the colony's reserves (sums over every store, food weighed in
// kilocalories) and the hourly steps' sums stay well inside the float range: nothing the
// directives write is ever infinite.
constexpr double kStoreMax = 1.0e9;

// The new content of a store given `delta`: never below 0 nor above the bound; a content that
// is no finite number counts as empty.
float settle(float current, double delta) {
    const double base = std::isfinite(current) ? double(current) : 0.0;
    return static_cast<float>(std::clamp(base + std::clamp(delta, -kStoreMax, kStoreMax), 0.0, kStoreMax));
}

// Raises a capacity to hold `amount` (a capacity that is no number is replaced).
void hold_at_least(float& capacity, float amount) {
    if (!(capacity >= amount)) capacity = amount;
}

// A value cut toward zero and written in decimal; held to the 64-bit range.
std::string whole_text(double v) {
    if (std::isnan(v)) return "0";
    constexpr double kLimit = 9.0e18;
    return std::to_string(static_cast<long long>(std::clamp(v, -kLimit, kLimit)));
}

// The colony is no longer lost: the extinction report closes and, with an interface, the clock
// runs again from the next frame (both in the same step, so the interface never sees one
// without the other).
void end_extinction(ColonyWorld& w, const TerminalScreen& screen) {
    w.colony_lost = false;
    w.extinction_cause.clear();
    if (screen.attached()) screen.set_paused(false);
}

// Every death forgotten: the casualty count and the deaths by cause back to 0.
void clear_death_record(ColonyWorld& w) {
    w.casualty_count = 0;
    w.deaths_by_cause.fill(0);
}

// ---- 2. adjust_stock ----

// The goods a commodity's stores hold: the commodity's own good when the catalog has it (the
// drinking water, not every good whose code holds WATER, such as the raw water of an aquifer
// sump), else every good that carries the commodity's tag or whose code holds its code.
struct GoodMatch {
    int32_t good = -1;   // the commodity's own good, -1 when the catalog has none
    uint32_t tags = 0;
    std::string code;
};

GoodMatch match_of(const ColonyWorld& w, const Commodity& c) {
    GoodMatch m;
    m.tags = c.tags;
    m.code = c.code;
    const auto it = w.catalog.good_by_code.find(c.good);
    if (it != w.catalog.good_by_code.end() && it->second >= 0 &&
        static_cast<size_t>(it->second) < w.catalog.goods.size())
        m.good = it->second;
    return m;
}

bool good_matches(const ColonyWorld& w, int32_t good, const GoodMatch& m) {
    if (good < 0 || static_cast<size_t>(good) >= w.catalog.goods.size()) return false;
    if (m.good >= 0) return good == m.good;
    const GoodSpec& g = w.catalog.goods[static_cast<size_t>(good)];
    return (m.tags != 0 && (g.phys_tags & m.tags) != 0) || (!m.code.empty() && g.code.find(m.code) != std::string::npos);
}

bool store_matches(const ColonyWorld& w, int32_t stock_index, const GoodMatch& m) {
    if (stock_index < 0 || static_cast<size_t>(stock_index) >= w.catalog.stocks.size()) return false;
    return good_matches(w, w.catalog.stocks[static_cast<size_t>(stock_index)].good, m);
}

bool eligible(const SiteNode& s) { return s.built && !is_decommissioned(s); }

// What became of an adjustment of a store.
enum class Adjusted {
    DONE,         // a store took it (or gave it up)
    NO_STORE,     // no store of the colony holds the commodity and none could be placed
    SITE_LIMIT    // a new stockpile was wanted and the colony holds as many sites as a save may
};

// A store whose stock a directive changed shows it at once (NOMINAL, or DEPLETED when empty), and
// so do the gates its sensors hold; no other site's status moves.
void show_stock(ColonyWorld& w, int32_t site) { w.refresh_outside_the_hour(site); }

// Adds `amount` (negative draws down, never below 0) to the colony's first store of the
// commodity: a built stockpile, else (for a commodity whose reserve counts any store, not only
// stockpiles) a role's output buffer, else (for a positive amount) a new stockpile placed
// complete two tiles north of the base. Food, water and fuel never go into a role's buffer: the
// colonists draw only from stockpiles and the reserves count only those.
Adjusted adjust_stock(ColonyWorld& w, const Commodity& commodity, float amount) {
    const GoodMatch m = match_of(w, commodity);
    for (size_t i = 0; i < w.sites.size(); ++i) {
        const SiteNode& s = w.sites[i];
        if (s.kind != EndpointKind::STOCK || !eligible(s) || !store_matches(w, s.catalog_index, m)) continue;
        SiteState& held = w.state_of(static_cast<int32_t>(i));
        held.stock = settle(held.stock, amount);
        hold_at_least(held.capacity, held.stock);
        show_stock(w, static_cast<int32_t>(i));
        return Adjusted::DONE;
    }
    for (size_t i = 0; i < w.sites.size() && !commodity.stores_only; ++i) {
        const SiteNode& s = w.sites[i];
        if (s.kind != EndpointKind::ROLE || !eligible(s)) continue;
        for (PinBuffer& b : w.outputs_of(static_cast<int32_t>(i))) {
            if (!good_matches(w, b.good, m)) continue;
            b.amount = settle(b.amount, amount);
            hold_at_least(b.capacity, b.amount);
            return Adjusted::DONE;
        }
    }
    if (!(amount > 0.0f)) return Adjusted::NO_STORE;
    for (size_t c = 0; c < w.catalog.stocks.size(); ++c) {
        if (!store_matches(w, static_cast<int32_t>(c), m)) continue;
        if (w.sites_full()) return Adjusted::SITE_LIMIT;
        const float fill = settle(0.0f, amount);
        EndpointRef ep;
        ep.kind = EndpointKind::STOCK;
        ep.index = static_cast<int32_t>(c);
        // Placement refreshes the statuses and runs the technology step itself, and may move the
        // store off water.
        const int32_t site = w.place_site_in_play(ep, w.base_x, w.base_y - 2.0f, true);
        if (site < 0 || static_cast<size_t>(site) >= w.sites.size()) return Adjusted::NO_STORE;
        SiteState& held = w.state_of(site);
        hold_at_least(held.capacity, fill);
        held.stock = fill;
        show_stock(w, site);
        return Adjusted::DONE;
    }
    return Adjusted::NO_STORE;
}

// The reply when a directive would add what a save file could not hold.
std::string beyond_limit_text(const char* action, save_limits::Kind kind) {
    return std::string("Cannot ") + action + ": " + save_limits::at_most_text(kind) + ".";
}

// ---- 3. the directives ----

struct Decree {
    QLMTerminal& t;
    ColonyWorld& w;
    const TerminalScreen& screen;
    const std::vector<std::string>& args;
    bool has(size_t i) const { return args.size() > i; }
};

// Every commodity's supplies into its stores; a commodity no store could take is named in the
// reply, never claimed.
void supplies(Decree& d) {
    bool beyond_limit = false;
    std::string added, missing;
    for (const Commodity& c : kCommodities) {
        const Adjusted got = adjust_stock(d.w, c, c.supplies);
        beyond_limit = beyond_limit || got == Adjusted::SITE_LIMIT;
        std::string& list = got == Adjusted::DONE ? added : missing;
        list += (list.empty() ? "" : ", ") + std::string(c.supplies_text);
    }
    d.w.update_global_ledger();
    if (beyond_limit) {
        d.t.print_error(beyond_limit_text("place a new stockpile", save_limits::Kind::SITE) +
                        (added.empty() ? "" : " Added only: " + added + "."));
        return;
    }
    if (!missing.empty()) {
        d.t.print("[WARN] No store can hold " + missing + ": not added." +
                      (added.empty() ? "" : " Added: " + added + "."),
                  QLMColor::Error);
        return;
    }
    d.t.print_success("DIRECTIVE RATIFIED: Logistics buffer injected (" + added + ").");
}

void eureka(Decree& d) {
    ColonyWorld& w = d.w;
    if (!d.has(1) || d.args[1] == "all") {
        for (size_t j = 0; j < w.tech_nodes.size(); ++j) w.unlock_tech_node(static_cast<int32_t>(j), true);
        w.current_tier = 7;
        d.t.print_success(
            "DIRECTIVE RATIFIED: All 21 empirical milestones promulgated into field canon (Tier VII unlocked).");
        w.update_tech_and_commissions();
        return;
    }
    // A node by its code ("3A"), by "T" and its place in the tree ("T7"), or by its place ("7").
    std::string key = d.args[1];
    for (char& c : key) c = text::upper_ascii(c);
    for (size_t j = 0; j < w.tech_nodes.size(); ++j) {
        const std::string place = std::to_string(j + 1);
        if (w.tech_nodes[j].code != key && "T" + place != key && place != key) continue;
        w.unlock_tech_node(static_cast<int32_t>(j), true);
        const TechNodeSpec& n = w.tech_nodes[j];
        d.t.print_success("DIRECTIVE RATIFIED: Milestone [" + n.code + "] " + n.name + " promulgated.");
        w.update_tech_and_commissions();
        return;
    }
    d.t.print_error("Tech node '" + d.args[1] + "' not found.");
    w.update_tech_and_commissions();
}

void survey(Decree& d) {
    // The terrain bounds the disc (its radius limit, a centre off every map charts nothing).
    d.w.terrain.reveal_circle(d.w.base_x, d.w.base_y, 250.0f, true);
    d.w.tell_if_chart_full();   // a full chart took less than the disc, and the log says why
    d.t.print_success("DIRECTIVE RATIFIED: Frontier cartography surveyed. Fog of war lifted.");
}

void heal(Decree& d) {
    int64_t n = 0;
    for (Person& p : d.w.people) {
        if (!p.alive) continue;
        make_whole(p);
        ++n;
    }
    d.w.recount_colonists();   // the colony's means of the healed bodies
    d.t.print_success("DIRECTIVE RATIFIED: Somatic homeostasis restored across " + std::to_string(n) +
                      " living colonists.");
}

void instant(Decree& d) {
    d.w.instant_build = !d.w.instant_build;
    d.t.print_success(std::string("DIRECTIVE RATIFIED: Instant blueprint construction mode ") +
                      (d.w.instant_build ? "ENABLED." : "DISABLED."));
}

void god(Decree& d) {
    ColonyWorld& w = d.w;
    w.immortal_colonists = !w.immortal_colonists;
    if (w.immortal_colonists) {
        for (Person& p : w.people) revive_whole(p);
        // Only an extinction that is there ends (and with it the pause it brought); a game the
        // player paused stays paused.
        if (w.colony_lost) end_extinction(w, d.screen);
        clear_death_record(w);
        // Every count and mean of the colony as it now is: all alive, the dead back idle.
        w.recount_colonists();
    }
    d.t.print_success(std::string("DIRECTIVE RATIFIED: Somatic invulnerability (Godmode) ") +
                      (w.immortal_colonists ? "ENABLED." : "DISABLED."));
}

void spawn(Decree& d) {
    ColonyWorld& w = d.w;
    // 1 to 100 a command; no count, or one that cannot be read, gives 5.
    int32_t n = 5;
    if (d.has(1)) n = std::clamp(text::read_whole_number(d.args[1]).value_or(5), 1, 100);
    if (w.people.size() + static_cast<size_t>(n) > save_limits::max_of(save_limits::Kind::PERSON)) {
        d.t.print_error(beyond_limit_text(("spawn " + std::to_string(n) + " colonists").c_str(),
                                          save_limits::Kind::PERSON));
        return;
    }
    const int32_t base = static_cast<int32_t>(w.people.size());
    w.people.reserve(w.people.size() + static_cast<size_t>(n));
    for (int32_t i = 0; i < n; ++i) {
        Person p;
        p.id = base + i;
        p.name = qlm::format_line(qlm::kLineBytes, "P-%04d", base + i + 1);
        p.site = -1;
        p.age_years = 24.0f + static_cast<float>(i % 10);
        p.female = (i % 2) == 1;
        p.child = false;
        p.pregnant = false;
        revive_whole(p);
        p.skill = 0.5f;
        w.people.push_back(std::move(p));
    }
    if (w.colony_lost) end_extinction(w, d.screen);
    w.recount_colonists();
    d.t.print_success("DIRECTIVE RATIFIED: Spawned " + std::to_string(n) + " able colonists into barracks (Pop: " +
                      std::to_string(w.alive_count) + ").");
}

void revive(Decree& d) {
    ColonyWorld& w = d.w;
    int64_t n = 0;
    for (Person& p : w.people) {
        if (p.alive) continue;
        revive_whole(p);
        ++n;
    }
    end_extinction(w, d.screen);
    clear_death_record(w);
    w.recount_colonists();
    d.t.print_success("DIRECTIVE RATIFIED: Revived " + std::to_string(n) +
                      " deceased colonists. Colony extinction reversed.");
}

void tier(Decree& d) {
    ColonyWorld& w = d.w;
    if (!d.has(1)) {
        d.t.print_error("Usage: decree tier <1..7>");
        return;
    }
    const int32_t h = std::clamp(text::read_whole_number(d.args[1]).value_or(1), 1, 7);
    w.current_tier = h;
    w.commission_done_mask = 0;
    for (size_t j = 0; j < w.tech_nodes.size(); ++j)
        if (w.tech_nodes[j].tier <= h) w.unlock_tech_node(static_cast<int32_t>(j), true);
    w.update_tech_and_commissions();
    d.t.print_success("DIRECTIVE RATIFIED: Commission Tier set to Tier " + std::to_string(h) +
                      " (prerequisite tech unlocked).");
}

void step(Decree& d) {
    ColonyWorld& w = d.w;
    for (size_t i = 0; i < w.commission_steps.size(); ++i) {
        if (w.commission_steps[i].done) continue;
        w.commission_done_mask |= uint32_t(1) << (i % 32);
        const std::string text = w.commission_steps[i].text;   // the step list is rebuilt below
        w.update_tech_and_commissions();
        d.t.print_success("DIRECTIVE RATIFIED: Completed goal: " + text);
        return;
    }
    d.t.print_telemetry("All active commission goals already completed for Tier " + std::to_string(w.current_tier) +
                        ".");
}

void stock(Decree& d) {
    if (!d.has(2)) {
        d.t.print_error("Usage: decree stock <water|food|fuel|timber|tools> <amount>");
        return;
    }
    const std::string word = text::to_lower(d.args[1]);
    // No number, or one a float cannot hold, infinite or not a number, gives 1000.
    const std::optional<float> read = text::read_number(d.args[2]);
    float amount = read && std::isfinite(*read) ? *read : 1000.0f;
    const Commodity* row = nullptr;
    for (const Commodity& c : kCommodities)
        if (word == c.words[0] || word == c.words[1]) row = &c;
    if (!row) {
        d.t.print_error("Unknown commodity '" + d.args[1] + "'. Options: water, food, fuel, timber, tools.");
        return;
    }
    if (row->reserve == &ColonyWorld::food_reserve_kcal && amount > kFoodUnitsMax) amount /= kKcalPerBread;
    const Adjusted got = adjust_stock(d.w, *row, amount);
    if (got == Adjusted::SITE_LIMIT) {
        d.t.print_error(beyond_limit_text("place a new stockpile", save_limits::Kind::SITE));
        return;
    }
    if (got == Adjusted::NO_STORE) {
        d.t.print_error(std::string("No store can hold ") + row->name + ": nothing " +
                        (amount > 0.0f ? "added." : "drawn."));
        return;
    }
    d.w.update_global_ledger();
    d.t.print_success(row->reply + whole_text(d.w.*(row->reserve)) + row->unit);
}

void temperature(Decree& d) {
    ColonyWorld& w = d.w;
    if (!d.has(1)) {
        d.t.print_error("Usage: decree temp <degrees_c|reset>");
        return;
    }
    const std::string& arg = d.args[1];
    if (arg == "reset" || arg == "auto" || arg == "default") {
        w.weather_locked = false;
        w.update_weather();
        // Every site feels the new air at once (its crew's need of fuel with it), and the frost
        // sensors read it.
        w.rework_gates({}, true);
        w.refresh_site_statuses();
        w.recount_colonists();
        d.t.print_success("DIRECTIVE RATIFIED: Climate reset to natural atmospheric model (" +
                          whole_text(w.temperature_c) + " C).");
        return;
    }
    // Infinite, not-a-number and out-of-range temperatures are not numbers here. A number is
    // held to what air on a planet like this one can be: a little colder and hotter than the
    // coldest and hottest air ever measured on Earth.
    const std::optional<float> read = text::read_number(arg);
    if (!read || !std::isfinite(*read)) {
        d.t.print_error("Invalid temperature number.");
        return;
    }
    const float t = std::clamp(*read, kLockedTemperatureMinC, kLockedTemperatureMaxC);
    w.weather_locked = true;
    w.locked_temperature_c = t;
    w.temperature_c = t;
    w.update_weather();
    w.rework_gates({}, true);    // the frost sensors read the new air
    w.refresh_site_statuses();   // every site feels it at once
    w.recount_colonists();
    d.t.print_success("DIRECTIVE RATIFIED: Ambient temperature locked at " + whole_text(t) + " C.");
}

void fog(Decree& d) {
    if (!d.screen.attached()) return;
    const bool on = d.screen.toggle_fog_of_war();
    d.t.print_success(std::string("DIRECTIVE RATIFIED: Fog of War overlay ") +
                      (on ? "ENABLED." : "DISABLED (Full map visible)."));
}

void speed(Decree& d) {
    if (!d.has(1) || !d.screen.attached()) {
        d.t.print_error("Usage: decree speed <multiplier>");
        return;
    }
    const std::optional<int32_t> s = text::read_whole_number(d.args[1]);
    if (!s) {
        d.t.print_error("Invalid speed multiplier.");
        return;
    }
    const int32_t v = std::clamp(*s, 1, 2500);
    d.screen.set_speed(v);
    d.t.print_success("DIRECTIVE RATIFIED: Simulation clock acceleration set to " + std::to_string(v) + "x.");
}

// Every role's buffers and every store emptied. The buffers the last hour found are emptied with
// them, so that every site shows at once what the next hour will find: nothing; and every sensor
// reads its emptied store.
void clearstock(Decree& d) {
    ColonyWorld& w = d.w;
    auto empty = [&w](std::span<PinBuffer> buffers) {
        for (PinBuffer& b : buffers) {
            b.amount = 0.0f;
            const size_t k = static_cast<size_t>(&b - w.pins.data());
            if (k < w.pins_found.size()) w.pins_found[k] = 0.0f;
        }
    };
    for (size_t i = 0; i < w.sites.size(); ++i) {
        const int32_t site = static_cast<int32_t>(i);
        if (w.sites[i].kind == EndpointKind::ROLE) {
            empty(w.inputs_of(site));
            empty(w.outputs_of(site));
        } else if (w.sites[i].kind == EndpointKind::STOCK) {
            w.state_of(site).stock = 0.0f;
        }
    }
    std::vector<int32_t> every_site(w.sites.size());
    for (size_t i = 0; i < every_site.size(); ++i) every_site[i] = static_cast<int32_t>(i);
    w.rework_gates(every_site);
    w.refresh_site_statuses();
    d.t.print_success("DIRECTIVE RATIFIED: Depleted all central stockpile buffers (stress test mode).");
}

// ---- 4. the directive words ----

struct Directive {
    const char* words[4];
    void (*run)(Decree&);
};

const Directive kDirectives[] = {
    {{"supplies", "supply", "buffer"}, supplies},
    {{"eureka", "tech"}, eureka},
    {{"survey", "chart", "recon"}, survey},
    {{"vitals", "somatic", "medic", "heal"}, heal},
    {{"instant", "builder"}, instant},
    {{"god", "immortal", "invincible"}, god},
    {{"spawn", "colonist", "people"}, spawn},
    {{"revive", "resurrect"}, revive},
    {{"tier"}, tier},
    {{"step"}, step},
    {{"stock"}, stock},
    {{"temp", "weather"}, temperature},
    {{"fog"}, fog},
    {{"speed"}, speed},
    {{"clearstock"}, clearstock},
};

}  // namespace

void QLMTerminal::cmd_decree(const std::vector<std::string>& args) {
    if (!world) return;
    if (args.empty()) {
        print_error("Directive requires parameter.");
        return;
    }
    const std::string word = text::to_lower(args[0]);
    for (const Directive& directive : kDirectives) {
        for (const char* w : directive.words) {
            if (!w || word != w) continue;
            Decree d{*this, *world, screen, args};
            directive.run(d);
            world->refresh_readouts();
            return;
        }
    }
    print_error("Unknown directive parameter '" + args[0] + "'.");
}

}  // namespace colony
