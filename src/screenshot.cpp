// Screenshots of the window: the framebuffer read back from OpenGL and handed to the PNG writer.
#include "screenshot.h"

#include <vector>

#include <GL/gl.h>

namespace colony {

bool capture_framebuffer_to_png(int32_t width, int32_t height, const std::string& path, std::string* reason) {
    if (width <= 0 || height <= 0) {
        if (reason) *reason = "nothing on screen to capture";
        return false;
    }
    std::vector<uint8_t> pixels(size_t(width) * size_t(height) * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    return write_framebuffer_png(pixels.data(), width, height, path, reason);
}

}  // namespace colony
