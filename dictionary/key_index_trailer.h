// The key index a binary file may carry after the last field of its layout,
// so that one lookup can read the few bytes it needs instead of the whole
// file. Readers of the layout stop before it and never see it; loads build
// their own index from the layout.
//
// Layout (every number in the file's byte order):
//   0   8     marker "VxKeyIdx"
//   8   u32   trailer version (1)
//   12  u32   hash identity: 1 = KeyIndex::FullHash
//   16  u32   KeyIndex::FullHash of kKeyIndexProbe on the writing machine
//   20  u32   entry count of the block it indexes
//   24  u32   numbers in the index (the local numbers the block's index
//             records list)
//   28  u32   slot count S: a power of two, at least 16
//   32  u64   key digest (KeyDigest) of the block it indexes
//   40  S x 8 slots as KeyIndex keeps them: hash u32, local number u32
//             (0xFFFFFFFF = empty)
//   40 + 8S  u64  BulkHash of bytes 0 .. 40 + 8S, as stored
// It ends the file. The checksum tells damage from a good trailer; the
// digest tells a trailer kept when the block's keys changed; the probe tells
// a machine whose hash gives other values (the hash reads machine words).
// All three are unkeyed: they find accidents, not forgery
// (key_index_agreement.h checks that the slots answer as the layout does).
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "dictionary/key_index.h"

namespace varnel_private {

constexpr char kKeyIndexMarker[] = "VxKeyIdx";
constexpr std::size_t kKeyIndexMarkerLength = sizeof kKeyIndexMarker - 1;
constexpr std::uint32_t kKeyIndexTrailerVersion = 1;
constexpr std::uint32_t kKeyIndexFullHash = 1;
constexpr char kKeyIndexProbe[] = "key index probe: full-key hash";

// Bytes before the slots, and after them.
constexpr std::size_t kKeyIndexHeadBytes = 40;
constexpr std::size_t kKeyIndexTailBytes = 8;

// The trailer's size for an index of `slots` slots.
inline std::uint64_t KeyIndexTrailerSize(std::uint64_t slots) noexcept {
  return kKeyIndexHeadBytes + 8 * slots + kKeyIndexTailBytes;
}

// The keys of one block as a load holds them, numbers in machine order.
struct IndexedKeys {
  std::uint32_t count = 0;
  const void* key_offsets = nullptr;  // count u32
  const void* key_lengths = nullptr;  // count u16
  const void* key_pool = nullptr;
  std::size_t key_pool_size = 0;
  const void* locals = nullptr;  // the index records' local numbers, u32
  std::size_t local_count = 0;
};

// What the index was built from: any change to a key, its place or the
// listed numbers changes it (with overwhelming likelihood).
std::uint64_t KeyDigest(const IndexedKeys& keys) noexcept;

// The trailer for `index` (built from `keys`' listed numbers, in their
// order, into an empty index), numbers in big-endian order when `big`.
std::vector<unsigned char> EncodeKeyIndexTrailer(const KeyIndex& index, const IndexedKeys& keys,
                                                 bool big);

struct KeyIndexTrailerHead {
  std::uint32_t count = 0;
  std::uint32_t numbers = 0;
  std::uint32_t slots = 0;
  std::uint64_t digest = 0;
};

// Decodes the first kKeyIndexHeadBytes of a trailer; false unless the
// marker, version, hash identity and probe are this machine's.
bool DecodeKeyIndexHead(const unsigned char* head, bool big, KeyIndexTrailerHead* out) noexcept;

// The checksum over the head and the slots' bytes as stored.
std::uint64_t KeyIndexChecksum(const unsigned char* head, const void* slots,
                               std::size_t slot_bytes) noexcept;

// A u64 in the trailer's order.
std::uint64_t DecodeTrailerU64(const unsigned char* bytes, bool big) noexcept;

// Brings slots read in the other byte order into machine order.
void SwapSlots(KeyIndex::Slots& slots) noexcept;

}  // namespace varnel_private
