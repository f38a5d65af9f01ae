// Error lines quote what the user typed: nothing in it may split the line or reach the
// terminal as a control sequence, and ordinary text, accented or not, stays as it is.
#include "app/printable.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace orvane::app {
namespace {

TEST(Printable, EscapesControlsAndBrokenTextOnly) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"frames/a b.mp4", "frames/a b.mp4"},
        {"5\n", "5\\n"},
        {"a\r\tb", "a\\r\\tb"},
        {"\x1b[2J\x7f", "\\x1b[2J\\x7f"},
        {std::string("a\0b", 3), "a\\x00b"},
        {"café 日本 🎨", "café 日本 🎨"},
        {"\xc2\x9b"
         "31m",
         "\\xc2\\x9b31m"},  // C1 CSI, as UTF-8
        {"\x9b"
         "31m",
         "\\x9b31m"},                         // C1 CSI, as a lone byte
        {"\xff\xfe", "\\xff\\xfe"},           // not UTF-8
        {"\xe0\x80\xaf", "\\xe0\\x80\\xaf"},  // overlong
        {"\xed\xa0\x80", "\\xed\\xa0\\x80"},  // a surrogate
        {"\xe6\x97", "\\xe6\\x97"},           // cut short
    };
    for (const auto& [text, shown] : cases) EXPECT_EQ(printable(text), shown) << shown;
}

}  // namespace
}  // namespace orvane::app
