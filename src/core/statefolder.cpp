/*
 * Finds the folder's name from the environment, or failing that the password database, and opens
 * it as a descriptor that the caller closes. Owner and mode are checked on the descriptor, not on
 * the name, so the folder checked is the very one handed back.
 */
#include "core/statefolder.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace FileWrite::StateFolder {

namespace {

// Each missing folder of path made, only the user's way in.
bool makeFolders(const std::string &path)
{
    // Starting at 1 passes over the root: /a/b makes /a, then /a/b, where no further slash ends
    // the loop.
    for (std::size_t slash = path.find('/', 1);; slash = path.find('/', slash + 1)) {
        const std::string part = path.substr(0, slash);
        if (::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST)
            return false;
        if (slash == std::string::npos)
            return true;
    }
}

} // namespace

std::string path()
{
    const char *state = std::getenv("XDG_STATE_HOME");
    if (state && state[0] == '/')
        return std::string(state) + "/versidra";
    const char *home = std::getenv("HOME");
    if (!home || home[0] != '/') {
        const struct passwd *user = ::getpwuid(::geteuid());
        home = user ? user->pw_dir : nullptr;
    }
    if (!home || home[0] != '/')
        return {};
    return std::string(home) + (home[1] ? "/" : "") + ".local/state/versidra";
}

int open(bool make)
{
    const std::string folder = path();
    if (folder.empty() || (make && !makeFolders(folder)))
        return -1;
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    struct stat st {};
    // Without make, a folder with any group or other permission is refused; with make, it is
    // narrowed to 0700 instead.
    if (fd >= 0
        && (::fstat(fd, &st) != 0 || st.st_uid != ::geteuid()
            || ((st.st_mode & 077) != 0 && (!make || ::fchmod(fd, 0700) != 0)))) {
        ::close(fd);
        return -1;
    }
    return fd;
}

} // namespace FileWrite::StateFolder
