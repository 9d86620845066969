// Editing the colony: placing and removing sites, wiring, upgrading and removing routes, changing crews.
#include "world.h"

namespace colony {

int32_t ColonyWorld::place_site(EndpointRef, float, float, bool) { return -1; }
int32_t ColonyWorld::connect_sites(int32_t, int32_t, const std::optional<ConnectionEval>&) { return -1; }
bool ColonyWorld::remove_site(int32_t) { return false; }
bool ColonyWorld::remove_route(int32_t) { return false; }
void ColonyWorld::upgrade_route(int32_t, RoadUpgrade) {}
int32_t ColonyWorld::auto_wire_cluster(const std::vector<int32_t>&) { return 0; }
void ColonyWorld::adjust_site_workers(int32_t, int32_t) {}

}  // namespace colony
