// Routes and signals: sensors and gates, consignments drawn, moved and delivered along the routes each hour, and the gates worked out again after a change outside the hour.
//
// Sections:
//   1. update_signals_and_gates
//   2. the gates worked out again outside the hour: rework_gates, and a loaded game's readings
//   3. delivering a consignment, and the phases of the routes' hour
//   4. update_routes_and_packets: the hour as a list of its phases
#include "world.h"
#include "world_limits.h"

#include <algorithm>
#include <span>
#include <utility>

namespace colony {

namespace {

// Ring slot of the current hour, held inside the ring whatever the field holds.
size_t history_slot(int32_t index) {
    int32_t slot = index % kHistoryLength;
    if (slot < 0) slot += kHistoryLength;
    return static_cast<size_t>(slot);
}

// A consignment whose progress reaches 1 has arrived.
constexpr float kArrivedProgress = 1.0f;

}  // namespace

// ---- 1. update_signals_and_gates ----

namespace {

void start_effects_afresh(SiteState& st) {
    st.gate_open = true;
    st.power_assist = 0.0f;
    st.heat_bonus = 0.0f;
    st.tool_multiplier = 1.0f;
}

// What a sensor reads: the fill of the stock its last reading route comes from against its
// threshold (at or below it for a sensor of lows and deficits, else at or above it), else the
// frost (2 degrees or colder) for a frost sensor, else on; inverted when the sensor is.
bool sensor_reading(const ColonyWorld& w, const HourPlan::Sensor& sensor) {
    const SiteNode& s = w.sites[static_cast<size_t>(sensor.site)];
    bool value = true;
    if (sensor.reading_route >= 0) {
        const SiteState& src = w.site_states[static_cast<size_t>(sensor.reading_from)];
        float fill = src.capacity > 1.0f ? src.stock / src.capacity : 0.0f;
        if (sensor.reads & CatalogFacts::READS_LOW) {
            value = fill <= s.threshold;
        } else {
            value = fill >= s.threshold;
        }
    } else if (sensor.reads & CatalogFacts::READS_FROST) {
        value = w.temperature_c <= 2.0f;
    }
    return s.invert_signal ? !value : value;
}

void show_reading(ColonyWorld& w, const HourPlan::Sensor& sensor, bool on) {
    for (PinBuffer& b : w.outputs_of(sensor.site)) b.signal = on;
}

// The signal a signal route carries: its source's first output's, or, for a source without
// outputs, its source's breaker.
bool route_signal(const ColonyWorld& w, const HourPlan::SignalRoute& g) {
    const std::span<const PinBuffer> src_outputs = w.outputs_of(g.from);
    return src_outputs.empty() ? g.from_breaker_closed : src_outputs.front().signal;
}

// A signal route's signal onto the route and the gate of the site it feeds. (The signal step
// also writes it as the route's reading, which its route step turns into the hour's flow; outside
// the hour the reading stays what the hour left.)
RouteState& carry_signal(ColonyWorld& w, const HourPlan::SignalRoute& g, bool signal) {
    RouteState& state = w.route_states[static_cast<size_t>(g.route)];
    state.signal_on = signal;
    w.site_states[static_cast<size_t>(g.to)].gate_open = signal;
    return state;
}

}  // namespace

// The hour's delivery effects start afresh and every gate opens; then the sensors of the plan
// take their readings (a stock's fill, or the frost) into their outputs, and every signal route
// sets the gate of the site it feeds. Every site is started afresh in the first hour of a plan;
// in its later hours only the sites its routes give power, heat or tools: no consignment reaches
// the others, so their effects stay as they were started, and the signal routes that feed a site
// set its gate again every hour.
void ColonyWorld::update_signals_and_gates() {
    const HourPlan& plan = hour_plan();
    if (caches.effects_afresh_version != plan.version) {
        for (SiteState& st : site_states) start_effects_afresh(st);
        caches.effects_afresh_version = plan.version;
    } else {
        for (const int32_t i : plan.effect_targets) start_effects_afresh(site_states[static_cast<size_t>(i)]);
    }

    for (const HourPlan::Sensor& sensor : plan.sensors) show_reading(*this, sensor, sensor_reading(*this, sensor));

    for (const HourPlan::SignalRoute& g : plan.signal_routes) {
        if (!g.ends_in_range) continue;
        const bool signal = route_signal(*this, g);
        carry_signal(*this, g, signal).signal_value = signal ? 1.0f : 0.0f;
    }
}

// ---- 2. the gates worked out again outside the hour ----

namespace {

// The sensors whose reading a change reaches and the sites whose gate it reaches, by site.
struct SignalReach {
    std::vector<uint8_t> reread;    // sensors read again
    std::vector<uint8_t> regated;   // sites whose gate is set again
};

// What a change of the sites `changed` reaches: the sensors among them and those reading a stock
// among them (with the weather, the frost sensors that read no stock) are read again, and the
// sites among them and those a signal route from any of them or from a sensor read again feeds
// have their gate set again. A gate set again reads every signal route into it, each from its
// source's signal as it stands (a sensor the change did not reach keeps the reading its last hour
// took), so a change that reaches no signal of a site leaves its gate as it was.
SignalReach reach_of(const ColonyWorld& w, const HourPlan& plan, std::span<const int32_t> changed, bool weather) {
    const size_t n = w.sites.size();
    std::vector<uint8_t> touched(n, 0);
    SignalReach r{std::vector<uint8_t>(n, 0), std::vector<uint8_t>(n, 0)};
    for (const int32_t i : changed)
        if (i >= 0 && static_cast<size_t>(i) < n) touched[static_cast<size_t>(i)] = r.regated[static_cast<size_t>(i)] = 1;
    for (const HourPlan::Sensor& sensor : plan.sensors) {
        const size_t i = static_cast<size_t>(sensor.site);
        const bool reads_changed = sensor.reading_from >= 0 && touched[static_cast<size_t>(sensor.reading_from)];
        const bool feels_weather = weather && sensor.reading_route < 0 && (sensor.reads & CatalogFacts::READS_FROST);
        if (touched[i] || reads_changed || feels_weather) r.reread[i] = 1;
    }
    for (const HourPlan::SignalRoute& g : plan.signal_routes) {
        if (!g.ends_in_range) continue;
        const size_t from = static_cast<size_t>(g.from);
        if (touched[from] || r.reread[from]) r.regated[static_cast<size_t>(g.to)] = 1;
    }
    return r;
}

}  // namespace

// The readings and gates as the signal step takes them, for what a change made outside the hour
// reaches (reach_of); every other sensor, route and gate keeps what the last hour gave it, and the
// hour's delivery effects stay as they are. The sites whose gate moved are returned, so that their
// statuses can follow.
std::vector<int32_t> ColonyWorld::rework_gates(std::span<const int32_t> changed, bool weather_changed) {
    std::vector<int32_t> moved;
    if (changed.empty() && !weather_changed) return moved;
    const HourPlan& plan = hour_plan();
    const SignalReach reach = reach_of(*this, plan, changed, weather_changed);
    for (const HourPlan::Sensor& sensor : plan.sensors)
        if (reach.reread[static_cast<size_t>(sensor.site)]) show_reading(*this, sensor, sensor_reading(*this, sensor));
    std::vector<uint8_t> was_open(sites.size(), 1);
    for (size_t i = 0; i < sites.size(); ++i) {
        if (!reach.regated[i]) continue;
        was_open[i] = site_states[i].gate_open;
        site_states[i].gate_open = true;
    }
    for (const HourPlan::SignalRoute& g : plan.signal_routes)
        if (g.ends_in_range && reach.regated[static_cast<size_t>(g.to)]) carry_signal(*this, g, route_signal(*this, g));
    for (size_t i = 0; i < sites.size(); ++i)
        if (reach.regated[i] && (was_open[i] != 0) != site_states[i].gate_open) moved.push_back(static_cast<int32_t>(i));
    return moved;
}

// A loaded game's sensors show the readings its file keeps (the readings its last hour took, not
// the ones its stocks would give now), and every gate and signal route follows them as the signal
// step lets them; the delivery effects stay.
void ColonyWorld::show_sensor_readings(std::span<const std::pair<int32_t, bool>> readings) {
    const HourPlan& plan = hour_plan();
    std::vector<int8_t> kept(sites.size(), -1);
    for (const auto& [site, on] : readings)
        if (site >= 0 && static_cast<size_t>(site) < sites.size()) kept[static_cast<size_t>(site)] = on ? 1 : 0;
    for (const HourPlan::Sensor& sensor : plan.sensors)
        if (kept[static_cast<size_t>(sensor.site)] >= 0) show_reading(*this, sensor, kept[static_cast<size_t>(sensor.site)] == 1);
    for (const HourPlan::SignalRoute& g : plan.signal_routes)
        if (g.ends_in_range) site_states[static_cast<size_t>(g.to)].gate_open = true;
    for (const HourPlan::SignalRoute& g : plan.signal_routes)
        if (g.ends_in_range) carry_signal(*this, g, route_signal(*this, g));
}

// ---- 3. delivering a consignment, and the phases of the routes' hour ----

namespace {

// What a consignment arriving at a route's target does there: fills a stock, gives power, heat
// or tools, or fills the carrier's first output or the input buffer of its good (else the first).
void deliver(ColonyWorld& w, const HourPlan::Route& m, SiteState& dst, const RoutePacket& p) {
    switch (m.target) {
        case HourPlan::Target::NOTHING: return;
        case HourPlan::Target::STOCK: dst.stock = std::min(dst.stock + p.amount, dst.capacity); return;
        default: break;
    }
    if (m.effect == RouteEffect::POWER_SHAFT) {
        dst.power_assist += p.amount;
    } else if (m.effect == RouteEffect::FLUE_HEAT) {
        dst.heat_bonus += std::min(2.5f * p.amount, 14.0f);
    } else if (p.link_kind == LinkKind::MECH_WORK) {
        dst.power_assist += p.amount;
    } else if (m.effect == RouteEffect::TOOL_SUPPLY) {
        dst.tool_multiplier = 1.35f;
    } else if (m.target == HourPlan::Target::CARRIER) {
        const std::span<PinBuffer> outputs = w.outputs_of(m.to);
        if (!outputs.empty()) {
            PinBuffer& b = outputs.front();
            b.good = p.good;
            b.amount = std::min(b.amount + p.amount, b.capacity);
        }
    } else if (const std::span<PinBuffer> inputs = w.inputs_of(m.to); !inputs.empty()) {
        PinBuffer* target = &inputs.front();
        for (PinBuffer& b : inputs) {
            if (b.good == p.good) {
                target = &b;
                break;
            }
        }
        target->amount = std::min(target->amount + p.amount, target->capacity);
        target->flow += p.amount;
    }
}

// The hour's row of flows: every route's starts at 0 (an inactive route, or one that cannot work,
// records 0), and a signal route records its signal (its reading, which the signal step wrote,
// starts again at 0 in the same pass). A row last written under this plan holds 0 for every route
// the plan neither carries on nor signals over, so only the plan's routes are written again (the
// material routes each as it is done with).
float* start_the_hours_flows(ColonyWorld& w, const HourPlan& plan) {
    const size_t slot = history_slot(w.history_index);
    float* const flows = w.route_flows.data() + slot * w.flow_stride;
    std::vector<uint64_t>& written = w.caches.flow_row_version;
    if (written.size() != static_cast<size_t>(kHistoryLength)) written.assign(kHistoryLength, 0);
    if (written[slot] != plan.version) {
        std::fill(flows, flows + w.routes.size(), 0.0f);
        written[slot] = plan.version;
    }
    for (const HourPlan::SignalRoute& g : plan.signal_routes) {
        RouteState& state = w.route_states[static_cast<size_t>(g.route)];
        flows[g.route] = state.signal_on ? 1.0f : 0.0f;
        state.signal_value = 0.0f;
    }
    return flows;
}

// Whether the plan carries on few of the colony's routes (most of its sites switched off): then
// the hour goes over the routes the plan carries on rather than over every route.
bool carries_on_few(const ColonyWorld& w, const HourPlan& plan) {
    return 4 * plan.material_routes.size() < w.route_states.size();
}

// Every route's reading starts at 0, and the consignments on the way are counted. Over every
// route, unless the plan carries on few: then in the first hour of the plan every route is gone
// over, and the routes the plan does not carry on are noted: nothing moves their consignments
// while the plan holds, so their count stays, and only those that hold some are summed with the
// material routes for the goods on the way. In its later hours the readings of the other routes
// are still 0 but the signal routes' (started with the flows), and only the material routes' are
// started again.
size_t start_the_hours_readings(ColonyWorld& w, const HourPlan& plan) {
    size_t on_the_way = 0;
    if (!carries_on_few(w, plan)) {
        for (RouteState& state : w.route_states) {
            state.signal_value = 0.0f;
            on_the_way += state.packet_count;
        }
        return on_the_way;
    }
    HourlyCaches& c = w.caches;
    if (c.routes_idle_version != plan.version) {
        c.summed_routes.clear();
        c.idle_packets = 0;
        auto material = plan.material_routes.begin();
        for (size_t r = 0; r < w.route_states.size(); ++r) {
            RouteState& state = w.route_states[r];
            state.signal_value = 0.0f;
            const bool carried = material != plan.material_routes.end() && static_cast<size_t>(material->route) == r;
            if (carried) ++material;
            if (carried || state.packet_count > 0) c.summed_routes.push_back(static_cast<int32_t>(r));
            if (!carried) c.idle_packets += state.packet_count;
        }
        c.routes_idle_version = plan.version;
    }
    on_the_way = c.idle_packets;
    for (const HourPlan::Route& m : plan.material_routes) {
        RouteState& state = w.route_states[static_cast<size_t>(m.route)];
        state.signal_value = 0.0f;
        on_the_way += state.packet_count;
    }
    return on_the_way;
}

// The goods left on the way, summed in route order as each route is done with (the routes that
// carry nothing this hour keep what they hold), over every route or over a list of the routes
// that may hold any: a route without consignments adds nothing to the sum.
struct TransitSum {
    const ColonyWorld& w;
    const std::vector<int32_t>* routes;   // in route order; null: every route
    double transit = 0.0;
    size_t summed = 0;   // the routes (or the listed routes) before this one are in `transit`

