// The colony log: stamped entries and the bound on its length.
#include "world.h"

#include <cstdio>

namespace colony {

void ColonyWorld::push_log(int32_t level, int32_t site, std::string text) {
    char stamp[48];
    std::snprintf(stamp, sizeof stamp, "[Y%02d.D%03d.%02d:00] ", year, day, hour);
    LogEntry entry;
    entry.hour_stamp = hours_elapsed;
    entry.level = level;
    entry.site = site;
    entry.text.reserve(std::char_traits<char>::length(stamp) + text.size());
    entry.text = stamp;
    entry.text += text;
    log.push_back(std::move(entry));
    if (log.size() > kMaxLogEntries) {
        log.erase(log.begin(), log.begin() + static_cast<std::ptrdiff_t>(kLogTrimCount));
    }
}

}  // namespace colony
