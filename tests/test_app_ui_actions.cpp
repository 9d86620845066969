// The interface's shared changes of state, made the way a player makes them: every way of starting a wire, the E key against the wire button, selections from the map and from the lists.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "ui_harness.h"

namespace colony {
namespace {

using testing::click_item;
using testing::click_text;
using testing::HarnessGame;
using testing::ProbeScope;
using testing::UiHarness;

// The sandbox, paused and with no party out, looking at quiet ground east of the colony where
// two sites of the test stand apart from every sandbox site and wire.
struct ActionFixture {
    UiHarness h{HarnessGame::Sandbox};
    ProbeScope probe;
    static constexpr float kX = 90.0f;
    static constexpr float kY = 0.0f;
    int32_t a = -1;
    int32_t b = -1;

    ActionFixture() {
        h.ui->autosave_interval_hours = 0;
        h.ui->paused = true;
        h.world.scouts.clear();
        a = h.world.place_site(EndpointRef{EndpointKind::ROLE, 0}, kX - 3.0f, kY, true);
        b = h.world.place_site(EndpointRef{EndpointKind::ROLE, 1}, kX + 3.0f, kY, true);
        h.ui->camera_x = kX;
        h.ui->camera_y = kY;
        h.ui->zoom = 26.0f;
        h.frames(2);
    }

    ImVec2 screen_of_site(int32_t i) const {
        const SiteNode& s = h.world.sites[static_cast<size_t>(i)];
        return h.ui->world_to_screen(s.x, s.y);
    }
    void click_site(int32_t i) {
        const ImVec2 p = screen_of_site(i);
        h.click(p.x, p.y);
    }
    ImVec2 empty_ground() const { return h.ui->world_to_screen(kX, kY - 4.0f); }

