#include "host/stop_signal.h"

#include <csignal>

namespace orvane {

namespace {
volatile std::sig_atomic_t stopFlag = 0;
extern "C" void onStopSignal(int) { stopFlag = 1; }
}  // namespace

void catchStopSignals() {
    struct sigaction action {};
    action.sa_handler = onStopSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = 0;
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);
}

bool stopRequested() { return stopFlag != 0; }

}  // namespace orvane
