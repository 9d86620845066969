// Colonist physiology: work, hunger, thirst, warmth and death, and the colony's counts, means and labour shares.
#include "world.h"

namespace colony {

void ColonyWorld::update_people_physiology() {}

}  // namespace colony
