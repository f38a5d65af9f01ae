// One way to fail across the libraries: an operation that cannot do what it was asked throws
// an exception of this family with a one-line message; no library returns a null, a flag or
// a quiet fallback instead. Only the `orvane` command (app/) catches them, and turns each kind
// into an exit status. Out of memory stays std::bad_alloc.
#pragma once

#include <stdexcept>
#include <string>

namespace orvane {

struct Error : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// A value outside what the operation accepts (a size, a scale, an option): the caller's to fix.
struct InvalidInput : Error {
    using Error::Error;
};

// The environment cannot provide what is needed: no display, a window that does not exist, an
// unwritable file, a missing program.
struct Unavailable : Error {
    using Error::Error;
};

// A stop signal (SIGINT, SIGTERM; `signal` says which) ended the work before it was done;
// whatever it was writing has been removed.
struct Interrupted : Error {
    Interrupted(const std::string& what, int signal) : Error(what), signal(signal) {}
    int signal;
};

}  // namespace orvane
