// Routes and signals: sensors and gates, consignments drawn, moved and delivered along the routes each hour.
#include "world.h"

#include <algorithm>
#include <span>
#include <utility>

namespace colony {

namespace {

bool site_in_range(const std::vector<SiteNode>& sites, int32_t index) {
    return index >= 0 && static_cast<size_t>(index) < sites.size();
}

// Ring slot of the current hour, held inside the ring whatever the field holds.
size_t history_slot(int32_t index) {
    int32_t slot = index % kHistoryLength;
    if (slot < 0) slot += kHistoryLength;
    return static_cast<size_t>(slot);
}

// A consignment whose progress reaches 1 has arrived.
constexpr float kArrivedProgress = 1.0f;

}  // namespace

void ColonyWorld::update_signals_and_gates() {
    sync_site_states();
    // The hour's delivery effects start afresh; gates open unless a signal closes them below.
    for (SiteState& st : site_states) {
        st.gate_open = true;
        st.power_assist = 0.0f;
        st.heat_bonus = 0.0f;
        st.tool_multiplier = 1.0f;
    }

    // One pass over the routes finds, for each site, the last route in route order that brings it
    // a stock reading; sensors then read only their own entry.
    caches.sensor_reading.assign(sites.size(), -1);
    for (size_t r = 0; r < routes.size(); ++r) {
        const RouteWire& route = routes[r];
        if (!route.active || !site_in_range(sites, route.to_site) || !site_in_range(sites, route.from_site)) continue;
        if (sites[static_cast<size_t>(route.from_site)].kind != EndpointKind::STOCK) continue;
        caches.sensor_reading[static_cast<size_t>(route.to_site)] = static_cast<int32_t>(r);
    }

    const CatalogFacts& facts = catalog_facts();
    for (size_t i = 0; i < sites.size(); ++i) {
        SiteNode& s = sites[i];
        if (!s.built || is_decommissioned(s)) continue;
        const RoleSpec* role = role_of(s);
        if (role == nullptr || !role->is_signal) continue;
        const uint16_t reads = facts.roles[static_cast<size_t>(s.catalog_index)].flags;

        bool value = true;
        int32_t reading = caches.sensor_reading[i];
        if (reading >= 0) {
            const SiteState& src = site_states[static_cast<size_t>(routes[static_cast<size_t>(reading)].from_site)];
            float fill = src.capacity > 1.0f ? src.stock / src.capacity : 0.0f;
            if (reads & CatalogFacts::READS_LOW) {
                value = fill <= s.threshold;
            } else {
                value = fill >= s.threshold;
            }
        } else if (reads & CatalogFacts::READS_FROST) {
            value = temperature_c <= 2.0f;
        }
        bool out = s.invert_signal ? !value : value;
        for (PinBuffer& b : outputs_of(static_cast<int32_t>(i))) b.signal = out;
    }

    sync_route_states();
    for (size_t r = 0; r < routes.size(); ++r) {
        RouteWire& route = routes[r];
        route_effect(route);
        if (!is_signal_route(route)) continue;
        if (!site_in_range(sites, route.from_site) || !site_in_range(sites, route.to_site)) continue;
        const SiteNode& src = sites[static_cast<size_t>(route.from_site)];
        const std::span<const PinBuffer> src_outputs = std::as_const(*this).outputs_of(route.from_site);
        bool signal = src_outputs.empty() ? src.breaker_closed : src_outputs.front().signal;
        RouteState& state = route_states[r];
        state.signal_on = signal;
        state.signal_value = signal ? 1.0f : 0.0f;
        site_states[static_cast<size_t>(route.to_site)].gate_open = signal;
    }
}

void ColonyWorld::update_routes_and_packets() {
    sync_site_states();
    sync_route_states();
    if (packet_pool_garbage > 1024 && packet_pool_garbage > packet_pool.size() / 2) compact_packet_pool();
    const size_t slot = history_slot(history_index);
    float* const flows = route_flows.data() + slot * flow_stride;

    for (size_t r = 0; r < routes.size(); ++r) {
        RouteWire& route = routes[r];
        RouteState& state = route_states[r];
        const int32_t route_index = static_cast<int32_t>(r);
        state.signal_value = 0.0f;
        if (!route.active) {
            flows[r] = 0.0f;
            continue;
        }
        const RouteEffect effect = route_effect(route);
        if (is_signal_route(route)) {
            flows[r] = state.signal_on ? 1.0f : 0.0f;
            continue;
        }

        // A material route works only between two built, switched-on sites into an open gate.
        // Removed sites never take part, whatever their breaker says.
        bool works = site_in_range(sites, route.from_site) && site_in_range(sites, route.to_site);
        if (works) {
            const SiteNode& a = sites[static_cast<size_t>(route.from_site)];
            const SiteNode& b = sites[static_cast<size_t>(route.to_site)];
            works = a.built && b.built && a.breaker_closed && b.breaker_closed &&
                    site_states[static_cast<size_t>(route.to_site)].gate_open && !is_decommissioned(a) &&
                    !is_decommissioned(b);
        }
        if (!works) {
            flows[r] = 0.0f;
            continue;
        }
        const SiteNode& src = sites[static_cast<size_t>(route.from_site)];
        const SiteNode& dst = sites[static_cast<size_t>(route.to_site)];
        SiteState& src_state = site_states[static_cast<size_t>(route.from_site)];
        SiteState& dst_state = site_states[static_cast<size_t>(route.to_site)];

        // Draw.
        const float up = road_upgrade_factor(route.road_upgrade);
        float amount = std::max(route.eval.rate / 24.0f * route.capacity_factor * up, 0.25f);
        int32_t good = route.eval.good;
        bool drawn = false;
        if (is_inert(src)) {
            drawn = false;
        } else if (src.kind == EndpointKind::ROLE) {
            for (PinBuffer& b : outputs_of(route.from_site)) {
                if (b.amount <= 0.01f) continue;
                if (good >= 0 && b.good != good && b.good != -1) continue;
                if (good < 0) good = b.good;
                amount = std::min(amount, b.amount);
                b.amount -= amount;
                b.flow += amount;
                drawn = true;
                break;
            }
        } else if (src.kind == EndpointKind::STOCK) {
            amount = std::min(amount, src_state.stock);
            src_state.stock -= amount;
            drawn = true;
        } else {
            harvested_total += amount;
            drawn = true;
        }

        // Dispatch.
        if (drawn && amount > 0.001f && state.packet_count < kMaxRoutePackets) {
            RoutePacket p;
            p.good = good;
            p.link_kind = route.eval.link_kind;
            p.amount = amount * route.eval.efficiency;
            p.progress = 0.0f;
            float base = std::clamp(80.0f / std::max(route.profile.length_m, 20.0f), 0.2f, 1.5f);
            p.speed = std::clamp(base * route.profile.speed_factor * up, 0.18f, 1.0f);
            add_packet(route_index, p);
        }

        // Move and deliver, keeping the order of the consignments still on the way.
        const RoleSpec* dst_role = role_of(dst);
        RoutePacket* const packets = packet_pool.data() + state.packets_at;
        size_t kept = 0;
        for (size_t k = 0; k < state.packet_count; ++k) {
            RoutePacket p = packets[k];
            p.progress += p.speed;
            if (p.progress < kArrivedProgress) {
                packets[kept++] = p;
                continue;
            }
            state.signal_value += p.amount;
            state.delivered_total += p.amount;
            if (dst.kind == EndpointKind::STOCK) {
                if (stock_of(dst) != nullptr) dst_state.stock = std::min(dst_state.stock + p.amount, dst_state.capacity);
            } else if (dst_role != nullptr) {
                if (effect == RouteEffect::POWER_SHAFT) {
                    dst_state.power_assist += p.amount;
                } else if (effect == RouteEffect::FLUE_HEAT) {
                    dst_state.heat_bonus += std::min(2.5f * p.amount, 14.0f);
                } else if (p.link_kind == LinkKind::MECH_WORK) {
                    dst_state.power_assist += p.amount;
                } else if (effect == RouteEffect::TOOL_SUPPLY) {
                    dst_state.tool_multiplier = 1.35f;
                } else if (dst_role->is_carrier) {
                    const std::span<PinBuffer> dst_outputs = outputs_of(route.to_site);
                    if (!dst_outputs.empty()) {
                        PinBuffer& b = dst_outputs.front();
                        b.good = p.good;
                        b.amount = std::min(b.amount + p.amount, b.capacity);
                    }
                } else if (const std::span<PinBuffer> dst_inputs = inputs_of(route.to_site); !dst_inputs.empty()) {
                    PinBuffer* target = &dst_inputs.front();
                    for (PinBuffer& b : dst_inputs) {
                        if (b.good == p.good) {
                            target = &b;
                            break;
                        }
                    }
                    target->amount = std::min(target->amount + p.amount, target->capacity);
                    target->flow += p.amount;
                }
            }
        }
        state.packet_count = static_cast<uint8_t>(kept);

        flows[r] = state.signal_value;
    }
}

}  // namespace colony
