// Setting up the interface library for the game: its IO flags, the scale of the look, and the interface font.
#pragma once

#include <cstdint>
#include <vector>

namespace colony {

// The interface library's IO settings: keyboard navigation off. With it on, the arrow keys (which
// pan the map) also moved the library's focus between buttons and Space or Enter then pressed the
// focused one, so Space after an arrow changed the speed instead of pausing. Text fields, combos
// and popups need none of it. No layout file is written by tests (`write_layout_file` false);
// where one is, a write of it past the file-size limit fails instead of ending the process.
void configure_interface_io(bool write_layout_file);

// The style scale of a window content scale: the mean of the two factors, at least 1.
float style_scale_for_content_scale(float x_scale, float y_scale);

// The interface font's pixel size at a style scale: 13 px times the scale, rounded.
float interface_font_pixels(float scale);

// Adds the interface font "fonts/Cousine-Regular.ttf" (through the asset pack, else the loose
// file) to the font atlas at interface_font_pixels(scale), with the glyphs the game's texts use
// beyond the default range ("—", "²", "Φ", "•"); the library's built-in font when it cannot be
// read. Returns whether the game's font was loaded.
bool load_interface_font(float scale);

// The same font from bytes already read (a TrueType file): added to the atlas with the game's
// glyph ranges. False, and nothing added, when the bytes are empty or no font.
bool add_interface_font(const std::vector<std::uint8_t>& bytes, float scale);

}  // namespace colony
