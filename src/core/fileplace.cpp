/*
 * Walks a path from the root or the current folder one name at a time, holding a descriptor of the
 * folder reached so far and, beside it, that folder's link-free name as text. The names still to
 * come wait in a queue; a link's text is split and put at the front of it, so links go through the
 * same loop as the path itself. Descriptor and text must move together at each step, since the
 * result hands out both. On success the descriptor passes to the FilePlace, which closes it.
 */
#include "core/fileplace.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <deque>
#include <fcntl.h>
#include <unistd.h>

namespace FileWrite {

namespace {

constexpr int kMostLinks = 40; // as many as the system follows

// Closes what it holds unless handed on.
class Descriptor {
public:
    explicit Descriptor(int fd = -1) : m_fd(fd) {}
    ~Descriptor()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    Descriptor(const Descriptor &) = delete;
    Descriptor &operator=(const Descriptor &) = delete;
    void reset(int fd)
    {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = fd;
    }
    int get() const { return m_fd; }
    int release()
    {
        const int fd = m_fd;
        m_fd = -1;
        return fd;
    }

private:
    int m_fd;
};

// Puts the names of path in front of those still waiting, without the empty ones: with "c"
// waiting, "a//b" gives a, b, c. They are gathered apart first so that their order holds.
void addNames(const std::string &path, std::deque<std::string> &names)
{
    std::deque<std::string> these;
    for (std::size_t at = 0; at <= path.size();) {
        const std::size_t slash = std::min(path.find('/', at), path.size());
        if (slash > at)
            these.push_back(path.substr(at, slash - at));
        at = slash + 1;
    }
    names.insert(names.begin(), these.begin(), these.end());
}

// The buffer doubles while getcwd reports ERANGE; any other error gives an empty name, on which
// find gives up.
std::string currentFolder()
{
    std::string folder(PATH_MAX, '\0');
    while (!::getcwd(folder.data(), folder.size())) {
        if (errno != ERANGE)
            return {};
        folder.resize(folder.size() * 2);
    }
    folder.resize(folder.find('\0'));
    return folder;
}

std::string inside(const std::string &folder, const std::string &name)
{
    return folder == "/" ? "/" + name : folder + "/" + name;
}

std::string parentOf(const std::string &folder)
{
    const std::size_t slash = folder.rfind('/');
    return slash == 0 || slash == std::string::npos ? "/" : folder.substr(0, slash);
}

// The kernel's protected_symlinks rule: in a shared folder a link is followed
// only when the user or the folder's owner owns it, so that no other user can
// steer a save.
bool mayFollow(const struct stat &link, int folder)
{
    struct stat st {};
    // A folder whose status cannot be had counts as one where the link is not followed.
    if (::fstat(folder, &st) != 0)
        return false;
    return !isSharedFolder(st) || link.st_uid == ::geteuid() || link.st_uid == st.st_uid;
}

// What the link open at fd names; empty when it cannot be read whole.
std::string linkText(int fd)
{
    std::string to(PATH_MAX, '\0');
    // With an empty name readlinkat reads the link that fd itself is open on.
    const ssize_t n = ::readlinkat(fd, "", to.data(), to.size());
    // A text too long for the buffer is cut short without an error, so a full buffer may lack the
    // end and is refused.
    if (n <= 0 || std::size_t(n) == to.size())
        return {};
    to.resize(std::size_t(n));
    return to;
}

} // namespace

bool isSharedFolder(const struct stat &folder)
{
    return (folder.st_mode & S_ISVTX) && (folder.st_mode & S_IWOTH);
}

std::optional<FilePlace> FilePlace::find(const std::string &path)
{
    if (path.empty() || path.back() == '/')
        return std::nullopt;
    const bool absolute = path[0] == '/';
    std::string folderPath = absolute ? "/" : currentFolder();
    Descriptor folder(::open(absolute ? "/" : ".", O_PATH | O_DIRECTORY | O_CLOEXEC));
    if (folder.get() < 0 || folderPath.empty())
        return std::nullopt;
    std::deque<std::string> names;
    addNames(path, names);
    int links = 0;
    while (!names.empty()) {
        const std::string name = names.front();
        names.pop_front();
        const bool last = names.empty();
        if (name == "." || name == "..") {
            if (last)
                return std::nullopt;
            if (name == "..") {
                // Taken from the held folder, ".." is the parent of where the links led, not of
                // the name as typed. At the root both the descriptor and the text stay at "/".
                folder.reset(::openat(folder.get(), "..", O_PATH | O_DIRECTORY | O_CLOEXEC));
                folderPath = parentOf(folderPath);
                if (folder.get() < 0)
                    return std::nullopt;
            }
            continue;
        }
        // Each name is looked at, and a link read, through one handle, so that
        // it cannot be swapped in between.
        Descriptor at(::openat(folder.get(), name.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
        struct stat st {};
        if (at.get() < 0) {
            // Only the last name may be missing: it is the file to be created. A link to a missing
            // file ends here too, with the name the link gives.
            if (last && errno == ENOENT)
                return FilePlace(folder.release(), folderPath, name);
            return std::nullopt;
        }
        if (::fstat(at.get(), &st) != 0)
            return std::nullopt;
        if (S_ISLNK(st.st_mode)) {
            const std::string to = linkText(at.get());
            // A link naming a folder ("x/") cannot stand for the file itself.
            if (++links > kMostLinks || to.empty() || !mayFollow(st, folder.get()) || (last && to.back() == '/'))
                return std::nullopt;
            // A relative link starts in the folder that holds it, which is the one already open;
            // an absolute one starts over at the root.
            if (to[0] == '/') {
                folder.reset(::open("/", O_PATH | O_DIRECTORY | O_CLOEXEC));
                folderPath = "/";
            }
            addNames(to, names);
            continue;
        }
        if (last)
            return FilePlace(folder.release(), folderPath, name);
        if (!S_ISDIR(st.st_mode))
            return std::nullopt;
        // The handle that was examined becomes the current folder, so what was checked is what is
        // entered.
        folder.reset(at.release());
        folderPath = inside(folderPath, name);
    }
    return std::nullopt; // only folders, as in "/.."
}

FilePlace::FilePlace(int folder, std::string folderPath, std::string name)
    : m_folder(folder), m_folderPath(std::move(folderPath)), m_name(std::move(name))
{
}

FilePlace::~FilePlace()
{
    if (m_folder >= 0)
        ::close(m_folder);
}

FilePlace::FilePlace(FilePlace &&other) noexcept
    : m_folder(other.m_folder), m_folderPath(std::move(other.m_folderPath)), m_name(std::move(other.m_name))
{
    // With -1 the destructor of the moved-from place leaves the folder open for this one.
    other.m_folder = -1;
}

std::string FilePlace::path() const
{
    return inside(m_folderPath, m_name);
}

} // namespace FileWrite
