/*
 * Opens a file, keeps it only if it is an ordinary one, and takes the stamp from the open
 * descriptor, so that it describes the very file whose bytes are read.
 */
#include "core/inputfile.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

InputFile::InputFile(const std::string &path)
{
    // Non-blocking, so that opening a pipe cannot wait for a writer.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    struct stat st {};
    if (fd >= 0 && ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
        m_fd = fd;
        m_stamp = FileStamp::of(st);
    } else if (fd >= 0) {
        ::close(fd);
    }
}

InputFile::~InputFile()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

std::size_t InputFile::read(char *buffer, std::size_t size)
{
    for (;;) {
        const ssize_t got = ::read(m_fd, buffer, size);
        if (got >= 0)
            return std::size_t(got);
        // A read broken off by a signal is started again; other errors are remembered, since 0
        // alone also means the end.
        if (errno != EINTR) {
            m_failed = true;
            return 0;
        }
    }
}
