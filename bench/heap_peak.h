#pragma once
// Counts every heap allocation of the benchmark program that includes it (once, in its only
// source file): g_liveBytes is what is held now, g_peakBytes the most held since it was last
// set. A benchmark sets g_peakBytes to g_liveBytes before the work it measures.

#include <malloc.h>

#include <atomic>
#include <cstddef>
#include <cstdlib>
#include <new>

namespace {

std::atomic<size_t> g_liveBytes{0};
std::atomic<size_t> g_peakBytes{0};

void CountAllocation(void* p) {
    if (!p)
        return;
    const size_t now = g_liveBytes += malloc_usable_size(p);
    size_t peak = g_peakBytes.load(std::memory_order_relaxed);
    while (now > peak && !g_peakBytes.compare_exchange_weak(peak, now)) {
    }
}
void CountRelease(void* p) {
    if (p)
        g_liveBytes -= malloc_usable_size(p);
}

}  // namespace

// The replacements pair malloc with free themselves; the compiler only sees new and free.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

void* operator new(size_t size) {
    void* p = std::malloc(size ? size : 1);
    if (!p)
        throw std::bad_alloc();
    CountAllocation(p);
    return p;
}
void* operator new[](size_t size) {
    return operator new(size);
}
void operator delete(void* p) noexcept {
    CountRelease(p);
    std::free(p);
}
void operator delete[](void* p) noexcept {
    operator delete(p);
}
void operator delete(void* p, size_t) noexcept {
    operator delete(p);
}
void operator delete[](void* p, size_t) noexcept {
    operator delete(p);
}
