/* Faults a save meets, for tests: preloaded into a test process (and so into
 * the processes it starts), this makes, while the environment asks for it,
 *   VERSIDRA_NO_TMPFILE=1          open() with O_TMPFILE fail with EOPNOTSUPP,
 *                                  as on a file system without unnamed files;
 *   VERSIDRA_SYNC_FAULT_FOLDER=DIR fsync() of a regular file in DIR fail with
 *                                  EIO, as a disk that cannot write it back;
 *   VERSIDRA_AT_RENAME=kill|stop   rename() kill or stop its process first, a
 *                                  save cut off between naming its new file
 *                                  and putting it in place;
 *   VERSIDRA_AT_RENAME=exdev       rename() fail with EXDEV, as a name that
 *                                  cannot be renamed over;
 *   VERSIDRA_PLANT_LINK=PATH=TO    opendir() first make PATH a symbolic link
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

/* True when fd is a regular file whose folder is the one the environment names. */
static int sync_faulty(int fd)
{
    const char *wanted = getenv("VERSIDRA_SYNC_FAULT_FOLDER");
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

int fsync(int fd)
{
    static int (*real)(int);
    if (sync_faulty(fd)) {
        errno = EIO;
        return -1;
    }
    if (!real)
        real = (int (*)(int))next("fsync");
    return real(fd);
}

int rename(const char *from, const char *to)
{
    static int (*real)(const char *, const char *);
    const char *at = getenv("VERSIDRA_AT_RENAME");
    if (at && strcmp(at, "kill") == 0)
        raise(SIGKILL);
    if (at && strcmp(at, "stop") == 0)
        raise(SIGSTOP);
    if (at && strcmp(at, "exdev") == 0) {
        errno = EXDEV;
        return -1;
    }
    if (!real)
        real = (int (*)(const char *, const char *))next("rename");
    return real(from, to);
}

DIR *opendir(const char *name)
{
    static DIR *(*real)(const char *);
    const char *plant = getenv("VERSIDRA_PLANT_LINK");
    const char *to = plant ? strchr(plant, '=') : NULL;
    if (to) {
        char path[PATH_MAX];
        snprintf(path, sizeof path, "%.*s", (int)(to - plant), plant);
        symlink(to + 1, path);
    }
    if (!real)
        real = (DIR * (*)(const char *)) next("opendir");
    return real(name);
}
