#include "core/filewrite.h"

#include "core/error.h"
#include "core/filewriteways.h"

#include <cerrno>
#include <climits>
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

// The file that path names through its symbolic links, also a missing one
// that a link names; empty for a loop or a link that cannot be read.
std::string followLinks(std::string path)
{
    for (int link = 0; link <= 40; ++link) { // as many as the system follows
        struct stat st {};
        if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode))
            return path;
        std::string to(PATH_MAX, '\0');
        const ssize_t n = ::readlink(path.c_str(), to.data(), to.size());
        if (n <= 0 || std::size_t(n) == to.size())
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

    Outcome outcome = Outcome::CannotCreate;
    struct stat st {};
    if (::stat(target.c_str(), &st) != 0) {
        if (errno == ENOENT && folderTakesFiles)
            outcome = writeNewFile(folder, target, bytes, nullptr);
    } else if (S_ISREG(st.st_mode) && mayWrite(target, st)) {
        if (folderTakesFiles)
            outcome = writeNewFile(folder, target, bytes, &st);
        // A new file would be the saver's: another user's file (or one of a
        // group the saver is not in) keeps its owner only when written over.
        if (!folderTakesFiles || outcome == Outcome::OwnerNotKept)
            outcome = writeInPlace(target, bytes);
    }
    if (outcome == Outcome::CannotCreate)
        throw cannotCreate;
    if (outcome == Outcome::WriteError)
        throw VersidraError("Stream write error");
}

} // namespace FileWrite
