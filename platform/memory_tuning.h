#pragma once
// Process-wide allocator settings for a program that makes and drops large pictures.

namespace platform {

// Large blocks (a 4000 x 3000 picture is 48 MB) normally come fresh from the system and go
// back on free, so every new picture pays for faulting in its pages again: on this kind of
// machine that costs more than the picture operation itself. Serving them from the heap, and
// keeping up to 256 MB of freed heap, reuses warm memory instead. Call once at start-up.
void KeepLargeBlocksWarm();

// Hands the heap's freed memory back to the system now, whatever KeepLargeBlocksWarm keeps:
// for a moment when much was freed that will not be asked for again soon (the colour of a
// board's pieces once the GPU has it). Takes a few milliseconds.
void ReturnFreedMemory();

}  // namespace platform
