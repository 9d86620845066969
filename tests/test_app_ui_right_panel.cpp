// The right panel: header views, overlay toggles, every tab on empty, fresh and stricken colonies, plots, lists and locate clicks.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app_ui_panel_tabs.h"
#include "ui_harness.h"
#include "ui_plot.h"

namespace colony {
namespace {

using testing::click_item;
using testing::HarnessGame;
using testing::ProbeScope;
using testing::UiHarness;

const char* const kTabs[] = {"Somatic", "Resources", "Labor & Units", "Pathology", "Scouts & Crew", "Log"};

// Records every plot drawn while it lives.
struct PlotScope {
    plot::PlotRecorder rec;
    PlotScope() { plot::set_plot_recorder(&rec); }
    ~PlotScope() { plot::set_plot_recorder(nullptr); }
    PlotScope(const PlotScope&) = delete;
    PlotScope& operator=(const PlotScope&) = delete;
    std::vector<plot::PlotInfo> titled(const std::string& title) const {
        std::vector<plot::PlotInfo> out;
        for (const plot::PlotInfo& p : rec.plots) {
            if (p.title == title) out.push_back(p);
        }
        return out;
    }
};

// Opens a tab by clicking it; the frames give the interface no time. The tab bar lays its tabs
// out in the frame after they first appear, so two frames run before the click.
void open_tab(UiHarness& h, ProbeScope& probe, const char* tab) {
    h.dt = 0.0f;
    h.frames(2);
    ASSERT_TRUE(click_item(h, probe, std::string("tab:") + tab));
    h.frame();
}

// A sandbox in which a few colonists died of different causes, one is at risk, and a site was removed.
void strike_colony(ColonyWorld& w) {
    const DeathCause causes[] = {DeathCause::HYPOTHERMIA, DeathCause::STARVATION, DeathCause::SEPSIS};
    for (size_t k = 0; k < 3; ++k) {
        Person& p = w.people[k];
        p.alive = false;
        p.death_cause = causes[k];
        p.cause_text = "TEST CAUSE";
        w.deaths_by_cause[static_cast<size_t>(causes[k])] += 1;
        w.casualty_count += 1;
        w.alive_count -= 1;
    }
    w.people[5].core_temp_c = 34.0f;
    w.people[6].site = 100000;   // a site index that does not exist
    w.remove_site(1);
    for (int i = 0; i < 30; ++i) w.tick_hour();
}

TEST(UiRightPanel, EveryTabDrawsOnEmptyFreshAndStrickenColonies) {
    for (int variant = 0; variant < 3; ++variant) {
        UiHarness h(variant == 0 ? HarnessGame::None : HarnessGame::Sandbox);
        if (variant == 2) strike_colony(h.world);
        ProbeScope probe;
        for (int theme : {0, 1}) {
            h.ui->theme = theme;
            for (const char* tab : kTabs) {
                PlotScope plots;
                open_tab(h, probe, tab);
                probe.clear();
                h.frames(2);
                // What each tab shows of its own, as far as it is there to show.
                const std::string t = tab;
                if (t == "Somatic") {
                    EXPECT_GE(plots.titled(panel_history_plots()[0].title).size(), 2u);
                } else if (t == "Resources") {
                    EXPECT_GE(plots.titled(panel_history_plots()[4].title).size(), 2u);
                } else if (t == "Labor & Units") {
                    EXPECT_EQ(probe.has("unit:0"), !h.world.catalog.units.empty());
                } else if (t == "Scouts & Crew") {
                    EXPECT_TRUE(probe.has("dispatch_rim"));
                }
                if (t == "Log" && !h.world.log.empty()) {
                    EXPECT_TRUE(probe.has("log:" + std::to_string(h.world.log.size() - 1)));
                }
            }
        }
    }
}

// The history rows are rings; the plots draw them oldest to newest, and in the first week only
// the hours recorded so far. Each case writes the hour itself into the slot of every hour up to
// `hours` (the start's sample at slot 0 and in the rest of the ring), so the samples in time
// order must rise by one from the oldest to the newest.
TEST(UiRightPanel, HistoryPlotsRunOldestToNewest) {
    struct Case {
        int32_t hours;
        int expected_count;
        float oldest;
    };
    const Case cases[] = {{0, 2, 0.0f}, {1, 2, 0.0f}, {5, 6, 0.0f}, {166, 167, 0.0f}, {167, 168, 0.0f},
                          {168, 168, 1.0f}, {200, 168, 33.0f}, {1000, 168, 833.0f}};
    UiHarness h;
    ProbeScope probe;
    PlotScope plots;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hours);
        auto& ring = h.world.history[static_cast<size_t>(HistorySeries::ALIVE)];
        ring.fill(0.0f);
        for (int32_t hour = 0; hour <= c.hours; ++hour) ring[static_cast<size_t>(hour % kHistoryLength)] = float(hour);
        h.world.hours_elapsed = c.hours;
        h.world.history_index = c.hours % kHistoryLength;
        std::array<float, kHistoryLength> out{};
        const int n = history_in_time_order(h.world, HistorySeries::ALIVE, out);
        ASSERT_EQ(n, c.expected_count);
        EXPECT_EQ(out[0], c.oldest);
        EXPECT_EQ(out[size_t(n - 1)], float(c.hours));
        for (int k = 1; k < n; ++k) EXPECT_LE(out[size_t(k - 1)], out[size_t(k)]) << "a cliff at " << k;

