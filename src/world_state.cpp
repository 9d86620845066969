// The hourly state of sites and routes kept apart from their records: sites joining the world with their pin buffers, the routes' state, consignments and flow ring, and the status words and texts put together from their codes.
//
// Sections:
//   1. Sites joining the world, their pin buffers, states beside the sites
//   2. Status words and texts
//   3. Routes: their state, consignments and flow ring
#include <algorithm>
#include <cstdio>
#include <string>
#include <utility>

#include "world.h"

namespace colony {

// ---- 1. Sites joining the world, their pin buffers, states beside the sites ----

namespace {

// Puts a site's pin buffers at the end of the pool.
void place_pins(std::vector<PinBuffer>& pins, SiteState& st, const std::vector<PinBuffer>& inputs,
                const std::vector<PinBuffer>& outputs) {
    // The offset is taken before inserting, so the site's inputs start at the pool's old end and
    // its outputs follow directly after them; output i then sits at pins_at + input_count + i.
    st.pins_at = static_cast<uint32_t>(pins.size());
    st.input_count = static_cast<uint16_t>(inputs.size());
    st.output_count = static_cast<uint16_t>(outputs.size());
    pins.insert(pins.end(), inputs.begin(), inputs.end());
    pins.insert(pins.end(), outputs.begin(), outputs.end());
}

}  // namespace

int32_t ColonyWorld::append_site(SiteRecord record) {
    // Bringing site_states to the length of sites first means the state pushed below lands at the
    // same index as the node, and that index becomes the site's id.
    sync_site_states();
    const int32_t index = static_cast<int32_t>(sites.size());
    record.node.id = index;
    // place_pins writes pins_at and both counts into record.state before that state is copied into
    // site_states.
    place_pins(pins, record.state, record.inputs, record.outputs);
    sites.push_back(std::move(record.node));
    site_states.push_back(record.state);
    mark_structure_changed();
    return index;
}

void ColonyWorld::set_pins(int32_t site, const std::vector<PinBuffer>& inputs, const std::vector<PinBuffer>& outputs) {
    SiteState& st = state_of(site);
    mark_structure_changed();
    // The site's current buffers are reused only when the new total fits in what it holds and that
    // range lies inside the pool. For example, with 2 inputs and 1 output held, 1 input and 2
    // outputs fit in place, but 3 inputs and 1 output go to the pool's end and move pins_at.
    const size_t held = static_cast<size_t>(st.input_count) + st.output_count;
    if (inputs.size() + outputs.size() > held || st.pins_at + held > pins.size()) {
        place_pins(pins, st, inputs, outputs);
        return;
    }
    // They fit where the site's buffers are.
    std::copy(inputs.begin(), inputs.end(), pins.begin() + st.pins_at);
    // The outputs start right after the new inputs, not after the old input count.
    std::copy(outputs.begin(), outputs.end(), pins.begin() + st.pins_at + static_cast<uint32_t>(inputs.size()));
    st.input_count = static_cast<uint16_t>(inputs.size());
    st.output_count = static_cast<uint16_t>(outputs.size());
}

void ColonyWorld::sync_site_states() {
    // The states are not touched when the lengths already match, so no structure change is marked.
    if (site_states.size() == sites.size()) return;
    mark_structure_changed();
    if (site_states.size() > sites.size()) {
        site_states.resize(sites.size());
        return;
    }
    // New entries are default-constructed states, with no pin buffers of their own until set_pins
    // is called.
    site_states.resize(sites.size());
}

// ---- 2. Status words and texts ----

std::string_view status_word_text(SiteWord word) {
    switch (word) {
        case SiteWord::NOMINAL: return "NOMINAL";
        case SiteWord::UNDER_CONSTRUCTION: return "UNDER CONSTRUCTION";
        case SiteWord::NATURAL_SOURCE: return "NATURAL SOURCE";
        case SiteWord::DEPLETED: return "DEPLETED";
        case SiteWord::PAUSED_MANUAL: return "PAUSED (MANUAL)";
        case SiteWord::GATED_OFF: return "GATED OFF (SIGNAL)";
        case SiteWord::UNSTAFFED: return "UNSTAFFED";
        case SiteWord::STARVED_IDLE: return "STARVED / IDLE";
        case SiteWord::THROTTLED: return "THROTTLED";
        case SiteWord::OPERATIONAL: return "OPERATIONAL";
        case SiteWord::DECOMMISSIONED: return "DECOMMISSIONED";
    }
    // This is reached only for a value outside the listed enumerators, which falls back to the
    // nominal word.
    return "NOMINAL";
}

std::string_view ColonyWorld::status_word(int32_t site) const { return status_word_text(state_of(site).status.word); }

namespace {

// The name of the input pin a starved site reports, or nothing when the site's role has no such pin.
std::string_view starved_pin_name(const ColonyWorld& w, int32_t site, const SiteStatus& status) {
    if (site < 0 || static_cast<size_t>(site) >= w.sites.size()) return {};
    const RoleSpec* role = w.role_of(w.sites[static_cast<size_t>(site)]);
    // An empty name comes back for a site out of range, a site without a role, or a pin index past
    // the role's inputs. The text then ends in "on ".
    if (role == nullptr || status.pin >= role->inputs.size()) return {};
    return role->inputs[status.pin].name;
}

}  // namespace

// Only the gated, crewless and starved reports give a text; every other report gives an empty
// string. A starved site whose good code is ORE on a pin named feed reads "Starved of ORE on
// feed".
std::string ColonyWorld::status_text(int32_t site) const {
    const SiteState& st = state_of(site);
    switch (st.status.report) {
        case SiteReport::GATED_OFF: return "IN-GATE held low by upstream comparator/switch";
        case SiteReport::NO_CREW: return "0 workers assigned";
        case SiteReport::STARVED: {
            std::string text = "Starved of ";
            text += good_code_of(st.status_code);
            text += " on ";
            text += starved_pin_name(*this, site, st.status);
            return text;
        }
        default: return {};
    }
}

std::string ColonyWorld::status_tag(int32_t site) const {
    const SiteState& st = state_of(site);
    switch (st.status.report) {
        case SiteReport::NONE: return {};
        case SiteReport::BUILDING: {
            char tag[48];
            // A percent of 45 gives "[BUILDING 45%]", well inside the 48-byte buffer.
            std::snprintf(tag, sizeof tag, "[BUILDING %d%%]", st.status.percent);
            return tag;
        }
        case SiteReport::EMPTY_SILO: return "[! EMPTY SILO]";
        case SiteReport::PAUSED: return "[PAUSED]";
        case SiteReport::GATED_OFF: return "[GATED OFF]";
        case SiteReport::NO_CREW: return "[! +1 CREW]";
        // The good code is cut to its first 10 characters to keep the tag short.
        case SiteReport::STARVED: return "[! NEEDS: " + good_code_of(st.status_code).substr(0, 10) + "]";
        case SiteReport::WIRE_OUT: return "[! WIRE OUT]";
    }
    return {};
}

// ---- 3. Routes: their state, consignments and flow ring ----

namespace {

// The ring's first width, in routes; it doubles whenever a route finds no column.
constexpr uint32_t kFirstFlowStride = 16;

// The room a route's consignments get next when they fill their place.
uint8_t next_packet_room(uint8_t room) {
    // An empty room grows to 2, and after that each growth doubles it (2, 4, 8, ...). The result
    // never goes past kMaxRoutePackets.
    const uint32_t grown = room == 0 ? 2u : 2u * room;
    return static_cast<uint8_t>(std::min<uint32_t>(grown, kMaxRoutePackets));
}

// Lays the flow ring out again `stride` floats a row, keeping every route's history.
void relay_flow_ring(ColonyWorld& w, uint32_t stride) {
    // The ring is kHistoryLength rows of stride floats, with route r's slot h at h * stride + r.
    // Each row keeps its first min(old, new) columns; new columns start at zero. For example,
    // going from 16 to 32 copies each row's 16 floats into the front of a 32-wide row.
    std::vector<float> ring(static_cast<size_t>(stride) * kHistoryLength, 0.0f);
    const uint32_t keep = std::min(w.flow_stride, stride);
    if (keep > 0)
        for (int h = 0; h < kHistoryLength; ++h)
            std::copy_n(w.route_flows.begin() + static_cast<std::ptrdiff_t>(h) * w.flow_stride, keep,
                        ring.begin() + static_cast<std::ptrdiff_t>(h) * stride);
    w.route_flows.swap(ring);
    w.flow_stride = stride;
}

// Gives a route `room` places at the end of the pool, its consignments moved there.
void move_packets(ColonyWorld& w, RouteState& st, uint8_t room) {
    const uint32_t at = static_cast<uint32_t>(w.packet_pool.size());
    // The copy takes its iterators after the resize, because growing the pool can reallocate it.
    // The old slots stay in the pool and are counted as garbage until compact_packet_pool rebuilds
    // it.
    w.packet_pool.resize(w.packet_pool.size() + room);
    std::copy_n(w.packet_pool.begin() + st.packets_at, st.packet_count, w.packet_pool.begin() + at);
    w.packet_pool_garbage += st.packet_room;
    st.packets_at = at;
    st.packet_room = room;
}

}  // namespace

void ColonyWorld::sync_route_states() {
    if (route_states.size() == routes.size()) return;
    mark_structure_changed();
    if (route_states.size() > routes.size()) {
        // The place held by each dropped route becomes garbage in the packet pool.
        for (size_t r = routes.size(); r < route_states.size(); ++r) packet_pool_garbage += route_states[r].packet_room;
        route_states.resize(routes.size());
        return;
    }
    while (route_states.size() < routes.size()) {
        const size_t r = route_states.size();
        if (r >= flow_stride) {
            // A route whose index is past the ring's width widens it to at least 16 or double the
            // old width, doubling until the width exceeds the index. From width 0, route 0 gives
            // 16; from width 16, route 16 gives 32.
            uint32_t stride = std::max(kFirstFlowStride, 2 * flow_stride);
            while (stride <= r) stride *= 2;
            relay_flow_ring(*this, stride);
        }
        // The column is cleared because erase_routes leaves old values past the kept routes in
        // every row.
        for (int h = 0; h < kHistoryLength; ++h) route_flows[static_cast<size_t>(h) * flow_stride + r] = 0.0f;
        route_states.emplace_back();
    }
}

int32_t ColonyWorld::adopt_route(RouteWire route) {
    // The first sync aligns the states before the new id is taken from routes.size(). The second
    // adds the new route's state and its ring column.
    sync_route_states();
    route.id = static_cast<int32_t>(routes.size());
    routes.push_back(std::move(route));
    sync_route_states();
    mark_structure_changed();
    return static_cast<int32_t>(routes.size()) - 1;
}

void ColonyWorld::erase_routes(const std::vector<uint8_t>& doomed) {
    sync_route_states();
    const size_t n = routes.size();
    // The doomed flags are read by route index, and indices past the vector's end count as kept.
    auto gone = [&doomed](size_t r) { return r < doomed.size() && doomed[r] != 0; };
    size_t kept = 0;
    for (size_t r = 0; r < n; ++r) {
        if (gone(r)) {
            packet_pool_garbage += route_states[r].packet_room;
            continue;
        }
        // Kept routes slide down in their old order, and their states move with them.
        if (kept != r) {
            routes[kept] = std::move(routes[r]);
            route_states[kept] = route_states[r];
        }
        ++kept;
    }
    // When nothing was removed, the function returns here without marking a structure change.
    if (kept == n) return;
    mark_structure_changed();
    for (int h = 0; h < kHistoryLength; ++h) {
        float* row = route_flows.data() + static_cast<size_t>(h) * flow_stride;
        size_t k = 0;
        for (size_t r = 0; r < n; ++r)
            if (!gone(r)) row[k++] = row[r];
    }
    routes.resize(kept);
    route_states.resize(kept);
    // Ids are renumbered so that each route's id equals its new index.
    for (size_t r = 0; r < kept; ++r) routes[r].id = static_cast<int32_t>(r);
}

bool ColonyWorld::add_packet(int32_t route, const RoutePacket& packet) {
    caches.routes_idle_version = 0;   // a route the routes step took for idle may carry it
    return send_packet(route, packet);
}

// Unlike add_packet, this leaves the idle cache version alone. A full place grows first: with
// count 2 and room 2, the route moves to 4 slots and the packet lands at packets_at + 2.
bool ColonyWorld::send_packet(int32_t route, const RoutePacket& packet) {
    RouteState& st = route_state_of(route);
    if (st.packet_count >= kMaxRoutePackets) return false;
    if (st.packet_count == st.packet_room) move_packets(*this, st, next_packet_room(st.packet_room));
    packet_pool[st.packets_at + st.packet_count] = packet;
    st.packet_count += 1;
    return true;
}

void ColonyWorld::set_packets(int32_t route, const std::vector<RoutePacket>& packets) {
    caches.routes_idle_version = 0;
    RouteState& st = route_state_of(route);
    // Packets beyond kMaxRoutePackets are dropped.
    const uint8_t count = static_cast<uint8_t>(std::min<size_t>(packets.size(), kMaxRoutePackets));
    if (count > st.packet_room) {
        // Zeroing the count first means move_packets copies nothing. The new place gets exactly
        // count slots, so 5 packets into a room of 4 get a 5-slot place.
        st.packet_count = 0;
        move_packets(*this, st, count);
    }
    std::copy_n(packets.begin(), count, packet_pool.begin() + st.packets_at);
    st.packet_count = count;
}

void ColonyWorld::compact_packet_pool() {
    sync_route_states();
    std::vector<RoutePacket> pool;
    size_t room = 0;
    // The new pool is sized to the sum of all rooms, so each route keeps its full room, not just
    // its live packets.
    for (const RouteState& st : route_states) room += st.packet_room;
    pool.reserve(room);
    for (RouteState& st : route_states) {
        const uint32_t at = static_cast<uint32_t>(pool.size());
        pool.insert(pool.end(), packet_pool.begin() + st.packets_at, packet_pool.begin() + st.packets_at + st.packet_count);
        // After the live packets, each route's spare room is filled with default-constructed
        // packets, and routes are laid out in index order.
        pool.resize(pool.size() + (st.packet_room - st.packet_count));
        st.packets_at = at;
    }
    packet_pool.swap(pool);
    packet_pool_garbage = 0;
}

float ColonyWorld::flow_at(int32_t route, int32_t slot) const {
    // Routes not yet synced have no ring column, so they read as zero, as do slots outside the
    // history.
    if (route < 0 || static_cast<size_t>(route) >= routes.size() || static_cast<size_t>(route) >= route_states.size() ||
        slot < 0 || slot >= kHistoryLength)
        return 0.0f;
    return route_flows[static_cast<size_t>(slot) * flow_stride + static_cast<size_t>(route)];
}

void ColonyWorld::set_flow(int32_t route, int32_t slot, float flow) {
    if (route < 0 || static_cast<size_t>(route) >= routes.size() || slot < 0 || slot >= kHistoryLength) return;
    // Syncing first makes sure the ring is wide enough for this route's column.
    sync_route_states();
    route_flows[static_cast<size_t>(slot) * flow_stride + static_cast<size_t>(route)] = flow;
    // Clearing this slot's cached row version marks that row as changed.
    if (static_cast<size_t>(slot) < caches.flow_row_version.size()) caches.flow_row_version[static_cast<size_t>(slot)] = 0;
}

std::array<float, kHistoryLength> ColonyWorld::flow_history_of(int32_t route) const {
    std::array<float, kHistoryLength> out{};
    // A route out of range gives all zeros, because flow_at returns zero for it.
    for (int h = 0; h < kHistoryLength; ++h) out[static_cast<size_t>(h)] = flow_at(route, h);
    return out;
}

}  // namespace colony
