// Reading screenshots back for the real-window scenarios: size, a flat image, the share of pixels two shots differ in.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace colony::playtest {

struct Png {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;   // top row first, 4 bytes a pixel
    bool ok() const { return width > 0 && height > 0; }
};

// The image of a PNG file; width and height 0 when it cannot be read.
Png read_png(const std::string& path);

// Whether every pixel has one colour.
bool is_flat(const Png& png);

// The share of pixels (0..1) whose colour differs between two images; 1 when their sizes differ.
double differing_share(const Png& a, const Png& b);

// The number of distinct colours, counted up to `cap`.
int distinct_colours(const Png& png, int cap);

}  // namespace colony::playtest
