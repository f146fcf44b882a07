/*
 * Keeps a file's old bytes while a save writes over it, and finds them again if that save did not
 * finish. In the state folder a copy is a folder named by a random id, holding the bytes under the
 * file's own name, with a record beside it. Keeping::make writes the bytes first and the record
 * last, and removeId takes the record first, so a record stands for a complete copy. The lock on
 * the copy's folder marks a running save; list, through which all, find and removeFor look, passes
 * over what it cannot lock.
 */
#include "core/keptcopies.h"

#include "core/error.h"
#include "core/fileplace.h"
#include "core/filewriteways.h"
#include "core/inputfile.h"
#include "core/statefolder.h"
#include "core/temporarynames.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace FileWrite::KeptCopies {

namespace {

constexpr char kHeading[] = "versidra kept copy\n";
constexpr char kRecordEnding[] = ".record";
constexpr std::size_t kIdLength = 16;
constexpr std::size_t kLongestRecord = 65536;
constexpr int kAttempts = 100;

// Only names of this form are taken for copies when list goes through the state folder; it leaves
// other names alone.
bool isId(const std::string &name)
{
    if (name.size() != kIdLength)
        return false;
    for (const char c : name) {
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z')))
            return false;
    }
    return true;
}

// Without a slash rfind gives npos, and npos + 1 is 0, so the whole name comes back.
std::string baseName(const std::string &path)
{
    return path.substr(path.rfind('/') + 1);
}

// The record, then the copy and its folder: a copy without its record is no
// copy any more. Also what a killed save left half made.
void removeId(int state, const std::string &id)
{
    ::unlinkat(state, (id + kRecordEnding).c_str(), 0);
    const int listed = ::openat(state, id.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    // Once fdopendir succeeds the descriptor belongs to dir and closedir closes it; only when it
    // fails is listed closed by hand.
    DIR *dir = listed < 0 ? nullptr : ::fdopendir(listed);
    if (dir) {
        while (const struct dirent *entry = ::readdir(dir)) {
            if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0)
                ::unlinkat(::dirfd(dir), entry->d_name, 0);
        }
        ::closedir(dir);
    } else if (listed >= 0) {
        ::close(listed);
    }
    ::unlinkat(state, id.c_str(), AT_REMOVEDIR);
}

// A copy's folder open and locked for reading, or -1 while a running save holds it.
int openUnheld(int state, const std::string &id)
{
    const int fd = ::openat(state, id.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    // The lock is asked for without waiting. Several listings can share it, while the exclusive
    // lock of a running save makes it fail.
    if (fd >= 0 && ::flock(fd, LOCK_SH | LOCK_NB) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// The name's length in bytes goes before it, so that a newline within the name cannot be taken for
// its end. For /srv/a.ldb the record has "file 10", the name on the next line, then device, inode
// and size on lines of their own.
std::string recordText(const std::string &file, const struct stat &st, std::size_t size)
{
    return kHeading + std::string("file ") + std::to_string(file.size()) + "\n" + file + "\ndevice "
           + std::to_string(st.st_dev) + "\ninode " + std::to_string(st.st_ino) + "\nsize " + std::to_string(size)
           + "\n";
}

// Reads "<key> <decimal>\n" at `at`.
bool readNumber(const std::string &text, std::size_t &at, const char *key, unsigned long long &value)
{
    const std::string start = std::string(key) + " ";
    if (text.compare(at, start.size(), start) != 0)
        return false;
    at += start.size();
    const std::size_t end = text.find('\n', at);
    // The largest 64-bit number, 18446744073709551615, has 20 digits; a longer run is refused
    // before it is added up.
    if (end == std::string::npos || end == at || end - at > 20)
        return false;
    value = 0;
    for (std::size_t i = at; i < end; ++i) {
        if (text[i] < '0' || text[i] > '9')
            return false;
        value = value * 10 + unsigned(text[i] - '0');
    }
    at = end + 1;
    return true;
}

std::optional<Copy> parseRecord(const std::string &text)
{
    std::size_t at = 0;
    unsigned long long length = 0, device = 0, inode = 0, size = 0;
    if (text.compare(0, sizeof kHeading - 1, kHeading) != 0)
        return std::nullopt;
    at = sizeof kHeading - 1;
    // The length is held against what is left of the text before it is used, since compare throws
    // for a start past the end. When the name runs right up to the end, the newline is missing and
    // the record is refused.
    if (!readNumber(text, at, "file", length) || length == 0 || length > text.size() - at
        || text.compare(at + length, 1, "\n") != 0)
        return std::nullopt;
    Copy copy;
    copy.file = text.substr(at, length);
    at += length + 1;
    // The last line must end the text exactly, so a record that was cut short or added to is
    // refused.
    if (copy.file[0] != '/' || !readNumber(text, at, "device", device) || !readNumber(text, at, "inode", inode)
        || !readNumber(text, at, "size", size) || at != text.size())
        return std::nullopt;
    copy.device = dev_t(device);
    copy.inode = ino_t(inode);
    copy.size = std::size_t(size);
    return copy;
}

std::string readRecord(int state, const std::string &name)
{
    // Non-blocking, so that a named pipe by this name cannot hold up the listing.
    const int fd = ::openat(state, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    std::string text;
    if (fd < 0)
        return text;
    char buffer[4096];
    ssize_t n;
    // Reading stops once the text is longer than kLongestRecord, so a huge file costs at most one
    // buffer beyond that. A failed read ends it too, and parseRecord judges what has come in.
    while (text.size() <= kLongestRecord && (n = ::read(fd, buffer, sizeof buffer)) > 0)
        text.append(buffer, std::size_t(n));
    ::close(fd);
    return text;
}

// The copies in the open state folder, oldest first; with sweep, what killed
// saves left half made (a copy's folder without its record, no longer held)
// goes.
std::vector<Copy> list(int state, bool sweep)
{
    // Each copy is paired with its record's modification time, seconds before nanoseconds, which
    // is what the sort at the end compares.
    std::vector<std::pair<std::pair<long long, long long>, Copy>> made;
    // A descriptor of its own, since closedir closes it while the caller still needs state.
    const int listed = ::openat(state, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    DIR *dir = listed < 0 ? nullptr : ::fdopendir(listed);
    if (!dir) {
        if (listed >= 0)
            ::close(listed);
        return {};
    }
    const std::string statePath = folder();
    while (const struct dirent *entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        const std::size_t ending = sizeof kRecordEnding - 1;
        // A copy turns up under two names, its folder and its record. The folder's entry only
        // serves to notice a missing record; the copy is listed from the record's entry, and so
        // only once.
        const bool isRecord = name.size() == kIdLength + ending && name.compare(kIdLength, ending, kRecordEnding) == 0;
        const std::string id = isRecord ? name.substr(0, kIdLength) : name;
        if (!isId(id))
            continue;
        struct stat seen {};
        const bool recorded =
            isRecord || ::fstatat(state, (id + kRecordEnding).c_str(), &seen, AT_SYMLINK_NOFOLLOW) == 0;
        if (!recorded) {
            const int held = sweep ? openUnheld(state, id) : -1;
            if (held >= 0) {
                // The lock is kept until the removal is done. A save that has just made this
                // folder and waits for its own lock then finds the folder gone and tries another
                // id.
                removeId(state, id);
                ::close(held);
            }
            continue;
        }
        if (!isRecord)
            continue;
        std::optional<Copy> copy = parseRecord(readRecord(state, name));
        // A folder that is missing, or held by a save still at work, drops the copy from the list.
        const int folderFd = copy ? openUnheld(state, id) : -1;
        if (folderFd < 0)
            continue;
        struct stat kept {}, record {};
        const std::string base = baseName(copy->file);
        // The kept bytes must be an ordinary file of the size the record gives; otherwise the copy
        // is not offered.
        if (::fstatat(folderFd, base.c_str(), &kept, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(kept.st_mode)
            && std::size_t(kept.st_size) == copy->size
            && ::fstatat(state, name.c_str(), &record, AT_SYMLINK_NOFOLLOW) == 0) {
            copy->id = id;
            copy->keptIn = statePath + "/" + id + "/" + base;
            made.push_back({{record.st_mtim.tv_sec, record.st_mtim.tv_nsec}, *copy});
        }
        ::close(folderFd);
    }
    ::closedir(dir);
    std::sort(made.begin(), made.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
    std::vector<Copy> copies;
    for (const auto &[when, copy] : made)
        copies.push_back(copy);
    return copies;
}

// Whether copy was left for the file at path (whose status is st, when it is
// there): the same name, or another name of the very file the copy's name
// still names.
bool belongsTo(const Copy &copy, const std::string &path, const struct stat *st)
{
    if (copy.file == path)
        return true;
    // The recorded inode alone would not do, since its number can be given to an unrelated file
    // once the old one is gone. So the copy's own name must still lead to it as well: a copy left
    // for /srv/a is found through its second name /srv/b only while both are one file.
    struct stat named {};
    return st && st->st_dev == copy.device && st->st_ino == copy.inode && ::lstat(copy.file.c_str(), &named) == 0
           && named.st_dev == copy.device && named.st_ino == copy.inode;
}

std::vector<Copy> copiesFor(const FilePlace &place)
{
    struct stat st {};
    const bool there = ::fstatat(place.folder(), place.name().c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0;
    std::vector<Copy> copies;
    for (const Copy &copy : all()) {
        if (belongsTo(copy, place.path(), there ? &st : nullptr))
            copies.push_back(copy);
    }
    return copies;
}

} // namespace

// Returns a Keeping only when bytes and record have both been written and synced, so that the
// caller may then write over the file. The Keeping owns the state descriptor and the locked one
// and closes them; before it exists they are closed by hand.
std::optional<Keeping> Keeping::make(const FilePlace &file, const struct stat &st, const std::string &old,
                                     std::string &copyPath)
{
    // Until an id is settled the state folder stands in copyPath, so that the caller's message has
    // something to name.
    copyPath = folder();
    const int state = StateFolder::open(true);
    if (state < 0)
        return std::nullopt;
    // Called for its sweep alone; the copies it returns are not used.
    list(state, true);
    TemporaryNames::removeLeftovers(state);
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        const std::string id = TemporaryNames::randomLetters(kIdLength);
        if (::mkdirat(state, id.c_str(), 0700) != 0) {
            if (errno == EEXIST)
                continue;
            break;
        }
        // Locked before anything is in it; still there once locked, it was
        // not taken for a killed save's meanwhile.
        const int locked = ::openat(state, id.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        struct stat held {}, named {};
        if (locked < 0 || ::flock(locked, LOCK_EX) != 0 || ::fstat(locked, &held) != 0
            || ::fstatat(state, id.c_str(), &named, AT_SYMLINK_NOFOLLOW) != 0 || held.st_ino != named.st_ino) {
            if (locked >= 0)
                ::close(locked);
            continue;
        }
        Keeping keeping(state, locked, id);
        const std::string base = baseName(file.path());
        copyPath = copyPath + "/" + id + "/" + base;
        // A FilePlace closes the descriptor it is given, hence the duplicates. A flock lock
        // belongs to the open file that the duplicates share, so closing one of them leaves the
        // folder locked.
        if (writeNewFile(FilePlace(::dup(locked), folder() + "/" + id, base), old, nullptr) != Outcome::Written
            || writeNewFile(FilePlace(::dup(state), folder(), id + kRecordEnding),
                            recordText(file.path(), st, old.size()), nullptr)
                   != Outcome::Written) {
            keeping.remove();
            return std::nullopt;
        }
        return keeping;
    }
    ::close(state);
    return std::nullopt;
}

Keeping::Keeping(int state, int folder, std::string id) : m_state(state), m_folder(folder), m_id(std::move(id)) {}

Keeping::~Keeping()
{
    if (m_folder >= 0)
        ::close(m_folder);
    if (m_state >= 0)
        ::close(m_state);
}

Keeping::Keeping(Keeping &&other) noexcept
    : m_state(other.m_state), m_folder(other.m_folder), m_id(std::move(other.m_id))
{
    // The moved-from object must close neither descriptor: closing them would end the lock this
    // one now relies on.
    other.m_state = other.m_folder = -1;
}

// The lock lasts until the Keeping is destroyed, so a listing that runs meanwhile passes over the
// copy instead of meeting it half removed.
void Keeping::remove()
{
    removeId(m_state, m_id);
    ::fsync(m_state); // the copy stays gone after a crash: no question for a finished save
}

std::string folder()
{
    return StateFolder::path();
}

std::vector<Copy> all()
{
    const int state = StateFolder::open(false);
    if (state < 0)
        return {};
    // Without the sweep, so that looking for copies removes nothing.
    std::vector<Copy> copies = list(state, false);
    ::close(state);
    return copies;
}

std::optional<Copy> find(const std::string &fileName)
{
    const std::optional<FilePlace> place = FilePlace::find(fileName);
    if (!place)
        return std::nullopt;
    const std::vector<Copy> copies = copiesFor(*place);
    // The first is the oldest: after several unfinished saves it holds the bytes from before the
    // first of them.
    return copies.empty() ? std::nullopt : std::optional<Copy>(copies.front());
}

std::string bytes(const Copy &copy)
{
    InputFile file(copy.keptIn);
    std::string bytes;
    bytes.resize(copy.size);
    std::size_t done = 0;
    while (file.isOpen() && done < bytes.size()) {
        const std::size_t n = file.read(bytes.data() + done, bytes.size() - done);
        if (n == 0)
            break;
        done += n;
    }
    char more;
    // One byte more is asked for to notice a file longer than its record says: for a size of 10,
    // ten bytes must come and then the end.
    if (!file.isOpen() || file.failed() || done != copy.size || file.read(&more, 1) != 0)
        throw VersidraError("Cannot open file ", copy.keptIn);
    return bytes;
}

void discard(const Copy &copy)
{
    const int state = StateFolder::open(false);
    if (state < 0)
        return;
    removeId(state, copy.id);
    ::fsync(state);
    ::close(state);
}

void removeFor(const FilePlace &file)
{
    // After a save that put a new file in place the inode is a new one, so copies are matched by
    // name; after writing in place, those left under the file's other names match too.
    for (const Copy &copy : copiesFor(file))
        discard(copy);
}

} // namespace FileWrite::KeptCopies
