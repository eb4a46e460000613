#include "platform/heap.h"

#include <cstdlib>  // defines __GLIBC__ on glibc

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace platform {

void release_free_heap_memory() noexcept {
#if defined(__GLIBC__)
  // glibc keeps freed memory inside its heap (all of it once the mapping
  // threshold has grown); malloc_trim returns every free page.
  malloc_trim(0);
#endif
}

}  // namespace platform
