#include "core/temporarynames.h"

#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <random>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace FileWrite::TemporaryNames {

namespace {

constexpr char kPrefix[] = ".versidra-";
constexpr std::size_t kPrefixLength = sizeof kPrefix - 1;
constexpr char kLetters[] = "0123456789abcdefghijklmnopqrstuvwxyz";
constexpr std::size_t kRandomLength = 16; // about 82 bits

bool isOurs(const char *name)
{
    if (std::strlen(name) != kPrefixLength + kRandomLength || std::strncmp(name, kPrefix, kPrefixLength) != 0)
        return false;
    for (const char *c = name + kPrefixLength; *c; ++c) {
        if (!((*c >= '0' && *c <= '9') || (*c >= 'a' && *c <= 'z')))
            return false;
    }
    return true;
}

} // namespace

std::string randomLetters()
{
    std::random_device random; // the system's source, not a seeded sequence
    std::uniform_int_distribution<std::size_t> letter(0, sizeof kLetters - 2);
    std::string letters;
    for (std::size_t i = 0; i < kRandomLength; ++i)
        letters += kLetters[letter(random)];
    return letters;
}

std::string fresh()
{
    return kPrefix + randomLetters();
}

bool hold(int fd)
{
    return ::flock(fd, LOCK_EX | LOCK_NB) == 0 || errno != EWOULDBLOCK;
}

void removeLeftovers(int folder)
{
    const int listed = ::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    DIR *dir = listed < 0 ? nullptr : ::fdopendir(listed);
    if (!dir) {
        if (listed >= 0)
            ::close(listed);
        return;
    }
    const int at = ::dirfd(dir);
    const uid_t user = ::geteuid();
    while (const struct dirent *entry = ::readdir(dir)) {
        if (!isOurs(entry->d_name) || (entry->d_type != DT_REG && entry->d_type != DT_UNKNOWN))
            continue;
        // A look first: another user's names (any number of them) cost no
        // open, and a link or a pipe of that name is never opened.
        struct stat seen {};
        if (::fstatat(at, entry->d_name, &seen, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(seen.st_mode)
            || seen.st_uid != user)
            continue;
        // Not following a link, and not waiting on a pipe, put there since the look.
        const int fd = ::openat(at, entry->d_name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
        if (fd < 0)
            continue;
        struct stat st {}, named {};
        // A shared lock needs only reading (so also over NFS) and fails while a
        // save holds the file. Still under that name once locked, it is not one
        // that a save has just renamed into place. A save that made its file
        // but has not locked it yet sees its name gone and takes another.
        if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == user
            && ::flock(fd, LOCK_SH | LOCK_NB) == 0 && ::fstatat(at, entry->d_name, &named, AT_SYMLINK_NOFOLLOW) == 0
            && named.st_dev == st.st_dev && named.st_ino == st.st_ino)
            ::unlinkat(at, entry->d_name, 0);
        ::close(fd);
    }
    ::closedir(dir);
}

} // namespace FileWrite::TemporaryNames
