// Compares two folders of screenshots pixel by pixel: per shot, how many pixels differ, by how much at most, and where.
//
//   quelmaron_compare_shots DIR_A DIR_B [TOLERANCE]
//
// A pixel counts as changed when one of its colour channels differs by more than TOLERANCE
// (0 by default: any difference). Exits 1 when a shot of DIR_A is missing from DIR_B, has another
// size, or has a changed pixel; 0 when every shot matches.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "png_check.h"

namespace {

struct ShotDifference {
    size_t differing = 0;   // pixels with any difference
    size_t changed = 0;     // pixels beyond the tolerance
    int largest = 0;        // the largest channel difference
    int x0 = 0, y0 = 0, x1 = -1, y1 = -1;   // the box around the changed pixels
};

ShotDifference compare(const colony::playtest::Png& a, const colony::playtest::Png& b, int tolerance) {
    ShotDifference d;
    d.x0 = a.width;
    d.y0 = a.height;
    const size_t pixels = size_t(a.width) * size_t(a.height);
    for (size_t i = 0; i < pixels; ++i) {
        int most = 0;
        for (int c = 0; c < 3; ++c) most = std::max(most, std::abs(int(a.rgba[4 * i + c]) - int(b.rgba[4 * i + c])));
        if (most == 0) continue;
        ++d.differing;
        d.largest = std::max(d.largest, most);
        if (most <= tolerance) continue;
        ++d.changed;
        const int x = int(i % size_t(a.width)), y = int(i / size_t(a.width));
        d.x0 = std::min(d.x0, x);
        d.y0 = std::min(d.y0, y);
        d.x1 = std::max(d.x1, x);
        d.y1 = std::max(d.y1, y);
    }
    return d;
}

}  // namespace

int main(int argc, char** argv) {
    namespace fs = std::filesystem;
    if (argc < 3 || argc > 4) {
        std::fprintf(stderr, "usage: %s DIR_A DIR_B [TOLERANCE]\n", argv[0]);
        return 2;
    }
    const int tolerance = argc == 4 ? std::atoi(argv[3]) : 0;
    std::vector<std::string> names;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(argv[1], ec))
        if (e.path().extension() == ".png") names.push_back(e.path().filename().string());
    if (ec) {
        std::fprintf(stderr, "cannot read %s\n", argv[1]);
        return 2;
    }
    std::sort(names.begin(), names.end());
    int failing = 0;
    for (const std::string& name : names) {
        const auto a = colony::playtest::read_png((fs::path(argv[1]) / name).string());
        const auto b = colony::playtest::read_png((fs::path(argv[2]) / name).string());
        if (!a.ok() || !b.ok() || a.width != b.width || a.height != b.height) {
            std::printf("%-40s missing, unreadable or of another size\n", name.c_str());
            ++failing;
            continue;
        }
        const ShotDifference d = compare(a, b, tolerance);
        if (d.differing == 0) continue;
        const double share = 100.0 * double(d.differing) / (double(a.width) * double(a.height));
        std::printf("%-40s %8zu px differ (%.4f%%), largest %3d, %zu beyond tolerance", name.c_str(), d.differing,
                    share, d.largest, d.changed);
        if (d.changed > 0) std::printf(" in (%d,%d)-(%d,%d)", d.x0, d.y0, d.x1, d.y1);
        std::printf("\n");
        if (d.changed > 0) ++failing;
    }
    std::printf("%zu shots compared, %d differ beyond a channel tolerance of %d\n", names.size(), failing, tolerance);
    return failing == 0 ? 0 : 1;
}
