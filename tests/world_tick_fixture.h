// Shared set-up of the tick, physiology, technology, editing and scout tests: a small colony catalog and hand-built sites.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "world.h"

namespace colony::tick_fixture {

inline const char* kCatalogPath = COLONY_SOURCE_DIR "/tests/fixtures/world_tick_colony.tsv";

// Loads the small catalog into a fresh world (no game: no sites, people or tree yet).
inline void load_catalog(ColonyWorld& w) {
    std::string error;
    ASSERT_TRUE(w.catalog.load_from_tsv(kCatalogPath, &error)) << error;
}

inline int32_t role(const ColonyWorld& w, const char* code) { return w.catalog.role_by_code.at(code); }
inline int32_t stock(const ColonyWorld& w, const char* code) { return w.catalog.stock_by_code.at(code); }
inline int32_t env(const ColonyWorld& w, const char* code) { return w.catalog.env_by_code.at(code); }
inline int32_t good(const ColonyWorld& w, const char* code) { return w.catalog.good_by_code.at(code); }

// Appends a built site by hand, without placement's side effects; returns its index.
inline int32_t add_site(ColonyWorld& w, EndpointKind kind, int32_t catalog_index, float x = 0.0f, float y = 0.0f,
                        float stock_amount = 0.0f) {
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

// Appends n idle adults with the record's defaults, named P-0001 and on.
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

}  // namespace colony::tick_fixture
