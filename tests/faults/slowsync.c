/* Preloaded into a test: while VERSIDRA_SLOW_SYNC_MS is set, every fsync and
 * fdatasync takes that many milliseconds more, as on a slow or busy disk. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <stdlib.h>
#include <time.h>

static void slowly(void)
{
    const char *ms = getenv("VERSIDRA_SLOW_SYNC_MS");
    if (!ms || !*ms)
        return;
    const long wait = atol(ms);
    struct timespec t = {wait / 1000, (wait % 1000) * 1000000L};
    while (nanosleep(&t, &t) != 0) {
    }
}

int fsync(int fd)
{
    static int (*real)(int);
    if (!real)
        real = (int (*)(int))dlsym(RTLD_NEXT, "fsync");
    slowly();
    return real(fd);
}

int fdatasync(int fd)
{
    static int (*real)(int);
    if (!real)
        real = (int (*)(int))dlsym(RTLD_NEXT, "fdatasync");
    slowly();
    return real(fd);
}
