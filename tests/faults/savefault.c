/* Faults a save meets, for tests: preloaded into a test process (and so into
 * the processes it starts), this makes, while the environment asks for it,
 *   VERSIDRA_NO_TMPFILE=1          open() with O_TMPFILE fail with EOPNOTSUPP,
 *                                  as on a file system without unnamed files;
 *   VERSIDRA_SYNC_FAULT_FOLDER=DIR fsync() of a regular file in DIR fail with
 *                                  EIO, as a disk that cannot write it back;
 *   VERSIDRA_AT_RENAME=kill|stop   renameat() into the folder that
 *   VERSIDRA_AT_RENAME_FOLDER=DIR  VERSIDRA_AT_RENAME_FOLDER names kill or stop
 *                                  its process first, a save cut off between
 *                                  naming its new file and putting it in place;
 *   VERSIDRA_AT_RENAME=exdev       (and the folder) renameat() fail with EXDEV,
 *                                  as a name that cannot be renamed over;
 *   VERSIDRA_DISK_FAULT_FOLDER=DIR
 *   VERSIDRA_DISK_FAULT_AFTER=N
 *   VERSIDRA_DISK_FAULT=writes|syncs
 *                                  once regular files in DIR have taken N
 *                                  bytes in all by pwrite(), every later
 *                                  pwrite() and fsync() of them ("writes") or
 *                                  every fsync() ("syncs") fail with EIO: a
 *                                  disk that keeps failing;
 *   VERSIDRA_KILL_AFTER_BYTES=N    pwrite() kill its process once it has
 *                                  written N bytes in all (the part of the
 *                                  write that reaches N first);
 *   VERSIDRA_KILL_AT_STEP=N        the N-th of the calls that change files
 *                                  (pwrite, ftruncate, fsync, mkdirat,
 *                                  linkat, renameat, unlinkat) kill its
 *                                  process before it is made;
 *   VERSIDRA_PLANT_LINK=PATH=TO    fdopendir() first make PATH a symbolic link
 *                                  to TO, as another user who plants one
 *                                  while a save runs (it reads its folder).
 * A test registers with versidra_save_fault(<ctest name>) in
 * tests/CMakeLists.txt and sets the variables through savefault.h.
 * Everything else behaves as usual.
 */
#define _GNU_SOURCE
#include <dirent.h>
#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <signal.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

static void *next(const char *name)
{
    return dlsym(RTLD_NEXT, name);
}

static int refused(int flags)
{
    if ((flags & O_TMPFILE) != O_TMPFILE || !getenv("VERSIDRA_NO_TMPFILE"))
        return 0;
    errno = EOPNOTSUPP;
    return 1;
}

/* The mode argument is there only with O_CREAT or O_TMPFILE. */
#define MODE_OF(flags, last) \
    mode_t mode = 0; \
    if ((flags & O_CREAT) || (flags & O_TMPFILE) == O_TMPFILE) { \
        va_list args; \
        va_start(args, last); \
        mode = (mode_t)va_arg(args, int); \
        va_end(args); \
    }

