// Screenshots of the window: the next file name, and the read-back of the current framebuffer into a PNG file.
#pragma once

#include <cstdint>
#include <string>

#include "ui_png.h"   // get_screenshot_filename and the GL-free writing

namespace colony {

// Reads the whole framebuffer of the current GL context back (RGBA, one byte a channel) and
// writes it to `path` as a PNG, first row at the top, through a temporary file. True only when
// the file was written whole; an empty framebuffer (a minimised window) writes nothing. On a
// failure `reason`, when given, says why ("No space left on device").
bool capture_framebuffer_to_png(int32_t width, int32_t height, const std::string& path, std::string* reason = nullptr);

}  // namespace colony
