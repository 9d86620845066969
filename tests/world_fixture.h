// Test support for the world and the console: the small fixture catalog and hand-built sites, colonists and routes.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>

#include "world.h"

namespace colony::testing {

inline const char* kWorldFixture = COLONY_SOURCE_DIR "/tests/fixtures/world_colony.tsv";

// The fixture catalog loaded into a fresh world, and nothing else: no game (no sites, people or
// tree yet), the clock and the weather at the world's defaults.
inline void load_catalog(ColonyWorld& w) {
    std::string error;
    ASSERT_TRUE(w.catalog.load_from_tsv(kWorldFixture, &error)) << error;
    ASSERT_FALSE(w.catalog.roles.empty());
}

// A world with the fixture catalog loaded and no game: the clock at its defaults, 10 degrees
// outside, construction instant.
inline void load_fixture(ColonyWorld& w) {
    load_catalog(w);
    w.temperature_c = 10.0f;
    w.instant_build = true;
}

inline int32_t role_index(const ColonyWorld& w, const std::string& code) {
    auto it = w.catalog.role_by_code.find(code);
    EXPECT_NE(it, w.catalog.role_by_code.end()) << code;
    return it == w.catalog.role_by_code.end() ? -1 : it->second;
}

inline int32_t good_index(const ColonyWorld& w, const std::string& code) {
    auto it = w.catalog.good_by_code.find(code);
    EXPECT_NE(it, w.catalog.good_by_code.end()) << code;
    return it == w.catalog.good_by_code.end() ? -1 : it->second;
}

inline int32_t stock_index(const ColonyWorld& w, const std::string& code) {
    auto it = w.catalog.stock_by_code.find(code);
    EXPECT_NE(it, w.catalog.stock_by_code.end()) << code;
    return it == w.catalog.stock_by_code.end() ? -1 : it->second;
}

inline int32_t env_index(const ColonyWorld& w, const std::string& code) {
    auto it = w.catalog.env_by_code.find(code);
    EXPECT_NE(it, w.catalog.env_by_code.end()) << code;
    return it == w.catalog.env_by_code.end() ? -1 : it->second;
}

// Appends a built site the way placement lays one out (label, tag, empty pin buffers of the
// placement's capacities), without placement's side effects. Returns its index.
inline int32_t add_site(ColonyWorld& w, EndpointKind kind, const std::string& code, float x = 0.0f,
                        float y = 0.0f) {
    SiteRecord record;
    SiteNode& s = record.node;
    SiteState& st = record.state;
    s.id = static_cast<int32_t>(w.sites.size());
    s.kind = kind;
    s.x = x;
    s.y = y;
    std::string tag_suffix = "#" + std::to_string(s.id + 1);
    if (kind == EndpointKind::ROLE) {
        s.catalog_index = role_index(w, code);
        const RoleSpec& r = w.catalog.roles[static_cast<size_t>(s.catalog_index)];
        s.label = r.title;
        s.callsign = r.designation + tag_suffix;
        s.unit_index = r.unit_index;
        s.crew_target = r.crew;
        for (const PinSpec& p : r.inputs) {
            record.inputs.push_back(PinBuffer{p.index, p.good, 0.0f, std::max(3.0f * p.rate, 50.0f), 0.0f, true});
        }
        for (const PinSpec& p : r.outputs) {
            record.outputs.push_back(PinBuffer{p.index, p.good, 0.0f, std::max(3.0f * p.rate, 50.0f), 0.0f, true});
        }
    } else if (kind == EndpointKind::STOCK) {
        s.catalog_index = w.catalog.stock_by_code.at(code);
        const StockSpec& spec = w.catalog.stocks[static_cast<size_t>(s.catalog_index)];
        s.label = spec.code;
        s.callsign = spec.designation + tag_suffix;
        s.crew_target = 0;
        st.capacity = spec.capacity;
        st.stock = 0.0f;
    } else {
        s.catalog_index = w.catalog.env_by_code.at(code);
        const EnvSpec& e = w.catalog.envs[static_cast<size_t>(s.catalog_index)];
        s.label = "~" + e.code;
        s.callsign = e.designation + tag_suffix;
        s.crew_target = 0;
        st.capacity = 999999.0f;
        st.stock = 999999.0f;
    }
    return w.append_site(std::move(record));
}

// Appends a bare built site by catalog index: its kind, entry, position, label and stock only (no
// pin buffers, callsign or crew target), as the hourly steps meet a site they were handed
// without placement. Returns its index.
inline int32_t add_bare_site(ColonyWorld& w, EndpointKind kind, int32_t catalog_index, float x = 0.0f,
                             float y = 0.0f, float stock_amount = 0.0f) {
    SiteRecord record;
    SiteNode& s = record.node;
    s.id = static_cast<int32_t>(w.sites.size());
    s.kind = kind;
    s.catalog_index = catalog_index;
    s.x = x;
    s.y = y;
    record.state.stock = stock_amount;
    if (kind == EndpointKind::ROLE) s.label = w.catalog.roles[catalog_index].title;
    if (kind == EndpointKind::STOCK) s.label = w.catalog.stocks[catalog_index].code;
    if (kind == EndpointKind::ENV) s.label = "~" + w.catalog.envs[catalog_index].code;
    return w.append_site(std::move(record));
}

inline int32_t add_role(ColonyWorld& w, const std::string& code) { return add_site(w, EndpointKind::ROLE, code); }
inline int32_t add_stock(ColonyWorld& w, const std::string& code) { return add_site(w, EndpointKind::STOCK, code); }
inline int32_t add_env(ColonyWorld& w, const std::string& code) { return add_site(w, EndpointKind::ENV, code); }

// The console's six-site colony, unwired: #1 aquifer, #2 well, #3 kettle, #4 cistern, #5 feller,
// #6 log splitter.
inline void add_six_sites(ColonyWorld& w) {
    add_site(w, EndpointKind::ENV, "AQUIFER", 0.0f, 0.0f);
    add_site(w, EndpointKind::ROLE, "WELL_WINDLASS", 3.0f, 0.0f);
    add_site(w, EndpointKind::ROLE, "KETTLE_TENDER", 6.0f, 1.0f);
    add_site(w, EndpointKind::STOCK, "POTABLE_WATER_CISTERN", 9.0f, 2.0f);
    add_site(w, EndpointKind::ROLE, "FELLER", 0.0f, 8.0f);
    add_site(w, EndpointKind::ROLE, "LOG_SPLITTER", 4.0f, 9.0f);
}

// Appends a colonist with the record's defaults and, when site >= 0, puts them in its crew.
inline int32_t add_person(ColonyWorld& w, int32_t site = -1) {
    Person p;
    p.id = static_cast<int32_t>(w.people.size());
    p.site = site;
    if (site >= 0) w.sites[static_cast<size_t>(site)].crew.push_back(p.id);
    w.people.push_back(p);
    return p.id;
}

inline void crew_site(ColonyWorld& w, int32_t site, int count) {
    for (int i = 0; i < count; ++i) add_person(w, site);
}

// Appends n idle adults with the record's defaults, named P-0001 and on, counted as idle.
inline void add_people(ColonyWorld& w, int n) {
    for (int i = 0; i < n; ++i) {
        Person p;
        p.id = static_cast<int32_t>(w.people.size());
        char name[16];
        std::snprintf(name, sizeof name, "P-%04d", p.id + 1);
        p.name = name;
        w.people.push_back(p);
        w.idle_count += 1;
    }
}

// A mode of the given code, good and daily rate.
inline ConnectionEval make_mode(const std::string& code, int32_t good, float rate, float efficiency = 1.0f,
                                LinkKind kind = LinkKind::MATERIAL) {
    ConnectionEval ev;
    ev.viable = true;
    ev.code = code;
    ev.good = good;
    ev.rate = rate;
    ev.efficiency = efficiency;
    ev.link_kind = kind;
    return ev;
}

// Appends a route with a flat profile of the given length (speed factor 1 unless given).
inline int32_t add_route(ColonyWorld& w, int32_t from, int32_t to, const ConnectionEval& ev, float length_m = 40.0f,
                         float speed_factor = 1.0f) {
    RouteWire r;
    r.id = static_cast<int32_t>(w.routes.size());
    r.from_site = from;
    r.to_site = to;
    r.eval = ev;
    r.medium = ev.medium;
    r.profile.length_m = length_m;
    r.profile.speed_factor = speed_factor;
    return w.adopt_route(r);
}

}  // namespace colony::testing
