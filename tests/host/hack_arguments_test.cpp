// XScreenSaver's switches, in the spellings it and its users write them.
#include "host/hack_arguments.h"

#include <gtest/gtest.h>

namespace orvane {
namespace {

using Args = std::vector<std::string>;

TEST(HackArguments, RecognisesAHackInvocation) {
    EXPECT_TRUE(looksLikeHackInvocation({"-root"}, nullptr));
    EXPECT_TRUE(looksLikeHackInvocation({"--window-id", "12"}, nullptr));
    EXPECT_TRUE(looksLikeHackInvocation({"--window-id=0x12"}, nullptr));
    EXPECT_TRUE(looksLikeHackInvocation({}, "0x400001"));
    EXPECT_FALSE(looksLikeHackInvocation({}, nullptr));
    EXPECT_FALSE(looksLikeHackInvocation({"run", "--window", "800x600"}, "0x400001"));
}

TEST(HackArguments, PicksTheWindow) {
    struct Case {
        Args args;
        const char* env;
        std::optional<std::uint32_t> window;
    };
    const Case cases[] = {
        {{"-root"}, nullptr, std::nullopt},
        {{"--root"}, "0x2a", 42},  // XScreenSaver's own window beats the real root
        {{}, "42", 42},
        {{"-window-id", "0x400001"}, nullptr, 0x400001},
        {{"--window-id", "4194305"}, nullptr, 4194305},
        {{"-window-id=0X1f"}, nullptr, 0x1f},
        {{"-root", "-window-id", "7"}, "0x2a", 7},  // an explicit id wins
    };
    for (const Case& c : cases) {
        const HackArguments parsed = parseHackArguments(c.args, c.env);
        EXPECT_EQ(parsed.window, c.window) << ::testing::PrintToString(c.args);
    }
    EXPECT_EQ(parseHackArguments({"-root", "-display", ":3"}, nullptr).display, ":3");
}

TEST(HackArguments, TakesASeedAndAFrameRateCap) {
    struct Case {
        Args args;
        std::optional<std::uint64_t> seed;
        std::optional<double> maxFps;
    };
    const Case cases[] = {
        {{"-root"}, std::nullopt, std::nullopt},
        {{"-root", "-seed", "42"}, 42, std::nullopt},
        {{"-root", "--seed=0xFFFFFFFFFFFFFFFF"}, 0xffffffffffffffffu, std::nullopt},
        {{"-root", "-seed", "0"}, 0, std::nullopt},
        {{"-root", "-max-fps", "30"}, std::nullopt, 30},
        {{"-max-fps=12.5", "-root", "-seed", "0x10"}, 16, 12.5},
    };
    for (const Case& c : cases) {
        const HackArguments parsed = parseHackArguments(c.args, nullptr);
        EXPECT_EQ(parsed.seed, c.seed) << ::testing::PrintToString(c.args);
        EXPECT_EQ(parsed.maxFramesPerSecond, c.maxFps) << ::testing::PrintToString(c.args);
    }
}

TEST(HackArguments, RejectsBadInputWithOneLine) {
    const std::pair<Args, const char*> cases[] = {
        {{"-window-id", "zz"}, nullptr},
        {{"-window-id", "0x"}, nullptr},
        {{"-window-id", "0"}, nullptr},
        {{"-window-id", "0x1ffffffff"}, nullptr},
        {{"-window-id", "-5"}, nullptr},
        {{"-window-id"}, nullptr},
        {{"-root", "-fast"}, nullptr},
        {{"-root"}, "not-a-window"},
        {{"-root", "-seed", "-1"}, nullptr},
        {{"-root", "-seed", "0x1ffffffffffffffff"}, nullptr},
        {{"-root", "-seed"}, nullptr},
        {{"-root", "-max-fps", "0"}, nullptr},
        {{"-root", "-max-fps", "1001"}, nullptr},
        {{"-root", "-max-fps", "nan"}, nullptr},
        {{"-root", "-max-fps", "30fps"}, nullptr},
    };
    for (const auto& [args, env] : cases) {
        try {
            parseHackArguments(args, env);
            ADD_FAILURE() << "accepted " << ::testing::PrintToString(args);
        } catch (const std::invalid_argument& e) {
            EXPECT_EQ(std::string(e.what()).find('\n'), std::string::npos);
        }
    }
}

}  // namespace
}  // namespace orvane
