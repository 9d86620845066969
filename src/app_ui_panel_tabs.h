// The right panel's six tabs: their plots, the plot height they share and the tab bar's entry (what the screens share with them is in app_ui_shared.h).
#pragma once

#include <cstdint>

#include "app_ui.h"
#include "app_ui_shared.h"

namespace colony {

// ---- the tabs' plots ----

// The tabs' plots, in the order they are drawn: three on Somatic, two on Resources.
inline constexpr int kPanelPlotCount = 5;
const HistoryPlotSpec* panel_history_plots();

// ---- the tab bar ----

// The plot height shared by the tabs for a header area of height `hh`.
float panel_plot_height(const ControlRoomUI& ui, float hh);

// The tab bar "##ColonySideTabs" with its six tabs; `plot_h` is the shared plot height.
void render_colony_side_tabs(ControlRoomUI& ui, float plot_h);

}  // namespace colony
