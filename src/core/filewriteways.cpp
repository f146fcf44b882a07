#include "core/filewriteways.h"

#include "core/fileattributes.h"
#include "core/fileplace.h"
#include "core/keptcopies.h"
#include "core/temporarynames.h"

#include <cerrno>
#include <fcntl.h>
#include <optional>
#include <unistd.h>

namespace FileWrite {

namespace {

mode_t newFileMode()
{
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

bool writeAll(int fd, const std::string &bytes)
{
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::pwrite(fd, bytes.data() + done, bytes.size() - done, off_t(done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += std::size_t(n);
    }
    return true;
}

bool readAll(int fd, std::string &bytes)
{
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::pread(fd, buffer, sizeof buffer, off_t(bytes.size()));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return n == 0;
        bytes.append(buffer, std::size_t(n));
    }
}

void syncFolder(int folder)
{
    const int fd = ::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

// The file being written: unnamed where the file system allows it, so that a
// save killed before the file is complete leaves nothing. A new target gets
// the unnamed file's name in one step; an existing one is replaced by a rename
// from a short name beside it (Linux renames no unnamed file), so a kill
// between the two leaves a complete copy of the new file under that name.
// Elsewhere, or when asked, the file is named from the start. Short names are
// unpredictable, and held while the save runs, so that the next save can tell
// a killed one's leftovers (see TemporaryNames). Closed, and removed if named,
// unless it was put in place.
class TemporaryFile {
public:
    TemporaryFile(int folder, bool unnamed) : m_folder(folder)
    {
        if (unnamed) {
            m_fd = ::openat(folder, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
            if (m_fd >= 0)
                TemporaryNames::hold(m_fd); // nobody else can have it yet
        }
        if (!unnamed || (m_fd < 0 && (errno == EOPNOTSUPP || errno == EISDIR))) // no O_TMPFILE here
            createNamed();
    }
    ~TemporaryFile()
    {
        if (m_fd >= 0)
            ::close(m_fd);
        if (!m_name.empty())
            ::unlinkat(m_folder, m_name.c_str(), 0);
    }
    TemporaryFile(const TemporaryFile &) = delete;
    TemporaryFile &operator=(const TemporaryFile &) = delete;

    int fd() const { return m_fd; }
    bool unnamed() const { return m_name.empty(); }

    // False with errno set; ENOENT while still unnamed: no /proc (or no folder).
    bool moveTo(const std::string &target)
    {
        if (unnamed()) {
            if (nameAs(target))
                return true;
            if (errno != EEXIST || !link())
                return false;
        }
        if (::renameat(m_folder, m_name.c_str(), m_folder, target.c_str()) != 0)
            return false;
        m_name.clear();
        return true;
    }

private:
    // Names taken (by another user, say) are passed over.
    static constexpr int kAttempts = 100;

    void createNamed()
    {
        for (int attempt = 0; attempt < kAttempts; ++attempt) {
            const std::string name = TemporaryNames::fresh();
            const int fd = ::openat(m_folder, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
            if (fd < 0 && errno != EEXIST)
                return;
            if (fd < 0)
                continue;
            // Another save may have taken it for a leftover before the lock.
            struct stat held {}, named {};
            if (TemporaryNames::hold(fd) && ::fstat(fd, &held) == 0
                && ::fstatat(m_folder, name.c_str(), &named, AT_SYMLINK_NOFOLLOW) == 0
                && held.st_dev == named.st_dev && held.st_ino == named.st_ino) {
                m_fd = fd;
                m_name = name;
                return;
            }
            ::close(fd);
        }
    }

    // Gives the unnamed file a name, through /proc.
    bool nameAs(const std::string &name) const
    {
        const std::string self = "/proc/self/fd/" + std::to_string(m_fd);
        return ::linkat(AT_FDCWD, self.c_str(), m_folder, name.c_str(), AT_SYMLINK_FOLLOW) == 0;
    }

    // A short name beside the target.
    bool link()
    {
        for (int attempt = 0; attempt < kAttempts; ++attempt) {
            const std::string name = TemporaryNames::fresh();
            if (nameAs(name)) {
                m_name = name;
                return true;
            }
            if (errno != EEXIST)
                return false;
        }
        return false;
    }

    int m_folder;
    std::string m_name; // empty while unnamed, else in m_folder
    int m_fd = -1;
};

} // namespace

Outcome writeNewFile(const FilePlace &target, const std::string &bytes, const struct stat *old)
{
    for (const bool unnamed : {true, false}) {
        TemporaryFile file(target.folder(), unnamed);
        if (file.fd() < 0)
            return Outcome::CannotCreate;
        // The owner first: giving a file away clears its set-user-ID bits. The
        // mode last: it also sets the ACL's mask, which the mode's group bits
        // show when there is an ACL.
        if (old && (old->st_uid != ::geteuid() || old->st_gid != ::getegid())
            && ::fchown(file.fd(), old->st_uid, old->st_gid) != 0)
            return Outcome::InPlace;
        if (old && !copyAttributes(target.path(), file.fd()))
            return Outcome::InPlace;
        if (::fchmod(file.fd(), old ? (old->st_mode & 07777) : newFileMode()) != 0)
            return Outcome::CannotCreate;
        if (!writeAll(file.fd(), bytes) || ::fsync(file.fd()) != 0)
            return Outcome::WriteError;
        if (file.moveTo(target.name())) {
            // The new file is in place. A folder that cannot be synced (one the
            // user may not read, say) leaves only its surviving a power loss
            // unconfirmed, which is no reason to report the save as failed.
            syncFolder(target.folder());
            return Outcome::Written;
        }
        // A file mounted into place (EBUSY), or on another file system than
        // its folder's name for it (EXDEV), is not renamed over.
        if (errno == EBUSY || errno == EXDEV)
            return Outcome::InPlace;
        // Without /proc an unnamed file cannot be named: again, named from the start.
        if (!file.unnamed() || errno != ENOENT)
            return Outcome::CannotCreate;
    }
    return Outcome::CannotCreate;
}

Outcome writeInPlace(const FilePlace &target, const std::string &bytes, std::string &copy)
{
    // The target is the file itself, never a link that could have been put there since.
    const int fd = ::openat(target.folder(), target.name().c_str(), O_RDWR | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return Outcome::CannotCreate;
    std::string old;
    struct stat st {};
    Outcome outcome = Outcome::CannotCreate; // unless the old bytes are at hand
    if (::fstat(fd, &st) == 0 && readAll(fd, old)) {
        std::optional<KeptCopies::Keeping> kept = KeptCopies::Keeping::make(target, st, old, copy);
        if (!kept) {
            outcome = Outcome::CopyNotMade;
        } else if (writeAll(fd, bytes) && ::ftruncate(fd, off_t(bytes.size())) == 0 && ::fsync(fd) == 0) {
            kept->remove();
            outcome = Outcome::Written;
        } else if (writeAll(fd, old) && ::ftruncate(fd, off_t(old.size())) == 0 && ::fsync(fd) == 0) {
            // The old bytes fit where they were, and are on the disk again.
            kept->remove();
            outcome = Outcome::WriteError;
        } else {
            outcome = Outcome::WriteErrorCopyKept;
        }
    }
    ::close(fd);
    return outcome;
}

} // namespace FileWrite
