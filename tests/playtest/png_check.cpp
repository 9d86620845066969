// Reading screenshots back for the real-window scenarios (stb_image from libstb).
#include "png_check.h"

#include <cstring>
#include <unordered_set>

#include <stb_image.h>

namespace colony::playtest {

Png read_png(const std::string& path) {
    Png png;
    int w = 0, h = 0, channels = 0;
    // Asking for 4 channels makes stb convert any file to RGBA. `channels` gets the file's own
    // count, which is not used.
    unsigned char* data = stbi_load(path.c_str(), &w, &h, &channels, 4);
    // On failure the default Png is returned, with width 0, so ok() is false.
    if (!data) return png;
    png.width = w;
    png.height = h;
    // Copied into the vector so stb's buffer can be freed at once.
    png.rgba.assign(data, data + size_t(w) * size_t(h) * 4);
    stbi_image_free(data);
    return png;
}

bool is_flat(const Png& png) {
    // An unreadable image counts as flat.
    if (!png.ok()) return true;
    const uint8_t* p = png.rgba.data();
    // Each pixel is compared with the first. A one-pixel image is flat.
    for (size_t i = 4; i < png.rgba.size(); i += 4) {
        if (std::memcmp(p, p + i, 4) != 0) return false;
    }
    return true;
}

double differing_share(const Png& a, const Png& b) {
    // Returns 1.0 when the first image is unreadable or the sizes differ.
    if (!a.ok() || a.width != b.width || a.height != b.height) return 1.0;
    size_t differ = 0;
    for (size_t i = 0; i < a.rgba.size(); i += 4) {
        if (std::memcmp(a.rgba.data() + i, b.rgba.data() + i, 4) != 0) ++differ;
    }
    return double(differ) / double(size_t(a.width) * size_t(a.height));
}

int distinct_colours(const Png& png, int cap) {
    std::unordered_set<uint32_t> seen;
    // Stops as soon as `cap` colours are seen, so the result is at most cap, and 0 for an empty
    // image.
    for (size_t i = 0; i < png.rgba.size() && int(seen.size()) < cap; i += 4) {
        uint32_t c;
        std::memcpy(&c, png.rgba.data() + i, 4);
        seen.insert(c);
    }
    return int(seen.size());
}

}  // namespace colony::playtest
