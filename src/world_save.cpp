// Save files: writing, reading and listing the ".col" text files of a game.
#include "world.h"

namespace colony {

bool ColonyWorld::save_to_file(const std::string&, std::string*) const { return false; }
bool ColonyWorld::load_from_file(const std::string&, std::string*) { return false; }
std::vector<SaveSlotInfo> ColonyWorld::list_saves(const std::string&) const { return {}; }

}  // namespace colony
