// Memory for large arrays that are filled soon after they are taken: the
// bytes of a file read whole, and the engine's large block arrays.
#pragma once

#include <cstddef>

namespace platform {

// Page-aligned memory of `size` bytes (at least 1), contents unset. Large
// sizes are aligned to and ask for huge pages where the system allows, so
// that filling them takes a fraction of the page faults. Raises
// std::bad_alloc.
void* allocate_pages(std::size_t size);
// Gives back what allocate_pages(size) gave, with the same size.
void free_pages(void* memory, std::size_t size) noexcept;

// Memory for an array of `size` bytes, aligned for any type, contents unset:
// from the heap while small, from allocate_pages once huge pages pay.
// Raises std::bad_alloc.
void* allocate_array(std::size_t size);
// Gives back what allocate_array(size) gave, with the same size.
void free_array(void* memory, std::size_t size) noexcept;

}  // namespace platform
