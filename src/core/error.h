#pragma once
// The program's one error type: its message is the exact text the user sees
// (the error box adds the full stop).
#include <stdexcept>
#include <string>

class VersidraError : public std::runtime_error {
public:
    explicit VersidraError(const std::string &message) : std::runtime_error(message) {}
    // A message with a name in it (a file name, a title), which the error box
    // sets apart from the words around it.
    VersidraError(const std::string &before, const std::string &name, const std::string &after = {})
        : std::runtime_error(before + name + after), m_nameAt(before.size()), m_nameSize(name.size())
    {
    }
    // Where the name stands in what(); npos when the message holds none.
    std::size_t nameAt() const { return m_nameAt; }
    std::size_t nameSize() const { return m_nameSize; }

private:
    std::size_t m_nameAt = std::string::npos;
    std::size_t m_nameSize = 0;
};

namespace Messages {
inline constexpr const char *UnableToInsertLine = "Unable to insert a line";
inline constexpr const char *ListIndexOutOfBounds = "List index out of bounds";
}
