// Tests of grid references: positions to cells, sector prefixes, printing and parsing.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "terrain.h"

using namespace colony;

// Each case holds a point, its printed reference and its sector. Cells are 10 units wide and a
// sector is 26 cells, spanning -130 to 130 around its origin, so (0, 0) falls in column floor(130
// / 10) = 13, 'N', row 14, and sector 0 prints no prefix. For (415, -605), (415 + 130) / 260
// floors to sector 2 with 25 left, column 'C'; (-605 + 130) / 260 floors to -2 with 45 left, row
// 5; negative y is north, hence "NE2-C05".
TEST(TerrainGrid, CellsOfPoints) {
    struct Case {
        float x, y;
        const char* text;
        int sx, sy;
    };
    const Case cases[] = {
        {0.0f, 0.0f, "N14", 0, 0},        {4.0f, 0.0f, "N14", 0, 0},
        {-1.0f, -1.0f, "M13", 0, 0},      {129.9f, 0.0f, "Z14", 0, 0},
        {130.0f, 0.0f, "E1-A14", 1, 0},   {-130.0f, -130.0f, "A01", 0, 0},
        {-130.01f, 0.0f, "W1-Z14", -1, 0}, {415.0f, -605.0f, "NE2-C05", 2, -2},
        {415.0f, -345.0f, "N1E2-C05", 2, -1}, {-700.0f, 1000.0f, "S4W3-V10", -3, 4},
    };
    for (const Case& c : cases) {
        const GridCoords g = GridCoords::from_world(c.x, c.y);
        EXPECT_EQ(g.to_string(), c.text) << c.x << ", " << c.y;
        EXPECT_EQ(g.sector_x, c.sx);
        EXPECT_EQ(g.sector_y, c.sy);
    }
    float x = 0, y = 0;
    // to_world gives the cell's centre: cell M13 starts at -130 + 12 × 10 = -10, so its centre is
    // -5 on both axes.
    GridCoords::to_world(GridCoords::from_world(-1.0f, -1.0f), x, y);
    EXPECT_EQ(x, -5.0f);
    EXPECT_EQ(y, -5.0f);
    // Out-of-range fields are held to the grid.
    GridCoords::to_world(GridCoords{0, 0, '?', 40}, x, y);
    // The column '?' is held to 'A', centre -130 + 5 = -125, and row 40 to 26, centre -130 + 250 +
    // 5 = 125.
    EXPECT_EQ(x, -125.0f);
    EXPECT_EQ(y, 125.0f);
}

// Prefixes give a north or south part, then an east or west part, each with its count. Equal
// counts share one number ("NE2"), an axis at zero is left out, and (0, 0) gives "S0". The last
// case checks that the lowest int's magnitude prints without overflow.
TEST(TerrainGrid, SectorPrefixes) {
    struct Case {
        int sx, sy;
        const char* prefix;
    };
    const Case cases[] = {
        {0, 0, "S0"},   {0, -1, "N1"},  {3, 0, "E3"},      {-3, 0, "W3"},      {0, 12, "S12"},
        {-2, 2, "SW2"}, {2, -2, "NE2"}, {2, -1, "N1E2"},   {-1, 5, "S5W1"},    {-9999, -3, "N3W9999"},
        {std::numeric_limits<int>::min(), 0, "W2147483648"},
    };
    for (const Case& c : cases) EXPECT_EQ(GridCoords::get_sector_prefix(c.sx, c.sy), c.prefix);
}

