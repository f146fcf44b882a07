/* A read that fails part-way, for tests: preloaded into a test process, this
 * makes read() on one file give its first N bytes and then fail with EIO,
 * like a disk with a bad sector.
 *
 * How a test uses it:
 *   - in tests/CMakeLists.txt, register the test with
 *         versidra_read_fault(<ctest name>)
 *     which preloads the library (LD_PRELOAD) for that test only;
 *   - in the test (include "faults/readfault.h"), around the read:
 *         if (!ReadFault::available())
 *             QSKIP("needs the read-fault library: run through ctest");
 *         ReadFault fault(path, 1000); // read() on path fails after 1000 bytes
 *     which sets VERSIDRA_READ_FAULT_PATH (any spelling of the path) and
 *     VERSIDRA_READ_FAULT_AFTER (the good bytes) while it lives. Both are read
 *     at every read(), so one process can fault several files in turn.
 * Every other file, and a process without the variables, reads as usual.
 */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <limits.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

typedef ssize_t (*read_fn)(int, void *, size_t);

/* True when fd is open on the file that the environment names. */
static int is_faulty(int fd)
{
    const char *wanted = getenv("VERSIDRA_READ_FAULT_PATH");
    char want[PATH_MAX], link[64], have[PATH_MAX];
    if (!wanted || !realpath(wanted, want))
        return 0;
    snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    const ssize_t n = readlink(link, have, sizeof have - 1);
    if (n < 0)
        return 0;
    have[n] = '\0';
    return strcmp(want, have) == 0;
}

ssize_t read(int fd, void *buffer, size_t count)
{
    static read_fn real_read;
    if (!real_read)
        real_read = (read_fn)dlsym(RTLD_NEXT, "read");
    if (count > 0 && is_faulty(fd)) {
        const char *after = getenv("VERSIDRA_READ_FAULT_AFTER");
        const off_t good = after ? (off_t)strtoll(after, NULL, 10) : 0;
        const off_t at = lseek(fd, 0, SEEK_CUR);
        if (at >= good) {
            errno = EIO;
            return -1;
        }
        if ((off_t)count > good - at)
            count = (size_t)(good - at);
    }
    return real_read(fd, buffer, count);
}
