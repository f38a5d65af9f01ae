/*
 * Turns an asynchronous signal into a number that ordinary code polls: the handler stores it in
 * one process-wide flag, which the functions below read and nothing resets.
 */
#include "host/stop_signal.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <string>

#include "foundation/error.h"

namespace orvane {

namespace {
// A volatile sig_atomic_t may be written by a handler while the interrupted code reads it.
volatile std::sig_atomic_t stopFlag = 0;
extern "C" void onStopSignal(int signal) { stopFlag = signal; }
}  // namespace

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
