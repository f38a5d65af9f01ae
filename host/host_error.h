// A host that cannot start for a reason the user can fix: no display, a window that does
// not exist, a missing program, an unusable output. The message is one line; the command
// line turns it into exit status 2.
#pragma once

#include <stdexcept>

namespace orvane {

struct HostUnavailable : std::runtime_error {
    using std::runtime_error::runtime_error;
};

}  // namespace orvane
