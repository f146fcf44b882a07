#include "core/fileattributes.h"

#include <cerrno>
#include <cstring>
#include <map>
#include <sys/types.h>
#include <sys/xattr.h>

namespace FileWrite {

namespace {

using Attributes = std::map<std::string, std::string>;

// Reads into out by calling fill(buffer, size) as listxattr and getxattr are
// called: its size first, then again while it grows in between.
template <typename Fill>
bool readSized(Fill fill, std::string &out)
{
    for (;;) {
        const ssize_t size = fill(nullptr, 0);
        if (size < 0)
            return false;
        out.resize(std::size_t(size));
        const ssize_t n = fill(out.data(), out.size());
        if (n >= 0) {
            out.resize(std::size_t(n));
            return true;
        }
        if (errno != ERANGE)
            return false;
    }
}

// Every attribute, by list(buffer, size) and get(name, buffer, size); none on
// a file system without them.
template <typename List, typename Get>
bool readAll(List list, Get get, Attributes &out)
{
    std::string names;
    if (!readSized(list, names))
        return errno == ENOTSUP;
    for (std::size_t at = 0; at < names.size(); at += std::strlen(names.c_str() + at) + 1) {
        const char *name = names.c_str() + at;
        if (!readSized([&](char *buffer, std::size_t size) { return get(name, buffer, size); }, out[name]))
            return false;
    }
    return true;
}

} // namespace

bool copyAttributes(const std::string &from, int to)
{
    Attributes old, now;
    if (!readAll([&](char *b, std::size_t n) { return ::llistxattr(from.c_str(), b, n); },
                 [&](const char *name, char *b, std::size_t n) { return ::lgetxattr(from.c_str(), name, b, n); }, old)
        || !readAll([&](char *b, std::size_t n) { return ::flistxattr(to, b, n); },
                    [&](const char *name, char *b, std::size_t n) { return ::fgetxattr(to, name, b, n); }, now))
        return false;
    for (const auto &[name, value] : now) {
        if (old.count(name) == 0 && ::fremovexattr(to, name.c_str()) != 0)
            return false;
    }
    for (const auto &[name, value] : old) {
        const auto has = now.find(name);
        if ((has == now.end() || has->second != value)
            && ::fsetxattr(to, name.c_str(), value.data(), value.size(), 0) != 0)
            return false;
    }
    return true;
}

} // namespace FileWrite
