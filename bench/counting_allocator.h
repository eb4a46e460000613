// Heap accounting for the memory figures: this benchmark binary replaces the
// global operator new and delete, so every C++ allocation is counted.
#pragma once

#include <cstddef>

namespace qarn_bench {

struct HeapCounts {
  std::size_t live_bytes;   // requested bytes not yet released
  std::size_t live_blocks;  // allocations not yet released
};

HeapCounts CurrentHeap() noexcept;

}  // namespace qarn_bench
