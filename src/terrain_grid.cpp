// Grid references: cells and sectors of the map grid, to and from positions and text.
//
// A cell is 10 by 10 tiles, a sector 26 by 26 cells (260 tiles), the home sector centred on
// tile (0, 0). Outside home a reference carries the sector's direction letters and distance:
// "NE2-C05" when both distances agree (or one is 0), "N1E2-C05" when they differ, so that
// every printed reference reads back to the cell it came from.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "terrain.h"
#include "text_util.h"

namespace colony {

namespace {

constexpr double CELL = 10.0;
constexpr double SECTOR = 260.0;
constexpr double HALF_SECTOR = 130.0;

inline char held_column(char c) { return std::clamp(c, 'A', 'Z'); }
inline int held_row(int r) { return std::clamp(r, 1, 26); }

using text::is_digit;
using text::is_space;

// Reads the decimal digits at text[pos...], stopping at the first non-digit. The value
// saturates at limit + 1, so anything above the limit is seen as too large.
int read_number(std::string_view text, size_t& pos, int limit) {
    long long v = 0;
    while (pos < text.size() && is_digit(text[pos])) {
        v = std::min<long long>(v * 10 + (text[pos] - '0'), (long long)limit + 1);
        ++pos;
    }
    return int(v);
}

// A sector distance as written in a prefix; 0 means 1, too large fails.
bool read_distance(std::string_view text, size_t& pos, int& n) {
    n = read_number(text, pos, GridCoords::SECTOR_LIMIT);
    if (n > GridCoords::SECTOR_LIMIT) return false;
    if (n == 0) n = 1;
    return true;
}

bool parse_prefix(std::string_view p, int& sx, int& sy) {
    size_t pos = 0;
    while (pos < p.size() && !is_digit(p[pos])) ++pos;
    const std::string_view letters = p.substr(0, pos);
    int n = 1;
    if (pos < p.size() && !read_distance(p, pos, n)) return false;

    // Two distances: north or south first, then east or west ("N1E2").
    if ((letters == "N" || letters == "S") && pos + 1 < p.size() && (p[pos] == 'E' || p[pos] == 'W') &&
        is_digit(p[pos + 1])) {
        const char ew = p[pos];
        ++pos;
        int m = 1;
        if (!read_distance(p, pos, m)) return false;
        sy = letters == "N" ? -n : n;
        sx = ew == 'W' ? -m : m;
        return true;
    }

    if (letters == "E") { sx = n; sy = 0; }
    else if (letters == "W") { sx = -n; sy = 0; }
    else if (letters == "N") { sx = 0; sy = -n; }
    else if (letters == "S") { sx = 0; sy = n; }
    else if (letters == "NE") { sx = n; sy = -n; }
    else if (letters == "NW") { sx = -n; sy = -n; }
    else if (letters == "SE") { sx = n; sy = n; }
    else if (letters == "SW") { sx = -n; sy = n; }
    else return false;
    return true;
}

bool parse_cell(std::string_view c, char& column, int& row) {
    if (c.size() < 2 || c[0] < 'A' || c[0] > 'Z') return false;
    size_t pos = 1;
    const int v = read_number(c, pos, 26);
    if (pos != c.size() || v < 1 || v > 26) return false;
    column = c[0];
    row = v;
    return true;
}

}  // namespace

GridCoords GridCoords::from_world(float x, float y) {
    const double px = x, py = y;
    GridCoords g;
    g.sector_x = std::clamp(terrain_detail::floor_to_i32((px + HALF_SECTOR) / SECTOR), -SECTOR_LIMIT, SECTOR_LIMIT);
    g.sector_y = std::clamp(terrain_detail::floor_to_i32((py + HALF_SECTOR) / SECTOR), -SECTOR_LIMIT, SECTOR_LIMIT);
    const int col = terrain_detail::floor_to_i32((px + HALF_SECTOR - SECTOR * g.sector_x) / CELL);
    const int row = terrain_detail::floor_to_i32((py + HALF_SECTOR - SECTOR * g.sector_y) / CELL);
    g.column = char('A' + std::clamp(col, 0, 25));
    g.row = std::clamp(row, 0, 25) + 1;
    return g;
}

void GridCoords::to_world(const GridCoords& coords, float& x, float& y) {
    const int col = held_column(coords.column) - 'A';
    const int row = held_row(coords.row);
    x = float(SECTOR * coords.sector_x + CELL * (col + 0.5) - HALF_SECTOR);
    y = float(SECTOR * coords.sector_y + CELL * (row - 1 + 0.5) - HALF_SECTOR);
}

std::string GridCoords::get_sector_prefix(int sector_x, int sector_y) {
    if (sector_x == 0 && sector_y == 0) return "S0";
    const long long ax = std::llabs((long long)sector_x);
    const long long ay = std::llabs((long long)sector_y);
    const char* ns = sector_y < 0 ? "N" : (sector_y > 0 ? "S" : "");
    const char* ew = sector_x > 0 ? "E" : (sector_x < 0 ? "W" : "");
    std::string out = ns;
    if (ax != 0 && ay != 0 && ax != ay) {
        // Both distances, or the text would name the diagonal sector instead.
        out += std::to_string(ay);
        out += ew;
        out += std::to_string(ax);
    } else {
        out += ew;
        out += std::to_string(std::max(ax, ay));
    }
    return out;
}

std::string GridCoords::to_string() const {
    char cell[16];
    std::snprintf(cell, sizeof cell, "%c%02d", held_column(column), held_row(row));
    if (sector_x == 0 && sector_y == 0) return cell;
    return get_sector_prefix(sector_x, sector_y) + "-" + cell;
}

bool GridCoords::parse(std::string_view text, float& x, float& y, GridCoords* out) {
    size_t b = 0, e = text.size();
    while (b < e && is_space(text[b])) ++b;
    while (e > b && is_space(text[e - 1])) --e;
    if (b == e) return false;
    std::string t(text.substr(b, e - b));
    for (char& c : t) c = text::upper_ascii(c);

    GridCoords g;
    std::string_view cell = t;
    const size_t dash = t.find('-');
    if (dash != std::string::npos) {
        if (!parse_prefix(std::string_view(t).substr(0, dash), g.sector_x, g.sector_y)) return false;
        cell = std::string_view(t).substr(dash + 1);
    }
    int row = 0;
    if (!parse_cell(cell, g.column, row)) return false;
    g.row = row;
    to_world(g, x, y);
    if (out) *out = g;
    return true;
}

}  // namespace colony
