// A layer seam for benchmarks without a graphics card: textures are numbers and drawing into them costs nothing, so a benchmark measures the interface's own side of the map's cached layers.
#pragma once

#include <cstdint>

#include "map_layers.h"

namespace colony::bench {

inline LayerTextureSeam layer_seam_without_gpu() {
    static intptr_t next = 1;
    LayerTextureSeam s;
    s.create = [](void*, int32_t, int32_t) { return reinterpret_cast<ImTextureID>(next++); };
    s.destroy = [](void*, ImTextureID) {};
    s.draw_into = [](void*, ImTextureID, int32_t, int32_t, const ImDrawList*, ImVec2, ImU32) { return true; };
    s.opaque_copy = [](const ImDrawList*, const ImDrawCmd*) {};
    return s;
}

}  // namespace colony::bench
