// Console site verbs as transcripts: scout to a cell or a position (and refused destinations), rename, valve.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "qlm_terminal.h"
#include "ui_harness.h"
#include "world.h"
#include "world_fixture.h"

namespace colony {
namespace {

using testing::add_site;
using testing::run_line;
using V = std::vector<std::string>;

// The fixture colony: #1 well, #2 kettle, #3 cistern (removed in some tests).
struct SiteConsole : ::testing::Test {
    ColonyWorld w;
    QLMTerminal t;
    void SetUp() override {
        testing::load_fixture(w);
        add_site(w, EndpointKind::ROLE, "WELL_WINDLASS", 3.0f, 0.0f);
        add_site(w, EndpointKind::ROLE, "KETTLE_TENDER", 6.0f, 1.0f);
        add_site(w, EndpointKind::STOCK, "POTABLE_WATER_CISTERN", 9.0f, 2.0f);
        t.init(&w);
    }
    std::string reply(const std::string& line) {
        V out = run_line(t, line);
        EXPECT_EQ(out.size(), 2u) << line;
        return out.size() == 2 ? out[1] : std::string();
    }
};

TEST_F(SiteConsole, ScoutToACellOrAPosition) {
    EXPECT_EQ(reply("scout v21"), "[OK] Scout dispatched to Tile V21 (tx=85, ty=75).");
    ASSERT_EQ(w.scouts.size(), 1u);
    EXPECT_EQ(w.scouts[0].target_x, 85.0f);
    EXPECT_EQ(w.scouts[0].target_y, 75.0f);
    EXPECT_FALSE(w.scouts[0].active);   // disbanded when it comes home
    EXPECT_EQ(reply("sc NE2-c5 extra"), "[OK] Scout dispatched to Tile NE2-C05 (tx=415, ty=-605).");
    EXPECT_EQ(reply("scout -30.9 40.2"), "[OK] Scout dispatched to coordinates (-30, 40).");
    ASSERT_EQ(w.scouts.size(), 3u);
    EXPECT_EQ(w.scouts[2].target_x, -30.9f);
    EXPECT_EQ(w.scouts[2].target_y, 40.2f);
    EXPECT_EQ(reply("scout 10.7x -3.2 more"), "[OK] Scout dispatched to coordinates (10, -3).");
    EXPECT_EQ(w.scouts.size(), 4u);
    // Hexadecimal numbers read as every verb reads them.
    EXPECT_EQ(reply("scout 0x10 0x20"), "[OK] Scout dispatched to coordinates (16, 32).");
    ASSERT_EQ(w.scouts.size(), 5u);
    EXPECT_EQ(w.scouts[4].target_x, 16.0f);
    EXPECT_EQ(w.scouts[4].target_y, 32.0f);

    // With six parties out, the first is redirected; the reply is the same.
    EXPECT_EQ(reply("scout 2 2"), "[OK] Scout dispatched to coordinates (2, 2).");
    ASSERT_EQ(w.scouts.size(), 6u);
    EXPECT_EQ(reply("scout m13"), "[OK] Scout dispatched to Tile M13 (tx=-5, ty=-5).");
    ASSERT_EQ(w.scouts.size(), 6u);
    EXPECT_EQ(w.scouts[0].target_x, -5.0f);
    EXPECT_EQ(w.scouts[0].target_y, -5.0f);
    EXPECT_NE(w.log.back().text.find("REDIRECTED SCOUT [SCT-01] TO CHART (-5, -5)."), std::string::npos)
        << w.log.back().text;
}

TEST_F(SiteConsole, ScoutRefusesDestinationsItCannotReach) {
    const std::string invalid = "[ERR] Invalid scout destination. Use tile coordinate like 'V21'.";
    struct Case {
        const char* line;
        std::string reply;
    };
    const Case cases[] = {
        {"scout", "[ERR] Usage: scout <tile_id> (e.g. 'scout v21') or 'scout <tx> <ty>'"},
        {"scout 12", invalid},
        {"scout 12 abc", invalid},
        {"scout #3", invalid},
        {"scout Q27", invalid},
        {"scout \"\"", invalid},
        {"scout nan 5", invalid},
        {"scout 5 -inf", invalid},
        {"scout 1e39 0", invalid},
        {"scout 0 -1e39", invalid},
        {"scout 1e-50 5", invalid},    // too small for a float: no number, as too large is
        {"scout 5 -1e-40", invalid},
        // Readable, but beyond the map: the world refuses and the console says so.
        {"scout 200000 5", "[ERR] Invalid scout destination: (200000, 5) lies beyond the map."},
        {"scout 3 -1e30", "[ERR] Invalid scout destination: (3, -1000000015047466219876688855040) lies beyond the map."},
        {"scout E9999-A01", "[ERR] Invalid scout destination: (2599615, -125) lies beyond the map."},
    };
    for (const Case& c : cases) EXPECT_EQ(reply(c.line), c.reply) << c.line;
    EXPECT_TRUE(w.scouts.empty());
    EXPECT_TRUE(w.log.empty());
}

TEST_F(SiteConsole, RenameStoresTheNameAsTyped) {
    const std::string& well_tag = w.sites[0].callsign;
    struct Case {
        const char* line;
        std::string reply;
        std::string name;   // site #1's custom name afterwards
    };
    const Case cases[] = {
        {"rename #1 Deep Sump", "[OK] Site #1 callsign updated to \"Deep\".", "Deep"},
        {"rename #1 \"Deep Sump\"", "[OK] Site #1 callsign updated to \"Deep Sump\".", "Deep Sump"},
        {"name 'deep sump' Sump-2", "[OK] Site #1 callsign updated to \"Sump-2\".", "Sump-2"},
        {"rename sump_2 '  %s %n '", "[OK] Site #1 callsign updated to \"  %s %n \".", "  %s %n "},
        {"rename #1 \"\"", "[OK] Site #1 callsign updated to \"\".", ""},
        {"rename 1 'Brunnen \xC3\xBC'", "[OK] Site #1 callsign updated to \"Brunnen \xC3\xBC\".",
         "Brunnen \xC3\xBC"},
        {"rename #99 X", "[ERR] Site '#99' not found.", "Brunnen \xC3\xBC"},
        {"rename #1", "[ERR] Usage: rename <#site_id | name> \"<new_name>\"", "Brunnen \xC3\xBC"},
        {"rename", "[ERR] Usage: rename <#site_id | name> \"<new_name>\"", "Brunnen \xC3\xBC"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(reply(c.line), c.reply) << c.line;
        EXPECT_EQ(w.sites[0].custom_name, c.name) << c.line;
    }
    // A cleared name shows the callsign again.
    w.sites[0].custom_name.clear();
    EXPECT_EQ(w.sites[0].display_name(), well_tag);

    // A removed site is found by its number and renamed.
    w.remove_site(2);
    EXPECT_EQ(reply("rename #3 Old"), "[OK] Site #3 callsign updated to \"Old\".");
    EXPECT_EQ(w.sites[2].custom_name, "Old");

    // A name longer than 255 bytes (only a stored alias or rule text can pass one) is cut before
    // the character it would split.
    std::string long_name;
    for (int i = 0; i < 150; ++i) long_name += "\xC3\xA9";
    t.exec_single_command("rename #2 '" + long_name + "'");
    EXPECT_EQ(w.sites[1].custom_name, long_name.substr(0, 254));
}

// The valve is the site's breaker: what it says is what the next hour's production does.
TEST_F(SiteConsole, ValveOpensShutsAndTogglesTheBreaker) {
    struct Case {
        const char* line;
        std::string reply;
        bool open;   // site #2's breaker afterwards
    };
    const Case cases[] = {
        {"valve #2", "[OK] Site #2 gate is now SHUT.", false},
        {"valve #2", "[OK] Site #2 gate is now OPEN.", true},
        {"valve #2 OPEN", "[OK] Site #2 gate is now SHUT.", false},   // the words are case-sensitive
        {"valve #2 open", "[OK] Site #2 gate is now OPEN.", true},
        {"valve #2 open", "[OK] Site #2 gate is now OPEN.", true},
        {"valve #2 close", "[OK] Site #2 gate is now SHUT.", false},
        {"valve #2 shut", "[OK] Site #2 gate is now SHUT.", false},
        {"valve #2 toggle", "[OK] Site #2 gate is now OPEN.", true},
        {"valve #2 shut", "[OK] Site #2 gate is now SHUT.", false},
        {"valve #9 open", "[ERR] Site '#9' not found.", false},
        {"valve", "[ERR] Usage: valve <site_id | name> [open | shut | toggle]", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(reply(c.line), c.reply) << c.line;
        EXPECT_EQ(w.sites[1].breaker_closed, c.open) << c.line;
    }
    // The shut valve outlasts the hour and holds the kettle idle in it; the status report says so.
    w.tick_hour();
    EXPECT_FALSE(w.sites[1].breaker_closed);
    EXPECT_EQ(w.status_word(1), "PAUSED (MANUAL)");
    EXPECT_EQ(w.state_of(1).efficiency, 0.0f);
    const V shut = run_line(t, "status #2");
    ASSERT_GE(shut.size(), 4u);
    EXPECT_EQ(shut[3], "Status      : PAUSED (MANUAL) | Built: YES (100%) | Gate: SHUT");
    EXPECT_EQ(reply("valve #2 open"), "[OK] Site #2 gate is now OPEN.");
    w.tick_hour();
    EXPECT_NE(w.status_word(1), "PAUSED (MANUAL)");

}

// The valve's reply agrees with the site's status: an open valve under a signal that holds the
// gate shut says so, and a removed site stays shut whatever the valve is told (through a save).
TEST_F(SiteConsole, ValveRepliesWhatHoldsTheSiteAndLeavesARemovedSiteShut) {
    auto gate_line = [&](const char* site) {
        const V out = run_line(t, std::string("status ") + site);
        return out.size() >= 4 ? out[3].substr(out[3].find("Gate: ")) : std::string();
    };
    // A signal route from the cistern, switched off, holds the kettle's gate shut.
    testing::add_route(w, 2, 1, testing::make_mode("SIG-GATE", -1, 0.0f, 1.0f, LinkKind::SIGNAL));
    w.set_breaker(2, false);
    w.tick_hour();
    ASSERT_FALSE(w.state_of(1).gate_open);
    EXPECT_EQ(reply("valve #2 open"), "[WARN] Site #2 valve is now OPEN, but a signal holds its gate SHUT.");
    EXPECT_TRUE(w.sites[1].breaker_closed);
    EXPECT_EQ(gate_line("#2"), "Gate: SHUT");
    EXPECT_EQ(reply("valve #2 shut"), "[OK] Site #2 gate is now SHUT.");

    w.remove_site(2);
    for (const char* line : {"valve #3 open", "valve #3", "valve #3 shut"}) {
        EXPECT_EQ(reply(line), "[ERR] Site #3 is decommissioned: its gate stays SHUT.") << line;
        EXPECT_FALSE(w.sites[2].breaker_closed) << line;
        EXPECT_EQ(gate_line("#3"), "Gate: SHUT") << line;
    }
    // A save written before this rule may hold a removed site's valve open: it still reads shut.
    w.sites[2].breaker_closed = true;
    EXPECT_EQ(gate_line("#3"), "Gate: SHUT");
}

TEST(QLMTerminalSites, NoWorldAndTheSandbox) {
    QLMTerminal none;
    EXPECT_EQ(run_line(none, "scout v21"), V{"> scout v21"});
    EXPECT_EQ(run_line(none, "rename #1 X"), (V{"> rename #1 X", "[ERR] Usage: rename <#site_id | name> \"<new_name>\""}));
    EXPECT_EQ(run_line(none, "valve #1"), (V{"> valve #1", "[ERR] Usage: valve <site_id | name> [open | shut | toggle]"}));

    testing::UiHarness h;
    QLMTerminal& t = h.ui->terminal;
    const size_t parties = h.world.scouts.size();
    EXPECT_EQ(run_line(t, "scout v21"), (V{"> scout v21", "[OK] Scout dispatched to Tile V21 (tx=85, ty=75)."}));
    EXPECT_EQ(h.world.scouts.size(), parties < 6 ? parties + 1 : parties);
    EXPECT_EQ(run_line(t, "rename #1 'Deep Sump'")[1], "[OK] Site #1 callsign updated to \"Deep Sump\".");
    EXPECT_EQ(h.world.sites[0].display_name(), "Deep Sump");
    EXPECT_EQ(run_line(t, "status #1")[1], "----- SITE #1 [Deep Sump] -----");
    const bool breaker = h.world.sites[0].breaker_closed;
    run_line(t, "valve 'deep sump'");
    EXPECT_NE(h.world.sites[0].breaker_closed, breaker);
    h.frames(2);   // the interface draws on with the console's changes
}

}  // namespace
}  // namespace colony
