// Screenshot files without a GL context: names and numbering, the row flip of odd and one-pixel framebuffers, PNG encoding and the safe write.
#include <gtest/gtest.h>

#include <stb_image.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "child_process.h"
#include "ui_harness.h"
#include "ui_png.h"

namespace colony {
namespace {

namespace fs = std::filesystem;
using testing::TempWorkDir;

// A framebuffer as OpenGL reads it back: row 0 at the bottom. Pixel (x, row) holds
// (x, row, 7, 200 + row) so every row can be told apart.
std::vector<uint8_t> fake_framebuffer(int w, int h) {
    std::vector<uint8_t> px(size_t(w) * size_t(h) * 4);
    for (int row = 0; row < h; ++row) {
        for (int x = 0; x < w; ++x) {
            uint8_t* p = &px[(size_t(row) * size_t(w) + size_t(x)) * 4];
            p[0] = uint8_t(x);
            p[1] = uint8_t(row);
            p[2] = 7;
            p[3] = uint8_t(200 + row);
        }
    }
    return px;
}

struct Image {
    int w = 0, h = 0;
    std::vector<uint8_t> rgba;
};

Image read_back(const std::string& path) {
    Image img;
    int channels = 0;
    unsigned char* data = stbi_load(path.c_str(), &img.w, &img.h, &channels, 4);
    if (data) {
        img.rgba.assign(data, data + size_t(img.w) * size_t(img.h) * 4);
        stbi_image_free(data);
    }
    return img;
}

// The running number of a screenshot name: the digits between the last "_" and ".png".
int shot_number(const std::string& name) {
    const size_t us = name.rfind('_');
    const size_t dot = name.rfind(".png");
    if (us == std::string::npos || dot == std::string::npos || dot <= us + 2) return -1;
    return std::stoi(name.substr(us + 1, dot - us - 1));
}

TEST(UiPng, NamesCarryTheKindTheTimeAndARunningNumberSharedByBothKinds) {
    TempWorkDir cwd;
    EXPECT_EQ(format_screenshot_filename(true, "20260303_140509", 3), "screenshots/quelmaron_map_20260303_140509_03.png");
    EXPECT_EQ(format_screenshot_filename(false, "20260303_140509", 100), "screenshots/quelmaron_ui_20260303_140509_100.png");

    const std::string first = get_screenshot_filename(true);
    const std::string second = get_screenshot_filename(false);
    EXPECT_EQ(first.rfind("screenshots/quelmaron_map_", 0), 0u) << first;
    EXPECT_EQ(second.rfind("screenshots/quelmaron_ui_", 0), 0u) << second;
    EXPECT_EQ(shot_number(second), shot_number(first) + 1);
    // "%Y%m%d_%H%M%S" before the number: 15 characters, digits around one underscore.
    const std::string stamp = second.substr(std::string("screenshots/quelmaron_ui_").size(), 15);
    ASSERT_EQ(stamp.size(), 15u);
    for (size_t i = 0; i < stamp.size(); ++i) EXPECT_TRUE(i == 8 ? stamp[i] == '_' : std::isdigit(stamp[i])) << stamp;
    EXPECT_TRUE(fs::is_directory("screenshots"));
}

TEST(UiPng, FlipPutsTheTopRowFirstAndKeepsAnOddMiddleRow) {
    for (auto [w, h] : {std::pair{1, 1}, std::pair{3, 5}, std::pair{4, 2}}) {
        SCOPED_TRACE(::testing::Message() << w << "x" << h);
        const std::vector<uint8_t> in = fake_framebuffer(w, h);
        std::vector<uint8_t> out(in.size());
        flip_rows_rgba(in.data(), w, h, out.data());
        for (int y = 0; y < h; ++y) {
            // Row y from the top was row h - 1 - y from the bottom.
            EXPECT_EQ(out[size_t(y) * size_t(w) * 4 + 1], uint8_t(h - 1 - y));
        }
        if (h % 2 == 1) {
            const size_t mid = size_t(h / 2) * size_t(w) * 4;
            EXPECT_TRUE(std::equal(in.begin() + long(mid), in.begin() + long(mid + size_t(w) * 4), out.begin() + long(mid)));
        }
    }
}

TEST(UiPng, FramebufferWritesAPngTopRowFirstWithItsAlpha) {
    TempWorkDir cwd;
    for (auto [w, h] : {std::pair{1, 1}, std::pair{5, 3}}) {
        SCOPED_TRACE(::testing::Message() << w << "x" << h);
        const std::vector<uint8_t> fb = fake_framebuffer(w, h);
        const std::string path = "screenshots/deep/shot_" + std::to_string(w) + ".png";
        ASSERT_TRUE(write_framebuffer_png(fb.data(), w, h, path));
        const Image img = read_back(path);
        ASSERT_EQ(img.w, w);
        ASSERT_EQ(img.h, h);
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                const uint8_t* p = &img.rgba[(size_t(y) * size_t(w) + size_t(x)) * 4];
                EXPECT_EQ(p[0], uint8_t(x));
                EXPECT_EQ(p[1], uint8_t(h - 1 - y));
                EXPECT_EQ(p[3], uint8_t(200 + h - 1 - y));
            }
        }
    }
}

