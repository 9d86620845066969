// The line-plot module: range fitting, ticks, colours, layout of title, legend and axis label, and degenerate series.
#include <gtest/gtest.h>
#include <imgui.h>

#include <cmath>
#include <limits>
#include <set>
#include <vector>

#include "ui_plot.h"

namespace colony {
namespace {

using plot::PlotInfo;
using plot::Range;
using plot::Series;

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

// An ImGui context with one window filling an 800 x 600 display to draw plots into.
struct PlotCanvas {
    ImGuiContext* ctx = nullptr;
    PlotCanvas() {
        ctx = ImGui::CreateContext();
        ImGuiIO& io = ImGui::GetIO();
        io.IniFilename = nullptr;
        io.DisplaySize = ImVec2(800.0f, 600.0f);
        io.DeltaTime = 1.0f / 60.0f;
        io.Fonts->AddFontDefault();
        unsigned char* px = nullptr;
        int w = 0, h = 0;
        io.Fonts->GetTexDataAsRGBA32(&px, &w, &h);
    }
    ~PlotCanvas() { ImGui::DestroyContext(ctx); }
    PlotCanvas(const PlotCanvas&) = delete;
    PlotCanvas& operator=(const PlotCanvas&) = delete;

    template <class F>
    void draw(F f) {
        ImGui::NewFrame();
        ImGui::SetNextWindowPos(ImVec2(0, 0));
        ImGui::SetNextWindowSize(ImVec2(800, 600));
        ImGui::Begin("canvas", nullptr, ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoSavedSettings);
        f();
        ImGui::End();
        ImGui::Render();
    }

