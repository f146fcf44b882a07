#pragma once
// The program's one error type: its message is the exact text the user sees
// (the error box adds the full stop).
#include <stdexcept>
#include <string>

class VersidraError : public std::runtime_error {
public:
    explicit VersidraError(const std::string &message) : std::runtime_error(message) {}
};

namespace Messages {
inline constexpr const char *UnableToInsertLine = "Unable to insert a line";
inline constexpr const char *ListIndexOutOfBounds = "List index out of bounds";
}
