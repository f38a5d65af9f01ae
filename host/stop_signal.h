// SIGTERM and SIGINT as the screen saver's stop notification: the handler only records the
// request, and the host's loop, which never sleeps longer than one frame, ends cleanly.
#pragma once

namespace orvane {

// Installs the handlers (without SA_RESTART, so a blocking wait returns early). Throws Error
// when the system refuses them.
void catchStopSignals();
bool stopRequested();
// The signal that asked to stop (SIGTERM or SIGINT); 0 while none has.
int stopSignal();
// Throws Interrupted ("`what` interrupted by SIGINT") once a stop signal has arrived.
void throwIfStopRequested(const char* what);

}  // namespace orvane
