#include "host/headless/file_error.h"

#include <cerrno>
#include <cstring>

#include "foundation/error.h"

namespace orvane {

bool isBadFileName(int error) {
    switch (error) {
        case ENAMETOOLONG:
        case ELOOP:
        case ENOENT:  // a directory on the way does not exist
        case ENOTDIR:
        case EISDIR:
        case EINVAL:  // a name the file system cannot hold
            return true;
        default:
            return false;
    }
}

void throwFileError(const std::string& message, int error) {
    const std::string line = message + ": " + std::strerror(error);
    if (isBadFileName(error)) throw InvalidInput(line);
    throw Unavailable(line);
}

}  // namespace orvane
