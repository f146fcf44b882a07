#pragma once
// The old bytes of a file that a save writes over in place, kept where the
// user can always write, the state folder (see StateFolder), until the new bytes are on
// the disk: a save cut off midway (killed, the machine down, a disk that keeps
// failing) can then be undone. A copy is the file's old bytes under the file's
// own name in a folder of its own, ID/NAME, and beside it the record ID.record
// of which file it belongs to. The record is written last and removed first,
// each file complete and synced before it is named, so that only a complete
// copy has a record. A running save holds its copy's folder locked; what a
// killed one left without a record, the next copy made removes.
#include <optional>
#include <string>
#include <sys/stat.h>
#include <sys/types.h>
#include <vector>

namespace FileWrite {

class FilePlace;

namespace KeptCopies {

// A copy left by a save that did not finish.
struct Copy {
    std::string id;
    std::string file;   // the file's absolute name, as its bytes
    std::string keptIn; // the copy's absolute name
    dev_t device = 0;   // the file's, when the copy was made
    ino_t inode = 0;
    std::size_t size = 0; // of the old bytes
};

// The copy a save keeps while it writes the file in place.
class Keeping {
public:
    // Keeps old, the bytes of file (whose status is st) before a save writes
    // over them. None when it could not be kept; copyPath then names what
    // could not be made. On success it names the copy.
    static std::optional<Keeping> make(const FilePlace &file, const struct stat &st, const std::string &old,
                                       std::string &copyPath);
    // The copy stays, no longer held: left by a save that did not finish.
    ~Keeping();
    Keeping(Keeping &&other) noexcept;
    Keeping(const Keeping &) = delete;
    Keeping &operator=(const Keeping &) = delete;
    Keeping &operator=(Keeping &&) = delete;

    // The new bytes are on the disk, or the old ones back: the copy goes.
    void remove();

private:
    Keeping(int state, int folder, std::string id);
    int m_state;
    int m_folder;
    std::string m_id;
};

// Where the copies are kept: the state folder (see StateFolder).
std::string folder();

// Every complete copy that no running save holds, the oldest first.
std::vector<Copy> all();

// The copy left for the file that fileName names (through its links, made
// absolute from the current folder), or for another name of that same file;
// of several (saves cut off one after another), the oldest: the file as it
// was before the first of them.
std::optional<Copy> find(const std::string &fileName);

// The old bytes. Throws "Cannot open file %s", the copy named, when they
// cannot all be read.
std::string bytes(const Copy &copy);

// Removes the copy and its record; one already gone is no error.
void discard(const Copy &copy);

// After a save of file that wrote it all: the copies left for it go.
void removeFor(const FilePlace &file);

} // namespace KeptCopies

} // namespace FileWrite
