// The interface's small line-plot module: titled plot frames with line series, legend and a fitted y axis, drawn on ImGui draw lists.
#pragma once

// A plot here is one ImGui item of a given size: a frame with an optional title, a legend of the
// series (a row between the title and the plot area, so it hides no line; a column right of the
// area when that row would leave the area low and the frame has the width to spare; inside the
// area's top when the plot is too low for either), a y axis with tick labels and a rotated axis label,
// and a plot area with grid lines and one line per series in its automatic colour. The y axis
// fits the data every frame; the x axis runs over the sample positions (step 1) and has no tick
// labels. Nothing is kept between frames beyond what ImGui keeps for any item.

#include <cstdint>
#include <string>
#include <vector>

#include <imgui.h>

#include "ui_theme.h"

namespace colony::plot {

// ---- colours ----

// The colours of plots in one theme live in the theme palette (ui_theme.h).
using PlotColors = colony::PlotColors;

// The plot colours of a theme (theme_of in ui_theme.h decides which theme a value names).
const PlotColors& plot_colors(int32_t theme);

// The automatic colour of the series at position `index` of a plot in a theme (the cycle repeats).
uint32_t series_color(int32_t theme, int index);
inline constexpr int kSeriesColorCount = kPlotSeriesColorCount;

// ---- data and fitting ----

// One line: `count` samples drawn at x = 0, 1, ..., count - 1. Non-finite samples leave a gap.
struct Series {
    const char* label = "";
    const float* values = nullptr;
    int count = 0;
};

// A closed range of the y axis.
struct Range {
    double min = 0.0;
    double max = 1.0;
};

// The y range fitted to every finite sample of the series: their least and greatest value with
// a margin of 5 % of the span each side. A flat set of samples (span 0) gets half a unit or 5 %
// of its value each side, whichever is more; no finite sample at all gives 0..1. The result is
// always finite with max > min.
Range fit_range(const Series* series, int series_count);

// Evenly spaced "nice" tick values (1, 2 or 5 times a power of ten) inside the range, at most
// `max_ticks` of them, or one more where only that gives a short axis two ticks. Empty for a
// degenerate range.
std::vector<double> nice_ticks(Range range, int max_ticks, double* step_out = nullptr);

// A tick value as text, with as many decimals as the tick step needs (at most 6).
std::string format_tick(double value, double step);

// ---- drawing ----

enum PlotFlags : int32_t {
    kPlotNone = 0,
    kPlotNoTitle = 1 << 0,    // no title line even when the title has visible text
    kPlotNoLegend = 1 << 1,
};

// What one plot call laid out and drew (screen coordinates); also what the test recorder keeps.
struct PlotInfo {
    std::string title;        // the full title, "##" part included
    ImVec2 frame_min, frame_max;
    ImVec2 area_min, area_max;   // the plot area inside the frame
    Range y_range;
    int series_count = 0;
    int sample_count = 0;     // of the longest series
    int legend_entries = 0;
    bool legend_inside = false;   // too low for a legend row above the area: drawn over the lines
    bool legend_beside = false;   // low but wide: a column right of the area, which keeps the height
    bool title_shown = false;
    bool y_label_shown = false;
    ImVec2 y_label_min, y_label_max;   // bounding box of the rotated label's vertices
    int tick_count = 0;
    bool all_flat = true;     // every series' finite samples are all equal (or it has none)
    bool hovered = false;
};

// Draws a line plot as one item at the cursor. `title` is an ImGui label: the text before "##"
// is shown as the title, the whole string identifies the item. `size`: a component of 0 or less
// is the available width or height plus that amount (ImGui's item-size rule), and the result
// is at least 1 x 1. `y_label` may be null or empty.
PlotInfo line_plot(const char* title, ImVec2 size, const char* y_label, const Series* series, int series_count,
                   int32_t theme, int32_t flags = kPlotNone);

// ---- test recorder ----

// While a recorder is installed, every line_plot call appends its PlotInfo to it. Only tests
// install one; the interface never does.
struct PlotRecorder {
    std::vector<PlotInfo> plots;
};
void set_plot_recorder(PlotRecorder* recorder);

}  // namespace colony::plot
