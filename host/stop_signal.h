// SIGTERM and SIGINT as the screen saver's stop notification: the handler only records the
// request, and the host's loop, which never sleeps longer than one frame, ends cleanly.
//
// A stop may come at any moment of the process's life, the first milliseconds included (a
// screen saver is often stopped as soon as it starts). So the program holds the signals back
// before it does anything else, and each command then says how it takes them: as a request
// (catchStopSignals) or with their default action (releaseStopSignals). A signal that came
// while they were held is taken that way the moment the command says so; none is lost.
#pragma once

namespace orvane {

// Holds the stop signals back: one that comes waits instead of ending the process. The
// program's first act (before the libraries' initialisers where the platform allows).
void holdStopSignals();
// Installs the handlers (without SA_RESTART, so a blocking wait returns early) and lets the
// held signals through: one that came while they were held is recorded now. Throws Error
// when the system refuses them.
void catchStopSignals();
// Lets the held signals through with their default action, for a command that does not take
// stop requests: one that came while they were held ends the process now.
void releaseStopSignals();
// For the screen saver, whose only duty on a stop is to go: once a stop is recorded, the
// process ends with status 0 after `seconds` at the latest, even if it is stuck waiting (on
// an X server that no longer answers, say). Call after catchStopSignals. Throws Error when
// the system refuses the timer.
void endWithinAfterStop(double seconds);
// The screen saver's hosts' limit: the README promises they are gone within a second of a
// stop; the normal way out takes a few milliseconds.
inline constexpr double saverStopGraceSeconds = 0.5;

bool stopRequested();
// The signal that asked to stop (SIGTERM or SIGINT); 0 while none has.
int stopSignal();
// Throws Interrupted ("`what` interrupted by SIGINT") once a stop signal has arrived.
void throwIfStopRequested(const char* what);

}  // namespace orvane
