#pragma once
// What tells one state of a file from another without reading it: which file
// it is (device and inode), its size and its modification time to the
// nanosecond. Another program's write changes at least one of them.
#include <cstdint>
#include <optional>
#include <string>

struct stat;

struct FileStamp {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::int64_t size = 0;
    std::int64_t modifiedSeconds = 0;
    std::int64_t modifiedNanoseconds = 0;

    static FileStamp of(const struct stat &status);
    // The file that path names (through links); nothing when there is none to see.
    static std::optional<FileStamp> of(const std::string &path);

    bool operator==(const FileStamp &other) const;
    bool operator!=(const FileStamp &other) const { return !(*this == other); }
};
