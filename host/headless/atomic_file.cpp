#include "host/headless/atomic_file.h"

#include <fcntl.h>
#include <unistd.h>
#if defined(_WIN32)
#include <io.h>  // _commit
#include <windows.h>
#endif

#include <atomic>
#include <cerrno>
#include <cstring>
#include <filesystem>

#include "foundation/error.h"
#include "host/headless/file_error.h"

// Windows has no descriptor inheritance across exec to guard against.
#if !defined(O_CLOEXEC)
#define O_CLOEXEC 0
#endif
// Windows' C runtime writes "\n" as "\r\n" unless told the file is binary.
#if !defined(O_BINARY)
#define O_BINARY 0
#endif

namespace orvane {

namespace {
std::atomic<unsigned> temporaryCount{0};

// As the kernel follows them (MAXSYMLINKS).
constexpr int maxLinksFollowed = 40;

// Opening or renaming: the name's fault or the file system's, by the error.
[[noreturn]] void cannotWrite(const std::string& path, int error) {
    throwFileError("cannot write '" + path + "'", error);
}

// Writing or syncing a file already open: always the file system's (full, a size limit, I/O).
[[noreturn]] void cannotStore(const std::string& path, int error) {
    throw Unavailable("cannot write '" + path + "': " + std::strerror(error));
}

// A name of at most `limit` bytes that starts like `name`: cut before a UTF-8 sequence, so
// the shortened name is still text.
std::string shortened(const std::string& name, std::size_t limit) {
    if (name.size() <= limit) return name;
    std::size_t end = limit;
    while (end > 0 && (static_cast<unsigned char>(name[end]) & 0xC0) == 0x80) --end;
    return name.substr(0, end);
}

// ".NAME.orvane-PID-N.part" in `directory`, fitting its longest name.
std::string temporaryNameIn(const std::filesystem::path& directory, const std::string& name,
                            const std::string& destination) {
#if defined(_WIN32)
    (void)directory;
    const std::size_t limit = 255;  // NTFS's and FAT's longest name, in UTF-16 units
#else
    const long longest = ::pathconf(directory.empty() ? "." : directory.c_str(), _PC_NAME_MAX);
    const std::size_t limit = longest > 0 ? std::size_t(longest) : 255;
#endif
    // The destination itself must fit, or the final rename fails after all the work.
    if (name.size() > limit) cannotWrite(destination, ENAMETOOLONG);
    const std::string suffix =
        ".orvane-" + std::to_string(::getpid()) + "-" + std::to_string(temporaryCount++) + ".part";
    // Room for the dot and for ".old" too (commitTogether).
    const std::size_t overhead = 1 + suffix.size() + 4;
    return "." + shortened(name, limit > overhead ? limit - overhead : 0) + suffix;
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

// A second name for the file at `from`; sets errno on failure.
bool hardLink(const std::string& from, const std::string& to) {
#if defined(_WIN32)
    if (CreateHardLinkA(to.c_str(), from.c_str(), nullptr)) return true;
    errno = EIO;
    return false;
#else
    return ::link(from.c_str(), to.c_str()) == 0;
#endif
}

}  // namespace

std::string resolvedPath(const std::string& path) {
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::path resolved = fs::absolute(path, ec);
    // The last name too, when it is a link to a file not there yet: that file is what a
    // write through the link creates.
    const auto isLink = [&] {
        const fs::file_status status = fs::symlink_status(resolved, ec);
        if (status.type() == fs::file_type::not_found) ec.clear();  // not there yet
        return !ec && fs::is_symlink(status);
    };
    for (int links = 0; !ec && isLink(); ++links) {
        if (links == maxLinksFollowed) {
            ec = std::make_error_code(std::errc::too_many_symbolic_link_levels);
            break;
        }
        const fs::path to = fs::read_symlink(resolved, ec);
        resolved = to.is_absolute() ? to : resolved.parent_path() / to;
    }
    if (!ec) resolved = fs::weakly_canonical(resolved, ec);
    if (ec) cannotWrite(path, ec.value());
    return resolved.string();
}

AtomicFile::AtomicFile(std::string destination) : destination_(std::move(destination)) {
    namespace fs = std::filesystem;
    if (destination_.empty()) cannotWrite(destination_, ENOENT);
    // A rename replaces whatever has the name: write through a link to its file, and never
    // put a regular file in place of a device or a directory.
    const fs::path path = resolvedPath(destination_);
    std::error_code ec;
    const fs::file_status status = fs::status(path, ec);
    if (fs::exists(status) && !fs::is_regular_file(status))
        throw InvalidInput("cannot write '" + destination_ + "': it is not a regular file");
    target_ = path.string();
    temporary_ = (path.parent_path() /
                  temporaryNameIn(path.parent_path(), path.filename().string(), destination_))
                     .string();
    // Created here, exclusively, so no other file of that name is overwritten or removed.
    const int fd =
        ::open(temporary_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_BINARY, 0666);
    if (fd < 0) cannotWrite(destination_, errno);
    ::close(fd);
}

AtomicFile::~AtomicFile() { discard(); }

void AtomicFile::discard() {
    if (!pending_) return;
    pending_ = false;
    ::unlink(temporary_.c_str());
}

void AtomicFile::write(std::span<const unsigned char> bytes) {
    const int fd = ::open(temporary_.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC | O_BINARY);
    if (fd < 0) cannotStore(destination_, errno);
    int error = 0;
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            error = n < 0 ? errno : EIO;
            break;
        }
        bytes = bytes.subspan(std::size_t(n));
    }
    if (::close(fd) != 0 && error == 0) error = errno;
    if (error != 0) cannotStore(destination_, error);
}

