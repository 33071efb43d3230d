#pragma once
// Counting the heap allocations a test's own thread makes, for tests that pin a frame's work
// to none. The program that links allocation_count.cpp has its operator new replaced.

#include <cstddef>

namespace test_support {

// While on, each allocation of the calling thread is counted; other threads' never are.
void CountAllocations(bool on);
// The calling thread's count since the last reset.
size_t CountedAllocations();
void ResetCountedAllocations();

}  // namespace test_support
