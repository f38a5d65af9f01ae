// `orvane render` from the outside: frame counts, reproducibility, video through ffmpeg,
// and one clear line with status 2 for bad output paths.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "child_process.h"
#include "host/headless/frame_sink.h"

namespace orvane {
namespace {

namespace fs = std::filesystem;
using testing::runToEnd;

class RenderCommand : public ::testing::Test {
  protected:
    RenderCommand() {
        dir = fs::temp_directory_path() /
              ("orvane-render-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    ~RenderCommand() override { fs::remove_all(dir); }

    testing::Outcome render(const std::vector<std::string>& options,
                            const std::map<std::string, std::string>& env = {}) {
        std::vector<std::string> argv = {ORVANE_BINARY, "render"};
        argv.insert(argv.end(), options.begin(), options.end());
        return runToEnd(argv, env);
    }
    static std::string contents(const fs::path& path) {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }

    fs::path dir;
};

TEST_F(RenderCommand, WritesOneNumberedPngPerFrameAndRepeatsItself) {
    // 1.2 s at 10 fps: frames at 0, 0.1, ... 1.1 -> 12; the opening wave starts at 0.65 s.
    const std::vector<std::string> common = {"--size", "64x40", "--seconds", "1.2", "--fps", "10"};
    for (const char* name : {"a", "b"}) {
        auto options = common;
        options.insert(options.end(), {"--seed", "7", "--out", (dir / name).string()});
        const auto outcome = render(options);
        ASSERT_EQ(outcome.status, 0) << outcome.errors;
    }
    auto options = common;
    options.insert(options.end(), {"--seed", "8", "--out", (dir / "c").string()});
    ASSERT_EQ(render(options).status, 0);

    std::vector<fs::path> frames;
    for (const auto& entry : fs::directory_iterator(dir / "a")) frames.push_back(entry.path());
    std::sort(frames.begin(), frames.end());
    ASSERT_EQ(frames.size(), 12u);
    EXPECT_EQ(frames.front().filename(), "frame-00000.png");
    EXPECT_EQ(frames.back().filename(), "frame-00011.png");
    for (const fs::path& frame : frames)
        EXPECT_EQ(contents(frame), contents(dir / "b" / frame.filename())) << frame;
    EXPECT_NE(contents(frames.back()), contents(dir / "c" / frames.back().filename()));
    // Figures arrive with the first wave: the last frame is not the first.
    EXPECT_NE(contents(frames.front()), contents(frames.back()));
    // Before it nothing moves: a repeated frame is the same file (written without encoding).
    EXPECT_EQ(contents(frames[0]), contents(frames[1]));
    EXPECT_EQ(contents(frames[1]), contents(frames[5]));
}

TEST_F(RenderCommand, AFrameThatCannotBeWrittenEndsTheRenderWithOneLine) {
    // Frame 6 cannot be written (a directory holds its name): the encoder fails mid-run, on
    // its own thread, and the render says so as it would for the first frame.
    const fs::path out = dir / "frames";
    fs::create_directories(out / "frame-00006.png");
    const auto outcome =
        render({"--size", "64x40", "--seconds", "2", "--fps", "10", "--out", out.string()});
    // A directory where a frame must go is the caller's to fix: bad input, status 2.
    EXPECT_EQ(outcome.status, 2);
    EXPECT_TRUE(testing::isOneLine(outcome.errors)) << outcome.errors;
    EXPECT_NE(outcome.errors.find("cannot write '" + (out / "frame-00006.png").string() + "'"),
              std::string::npos)
        << outcome.errors;
    EXPECT_TRUE(fs::exists(out / "frame-00005.png"));
    EXPECT_FALSE(fs::exists(out / "frame-00007.png")) << "frames after the failure were written";
}

TEST_F(RenderCommand, FramesAreStillsOfTheSameMoment) {
    // Render, still --at and trace count ticks on one clock: a frame at start + j/fps is,
    // byte for byte, the still at j/fps (ticked as the trace ticks, at 15 a second).
    const std::vector<std::string> scene = {"--size", "64x40", "--scale", "1",
                                            "--seed", "7",     "--start", "37.5"};
    auto options = scene;
    options.insert(options.end(), {"--seconds", "3", "--fps", "4", "--out", (dir / "f").string()});
    const auto rendered = render(options);
    ASSERT_EQ(rendered.status, 0) << rendered.errors;
    // Before the opening wave, in it (2 s is also a tick time), and after.
    for (const auto& [frame, at] : {std::pair{0, "0"}, {5, "1.25"}, {8, "2"}, {11, "2.75"}}) {
        std::vector<std::string> still = {ORVANE_BINARY, "still"};
        still.insert(still.end(), scene.begin(), scene.end());
        const fs::path png = dir / ("still-" + std::to_string(frame) + ".png");
        still.insert(still.end(), {"--at", at, "--out", png.string()});
        const auto outcome = runToEnd(still);
        ASSERT_EQ(outcome.status, 0) << outcome.errors;
        char name[32];
        std::snprintf(name, sizeof name, "frame-%05d.png", frame);
        EXPECT_EQ(contents(dir / "f" / name), contents(png)) << "frame " << frame << ", at " << at;
    }
}

TEST_F(RenderCommand, VideoHasTheExpectedFrameCount) {
    if (findFfmpeg().empty()) GTEST_SKIP() << "ffmpeg is not installed";
    for (const char* name : {"show.mp4", "show.webm", "show.gif"}) {
        const fs::path out = dir / name;
        // An odd size, which 4:2:0 video cannot take as it is.
        const auto outcome =
            render({"--size", "63x41", "--seconds", "1", "--fps", "12", "--out", out.string()});
        ASSERT_EQ(outcome.status, 0) << name << ": " << outcome.errors;
        // ffprobe prints the count on stdout.
        const fs::path count = dir / "count.txt";
        const std::string command =
            "ffprobe -v error -count_frames -select_streams v:0 "
            "-show_entries stream=nb_read_frames -of csv=p=0 '" +
            out.string() + "' > '" + count.string() + "'";
        ASSERT_EQ(std::system(command.c_str()), 0);
        EXPECT_EQ(std::stoi(contents(count)), 12) << name;
    }
}

TEST_F(RenderCommand, BadOutputIsOneLineStatusTwoAndAFailingEnvironmentStatusOne) {
    const fs::path readOnly = dir / "read-only";
    fs::create_directories(readOnly);
    fs::permissions(readOnly, fs::perms::owner_read | fs::perms::owner_exec);
    const bool rootIgnoresPermissions = ::access(readOnly.c_str(), W_OK) == 0;

    struct Case {
        std::vector<std::string> options;
        std::map<std::string, std::string> env;
        int status;
    };
    std::vector<Case> cases = {
        {{"--out", (dir / "show.avi").string()}, {}, 2},
        {{"--out", (dir / "missing" / "show.mp4").string()}, {}, 2},
        {{"--out", (dir / "f").string(), "--fps", "0"}, {}, 2},
        {{"--out", (dir / "f").string(), "--seconds", "-1"}, {}, 2},
        {{"--out", (dir / "f").string(), "--size", "100000x10"}, {}, 2},
        // No ffmpeg is the machine's fault, not the command line's.
        {{"--out", (dir / "show.mp4").string()}, {{"PATH", "/nonexistent"}}, 1},
    };
    if (!rootIgnoresPermissions) {
        cases.push_back({{"--out", (readOnly / "show.mp4").string()}, {}, 1});
        cases.push_back({{"--out", (readOnly / "frames").string()}, {}, 1});
    }
    for (const Case& c : cases) {
        const auto outcome = render(c.options, c.env);
        EXPECT_EQ(outcome.status, c.status) << c.options[1];
        EXPECT_TRUE(testing::isOneLine(outcome.errors)) << c.options[1] << ": " << outcome.errors;
    }
    fs::permissions(readOnly, fs::perms::owner_all);
    EXPECT_FALSE(fs::exists(dir / "show.mp4"));
}

}  // namespace
}  // namespace orvane