    void add(const RouteState& st) {
        const RoutePacket* const held = w.packet_pool.data() + st.packets_at;
        for (uint32_t k = 0; k < st.packet_count; ++k) transit += held[k].amount;
    }
    void up_to(size_t end) {
        if (routes == nullptr) {
            for (; summed < end; ++summed) add(w.route_states[summed]);
            return;
        }
        for (; summed < routes->size() && static_cast<size_t>((*routes)[summed]) < end; ++summed)
            add(w.route_states[static_cast<size_t>((*routes)[summed])]);
    }
};

// The consignments on the way against the most a save file holds: while the colony has that
// many on the way, a route draws and sends nothing (its goods stay at the source) until some
// arrive.
struct ConsignmentCount {
    size_t on_the_way = 0;
    size_t most = save_limits::max_of(save_limits::Kind::PACKET);
    bool held_back = false;   // a route drew nothing this hour because the count was at the most

    explicit ConsignmentCount(size_t count) : on_the_way(count) {}
    bool full() const { return on_the_way >= most; }
};

// What a route draws from its source this hour: from a role the first output buffer holding
// its good (or any good, which it then carries), from a stock what it holds up to the draw, from
// a source the whole draw, which counts as harvested; nothing from an inert site.
struct Draw {
    float amount = 0.0f;
    int32_t good = -1;
    bool drawn = false;
};

Draw draw_from_source(ColonyWorld& w, const HourPlan::Route& m, SiteState& src_state) {
    Draw d{m.draw, m.good, false};
    if (m.from_inert) return d;
    if (m.from_kind == EndpointKind::ROLE) {
        for (PinBuffer& b : w.outputs_of(m.from)) {
            if (b.amount <= 0.01f) continue;
            if (d.good >= 0 && b.good != d.good && b.good != -1) continue;
            if (d.good < 0) d.good = b.good;
            d.amount = std::min(d.amount, b.amount);
            b.amount -= d.amount;
            b.flow += d.amount;
            d.drawn = true;
            break;
        }
    } else if (m.from_kind == EndpointKind::STOCK) {
        d.amount = std::min(d.amount, src_state.stock);
        src_state.stock -= d.amount;
        d.drawn = true;
    } else {
        w.harvested_total += d.amount;
        d.drawn = true;
    }
    return d;
}

// Moves a route's consignments one hour on and delivers what arrives, keeping the order of those
// still on the way: the ones sent before, then the new one (when `sent`), which joins them only
// when it does not arrive in this hour. What arrives counts in the route's reading and total.
void move_and_deliver(ColonyWorld& w, const HourPlan::Route& m, RouteState& state, SiteState& dst_state, bool sent,
                      RoutePacket fresh) {
    auto arrive = [&](const RoutePacket& p) {
        state.signal_value += p.amount;
        state.delivered_total += p.amount;
        deliver(w, m, dst_state, p);
    };
    RoutePacket* const packets = w.packet_pool.data() + state.packets_at;
    size_t kept = 0;
    for (size_t k = 0; k < state.packet_count; ++k) {
        RoutePacket p = packets[k];
        p.progress += p.speed;
        if (p.progress < kArrivedProgress) {
            packets[kept++] = p;
            continue;
        }
        arrive(p);
    }
    state.packet_count = static_cast<uint8_t>(kept);
    if (sent) {
        fresh.progress += fresh.speed;
        if (fresh.progress < kArrivedProgress)
            w.send_packet(m.route, fresh);
        else
            arrive(fresh);
    }
}

}  // namespace

// ---- 4. update_routes_and_packets ----

// The hour's flows and readings started (the consignment pool compacted first when more than
// half of it is garbage); then every material route of the plan whose target's gate is open
// draws from its source, sends a consignment (the new one goes last), moves what it carries and
// delivers what arrives, in route order, and records what arrived; last the goods on the way.
void ColonyWorld::update_routes_and_packets() {
    const HourPlan& plan = hour_plan();
    if (packet_pool_garbage > 1024 && packet_pool_garbage > packet_pool.size() / 2) compact_packet_pool();
    float* const flows = start_the_hours_flows(*this, plan);
    ConsignmentCount count{start_the_hours_readings(*this, plan)};
    TransitSum on_the_way{*this, carries_on_few(*this, plan) ? &caches.summed_routes : nullptr};

    for (const HourPlan::Route& m : plan.material_routes) {
        SiteState& dst_state = site_states[static_cast<size_t>(m.to)];
        on_the_way.up_to(static_cast<size_t>(m.route));
        if (!dst_state.gate_open) {
            flows[m.route] = 0.0f;
            continue;
        }
        RouteState& state = route_states[static_cast<size_t>(m.route)];
        const bool hold = !m.from_inert && count.full();
        count.held_back = count.held_back || hold;
        const Draw d = hold ? Draw{m.draw, m.good, false}
                            : draw_from_source(*this, m, site_states[static_cast<size_t>(m.from)]);

        const bool sent = d.drawn && d.amount > 0.001f && state.packet_count < kMaxRoutePackets;
        RoutePacket fresh;
        if (sent) {
            fresh.good = d.good;
            fresh.link_kind = m.link_kind;
            fresh.amount = d.amount * m.efficiency;
            fresh.progress = 0.0f;
            fresh.speed = m.speed;
        }
        const size_t carried = state.packet_count;
        move_and_deliver(*this, m, state, dst_state, sent, fresh);
        count.on_the_way = count.on_the_way - carried + state.packet_count;
        flows[m.route] = state.signal_value;
    }
    on_the_way.up_to(route_states.size());
    caches.routes_transit = on_the_way.transit;
    if (count.held_back && !transit_full_told) {
        transit_full_told = true;
        push_log(2, -1, "ROUTES FULL: " + std::to_string(count.on_the_way) +
                            " consignments are on the way, the most a save file keeps; routes send no more "
                            "until some arrive.");
    }
}

}  // namespace colony
