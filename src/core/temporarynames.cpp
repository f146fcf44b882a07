#include "core/temporarynames.h"

#include "core/statefolder.h"

#include <array>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <optional>
#include <random>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace FileWrite::TemporaryNames {

namespace {

constexpr char kPrefix[] = ".versidra-";
constexpr std::size_t kPrefixLength = sizeof kPrefix - 1;
constexpr char kLetters[] = "0123456789abcdefghijklmnopqrstuvwxyz";
constexpr std::size_t kRandomLength = 10; // about 51 bits
constexpr std::size_t kTagLength = 6;     // about 31 bits
constexpr char kKeyName[] = "names.key";

using Key = std::array<std::uint64_t, 2>;

std::uint64_t rotate(std::uint64_t x, int bits)
{
    return (x << bits) | (x >> (64 - bits));
}

// SipHash-2-4 of text under key: a short text's tag that nobody without the
// key can make.
std::uint64_t sipHash(const Key &key, const std::string &text)
{
    std::uint64_t v0 = 0x736f6d6570736575ULL ^ key[0], v1 = 0x646f72616e646f6dULL ^ key[1];
    std::uint64_t v2 = 0x6c7967656e657261ULL ^ key[0], v3 = 0x7465646279746573ULL ^ key[1];
    const auto round = [&] {
        v0 += v1, v1 = rotate(v1, 13), v1 ^= v0, v0 = rotate(v0, 32);
        v2 += v3, v3 = rotate(v3, 16), v3 ^= v2;
        v0 += v3, v3 = rotate(v3, 21), v3 ^= v0;
        v2 += v1, v1 = rotate(v1, 17), v1 ^= v2, v2 = rotate(v2, 32);
    };
    const auto take = [&](std::uint64_t m) {
        v3 ^= m;
        round();
        round();
        v0 ^= m;
    };
    std::size_t at = 0;
    for (; at + 8 <= text.size(); at += 8) {
        std::uint64_t m = 0;
        for (int i = 7; i >= 0; --i)
            m = m << 8 | std::uint8_t(text[at + std::size_t(i)]);
        take(m);
    }
    std::uint64_t last = std::uint64_t(text.size()) << 56;
    for (std::size_t i = 0; at + i < text.size(); ++i)
        last |= std::uint64_t(std::uint8_t(text[at + i])) << (8 * i);
    take(last);
    v2 ^= 0xff;
    for (int i = 0; i < 4; ++i)
        round();
    return v0 ^ v1 ^ v2 ^ v3;
}

std::string tag(const Key &key, const std::string &letters)
{
    std::uint64_t hash = sipHash(key, letters);
    std::string tag;
    for (std::size_t i = 0; i < kTagLength; ++i, hash /= 36)
        tag += kLetters[hash % 36];
    return tag;
}

bool readKey(int state, Key &key)
{
    const int fd = ::openat(state, kKeyName, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool whole = ::read(fd, key.data(), sizeof key) == ssize_t(sizeof key);
    ::close(fd);
    return whole;
}

// The user's key, made the first time: under a name of its own first, then
// linked to its place whole, so that two first saves agree on the one that
// got there first.
std::optional<Key> makeKey(int state)
{
    Key key {};
    if (readKey(state, key))
        return key;
    std::random_device random;
    for (auto &part : key)
        part = std::uint64_t(random()) << 32 | random();
    const std::string made = std::string(kKeyName) + "." + randomLetters(kRandomLength);
    const int fd = ::openat(state, made.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0)
        return std::nullopt;
    const bool written = ::write(fd, key.data(), sizeof key) == ssize_t(sizeof key) && ::fsync(fd) == 0;
    ::close(fd);
    const bool linked = written && ::linkat(state, made.c_str(), state, kKeyName, 0) == 0;
    ::unlinkat(state, made.c_str(), 0);
    if (linked || readKey(state, key))
        return key;
    return std::nullopt;
}

// The key of the state folder in use (read once for each); none without one.
const Key *userKey()
{
    static std::string folder;
    static std::optional<Key> key;
    const std::string now = StateFolder::path();
    if (!key || folder != now) {
        const int state = StateFolder::open(true);
        key = state < 0 ? std::nullopt : makeKey(state);
        folder = now;
        if (state >= 0)
            ::close(state);
    }
    return key ? &*key : nullptr;
}

bool isOurs(const char *name, const Key &key)
{
    if (std::strlen(name) != kPrefixLength + kRandomLength + kTagLength
        || std::strncmp(name, kPrefix, kPrefixLength) != 0)
        return false;
    const std::string letters(name + kPrefixLength, kRandomLength);
    return tag(key, letters) == name + kPrefixLength + kRandomLength;
}

} // namespace

std::string randomLetters(std::size_t count)
{
    std::random_device random; // the system's source, not a seeded sequence
    std::uniform_int_distribution<std::size_t> letter(0, sizeof kLetters - 2);
    std::string letters;
    for (std::size_t i = 0; i < count; ++i)
        letters += kLetters[letter(random)];
    return letters;
}

std::string fresh()
{
    const std::string letters = randomLetters(kRandomLength);
    const Key *key = userKey();
    return kPrefix + letters + (key ? tag(*key, letters) : randomLetters(kTagLength));
}

bool hold(int fd)
{
    return ::flock(fd, LOCK_EX | LOCK_NB) == 0 || errno != EWOULDBLOCK;
}

void removeLeftovers(int folder)
{
    const Key *key = userKey();
    const int listed = key ? ::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC) : -1;
    DIR *dir = listed < 0 ? nullptr : ::fdopendir(listed);
    if (!dir) {
        if (listed >= 0)
            ::close(listed);
        return;
    }
    const int at = ::dirfd(dir);
    const uid_t user = ::geteuid();
    while (const struct dirent *entry = ::readdir(dir)) {
        if ((entry->d_type != DT_REG && entry->d_type != DT_UNKNOWN) || !isOurs(entry->d_name, *key))
            continue;
        // A name seen can be taken again once gone: a look first, so that
        // another user's file (or link, or pipe) under it is not opened.
        struct stat seen {};
        if (::fstatat(at, entry->d_name, &seen, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(seen.st_mode)
            || seen.st_uid != user)
            continue;
        // Not following a link, and not waiting on a pipe, put there since the look.
        const int fd = ::openat(at, entry->d_name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
        if (fd < 0)
            continue;
        struct stat st {}, named {};
        // A shared lock needs only reading
        // (so also over NFS) and fails while a save holds the file. Still under
        // that name once locked, it is not one that a save has just renamed
        // into place. A save that made its file but has not locked it yet sees
        // its name gone and takes another.
        if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == user
            && ::flock(fd, LOCK_SH | LOCK_NB) == 0 && ::fstatat(at, entry->d_name, &named, AT_SYMLINK_NOFOLLOW) == 0
            && named.st_dev == st.st_dev && named.st_ino == st.st_ino)
            ::unlinkat(at, entry->d_name, 0);
        ::close(fd);
    }
    ::closedir(dir);
}

} // namespace FileWrite::TemporaryNames