TEST(UiPng, FailedWritesLeaveNoFileAndNoTemporary) {
    TempWorkDir cwd;
    const std::vector<uint8_t> fb = fake_framebuffer(2, 2);
    // An empty framebuffer (a minimised window).
    EXPECT_FALSE(write_framebuffer_png(fb.data(), 0, 2, "a.png"));
    EXPECT_FALSE(write_framebuffer_png(fb.data(), 2, -1, "b.png"));
    EXPECT_FALSE(fs::exists("a.png"));
    // A folder that cannot exist: a plain file stands where it should be. The failure says why.
    { std::ofstream("blocker") << "x"; }
    std::string reason;
    EXPECT_FALSE(write_framebuffer_png(fb.data(), 2, 2, "blocker/shot.png", &reason));
    EXPECT_EQ(reason, "Not a directory");
    // A target that cannot be replaced (a folder of that name): the temporary file goes again.
    fs::create_directories("taken.png/inside");
    EXPECT_FALSE(write_framebuffer_png(fb.data(), 2, 2, "taken.png", &reason));
    EXPECT_EQ(reason, "Is a directory");
    EXPECT_TRUE(fs::is_directory("taken.png/inside"));
    size_t entries = 0;
    for (const auto& e : fs::directory_iterator(".")) {
        ++entries;
        EXPECT_EQ(e.path().filename().string().find(".tmp-"), std::string::npos) << e.path();
    }
    EXPECT_EQ(entries, 2u);   // blocker and taken.png

    // A good write replaces an older file whole.
    { std::ofstream("old.png") << "older content that is much longer than nothing at all"; }
    ASSERT_TRUE(write_framebuffer_png(fb.data(), 2, 2, "old.png"));
    EXPECT_EQ(read_back("old.png").w, 2);
}

// Under a file-size limit (`ulimit -f`) the write of a shot would raise SIGXFSZ and end the game:
// it fails with the reason instead, the older file stays whole and no temporary file is left.
TEST(UiPng, PastTheFileSizeLimitAShotFailsWithItsReasonAndTheProgramLivesOn) {
    TempWorkDir cwd;
    const std::vector<uint8_t> fb = fake_framebuffer(64, 64);   // far more than the limit, however packed
    { std::ofstream("shot.png") << "older shot"; }
    const colony_test::ChildOutcome child = colony_test::run_in_child([&]() -> std::string {
        if (!colony_test::limit_file_size_as_ulimit_does(32)) return "the file-size limit cannot be set";
        std::string reason;
        if (write_framebuffer_png(fb.data(), 64, 64, "shot.png", &reason)) return "the shot claims it was written";
        return reason == "File too large" ? "" : "reason \"" + reason + "\"";
    });
    EXPECT_TRUE(child.ok()) << child.describe();
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(".")) names.push_back(e.path().filename().string());
    EXPECT_EQ(names, std::vector<std::string>{"shot.png"});
    std::ifstream in("shot.png");
    std::string kept((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(kept, "older shot");
}

}  // namespace
}  // namespace colony