        // The Somatic tab and the ledger's spark line draw as many samples.
        plots.rec.plots.clear();
        open_tab(h, probe, "Somatic");
        const std::vector<plot::PlotInfo> drawn = plots.titled(panel_history_plots()[0].title);
        ASSERT_FALSE(drawn.empty());
        EXPECT_EQ(drawn.back().sample_count, c.expected_count);
        const std::vector<plot::PlotInfo> spark = plots.titled("##ColonySpark");
        ASSERT_FALSE(spark.empty());
        EXPECT_EQ(spark.back().sample_count, c.expected_count);
    }
}

TEST(UiRightPanel, PlotsAreFlatAfterANewGameAndSizedForTheDisplay) {
    UiHarness h;
    ProbeScope probe;
    PlotScope plots;
    open_tab(h, probe, "Somatic");
    open_tab(h, probe, "Resources");
    const HistoryPlotSpec* specs = panel_history_plots();
    for (int k = 0; k < kPanelPlotCount; ++k) {
        std::vector<plot::PlotInfo> drawn = plots.titled(specs[k].title);
        ASSERT_FALSE(drawn.empty()) << specs[k].title;
        const plot::PlotInfo& p = drawn.back();
        EXPECT_TRUE(p.all_flat) << specs[k].title;
        EXPECT_EQ(p.legend_entries, specs[k].line_count);
        EXPECT_TRUE(p.y_label_shown);
        // 1920 x 1080: the shared plot height is at its upper bound.
        EXPECT_FLOAT_EQ(p.frame_max.y - p.frame_min.y, 145.0f);
        EXPECT_GE(p.frame_max.x - p.frame_min.x, 120.0f);
    }
    std::vector<plot::PlotInfo> spark = plots.titled("##ColonySpark");
    ASSERT_FALSE(spark.empty());
    EXPECT_TRUE(spark.back().all_flat);

    // A day later the colony has moved: some plot is no longer flat.
    for (int i = 0; i < 24; ++i) h.world.tick_hour();
    plots.rec.plots.clear();
    open_tab(h, probe, "Somatic");
    open_tab(h, probe, "Resources");
    bool any_moving = false;
    for (const plot::PlotInfo& p : plots.rec.plots) any_moving = any_moving || !p.all_flat;
    EXPECT_TRUE(any_moving);

    // The smallest display: plots at their lower bound of 78 px, the spark plot no smaller than 120 x 36.
    h.width = 500;
    h.height = 400;
    plots.rec.plots.clear();
    open_tab(h, probe, "Somatic");
    h.frames(2);
    std::vector<plot::PlotInfo> small = plots.titled(specs[0].title);
    ASSERT_FALSE(small.empty());
    EXPECT_FLOAT_EQ(small.back().frame_max.y - small.back().frame_min.y, 78.0f);
    EXPECT_GE(small.back().frame_max.x - small.back().frame_min.x, 120.0f);
    spark = plots.titled("##ColonySpark");
    ASSERT_FALSE(spark.empty());
    EXPECT_GE(spark.back().frame_max.x - spark.back().frame_min.x, 120.0f);
    EXPECT_GE(spark.back().frame_max.y - spark.back().frame_min.y, 36.0f);
}

