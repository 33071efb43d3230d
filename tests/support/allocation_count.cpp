/*
 * Replaces the program's global operator new and delete with malloc and free, adding to a
 * per-thread tally while that thread has counting switched on.
 */
#include "support/allocation_count.h"

#include <cstdlib>
#include <new>

namespace {
// Constant initialisers let operator new read these even before main.
thread_local bool t_counting = false;
thread_local size_t t_allocations = 0;
}  // namespace

namespace test_support {

void CountAllocations(bool on) {
    // The tally is kept, so separate counted stretches add up until a reset.
    t_counting = on;
}
size_t CountedAllocations() {
    return t_allocations;
}
void ResetCountedAllocations() {
    t_allocations = 0;
}

}  // namespace test_support

// The replacements pair malloc with free themselves.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(size_t size) {
    if (t_counting)
        ++t_allocations;
    // malloc(0) may return null, which would look like failure below.
    void* p = std::malloc(size ? size : 1);
    if (!p)
        throw std::bad_alloc();
    return p;
}
void* operator new[](size_t size) {
    // Counted once, by the form it forwards to.
    return operator new(size);
}
void* operator new(size_t size, const std::nothrow_t&) noexcept {
    if (t_counting)
        ++t_allocations;
    return std::malloc(size ? size : 1);
}
void* operator new[](size_t size, const std::nothrow_t& tag) noexcept {
    return operator new(size, tag);
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, size_t) noexcept {
    std::free(p);
}
