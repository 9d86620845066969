// Tests of the colony log: the hour stamp, verbatim texts and the bound on its length.
#include <gtest/gtest.h>

#include <string>

#include "world.h"

namespace colony {
namespace {

// The stamp in the text comes from the year, day and hour fields (defaults give Y01.D042.06:00),
// not from hours_elapsed, which is only copied into hour_stamp.
TEST(WorldLog, EntryCarriesTheStampLevelAndSite) {
    ColonyWorld w;
    w.hours_elapsed = 5;
    w.push_log(3, 2, "WIRED [A -> B] X");
    ASSERT_EQ(w.log.size(), 1u);
    EXPECT_EQ(w.log[0].text, "[Y01.D042.06:00] WIRED [A -> B] X");
    EXPECT_EQ(w.log[0].hour_stamp, 5);
    EXPECT_EQ(w.log[0].level, 3);
    EXPECT_EQ(w.log[0].site, 2);

    // Year and hour pad to two digits and day to three, and wider values print in full with their
    // sign, as the minimum-int row shows.
    const struct {
        int year, day, hour;
        const char* stamp;
    } stamps[] = {
        {2, 1, 0, "[Y02.D001.00:00] "},
        {123, 360, 23, "[Y123.D360.23:00] "},
        {-2147483647 - 1, -2147483647 - 1, -2147483647 - 1,
         "[Y-2147483648.D-2147483648.-2147483648:00] "},
    };
    for (const auto& c : stamps) {
        w.year = c.year;
        w.day = c.day;
        w.hour = c.hour;
        w.push_log(1, -1, "T");
        EXPECT_EQ(w.log.back().text, std::string(c.stamp) + "T");
    }
}

TEST(WorldLog, TextIsNeverAFormat) {
    ColonyWorld w;
    w.push_log(3, -1, "P-%04d %s %n %%");
    EXPECT_EQ(w.log[0].text, "[Y01.D042.06:00] P-%04d %s %n %%");
}

// Trimming happens only when the log passes 400 entries: the 401st push drops the oldest 100,
// leaving 400 + 1 - 100 = 301, and it takes 99 more pushes to reach 400 again.
TEST(WorldLog, DropsTheOldestHundredBeyondFourHundred) {
    ColonyWorld w;
    for (int i = 0; i < 400; ++i) w.push_log(3, -1, std::to_string(i));
    ASSERT_EQ(w.log.size(), 400u);
    EXPECT_EQ(w.log.front().text, "[Y01.D042.06:00] 0");
    w.push_log(2, 7, "400");
    ASSERT_EQ(w.log.size(), 301u);
    EXPECT_EQ(w.log.front().text, "[Y01.D042.06:00] 100");
    EXPECT_EQ(w.log.back().text, "[Y01.D042.06:00] 400");
    EXPECT_EQ(w.log.back().site, 7);
    for (int i = 0; i < 99; ++i) w.push_log(3, -1, "x");
    EXPECT_EQ(w.log.size(), 400u);
    w.push_log(3, -1, "y");
    EXPECT_EQ(w.log.size(), 301u);
}

}  // namespace
}  // namespace colony
