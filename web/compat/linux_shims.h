// Included first in every file of the web build: the Linux calls the browser's C library
// lacks, answering as a kernel without them would, so the callers' own fallbacks run.
#pragma once

#ifdef __cplusplus
#include <cerrno>

#ifndef RENAME_NOREPLACE
#define RENAME_NOREPLACE (1 << 0)
inline int renameat2(int, const char*, int, const char*, unsigned int) {
    errno = ENOSYS;
    return -1;
}
#endif
#endif
