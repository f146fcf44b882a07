#pragma once
// A file opened for reading as bytes. Only ordinary files open: a folder,
// pipe or device named by mistake is refused at once instead of hanging.
#include "core/filestamp.h"

#include <cstddef>
#include <cstdint>
#include <string>

class InputFile {
public:
    explicit InputFile(const std::string &path);
    ~InputFile();
    InputFile(const InputFile &) = delete;
    InputFile &operator=(const InputFile &) = delete;

    bool isOpen() const { return m_fd >= 0; }
    std::int64_t size() const { return m_stamp.size; }
    // The file as it was when opened.
    const FileStamp &stamp() const { return m_stamp; }
    // Bytes read into buffer, 0 at the end or on a failure (then failed() is true).
    std::size_t read(char *buffer, std::size_t size);
    bool failed() const { return m_failed; }

private:
    int m_fd = -1;
    FileStamp m_stamp;
    bool m_failed = false;
};