TEST(UiRightPanel, HeaderViewsAxisAndOverlayToggles) {
    UiHarness h;
    ProbeScope probe;
    h.dt = 0.0f;
    h.frame();
    ASSERT_TRUE(click_item(h, probe, "axis:vert"));
    EXPECT_EQ(h.ui->transect_axis, static_cast<int32_t>(TransectAxis::Vertical));
    ASSERT_TRUE(click_item(h, probe, "axis:horiz"));
    EXPECT_EQ(h.ui->transect_axis, static_cast<int32_t>(TransectAxis::Horizontal));

    ASSERT_TRUE(click_item(h, probe, "header:expeditions"));
    EXPECT_EQ(h.ui->right_panel_header, static_cast<int32_t>(RightPanelHeader::Expeditions));
    h.frame();
    EXPECT_TRUE(probe.has("expedition_locate:0"));   // the sandbox sends one party out
    ASSERT_TRUE(click_item(h, probe, "header:transect"));
    EXPECT_EQ(h.ui->right_panel_header, static_cast<int32_t>(RightPanelHeader::Transect));

    const struct {
        const char* box;
        bool ControlRoomUI::*flag;
    } boxes[] = {{"Contours", &ControlRoomUI::show_contours},
                 {"Hydro", &ControlRoomUI::show_hydrography},
                 {"Biomes", &ControlRoomUI::show_biome_symbols},
                 {"Pins", &ControlRoomUI::show_pin_callouts},
                 {"Transect", &ControlRoomUI::show_survey_grid}};
    for (const auto& b : boxes) {
        const bool before = (*h.ui).*b.flag;
        ASSERT_TRUE(click_item(h, probe, b.box));
        EXPECT_EQ((*h.ui).*b.flag, !before) << b.box;
    }
}

TEST(UiRightPanel, ExpeditionViewDispatchesAndLocatesParties) {
    UiHarness h;
    ProbeScope probe;
    h.dt = 0.0f;
    h.world.scouts.clear();
    h.ui->right_panel_header = static_cast<int32_t>(RightPanelHeader::Expeditions);
    h.frame();
    ASSERT_TRUE(click_item(h, probe, "dispatch_new_scout"));
    ASSERT_EQ(h.world.scouts.size(), 1u);
    probe.clear();
    h.frame();
    EXPECT_FALSE(probe.has("dispatch_new_scout"));   // with a party out there is no dispatch button

    h.world.scouts[0].x = 33.0f;
    h.world.scouts[0].y = -21.0f;
    ASSERT_TRUE(click_item(h, probe, "expedition_locate:0"));
    EXPECT_FLOAT_EQ(h.ui->camera_x, 33.0f);
    EXPECT_FLOAT_EQ(h.ui->camera_y, -21.0f);
    EXPECT_EQ(h.ui->selected_scout, 0);
    // Only the camera moves: the "BUILD / WIRE HERE" ring is the commission tracker's.
    EXPECT_FLOAT_EQ(h.ui->locate_pulse_timer, 0.0f);
}

TEST(UiRightPanel, ListClicksSelectAndLocateOnlyWhatStillStands) {
    UiHarness h;
    ProbeScope probe;

    // A stockpile silo.
    open_tab(h, probe, "Resources");
    int32_t silo = -1;
    for (size_t i = 0; i < h.world.sites.size(); ++i) {
        if (h.world.sites[i].kind == EndpointKind::STOCK && probe.has("silo:" + std::to_string(i))) {
            silo = static_cast<int32_t>(i);
            break;
        }
    }
    ASSERT_GE(silo, 0);
    ASSERT_TRUE(click_item(h, probe, "silo:" + std::to_string(silo)));
    EXPECT_EQ(h.ui->selected_node, silo);
    EXPECT_FLOAT_EQ(h.ui->camera_x, h.world.sites[static_cast<size_t>(silo)].x);
    EXPECT_FLOAT_EQ(h.ui->camera_y, h.world.sites[static_cast<size_t>(silo)].y);
    // The lists only centre the camera; the "BUILD / WIRE HERE" ring is the commission tracker's.
    EXPECT_FLOAT_EQ(h.ui->locate_pulse_timer, 0.0f);

    // A scout party.
    open_tab(h, probe, "Scouts & Crew");
    ASSERT_FALSE(h.world.scouts.empty());
    h.ui->selected_node = 3;
    h.ui->selected_wire = 2;
    ASSERT_TRUE(click_item(h, probe, "scout:0"));
    EXPECT_EQ(h.ui->selected_scout, 0);
    EXPECT_EQ(h.ui->selected_node, -1);
    EXPECT_EQ(h.ui->selected_wire, -1);
    EXPECT_FLOAT_EQ(h.ui->camera_x, h.world.scouts[0].x);
    EXPECT_FLOAT_EQ(h.ui->locate_pulse_timer, 0.0f);

    // Log entries: one naming a standing site, one naming none, one naming a removed site.
    h.world.log.clear();
    h.world.push_log(3, 4, "ENTRY FOR SITE 4");
    h.world.push_log(3, -1, "ENTRY WITHOUT SITE");
    h.world.push_log(3, 999, "ENTRY FOR A SITE BEYOND THE LIST");
    h.world.push_log(2, 6, "ENTRY FOR SITE 6");
    ASSERT_TRUE(h.world.remove_site(6));
    open_tab(h, probe, "Log");
    h.ui->selected_node = -1;
    h.ui->camera_x = h.ui->camera_y = 0.5f;
    ASSERT_TRUE(click_item(h, probe, "log:0"));
    EXPECT_EQ(h.ui->selected_node, 4);
    EXPECT_FLOAT_EQ(h.ui->camera_x, h.world.sites[4].x);
    EXPECT_FLOAT_EQ(h.ui->locate_pulse_timer, 0.0f);
    for (int entry : {1, 2, 3}) {
        h.ui->selected_node = -1;
        h.ui->camera_x = 0.5f;
        ASSERT_TRUE(click_item(h, probe, "log:" + std::to_string(entry)));
        EXPECT_EQ(h.ui->selected_node, -1) << entry;
        EXPECT_FLOAT_EQ(h.ui->camera_x, 0.5f) << entry;
    }
    // Newest first: the last entry pushed is drawn on top.
    EXPECT_LT(probe.probe.items["log:3"].min.y, probe.probe.items["log:0"].min.y);
}

