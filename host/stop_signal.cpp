#include "host/stop_signal.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <string>

#include "foundation/error.h"

namespace orvane {

namespace {
volatile std::sig_atomic_t stopFlag = 0;
extern "C" void onStopSignal(int signal) { stopFlag = signal; }
}  // namespace

#if defined(_WIN32)
// Windows has no sigaction; its C runtime raises SIGINT (Ctrl+C) and SIGTERM through signal(),
// and does not restart waits either way.
void catchStopSignals() {
    for (int signal : {SIGTERM, SIGINT})
        if (std::signal(signal, onStopSignal) == SIG_ERR)
            throw Error(std::string("cannot catch ") + (signal == SIGINT ? "SIGINT" : "SIGTERM") +
                        ": " + std::strerror(errno));
}
#else
void catchStopSignals() {
    struct sigaction action {};
    action.sa_handler = onStopSignal;
    if (sigemptyset(&action.sa_mask) != 0)
        throw Error(std::string("cannot set up the stop signals: ") + std::strerror(errno));
    action.sa_flags = 0;
    for (int signal : {SIGTERM, SIGINT})
        if (sigaction(signal, &action, nullptr) != 0)
            throw Error(std::string("cannot catch ") + strsignal(signal) + ": " +
                        std::strerror(errno));
}
#endif

bool stopRequested() { return stopFlag != 0; }

int stopSignal() { return stopFlag; }

void throwIfStopRequested(const char* what) {
    const int signal = stopFlag;
    if (signal == 0) return;
    throw Interrupted(std::string(what) + " interrupted by " +
                          (signal == SIGINT    ? "SIGINT"
                           : signal == SIGTERM ? "SIGTERM"
                                               : "a signal"),
                      signal);
}

}  // namespace orvane
