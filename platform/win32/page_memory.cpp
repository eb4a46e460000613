#include "platform/page_memory.h"

#include <windows.h>

#include <new>

namespace platform {

void* allocate_pages(std::size_t size) {
  // Whole pages, aligned to the allocation granularity. (Large pages need a
  // privilege that a host seldom holds, so none are asked for.)
  void* memory =
      ::VirtualAlloc(nullptr, size == 0 ? 1 : size, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE);
  if (memory == nullptr) throw std::bad_alloc();
  return memory;
}

void free_pages(void* memory, std::size_t) noexcept {
  if (memory != nullptr) ::VirtualFree(memory, 0, MEM_RELEASE);
}

// The heap takes large blocks from the system itself: nothing to gain here.
void* allocate_array(std::size_t size) { return ::operator new(size); }

void free_array(void* memory, std::size_t) noexcept { ::operator delete(memory); }

}  // namespace platform
