// The output commands against a hostile environment and odd names: a full disk, a file size
// limit, an encoder that writes nothing or stops reading, a stop signal at a bad moment, names
// too long or not files at all, values holding control characters. Whatever happens, the
// destination holds what it held or the whole new file, the status says whose fault it was
// (2 the command line's, 1 the environment's) and the message is one line.
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "tests/host/child_process.h"

namespace orvane {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ORVANE_TEST_SANITIZED 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define ORVANE_TEST_SANITIZED 1
#endif

// "Within a second" in a release build; an instrumented build on a busy machine gets more.
#ifdef ORVANE_TEST_SANITIZED
constexpr auto stopDeadline = 10s;
#else
constexpr auto stopDeadline = 3s;
#endif

bool haveFfmpeg() { return std::system("command -v ffmpeg >/dev/null 2>&1") == 0; }

std::string contents(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

void writeText(const fs::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

std::vector<std::string> entries(const fs::path& in) {
    std::vector<std::string> names;
    if (!fs::is_directory(in)) return names;
    for (const auto& entry : fs::directory_iterator(in))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// Processes of a group that have not ended (a zombie has).
bool processGroupAlive(pid_t group) {
    for (const auto& entry : fs::directory_iterator("/proc")) {
        const std::string name = entry.path().filename().string();
        if (name.find_first_not_of("0123456789") != std::string::npos) continue;
        const std::string stat = contents(entry.path() / "stat");
        const auto close = stat.rfind(')');
        if (close == std::string::npos) continue;
        char state = 0;
        int parent = 0, pgrp = 0;
        if (std::sscanf(stat.c_str() + close + 1, " %c %d %d", &state, &parent, &pgrp) == 3 &&
            pgrp == group && state != 'Z')
            return true;
    }
    return false;
}

class HostileOutputs : public ::testing::Test {
  public:
    HostileOutputs() {
        dir = fs::temp_directory_path() /
              ("orvane-hostile-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir / "bin");
    }
    ~HostileOutputs() override {
        unmountSmallDisk();
        fs::remove_all(dir);
    }

    // A shell line in `dir` with the orvane binary as $O and bin/ first on PATH.
    testing::Outcome shell(const std::string& line) {
        return testing::runToEnd(
            {"/bin/sh", "-c",
             "cd '" + dir.string() + "' && export PATH=\"$PWD/bin:$PATH\" && " + line},
            {{"O", ORVANE_BINARY}});
    }
    // bin/ffmpeg as this shell script; none: the real one (from the rest of PATH).
    void fakeFfmpeg(const std::string& script) {
        fs::remove(dir / "bin" / "ffmpeg");
        if (script.empty()) return;
        writeText(dir / "bin" / "ffmpeg", "#!/bin/sh\n" + script + "\n");
        fs::permissions(dir / "bin" / "ffmpeg", fs::perms::owner_all);
    }

    // A 2 MB file system at dir/small holding only `free` bytes more; false when it cannot be
    // mounted here (not root, or no mount namespace of our own).
    bool smallDisk(std::uintmax_t free) {
        unmountSmallDisk();
        fs::create_directories(small());
        if (::mount("tmpfs", small().c_str(), "tmpfs", 0, "size=2m") != 0) return false;
        mounted_ = true;
        struct statvfs info {};
        ::statvfs(small().c_str(), &info);
        const std::uintmax_t available = std::uintmax_t(info.f_bavail) * info.f_frsize;
        if (available > free) writeText(small() / "filler", std::string(available - free, 'f'));
        return true;
    }
    void unmountSmallDisk() {
        if (mounted_) ::umount2(small().c_str(), MNT_DETACH);
        mounted_ = false;
    }
    fs::path small() const { return dir / "small"; }

    fs::path dir;

  private:
    bool mounted_ = false;
};

// A failure of the environment: status 1 and one line, the files that were there as they
// were and nothing else beside them.
struct EnvironmentCase {
    std::string what;
    std::string ffmpeg;            // the encoder's script; empty: the real one
    std::string line;              // a shell line in the test's directory
    std::vector<std::string> old;  // files there before, each to be kept as it was
};

const std::string videoRender = "\"$O\" render --size 320x180 --seconds 2 --out ";

void expectWhatWasThereKept(HostileOutputs& test, const EnvironmentCase& c, const fs::path& where) {
    SCOPED_TRACE(c.what);
    test.fakeFfmpeg(c.ffmpeg);
    for (const std::string& file : c.old) writeText(test.dir / file, "what was there: " + file);
    // ffmpeg's own lines (it names its errors in brackets or as "Error ...") set aside.
    const auto outcome = test.shell(
        "(" + c.line + ") 2>err; s=$?; grep -v '^\\[\\|^Error' err >&2; rm err; exit $s");
    EXPECT_EQ(outcome.status, 1) << outcome.errors;
    EXPECT_TRUE(testing::isOneLine(outcome.errors)) << outcome.errors;
    for (const std::string& file : c.old)
        EXPECT_TRUE(contents(test.dir / file) == "what was there: " + file) << file << " changed";
    // No temporary file, no half-written picture beside the old one.
    for (const std::string& name : entries(where)) {
        const bool old = std::any_of(c.old.begin(), c.old.end(), [&](const std::string& file) {
            return fs::path(file).filename() == name;
        });
        EXPECT_TRUE(old || name == "bin" || name == "small" || name == "filler")
            << "left behind: " << name;
    }
    for (const std::string& file : c.old) fs::remove(test.dir / file);
}

// An encoder that says it worked over a file it did not write whole, and a file size limit.
TEST_F(HostileOutputs, AFailingEnvironmentLeavesWhatWasThere) {
    const std::string readsAll = "cat >/dev/null; ";
    const std::string out = "eval out=\\${$#}; out=${out#file:}; " + readsAll;
    const std::vector<EnvironmentCase> cases = {
        {"an encoder that writes nothing", readsAll + "exit 0", videoRender + "b.mp4", {"b.mp4"}},
        {"an encoder that writes an empty file",
         out + ": > \"$out\"",
         videoRender + "b.webm",
         {"b.webm"}},
        {"an mp4 cut short",
         out + "printf '\\000\\000\\000\\030ftypisom\\000\\000\\002\\000isomiso2"
               "\\000\\000\\100\\000mdat' > \"$out\"",
         videoRender + "b.mp4",
         {"b.mp4"}},
        {"a gif cut short",
         out + "printf 'GIF89a\\001\\000\\001\\000' > \"$out\"",
         videoRender + "b.gif",
         {"b.gif"}},
        {"a file size limit under a still",
         "",
         "ulimit -f 20; exec \"$O\" still --size 640x360 --scale 1 --out x.png",
         {"x.png"}},
        {"a file size limit under the encoder",
         "",
         "ulimit -f 20; exec " + videoRender + "b.mp4",
         {"b.mp4"}},
    };
    for (const EnvironmentCase& c : cases) {
        if (c.ffmpeg.empty() && c.line.find("render") != std::string::npos && !haveFfmpeg())
            continue;  // the real encoder is needed, and its absence is tested elsewhere
        expectWhatWasThereKept(*this, c, dir);
    }
}

// A disk that fills up under a video, or between a still's picture and its layers.
TEST_F(HostileOutputs, AFullDiskLeavesWhatWasThere) {
    if (!haveFfmpeg()) GTEST_SKIP() << "ffmpeg is not installed";
    // The still's two files, measured where there is room.
    ASSERT_EQ(shell("\"$O\" still --size 320x180 --scale 1 --out p.png --layers p.json").status, 0);
    const std::uintmax_t pictureBytes = fs::file_size(dir / "p.png");
    ASSERT_GT(fs::file_size(dir / "p.json"), 32u * 1024) << "the layers must not fit below";
    fs::remove(dir / "p.png");
    fs::remove(dir / "p.json");

    std::vector<std::pair<EnvironmentCase, std::uintmax_t>> cases;  // and the bytes left free
    for (const std::string name : {"b.mp4", "b.webm", "b.gif"})
        cases.push_back(
            {{"a full disk under " + name, "", videoRender + "small/" + name, {"small/" + name}},
             16 * 1024});
    cases.push_back(
        {{"a full disk under a still's layers",
          "",
          "\"$O\" still --size 320x180 --scale 1 --out small/p.png --layers small/p.json",
          {"small/p.png", "small/p.json"}},
         pictureBytes + 16 * 1024});
    for (const auto& [c, free] : cases) {
        if (!smallDisk(free)) GTEST_SKIP() << "cannot mount a small tmpfs here (needs root)";
        expectWhatWasThereKept(*this, c, small());
    }

    // A read-only file system is the environment's fault too, however the output is named.
    ASSERT_TRUE(smallDisk(1 << 20));
    ASSERT_EQ(::mount(nullptr, small().c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr), 0);
    for (const std::string out : {"small/x.mp4", "small/frames", "small/sub/frames"}) {
        SCOPED_TRACE(out);
        const auto outcome = shell(videoRender + out);
        EXPECT_EQ(outcome.status, 1) << outcome.errors;
        EXPECT_TRUE(testing::isOneLine(outcome.errors)) << outcome.errors;
        EXPECT_NE(outcome.errors.find("Read-only"), std::string::npos) << outcome.errors;
    }
    const auto still = shell("\"$O\" still --size 40x30 --out small/x.png");
    EXPECT_EQ(still.status, 1) << still.errors;
    EXPECT_NE(still.errors.find("Read-only"), std::string::npos) << still.errors;
}

// SIGTERM while the encoder does not read (stopped, never reading, or a script whose child
// never reads): the render ends at once with its line and status 143, removes its temporary
// file and leaves no encoder running. A PNG render says how many frames it left, and they
// are there.
TEST_F(HostileOutputs, ASignalEndsARenderWhateverTheEncoderDoes) {
    struct Case {
        std::string what;
        std::string ffmpeg;  // writes its process group's id to ./pid first
        bool stopIt;         // SIGSTOP the encoder before the render's SIGTERM
    };
    std::vector<Case> cases = {
        {"an encoder that never reads", "echo $$ > pid; exec sleep 600", false},
        {"an encoder whose child never reads", "echo $$ > pid; sleep 600; exit 0", false},
        {"a stopped encoder", "echo $$ > pid; exec cat >/dev/null", true},
        {"a PNG directory", "", false},
    };
    if (haveFfmpeg())
        cases.push_back(
            {"a stopped ffmpeg", "echo $$ > pid; PATH=${PATH#*:}; exec ffmpeg \"$@\"", true});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fakeFfmpeg(c.ffmpeg);
        for (const std::string& name : entries(dir))
            if (name != "bin") fs::remove_all(dir / name);
        const bool video = !c.ffmpeg.empty();
        const fs::path out = dir / (video ? "show.mp4" : "frames");
        testing::ChildProcess render({"/bin/sh", "-c",
                                      "cd '" + dir.string() +
                                          "' && PATH=\"$PWD/bin:$PATH\" exec \"$O\" render --size "
                                          "1280x720 --seconds 600 --out " +
                                          out.string()},
                                     {{"O", ORVANE_BINARY}});
        // Under way: the encoder started, or frames written.
        const auto started = [&] {
            return video ? fs::exists(dir / "pid") && !contents(dir / "pid").empty()
                         : entries(out).size() >= 3;
        };
        for (int i = 0; i < 3000 && !started(); ++i) std::this_thread::sleep_for(10ms);
        ASSERT_TRUE(started());
        const pid_t encoder = video ? pid_t(std::stol(contents(dir / "pid"))) : 0;
        std::this_thread::sleep_for(500ms);  // the pipe full, or frames in flight
        if (c.stopIt) ::kill(encoder, SIGSTOP);
        std::this_thread::sleep_for(200ms);
        render.signal(SIGTERM);
        const auto status = render.wait(stopDeadline);
        if (encoder > 0) {
            // Killed, it may take a moment to go.
            for (int i = 0; i < 200 && processGroupAlive(encoder); ++i)
                std::this_thread::sleep_for(10ms);
            const bool left = processGroupAlive(encoder);
            ::kill(-encoder, SIGKILL);  // whatever the outcome, nothing outlives the test
            EXPECT_FALSE(left) << "the encoder outlived the render";
        }
        if (!status) {
            ADD_FAILURE() << "still running " << stopDeadline.count() << " s after SIGTERM";
            continue;
        }
        EXPECT_EQ(*status, 128 + SIGTERM);
        const std::string errors = render.errors();
        EXPECT_TRUE(testing::isOneLine(errors)) << errors;
        EXPECT_NE(errors.find("interrupted by SIGTERM"), std::string::npos) << errors;
        for (const std::string& name : entries(dir))
            EXPECT_TRUE(name == "bin" || name == "pid" || name == "frames") << "left: " << name;
        if (!video) {
            const std::string count =
                "; " + std::to_string(entries(out).size()) + " complete frames";
            EXPECT_NE(errors.find(count), std::string::npos) << errors << " (" << count << ")";
        }
    }
}

// What an output name may be, by one rule: a name that cannot be a file is the command line's
// fault (2), a file system that refuses it the environment's (1); the line says which it is,
// in printable characters.
TEST_F(HostileOutputs, OutputNamesFollowOneRule) {
    const std::string longName(240, 'n'), longestName(255, 'n'), tooLongName(300, 'n');
    std::string tooLongPath;
    while (tooLongPath.size() < 5000) tooLongPath += longName + "/";
    fs::create_symlink("loop", dir / "loop");
    fs::create_directories(dir / "sub");
    struct Case {
        std::string arguments;  // after "$O"
        int status;
        std::string says;     // in the message; empty for status 0
        std::string written;  // a file that must then exist (status 0) or not exist
    };
    const std::string still = "still --size 40x30 --at 1 ";
    const std::string render = "render --size 40x30 --seconds 0.2 --fps 5 ";
    std::vector<Case> cases = {
        // The layers over the picture, however spelt, the picture not there yet.
        {still + "--out a.png --layers ./a.png", 2, "the same file", "a.png"},
        {still + "--out a.png --layers \"$PWD/a.png\"", 2, "the same file", "a.png"},
        {still + "--out a.png --layers sub/../a.png", 2, "the same file", "a.png"},
        {still + "--out ./sub/../b.png --layers b.png", 2, "the same file", "b.png"},
        // Names up to the file system's longest: the temporary name must fit too.
        {still + "--out " + longName, 0, "", longName},
        {still + "--out " + longestName, 0, "", longestName},
        {render + "--out " + std::string(240, 'd'), 0, "",
         std::string(240, 'd') + "/frame-00000.png"},
        {still + "--out " + tooLongName, 2, "too long", tooLongName},
        {render + "--out " + tooLongPath + "x.mp4", 2, "too long", ""},
        {render + "--out " + tooLongPath, 2, "too long", ""},
        {still + "--out " + tooLongPath + "x.png", 2, "too long", ""},
        // Nothing, a device, a loop of links.
        {render + "--out ''", 2, "needs", ""},
        {still + "--out ''", 2, "needs", ""},
        {render + "--out /dev/null", 2, "not a directory", ""},
        {still + "--out /dev/null", 2, "not a regular file", ""},
        {render + "--out loop", 2, "symbolic links", ""},
        {render + "--out loop/x.mp4", 2, "symbolic links", ""},
        {still + "--out loop", 2, "symbolic links", ""},
        {still + "--out loop/x.png", 2, "symbolic links", ""},
        {"motifs --out loop/m.png", 2, "symbolic links", ""},
        // Control characters in values are shown escaped, on one line.
        {"still --seed \"$(printf '5\\n\\033[2J')\" --out c.png", 2, "\\n\\x1b[2J", "c.png"},
        {render + "--out \"$(printf 'v\\r\\033.avi')\"", 2, "v\\r\\x1b.avi", ""},
        {"\"$(printf 'st\\nill')\"", 2, "st\\nill", ""},
        {still + "\"--se$(printf '\\t')ed\" 1 --out c.png", 2, "--se\\ted", "c.png"},
        // The sheet is a PNG: another extension is refused, as a still's is.
        {"motifs --side 16 --out m.svg", 2, ".png", "m.svg"},
        {"motifs --side 16 --out m.jpg", 2, ".png", "m.jpg"},
        {"motifs --side 16 --out M.PNG", 0, "", "M.PNG"},
        {"motifs --side 16 --out sheet", 0, "", "sheet"},
    };
    if (haveFfmpeg())
        cases.push_back({render + "--out " + longName + ".mp4", 0, "", longName + ".mp4"});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments.substr(0, 200));
        const auto outcome = shell("\"$O\" " + c.arguments);
        EXPECT_EQ(outcome.status, c.status) << outcome.errors;
        if (c.status != 0) {
            EXPECT_TRUE(testing::isOneLine(outcome.errors)) << outcome.errors;
            EXPECT_NE(outcome.errors.find(c.says), std::string::npos) << outcome.errors;
            EXPECT_EQ(outcome.errors.find_first_of("\r\033\t"), std::string::npos)
                << outcome.errors;
            EXPECT_EQ(outcome.errors.find("filesystem error"), std::string::npos) << outcome.errors;
        }
        if (!c.written.empty()) {
            std::error_code ec;
            EXPECT_EQ(fs::exists(dir / c.written, ec), c.status == 0) << c.written.substr(0, 80);
        }
        for (const std::string& name : entries(dir))
            EXPECT_EQ(name.find(".part"), std::string::npos) << name;
    }
}

// A second render into a directory replaces the first one's frames, however many it had; files
// that are not frames stay.
TEST_F(HostileOutputs, ARenderIntoADirectoryLeavesOnlyItsOwnFrames) {
    const std::string render = "\"$O\" render --size 40x30 --fps 10 ";
    ASSERT_EQ(shell(render + "--seconds 3 --seed 1 --out f").status, 0);
    writeText(dir / "f" / "notes.txt", "mine");
    ASSERT_EQ(shell(render + "--seconds 1 --seed 2 --out f").status, 0);
    ASSERT_EQ(shell(render + "--seconds 1 --seed 2 --out g").status, 0);
    std::vector<std::string> expected = entries(dir / "g");
    ASSERT_EQ(expected.size(), 10u);
    expected.push_back("notes.txt");  // not a frame: left alone
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(entries(dir / "f"), expected);
    for (const std::string& name : entries(dir / "g"))
        EXPECT_EQ(contents(dir / "f" / name), contents(dir / "g" / name)) << name;
}

}  // namespace
}  // namespace orvane
