/*
 * Fills a stamp from a stat result, the caller's or one taken here by path, with each field
 * widened to a fixed-size type.
 */
#include "core/filestamp.h"

#include <sys/stat.h>

FileStamp FileStamp::of(const struct stat &status)
{
    // The values go by position and must keep the order of the struct's fields.
    return {std::uint64_t(status.st_dev), std::uint64_t(status.st_ino), std::int64_t(status.st_size),
            std::int64_t(status.st_mtim.tv_sec), std::int64_t(status.st_mtim.tv_nsec)};
}

std::optional<FileStamp> FileStamp::of(const std::string &path)
{
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0)
        return std::nullopt;
    return of(status);
}

bool FileStamp::operator==(const FileStamp &other) const
{
    return device == other.device && inode == other.inode && size == other.size
           && modifiedSeconds == other.modifiedSeconds && modifiedNanoseconds == other.modifiedNanoseconds;
}
