// What the screens share: the right button's pan distance, the history plots and their samples, whether a listed site still stands, lines of facts wrapped between parts, and the width of the right panel's tabs.
#pragma once

#include <array>
#include <cstdint>

#include <imgui.h>

#include "world.h"

namespace colony {

struct ControlRoomUI;

// ---- the map's right button ----

// A right drag pans once it is farther than this from where it was pressed (squared pixels: 6
// px); a right press that never got so far is a click, and its release opens the tile menu, so
// every right press is one or the other.
inline constexpr float kRightDragPanDistanceSqr = 36.0f;

// ---- history plots ----

// One line of a history plot: its legend label and the history row it draws.
struct HistoryPlotLine {
    const char* label;
    HistorySeries row;
};

// A plot of the hourly history: title, y-axis label and up to four lines.
struct HistoryPlotSpec {
    const char* title;
    const char* y_label;
    int line_count;
    HistoryPlotLine lines[4];
};

// The bottom strip's days-of-supply plot (no title).
const HistoryPlotSpec& spark_history_plot();

// Draws one history plot of `w` x `h` pixels at the cursor, each line its row's samples oldest
// to newest (history_in_time_order).
void draw_history_plot(const ControlRoomUI& ui, const HistoryPlotSpec& spec, float w, float h);

// The samples of a history row oldest first, the newest last, into `out`; returns how many.
// The row is a ring whose newest sample sits at the history index, so the oldest follows it.
// In the first week only the hours recorded so far count (the start's sample and one an hour,
// at least two so a fresh colony still shows its flat line), not the copies of the start's
// sample that fill the rest of the ring.
int history_in_time_order(const ColonyWorld& world, HistorySeries row, std::array<float, kHistoryLength>& out);

// The newest sample of a history row (the one at the world's history index).
float newest_history_sample(const ColonyWorld& world, HistorySeries row);

// ---- sites in the lists ----

// Whether a site index names a site that still stands (in range and not decommissioned).
bool site_still_stands(const ColonyWorld& world, int32_t site);

// ---- lines of facts ----

// A line of parts joined by " | ", wrapped only between parts (the library's own wrap also breaks
// at a '.', which cut "(54.5d)" in two): parts that do not fit the width start a new line.
void text_wrapped_at_bars(const char* fmt, ...) IM_FMTARGS(1);

// ---- the right panel's tabs ----

// The width the six tabs take side by side in the current font (so that none hides behind the
// tab bar's scroll arrows).
float side_tabs_width();

}  // namespace colony
