#include "platform/page_memory.h"

#include <sys/mman.h>

#include <limits>
#include <new>

namespace platform {
namespace {

constexpr std::size_t kPage = 4096;
constexpr std::size_t kHugePage = std::size_t{2} << 20;
// From this size on memory asks for huge pages: a fresh read into them costs
// a fifth of one into 4 KiB pages. Below it the 4 KiB pages of a range's
// unaligned tail would be too large a share of it.
constexpr std::size_t kHugePageWorth = std::size_t{4} << 20;

// Whole pages for `size` bytes, at least one; `size` leaves room to round.
std::size_t Extent(std::size_t size) noexcept {
  return (size == 0 ? kPage : (size + kPage - 1) / kPage * kPage);
}

std::size_t AlignmentFor(std::size_t extent) noexcept {
  return extent >= kHugePageWorth ? kHugePage : kPage;
}

}  // namespace

void* allocate_pages(std::size_t size) {
  if (size > std::numeric_limits<std::size_t>::max() - kHugePage) throw std::bad_alloc();
  const std::size_t extent = Extent(size);
  const std::size_t alignment = AlignmentFor(extent);
  // Through operator new, so that a program that counts its heap counts
  // these bytes too.
  void* memory = ::operator new (extent, std::align_val_t{alignment});
#if defined(MADV_HUGEPAGE)
  // Only a hint; huge pages back the 2 MiB-aligned stretches of the range.
  if (alignment == kHugePage) ::madvise(memory, extent, MADV_HUGEPAGE);
#endif
  return memory;
}

void free_pages(void* memory, std::size_t size) noexcept {
  if (memory == nullptr) return;
  ::operator delete (memory, std::align_val_t{AlignmentFor(Extent(size))});
}

void* allocate_array(std::size_t size) {
  if (size >= kHugePageWorth) return allocate_pages(size);
  return ::operator new(size);
}

void free_array(void* memory, std::size_t size) noexcept {
  if (size >= kHugePageWorth) return free_pages(memory, size);
  ::operator delete(memory);
}

}  // namespace platform