TEST(TerrainGrid, ParseTable) {
    struct Case {
        const char* text;
        bool ok;
        int sx, sy;
        char column;
        int row;
    };
    // Parsing ignores surrounding whitespace and letter case and allows leading zeros in the row.
    // The row must be 1 to 26 and the column a single letter. A prefix letter with no count, or
    // with count 0, means 1 ("NE-C05", "N0-A01"), and a count of 9999 is accepted where 10000 is
    // not.
    const Case cases[] = {
        {" ne2-c05 ", true, 2, -2, 'C', 5},
        {"N14", true, 0, 0, 'N', 14},
        {"A1", true, 0, 0, 'A', 1},
        {"A01", true, 0, 0, 'A', 1},
        {"A001", true, 0, 0, 'A', 1},
        {"z26", true, 0, 0, 'Z', 26},
        {"NE-C05", true, 1, -1, 'C', 5},
        {"N0-A01", true, 0, -1, 'A', 1},
        {"S0-A01", true, 0, 1, 'A', 1},
        {"E1-A14", true, 1, 0, 'A', 14},
        {"SW12-B03", true, -12, 12, 'B', 3},
        {"N1E2-A03", true, 2, -1, 'A', 3},
        {"s4w3-b09", true, -3, 4, 'B', 9},
        {"N0E0-A03", true, 1, -1, 'A', 3},
        {"W9999-A01", true, -9999, 0, 'A', 1},
        {"\tSE3-D10\n", true, 3, 3, 'D', 10},
        {"", false, 0, 0, 0, 0},
        {"   ", false, 0, 0, 0, 0},
        {"A0", false, 0, 0, 0, 0},
        {"A27", false, 0, 0, 0, 0},
        {"AA1", false, 0, 0, 0, 0},
        {"1A", false, 0, 0, 0, 0},
        {"A", false, 0, 0, 0, 0},
        {"A1X", false, 0, 0, 0, 0},
        {"A99999999999999999999", false, 0, 0, 0, 0},
        {"2-C05", false, 0, 0, 0, 0},
        {"X2-C05", false, 0, 0, 0, 0},
        {"NEE2-C05", false, 0, 0, 0, 0},
        {"-C05", false, 0, 0, 0, 0},
        {"NE2-", false, 0, 0, 0, 0},
        {"E10000-A01", false, 0, 0, 0, 0},
        {"N99999999999-A01", false, 0, 0, 0, 0},
        {"N1E10000-A01", false, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "\"" << c.text << "\"");
        float x = -1, y = -1;
        // Outputs start as sentinels so that a failed parse can be seen to leave them untouched.
        GridCoords g{7, 7, 'Q', 7};
        EXPECT_EQ(GridCoords::parse(c.text, x, y, &g), c.ok);
        if (!c.ok) {
            EXPECT_EQ(g.sector_x, 7);  // nothing written on failure
            EXPECT_EQ(x, -1.0f);
            continue;
        }
        EXPECT_EQ(g.sector_x, c.sx);
        EXPECT_EQ(g.sector_y, c.sy);
        EXPECT_EQ(g.column, c.column);
        EXPECT_EQ(g.row, c.row);
        float wx = 0, wy = 0;
        // On success x and y are the parsed cell's centre, the same point that to_world gives for
        // it.
        GridCoords::to_world(g, wx, wy);
        EXPECT_EQ(x, wx);
        EXPECT_EQ(y, wy);
    }
    float x = 0, y = 0;
    // Without the GridCoords argument the centre is still written: 2 × 260 - 130 + 2 × 10 + 5 =
    // 415 and -2 × 260 - 130 + 4 × 10 + 5 = -605.
    ASSERT_TRUE(GridCoords::parse(" ne2-c05 ", x, y));  // the coordinates are optional
    EXPECT_EQ(x, 415.0f);
    EXPECT_EQ(y, -605.0f);
}

// Every printed reference reads back to the same cell, wherever it lies.
TEST(TerrainGrid, PrintedReferencesRoundTrip) {
    int checked = 0;
    for (int sy = -7; sy <= 7; ++sy) {
        for (int sx = -7; sx <= 7; ++sx) {
            // Every 37th of the 676 cells, 19 per sector over 15 × 15 sectors. The offsets 3.7 and
            // 8.1 keep each point inside its cell and away from the cell's edges.
            for (int cell = 0; cell < 26 * 26; cell += 37) {
                const float x = 260.0f * sx - 130.0f + 10.0f * (cell % 26) + 3.7f;
                const float y = 260.0f * sy - 130.0f + 10.0f * (cell / 26) + 8.1f;
                const GridCoords g = GridCoords::from_world(x, y);
                const std::string text = g.to_string();
                float px = 0, py = 0;
                GridCoords back;
                ASSERT_TRUE(GridCoords::parse(text, px, py, &back)) << text;
                ASSERT_EQ(back.sector_x, g.sector_x) << text;
                ASSERT_EQ(back.sector_y, g.sector_y) << text;
                ASSERT_EQ(back.column, g.column) << text;
                ASSERT_EQ(back.row, g.row) << text;
                // Locating the parsed centre again must give the same text, so the centre never
                // falls into a neighbouring cell.
                const GridCoords again = GridCoords::from_world(px, py);  // the centre lies in the cell
                ASSERT_EQ(again.to_string(), text);
                ++checked;
            }
        }
    }
    EXPECT_GT(checked, 0);
    // Far sectors and the edge of the grid.
    for (auto [x, y] : {std::pair{2599869.9f, -1234567.0f}, std::pair{-2599869.0f, 2599869.0f}, std::pair{1.0e12f, -1.0e12f}}) {
        // 2599869.9 lies in sector 9999 east, since (x + 130) / 260 floors to 9999. 1.0e12 is far
        // beyond that, so this checks that whatever from_world gives for it still prints as text
        // that parse accepts.
        const std::string text = GridCoords::from_world(x, y).to_string();
        float px, py;
        GridCoords back;
        ASSERT_TRUE(GridCoords::parse(text, px, py, &back)) << text;
        EXPECT_EQ(back.to_string(), text);
    }
}

// NaN and infinite inputs must still give a printable cell, with both sector indices within
// SECTOR_LIMIT.
TEST(TerrainGrid, NonFinitePointsGiveSomeValidCell) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    for (auto [x, y] : {std::pair{nan, 0.0f}, std::pair{inf, -inf}, std::pair{nan, nan}}) {
        const GridCoords g = GridCoords::from_world(x, y);
        EXPECT_TRUE(g.column >= 'A' && g.column <= 'Z');
        EXPECT_TRUE(g.row >= 1 && g.row <= 26);
        EXPECT_LE(std::abs(g.sector_x), GridCoords::SECTOR_LIMIT);
        EXPECT_LE(std::abs(g.sector_y), GridCoords::SECTOR_LIMIT);
    }
}
