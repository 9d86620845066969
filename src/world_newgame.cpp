// New games: catalog initialisation, the campaign landfall and the sandbox starter colony, the first colonists.
#include "world.h"

namespace colony {

bool ColonyWorld::init(const std::string&, uint32_t, std::string*) { return false; }
void ColonyWorld::start_new_game(GameMode, uint32_t, int32_t, bool) {}
void ColonyWorld::populate_colonists(int32_t) {}
void ColonyWorld::setup_landfall_campaign(int32_t) {}
void ColonyWorld::setup_starter_colony() {}

}  // namespace colony
