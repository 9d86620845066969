// The technology tree and commissions: nodes, milestones, tiers, and which roles and road upgrades are unlocked.
#include "world.h"

namespace colony {

void ColonyWorld::init_tech_tree() {}
void ColonyWorld::unlock_tech_node(int32_t, bool) {}
void ColonyWorld::update_tech_and_commissions() {}
int32_t ColonyWorld::role_required_tier(int32_t) const { return 1; }
bool ColonyWorld::is_role_unlocked(int32_t) const { return true; }
bool ColonyWorld::is_road_upgrade_unlocked(RoadUpgrade) const { return true; }
bool is_role_scout_or_lookout(const RoleSpec&) { return false; }

}  // namespace colony
