// Map symbols: tile features, wires, sites, scouts and benchmarks (not built yet: an empty placeholder so the program links).
#include "app_ui.h"

namespace colony {

void ControlRoomUI::render_cartographic_feature_symbol(ImDrawList*, TileFeature, float, float, float, float) const {}
void ControlRoomUI::render_route_wire(ImDrawList*, const RouteWire&) {}
void ControlRoomUI::render_scouts_and_benchmarks(ImDrawList*) {}
void ControlRoomUI::render_site_node(ImDrawList*, const SiteNode&) {}
void ControlRoomUI::render_unit_distinctive_icon(ImDrawList*, const SiteNode&, float, float, float, uint32_t, uint32_t) const {}
void draw_dashed_line(ImDrawList*, ImVec2, ImVec2, uint32_t, float, float, float) {}
void draw_dashed_circle(ImDrawList*, ImVec2, float, uint32_t, float, int32_t) {}

}  // namespace colony
