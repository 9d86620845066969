// Setting up the interface library for the game: IO flags, the scale of the look, and the interface font.
#include "ui_setup.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include <imgui.h>

#include "asset_pack.h"
#include "text_util.h"

namespace colony {

void configure_interface_io(bool write_layout_file) {
    ImGuiIO& io = ImGui::GetIO();
    io.ConfigFlags &= ~(ImGuiConfigFlags_NavEnableKeyboard | ImGuiConfigFlags_NavEnableGamepad);
    if (!write_layout_file) {
        io.IniFilename = nullptr;
        return;
    }
    // The library writes its layout file with stdio of its own, not through the game's write
    // loop: past the file-size limit that write fails too, rather than ending the game.
    text::ignore_file_size_signal();
}

float style_scale_for_content_scale(float x_scale, float y_scale) {
    float s = (x_scale + y_scale) / 2.0f;
    if (!std::isfinite(s) || s < 1.0f) s = 1.0f;
    return s;
}

float interface_font_pixels(float scale) { return std::round(13.0f * scale); }

bool load_interface_font(float scale) {
    std::vector<std::uint8_t> bytes;
    if (VFS::instance().read_bytes("fonts/Cousine-Regular.ttf", bytes) && add_interface_font(bytes, scale)) return true;
    ImGui::GetIO().Fonts->AddFontDefault();
    return false;
}

bool add_interface_font(const std::vector<std::uint8_t>& bytes, float scale) {
    if (bytes.empty()) return false;
    ImGuiIO& io = ImGui::GetIO();
    // The glyph ranges must outlive the atlas build, so they are kept for the run.
    static ImVector<ImWchar> ranges;
    if (ranges.empty()) {
        ImFontGlyphRangesBuilder builder;
        builder.AddRanges(io.Fonts->GetGlyphRangesDefault());
        for (ImWchar c : {ImWchar(0x2014), ImWchar(0x00B2), ImWchar(0x03A6), ImWchar(0x2022)}) builder.AddChar(c);
        builder.BuildRanges(&ranges);
    }
    // The atlas takes ownership of memory allocated by the library.
    void* copy = ImGui::MemAlloc(bytes.size());
    std::memcpy(copy, bytes.data(), bytes.size());
    return io.Fonts->AddFontFromMemoryTTF(copy, int(bytes.size()), interface_font_pixels(scale), nullptr,
                                          ranges.Data) != nullptr;
}

}  // namespace colony
