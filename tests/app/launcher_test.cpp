// The launcher XScreenSaver and `orvane` on the path start (app/launcher/): it becomes the
// real command beside it with the arguments it was given, whatever name it was reached by,
// says in one line when that command is missing, and hands on a stop that came while it held
// the signals: the hack takes it as its stop (tests/host/x11_stop_test.cpp), every other
// command with the signal's default action, as when it comes a moment later.
#if defined(ORVANE_LAUNCHER)
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/host/child_process.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using orvane::testing::ChildProcess;
using orvane::testing::runToEnd;

struct Scratch {
    fs::path dir = fs::temp_directory_path() / ("orvane-launcher-" + std::to_string(::getpid()));
    Scratch() {
        fs::remove_all(dir);
        fs::create_directories(dir / "xscreensaver");
        fs::create_directories(dir / "bin");
    }
    ~Scratch() { fs::remove_all(dir); }
};

std::string slurp(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// `orvane ARGS` through `launcher`: what the test runs.
std::vector<std::string> command(const std::string& launcher,
                                 const std::vector<std::string>& args) {
    std::vector<std::string> argv = {launcher};
    argv.insert(argv.end(), args.begin(), args.end());
    return argv;
}

TEST(Launcher, RunsTheCommandBesideItWithItsArgumentsOrSaysWhyNot) {
    Scratch scratch;
    // /usr/bin/orvane is a link to the launcher in the hack directory: followed, not searched.
    fs::create_symlink(ORVANE_LAUNCHER, scratch.dir / "bin" / "orvane");
    fs::copy_file(ORVANE_LAUNCHER, scratch.dir / "xscreensaver" / "orvane");
    const std::string missing = (scratch.dir / "orvane" / "orvane").string();
    const std::vector<std::string> badSeed = {"still", "--seed", "x", "--out", "a.png"};
    const auto direct = runToEnd(command(ORVANE_BINARY, badSeed));
    ASSERT_EQ(direct.status, 2) << direct.errors;

    struct Case {
        std::string launcher;
        int status;
        std::string errors;
    };
    const std::vector<Case> cases = {
        {ORVANE_LAUNCHER, 2, direct.errors},
        {(scratch.dir / "bin" / "orvane").string(), 2, direct.errors},
        // A copy with nothing beside it (and below, with something it cannot run).
        {(scratch.dir / "xscreensaver" / "orvane").string(), 1,
         "orvane: cannot start " + missing + ": No such file or directory\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.launcher);
        // Neither PATH nor anything else in the environment decides what runs.
        const auto outcome =
            runToEnd(command(c.launcher, badSeed), {{"PATH", scratch.dir.string() + "/bin"}});
        EXPECT_EQ(outcome.status, c.status);
        EXPECT_EQ(outcome.errors, c.errors);
    }
    fs::create_directories(scratch.dir / "orvane");
    std::ofstream(missing) << "not a program\n";
    const auto notRunnable = runToEnd({(scratch.dir / "xscreensaver" / "orvane").string()});
    EXPECT_EQ(notRunnable.status, 1);
    EXPECT_EQ(notRunnable.errors, "orvane: cannot start " + missing + ": Permission denied\n");
}

// Whether the process holds SIGTERM back, as its /proc status says.
bool holdsSigterm(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("SigBlk:", 0) == 0)
            return std::stoull(line.substr(7), nullptr, 16) & (1ull << (SIGTERM - 1));
    return false;
}

TEST(Launcher, KeepsItsNameAndHandsOnAHeldStopToTheCommandsDefault) {
    // A trace that would run for days, stopped while the signal is held (from the launcher's
    // first instruction until the command lets it through): the command finds it waiting
    // and, since trace does not take stop requests, ends by it (143), neither losing it nor
    // ending with 0 as the hack does. A run in which this test looked too late (a busy
    // machine) is tried again.
    bool stoppedWhileHeld = false;
    for (int run = 0; run < 20 && !stoppedWhileHeld; ++run) {
        ChildProcess trace(command(ORVANE_LAUNCHER, {"trace", "--seconds", "1000000"}));
        ASSERT_TRUE(trace.started());
        const auto until = std::chrono::steady_clock::now() + 2s;
        while (!holdsSigterm(trace.pid()) && trace.running() &&
               std::chrono::steady_clock::now() < until) {
        }
        if (!holdsSigterm(trace.pid())) continue;
        trace.signal(SIGTERM);
        EXPECT_EQ(trace.wait(60s), 128 + SIGTERM) << trace.errors();
        stoppedWhileHeld = true;
    }
    EXPECT_TRUE(stoppedWhileHeld) << "SIGTERM was never seen held";

    // Running, the command has the launcher's arguments, its name (argv[0]) included.
    ChildProcess running(command(ORVANE_LAUNCHER, {"trace", "--seconds", "1000000"}));
    for (int i = 0; i < 600 && running.running(); ++i) {
        std::error_code error;
        if (fs::read_symlink("/proc/" + std::to_string(running.pid()) + "/exe", error) ==
            fs::canonical(ORVANE_BINARY))
            break;
        std::this_thread::sleep_for(5ms);
    }
    const std::string cmdline = slurp("/proc/" + std::to_string(running.pid()) + "/cmdline");
    EXPECT_EQ(cmdline, std::string(ORVANE_LAUNCHER) + '\0' + "trace" + '\0' + "--seconds" + '\0' +
                           "1000000" + '\0');
    EXPECT_EQ(fs::read_symlink("/proc/" + std::to_string(running.pid()) + "/exe"),
              fs::canonical(ORVANE_BINARY));
}

}  // namespace
#endif
