// The unit and scout inspectors driven headlessly: crew, breaker and gate, renaming, wiring, grading, removal, stale selections, waypoints and the party's orders, the card kept on its party when parties disband; signal changes on a paused game, from the inspector and the console.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "ui_harness.h"
#include "world_fingerprint.h"

namespace colony {
namespace {

using testing::click_text;
using testing::find_text;
using testing::HarnessGame;
using testing::UiHarness;

// The first live role site of the sandbox that passes `want`.
template <typename Want>
int32_t find_site(const ColonyWorld& w, Want want) {
    for (const SiteNode& s : w.sites) {
        if (s.kind == EndpointKind::ROLE && !is_decommissioned(s) && w.role_of(s) && want(s)) return s.id;
    }
    return -1;
}

void select_site(UiHarness& h, int32_t site) {
    h.ui->selected_node = site;
    h.ui->camera_x = h.world.sites[site].x;
    h.ui->camera_y = h.world.sites[site].y;
    h.frames(2);   // the card sizes itself to its content
}

// Replaces the text of the focused field: select all, type, Enter.
void retype_and_enter(UiHarness& h, const std::string& text) {
    h.tap_ctrl(keys::kA);
    if (text.empty()) {
        h.tap(keys::kBackspace);
    } else {
        h.type(text);
    }
    h.tap(keys::kEnter);
}

// The amounts in a site's pin buffers, inputs then outputs.
std::vector<float> pin_amounts(const ColonyWorld& w, int32_t site) {
    std::vector<float> out;
    for (const PinBuffer& b : w.inputs_of(site)) out.push_back(b.amount);
    for (const PinBuffer& b : w.outputs_of(site)) out.push_back(b.amount);
    return out;
}

ImGuiWindow* card(const char* name) { return ImGui::FindWindowByName(name); }

// Wheels the card's content until `needle` is drawn (its last lines lie below a tall card's fold).
bool scroll_card_to(UiHarness& h, const char* name, const std::string& needle) {
    for (int k = 0; k < 40 && !find_text(needle).found; ++k) {
        ImGuiWindow* w = card(name);
        if (!w) return false;
        h.wheel(w->Pos.x + 0.5f * w->Size.x, w->Pos.y + 0.5f * w->Size.y, -1.0f);
    }
    return find_text(needle).found;
}

TEST(UnitInspector, CrewButtonsChangeTheCrewThroughTheWorld) {
    UiHarness h(HarnessGame::Sandbox);
    const int32_t site = find_site(h.world, [](const SiteNode& s) { return !s.crew.empty(); });
    ASSERT_GE(site, 0);
    // An idle colonist for the "+" button.
    h.world.adjust_site_workers(find_site(h.world, [site](const SiteNode& s) { return s.id != site && !s.crew.empty(); }),
                                -1);
    ASSERT_GT(h.world.idle_count, 0);
    select_site(h, site);
    const size_t crew = h.world.sites[site].crew.size();
    const int32_t idle = h.world.idle_count;
    const std::string line = "Crew: " + std::to_string(crew) + "/";
    EXPECT_TRUE(find_text(line).found) << testing::all_screen_text();

    ASSERT_TRUE(click_text(h, "+", true));
    EXPECT_EQ(h.world.sites[site].crew.size(), crew + 1);
    EXPECT_EQ(h.world.idle_count, idle - 1);
    const int32_t added = h.world.sites[site].crew.back();
    EXPECT_EQ(h.world.people[added].site, site);
    h.frame();
    EXPECT_TRUE(find_text(h.world.people[added].name + " (").found);

    ASSERT_TRUE(click_text(h, "-", true));
    EXPECT_EQ(h.world.sites[site].crew.size(), crew);
    EXPECT_EQ(h.world.idle_count, idle);
    EXPECT_EQ(h.world.people[added].site, -1);
}

// The crew buttons and the construction button show their change at once and pass no time: on
// a working site, + then - and a finished blueprint leave every amount of goods in the colony,
// every total and every colonist's body as they were, and the clock where it stood; no other
// site's status changes with the click.
TEST(UnitInspector, CrewAndConstructionButtonsPassNoTime) {
    UiHarness h(HarnessGame::Sandbox);
    ColonyWorld& w = h.world;
    h.ui->paused = true;   // no paced hour between the frames either
    const int32_t site = find_site(w, [&](const SiteNode& s) {
        return !s.crew.empty() && w.status_word(s.id) == "OPERATIONAL" && !w.outputs_of(s.id).empty();
    });
    ASSERT_GE(site, 0);
    w.adjust_site_workers(find_site(w, [site](const SiteNode& s) { return s.id != site && !s.crew.empty(); }), -1);
    const int32_t role = w.sites[site].catalog_index;
    const int32_t blueprint = w.place_site({EndpointKind::ROLE, role}, w.base_x - 3.0f, w.base_y + 2.0f, false);
    w.sites[blueprint].built = false;
    w.sites[blueprint].build_progress = 0.4f;
    w.mark_structure_changed();
    const int32_t hours = w.hours_elapsed;
    const std::vector<double> goods = testing::goods_amounts(w);
    const std::vector<uint64_t> bodies = testing::body_digests(w);
    const std::vector<double> others = testing::goods_amounts(w, static_cast<size_t>(blueprint));
    const std::vector<float> own = pin_amounts(w, blueprint);
    const size_t crew = w.sites[site].crew.size();

    // What every site shows; the click changes the clicked one's alone.
    const auto shown = [&w](size_t i) { return std::string(w.status_word(i)) + " " + w.status_tag(i); };
    std::vector<std::string> tags;
    for (size_t i = 0; i < w.sites.size(); ++i) tags.push_back(shown(i));

    select_site(h, site);
    ASSERT_TRUE(click_text(h, "+", true));
    EXPECT_EQ(w.sites[site].crew.size(), crew + 1);
    for (size_t i = 0; i < w.sites.size(); ++i) {
        if (static_cast<int32_t>(i) != site) {
            EXPECT_EQ(shown(i), tags[i]) << "site #" << i + 1;
        }
    }
    ASSERT_TRUE(click_text(h, "-", true));
    EXPECT_EQ(w.sites[site].crew.size(), crew);
    EXPECT_EQ(w.status_word(site), "OPERATIONAL");
    EXPECT_EQ(testing::goods_amounts(w), goods);

    select_site(h, blueprint);
    ASSERT_TRUE(click_text(h, "[COMPLETE CONSTRUCTION IMMEDIATELY]"));
    EXPECT_TRUE(w.sites[blueprint].built);
    // The blueprint (the last site) is built now; everything else, its buffers too, is as it was.
    EXPECT_EQ(testing::goods_amounts(w, static_cast<size_t>(blueprint)), others);
    EXPECT_EQ(pin_amounts(w, blueprint), own);
    EXPECT_EQ(testing::body_digests(w), bodies);
    EXPECT_EQ(w.hours_elapsed, hours);
}

TEST(UnitInspector, BreakerAndGateSwitches) {
    UiHarness h(HarnessGame::Sandbox);
    int32_t signal_role = -1;
    for (const RoleSpec& r : h.world.catalog.roles)
        if (r.is_signal) {
            signal_role = r.index;
            break;
        }
    ASSERT_GE(signal_role, 0);
    const int32_t site = h.world.place_site({EndpointKind::ROLE, signal_role}, h.world.base_x + 2.0f, h.world.base_y, true);
    ASSERT_GE(site, 0);
    select_site(h, site);
    EXPECT_TRUE(find_text("SIGNAL / THRESHOLD COMPARATOR:").found);

    ASSERT_TRUE(h.world.sites[site].breaker_closed);
    ASSERT_TRUE(click_text(h, "Breaker Closed"));
    EXPECT_FALSE(h.world.sites[site].breaker_closed);
    ASSERT_TRUE(click_text(h, "Breaker Closed"));
    EXPECT_TRUE(h.world.sites[site].breaker_closed);

    ASSERT_FALSE(h.world.sites[site].invert_signal);
    ASSERT_TRUE(click_text(h, "Invert Gate (< Threshold)"));
    EXPECT_TRUE(h.world.sites[site].invert_signal);

    // A site of another kind has no comparator.
    const int32_t plain = find_site(h.world, [&h](const SiteNode& s) { return !h.world.role_of(s)->is_signal; });
    select_site(h, plain);
    EXPECT_FALSE(find_text("SIGNAL / THRESHOLD COMPARATOR:").found);
}

TEST(UnitInspector, RenameShowsPlayerTextAsTypedAndEmptyGivesTheCallsignBack) {
    UiHarness h(HarnessGame::Sandbox);
    const int32_t site = find_site(h.world, [](const SiteNode&) { return true; });
    select_site(h, site);
    const std::string callsign = h.world.sites[site].callsign;
    ASSERT_TRUE(click_text(h, h.world.sites[site].custom_name));
    retype_and_enter(h, "Bog 50%s ##Camp");
    EXPECT_EQ(h.world.sites[site].custom_name, "Bog 50%s ##Camp");
    h.frame();
    EXPECT_TRUE(find_text("[" + callsign + "] Bog 50%s ##Camp").found) << testing::all_screen_text();

    ASSERT_TRUE(click_text(h, "Bog 50%s ##Camp", true));
    retype_and_enter(h, "");
    EXPECT_EQ(h.world.sites[site].custom_name, "");
    EXPECT_EQ(h.world.sites[site].display_name(), callsign);
    h.frame();
    EXPECT_TRUE(find_text("[" + callsign + "] " + callsign).found);
}

// A name has one rule wherever it is given: typed in the inspector (longer than the field once
// held), typed at the console (with a control character, beyond what is kept) and read back from
// a save file, it comes back as the world stored it.
TEST(UnitInspector, RenameKeepsOneRuleWithTheConsoleAndTheSaveFile) {
    UiHarness h(HarnessGame::Sandbox);
    const int32_t site = find_site(h.world, [](const SiteNode&) { return true; });
    const int32_t other = find_site(h.world, [site](const SiteNode& s) { return s.id != site; });
    select_site(h, site);
    const std::string typed = "Deep Sump " + std::string(90, 'x');
    ASSERT_TRUE(click_text(h, h.world.sites[site].custom_name));
    retype_and_enter(h, typed);
    EXPECT_EQ(h.world.sites[site].custom_name, typed);

    testing::run_line(h.ui->terminal, "rename #" + std::to_string(other + 1) + " \"Weir\x1b" + std::string(300, 'y') + "\"");
    EXPECT_EQ(h.world.sites[other].custom_name, "Weir" + std::string(kSiteNameMaxBytes - 4, 'y'));

    ASSERT_TRUE(h.world.save_to_file("names.col"));
    ColonyWorld back;
    back.catalog = testing::shipped_catalog();
    std::string err;
    ASSERT_TRUE(back.load_from_file("names.col", &err)) << err;
    EXPECT_EQ(back.sites[site].custom_name, h.world.sites[site].custom_name);
    EXPECT_EQ(back.sites[other].custom_name, h.world.sites[other].custom_name);

    EXPECT_FALSE(h.world.rename_site(-1, "x"));
    EXPECT_FALSE(h.world.rename_site(static_cast<int32_t>(h.world.sites.size()), "x"));
}

TEST(UnitInspector, FinishWireFeedAndDecommission) {
    UiHarness h(HarnessGame::Sandbox);
    // A role with a material input that is not harvested from a source.
    int32_t role = -1;
    for (const RoleSpec& r : h.world.catalog.roles) {
        if (!r.inputs.empty() && !r.inputs[0].is_synthetic && r.inputs[0].link_kind == LinkKind::MATERIAL) {
            role = r.index;
            break;
        }
    }
    ASSERT_GE(role, 0);
    const int32_t site = h.world.place_site({EndpointKind::ROLE, role}, h.world.base_x - 3.0f, h.world.base_y + 2.0f, false);
    h.world.instant_build = false;
    h.world.sites[site].built = false;   // half built
    h.world.sites[site].build_progress = 0.4f;
    select_site(h, site);
    ASSERT_TRUE(click_text(h, "[COMPLETE CONSTRUCTION IMMEDIATELY]"));
    EXPECT_TRUE(h.world.sites[site].built);
    EXPECT_FLOAT_EQ(h.world.sites[site].build_progress, 1.0f);
    h.frame();
    EXPECT_FALSE(find_text("CONSTRUCTION PROGRESS").found);

    ASSERT_TRUE(click_text(h, "[E] Wire Out"));
    EXPECT_TRUE(h.ui->wiring_mode);
    EXPECT_EQ(h.ui->wire_source_node, site);
    EXPECT_EQ(h.ui->wire_feed_target_node, -1);
    EXPECT_EQ(h.ui->selected_node, -1);
    h.frame();
    EXPECT_EQ(card("###UnitInspectorCard")->Active, false);

    h.ui->wiring_mode = false;
    h.ui->wire_source_node = -1;
    select_site(h, site);
    ASSERT_TRUE(click_text(h, "Feed", true));
    EXPECT_TRUE(h.ui->wiring_mode);
    EXPECT_EQ(h.ui->wire_source_node, -1);
    EXPECT_EQ(h.ui->wire_feed_target_node, site);
    EXPECT_EQ(h.ui->wire_target_pin, h.world.inputs_of(site)[0].good);
    EXPECT_EQ(h.ui->selected_node, -1);

    h.ui->wiring_mode = false;
    h.ui->wire_feed_target_node = -1;
    h.world.connect_sites(find_site(h.world, [site](const SiteNode& s) { return s.id != site; }), site);
    select_site(h, site);
    ASSERT_TRUE(scroll_card_to(h, "###UnitInspectorCard", "Decommission Node"));
    ASSERT_TRUE(click_text(h, "Decommission Node"));
    EXPECT_TRUE(is_decommissioned(h.world.sites[site]));
    EXPECT_EQ(h.ui->selected_node, -1);
    for (const RouteWire& r : h.world.routes) EXPECT_TRUE(r.from_site != site && r.to_site != site);
}

// Decommissioning a store on a paused game shows at once on the sites that fed it, as the same
// removal in play shows them (a feeder with nowhere to send its output spills and says so).
TEST(UnitInspector, DecommissionShowsAtOnceOnTheSitesWiredToTheRemovedOne) {
    UiHarness h(HarnessGame::Sandbox);
    h.ui->paused = true;
    int32_t store = -1, feeder = -1;
    for (const RouteWire& r : h.world.routes)
        if (h.world.sites[static_cast<size_t>(r.to_site)].kind == EndpointKind::STOCK) {
            store = r.to_site;
            feeder = r.from_site;
            break;
        }
    ASSERT_GE(store, 0);
    const ColonyWorld before = h.world;
    ColonyWorld twin = h.world;
    ASSERT_TRUE(twin.remove_site_in_play(store));
    select_site(h, store);
    ASSERT_TRUE(scroll_card_to(h, "###UnitInspectorCard", "Decommission Node"));
    ASSERT_TRUE(click_text(h, "Decommission Node"));
    ASSERT_TRUE(is_decommissioned(h.world.sites[static_cast<size_t>(store)]));
    const auto reading = [](const ColonyWorld& w, int32_t s) {
        const SiteState& st = w.state_of(s);
        return std::string(w.status_word(s)) + " " + w.status_tag(s) + " " + std::to_string(st.output_rate);
    };
    EXPECT_EQ(reading(h.world, feeder), reading(twin, feeder));
    EXPECT_NE(reading(h.world, feeder), reading(before, feeder)) << "the removal changes what its feeder shows";
    EXPECT_EQ(h.world.hours_elapsed, before.hours_elapsed);
}

// ---- Signals changed on a paused game ----

// Every site's gate, and whether each built role switched on shows itself gated off.
struct Gates {
    std::vector<uint8_t> open;
    std::vector<uint8_t> shown_gated;
    bool operator==(const Gates&) const = default;
};

Gates gates_of(const ColonyWorld& w) {
    Gates g;
    for (size_t i = 0; i < w.sites.size(); ++i) {
        const int32_t s = static_cast<int32_t>(i);
        g.open.push_back(w.state_of(s).gate_open ? 1 : 0);
        g.shown_gated.push_back(w.status_word(s) == "GATED OFF (SIGNAL)" ? 1 : 0);
    }
    return g;
}

int32_t site_labelled(const ColonyWorld& w, const std::string& label) {
    for (const SiteNode& s : w.sites)
        if (s.label == label) return s.id;
    return -1;
}

// The sandbox's comparator reads the cistern and holds the windlass's gate; here it is wired to
// the log splitter as well, and an hour on, paused, it holds both shut. Each change that reaches
// its signal, made as the player makes it (in the unit inspector, at the console), shows at once
// on every gate it reaches: each gate as the next hour's signal step sets it and each status with
// its gate. It passes no time and moves no goods: the next hour runs as a twin's that made the
// change without a refresh (only its readouts refreshed).
TEST(SignalsOnAPausedGame, AChangeSetsTheGatesItReachesAsTheNextHourWill) {
    UiHarness h(HarnessGame::Sandbox);
    h.ui->paused = true;
    ColonyWorld& w = h.world;
    for (int k = 0; k < 4; ++k) w.tick_hour();
    const int32_t comparator = site_labelled(w, "RESERVOIR_LOW_COMPARATOR");
    const int32_t cistern = site_labelled(w, "POTABLE_WATER_CISTERN");
    const int32_t windlass = site_labelled(w, "WINDLASS_TURNER");
    const int32_t splitter = site_labelled(w, "LOG_SPLITTER");
    const int32_t feller = site_labelled(w, "FELLER");
    ASSERT_TRUE(comparator >= 0 && cistern >= 0 && windlass >= 0 && splitter >= 0 && feller >= 0);
    const std::string number = "#" + std::to_string(comparator + 1);
    const ColonyWorld start = w;

    using Act = std::function<void(UiHarness&)>;
    using Raw = std::function<void(ColonyWorld&)>;
    const auto route_between = [](const ColonyWorld& v, int32_t from, int32_t to) {
        for (const RouteWire& r : v.routes)
            if (r.from_site == from && r.to_site == to) return r.id;
        return -1;
    };
    const auto console = [](std::string line) { return [line](UiHarness& u) { testing::run_line(u.ui->terminal, line); }; };
    const auto click_on = [](int32_t site, std::string text) {
        return [site, text](UiHarness& u) {
            select_site(u, site);
            ASSERT_TRUE(scroll_card_to(u, "###UnitInspectorCard", text));
            ASSERT_TRUE(click_text(u, text));
        };
    };
    struct Change {
        const char* name;
        Raw arrange;   // before the hour that shuts the gates
        Act make;
        Raw twin;
        std::function<void(const ColonyWorld&)> expect;
    };
    const auto open = [](int32_t s) { return [s](const ColonyWorld& v) { EXPECT_TRUE(v.state_of(s).gate_open); }; };
    const auto shut = [](int32_t s) { return [s](const ColonyWorld& v) { EXPECT_FALSE(v.state_of(s).gate_open); }; };
    const std::vector<Change> changes = {
        {"the comparator decommissioned", nullptr, click_on(comparator, "Decommission Node"),
         [=](ColonyWorld& v) { v.remove_site(comparator); }, open(splitter)},
        {"its route to the splitter severed", nullptr,
         [=](UiHarness& u) {
             testing::run_line(u.ui->terminal, "sever " + std::to_string(route_between(u.world, comparator, splitter) + 1));
         },
         [=](ColonyWorld& v) { v.remove_route(route_between(v, comparator, splitter)); }, open(splitter)},
        {"the comparator isolated", nullptr, console("isolate " + number),
         [=](ColonyWorld& v) {
             for (size_t r = v.routes.size(); r-- > 0;)
                 if (v.routes[r].from_site == comparator || v.routes[r].to_site == comparator)
                     v.remove_route(static_cast<int32_t>(r));
         },
         open(windlass)},
        {"its Invert Gate box ticked", nullptr, click_on(comparator, "Invert Gate (< Threshold)"),
         [=](ColonyWorld& v) { v.sites[static_cast<size_t>(comparator)].invert_signal = true; }, open(splitter)},
        {"its threshold slid above the cistern's fill", nullptr,
         [=](UiHarness& u) { u.world.tune_sensor_in_play(comparator, 0.95f, false); },
         [=](ColonyWorld& v) { v.sites[static_cast<size_t>(comparator)].threshold = 0.95f; }, open(windlass)},
        {"the cistern's breaker opened in the inspector", nullptr, click_on(cistern, "Breaker Closed"),
         [=](ColonyWorld& v) { v.set_breaker(cistern, false); }, shut(comparator)},
        {"the cistern's valve shut", nullptr, console("valve #" + std::to_string(cistern + 1) + " shut"),
         [=](ColonyWorld& v) { v.set_breaker(cistern, false); }, shut(comparator)},
        {"a route wired from the comparator to the feller", nullptr,
         console("route " + number + " -> #" + std::to_string(feller + 1)),
         [=](ColonyWorld& v) { v.connect_sites(comparator, feller); }, shut(feller)},
        {"the cistern emptied by decree", nullptr, console("decree stock water -99999"),
         [=](ColonyWorld& v) { v.state_of(cistern).stock = 0.0f; }, open(splitter)},
        {"every store emptied by decree", nullptr, console("decree clearstock"),
         [=](ColonyWorld& v) {
             for (size_t i = 0; i < v.sites.size(); ++i) {
                 const int32_t s = static_cast<int32_t>(i);
                 for (PinBuffer& b : v.inputs_of(s)) b.amount = 0.0f;
                 for (PinBuffer& b : v.outputs_of(s)) b.amount = 0.0f;
                 if (v.sites[i].kind == EndpointKind::STOCK) v.state_of(s).stock = 0.0f;
             }
             std::fill(v.pins_found.begin(), v.pins_found.end(), 0.0f);
         },
         open(windlass)},
        {"the cistern filled by the supplies decree",
         [=](ColonyWorld& v) { v.sites[static_cast<size_t>(comparator)].threshold = 0.9f; }, console("decree supplies"),
         nullptr, shut(splitter)},
    };
    for (const Change& c : changes) {
        SCOPED_TRACE(c.name);
        w = start;
        h.ui->clear_selection();
        if (c.arrange) c.arrange(w);
        ASSERT_GE(w.connect_sites(comparator, splitter), 0);
        ASSERT_TRUE(is_signal_route(w.routes.back()));
        w.tick_hour();
        const ColonyWorld base = w;
        const Gates before = gates_of(base);
        c.make(h);
        EXPECT_EQ(w.hours_elapsed, base.hours_elapsed);
        const Gates shown = gates_of(w);
        EXPECT_NE(shown.open, before.open) << "the change reaches a gate";
        c.expect(w);
        // Each gate as the next hour sets it, each status with its gate.
        ColonyWorld next = w;
        next.tick_hour();
        EXPECT_EQ(shown.open, gates_of(next).open);
        for (size_t i = 0; i < w.sites.size(); ++i) {
            const SiteNode& s = w.sites[i];
            if (!s.built || !s.breaker_closed || is_decommissioned(s) || w.role_of(s) == nullptr) continue;
            EXPECT_EQ(shown.shown_gated[i], shown.open[i] ? 0 : 1) << "site #" << i + 1 << " " << w.status_word(static_cast<int32_t>(i));
        }
        if (c.twin) {
            ColonyWorld twin = base;
            c.twin(twin);
            twin.refresh_readouts();
            twin.tick_hour();
            EXPECT_EQ(testing::world_digest(next), testing::world_digest(twin));
        }
    }
}

TEST(UnitInspector, ScoutStationLaunchesFanOut) {
    UiHarness h(HarnessGame::Sandbox);
    const int32_t station = find_site(h.world, [](const SiteNode& s) { return s.is_scout_or_lookout; });
    ASSERT_GE(station, 0);
    const int32_t plain = find_site(h.world, [](const SiteNode& s) { return !s.is_scout_or_lookout; });
    select_site(h, plain);
    EXPECT_FALSE(find_text("[>> LAUNCH SCOUT EXPEDITION <<]").found);

    select_site(h, station);
    for (int launch = 0; launch < 2; ++launch) {
        const size_t parties = h.world.scouts.size();
        const float a = 1.8f * float(parties) + 0.4f * float(h.world.hours_elapsed);
        ASSERT_TRUE(click_text(h, "[>> LAUNCH SCOUT EXPEDITION <<]"));
        ASSERT_EQ(h.world.scouts.size(), parties + 1);
        const SiteNode& s = h.world.sites[station];
        EXPECT_NEAR(h.world.scouts.back().target_x, s.x + 26.0f * std::cos(a), 1e-3f);
        EXPECT_NEAR(h.world.scouts.back().target_y, s.y + 26.0f * std::sin(a), 1e-3f);
        EXPECT_FALSE(h.world.scouts.back().active);   // a one-off party
        h.frame();
    }
}

TEST(UnitInspector, GradeOffersTheTrackOnPlainPathsOnly) {
    UiHarness h(HarnessGame::Sandbox);
    int32_t route = -1;
    for (const RouteWire& r : h.world.routes)
        if (r.road_upgrade == RoadUpgrade::NONE) {
            route = r.id;
            break;
        }
    ASSERT_GE(route, 0);
    const int32_t site = h.world.routes[route].from_site;
    select_site(h, site);
    int plain = 0;
    for (const RouteWire& r : h.world.routes)
        if ((r.from_site == site || r.to_site == site) && r.road_upgrade == RoadUpgrade::NONE) ++plain;
    ASSERT_TRUE(click_text(h, "[Grade]", true)) << testing::all_screen_text();
    int after = 0;
    for (const RouteWire& r : h.world.routes)
        if ((r.from_site == site || r.to_site == site) && r.road_upgrade == RoadUpgrade::NONE) ++after;
    EXPECT_EQ(after, plain - 1);
    EXPECT_TRUE(find_text("#" + std::to_string(route + 1) + " -> [").found);

    // A new campaign does not allow the graded track yet.
    UiHarness c(HarnessGame::Campaign);
    ASSERT_FALSE(c.world.is_road_upgrade_unlocked(RoadUpgrade::GRADED_BARROW_TRACK));
    ASSERT_GE(c.world.sites.size(), 3u);
    const int32_t a = 0;
    ASSERT_GE(c.world.connect_sites(a, 2), 0);
    c.world.routes.back().road_upgrade = RoadUpgrade::NONE;
    select_site(c, a);
    EXPECT_TRUE(find_text("CONNECTED ROUTES & ROAD UPGRADES:").found);
    EXPECT_FALSE(find_text("[Grade]").found);
}

TEST(UnitInspector, StaleOrGoneSelectionsDrawNothingAndAreReset) {
    UiHarness h(HarnessGame::Sandbox);
    for (int32_t stale : {static_cast<int32_t>(h.world.sites.size()), static_cast<int32_t>(h.world.sites.size()) + 40, -7}) {
        h.ui->selected_node = stale;
        h.frame();
        EXPECT_EQ(h.ui->selected_node, -1) << stale;
    }
    const int32_t site = find_site(h.world, [](const SiteNode&) { return true; });
    h.world.remove_site(site);
    h.ui->selected_node = site;
    h.frame();
    EXPECT_EQ(h.ui->selected_node, -1);

    // While wiring the card hides and the selection stays.
    const int32_t other = find_site(h.world, [](const SiteNode&) { return true; });
    h.ui->selected_node = other;
    h.ui->wiring_mode = true;
    h.frame();
    EXPECT_EQ(h.ui->selected_node, other);
    EXPECT_FALSE(find_text("DIAGNOSTIC TRACE:").found);
}

TEST(UnitInspector, CardStandsBesideItsSubjectInsideTheMap) {
    UiHarness h(HarnessGame::Sandbox);
    const int32_t site = find_site(h.world, [](const SiteNode&) { return true; });
    select_site(h, site);
    ImGuiWindow* w = card("###UnitInspectorCard");
    ASSERT_NE(w, nullptr);
    const ImVec2 s = h.screen_of(h.world.sites[site].x, h.world.sites[site].y);
    EXPECT_FLOAT_EQ(w->Pos.x, s.x + 22.0f);   // to the right of a site in the middle of the map

    // Near the right edge it flips to the left; near the top it is held inside the map.
    h.ui->camera_x = h.world.sites[site].x - (h.ui->map_w * 0.5f - 30.0f) / h.ui->zoom;
    h.ui->camera_y = h.world.sites[site].y + (h.ui->map_h * 0.5f - 5.0f) / h.ui->zoom;
    h.frames(2);
    const ImVec2 e = h.screen_of(h.world.sites[site].x, h.world.sites[site].y);
    EXPECT_FLOAT_EQ(w->Pos.x, e.x - w->Size.x - 22.0f);
    EXPECT_FLOAT_EQ(w->Pos.y, h.ui->map_y + 10.0f);

    // The close button in the title bar deselects.
    const ImGuiStyle& st = ImGui::GetStyle();
    h.click(w->Pos.x + w->Size.x - st.FramePadding.x - 0.5f * ImGui::GetFontSize(),
            w->Pos.y + st.FramePadding.y + 0.5f * ImGui::GetFontSize());
    EXPECT_EQ(h.ui->selected_node, -1);
}

// ---- scout inspector ----

int32_t new_party(UiHarness& h) {
    const int32_t id = h.world.dispatch_scout(h.world.base_x + 30.0f, h.world.base_y - 12.0f, false);
    EXPECT_GE(id, 0);
    h.ui->selected_scout = id;
    h.frames(2);
    return id;
}

TEST(ScoutInspector, WaypointTakesAGridReferenceAndRefusesGarbage) {
    UiHarness h(HarnessGame::Sandbox);
    const int32_t id = new_party(h);
    ScoutExpedition& sc = h.world.scouts[id];
    sc.active = true;
    struct Case {
        const char* typed;
        bool taken;
    };
    const Case cases[] = {
        {"V21", true},
        {"k04", true},        // letters of either case
        {"NE2-C05", true},    // another sector
        {"zz99", false},
        {"V27", false},       // no such row
        {"N9999-A01", false}, // a cell far beyond the map
        {"   ", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        const float tx = sc.target_x, ty = sc.target_y;
        std::snprintf(h.ui->wp_buf, sizeof h.ui->wp_buf, "%s", c.typed);
        h.frame();
        ASSERT_TRUE(click_text(h, "[ORDER TO TILE]"));
        if (c.taken) {
            float x = 0.0f, y = 0.0f;
            GridCoords cell;
            ASSERT_TRUE(GridCoords::parse(c.typed, x, y, &cell));
            EXPECT_FLOAT_EQ(sc.target_x, x);
            EXPECT_FLOAT_EQ(sc.target_y, y);
            EXPECT_FALSE(sc.returning);
            EXPECT_FALSE(sc.active);
            EXPECT_EQ(h.ui->toast_text, "SCOUT [" + sc.name + "] DIRECTED TO " + cell.to_string());
            EXPECT_STREQ(h.ui->wp_buf, "");
            h.frame();
            EXPECT_TRUE(find_text("MISSION STATE: DIRECTED WAYPOINT VECTOR").found);
        } else {
            EXPECT_EQ(h.ui->toast_text, "INVALID TILE COORDINATE");
            EXPECT_EQ(sc.target_x, tx);
            EXPECT_EQ(sc.target_y, ty);
            EXPECT_STREQ(h.ui->wp_buf, c.typed);
        }
    }

    // Typed into the field and sent with Enter.
    h.ui->wp_buf[0] = '\0';
    h.frame();
    ASSERT_TRUE(click_text(h, "Tile (e.g. V21, K04)"));
    h.type("M13");
    h.tap(keys::kEnter);
    float x = 0.0f, y = 0.0f;
    ASSERT_TRUE(GridCoords::parse("M13", x, y));
    EXPECT_FLOAT_EQ(sc.target_x, x);
    EXPECT_FLOAT_EQ(sc.target_y, y);
    EXPECT_EQ(h.ui->toast_text, "SCOUT [" + sc.name + "] DIRECTED TO M13");
}

TEST(ScoutInspector, RecallResumeCameraAndTerminal) {
    UiHarness h(HarnessGame::Sandbox);
    const int32_t id = new_party(h);
    ScoutExpedition& sc = h.world.scouts[id];
    sc.x += 5.0f;   // on its way

    ASSERT_TRUE(click_text(h, "[<< RECALL SCOUT TO BASE CAMP <<]"));
    EXPECT_TRUE(sc.returning);
    EXPECT_FALSE(sc.active);
    EXPECT_EQ(sc.target_x, sc.home_x);
    EXPECT_EQ(sc.target_y, sc.home_y);
    EXPECT_EQ(h.ui->toast_text, "SCOUT [" + sc.name + "] RECALLED TO BASE");
    h.frame();
    EXPECT_TRUE(find_text("MISSION STATE: RETURNING TO BASE CAMP").found);

    ASSERT_TRUE(click_text(h, "[>> RESUME AUTONOMOUS EXPLORATION <<]"));
    EXPECT_FALSE(sc.returning);
    EXPECT_TRUE(sc.active);
    EXPECT_NEAR(std::hypot(sc.target_x - sc.x, sc.target_y - sc.y), 36.0f, 1e-3f);
    const float a = 2.2f * float(id) + 0.35f * float(h.world.hours_elapsed);
    EXPECT_NEAR(sc.target_x, sc.x + 36.0f * std::cos(a), 1e-3f);
    EXPECT_EQ(h.ui->toast_text, "SCOUT [" + sc.name + "] RESUMED AUTONOMOUS RECON");

    ASSERT_TRUE(click_text(h, "[TRACK CAM]"));
    EXPECT_EQ(h.ui->camera_x, sc.x);
    EXPECT_EQ(h.ui->camera_y, sc.y);
    h.frame();
    ASSERT_TRUE(click_text(h, "[BASE CAMP]"));
    EXPECT_EQ(h.ui->camera_x, sc.home_x);
    EXPECT_EQ(h.ui->camera_y, sc.home_y);
    h.frame();
    ASSERT_TRUE(click_text(h, "[QLM CLI]"));
    EXPECT_TRUE(h.ui->terminal.fullscreen);
    // The full-screen console gives its input line the keyboard.
    for (int k = 0; k < 4 && !h.io().WantTextInput; ++k) h.frame();
    EXPECT_TRUE(h.io().WantTextInput);
    EXPECT_FALSE(h.ui->terminal.focus_input_requested);
}

// A party whose journal has no room left (the journals of all parties hold what a save file
// keeps) says so on its card; with room again, the line goes.
TEST(ScoutInspector, AFullJournalShowsOnTheCard) {
    UiHarness h(HarnessGame::Sandbox);
    const int32_t id = new_party(h);
    const std::string line = "FIELD JOURNAL FULL: no new tiles noted until journals are debriefed at home";
    EXPECT_FALSE(testing::screen_has_text(line));
    std::vector<std::pair<int32_t, int32_t>>& journal = h.world.scouts[id].journal_tiles;
    for (int32_t i = 0; h.world.journal_room(id) > 0; ++i) journal.emplace_back(-90000 + i % 4096, i / 4096);
    h.frame();
    EXPECT_TRUE(testing::screen_has_text(line));
    journal.clear();
    h.frame();
    EXPECT_FALSE(testing::screen_has_text(line));
}

TEST(ScoutInspector, RenameLeadAndStaleParty) {
    UiHarness h(HarnessGame::Sandbox);
    const int32_t id = new_party(h);
    ScoutExpedition& sc = h.world.scouts[id];
    const std::string old = sc.name;
    EXPECT_TRUE(find_text("[" + old + "] SCOUT RECONNAISSANCE PARTY").found);

    ASSERT_TRUE(click_text(h, old, true));
    retype_and_enter(h, "Heron ##%d");
    EXPECT_EQ(sc.name, "Heron ##%d");
    h.frame();
    EXPECT_TRUE(find_text("[Heron ##%d] SCOUT RECONNAISSANCE PARTY").found);
    ASSERT_TRUE(click_text(h, "Heron ##%d", true));
    retype_and_enter(h, "");
    EXPECT_EQ(sc.name, "Heron ##%d");   // an empty name keeps the old one

    // A dead lead is replaced by the first living adult, who stays the lead.
    ASSERT_GE(sc.lead_person, 0);
    h.world.people[sc.lead_person].alive = false;
    int32_t first = -1;
    for (const Person& p : h.world.people)
        if (p.alive && !p.child) {
            first = p.id;
            break;
        }
    h.frame();
    EXPECT_EQ(sc.lead_person, first);
    EXPECT_TRUE(find_text("SURVEY LEAD: " + h.world.people[first].name).found);

    h.ui->selected_scout = static_cast<int32_t>(h.world.scouts.size()) + 3;
    h.frame();
    EXPECT_EQ(h.ui->selected_scout, -1);
    EXPECT_FALSE(find_text("SCOUT RECONNAISSANCE PARTY").found);
}

// Parties are numbered by their place in the list and move down a number behind every party that
// disbands, and a new party's id and name are made from the number of parties, so they come round
// again. The card stays on the party clicked through the frame whose hour disbanded another one
// home before it, even beside a newer party of the same id and name, and closes in the frame
// whose hour disbanded the party itself.
TEST(ScoutInspector, TheCardStaysOnItsPartyWhenPartiesDisband) {
    UiHarness h(HarnessGame::Sandbox);
    ColonyWorld& w = h.world;
    h.ui->paused = true;
    h.ui->autosave_interval_hours = 0;
    h.ui->zoom = 26.0f;
    w.scouts.clear();   // the sandbox's standing party
    // One-off parties on their way to a far target, standing `dx` tiles east of home.
    const auto send = [&](float dx) {
        const int32_t k = w.dispatch_scout(w.base_x + 60.0f, w.base_y - 40.0f, false);
        EXPECT_EQ(k, static_cast<int32_t>(w.scouts.size()) - 1);
        w.scouts[static_cast<size_t>(k)].x += dx;
        return k;
    };
    const auto click_party = [&](int32_t k) {
        const ScoutExpedition& sc = w.scouts[static_cast<size_t>(k)];
        h.ui->camera_x = sc.x;
        h.ui->camera_y = sc.y;
        h.frame();
        const ImVec2 p = h.screen_of(sc.x, sc.y);
        h.click(p.x, p.y);
        ASSERT_EQ(h.ui->selected_scout, k);
    };
    // Party k at home on its way back: the next hour disbands it.
    const auto bring_home = [&](int32_t k) {
        ScoutExpedition& sc = w.scouts[static_cast<size_t>(k)];
        sc.x = sc.home_x;
        sc.y = sc.home_y;
        sc.returning = true;
    };
    // One game hour, inside one frame.
    const auto hour_in_a_frame = [&] {
        const int32_t before = w.hours_elapsed;
        h.ui->paused = false;
        h.ui->sim_speed = 1;
        h.frame(0.5f);
        h.ui->paused = true;
        ASSERT_EQ(w.hours_elapsed, before + 1);
    };
    const auto card_of = [](const std::string& name) {
        return find_text("[" + name + "] SCOUT RECONNAISSANCE PARTY").found;
    };

    ASSERT_EQ(send(0.0f), 0);
    ASSERT_EQ(send(8.0f), 1);
    ASSERT_EQ(send(-8.0f), 2);
    ASSERT_EQ(w.scouts[1].name, "SCT-02");
    click_party(1);
    h.frame();
    ASSERT_TRUE(card_of("SCT-02"));

    // The first disbands: the second now stands at 0.
    bring_home(0);
    hour_in_a_frame();
    ASSERT_EQ(w.scouts.size(), 2u);
    EXPECT_EQ(h.ui->selected_scout, 0);
    EXPECT_TRUE(card_of("SCT-02"));
    EXPECT_FALSE(card_of("SCT-03"));

    // A new party takes the id and name of the third, which is then clicked; the second disbands.
    ASSERT_EQ(send(0.0f), 2);
    ASSERT_EQ(w.scouts[2].id, w.scouts[1].id);
    ASSERT_EQ(w.scouts[2].name, w.scouts[1].name);
    h.tap(keys::kEscape);
    ASSERT_EQ(h.ui->selected_scout, -1);
    click_party(1);
    bring_home(0);
    hour_in_a_frame();
    EXPECT_EQ(h.ui->selected_scout, 0);
    EXPECT_TRUE(card_of("SCT-03"));

    // The third disbands itself: no party is selected, though the new one has its id and name.
    bring_home(0);
    hour_in_a_frame();
    ASSERT_EQ(w.scouts.size(), 1u);
    EXPECT_EQ(h.ui->selected_scout, -1);
    EXPECT_FALSE(find_text("SCOUT RECONNAISSANCE PARTY").found);
}

}  // namespace
}  // namespace colony
