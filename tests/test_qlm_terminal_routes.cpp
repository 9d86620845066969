// Console route verbs as transcripts: route (new, duplicate, reverse, refused pair), sever by number and by pair, isolate.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "qlm_terminal.h"
#include "ui_harness.h"
#include "world.h"
#include "world_fixture.h"

namespace colony {
namespace {

using testing::run_line;
using V = std::vector<std::string>;

// The fixture colony: #1 aquifer, #2 well, #3 kettle, #4 cistern, #5 feller, #6 log splitter.
struct RouteConsole : ::testing::Test {
    ColonyWorld w;
    QLMTerminal t;
    void SetUp() override {
        testing::load_fixture(w);
        testing::add_six_sites(w);
        // Custom names on #2 and #3 let lines say Well and Kettle; the other sites show their
        // callsigns, which tag gives.
        w.sites[1].custom_name = "Well";
        w.sites[2].custom_name = "Kettle";
        t.init(&w);
    }
    // The one reply line of a command (its echo dropped).
    std::string reply(const std::string& line) {
        V out = run_line(t, line);
        // Every command here must answer with exactly one line after its echo. Otherwise the test
        // fails and the helper returns an empty reply, so the caller's comparison fails instead of
        // reading past the end.
        EXPECT_EQ(out.size(), 2u) << line;
        return out.size() == 2 ? out[1] : std::string();
    }
    // Takes the 0-based index, so site #n is tag(n - 1).
    std::string tag(int site) const { return w.sites[size_t(site)].callsign; }
};

TEST_F(RouteConsole, RouteWiresNewPairsAndRefusesTheRest) {
    const std::string duplicate =
        "[ERR] Failed to establish route: physical pins incompatible or duplicate connection.";
    // The canonical link of the catalog is the best tier; an unrelated pair gets the improvised pass.
    EXPECT_EQ(reply("route #2 -> #3"), "[OK] Route #1 established [Well -> Kettle] (Tier 0: RAW_WA-B, Eff: 100.0%)");
    EXPECT_EQ(t.log[1].color, QLMColor::Success);
    // The same pair named by words, or with the arrow unspaced, is a duplicate, so only one route
    // exists afterwards.
    EXPECT_EQ(reply("route Well -> Kettle"), duplicate);
    EXPECT_EQ(reply("route #2->#3"), duplicate);
    EXPECT_EQ(w.routes.size(), 1u);
    // The reverse direction is a new pair. The short verb r works and so does a separate =>; this
    // pair gets tier 3 at 90%.
    EXPECT_EQ(reply("r #3 => #2"), "[OK] Route #2 established [Kettle -> Well] (Tier 3: POTA~SUB, Eff: 90.0%)");
    EXPECT_EQ(reply("route #5->#6 --medium PIPE"),
              "[OK] Route #3 established [" + tag(4) + " -> " + tag(5) + "] (Tier 0: TIMBER-W, Eff: 100.0%)");
    // Cistern to feller has no link of its own, so it falls to the improvised tier 5 at 65%.
    EXPECT_EQ(reply("route #4 -> #5"),
              "[OK] Route #4 established [" + tag(3) + " -> " + tag(4) + "] (Tier 5: AUX-PASS, Eff: 65.0%)");
    ASSERT_EQ(w.routes.size(), 4u);
    // Routes store 0-based site indices: #5 is 4 and #6 is 5.
    EXPECT_EQ(w.routes[2].from_site, 4);
    EXPECT_EQ(w.routes[2].to_site, 5);

    struct Case {
        const char* line;
        std::string reply;
    };
    // Extra words fail the arrow check. A quoted name matches regardless of case, so well and
    // 'WELL' are one site. The source is looked up first, so when both ends are unknown the source
    // is named.
    const Case errors[] = {
        {"route", "[ERR] Usage: route <src> -> <dst> [--medium <type>]"},
        {"route #1 #2", "[ERR] Usage: route <src> -> <dst> [--medium <type>]"},
        {"route #1 - #2", "[ERR] Expected '->' operator between source and destination pins."},
        {"route 1=>2 #3 #4", "[ERR] Expected '->' operator between source and destination pins."},
        {"route #1 -> #1", "[ERR] Cannot connect a site to itself."},
        {"route well -> 'WELL'", "[ERR] Cannot connect a site to itself."},
        {"route nowhere -> #99", "[ERR] Source site 'nowhere' not found."},
        {"route #1 -> #99", "[ERR] Destination site '#99' not found."},
        {"route #0 -> #1", "[ERR] Source site '#0' not found."},
    };
    for (const Case& c : errors) EXPECT_EQ(reply(c.line), c.reply) << c.line;
    EXPECT_EQ(w.routes.size(), 4u);
}

// Removing index 3 takes out site #4. Routes with it as either end are refused naming it, no route
// is added and the world's log gets no entry.
TEST_F(RouteConsole, ARemovedSiteIsRefusedWithItsReason) {
    w.remove_site(3);
    const size_t log_lines = w.log.size();
    EXPECT_EQ(reply("route #3 -> #4"),
              "[ERR] Failed to establish route: site #4 [" + tag(3) + "] is decommissioned.");
    EXPECT_EQ(reply("route #4 -> Kettle"),
              "[ERR] Failed to establish route: site #4 [" + tag(3) + "] is decommissioned.");
    EXPECT_TRUE(w.routes.empty());
    EXPECT_EQ(w.log.size(), log_lines);
}

TEST_F(RouteConsole, SeverByNumberAndByPair) {
    testing::add_route(w, 0, 1, testing::make_mode("A", -1, 1.0f));
    testing::add_route(w, 1, 2, testing::make_mode("B", -1, 1.0f));
    testing::add_route(w, 2, 3, testing::make_mode("C", -1, 1.0f));
    const std::string missing = "[ERR] Route not found.";

    // Route ids follow list position: removing #2 moves C down to index 1 with id 1, shown as #2.
    EXPECT_EQ(reply("sever 2"), "[OK] Route #2 severed. Pins released.");
    ASSERT_EQ(w.routes.size(), 2u);
    EXPECT_EQ(w.routes[1].eval.code, "C");   // the former #3 is now #2
    EXPECT_EQ(w.routes[1].id, 1);
    EXPECT_EQ(reply("sever 3"), missing);
    // Zero, negatives, overflowing numbers, words and an empty name all get the plain not-found
    // reply and remove nothing.
    for (const char* line : {"sever 0", "sever -1", "sever abc", "sever -2147483648", "sever 2147483648",
                             "sever 99999999999999999999", "sever #", "sever ''"}) {
        EXPECT_EQ(reply(line), missing) << line;
    }
    EXPECT_EQ(w.routes.size(), 2u);
    // cut answers like sever, and #02x reads as route 2.
    EXPECT_EQ(reply("cut #02x"), "[OK] Route #2 severed. Pins released.");
    ASSERT_EQ(w.routes.size(), 1u);

    // The pair form: only "->", that direction only, words shown as received.
    EXPECT_EQ(reply("sever #1 => #2"), "[OK] Route #1 severed. Pins released.");   // the number wins
    EXPECT_TRUE(w.routes.empty());
    EXPECT_EQ(reply("sever #1 => #2"), missing);
    testing::add_route(w, 1, 2, testing::make_mode("B", -1, 1.0f));
    testing::add_route(w, 1, 2, testing::make_mode("B2", -1, 1.0f));
    // Two routes now run Well to Kettle. The pair form matches only that direction and only with
    // ->, and a lone name is no route number.
    EXPECT_EQ(reply("sever Kettle -> Well"), missing);
    EXPECT_EQ(reply("sever Well => Kettle"), missing);
    EXPECT_EQ(reply("sever kettle"), missing);
    // Names match regardless of case, and the reply shows them as typed.
    EXPECT_EQ(reply("unroute well -> KETTLE"), "[OK] Route between well and KETTLE severed.");
    ASSERT_EQ(w.routes.size(), 1u);
    // Of the two matching routes only the first, B, is removed.
    EXPECT_EQ(w.routes[0].eval.code, "B2");   // the first such route went
    // Site numbers in the pair form: with no route #2, the route from site #2 to site #3 goes.
    EXPECT_EQ(reply("sever #2 -> #3"), "[OK] Route between #2 and #3 severed.");
    EXPECT_TRUE(w.routes.empty());
    EXPECT_EQ(reply("sever #2 -> #3"), missing);
    EXPECT_EQ(reply("sever #9 -> #3"), missing);
    EXPECT_EQ(reply("sever"), "[ERR] Usage: sever <route_id> or sever <src> -> <dst>");
    // A route number reads as every verb's numbers do.
    testing::add_route(w, 0, 1, testing::make_mode("A", -1, 1.0f));
    testing::add_route(w, 1, 2, testing::make_mode("B", -1, 1.0f));
    // The hex form reads as 2 and the exponent form below as 1. Once B goes, A is route #1.
    EXPECT_EQ(reply("sever 0x2"), "[OK] Route #2 severed. Pins released.");
    EXPECT_EQ(reply("sever #1e0"), "[OK] Route #1 severed. Pins released.");
    EXPECT_TRUE(w.routes.empty());
}

TEST_F(RouteConsole, IsolateRemovesEveryRouteOfASiteOnce) {
    testing::add_route(w, 0, 1, testing::make_mode("A", -1, 1.0f));
    testing::add_route(w, 1, 2, testing::make_mode("B", -1, 1.0f));
    testing::add_route(w, 3, 4, testing::make_mode("C", -1, 1.0f));
    testing::add_route(w, 2, 1, testing::make_mode("D", -1, 1.0f));
    testing::add_route(w, 4, 5, testing::make_mode("E", -1, 1.0f));

    // Site #2 is an end of A, B and D, and each is removed once. The survivors C and E are
    // renumbered, E from 4 to 1.
    EXPECT_EQ(reply("isolate well"), "[OK] Site #2 [Well] isolated. 3 route(s) dismantled.");
    ASSERT_EQ(w.routes.size(), 2u);
    EXPECT_EQ(w.routes[0].eval.code, "C");
    EXPECT_EQ(w.routes[1].eval.code, "E");
    EXPECT_EQ(w.routes[1].id, 1);
    // Isolating a site with no routes left still succeeds, with a count of 0.
    EXPECT_EQ(reply("iso #2"), "[OK] Site #2 [Well] isolated. 0 route(s) dismantled.");
    EXPECT_EQ(reply("isolate #7"), "[ERR] Site '#7' not found.");
    EXPECT_EQ(reply("isolate"), "[ERR] Usage: isolate <site_id | name>");
    EXPECT_EQ(w.routes.size(), 2u);
}

// Without a world, sever and isolate give their not-found replies.
TEST(QLMTerminalRoutes, NoWorldAndTheSandbox) {
    QLMTerminal none;
    EXPECT_EQ(run_line(none, "sever 1"), (V{"> sever 1", "[ERR] Route not found."}));
    EXPECT_EQ(run_line(none, "isolate #1"), (V{"> isolate #1", "[ERR] Site '#1' not found."}));

    // On the sandbox: wire a pair that has no route yet, then cut it again by its number.
    testing::UiHarness h;
    ColonyWorld& w = h.world;
    int from = -1, to = -1;
    // Finds the first ordered pair of distinct sites with no route in that direction. The outer
    // test on from stops the search once the inner loop has set it.
    for (size_t a = 0; a < w.sites.size() && from < 0; ++a)
        for (size_t b = 0; b < w.sites.size(); ++b) {
            if (a == b) continue;
            bool wired = false;
            for (const RouteWire& r : w.routes) wired = wired || (r.from_site == int(a) && r.to_site == int(b));
            if (!wired) {
                from = int(a);
                to = int(b);
                break;
            }
        }
    ASSERT_GE(from, 0);
    const size_t before = w.routes.size();
    const std::string line = "route #" + std::to_string(from + 1) + " -> #" + std::to_string(to + 1);
    const V out = run_line(h.ui->terminal, line);
    ASSERT_EQ(out.size(), 2u);
    // Console site and route numbers are 1-based, so the new route is #before + 1.
    const std::string head = "[OK] Route #" + std::to_string(before + 1) + " established [" +
                             w.sites[size_t(from)].display_name() + " -> " + w.sites[size_t(to)].display_name() + "]";
    EXPECT_EQ(out[1].rfind(head, 0), 0u) << out[1];
    ASSERT_EQ(w.routes.size(), before + 1);
    // Severing by that number brings the count back.
    EXPECT_EQ(run_line(h.ui->terminal, "sever " + std::to_string(before + 1))[1],
              "[OK] Route #" + std::to_string(before + 1) + " severed. Pins released.");
    EXPECT_EQ(w.routes.size(), before);
}

}  // namespace
}  // namespace colony
