#include "core/filewrite.h"

#include "core/error.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace FileWrite {

namespace {

constexpr mode_t kWriteBits = S_IWUSR | S_IWGRP | S_IWOTH;

std::string folderOf(const std::string &path)
{
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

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
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += std::size_t(n);
    }
    return true;
}

} // namespace

void replace(const std::string &path, const std::string &bytes)
{
    const VersidraError cannotCreate("Cannot create file " + path);
    if (path.empty())
        throw cannotCreate;
    // A link is followed: the file it names is replaced, the link stays.
    std::string target = path;
    struct stat st {};
    const bool exists = ::stat(path.c_str(), &st) == 0;
    if (exists) {
        if (!S_ISREG(st.st_mode) || (st.st_mode & kWriteBits) == 0)
            throw cannotCreate;
        char resolved[PATH_MAX];
        if (::realpath(path.c_str(), resolved))
            target = resolved;
    }
    const std::string folder = folderOf(target);
    struct stat folderStat {};
    if (::stat(folder.c_str(), &folderStat) != 0 || !S_ISDIR(folderStat.st_mode) || (folderStat.st_mode & kWriteBits) == 0)
        throw cannotCreate;

    std::string temporary = target + ".XXXXXX";
    const int fd = ::mkstemp(temporary.data());
    if (fd < 0)
        throw cannotCreate;
    const auto discard = [&] {
        ::close(fd);
        ::unlink(temporary.c_str());
    };
    // The new file keeps the old one's permissions and, where allowed, its owner.
    if (::fchmod(fd, exists ? (st.st_mode & 07777) : newFileMode()) != 0) {
        discard();
        throw cannotCreate;
    }
    if (exists && (st.st_uid != ::geteuid() || st.st_gid != ::getegid()) && ::fchown(fd, st.st_uid, st.st_gid) != 0) {
        // Not allowed to give it the old owner: the new file stays ours.
    }
    if (!writeAll(fd, bytes) || ::fsync(fd) != 0) {
        discard();
        throw VersidraError("Stream write error");
    }
    if (::close(fd) != 0) {
        ::unlink(temporary.c_str());
        throw VersidraError("Stream write error");
    }
    if (::rename(temporary.c_str(), target.c_str()) != 0) {
        ::unlink(temporary.c_str());
        throw cannotCreate;
    }
}

} // namespace FileWrite
