// Whose fault a failed file operation is. A name that cannot be a file - too long, a loop of
// symbolic links, a directory missing or not a directory on the way - is the caller's to fix
// (InvalidInput, status 2); a file system that refuses a good name - no permission, read-only,
// full, a file size limit, an I/O error - is the environment's (Unavailable, status 1).
#pragma once

#include <string>

namespace orvane {

bool isBadFileName(int error);

// Throws InvalidInput or Unavailable, by `error` (an errno), with "`message`: strerror".
[[noreturn]] void throwFileError(const std::string& message, int error);

}  // namespace orvane
