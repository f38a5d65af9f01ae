// -geometry as X programs read it (through XParseGeometry), in the forms a window needs.
#include <gtest/gtest.h>

#include "foundation/error.h"
#include "host/x11/window_geometry.h"

namespace orvane {
namespace {

TEST(WindowGeometry, ReadsXGeometryStrings) {
    const std::pair<const char*, std::optional<WindowGeometry>> cases[] = {
        {"800x600", WindowGeometry{800, 600, std::nullopt, std::nullopt}},
        {"=800X600+0+0", WindowGeometry{800, 600, 0, 0}},
        {"300x200-5-6", WindowGeometry{300, 200, 5, 6, true, true}},
        {"640x480+10-20", WindowGeometry{640, 480, 10, 20, false, true}},
        {"+40+30", WindowGeometry{std::nullopt, std::nullopt, 40, 30}},
        {"-0+32767", WindowGeometry{std::nullopt, std::nullopt, 0, 32767, true, false}},
        {"16384x1", WindowGeometry{16384, 1, std::nullopt, std::nullopt}},
        {"00800x0600", WindowGeometry{800, 600, std::nullopt, std::nullopt}},
        {"", std::nullopt},
        {"big", std::nullopt},
        {"800", std::nullopt},  // XParseGeometry takes a width alone; a size needs both
        {"x600", std::nullopt},
        {"800x", std::nullopt},
        {"0x600", std::nullopt},
        {"16385x10", std::nullopt},
        {"4294967297x10", std::nullopt},  // past int, which XParseGeometry would wrap
        {"800x600+5", std::nullopt},      // and an offset alone
        {"800x600+5+", std::nullopt},
        {"800x600+5+5+5", std::nullopt},
        {"800x600+32768+0", std::nullopt},
        {"800x-600", std::nullopt},  // signs XParseGeometry reads inside numbers
        {"+-5+3", std::nullopt},
        {"-800x600", std::nullopt},
        {"800x600 ", std::nullopt},
    };
    for (const auto& [text, geometry] : cases)
        EXPECT_EQ(parseWindowGeometry(text), geometry) << '"' << text << '"';
}

TEST(WindowGeometry, RefusesBadTextWithOneLine) {
    try {
        windowGeometryOf("800x");
        ADD_FAILURE() << "accepted 800x";
    } catch (const InvalidInput& e) {
        EXPECT_EQ(std::string(e.what()),
                  "-geometry needs WIDTHxHEIGHT+X+Y in pixels (sides 1 to 16384), got '800x'");
    }
}

}  // namespace
}  // namespace orvane
