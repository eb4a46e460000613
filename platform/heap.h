// The process heap.
#pragma once

namespace platform {

// Gives the pages of freed heap memory back to the system, so that a
// program that frees a large structure before it builds the next one does
// not hold both. Only a hint: nothing is ever lost or moved.
void release_free_heap_memory() noexcept;

}  // namespace platform
