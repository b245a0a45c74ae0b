#pragma once
// Process memory policy.

namespace eng {

// Makes large blocks (decoded pictures, sample buffers) come straight from the system and go back
// to it when freed. glibc otherwise raises its mmap threshold after the first such block is freed,
// and the pictures of the next screens then stay in the heap after a screen switch drops them.
// Called once at start-up, before the first large allocation.
void returnLargeBlocksToTheSystem();

}  // namespace eng
