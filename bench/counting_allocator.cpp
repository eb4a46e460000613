/*
 * Replaces the global operator new and delete with versions that keep a running total of live
 * bytes and blocks. The new forms end in Allocate, which stores the size and header length just
 * before the payload; the delete forms end in Release, which reads them back. Both therefore have
 * to agree on that layout. Direct malloc calls are not counted.
 */
#include "bench/counting_allocator.h"

#include <cstdlib>
#include <new>

namespace qarn_bench {
namespace {

// Single-threaded benchmarks: plain counters.
std::size_t g_live_bytes = 0;
std::size_t g_live_blocks = 0;

// Every block carries its size in a header that keeps the payload aligned.
constexpr std::size_t kHeader = alignof(std::max_align_t);

std::size_t RoundUp(std::size_t n, std::size_t to) { return (n + to - 1) / to * to; }

// The two fields fill the last two size_t slots before the payload, so Release finds them for any
// alignment. With 8-byte size_t, 100 bytes aligned to 64 take a 64-byte header and 164 rounded up
// to 192 bytes; the fields lie at offsets 48 and 56, and 100 is added to the live bytes.
void* Allocate(std::size_t size, std::size_t alignment) {
  const std::size_t header = alignment > kHeader ? alignment : kHeader;
  // Leaves room for the header and for rounding up, so neither sum below can wrap to a small
  // block.
  if (size > static_cast<std::size_t>(-1) - 2 * header) return nullptr;
  void* raw = alignment > kHeader ? std::aligned_alloc(header, RoundUp(size + header, header))
                                  : std::malloc(size + header);
  if (raw == nullptr) return nullptr;
  unsigned char* payload = static_cast<unsigned char*>(raw) + header;
  std::size_t* fields = reinterpret_cast<std::size_t*>(payload) - 2;
  fields[0] = header;
  fields[1] = size;
  g_live_bytes += size;
  ++g_live_blocks;
  return payload;
}

void* AllocateOrThrow(std::size_t size, std::size_t alignment) {
  void* p = Allocate(size == 0 ? 1 : size, alignment);
  if (p == nullptr) throw std::bad_alloc();
  return p;
}

// Subtracts the recorded size, then steps back by the recorded header length to the pointer that
// malloc or aligned_alloc returned, the only one free accepts.
void Release(void* payload) noexcept {
  if (payload == nullptr) return;
  const std::size_t* fields = static_cast<const std::size_t*>(payload) - 2;
  g_live_bytes -= fields[1];
  --g_live_blocks;
  std::free(static_cast<unsigned char*>(payload) - fields[0]);
}

}  // namespace

// A snapshot by value: the difference of two gives what was allocated between them and is still
// held.
HeapCounts CurrentHeap() noexcept { return {g_live_bytes, g_live_blocks}; }

}  // namespace qarn_bench

void* operator new(std::size_t size) { return qarn_bench::AllocateOrThrow(size, 0); }
void* operator new[](std::size_t size) { return qarn_bench::AllocateOrThrow(size, 0); }
void* operator new(std::size_t size, std::align_val_t alignment) {
  return qarn_bench::AllocateOrThrow(size, static_cast<std::size_t>(alignment));
}
void* operator new[](std::size_t size, std::align_val_t alignment) {
  return qarn_bench::AllocateOrThrow(size, static_cast<std::size_t>(alignment));
}
// Reports failure as null, with the counters unchanged. A zero-byte request counts as one byte.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  return qarn_bench::Allocate(size == 0 ? 1 : size, 0);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
  return qarn_bench::Allocate(size == 0 ? 1 : size, 0);
}
void operator delete(void* p) noexcept { qarn_bench::Release(p); }
void operator delete[](void* p) noexcept { qarn_bench::Release(p); }
// The size and alignment passed to these forms are ignored, since the header already holds what
// Release needs.
void operator delete(void* p, std::size_t) noexcept { qarn_bench::Release(p); }
void operator delete[](void* p, std::size_t) noexcept { qarn_bench::Release(p); }
void operator delete(void* p, std::align_val_t) noexcept { qarn_bench::Release(p); }
void operator delete[](void* p, std::align_val_t) noexcept { qarn_bench::Release(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { qarn_bench::Release(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { qarn_bench::Release(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { qarn_bench::Release(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { qarn_bench::Release(p); }