void AtomicFile::write(std::string_view text) {
    write(std::span(reinterpret_cast<const unsigned char*>(text.data()), text.size()));
}

void AtomicFile::sync() {
    if (!pending_) throw Unavailable("cannot write '" + destination_ + "': already finished");
    // A write the file system took may still fail on its way to the disk; it must fail here,
    // before anything is replaced.
    int error = 0;
#if defined(_WIN32)
    // FlushFileBuffers, under _commit, needs a handle open for writing.
    const int fd = ::open(temporary_.c_str(), O_WRONLY);
    if (fd < 0) error = errno;
    if (fd >= 0 && ::_commit(fd) != 0) error = errno;
#else
    const int fd = ::open(temporary_.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) error = errno;
    if (fd >= 0 && ::fsync(fd) != 0) error = errno;
#endif
    if (fd >= 0 && ::close(fd) != 0 && error == 0) error = errno;
    if (error != 0) {
        discard();
        cannotStore(destination_, error);
    }
}

void AtomicFile::renameIntoPlace() {
    if (!pending_) throw Unavailable("cannot write '" + destination_ + "': already finished");
    if (!renameOver(temporary_, target_)) {
        const int error = errno;
        discard();
        cannotWrite(destination_, error);
    }
    pending_ = false;
}

void AtomicFile::commit(Sync sync) {
    if (sync == Sync::now) this->sync();
    renameIntoPlace();
}

void syncFileSystemOf(const std::string& path) {
#if defined(_WIN32)
    // Each file is flushed as it is closed there (sync); no call flushes a whole volume
    // without administrator rights.
    (void)path;
#else
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    int error = fd < 0 ? errno : 0;
    if (fd >= 0 && ::syncfs(fd) != 0) error = errno;
    if (fd >= 0) ::close(fd);
    if (error != 0) throwFileError("cannot write '" + path + "'", error);
#endif
}

void AtomicFile::commitTogether(AtomicFile& first, AtomicFile& second) {
    first.sync();
    second.sync();
    // What the first destination held, under a name of its own until the second is in place.
    const std::string kept = first.temporary_ + ".old";
    const bool existed = ::access(first.target_.c_str(), F_OK) == 0;
    const bool keeping = existed && hardLink(first.target_, kept);
    try {
        first.renameIntoPlace();
    } catch (...) {
        if (keeping) ::unlink(kept.c_str());
        second.discard();
        throw;
    }
    try {
        second.renameIntoPlace();
    } catch (...) {
        if (keeping)
            renameOver(kept, first.target_);
        else if (!existed)
            ::unlink(first.target_.c_str());
        throw;
    }
    if (keeping) ::unlink(kept.c_str());
}

void writeTextFileAtomically(const std::string& destination, std::string_view text) {
    AtomicFile file(destination);
    file.write(text);
    file.commit();
}

}  // namespace orvane
