#include "platform/heap.h"

#include <malloc.h>

namespace platform {

void release_free_heap_memory() noexcept {
  // The C runtime's heap gives its free blocks back to the system.
  _heapmin();
}

}  // namespace platform
