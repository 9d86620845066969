// Fog of war and scouts: the hourly sight of sites, scout parties, their journals and survey benchmarks.
#include "world.h"

namespace colony {

void ColonyWorld::update_fog_and_scouts() {}
int32_t ColonyWorld::dispatch_scout(float, float, bool) { return -1; }

}  // namespace colony
