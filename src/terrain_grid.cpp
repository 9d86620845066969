// Grid references: cells and sectors of the map grid, to and from positions and text.
#include "terrain.h"

namespace colony {

GridCoords GridCoords::from_world(float, float) { return GridCoords{}; }
void GridCoords::to_world(const GridCoords&, float& x, float& y) { x = y = 0.0f; }
std::string GridCoords::get_sector_prefix(int, int) { return "S0"; }
std::string GridCoords::to_string() const { return "A01"; }
bool GridCoords::parse(std::string_view, float&, float&, GridCoords*) { return false; }

}  // namespace colony
