// The screen saver's command line as Windows and other launchers write it, compiled and run
// on Linux: the parser is plain C++.
#include "host/windows/saver_mode.h"

#include <gtest/gtest.h>

namespace orvane::windows {
namespace {

TEST(SaverMode, TakesEveryFormWindowsWrites) {
    struct Case {
        std::vector<std::string> arguments;
        SaverMode mode;
        // Empty when the arguments carry no handle, which /c permits: {"/c"} expects nullopt,
        // {"/c:66000"} expects 66000.
        std::optional<std::uintptr_t> window;
    };
    // The handle may follow a colon or stand as its own argument, in decimal or 0x hex: 0x4d2 is
    // 4*256 + 13*16 + 2 = 1234. 66000 is above 65535, so a parser that cut handles to 16 bits
    // would fail here.
    const Case cases[] = {
        {{}, SaverMode::settings, std::nullopt},     {{"/s"}, SaverMode::screen, std::nullopt},
        {{"-s"}, SaverMode::screen, std::nullopt},   {{"/S"}, SaverMode::screen, std::nullopt},
        {{"/p", "1234"}, SaverMode::preview, 1234},  {{"/P:1234"}, SaverMode::preview, 1234},
        {{"-p", "0x4d2"}, SaverMode::preview, 1234}, {{"/c"}, SaverMode::settings, std::nullopt},
        {{"/c:66000"}, SaverMode::settings, 66000},  {{"/C", "66000"}, SaverMode::settings, 66000},
    };
    for (const Case& c : cases) {
        std::string error;
        const auto request = parseSaverArguments(c.arguments, error);
        // Stops the whole test on a refusal, since the lines below dereference the request; the
        // empty argument list needs its own label because it has no element 0.
        ASSERT_TRUE(request) << (c.arguments.empty() ? "" : c.arguments[0]) << ": " << error;
        EXPECT_EQ(request->mode, c.mode);
        EXPECT_EQ(request->window, c.window);
    }
}

TEST(SaverMode, RefusesWhatItCannotMeanWithOneLine) {
    // Each list needs at least one argument, as the failure messages below read arguments[0]. Zero
    // is refused as a handle, and so are a sign and trailing characters.
    const std::vector<std::vector<std::string>> bad = {{"/x"},
                                                       {"s"},
                                                       {"/p"},
                                                       {"/p:"},
                                                       {"/p", "zero"},
                                                       {"/p", "0"},
                                                       {"/p", "12", "13"},
                                                       {"/s", "1"},
                                                       {"/s:1"},
                                                       {"/pp"},
                                                       {"/p", "-5"},
                                                       {"/c:1x"}};
    for (const auto& arguments : bad) {
        // Fresh for each case, so text left by an earlier refusal can't satisfy the non-empty
        // check.
        std::string error;
        EXPECT_FALSE(parseSaverArguments(arguments, error)) << arguments[0];
        EXPECT_FALSE(error.empty()) << arguments[0];
        EXPECT_EQ(error.find('\n'), std::string::npos);
    }
}

}  // namespace
}  // namespace orvane::windows
