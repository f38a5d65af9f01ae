// Messages are one line on a terminal whatever they quote: a value or file name holding a
// newline, a carriage return or an escape sequence must not split the line or move the cursor.
#pragma once

#include <string>
#include <string_view>

namespace orvane::app {

// `text` with its control characters (C0, DEL and C1) shown as \n, \r, \t or \xHH, and bytes
// that are not UTF-8 as \xHH; every other character as it is.
std::string printable(std::string_view text);

}  // namespace orvane::app
