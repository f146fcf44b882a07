#include "core/settingsfile.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Stage {

namespace {

// Renames from to to unless to exists; false with errno set otherwise.
bool renameNoReplace(const std::string &from, const std::string &to)
{
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0)
        return true;
    if (errno != EINVAL && errno != ENOSYS)
        return false;
    // A file system that cannot rename without replacing: a second name, then the first one gone.
    if (::link(from.c_str(), to.c_str()) != 0)
        return false;
    ::unlink(from.c_str());
    return true;
}

// The file renamed to the first free kept name; that name, or empty when it could not be.
std::string setAside(const std::string &path)
{
    for (int n = 0; n < 1000; ++n) {
        const std::string kept = path + ".too-large" + (n ? "." + std::to_string(n) : std::string());
        if (renameNoReplace(path, kept))
            return kept;
        if (errno != EEXIST)
            break;
    }
    return {};
}

} // namespace

SettingsFileCheck checkSettingsFile(const std::string &path)
{
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0)
        return {true, {}}; // nothing there to wait on: reading finds no file, writing makes one
    if (!S_ISREG(st.st_mode))
        return {false, {}};
    if (st.st_size <= MaxSettingsSize)
        return {true, {}};
    std::string kept = setAside(path);
    return {!kept.empty(), std::move(kept)};
}

} // namespace Stage
