/* Preloaded into a test: while VERSIDRA_NO_RANDOM is set, getrandom fails as
 * on a system without it (ENOSYS). */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <stdlib.h>
#include <sys/random.h>

ssize_t getrandom(void *buffer, size_t length, unsigned int flags)
{
    static ssize_t (*real)(void *, size_t, unsigned int);
    if (getenv("VERSIDRA_NO_RANDOM")) {
        errno = ENOSYS;
        return -1;
    }
    if (!real)
        real = (ssize_t (*)(void *, size_t, unsigned int))dlsym(RTLD_NEXT, "getrandom");
    return real(buffer, length, flags);
}
