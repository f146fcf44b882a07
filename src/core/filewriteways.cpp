#include "core/filewriteways.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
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

bool syncFolder(const std::string &folder)
{
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    const bool synced = fd >= 0 && ::fsync(fd) == 0;
    if (fd >= 0)
        ::close(fd);
    return synced;
}

// The file being written. Unnamed where the file system allows it, so that
// a killed save leaves nothing; it gets a (short) name only to be renamed
// over the target. Elsewhere it is named from the start. Closed, and removed
// if named, unless it was put in place.
class TemporaryFile {
public:
    explicit TemporaryFile(const std::string &folder) : m_folder(folder)
    {
        m_fd = ::open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
        if (m_fd < 0 && (errno == EOPNOTSUPP || errno == EISDIR)) { // no O_TMPFILE here
            m_name = folder + "/.versidra-XXXXXX";
            m_fd = ::mkostemp(m_name.data(), O_CLOEXEC);
            if (m_fd < 0)
                m_name.clear();
        }
    }
    ~TemporaryFile()
    {
        if (m_fd >= 0)
            ::close(m_fd);
        if (!m_name.empty())
            ::unlink(m_name.c_str());
    }
    TemporaryFile(const TemporaryFile &) = delete;
    TemporaryFile &operator=(const TemporaryFile &) = delete;

    int fd() const { return m_fd; }

    bool moveTo(const std::string &target)
    {
        if (m_name.empty() && !link())
            return false;
        if (::rename(m_name.c_str(), target.c_str()) != 0)
            return false;
        m_name.clear();
        return true;
    }

private:
    // A name for the unnamed file, beside the target.
    bool link()
    {
        const std::string self = "/proc/self/fd/" + std::to_string(m_fd);
        for (int attempt = 0; attempt < 100; ++attempt) {
            const std::string name = m_folder + "/.versidra-" + std::to_string(::getpid()) + "-" + std::to_string(attempt);
            if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0) {
                m_name = name;
                return true;
            }
            if (errno != EEXIST)
                return false;
        }
        return false;
    }

    std::string m_folder;
    std::string m_name; // empty while unnamed
    int m_fd = -1;
};

} // namespace

Outcome writeNewFile(const std::string &folder, const std::string &target, const std::string &bytes,
                     const struct stat *old)
{
    TemporaryFile file(folder);
    if (file.fd() < 0)
        return Outcome::CannotCreate;
    // The owner first: giving a file away clears its set-user-ID bits.
    if (old && (old->st_uid != ::geteuid() || old->st_gid != ::getegid()) && ::fchown(file.fd(), old->st_uid, old->st_gid) != 0) {
        // Not allowed to give it the old owner: the new file stays ours.
    }
    if (::fchmod(file.fd(), old ? (old->st_mode & 07777) : newFileMode()) != 0)
        return Outcome::CannotCreate;
    if (!writeAll(file.fd(), bytes) || ::fsync(file.fd()) != 0)
        return Outcome::WriteError;
    if (!file.moveTo(target))
        return Outcome::CannotCreate;
    return syncFolder(folder) ? Outcome::Written : Outcome::WriteError;
}

Outcome writeInPlace(const std::string &target, const std::string &bytes)
{
    const int fd = ::open(target.c_str(), O_RDWR | O_CLOEXEC);
    if (fd < 0)
        return Outcome::CannotCreate;
    std::string old;
    Outcome outcome = Outcome::CannotCreate; // unless the old bytes are at hand
    if (readAll(fd, old)) {
        outcome = Outcome::Written;
        if (!writeAll(fd, bytes) || ::ftruncate(fd, off_t(bytes.size())) != 0 || ::fsync(fd) != 0) {
            // The old bytes fit where they were.
            writeAll(fd, old);
            if (::ftruncate(fd, off_t(old.size())) == 0)
                ::fsync(fd);
            outcome = Outcome::WriteError;
        }
    }
    ::close(fd);
    return outcome;
}

} // namespace FileWrite
