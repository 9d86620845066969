// Writes the save fuzzer's seeds with the game's own writer: small games that between them hold every record of the current format, so the seeds never fall behind it.
//
// Usage: quelmaron-save-seeds <folder> [catalog]      (from the project's folder; the catalog is
// data/colony.tsv unless named). fuzz/run_fuzz.sh writes them into the corpus on every run; the
// ones in fuzz/seeds/save/ were written by it and a test checks that each of them loads.
#include "world.h"

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace colony;

namespace {

struct Seed {
    const char* file;
    std::function<void(ColonyWorld&)> play;
};

void run_hours(ColonyWorld& w, int hours) {
    for (int h = 0; h < hours; ++h) w.tick_hour();
}

// The sandbox of the start-up, a few hours on.
void sandbox(ColonyWorld& w) {
    w.start_new_game(GameMode::SANDBOX, kDefaultTerrainSeed, 85, true);
    run_hours(w, 3);
}

// A campaign at its landing, with construction under way.
void campaign(ColonyWorld& w) {
    w.start_new_game(GameMode::CAMPAIGN, 91, 30, false);
    run_hours(w, 5);
}

// The first source with a role placed after it within its reach whose yield is raised, removed:
// the role keeps the yield its placement gave it.
void remove_a_source_beside_its_roles(ColonyWorld& w) {
    for (size_t i = 0; i < w.sites.size(); ++i) {
        if (w.sites[i].kind != EndpointKind::ENV || is_decommissioned(w.sites[i])) continue;
        for (size_t k = i + 1; k < w.sites.size(); ++k) {
            const SiteNode& s = w.sites[k];
            const float dx = s.x - w.sites[i].x, dy = s.y - w.sites[i].y;
            if (s.kind == EndpointKind::ROLE && s.yield_multiplier != 1.0f && dx * dx + dy * dy <= kSourceReach * kSourceReach) {
                w.remove_site(static_cast<int32_t>(i));
                return;
            }
        }
    }
}

// A sandbox played for a while: parties out with their journals, goods in transit, a removed site
// and route, a source removed beside the roles it fed, a store grown past its size, names, rules
// and aliases, and crews not in the colonists' order.
void played(ColonyWorld& w) {
    w.start_new_game(GameMode::SANDBOX, 4242, 40, true);
    w.dispatch_scout(w.base_x + 60.0f, w.base_y - 40.0f, false);
    w.dispatch_scout(w.base_x - 30.0f, w.base_y + 70.0f, false);
    run_hours(w, 30);
    if (w.sites.size() > 4) {
        w.sites[1].custom_name = "North Well";
        w.sites[2].custom_name = "Kettle\twith a tab";
        w.remove_site(4);
    }
    if (!w.routes.empty()) w.remove_route(0);
    remove_a_source_beside_its_roles(w);
    // A store grown past its size with what was put in it, as the console's supplies grow one.
    for (size_t i = 0; i < w.sites.size(); ++i) {
        if (w.sites[i].kind != EndpointKind::STOCK || !w.sites[i].built) continue;
        SiteState& st = w.state_of(static_cast<int32_t>(i));
        st.stock += 5000.0f;
        st.capacity = std::max(st.capacity, st.stock);
        break;
    }
    for (SiteNode& s : w.sites)
        if (s.crew.size() >= 2) {
            std::swap(s.crew[0], s.crew[1]);
            break;
        }
    PersistentRule r;
    r.id = 1;
    r.property = "water";
    r.op = "<";
    r.threshold = 100.0f;
    r.command = "decree supplies";
    w.rules.push_back(r);
    r.id = 2;
    r.enabled = false;
    r.property = "#3.stock";
    r.op = ">=";
    r.threshold = 2.5f;
    r.command = "when pop > -1 do status";
    w.rules.push_back(r);
    SurveyBenchmark mark;
    mark.x = w.base_x + 12.0f;
    mark.y = w.base_y - 7.0f;
    mark.value = w.terrain.sample_elevation_m(mark.x, mark.y);
    mark.label = "BM survey ridge";
    w.benchmarks.push_back(mark);
    w.aliases["go"] = "status";
    w.aliases["both"] = "probe #2; status";
    run_hours(w, 1);
}

// A campaign whose colonists have starved: a lost colony.
void lost(ColonyWorld& w) {
    w.start_new_game(GameMode::CAMPAIGN, 77, 12, true);
    for (Person& p : w.people) p.fat_kg = 0.5f;
    run_hours(w, 2);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s <folder> [catalog]\n", argv[0]);
        return 2;
    }
    const std::string folder = argv[1];
    const std::string catalog = argc > 2 ? argv[2] : "data/colony.tsv";
    const std::vector<Seed> seeds = {
        {"sandbox.col", sandbox}, {"campaign.col", campaign}, {"played.col", played}, {"lost.col", lost}};
    for (const Seed& s : seeds) {
        auto w = std::make_unique<ColonyWorld>();
        std::string err;
        if (!w->init(catalog, kDefaultTerrainSeed, &err)) {
            std::fprintf(stderr, "save seeds: cannot load the catalog: %s\n", err.c_str());
            return 1;
        }
        s.play(*w);
        const std::string path = folder + "/" + s.file;
        if (!w->save_to_file(path, &err)) {
            std::fprintf(stderr, "save seeds: %s\n", err.c_str());
            return 1;
        }
    }
    return 0;
}
