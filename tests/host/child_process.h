// Runs programs for the command-line tests: with extra or removed environment variables,
// stderr captured, a time limit, and signals sent while they run.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

// Spawns a program with an edited copy of this process's environment and sends its stderr to a
// temporary file, while stdin and stdout go to /dev/null. The constructor starts the child, wait
// polls for its end and keeps the status, and errors reads the file, which lasts only as long as
// the object. runToEnd chains these steps for callers that need just the result.
extern char** environ;

namespace orvane::testing {

class ChildProcess {
  public:
    // `environment`: variables to set; an empty value removes the variable.
    ChildProcess(const std::vector<std::string>& argv,
                 const std::map<std::string, std::string>& environment = {}) {
        std::vector<std::string> env;
        for (char** e = environ; *e; ++e) {
            std::string entry = *e;
            // Drops every variable named in the map, so an override leaves no duplicate and an
            // empty value, skipped by the next loop, removes it.
            if (!environment.count(entry.substr(0, entry.find('=')))) env.push_back(entry);
        }
        for (const auto& [name, value] : environment)
            if (!value.empty()) env.push_back(name + "=" + value);

        char pattern[] = "/tmp/orvane-test-stderr-XXXXXX";
        const int errFd = mkstemp(pattern);
        errPath_ = pattern;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, errFd, STDERR_FILENO);
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
        // These arrays only borrow the strings' buffers, so env must be complete before its
        // pointers are taken.
        std::vector<char*> args, envp;
        for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        for (const auto& e : env) envp.push_back(const_cast<char*>(e.c_str()));
        envp.push_back(nullptr);
        // posix_spawn does not search PATH, so argv[0] must be a path to the program.
        if (posix_spawn(&pid_, args[0], &actions, nullptr, args.data(), envp.data()) != 0)
            pid_ = -1;
        posix_spawn_file_actions_destroy(&actions);
        close(errFd);
    }
    ~ChildProcess() {
        // No stored status means the child has not been reaped, so its pid still belongs to it.
        if (pid_ > 0 && !status_) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
        std::remove(errPath_.c_str());
    }
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    bool started() const { return pid_ > 0; }
    pid_t pid() const { return pid_; }
    void signal(int sig) const { kill(pid_, sig); }

    // The exit status, or none if it is still running after `limit`. A death by signal
    // reports 128 + the signal.
    std::optional<int> wait(std::chrono::duration<double> limit = std::chrono::seconds(60)) {
        // A child can be reaped only once, so later calls answer from the stored status.
        if (status_) return status_;
        const auto until = std::chrono::steady_clock::now() + limit;
        // Polls before checking the time, so a zero limit still makes one check, which running
        // relies on.
        do {
            int raw = 0;
            if (waitpid(pid_, &raw, WNOHANG) == pid_) {
                // Death by SIGKILL, signal 9, gives 137.
                status_ = WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw);
                return status_;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        } while (std::chrono::steady_clock::now() < until);
        return std::nullopt;
    }
    bool running() { return !wait(std::chrono::seconds(0)); }

    std::string errors() const {
        std::ifstream in(errPath_);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

  private:
    pid_t pid_ = -1;
    std::optional<int> status_;
    std::string errPath_;
};

// Runs to the end (at most a minute); returns the status and stderr.
struct Outcome {
    int status = -1;
    std::string errors;
};
inline Outcome runToEnd(const std::vector<std::string>& argv,
                        const std::map<std::string, std::string>& environment = {}) {
    ChildProcess child(argv, environment);
    if (!child.started()) return {};
    auto status = child.wait();
    // A status of -1 also stands for a timeout; the child's destructor then kills it.
    return {status.value_or(-1), child.errors()};
}

inline bool isOneLine(const std::string& text) {
    // Without the empty check, size() - 1 would wrap to npos and match a failed find. "a\n" passes
    // (1 == 1); "a\nb\n" does not (1 against 3).
    return !text.empty() && text.find('\n') == text.size() - 1;
}

}  // namespace orvane::testing
