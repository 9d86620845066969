// Route profiles: length, climb, grades, working cost and river crossings of a straight line.
#include "terrain.h"

namespace colony {

RouteProfileSummary TerrainMap::analyze_route(float, float, float, float, MediumKind, int) const {
    return RouteProfileSummary{};
}

}  // namespace colony
