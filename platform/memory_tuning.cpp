/*
 * Tunes glibc's process-wide malloc: no mmap blocks, high trim threshold, trimming on request.
 */
#include "platform/memory_tuning.h"

#include <malloc.h>

namespace platform {

void KeepLargeBlocksWarm() {
    mallopt(M_MMAP_MAX, 0);
    mallopt(M_TRIM_THRESHOLD, 256 * 1024 * 1024);
}

void ReturnFreedMemory() {
    malloc_trim(0);
}

}  // namespace platform
