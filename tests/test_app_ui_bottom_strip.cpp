// The bottom strip's ledger plot and the geological cross-section of a route profile.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "ui_harness.h"
#include "ui_plot.h"

namespace colony {
namespace {

using testing::HarnessGame;
using testing::UiHarness;

TEST(UiBottomStrip, SparkPlotShowsTheThreeSupplyLines) {
    UiHarness h;
    plot::PlotRecorder rec;
    plot::set_plot_recorder(&rec);
    h.frames(2);
    plot::set_plot_recorder(nullptr);
    const plot::PlotInfo* spark = nullptr;
    for (const plot::PlotInfo& p : rec.plots) {
        if (p.title == "##ColonySpark") spark = &p;
    }
    ASSERT_NE(spark, nullptr);
    EXPECT_FALSE(spark->title_shown);
    EXPECT_TRUE(spark->y_label_shown);
    EXPECT_EQ(spark->series_count, 3);
    EXPECT_EQ(spark->legend_entries, 3);
    // Inside the strip, in its left part (the ledger is 46 % of the width).
    EXPECT_GE(spark->frame_min.y, h.ui->display_h - h.ui->bottom_strip_h);
    EXPECT_LE(spark->frame_max.y, h.ui->display_h);
    EXPECT_LE(spark->frame_max.x, 0.46f * h.ui->display_w + 8.0f);
}

// The ledger's numbers keep bounded fields at any reading: with a colony at the limits of a game
// and reserves and days of supply as large as a float holds, each amount prints at most eight
// characters wide; the line of amounts wraps once at most and the spark plot keeps its room.
TEST(UiBottomStrip, LedgerNumbersAtTheLimitsKeepTheirFields) {
    UiHarness h;
    auto spark_height = [&h] {
        plot::PlotRecorder rec;
        plot::set_plot_recorder(&rec);
        h.frames(2);
        plot::set_plot_recorder(nullptr);
        for (const plot::PlotInfo& p : rec.plots)
            if (p.title == "##ColonySpark") return p.frame_max.y - p.frame_min.y;
        return -1.0f;
    };
    const float ordinary = spark_height();
    ASSERT_GT(ordinary, 36.0f);

    ColonyWorld& w = h.world;
    const float huge = std::numeric_limits<float>::max();
    w.alive_count = w.able_count = w.idle_count = 50000;
    w.water_reserve_l = w.food_reserve_kcal = w.fuel_reserve = w.timber_reserve = w.tool_reserve = huge;
    for (HistorySeries row : {HistorySeries::WATER_DAYS, HistorySeries::FOOD_DAYS, HistorySeries::FUEL_DAYS})
        w.history[static_cast<size_t>(row)][static_cast<size_t>(w.history_index)] = huge;
    const float one_line = ImGui::GetTextLineHeightWithSpacing();
    EXPECT_GE(spark_height(), ordinary - one_line - 0.5f);
    EXPECT_TRUE(testing::screen_has_text("WATER: >9999999L (>999d) | KCAL: >9999999k (>999d)"));

    w.water_reserve_l = w.fuel_reserve = -huge;
    w.food_reserve_kcal = std::numeric_limits<float>::quiet_NaN();
    EXPECT_GE(spark_height(), ordinary - one_line - 0.5f);
    EXPECT_TRUE(testing::screen_has_text("WATER: <-9999999L"));
    EXPECT_TRUE(testing::screen_has_text("KCAL: --k"));
}

// Draws the cross-section of a profile into a window of its own and counts what it drew.
struct Section {
    int vertices = 0;
    bool finite = true;
};

Section draw_section(UiHarness& h, const RouteProfileSummary& profile, int theme = 0) {
    ImGui::SetCurrentContext(h.context);
    ImGui::GetIO().DisplaySize = ImVec2(float(h.width), float(h.height));
    ImGui::NewFrame();
    h.ui->theme = theme;
    ImGui::SetNextWindowPos(ImVec2(10, 10));
    ImGui::SetNextWindowSize(ImVec2(700, 300));
    ImGui::Begin("section", nullptr, ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoBackground);
    ImDrawList* dl = ImGui::GetWindowDrawList();
    const int before = dl->VtxBuffer.Size;
    h.ui->render_halvory_cross_section_canvas(profile, 20, 20, 600, 200);
    Section s;
    s.vertices = dl->VtxBuffer.Size - before;
    for (int i = before; i < dl->VtxBuffer.Size; ++i) {
        s.finite = s.finite && std::isfinite(dl->VtxBuffer[i].pos.x) && std::isfinite(dl->VtxBuffer[i].pos.y);
    }
    ImGui::End();
    ImGui::Render();
    return s;
}

CrossSectionSample sample(float ground, float grade = 0.0f) {
    CrossSectionSample c;
    c.ground_m = ground;
    c.water_table_m = ground - 10.0f;
    c.shale_top_m = ground - 20.0f;
    c.limestone_top_m = ground - 40.0f;
    c.grade_pct = grade;
    return c;
}

TEST(UiBottomStrip, CrossSectionDrawsTheFrameAloneForFewerThanTwoSamples) {
    UiHarness h(HarnessGame::None, false);
    RouteProfileSummary profile;
    const Section empty = draw_section(h, profile);
    profile.samples.push_back(sample(100));
    const Section one = draw_section(h, profile);
    EXPECT_GT(empty.vertices, 0);
    EXPECT_EQ(one.vertices, empty.vertices);

    profile.samples.push_back(sample(120, 20));
    const Section two = draw_section(h, profile);
    profile.samples.push_back(sample(130, 5));
    const Section three = draw_section(h, profile, 1);
    EXPECT_GT(two.vertices, empty.vertices);
    EXPECT_GT(three.vertices, two.vertices);   // one more column of strata and one more segment
}

TEST(UiBottomStrip, CrossSectionSurvivesWildSamples) {
    UiHarness h(HarnessGame::None, false);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    RouteProfileSummary profile;
    for (float g : {nan, inf, -inf, 1e30f, -1e30f, 20.0f, 500.0f}) {
        CrossSectionSample c = sample(g, g);
        c.water_table_m = nan;
        profile.samples.push_back(c);
    }
    const Section s = draw_section(h, profile);
    EXPECT_TRUE(s.finite);
    EXPECT_GT(s.vertices, 0);
}

}  // namespace
}  // namespace colony
