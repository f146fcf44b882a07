#pragma once
// Whether the stage's settings file may be opened, told by looking at it and
// never by opening it: a pipe, device or folder in its place is left alone
// (opening a pipe waits for a writer, for ever), and a file larger than any
// settings the program writes is set aside first, so that it costs a start no
// more than a missing file. The kept name is the file's with ".too-large", or
// ".too-large.1", ".too-large.2" ... where that is taken; nothing is replaced.
#include <cstdint>
#include <string>

namespace Stage {

inline constexpr std::int64_t MaxSettingsSize = 1 << 20;

struct SettingsFileCheck {
    bool usable = false;    // the file may be opened: a regular file of at most MaxSize, or none
    std::string setAsideAs; // where a file too large was put; empty when none was
};

SettingsFileCheck checkSettingsFile(const std::string &path);

} // namespace Stage
