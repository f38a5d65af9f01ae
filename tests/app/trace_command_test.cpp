// `orvane trace` and `orvane still --at` run as a user would. The golden trace pins the whole
// sequence of a scene: any change to a draw, its order or a formula shows up here.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

// Runs orvane through the shell and judges its text output: line by line against a stored trace,
// against a second run with the defaults spelled out, or by its opening and its number of lines.
// runOrvane sends stdout and stderr to two temporary files, reads them back with slurp and removes
// them, so a CommandRun holds the whole result. The file names vary only with the process id, so
// runs within one process must follow one another, as they do here.
struct CommandRun {
    int status = -1;
    std::string out, err;
};

std::string slurp(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    // An empty or unopened file inserts nothing and sets the fail bit on text; str() still returns
    // an empty string.
    text << in.rdbuf();
    return text.str();
}

CommandRun runOrvane(const std::string& args) {
    const auto dir = std::filesystem::temp_directory_path();
    const std::string tag = std::to_string(::getpid());
    const auto out = dir / ("orvane-trace-out-" + tag), err = dir / ("orvane-trace-err-" + tag);
    const std::string command =
        std::string(ORVANE_BINARY) + " " + args + " >" + out.string() + " 2>" + err.string();
    const int raw = std::system(command.c_str());
    CommandRun run;
    // Stays -1 unless the shell exited normally, so an abnormal end cannot pass for one of the
    // expected statuses.
    run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    run.out = slurp(out);
    run.err = slurp(err);
    std::filesystem::remove(out);
    std::filesystem::remove(err);
    return run;
}

TEST(TraceCommand, MatchesTheGoldenTrace) {
    const CommandRun run = runOrvane("trace --size 1920x1080 --scale 2 --seed 1 --seconds 200");
    ASSERT_EQ(run.status, 0) << run.err;
    const std::string golden =
        slurp(std::filesystem::path(ORVANE_SOURCE_DIR) / "tests/app/golden/trace_seed1.jsonl");
    // A golden that cannot be opened reads as empty; stopping here keeps that from being reported
    // as a trace that runs on too long.
    ASSERT_FALSE(golden.empty());
    // Line by line, so a failure names the first line that changed.
    std::istringstream got(run.out), want(golden);
    std::string gotLine, wantLine;
    // The golden drives the loop, so a short trace fails at its first missing line, while surplus
    // lines are left for the check after the loop.
    for (int line = 1; std::getline(want, wantLine); ++line) {
        ASSERT_TRUE(std::getline(got, gotLine)) << "trace ends before line " << line;
        ASSERT_EQ(gotLine, wantLine) << "line " << line;
    }
    EXPECT_FALSE(std::getline(got, gotLine)) << "trace runs on past the golden";
}

TEST(TraceCommand, DefaultsAndClock) {
    const CommandRun defaults = runOrvane("trace --seconds 8");
    const CommandRun spelled =
        runOrvane("trace --seconds 8 --size 1920x1080 --scale 2 --seed 1 --fps 15 --start 100");
    ASSERT_EQ(defaults.status, 0);
    // --seconds is given in both runs, so its own default is not covered.
    EXPECT_EQ(defaults.out, spelled.out);

    // No frames, no events: the scene line alone.
    const CommandRun none = runOrvane("trace --seconds 0");
    ASSERT_EQ(none.status, 0);
    EXPECT_EQ(none.out.rfind("{\"event\":\"scene\"", 0), 0u);
    // With the prefix check above, a single newline shows that the scene line is the only complete
    // line.
    EXPECT_EQ(std::count(none.out.begin(), none.out.end(), '\n'), 1);

    // The first frame's time sets the opening: start + 0.05 + 0.6.
    const CommandRun shifted = runOrvane("trace --seconds 1 --start 0 --fps 4");
    ASSERT_EQ(shifted.status, 0);
    // Here 0 + 0.05 + 0.6 = 0.65; the comma in the pattern keeps a longer number such as 0.651
    // from matching.
    EXPECT_NE(shifted.out.find("{\"event\":\"compose\",\"at\":0.65,"), std::string::npos);
}

TEST(TraceCommand, BadOptionsExitWithStatusTwo) {
    // nan compares false with any bound, so a check that only rejects values below or above a
    // limit would let it through. "0x10" is a width of 0 and a height of 10.
    const char* cases[] = {
        "trace --fps 0",
        "trace --fps -15",
        "trace --fps nan",
        "trace --seconds -1",
        "trace --seconds inf",
        "trace --start nan",
        "trace --start inf",
        "trace --start x",
        "trace --size 0x10",
        "trace --seconds 1e12",
        "still --at -1 --out /tmp/orvane-unused.png",
        "still --at nan --out /tmp/orvane-unused.png",
    };
    for (const char* args : cases) {
        const CommandRun run = runOrvane(args);
        EXPECT_EQ(run.status, 2) << args;
        EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << args << ": " << run.err;
        // Options must be refused before the first trace line is printed, or a reader of stdout
        // would take in part of a trace.
        EXPECT_TRUE(run.out.empty()) << args;
    }
}

TEST(StillCommand, AtATimeWithItsLayers) {
    const auto dir = std::filesystem::temp_directory_path();
    const std::string tag = std::to_string(::getpid());
    const auto png = dir / ("orvane-still-" + tag + ".png");
    const auto layers = dir / ("orvane-still-" + tag + ".json");
    const CommandRun run = runOrvane("still --size 240x160 --scale 1 --at 2.5 --out " +
                                     png.string() + " --layers " + layers.string());
    ASSERT_EQ(run.status, 0) << run.err;
    // file_size throws if the picture is missing, which gtest also reports as a failure.
    EXPECT_GT(std::filesystem::file_size(png), 0u);
    const std::string tree = slurp(layers);
    EXPECT_EQ(tree.rfind("{", 0), 0u);
    // Mid-wave at 2.5 s the blocks still carry their reveal masks.
    EXPECT_NE(tree.find("reveal mask"), std::string::npos);
    std::filesystem::remove(png);
    std::filesystem::remove(layers);
}

}  // namespace
