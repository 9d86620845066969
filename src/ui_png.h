// Screenshot files without the GL read-back: names and numbering, the row flip, PNG encoding and the safe write.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace colony {

// The path of the next screenshot: "screenshots/quelmaron_<map|ui>_<local time
// %Y%m%d_%H%M%S>_<nn>.png". Creates the folder "screenshots" (an error there is left to the
// write). The running number is shared by both kinds, starts at 01 and moves with every call,
// also when the capture then fails.
std::string get_screenshot_filename(bool is_map);

// The name for a given time text and number (the number has at least two digits).
std::string format_screenshot_filename(bool is_map, const std::string& time_text, int32_t number);

// Copies a bottom-up RGBA image (as OpenGL reads it back) into `top_down`, first row at the
// top; both hold width x height x 4 bytes.
void flip_rows_rgba(const uint8_t* bottom_up, int32_t width, int32_t height, uint8_t* top_down);

// A 4-channel PNG of top-down RGBA pixels. False when encoding fails.
bool encode_png_rgba(const uint8_t* pixels, int32_t width, int32_t height, std::vector<uint8_t>& png);

// Writes the bytes to a new temporary file beside `path` and renames it over `path`. A failed
// open, write, close or rename removes the temporary file, leaves an older `path` as it was, and
// answers false, with the system's reason in `reason` when given ("No space left on device").
bool write_file_replacing(const std::string& path, const uint8_t* data, size_t size, std::string* reason = nullptr);

// Everything of a capture after the read-back: a bottom-up RGBA framebuffer of width x height
// to a PNG at `path` (its parent folders are created). False, and no file, for an empty size,
// an encoding failure or a failed write, with the reason in `reason` when given.
bool write_framebuffer_png(const uint8_t* bottom_up_rgba, int32_t width, int32_t height, const std::string& path,
                           std::string* reason = nullptr);

}  // namespace colony