    // A wire begun from `a` with E, the wheel turned three notches down its list of modes, and
    // the wire cancelled with a right click: the state an earlier wire leaves behind.
    void wire_and_cancel() {
        click_site(a);
        h.tap(keys::kE);
        const ImVec2 g = empty_ground();
        for (int k = 0; k < 3; ++k) h.wheel(g.x, g.y, -1.0f);
        EXPECT_EQ(h.ui->wire_mode_index, 3);
        h.click(g.x, g.y, 1);
        ASSERT_FALSE(h.ui->wiring_mode);
    }
};

// Everything of the interface that wiring and selection set.
struct WiringState {
    bool wiring;
    int32_t source, feed_target, pin, mode_index, selected_node, selected_wire, selected_scout;
    bool operator==(const WiringState&) const = default;
};

WiringState state_of(const ControlRoomUI& ui) {
    return WiringState{ui.wiring_mode, ui.wire_source_node, ui.wire_feed_target_node, ui.wire_target_pin,
                       ui.wire_mode_index, ui.selected_node, ui.selected_wire, ui.selected_scout};
}

// How a failed expectation shows a state.
void PrintTo(const WiringState& s, std::ostream* os) {
    *os << (s.wiring ? "wiring" : "idle") << " source " << s.source << " feed " << s.feed_target << " pin " << s.pin
        << " mode " << s.mode_index << " site " << s.selected_node << " wire " << s.selected_wire << " scout "
        << s.selected_scout;
}

// ---- wiring ----

// The two controls of one toggle: the E key and the "[E] WIRE" button of the top bar.
enum class WireControl { Key, Button };

void press(ActionFixture& f, WireControl c) {
    if (c == WireControl::Key) {
        f.h.tap(keys::kE);
    } else {
        f.probe.clear();
        f.h.frame();
        ASSERT_TRUE(click_item(f.h, f.probe, "wire"));
    }
}

// The key and the button used to differ: the key left an earlier wire's mode (and, with no site
// selected, its feed target and good) in place, the button did not reset the mode. Both now
// begin afresh from the selected site, or from no site, and end the same way.
TEST(UiActions, TheEKeyAndTheWireButtonStartAndEndAlike) {
    for (bool with_selection : {true, false}) {
        std::vector<WiringState> started, ended;
        int32_t source = -1;
        for (WireControl c : {WireControl::Key, WireControl::Button}) {
            SCOPED_TRACE(std::string(c == WireControl::Key ? "key" : "button") +
                         (with_selection ? ", a site selected" : ", nothing selected"));
            ActionFixture f;
            f.wire_and_cancel();
            if (with_selection) {
                f.click_site(f.b);
                ASSERT_EQ(f.h.ui->selected_node, f.b);
                source = f.b;
            } else {
                const ImVec2 g = f.empty_ground();
                f.h.click(g.x, g.y);
                ASSERT_EQ(f.h.ui->selected_node, -1);
                // Left over by a write from outside the screens (a wire's own end always clears them).
                f.h.ui->wire_feed_target_node = f.a;
                f.h.ui->wire_target_pin = 1;
            }
            press(f, c);
            started.push_back(state_of(*f.h.ui));
            press(f, c);
            ended.push_back(state_of(*f.h.ui));
        }
        ASSERT_EQ(started.size(), 2u);
        EXPECT_EQ(started[0], started[1]);
        EXPECT_EQ(started[0], (WiringState{true, source, -1, -1, 0, -1, -1, -1}));
        EXPECT_EQ(ended[0], ended[1]);
        EXPECT_EQ(ended[0], (WiringState{false, -1, -1, -1, 0, -1, -1, -1}));
    }
}

// Every way of starting a wire from a selected site begins at the best mode, whatever the wheel
// chose for the wire before; all but Shift+click close the site's card.
TEST(UiActions, EveryWayOfStartingAWireBeginsAtTheBestMode) {
    struct Starter {
        const char* name;
        void (*start)(ActionFixture&);
        bool keeps_selection;
    };
    const Starter starters[] = {
        {"E key", [](ActionFixture& f) { press(f, WireControl::Key); }, false},
        {"[E] WIRE button", [](ActionFixture& f) { press(f, WireControl::Button); }, false},
        {"inspector [E] Wire Out",
         [](ActionFixture& f) {
             f.h.frames(2);
             ASSERT_TRUE(click_text(f.h, "[E] Wire Out"));
         },
         false},
        {"Shift+click",
         [](ActionFixture& f) {
             f.h.key_down(keys::kLeftShift);
             f.click_site(f.b);
             f.h.key_up(keys::kLeftShift);
         },
         true},
    };
    for (const Starter& s : starters) {
        SCOPED_TRACE(s.name);
        ActionFixture f;
        f.wire_and_cancel();
        f.click_site(f.b);
        ASSERT_EQ(f.h.ui->selected_node, f.b);
        s.start(f);
        EXPECT_TRUE(f.h.ui->wiring_mode);
        EXPECT_EQ(f.h.ui->wire_source_node, f.b);
        EXPECT_EQ(f.h.ui->wire_feed_target_node, -1);
        EXPECT_EQ(f.h.ui->wire_target_pin, -1);
        EXPECT_EQ(f.h.ui->wire_mode_index, 0);
        EXPECT_EQ(f.h.ui->selected_node, s.keeps_selection ? f.b : -1);
    }
}

// ---- selection ----

// The site of the first stock row the Resources tab draws (the list draws only the rows in view).
int32_t first_listed_stock(const ActionFixture& f) {
    for (size_t i = 0; i < f.h.world.sites.size(); ++i) {
        if (f.h.world.sites[i].kind == EndpointKind::STOCK && f.probe.has("silo:" + std::to_string(i))) {
            return static_cast<int32_t>(i);
        }
    }
    return -1;
}

// What a pick from a list selects: the expedition list's LOCATE and the stock list set their own
// kind and keep the other card (a site's and a party's card may show together); the Scouts & Crew
// roster picks its party alone, as a click on the map does.
TEST(UiActions, PickingFromAListSelectsAsEachListSays) {
    struct Pick {
        const char* name;
        RightPanelHeader header;
        const char* tab;   // the right panel's tab to open first, or null
        bool picks_scout;
        bool keeps_other;  // the kind picked first on the map stays selected
    };
    const Pick picks[] = {
        {"expedition LOCATE", RightPanelHeader::Expeditions, nullptr, true, true},
        {"Scouts & Crew row", RightPanelHeader::Transect, "Scouts & Crew", true, false},
        {"Resources stock row", RightPanelHeader::Transect, "Resources", false, true},
    };
    for (const Pick& p : picks) {
        SCOPED_TRACE(p.name);
        ActionFixture f;
        ScoutExpedition party;
        party.name = "SCT-77";
        party.x = party.target_x = ActionFixture::kX;
        party.y = party.target_y = ActionFixture::kY + 4.0f;
        f.h.world.scouts.push_back(party);
        f.h.ui->right_panel_header = static_cast<int32_t>(p.header);
        f.h.frame();

        // First the other kind, picked on the map: a site, or the party.
        if (p.picks_scout) {
            f.click_site(f.a);
            ASSERT_EQ(f.h.ui->selected_node, f.a);
        } else {
            const ImVec2 q = f.h.ui->world_to_screen(party.x, party.y);
            f.h.click(q.x, q.y);
            ASSERT_EQ(f.h.ui->selected_scout, 0);
        }
        f.probe.clear();
        f.h.frames(2);
        if (p.tab) {
            ASSERT_TRUE(click_item(f.h, f.probe, std::string("tab:") + p.tab));
            f.h.frames(2);
        }
        int32_t silo = -1;
        if (p.picks_scout) {
            ASSERT_TRUE(click_item(f.h, f.probe, p.tab ? "scout:0" : "expedition_locate:0"));
        } else {
            silo = first_listed_stock(f);
            ASSERT_GE(silo, 0);
            ASSERT_TRUE(click_item(f.h, f.probe, "silo:" + std::to_string(silo)));
        }
        if (p.picks_scout) {
            EXPECT_EQ(f.h.ui->selected_scout, 0);
            EXPECT_EQ(f.h.ui->selected_node, p.keeps_other ? f.a : -1);
        } else {
            EXPECT_EQ(f.h.ui->selected_node, silo);
            EXPECT_EQ(f.h.ui->selected_scout, p.keeps_other ? 0 : -1);
        }
        EXPECT_EQ(f.h.ui->selected_wire, -1);
    }
}

}  // namespace
}  // namespace colony
