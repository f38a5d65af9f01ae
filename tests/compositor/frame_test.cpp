#include "compositor/frame.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "compositor/compositor.h"
#include "render_helpers.h"

namespace orvane {
namespace {

using namespace orvane::testing;

TEST(Frame, AtGivesStraightColour) {
    Frame f(2, 1);
    f.data()[0] = 0x80800000u;  // red at half alpha, premultiplied
    f.data()[1] = 0xff00ff00u;
    EXPECT_EQ(f.at(0, 0), (Rgba8{255, 0, 0, 128}));
    EXPECT_EQ(f.at(1, 0), (Rgba8{0, 255, 0, 255}));
}

TEST(Frame, WritesPng) {
    auto root = solidLayer({{0, 0}, {4, 3}}, red);
    Compositor c(8, 6, 2);
    c.render(*root, 0);
    auto path = std::filesystem::temp_directory_path() / "orvane_frame_test.png";
    std::string error;
    ASSERT_TRUE(c.frame().writePng(path.string(), &error)) << error;

    std::ifstream in(path, std::ios::binary);
    char signature[8] = {};
    in.read(signature, 8);
    EXPECT_EQ(std::string(signature, 8), std::string("\x89PNG\r\n\x1a\n", 8));
    std::filesystem::remove(path);
}

TEST(Frame, PngFailureSaysWhy) {
    Frame f(4, 4);
    std::string error;
    EXPECT_FALSE(f.writePng("/nonexistent-orvane-dir/out.png", &error));
    EXPECT_EQ(error, "No such file or directory");
    EXPECT_FALSE(f.writePng("/", &error));
    EXPECT_FALSE(error.empty());
    EXPECT_FALSE(Frame().writePng("/tmp/orvane-empty.png", &error));
    EXPECT_EQ(error, "the frame is empty");
    if (std::filesystem::exists("/dev/full")) {
        EXPECT_FALSE(f.writePng("/dev/full", &error));
        EXPECT_EQ(error, "No space left on device");
    }
}

}  // namespace
}  // namespace orvane
