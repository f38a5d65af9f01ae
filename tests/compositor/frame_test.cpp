/*
 * Checks how a Frame reads back its premultiplied pixels and writes them as a PNG file. The
 * failure cases need the path and the system's reason in the message, and tell a target that
 * cannot be written from a frame with nothing to write.
 */
#include "compositor/frame.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <vector>

#include "compositor/compositor.h"
#include "foundation/error.h"
#include "render_helpers.h"

namespace orvane {
namespace {

using namespace orvane::testing;

TEST(Frame, AtGivesStraightColour) {
    Frame f(2, 1);
    f.data()[0] = 0x80800000u;  // red at half alpha, premultiplied
    f.data()[1] = 0xff00ff00u;
    // Dividing by alpha undoes the premultiplication: 128 * 255 / 128 = 255.
    EXPECT_EQ(f.at(0, 0), (Rgba8{255, 0, 0, 128}));
    EXPECT_EQ(f.at(1, 0), (Rgba8{0, 255, 0, 255}));
}

TEST(Frame, WritesPng) {
    auto root = solidLayer({{0, 0}, {4, 3}}, red);
    Compositor c(8, 6, 2);
    c.render(*root, 0);
    auto path = std::filesystem::temp_directory_path() / "orvane_frame_test.png";
    c.frame().writePng(path.string());

    std::ifstream in(path, std::ios::binary);
    char signature[8] = {};
    in.read(signature, 8);
    // A file that is missing or too short leaves zeros in the buffer and fails here.
    EXPECT_EQ(std::string(signature, 8), std::string("\x89PNG\r\n\x1a\n", 8));
    std::filesystem::remove(path);
}

TEST(Frame, PngFailureSaysWhy) {
    const Frame f(4, 4);
    struct Case {
        std::string path, message;  // empty message: any reason
    };
    std::vector<Case> cases = {
        {"/nonexistent-orvane-dir/out.png",
         "cannot write '/nonexistent-orvane-dir/out.png': No such file or directory"},
        {"/", ""},
    };
    // This device opens normally but refuses the data, so the error arises while writing, not on
    // opening.
    if (std::filesystem::exists("/dev/full"))
        cases.push_back({"/dev/full", "cannot write '/dev/full': No space left on device"});
    for (const Case& c : cases) {
        try {
            f.writePng(c.path);
            ADD_FAILURE() << c.path << " was written";
        } catch (const Unavailable& e) {
            const std::string what = e.what();
            if (c.message.empty()) {
                // Searching backwards from position 0 can match only at the start, so this is a
                // prefix test.
                EXPECT_EQ(what.rfind("cannot write '" + c.path + "': ", 0), 0u) << what;
            } else {
                EXPECT_EQ(what, c.message);
            }
        }
    }
    EXPECT_THROW(Frame().writePng("/tmp/orvane-empty.png"), InvalidInput);
}

}  // namespace
}  // namespace orvane
