// Screenshot files without the GL read-back: names and numbering, the row flip, PNG encoding and the write through a temporary file.
#include "ui_png.h"

#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>

#include <fcntl.h>
#include <unistd.h>

#include "text_util.h"

// The packaged header declares the in-memory encoder only with the implementation, which this
// one file compiles, kept private to it.
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#include <stb_image_write.h>
#pragma GCC diagnostic pop

namespace colony {

namespace fs = std::filesystem;

// ---- names ----

std::string format_screenshot_filename(bool is_map, const std::string& time_text, int32_t number) {
    // The 128-byte buffer holds the fixed parts plus the time text; snprintf cuts anything longer,
    // so an unusually long time text gives a shortened name.
    char buf[128];
    std::snprintf(buf, sizeof buf, "screenshots/quelmaron_%s_%s_%02d.png", is_map ? "map" : "ui", time_text.c_str(),
                  number);
    return buf;
}

std::string get_screenshot_filename(bool is_map) {
    // Shared by map and interface shots and raised before use, so the first call gives 01, the
    // next 02, whatever kind each was.
    static int32_t counter = 0;
    char stamp[32] = {};
    std::time_t now = std::time(nullptr);
    std::tm local{};
    // If localtime_r fails, the stamp stays empty and the name gets an empty time part rather than
    // failing.
    if (localtime_r(&now, &local)) std::strftime(stamp, sizeof stamp, "%Y%m%d_%H%M%S", &local);
    std::error_code ec;
    // The error is dropped here; a missing folder shows up later as the write's failure.
    fs::create_directories("screenshots", ec);
    ++counter;
    return format_screenshot_filename(is_map, stamp, counter);
}

// ---- pixels and encoding ----

void flip_rows_rgba(const uint8_t* bottom_up, int32_t width, int32_t height, uint8_t* top_down) {
    // Bytes per row: a width of 3 gives 12.
    const size_t row = size_t(width) * 4;
    for (int32_t y = 0; y < height; ++y) {
        // Output row y takes source row height-1-y: with height 4, row 0 comes from row 3 and row
        // 3 from row 0.
        std::memcpy(top_down + size_t(y) * row, bottom_up + size_t(height - 1 - y) * row, row);
    }
}

bool encode_png_rgba(const uint8_t* pixels, int32_t width, int32_t height, std::vector<uint8_t>& png) {
    png.clear();
    if (width <= 0 || height <= 0) return false;
    int len = 0;
    // The stride is width*4 because the rows are packed with no padding.
    unsigned char* mem = stbi_write_png_to_mem(pixels, width * 4, width, height, 4, &len);
    if (!mem || len <= 0) {
        // Frees the buffer even on this failure path, since a non-null buffer of no length must
        // still be released.
        STBIW_FREE(mem);
        return false;
    }
    png.assign(mem, mem + len);
    STBIW_FREE(mem);
    return true;
}

// ---- writing ----

namespace {

// Gives the system's reason for `err` through `reason` (when asked for) and answers false.
bool failed_with(std::string* reason, int err) {
    if (reason) *reason = text::error_reason(err);
    return false;
}

}  // namespace

bool write_file_replacing(const std::string& path, const uint8_t* data, size_t size, std::string* reason) {
    const fs::path target(path);
    const fs::path dir = target.has_parent_path() ? target.parent_path() : fs::path(".");
    // The pid makes names differ between processes, and this running serial makes them differ
    // within one.
    static unsigned serial = 0;
    int fd = -1;
    std::string tmp;
    // Only a name clash (EEXIST) leads to another try, with a new serial; any other open error
    // ends the write at once.
    for (int attempt = 0; attempt < 8 && fd < 0; ++attempt) {
        char suffix[48];
        std::snprintf(suffix, sizeof suffix, ".tmp-%ld-%u", long(::getpid()), ++serial);
        std::string name = ".";
        name += target.filename().string();
        name += suffix;
        tmp = (dir / name).string();
        // O_EXCL makes the open fail rather than reuse a file that already exists, even one left
        // behind by an earlier run.
        fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (fd < 0 && errno != EEXIST) return failed_with(reason, errno);
    }
    // Eight clashes in a row are reported as EEXIST.
    if (fd < 0) return failed_with(reason, EEXIST);
    // The first error is kept: a close failure is reported only when the write succeeded.
    int err = text::write_all(fd, data, size) ? 0 : errno;
    if (::close(fd) != 0 && err == 0) err = errno;
    // The temporary file sits in the target's folder, so the rename stays on one file system and
    // replaces the old file in one step.
    if (err == 0 && std::rename(tmp.c_str(), path.c_str()) != 0) err = errno;
    if (err != 0) {
        ::unlink(tmp.c_str());
        return failed_with(reason, err);
    }
    return true;
}

bool write_framebuffer_png(const uint8_t* bottom_up_rgba, int32_t width, int32_t height, const std::string& path,
                           std::string* reason) {
    if (width <= 0 || height <= 0 || !bottom_up_rgba) {
        if (reason) *reason = "nothing on screen to capture";
        return false;
    }
    const fs::path target(path);
    std::error_code folder_error;
    // A failure here is kept but does not stop the capture; it only changes the reason given if
    // the write then fails.
    if (target.has_parent_path()) fs::create_directories(target.parent_path(), folder_error);
    std::vector<uint8_t> top_down(size_t(width) * size_t(height) * 4);
    flip_rows_rgba(bottom_up_rgba, width, height, top_down.data());
    std::vector<uint8_t> png;
    if (!encode_png_rgba(top_down.data(), width, height, png)) {
        if (reason) *reason = "the image could not be encoded";
        return false;
    }
    if (write_file_replacing(path, png.data(), png.size(), reason)) return true;
    // A folder that could not be made: its reason, not the open's "No such file or directory".
    if (folder_error && reason) *reason = text::error_reason(folder_error.value());
    return false;
}

}  // namespace colony