    // Every vertex and clip rectangle of the frame just rendered is a finite number.
    bool everything_finite() const {
        const ImDrawData* d = ImGui::GetDrawData();
        for (int l = 0; l < d->CmdListsCount; ++l) {
            const ImDrawList* dl = d->CmdLists[l];
            for (const ImDrawVert& v : dl->VtxBuffer) {
                if (!std::isfinite(v.pos.x) || !std::isfinite(v.pos.y)) return false;
            }
            for (const ImDrawCmd& c : dl->CmdBuffer) {
                if (!std::isfinite(c.ClipRect.x) || !std::isfinite(c.ClipRect.w)) return false;
            }
        }
        return true;
    }
};

Series series_of(const char* label, const std::vector<float>& v) {
    Series s;
    s.label = label;
    s.values = v.data();
    s.count = static_cast<int>(v.size());
    return s;
}

TEST(UiPlot, FitsTheRangeToEveryFiniteSample) {
    struct Case {
        const char* what;
        std::vector<float> a, b;
        double min, max;
    };
    const float big = std::numeric_limits<float>::max();
    const std::vector<Case> cases = {
        {"a 5 % margin each side", {0, 10, 5}, {}, -0.5, 10.5},
        {"both series count", {2, 3}, {-8, 1}, -8.55, 3.55},
        {"non-finite samples are skipped", {kNaN, 4, kInf, 6, -kInf}, {}, 3.9, 6.1},
        {"flat: half a unit each side", {5, 5, 5}, {}, 4.5, 5.5},
        {"flat large: 5 % of the value", {200, 200}, {kNaN}, 190.0, 210.0},
        {"flat zero", {0, 0, 0}, {}, -0.5, 0.5},
        {"no finite sample", {kNaN, kInf}, {}, 0.0, 1.0},
        {"empty series", {}, {}, 0.0, 1.0},
        {"the float range's ends", {-big, big}, {}, double(-big) * 1.1, double(big) * 1.1},
    };
    for (const Case& c : cases) {
        Series s[2] = {series_of("a", c.a), series_of("b", c.b)};
        const Range r = plot::fit_range(s, 2);
        EXPECT_NEAR(r.min, c.min, std::fabs(c.min) * 1e-6 + 1e-6) << c.what;
        EXPECT_NEAR(r.max, c.max, std::fabs(c.max) * 1e-6 + 1e-6) << c.what;
        EXPECT_TRUE(std::isfinite(r.min) && std::isfinite(r.max) && r.max > r.min) << c.what;
    }
    EXPECT_EQ(plot::fit_range(nullptr, 3).min, 0.0);
    Series null_values;
    null_values.count = 50;   // a count with no data behind it reads nothing
    EXPECT_EQ(plot::fit_range(&null_values, 1).max, 1.0);
}

TEST(UiPlot, TicksAreNiceStepsInsideTheRangeAndTheirText) {
    double step = 0.0;
    std::vector<double> t = plot::nice_ticks(Range{-0.5, 10.5}, 6, &step);
    EXPECT_EQ(step, 2.0);
    EXPECT_EQ(t, (std::vector<double>{0, 2, 4, 6, 8, 10}));

    // A short axis still gets two ticks.
    t = plot::nice_ticks(Range{2.7, 8.9}, 2, &step);
    EXPECT_GE(t.size(), 2u);
    for (double v : t) EXPECT_TRUE(v >= 2.7 && v <= 8.9);

    EXPECT_TRUE(plot::nice_ticks(Range{1, 1}, 5).empty());
    EXPECT_TRUE(plot::nice_ticks(Range{0, std::numeric_limits<double>::infinity()}, 5).empty());
    EXPECT_TRUE(plot::nice_ticks(Range{0, 1}, 0).empty());
    // A span below the values' own precision gives no ticks rather than an endless loop.
    EXPECT_TRUE(plot::nice_ticks(Range{1e17, 1e17 + 16}, 10).empty());

    EXPECT_EQ(plot::format_tick(2.5, 0.5), "2.5");
    EXPECT_EQ(plot::format_tick(40, 10), "40");
    EXPECT_EQ(plot::format_tick(0.25, 0.05), "0.25");
    EXPECT_EQ(plot::format_tick(-1e-17, 0.1), "0.0");
    EXPECT_EQ(plot::format_tick(-0.2, 1), "0");
    EXPECT_EQ(plot::format_tick(3e12, 1e12), "3e+12");
}

TEST(UiPlot, ColoursFollowTheThemeAndSeriesKeepApart) {
    // Vellum frame (0.89, 0.86, 0.78, 1) and legend text (0.11, 0.09, 0.08, 1) as bytes.
    EXPECT_EQ(plot::plot_colors(0).frame_bg, 227u | (219u << 8) | (199u << 16) | (255u << 24));
    EXPECT_EQ(plot::plot_colors(0).legend_text, 28u | (23u << 8) | (20u << 16) | (255u << 24));
    EXPECT_NE(plot::plot_colors(1).plot_bg, plot::plot_colors(0).plot_bg);
    // Any theme other than 0 is the dark one.
    EXPECT_EQ(&plot::plot_colors(7), &plot::plot_colors(1));
    EXPECT_EQ(&plot::plot_colors(-1), &plot::plot_colors(1));

    std::set<uint32_t> seen;
    for (int i = 0; i < plot::kSeriesColorCount; ++i) seen.insert(plot::series_color(0, i));
    EXPECT_EQ(seen.size(), size_t(plot::kSeriesColorCount));
    EXPECT_EQ(plot::series_color(1, plot::kSeriesColorCount), plot::series_color(1, 0));
    EXPECT_EQ(plot::series_color(0, -3), plot::series_color(0, 0));
}

TEST(UiPlot, LaysOutTitleLegendAndARotatedAxisLabel) {
    PlotCanvas canvas;
    std::vector<float> a(168), b(168, 3.0f);
    for (int i = 0; i < 168; ++i) a[size_t(i)] = float(i % 24);
    Series s[3] = {series_of("Alive", a), series_of("Able", b), series_of("", b)};
    PlotInfo titled, untitled;
    canvas.draw([&] {
        titled = plot::line_plot("Population (168h)", ImVec2(400, 140), "Count", s, 3, 0);
        untitled = plot::line_plot("##Spark", ImVec2(-10, 80), "Days", s, 2, 1, plot::kPlotNone);
    });
    EXPECT_TRUE(canvas.everything_finite());

    EXPECT_TRUE(titled.title_shown);
    EXPECT_EQ(titled.legend_entries, 2);   // the unlabelled series has no entry
    EXPECT_FLOAT_EQ(titled.frame_max.x - titled.frame_min.x, 400.0f);
    EXPECT_FLOAT_EQ(titled.frame_max.y - titled.frame_min.y, 140.0f);
    EXPECT_NEAR(titled.y_range.min, -1.15, 1e-6);
    EXPECT_NEAR(titled.y_range.max, 24.15, 1e-6);
    EXPECT_FALSE(titled.all_flat);
    EXPECT_GE(titled.tick_count, 2);
    // The area lies inside the frame, under the title and the legend, right of the labels.
    EXPECT_GT(titled.area_min.y, titled.frame_min.y + 2.0f * ImGui::GetFontSize());
    EXPECT_LE(titled.area_max.y, titled.frame_max.y);
    EXPECT_LE(titled.area_max.x, titled.frame_max.x);
    // The axis label is turned upright: taller than wide, left of the area, centred on it.
    ASSERT_TRUE(titled.y_label_shown);
    const float lw = titled.y_label_max.x - titled.y_label_min.x;
    const float lh = titled.y_label_max.y - titled.y_label_min.y;
    EXPECT_GT(lh, 2.0f * lw);
    EXPECT_LE(titled.y_label_max.x, titled.area_min.x);
    EXPECT_NEAR((titled.y_label_min.y + titled.y_label_max.y) * 0.5f, (titled.area_min.y + titled.area_max.y) * 0.5f,
                2.0f);

    EXPECT_FALSE(untitled.title_shown);
    EXPECT_EQ(untitled.legend_entries, 2);
    // A width of -10 is the available width less 10.
    EXPECT_GT(untitled.frame_max.x - untitled.frame_min.x, 700.0f);
    EXPECT_LT(untitled.area_min.y - untitled.frame_min.y, titled.area_min.y - titled.frame_min.y);

    // Too low for a legend row above the area: the legend goes inside and the area keeps its room.
    PlotInfo low;
    canvas.draw([&] { low = plot::line_plot("##Low", ImVec2(300, 40), "d", s, 2, 0); });
    EXPECT_FALSE(titled.legend_inside);
    EXPECT_TRUE(low.legend_inside);
    EXPECT_EQ(low.legend_entries, 2);
    EXPECT_GE(low.area_max.y - low.area_min.y, 40.0f - 2.0f * 5.0f - 1.0f);
    // Low but wide: a row above would leave the lines a sliver, so the legend stands in a column
    // right of the area, which keeps the frame's whole height and most of its width.
    PlotInfo wide;
    canvas.draw([&] { wide = plot::line_plot("##Wide", ImVec2(600, 70), "d", s, 2, 0); });
    EXPECT_TRUE(wide.legend_beside);
    EXPECT_FALSE(wide.legend_inside);
    EXPECT_EQ(wide.legend_entries, 2);
    EXPECT_FLOAT_EQ(wide.area_max.y - wide.area_min.y, 70.0f - 2.0f * 5.0f);
    EXPECT_GT(wide.area_max.x - wide.area_min.x, 0.6f * 600.0f);
    EXPECT_LT(wide.area_max.x, wide.frame_max.x - 4.0f * ImGui::GetFontSize());
    // Four entries that one a row would stand taller than the frame go two a row beside it.
    Series four[4] = {series_of("Alive", a), series_of("Able", b), series_of("Child", b), series_of("Preg", a)};
    PlotInfo block;
    canvas.draw([&] { block = plot::line_plot("##Block", ImVec2(600, 50), "n", four, 4, 0); });
    EXPECT_TRUE(block.legend_beside);
    EXPECT_EQ(block.legend_entries, 4);
    EXPECT_FLOAT_EQ(block.area_max.y - block.area_min.y, 50.0f - 2.0f * 5.0f);
    EXPECT_FALSE(titled.legend_beside);
    EXPECT_FALSE(low.legend_beside);

    PlotInfo no_legend;
    canvas.draw([&] { no_legend = plot::line_plot("Quiet", ImVec2(300, 100), nullptr, s, 2, 0, plot::kPlotNoLegend); });
    EXPECT_EQ(no_legend.legend_entries, 0);
    EXPECT_FALSE(no_legend.y_label_shown);
}

TEST(UiPlot, DegenerateSeriesDrawASaneFrame) {
    PlotCanvas canvas;
    struct Case {
        const char* what;
        std::vector<float> values;
        bool flat;
    };
    const std::vector<Case> cases = {
        {"flat", std::vector<float>(168, 85.0f), true},
        {"all NaN", std::vector<float>(168, kNaN), true},
        {"infinities among samples", {1, kInf, 2, -kInf, 3, kNaN, 4}, false},
        {"one sample", {7}, true},
        {"lone samples between gaps", {kNaN, 1, kNaN, 2, kNaN}, false},
        {"empty", {}, true},
        {"zeros", std::vector<float>(168, 0.0f), true},
        {"huge", {-3e38f, 3e38f, 0}, false},
    };
    const ImVec2 sizes[] = {ImVec2(300, 120), ImVec2(1, 1), ImVec2(0.5f, -1e6f), ImVec2(kNaN, kNaN)};
    for (const Case& c : cases) {
        for (const ImVec2& size : sizes) {
            Series s = series_of("s", c.values);
            PlotInfo info;
            canvas.draw([&] { info = plot::line_plot("Degenerate", size, "y", &s, 1, 0); });
            EXPECT_TRUE(canvas.everything_finite()) << c.what;
            EXPECT_EQ(info.all_flat, c.flat) << c.what;
            EXPECT_GE(info.frame_max.x - info.frame_min.x, 1.0f) << c.what;
            EXPECT_GE(info.frame_max.y - info.frame_min.y, 1.0f) << c.what;
            EXPECT_GT(info.area_max.x, info.area_min.x) << c.what;
            EXPECT_GT(info.area_max.y, info.area_min.y) << c.what;
            EXPECT_GT(info.y_range.max, info.y_range.min) << c.what;
        }
    }
    // No series at all, and a null title.
    PlotInfo none;
    canvas.draw([&] { none = plot::line_plot(nullptr, ImVec2(200, 90), "y", nullptr, 4, 1); });
    EXPECT_TRUE(canvas.everything_finite());
    EXPECT_EQ(none.series_count, 0);
    EXPECT_EQ(none.legend_entries, 0);
}

TEST(UiPlot, TheRecorderSeesEveryPlotOnlyWhileInstalled) {
    PlotCanvas canvas;
    std::vector<float> v(168, 1.0f);
    Series s = series_of("one", v);
    plot::PlotRecorder rec;
    plot::set_plot_recorder(&rec);
    canvas.draw([&] {
        plot::line_plot("First", ImVec2(200, 90), "y", &s, 1, 0);
        plot::line_plot("Second", ImVec2(200, 90), "y", &s, 1, 0);
    });
    plot::set_plot_recorder(nullptr);
    canvas.draw([&] { plot::line_plot("Third", ImVec2(200, 90), "y", &s, 1, 0); });
    ASSERT_EQ(rec.plots.size(), 2u);
    EXPECT_EQ(rec.plots[0].title, "First");
    EXPECT_EQ(rec.plots[1].title, "Second");
    // Plots stack down the window like any item.
    EXPECT_GT(rec.plots[1].frame_min.y, rec.plots[0].frame_max.y - 0.5f);
}

}  // namespace
}  // namespace colony
