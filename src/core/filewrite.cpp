#include "core/filewrite.h"

#include "core/error.h"
#include "core/filewriteways.h"
#include "core/temporarynames.h"

#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <unistd.h>

namespace FileWrite {

namespace {

std::string folderOf(const std::string &path)
{
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// The kernel's protected_symlinks rule, held whatever the system's setting:
// in a sticky folder that everyone may write, a link is followed only when the
// user or the folder's owner owns it, so that no other user can steer a save.
bool mayFollow(const struct stat &link, const std::string &folder)
{
    struct stat st {};
    if (::stat(folder.c_str(), &st) != 0)
        return false;
    const bool shared = (st.st_mode & S_ISVTX) && (st.st_mode & S_IWOTH);
    return !shared || link.st_uid == ::geteuid() || link.st_uid == st.st_uid;
}

// The file that path names through its symbolic links, also a missing one
// that a link names; empty for a loop, a link that cannot be read or one that
// may not be followed. Each link is looked at and read through one handle, so
// that it cannot be swapped in between.
std::string followLinks(std::string path)
{
    for (int link = 0; link <= 40; ++link) { // as many as the system follows
        const int fd = ::open(path.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
        struct stat st {};
        if (fd < 0 || ::fstat(fd, &st) != 0 || !S_ISLNK(st.st_mode)) {
            if (fd >= 0)
                ::close(fd);
            return path;
        }
        std::string to(PATH_MAX, '\0');
        const ssize_t n = ::readlinkat(fd, "", to.data(), to.size());
        ::close(fd);
        if (n <= 0 || std::size_t(n) == to.size() || !mayFollow(st, folderOf(path)))
            return {};
        to.resize(std::size_t(n));
        path = to[0] == '/' ? to : folderOf(path) + "/" + to;
    }
    return {};
}

// Read-only is the program's rule, not only the system's: root, whom the
// system lets write anything, is refused a file or folder without write bits.
bool mayWrite(const std::string &path, const struct stat &st)
{
    if (::getuid() == 0)
        return (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) != 0;
    return ::access(path.c_str(), W_OK) == 0;
}

} // namespace

void replace(const std::string &path, const std::string &bytes)
{
    const VersidraError cannotCreate("Cannot create file ", path);
    const std::string target = path.empty() ? std::string() : followLinks(path);
    if (target.empty())
        throw cannotCreate;
    const std::string folder = folderOf(target);
    struct stat folderStat {};
    if (::stat(folder.c_str(), &folderStat) != 0 || !S_ISDIR(folderStat.st_mode))
        throw cannotCreate;
    const bool folderTakesFiles = mayWrite(folder, folderStat);
    if (folderTakesFiles)
        TemporaryNames::removeLeftovers(folder);

    Outcome outcome = Outcome::CannotCreate;
    struct stat st {};
    // Not following: a link here now was put there since the links were
    // followed, and its file's mode and owner are none of this file's.
    if (::lstat(target.c_str(), &st) != 0) {
        if (errno == ENOENT && folderTakesFiles)
            outcome = writeNewFile(folder, target, bytes, nullptr);
    } else if (S_ISREG(st.st_mode) && mayWrite(target, st)) {
        // A file with more than one name is written over, so that every name
        // sees the save.
        outcome = folderTakesFiles && st.st_nlink == 1 ? writeNewFile(folder, target, bytes, &st) : Outcome::InPlace;
        if (outcome == Outcome::InPlace)
            outcome = writeInPlace(target, bytes);
    }
    // Still InPlace: a new file that could not be put in place, with no old one to write over.
    if (outcome == Outcome::CannotCreate || outcome == Outcome::InPlace)
        throw cannotCreate;
    if (outcome == Outcome::WriteError)
        throw VersidraError("Stream write error");
}

} // namespace FileWrite
