#include "platform/memory_tuning.h"

namespace platform {

// The browser's heap is one block of memory that only grows, so freed pictures stay warm
// there without being asked.
void KeepLargeBlocksWarm() {}

// Nor does it give memory back: what was freed serves the next pictures.
void ReturnFreedMemory() {}

}  // namespace platform
