// XScreenSaver's switches, in the spellings it and its users write them.
#include "host/hack_arguments.h"

#include <gtest/gtest.h>

namespace orvane {
namespace {

using Args = std::vector<std::string>;

// Checks how a command line, together with an optional window id from the environment, is turned
// into settings for drawing as a screen saver. looksLikeHackInvocation tells whether a line is
// meant for the hack at all, parseHackArguments reads it into a HackArguments, and
// hackDrawInterval turns the parsed delay and frame-rate cap into seconds between draws. Most
// tests walk a table of argument lists and print the failing list with the mismatch. Input that
// cannot be accepted must surface as std::invalid_argument. The tests share no state, so their
// order does not matter.
TEST(HackArguments, RecognisesAHackInvocation) {
    EXPECT_TRUE(looksLikeHackInvocation({"-root"}, nullptr));
    EXPECT_TRUE(looksLikeHackInvocation({"--window-id", "12"}, nullptr));
    EXPECT_TRUE(looksLikeHackInvocation({"--window-id=0x12"}, nullptr));
    // With no arguments the environment's window id decides alone; the same empty list without it,
    // below, is not a hack invocation.
    EXPECT_TRUE(looksLikeHackInvocation({}, "0x400001"));
    // XScreenSaver's other switches mean the hack too, in a window of its own.
    for (const char* alone : {"-window", "-fps", "--delay=100", "-geometry", "-visual", "-install",
                              "-mono", "-seed", "--max-fps", "-display"})
        EXPECT_TRUE(looksLikeHackInvocation({alone}, nullptr)) << alone;
    EXPECT_FALSE(looksLikeHackInvocation({}, nullptr));
    // A leading subcommand word outweighs both a window id in the environment and later switches
    // that resemble the hack's own.
    EXPECT_FALSE(looksLikeHackInvocation({"run", "--window", "800x600"}, "0x400001"));
    EXPECT_FALSE(looksLikeHackInvocation({"still", "--fps", "3"}, nullptr));
    // A leading dash is not enough: the switch has to be one the hack knows.
    EXPECT_FALSE(looksLikeHackInvocation({"--help"}, nullptr));
}

// An id on the command line beats the environment's, and the environment's beats -root.
TEST(HackArguments, PicksTheWindow) {
    struct Case {
        Args args;
        const char* env;
        // Empty when no id was given. That alone cannot tell the real root from a window of our
        // own, so the loop checks ownWindow() as well.
        std::optional<std::uint32_t> window;
    };
    // Ids may be decimal or hexadecimal, with 0x or 0X: 0x2a is 42, and 4194305 is the same window
    // as 0x400001.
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
        EXPECT_FALSE(parsed.ownWindow()) << ::testing::PrintToString(c.args);
    }
    EXPECT_EQ(parseHackArguments({"-root", "-display", ":3"}, nullptr).display, ":3");
}

TEST(HackArguments, WithoutRootOrAWindowIdOpensAWindowOfItsOwn) {
    struct Case {
        Args args;
        const char* env;
        bool ownWindow;
    };
    // Unlike an empty list or -root, a line such as -fps does not take up the environment's
    // window: with 0x2a set it still opens its own.
    const Case cases[] = {
        {{"-window"}, nullptr, true},
        {{"-window"}, "0x2a", true},  // asked for: not XScreenSaver's window
        {{"-fps"}, "0x2a", true},
        {{"-seed", "3"}, nullptr, true},
        {{"-root", "-window"}, nullptr, true},  // the later of the two wins
        {{"-window", "-root"}, nullptr, false},
        {{"-window", "-window-id", "9"}, nullptr, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(parseHackArguments(c.args, c.env).ownWindow(), c.ownWindow)
            << ::testing::PrintToString(c.args) << " with " << (c.env ? c.env : "no env");
}

TEST(HackArguments, ReadsXScreenSaversStandardSwitches) {
    const HackArguments plain = parseHackArguments({"-root"}, nullptr);
    EXPECT_FALSE(plain.showFrameRate);
    EXPECT_EQ(plain.delayMicroseconds, std::nullopt);
    EXPECT_EQ(plain.visual, VisualRequest{});

    // Mixes one and two dashes, and values after "=" with values in the next argument. -install
    // and -mono need merely be accepted; no result of theirs is checked.
    const HackArguments all =
        parseHackArguments({"-window", "-fps", "--delay=20000", "-install", "-mono", "-visual",
                            "TrueColor", "--geometry", "640x480+10-20"},
                           nullptr);
    EXPECT_TRUE(all.showFrameRate);
    EXPECT_EQ(all.delayMicroseconds, 20000);
    EXPECT_EQ(all.visual.kind, VisualRequest::Kind::trueColor);
    EXPECT_EQ(all.geometry, "640x480+10-20");  // read by the X11 host (x11_window_geometry_test)

    // The later of two opposite switches wins, as with -root and -window.
    EXPECT_FALSE(parseHackArguments({"-fps", "-no-fps"}, nullptr).showFrameRate);
    // A visual is a name or a number, and the number may be hexadecimal or decimal: 0x21 is id 33,
    // a different visual from 35.
    const std::pair<const char*, VisualRequest> visuals[] = {
        {"default", {}},
        {"Best", {VisualRequest::Kind::best}},
        {"color", {VisualRequest::Kind::trueColor}},
        {"0x21", {VisualRequest::Kind::id, 0x21}},
        {"35", {VisualRequest::Kind::id, 35}},
    };
    for (const auto& [name, request] : visuals)
        EXPECT_EQ(parseHackArguments({"-visual", name}, nullptr).visual, request) << name;
}

TEST(HackArguments, AcceptsTheXToolkitSwitchesOtherHacksTake) {
    const HackArguments parsed =
        parseHackArguments({"-root", "-xrm", "*foreground: red", "-fg", "white", "--bg=black",
                            "-pair", "-sync", "-name", "saver", "-class", "Saver"},
                           nullptr);
    EXPECT_TRUE(parsed.root);
    // Holds only if -pair takes no value; otherwise it would have swallowed the -sync that follows
    // it.
    EXPECT_TRUE(parsed.synchronous);
    EXPECT_EQ(parsed.resourceName, "saver");
    EXPECT_EQ(parsed.resourceClass, "Saver");
    // Their values are theirs, not switches: "-fg -root" leaves the window our own.
    EXPECT_TRUE(parseHackArguments({"-fg", "-root"}, nullptr).ownWindow());
    for (const char* first : {"-xrm", "-fg", "-bg", "-sync", "-pair", "-name", "-class"})
        EXPECT_TRUE(looksLikeHackInvocation({first, "x"}, nullptr)) << first;
}

// The interval is the longer of the delay and one frame at the cap, which is 60 a second unless
// given. A delay of 50000 microseconds is 0.05 s: it loses to a cap of 10 (0.1 s) but beats a cap
// of 30 (about 0.033 s).
TEST(HackArguments, TheTighterOfDelayAndFrameRateCapWins) {
    struct Case {
        Args args;
        // In seconds, while -delay is given in microseconds.
        double interval;
    };
    const Case cases[] = {
        {{"-root"}, 1.0 / 60},
        {{"-root", "-delay", "0"}, 1.0 / 60},
        {{"-root", "-delay", "10000"}, 1.0 / 60},  // under the default cap: no change
        {{"-root", "-delay", "50000"}, 0.05},
        {{"-root", "-delay", "50000", "-max-fps", "10"}, 0.1},
        {{"-root", "-delay", "50000", "-max-fps", "30"}, 0.05},
        {{"-root", "-delay", "1000", "-max-fps", "200"}, 0.005},
        {{"-root", "-delay", "1000000"}, 1.0},
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(hackDrawInterval(parseHackArguments(c.args, nullptr)), c.interval)
            << ::testing::PrintToString(c.args);
}

TEST(HackArguments, TakesASeedAndAFrameRateCap) {
    struct Case {
        Args args;
        // Optional because 0 is a valid seed and must stay distinct from no seed given.
        std::optional<std::uint64_t> seed;
        std::optional<double> maxFps;
    };
    // The seed spans all 64 bits, so the largest value must come through without being cut or
    // turned negative.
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
    // The borders: a window id is nonzero and fits 32 bits, a seed fits 64, a delay is a whole
    // number from 0 to 1000000, and a cap lies above 0 and at most 1000. A switch that needs a
    // value fails without one, and a plain switch fails when given one with "=". A malformed id in
    // the environment is refused just like one on the command line.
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
        {{"-root", "-delay", "-1"}, nullptr},
        {{"-root", "-delay", "1000001"}, nullptr},
        {{"-root", "-delay", "2.5"}, nullptr},
        {{"-root", "-delay"}, nullptr},
        {{"-window", "-geometry"}, nullptr},
        {{"-window", "-geometry", ""}, nullptr},
        {{"-root", "-xrm"}, nullptr},
        {{"-root", "-name"}, nullptr},
        {{"-root", "-sync=1"}, nullptr},
        {{"-window", "-visual", "pseudocolor"}, nullptr},  // a class we cannot draw on
        {{"-window", "-visual", "GrayScale"}, nullptr},
        {{"-window", "-visual", "mono"}, nullptr},
        {{"-window", "-visual", "purple"}, nullptr},
        {{"-window", "-visual", "0"}, nullptr},
        {{"-root", "-fps=yes"}, nullptr},
        {{"-root", "-window=1"}, nullptr},
    };
    for (const auto& [args, env] : cases) {
        try {
            parseHackArguments(args, env);
            // Reached when nothing was thrown. It records the failure without ending the test, so
            // the remaining cases still run.
            ADD_FAILURE() << "accepted " << ::testing::PrintToString(args);
        } catch (const std::invalid_argument& e) {
            // The message must hold no line break, so that it can be reported as a single line.
            EXPECT_EQ(std::string(e.what()).find('\n'), std::string::npos);
        }
    }
}

}  // namespace
// -max-fps takes from_chars's plain decimals, rounded correctly, and nothing strtod adds.
TEST(HackArguments, MaxFpsTakesPlainDecimalsExactly) {
    // Compared exactly, so rounding counts. Doubles near 12.5 lie about 1.8e-15 apart, so
    // 12.500000000000001 must round up to the next one rather than fall back to 12.5, while the
    // long 59.94 must land on the same double as the short one.
    const std::pair<const char*, double> accepted[] = {{"29.97", 29.97},
                                                       {"1e3", 1000},
                                                       {".5e1", 5},
                                                       {"30.", 30},
                                                       {"1000", 1000},
                                                       {"59.94000000000000000000000000001", 59.94},
                                                       {"12.500000000000001", 12.500000000000001}};
    for (const auto& [text, value] : accepted)
        EXPECT_EQ(parseHackArguments({"-root", "-max-fps", text}, nullptr).maxFramesPerSecond,
                  value)
            << text;
    // In several of these a valid number comes first, such as the 3 of "3,5" or the 1 of "1e", so
    // text left over after the number has to be an error. "1e400" is well formed but too large for
    // a double.
    for (const char* text : {" 30", "30 ", "+30", "0x1e", "1e", "-", ".", "3,5", "inf", "1e400"})
        EXPECT_THROW(parseHackArguments({"-root", "-max-fps", text}, nullptr),
                     std::invalid_argument)
            << text;
}

}  // namespace orvane
