#include "host/stop_signal.h"

#if !defined(_WIN32)
#include <signal.h>
#include <sys/time.h>
#include <time.h>
#include <unistd.h>
#endif

#include <cerrno>
#include <cmath>
#include <csignal>
#include <cstring>
#include <string>

#include "foundation/error.h"

namespace orvane {

namespace {
volatile std::sig_atomic_t stopFlag = 0;
}  // namespace

#if defined(_WIN32)
// Windows has no sigaction and no signal masks; its C runtime raises SIGINT (Ctrl+C) and
// SIGTERM through signal(), and does not restart waits either way. Its screen saver is ended
// by input and window messages, so there is nothing to hold back and no time limit to keep.
namespace {
extern "C" void onStopSignal(int signal) { stopFlag = signal; }
}  // namespace

void holdStopSignals() {}

void catchStopSignals() {
    for (int signal : {SIGTERM, SIGINT})
        if (std::signal(signal, onStopSignal) == SIG_ERR)
            throw Error(std::string("cannot catch ") + (signal == SIGINT ? "SIGINT" : "SIGTERM") +
                        ": " + std::strerror(errno));
}

void releaseStopSignals() {}

void endWithinAfterStop(double) {}
#else
namespace {

// The last resort endWithinAfterStop sets up: a timer the stop handler starts, whose signal
// (SIGALRM) ends the process. macOS has no POSIX timers; its interval timer does the same.
#if defined(__APPLE__)
itimerval endDelay{};
void startEndTimer() { setitimer(ITIMER_REAL, &endDelay, nullptr); }
#else
timer_t endTimer{};
itimerspec endDelay{};
void startEndTimer() { timer_settime(endTimer, 0, &endDelay, nullptr); }
#endif
volatile std::sig_atomic_t endTimerReady = 0;

extern "C" void onStopSignal(int signal) {
    const int savedErrno = errno;  // the code we interrupted may be about to read it
    const bool first = stopFlag == 0;
    stopFlag = signal;
    if (first && endTimerReady) startEndTimer();  // timer_settime is async-signal-safe
    errno = savedErrno;
}

extern "C" void onEndTimer(int) { ::_exit(0); }

sigset_t stopSignals() {
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGTERM);
    sigaddset(&set, SIGINT);
    return set;
}

[[noreturn]] void refused(const std::string& what) {
    throw Error(what + ": " + std::strerror(errno));
}

}  // namespace

void holdStopSignals() {
    const sigset_t set = stopSignals();
    pthread_sigmask(SIG_BLOCK, &set, nullptr);
}

void catchStopSignals() {
    struct sigaction action {};
    action.sa_handler = onStopSignal;
    if (sigemptyset(&action.sa_mask) != 0) refused("cannot set up the stop signals");
    action.sa_flags = 0;
    for (int signal : {SIGTERM, SIGINT})
        if (sigaction(signal, &action, nullptr) != 0)
            refused(std::string("cannot catch ") + strsignal(signal));
    releaseStopSignals();  // a held one reaches the handler now
}

void releaseStopSignals() {
    const sigset_t set = stopSignals();
    pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
}

void endWithinAfterStop(double seconds) {
    struct sigaction action {};
    action.sa_handler = onEndTimer;
    sigemptyset(&action.sa_mask);
    if (sigaction(SIGALRM, &action, nullptr) != 0) refused("cannot set up the stop's time limit");
    const double whole = std::floor(seconds);
    endDelay.it_value.tv_sec = time_t(whole);
#if defined(__APPLE__)
    endDelay.it_value.tv_usec = suseconds_t((seconds - whole) * 1e6);
#else
    sigevent event{};
    event.sigev_notify = SIGEV_SIGNAL;
    event.sigev_signo = SIGALRM;
    if (timer_create(CLOCK_MONOTONIC, &event, &endTimer) != 0)
        refused("cannot set up the stop's time limit");
    endDelay.it_value.tv_nsec = long((seconds - whole) * 1e9);
#endif
    endTimerReady = 1;
    if (stopFlag != 0) startEndTimer();  // the stop came before the timer was ready
}
#endif

bool stopRequested() { return stopFlag != 0; }

int stopSignal() { return stopFlag; }

void throwIfStopRequested(const char* what) {
    // Read once, so the test, the name and the number thrown agree even if the other signal
    // arrives meanwhile.
    const int signal = stopFlag;
    if (signal == 0) return;
    throw Interrupted(std::string(what) + " interrupted by " +
                          (signal == SIGINT    ? "SIGINT"
                           : signal == SIGTERM ? "SIGTERM"
                                               : "a signal"),
                      signal);
}

}  // namespace orvane
