// What the commands leave behind when things go wrong: a file at --out is always complete (an
// interrupted or failed render or still leaves none, a PNG directory only whole frames), a
// failure is one line, and closed standard streams or odd file names do not break the
// encoder's pipe.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "tests/host/child_process.h"

namespace orvane {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Runs the render, still and trace commands in a scratch directory, upsets them with signals,
// failing encoders, closed streams or clashing paths, then looks at what is left on disk. The
// Outputs fixture gives each test its own empty directory, so a test can compare the whole listing
// with what it expects. Long runs are held as a ChildProcess, signalled or left to fail, and
// waited for with a time limit; short ones mostly go through shell. Tests that need a real encoder
// ask haveFfmpeg first and skip without it.
bool haveFfmpeg() { return std::system("command -v ffmpeg >/dev/null 2>&1") == 0; }

// A file that cannot be opened reads as empty text, which isCompletePng then rejects.
std::string contents(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// A PNG ends with its IEND chunk; a truncated one does not.
bool isCompletePng(const fs::path& path) {
    const std::string bytes = contents(path);
    // The explicit length keeps the zero bytes; from the literal alone the string would end at the
    // first of them.
    static const std::string iend("\0\0\0\0IEND\xae\x42\x60\x82", 12);
    // The size check must come first: under 12 bytes the subtraction would wrap round and compare
    // would throw.
    return bytes.size() > 20 && bytes.compare(bytes.size() - 12, 12, iend) == 0;
}

// The directory is named after the process id and the running test, so neither parallel processes
// nor tests within one share it.
class Outputs : public ::testing::Test {
  protected:
    Outputs() {
        dir = fs::temp_directory_path() /
              ("orvane-outputs-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Leftovers of an earlier process with the same id would show up in the listings.
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    ~Outputs() override { fs::remove_all(dir); }

    // Names come in whatever order the directory yields them, so only a listing of at most one
    // name can be compared directly.
    std::vector<std::string> entries(const fs::path& in) const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(in))
            names.push_back(entry.path().filename().string());
        return names;
    }
    bool anyEntry(const fs::path& in) const { return !entries(in).empty(); }
    // A shell line with the orvane binary as $O, in `dir`.
    testing::Outcome shell(const std::string& line) {
        // If cd fails, the command after && does not run, so it cannot write into some other
        // directory.
        return testing::runToEnd({"/bin/sh", "-c", "cd '" + dir.string() + "' && " + line},
                                 {{"O", ORVANE_BINARY}});
    }

    fs::path dir;
};

TEST_F(Outputs, AnInterruptedRenderLeavesNoVideoThatLooksComplete) {
    if (!haveFfmpeg()) GTEST_SKIP() << "ffmpeg is not installed";
    // All four runs share one directory. Each must leave it empty, because the next run takes the
    // first entry it sees as a sign that its own encoder has started.
    for (const char* name : {"show.mp4", "show.gif"}) {
        for (int sig : {SIGINT, SIGTERM}) {
            SCOPED_TRACE(std::string(name) + " " + strsignal(sig));
            const fs::path out = dir / name;
            testing::ChildProcess render({ORVANE_BINARY, "render", "--size", "160x90", "--seconds",
                                          "600", "--out", out.string()});
            // Signalled once the encoder is writing its (temporary) file.
            for (int i = 0; i < 400 && !anyEntry(dir); ++i) std::this_thread::sleep_for(10ms);
            std::this_thread::sleep_for(300ms);
            render.signal(sig);
            const auto status = render.wait(5s);
            ASSERT_TRUE(status.has_value());
            // The shell's convention: 128 + 2 = 130 for SIGINT, 128 + 15 = 143 for SIGTERM.
            EXPECT_EQ(*status, 128 + sig);
            EXPECT_TRUE(testing::isOneLine(render.errors())) << render.errors();
            EXPECT_NE(render.errors().find("interrupted"), std::string::npos) << render.errors();
            EXPECT_TRUE(entries(dir).empty()) << entries(dir).front();
        }
    }
}

TEST_F(Outputs, AnInterruptedPngRenderKeepsOnlyWholeFrames) {
    const fs::path out = dir / "frames";
    testing::ChildProcess render(
        {ORVANE_BINARY, "render", "--size", "320x200", "--seconds", "600", "--out", out.string()});
    // The exists check must come first, since listing a missing directory throws. The loop waits
    // about 500 * 10 ms = 5 s at the least before giving up on three entries.
    for (int i = 0; i < 500 && !(fs::exists(out) && entries(out).size() >= 3); ++i)
        std::this_thread::sleep_for(10ms);
    render.signal(SIGTERM);
    // An empty optional equals no number, so a render still running after five seconds fails here
    // too.
    ASSERT_EQ(render.wait(5s), 128 + SIGTERM);
    EXPECT_TRUE(testing::isOneLine(render.errors())) << render.errors();
    const auto names = entries(out);
    // Without this, an empty directory would pass the loop below with nothing checked.
    EXPECT_FALSE(names.empty());
    for (const std::string& name : names) {
        // rfind from position 0 can match only at the start, so this tests the prefix; a leftover
        // under another kind of name fails.
        EXPECT_EQ(name.rfind("frame-", 0), 0u) << name;
        EXPECT_TRUE(isCompletePng(out / name)) << name;
    }
}

TEST_F(Outputs, AnInterruptedStillLeavesNoPicture) {
    testing::ChildProcess still({ORVANE_BINARY, "still", "--at", "3000000", "--out",
                                 (dir / "s.png").string(), "--layers", (dir / "s.json").string()});
    // The signal has to arrive while the still is at work: after this fixed delay, but well before
    // it reaches the far-off --at time.
    std::this_thread::sleep_for(500ms);
    still.signal(SIGINT);
    ASSERT_EQ(still.wait(5s), 128 + SIGINT);
    EXPECT_TRUE(testing::isOneLine(still.errors())) << still.errors();
    EXPECT_TRUE(entries(dir).empty());
}

TEST_F(Outputs, AFailingEncoderIsOneLineAndLeavesNothing) {
    // Stand-ins for ffmpeg that start the output file (its last argument) and then fail after
    // reading a little, are killed, or quit early.
    fs::create_directories(dir / "bin");
    // With five arguments eval sees out=${5}, the last one. ${out#file:} then drops a leading
    // "file:" if there is one, which leaves a plain path to write to.
    const std::string start = "eval out=\\${$#}; echo partial > \"${out#file:}\"; ";
    const std::vector<std::pair<std::string, std::string>> encoders = {
        {"fails", start + "head -c 100000 >/dev/null; echo 'ffmpeg: disk full' >&2; exit 1"},
        {"killed", start + "head -c 100000 >/dev/null; kill -9 $$"},
        {"quits early", start + "exit 0"},
    };
    for (const auto& [what, script] : encoders) {
        SCOPED_TRACE(what);
        {
            std::ofstream ffmpeg(dir / "bin" / "ffmpeg");
            ffmpeg << "#!/bin/sh\n" << script << "\n";
        }
        fs::permissions(dir / "bin" / "ffmpeg", fs::perms::owner_all);
        const auto outcome = shell(
            "PATH=\"$PWD/bin:$PATH\" \"$O\" render --size 64x40 --seconds "
            "20 --out show.mp4 2>&1 | grep -v '^ffmpeg:' >&2");
        EXPECT_TRUE(testing::isOneLine(outcome.errors)) << outcome.errors;
        EXPECT_NE(outcome.errors.find("ffmpeg"), std::string::npos) << outcome.errors;
        EXPECT_EQ(entries(dir), std::vector<std::string>{"bin"});
    }
    const auto status = shell(
        "PATH=\"$PWD/bin:$PATH\" \"$O\" render --size 64x40 --seconds 20 "
        "--out show.mp4 2>/dev/null");
    EXPECT_EQ(status.status, 1);
}

TEST_F(Outputs, VideoWorksWithClosedStandardStreamsAndOddNames) {
    if (!haveFfmpeg()) GTEST_SKIP() << "ffmpeg is not installed";
    // Closing stdin or stdout frees descriptors 0 and 1, so a pipe opened later can be given those
    // numbers. In the names, a leading dash can pass for an option and "d:" for a protocol prefix
    // in ffmpeg.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"\"$O\" render --size 64x40 --seconds 0.5 --out a.mp4 <&-", "a.mp4"},
        {"\"$O\" render --size 64x40 --seconds 0.5 --out b.mp4 <&- >&-", "b.mp4"},
        {"\"$O\" render --size 64x40 --seconds 0.5 --out=-c.mp4", "-c.mp4"},
        {"\"$O\" render --size 64x40 --seconds 0.5 --out d:e.gif", "d:e.gif"},
    };
    for (const auto& [line, file] : cases) {
        SCOPED_TRACE(line);
        const auto outcome = shell(line);
        EXPECT_EQ(outcome.status, 0) << outcome.errors;
        // file_size throws on a missing file, so a missing one counts as 0 bytes and fails the
        // comparison instead.
        EXPECT_GT(fs::exists(dir / file) ? fs::file_size(dir / file) : 0, 1000u);
    }
}

TEST_F(Outputs, TraceStopsAtTheFirstFailedWrite) {
    // /dev/full can be opened but fails writes as a full disk does; with ">&-" there is no open
    // stdout at all.
    for (const std::string redirect : {"> /dev/full", ">&-"}) {
        SCOPED_TRACE(redirect);
        // A day of trace: the old code computed all of it before failing silently.
        testing::ChildProcess trace(
            {"/bin/sh", "-c", "exec \"$O\" trace --seconds 86400 " + redirect},
            {{"O", ORVANE_BINARY}});
        const auto status = trace.wait(5s);
        ASSERT_TRUE(status.has_value()) << "still running";
        EXPECT_EQ(*status, 1);
        EXPECT_TRUE(testing::isOneLine(trace.errors())) << trace.errors();
    }
}

TEST_F(Outputs, StillRefusesToWriteItsLayersOverItsPicture) {
    ASSERT_EQ(shell("\"$O\" still --size 40x30 --out s.png").status, 0);
    // Status 2 alone would not show that the picture was left untouched, so its bytes are kept for
    // comparison.
    const std::string picture = contents(dir / "s.png");
    fs::create_directories(dir / "sub");
    fs::create_symlink(dir / "s.png", dir / "link.png");
    // Four spellings of one file. Comparing the path text would catch only the first; the last
    // needs the symlink followed.
    for (const std::string layers : {"s.png", "./s.png", "sub/../s.png", "link.png"}) {
        SCOPED_TRACE(layers);
        const auto outcome =
            shell("\"$O\" still --size 40x30 --at 1 --out s.png --layers " + layers);
        EXPECT_EQ(outcome.status, 2);
        EXPECT_TRUE(testing::isOneLine(outcome.errors)) << outcome.errors;
        EXPECT_EQ(contents(dir / "s.png"), picture);
    }
}

// The name has to be given bare, since a full path would not begin with a dash; hence the cd.
TEST_F(Outputs, SwitchesAfterACommandAreItsValues) {
    // "-root" after a command is a file name, not XScreenSaver's switch; no display needed.
    const auto outcome = testing::runToEnd(
        {"/bin/sh", "-c",
         "cd '" + dir.string() + "' && exec \"$O\" still --size 40x30 --out -root"},
        {{"O", ORVANE_BINARY}, {"DISPLAY", ""}});
    EXPECT_EQ(outcome.status, 0) << outcome.errors;
    EXPECT_TRUE(isCompletePng(dir / "-root"));
}

}  // namespace
}  // namespace orvane