#define OPEN(name) \
    int name(const char *path, int flags, ...) \
    { \
        static int (*real)(const char *, int, ...); \
        MODE_OF(flags, flags) \
        if (refused(flags)) \
            return -1; \
        if (!real) \
            real = (int (*)(const char *, int, ...))next(#name); \
        return real(path, flags, mode); \
    }
#define OPENAT(name) \
    int name(int dir, const char *path, int flags, ...) \
    { \
        static int (*real)(int, const char *, int, ...); \
        MODE_OF(flags, flags) \
        if (refused(flags)) \
            return -1; \
        if (!real) \
            real = (int (*)(int, const char *, int, ...))next(#name); \
        return real(dir, path, flags, mode); \
    }
OPEN(open)
OPEN(open64)
OPENAT(openat)
OPENAT(openat64)

/* True when fd is a regular file in the folder that the variable names. */
static int file_in(int fd, const char *variable)
{
    const char *wanted = getenv(variable);
    char want[PATH_MAX], link[64], have[PATH_MAX];
    struct stat st;
    if (!wanted || !realpath(wanted, want) || fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))
        return 0;
    snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    const ssize_t n = readlink(link, have, sizeof have - 1);
    if (n < 0)
        return 0;
    have[n] = '\0'; /* an unnamed file reads "DIR/#inode (deleted)" */
    char *slash = strrchr(have, '/');
    if (!slash)
        return 0;
    *slash = '\0';
    return strcmp(want, have) == 0;
}

/* True when the folder open at dir (or the current one) is the one the variable names. */
static int folder_is(int dir, const char *variable)
{
    const char *wanted = getenv(variable);
    char want[PATH_MAX], link[64], have[PATH_MAX];
    if (!wanted || !realpath(wanted, want))
        return 0;
    if (dir == AT_FDCWD)
        snprintf(link, sizeof link, "/proc/self/cwd");
    else
        snprintf(link, sizeof link, "/proc/self/fd/%d", dir);
    const ssize_t n = readlink(link, have, sizeof have - 1);
    if (n < 0)
        return 0;
    have[n] = '\0';
    return strcmp(want, have) == 0;
}

static long long number(const char *variable)
{
    const char *value = getenv(variable);
    return value ? atoll(value) : -1;
}

/* Bytes the files in VERSIDRA_DISK_FAULT_FOLDER have taken. */
static long long disk_written;

/* True once the failing disk fails at what (writes, syncs) for fd. */
static int disk_fails(int fd, const char *what)
{
    const char *fault = getenv("VERSIDRA_DISK_FAULT");
    const long long after = number("VERSIDRA_DISK_FAULT_AFTER");
    if (!fault || after < 0 || disk_written < after || !file_in(fd, "VERSIDRA_DISK_FAULT_FOLDER"))
        return 0;
    return strcmp(fault, "writes") == 0 || strcmp(what, "syncs") == 0;
}

/* Kills the process at the step that VERSIDRA_KILL_AT_STEP names. */
static void step(void)
{
    static long long steps;
    const long long at = number("VERSIDRA_KILL_AT_STEP");
    if (at > 0 && ++steps == at)
        raise(SIGKILL);
}

int fsync(int fd)
{
    static int (*real)(int);
    step();
    if (file_in(fd, "VERSIDRA_SYNC_FAULT_FOLDER") || disk_fails(fd, "syncs")) {
        errno = EIO;
        return -1;
    }
    if (!real)
        real = (int (*)(int))next("fsync");
    return real(fd);
}

int renameat(int fromFolder, const char *from, int toFolder, const char *to)
{
    static int (*real)(int, const char *, int, const char *);
    step();
    const char *at = folder_is(toFolder, "VERSIDRA_AT_RENAME_FOLDER") ? getenv("VERSIDRA_AT_RENAME") : NULL;
    if (at && strcmp(at, "kill") == 0)
        raise(SIGKILL);
    if (at && strcmp(at, "stop") == 0)
        raise(SIGSTOP);
    if (at && strcmp(at, "exdev") == 0) {
        errno = EXDEV;
        return -1;
    }
    if (!real)
        real = (int (*)(int, const char *, int, const char *))next("renameat");
    return real(fromFolder, from, toFolder, to);
}

DIR *fdopendir(int fd)
{
    static DIR *(*real)(int);
    const char *plant = getenv("VERSIDRA_PLANT_LINK");
    const char *to = plant ? strchr(plant, '=') : NULL;
    if (to) {
        char path[PATH_MAX];
        snprintf(path, sizeof path, "%.*s", (int)(to - plant), plant);
        symlink(to + 1, path);
    }
    if (!real)
        real = (DIR * (*)(int)) next("fdopendir");
    return real(fd);
}

static ssize_t write_part(int fd, const void *buffer, size_t size, off_t offset)
{
    static ssize_t (*real)(int, const void *, size_t, off_t);
    static long long written;
    const long long kill_after = number("VERSIDRA_KILL_AFTER_BYTES");
    const long long fail_after = number("VERSIDRA_DISK_FAULT_AFTER");
    const char *fault = getenv("VERSIDRA_DISK_FAULT");
    const int on_disk = fail_after >= 0 && file_in(fd, "VERSIDRA_DISK_FAULT_FOLDER");
    step();
    if (!real)
        real = (ssize_t (*)(int, const void *, size_t, off_t))next("pwrite64");
    if (on_disk && disk_fails(fd, "writes")) {
        errno = EIO;
        return -1;
    }
    if (on_disk && fault && strcmp(fault, "writes") == 0 && (long long)size > fail_after - disk_written)
        size = (size_t)(fail_after - disk_written); /* the part before it fails */
    if (kill_after >= 0 && written + (long long)size >= kill_after) {
        if (kill_after > written)
            real(fd, buffer, (size_t)(kill_after - written), offset);
        raise(SIGKILL);
    }
    const ssize_t n = real(fd, buffer, size, offset);
    if (n > 0) {
        written += n;
        if (on_disk)
            disk_written += n;
    }
    return n;
}

ssize_t pwrite(int fd, const void *buffer, size_t size, off_t offset)
{
    return write_part(fd, buffer, size, offset);
}

ssize_t pwrite64(int fd, const void *buffer, size_t size, off_t offset)
{
    return write_part(fd, buffer, size, offset);
}

int ftruncate(int fd, off_t length)
{
    static int (*real)(int, off_t);
    step();
    if (!real)
        real = (int (*)(int, off_t))next("ftruncate64");
    return real(fd, length);
}

int ftruncate64(int fd, off_t length)
{
    return ftruncate(fd, length);
}

int mkdirat(int dir, const char *path, mode_t mode)
{
    static int (*real)(int, const char *, mode_t);
    step();
    if (!real)
        real = (int (*)(int, const char *, mode_t))next("mkdirat");
    return real(dir, path, mode);
}

int linkat(int fromFolder, const char *from, int toFolder, const char *to, int flags)
{
    static int (*real)(int, const char *, int, const char *, int);
    step();
    if (!real)
        real = (int (*)(int, const char *, int, const char *, int))next("linkat");
    return real(fromFolder, from, toFolder, to, flags);
}

int unlinkat(int dir, const char *path, int flags)
{
    static int (*real)(int, const char *, int);
    step();
    if (!real)
        real = (int (*)(int, const char *, int))next("unlinkat");
    return real(dir, path, flags);
}
