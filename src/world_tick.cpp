// The hourly tick: the clock, the order of the hourly steps, the weather and forecast, the ledger and the history rings.
#include "world.h"

namespace colony {

void ColonyWorld::tick_hour() {}
void ColonyWorld::update_weather() {}
void ColonyWorld::update_global_ledger() {}
void ColonyWorld::reset_histories() {}

}  // namespace colony
