// A file that appears at its destination complete or not at all: it is written under a
// temporary name in the same directory (so the final rename stays on one file system and is
// atomic) and renamed into place by commit(). Dropped without commit() - by an error, a stop
// signal or a failed encoder - the temporary file is removed and the destination is left as
// it was.
#pragma once

#include <string>

namespace orvane {

class AtomicFile {
  public:
    // Reserves ".NAME.orvane-PID-N.part" beside `destination` (beside its file, when it is a
    // symbolic link). Throws Unavailable when the directory does not take it, InvalidInput
    // when the destination exists and is not a regular file (a rename would replace it).
    explicit AtomicFile(std::string destination);
    ~AtomicFile();
    AtomicFile(const AtomicFile&) = delete;
    AtomicFile& operator=(const AtomicFile&) = delete;

    const std::string& destination() const { return destination_; }
    // Where to write until commit().
    const std::string& temporaryPath() const { return temporary_; }

    // Renames the temporary file onto the destination. Throws Unavailable on failure, and
    // the temporary file is then removed.
    void commit();
    // Removes the temporary file now (what the destructor does without commit()).
    void discard();

  private:
    std::string destination_;
    std::string target_;  // the destination with a symbolic link followed
    std::string temporary_;
    bool pending_ = true;
};

// Writes `text` to `destination` through an AtomicFile, checking every write. Throws
// Unavailable naming the file and the cause.
void writeTextFileAtomically(const std::string& destination, const std::string& text);

}  // namespace orvane
