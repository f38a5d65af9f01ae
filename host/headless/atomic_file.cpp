#include "host/headless/atomic_file.h"

#include <fcntl.h>
#include <unistd.h>
#if defined(_WIN32)
#include <windows.h>
#endif

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "foundation/error.h"

// Windows has no descriptor inheritance across exec to guard against.
#if !defined(O_CLOEXEC)
#define O_CLOEXEC 0
#endif

namespace orvane {

namespace {
std::atomic<unsigned> temporaryCount{0};

[[noreturn]] void cannotWrite(const std::string& path, int error) {
    throw Unavailable("cannot write '" + path + "': " + std::strerror(error));
}

// Renames `from` onto `to`, replacing it; sets errno on failure. The C runtime's rename on
// Windows refuses an existing destination.
bool renameOver(const std::string& from, const std::string& to) {
#if defined(_WIN32)
    if (MoveFileExA(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING)) return true;
    errno = GetLastError() == ERROR_ACCESS_DENIED ? EACCES : EIO;
    return false;
#else
    return ::rename(from.c_str(), to.c_str()) == 0;
#endif
}
}  // namespace

AtomicFile::AtomicFile(std::string destination) : destination_(std::move(destination)) {
    namespace fs = std::filesystem;
    std::error_code ec;
    // A rename replaces whatever has the name: write through a link to its file, and never
    // put a regular file in place of a device or a directory.
    fs::path path(destination_);
    if (fs::is_symlink(path, ec)) path = fs::weakly_canonical(path, ec);
    const fs::file_status status = fs::status(path, ec);
    if (fs::exists(status) && !fs::is_regular_file(status))
        throw InvalidInput("cannot write '" + destination_ + "': it is not a regular file");
    target_ = path.string();
    const std::string name = "." + path.filename().string() + ".orvane-" +
                             std::to_string(::getpid()) + "-" + std::to_string(temporaryCount++) +
                             ".part";
    temporary_ = (path.parent_path() / name).string();
    // Created here, exclusively, so no other file of that name is overwritten or removed.
    const int fd = ::open(temporary_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) cannotWrite(destination_, errno);
    ::close(fd);
}

AtomicFile::~AtomicFile() { discard(); }

void AtomicFile::discard() {
    if (!pending_) return;
    pending_ = false;
    ::unlink(temporary_.c_str());
}

void AtomicFile::commit() {
    if (!pending_) throw Unavailable("cannot write '" + destination_ + "': already finished");
    if (!renameOver(temporary_, target_)) {
        const int error = errno;
        discard();
        cannotWrite(destination_, error);
    }
    pending_ = false;
}

void writeTextFileAtomically(const std::string& destination, const std::string& text) {
    AtomicFile file(destination);
    std::FILE* out = std::fopen(file.temporaryPath().c_str(), "wb");
    if (!out) cannotWrite(destination, errno);
    errno = 0;
    int error = std::fwrite(text.data(), 1, text.size(), out) == text.size()
                    ? 0
                    : (errno != 0 ? errno : EIO);
    // fclose flushes: a full disk often shows only here.
    if (std::fclose(out) != 0 && error == 0) error = errno != 0 ? errno : EIO;
    if (error != 0) cannotWrite(destination, error);
    file.commit();
}

}  // namespace orvane
