// A fast 64-bit hash of byte runs, for telling damaged or changed bytes
// from the ones a writer saw. Not a defence against someone who wants a
// collision: whatever it vouches for must be safe to use when wrong.
#pragma once

#include <cstddef>
#include <cstdint>

namespace varnel_private {

// The same bytes and seed give the same value on every machine. Runs can be
// chained: BulkHash(b, n, BulkHash(a, m, seed)).
std::uint64_t BulkHash(const void* bytes, std::size_t size, std::uint64_t seed = 0) noexcept;

}  // namespace varnel_private