TEST(UiRightPanel, UnitMatrixOpensTheCompendiumAndDispatchFansOut) {
    UiHarness h;
    ProbeScope probe;
    open_tab(h, probe, "Labor & Units");
    ASSERT_TRUE(probe.has("unit:23"));
    // Each unit's button opens the role lexicon filtered to that unit, whatever page, filter or
    // search the compendium was left on.
    const Catalog& cat = h.world.catalog;
    for (size_t u = 0; u < cat.units.size(); ++u) {
        SCOPED_TRACE(cat.units[u].code);
        h.ui->show_compendium = false;
        h.ui->compendium_tab = static_cast<int32_t>(CompendiumTab::Buses);
        h.ui->role_unit_filter = int32_t((u + 5) % 24) + 1;
        std::snprintf(h.ui->role_search, sizeof h.ui->role_search, "%s", "pump");
        h.frame();
        ASSERT_TRUE(click_item(h, probe, "unit:" + std::to_string(u)));
        EXPECT_TRUE(h.ui->show_compendium);
        EXPECT_EQ(h.ui->compendium_tab, static_cast<int32_t>(CompendiumTab::RoleLexicon));
        EXPECT_STREQ(h.ui->role_search, "");
        int matches = 0;
        for (const RoleSpec& r : cat.roles) matches += r.unit_code == cat.units[u].code ? 1 : 0;
        EXPECT_GT(matches, 0);
        h.frames(2);
        EXPECT_TRUE(testing::screen_has_text("MATCHED: " + std::to_string(matches) + " / " +
                                             std::to_string(cat.roles.size()) + " ROLES"));
    }
    h.ui->show_compendium = false;

    open_tab(h, probe, "Scouts & Crew");
    const size_t before = h.world.scouts.size();
    ASSERT_TRUE(click_item(h, probe, "dispatch_rim"));
    ASSERT_EQ(h.world.scouts.size(), before + 1);
    ASSERT_TRUE(click_item(h, probe, "dispatch_rim"));
    ASSERT_EQ(h.world.scouts.size(), before + 2);
    // Successive parties head for different points of the rim.
    const ScoutExpedition& a = h.world.scouts[before];
    const ScoutExpedition& b = h.world.scouts[before + 1];
    EXPECT_TRUE(a.target_x != b.target_x || a.target_y != b.target_y);
}

TEST(UiRightPanel, LongListsDrawOnlyTheRowsInView) {
    UiHarness h;
    h.world.populate_colonists(1000);
    ASSERT_GE(h.world.people.size(), 1000u);
    ProbeScope probe;
    open_tab(h, probe, "Scouts & Crew");
    probe.clear();
    h.frame();
    int drawn = 0;
    for (size_t i = 0; i < h.world.people.size(); ++i) drawn += probe.has("roster:" + std::to_string(i));
    EXPECT_GT(drawn, 5);
    EXPECT_LT(drawn, 100);

    for (int i = 0; i < 390; ++i) h.world.push_log(3, -1, "A LINE OF THE LOG, LONG ENOUGH TO WRAP ONTO A SECOND LINE OF THE PANEL " + std::to_string(i));
    open_tab(h, probe, "Log");
    probe.clear();
    h.frame();
    drawn = 0;
    for (size_t i = 0; i < h.world.log.size(); ++i) drawn += probe.has("log:" + std::to_string(i));
    EXPECT_GT(drawn, 5);
    EXPECT_LT(drawn, 100);
    EXPECT_TRUE(probe.has("log:" + std::to_string(h.world.log.size() - 1)));   // the newest, on top
}

}  // namespace
}  // namespace colony
