#pragma once
// Where a save writes: the folder that holds the file, held open, and the
// file's name in it. The path is followed one name at a time, so that every
// symbolic link met on the way, a folder's as well as the file's own, is
// looked at before it is followed, and nothing met later can steer the save
// elsewhere: the save works in the folder it holds, never by the path again.
#include <optional>
#include <string>
#include <sys/stat.h>

namespace FileWrite {

// A sticky folder that everyone may write (such as /tmp): there other users'
// names stand beside the user's, and the kernel's protected_symlinks,
// protected_hardlinks and protected_regular rules apply, which the save holds
// itself whatever the system's setting.
bool isSharedFolder(const struct stat &folder);

class FilePlace {
public:
    // The place that path names through its links, also a missing file in an
    // existing folder. None for a link loop, a link too long to read, a link
    // in a shared folder owned by another user than the user and the folder's
    // owner, a folder part that is missing or no folder, or a path that ends
    // in a folder ("/", "a/..", "a/"). A relative path starts at the current
    // folder.
    static std::optional<FilePlace> find(const std::string &path);

    // Takes over folder, a descriptor of the folder whose absolute name, without
    // links, is folderPath.
    FilePlace(int folder, std::string folderPath, std::string name);
    ~FilePlace();
    FilePlace(FilePlace &&other) noexcept;
    FilePlace(const FilePlace &) = delete;
    FilePlace &operator=(const FilePlace &) = delete;
    FilePlace &operator=(FilePlace &&) = delete;

    int folder() const { return m_folder; }
    const std::string &name() const { return m_name; }
    // The file's absolute name, without links.
    std::string path() const;

private:
    int m_folder = -1;
    std::string m_folderPath;
    std::string m_name;
};

} // namespace FileWrite
