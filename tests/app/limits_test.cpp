// Values past the documented limits (README, "Limits and exit statuses") are refused at
// once: one line on stderr and status 2 within a second, where they used to build grids and
// grain of unbounded size, loop at one frame forever or wrap a size into a negative number.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/host/child_process.h"

namespace orvane {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

std::vector<std::string> words(const std::string& text) {
    std::vector<std::string> out = {ORVANE_BINARY};
    std::string word;
    for (char c : text + " ") {
        if (c != ' ')
            word += c;
        else if (!word.empty())
            out.push_back(std::exchange(word, {}));
    }
    return out;
}

TEST(Limits, AbsurdSizesScalesAndTimesAreOneLineAndStatusTwoAtOnce) {
    const std::string png = (fs::temp_directory_path() / "orvane-limits-never.png").string();
    const std::string frames = (fs::temp_directory_path() / "orvane-limits-never").string();
    const std::vector<std::string> cases = {
        "trace --size 1e308x1",
        "trace --size 1e7x1e7",
        "trace --size 1e20x1",
        "trace --scale 1e9",
        "trace --scale 16385",
        "trace --scale 1e-300",
        "trace --start 1e17",
        "trace --start 1e20",
        "trace --start -1e308",
        "trace --start 4294967000 --seconds 1000",
        "still --size 1e308x1e308 --out " + png,
        "still --size 18446744073709551616x1 --out " + png,
        "still --at 1e30 --out " + png,
        "render --size 1e9x1e9 --scale 1e-5 --out " + frames,
        "render --start 1e30 --out " + frames,
        "render --start -1e308 --out " + frames,
        "render --start 1e17 --out " + frames,
        "bogus",
        "still --at  --out " + png,
    };
    for (const std::string& args : cases) {
        SCOPED_TRACE(args);
        auto argv = words(args);
        if (args.find("--at  ") != std::string::npos)  // an empty value, not a missing one
            argv = {ORVANE_BINARY, "still", "--at", "", "--out", png};
        testing::ChildProcess run(argv);
        // Milliseconds in a release build; the slack is for sanitizer builds on a busy machine.
        // Before the limits each of these ran for minutes or for ever.
        const auto status = run.wait(3s);
        ASSERT_TRUE(status.has_value()) << "still running after three seconds";
        EXPECT_EQ(*status, 2);
        EXPECT_TRUE(testing::isOneLine(run.errors())) << run.errors();
    }
    EXPECT_FALSE(fs::exists(png));
    EXPECT_FALSE(fs::exists(frames));
    // A misspelt command is named as such, not reported as a missing one.
    EXPECT_NE(testing::runToEnd(words("bogus")).errors.find("'bogus'"), std::string::npos);
}

TEST(Limits, TheLargestAcceptedValuesStillRun) {
    // Each at its bound, kept short: the limits refuse nothing a screen can show.
    const std::vector<std::string> cases = {
        "trace --size 16384x8 --scale 1 --seconds 1",
        "trace --size 8x8 --scale 64 --seconds 1",
        "trace --start 4294967000 --seconds 296 --fps 0.1",
        "trace --start -4294967000 --seconds 1",
    };
    for (const std::string& args : cases) {
        SCOPED_TRACE(args);
        const auto outcome = testing::runToEnd(words(args));
        EXPECT_EQ(outcome.status, 0) << outcome.errors;
    }
}

}  // namespace
}  // namespace orvane
