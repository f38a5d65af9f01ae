// A file that appears at its destination complete or not at all: it is written under a
// temporary name in the same directory (so the final rename stays on one file system and is
// atomic), synced, and renamed into place by commit(). Dropped without commit() - by an error,
// a stop signal or a failed encoder - the temporary file is removed and the destination is
// left as it was. Failures name the destination, never the temporary file, and say whose
// fault they are (file_error.h).
#pragma once

#include <span>
#include <string>
#include <string_view>

namespace orvane {

class AtomicFile {
  public:
    // Reserves ".NAME.orvane-PID-N.part" beside `destination` (beside its file, when it is a
    // symbolic link), NAME shortened when the whole would be longer than the directory takes.
    // Throws InvalidInput when the name cannot be a file (it exists and is not a regular file,
    // which a rename would replace; too long; a loop of links), Unavailable when the directory
    // does not take it.
    explicit AtomicFile(std::string destination);
    ~AtomicFile();
    AtomicFile(const AtomicFile&) = delete;
    AtomicFile& operator=(const AtomicFile&) = delete;

    const std::string& destination() const { return destination_; }
    // Where to write until commit(); another program may write it.
    const std::string& temporaryPath() const { return temporary_; }

    // Makes `bytes` the temporary file's contents (a second call replaces them), checking
    // every write and the close.
    void write(std::span<const unsigned char> bytes);
    void write(std::string_view text);

    // Syncs the temporary file (unless the caller syncs many files at once with
    // syncFileSystemOf) and renames it onto the destination. Throws Unavailable on failure, and
    // the temporary file is then removed.
    enum class Sync { now, byCaller };
    void commit(Sync sync = Sync::now);
    // Both files, or neither: when the second cannot be put in place, the first destination
    // gets back what it held (kept meanwhile as a hard link, where the file system has them).
    static void commitTogether(AtomicFile& first, AtomicFile& second);
    // Removes the temporary file now (what the destructor does without commit()).
    void discard();

  private:
    void sync();
    void renameIntoPlace();

    std::string destination_;
    std::string target_;  // the destination with symbolic links followed
    std::string temporary_;
    bool pending_ = true;
};

// Waits for every write to the file system holding `path` to reach its disk; Unavailable when
// one failed. One call costs about what syncing one file does, however many were written.
void syncFileSystemOf(const std::string& path);

// Writes `text` to `destination` through an AtomicFile.
void writeTextFileAtomically(const std::string& destination, std::string_view text);

// `path` absolute, with its symbolic links followed and "." and ".." resolved as far as its
// directories exist, so that two spellings of one file give one string. Throws InvalidInput
// when it cannot be resolved (a loop of links, a name too long).
std::string resolvedPath(const std::string& path);

}  // namespace orvane
