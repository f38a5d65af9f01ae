// The render's progress line at every terminal width: it never reaches the last column (where
// a terminal wraps), and gives up the bar, then the time left and the speed, as it narrows.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "app/progress_bar.h"

namespace orvane::app {
namespace {

TEST(ProgressLine, FitsEveryWidthAndDropsPartsInOrder) {
    const Progress p{12, 300, 1.5, 65};
    const std::vector<std::pair<int, std::string>> cases = {
        {0, "12/300 frames  1.50x  1:05 left"},  // width unknown: no bar
        {200, "[#                             ] 12/300 frames  1.50x  1:05 left"},
        {45, "[          ] 12/300 frames  1.50x  1:05 left"},
        {39, "12/300 frames  1.50x  1:05 left"},  // a bar of under five cells says nothing
        {30, "12/300 frames  1.50x"},
        {16, "12/300 frames"},
        {10, "12/300"},
        {4, "12/"},
        {1, ""},
    };
    for (const auto& [columns, line] : cases) EXPECT_EQ(progressLine(p, columns), line) << columns;

    for (const Progress& q : {p, Progress{0, 100000000, 0, 0}, Progress{300, 300, 123.45, 0},
                              Progress{1, 100000000, 0.01, 9e7}}) {
        for (int columns = 1; columns <= 240; ++columns) {
            const std::string line = progressLine(q, columns);
            EXPECT_LE(line.size(), std::size_t(columns - 1)) << columns << ": " << line;
            if (columns >= 80) {
                EXPECT_EQ(line.front(), '[') << columns;
            }
        }
    }
    EXPECT_EQ(progressLine({300, 300, 2, 0}, 80).substr(0, 32), "[##############################]");
}

TEST(ProgressLine, WidthFromTheTerminalElseColumns) {
    int pipeEnds[2];
    ASSERT_EQ(::pipe(pipeEnds), 0);  // not a terminal: COLUMNS decides
    const std::vector<std::pair<const char*, int>> cases = {{"57", 57},  {"0", 0}, {"-3", 0},
                                                            {"wide", 0}, {"", 0},  {nullptr, 0}};
    for (const auto& [columns, width] : cases) {
        if (columns)
            ::setenv("COLUMNS", columns, 1);
        else
            ::unsetenv("COLUMNS");
        EXPECT_EQ(terminalColumns(pipeEnds[1]), width) << (columns ? columns : "unset");
    }
    ::unsetenv("COLUMNS");
    ::close(pipeEnds[0]);
    ::close(pipeEnds[1]);
}

}  // namespace
}  // namespace orvane::app
