/*
 * Turns a built key index into the trailer's bytes and reads such bytes back in steps. Encoding
 * fills head, slots and checksum in one pass, the checksum last because it covers bytes already
 * stored. Decoding starts with the head, which gives the slot count. The slots' checksum must be
 * taken on the bytes as read, before SwapSlots changes them.
 */
#include "dictionary/key_index_trailer.h"

#include <cstring>

#include "dictionary/bulk_hash.h"

namespace varnel_private {

namespace {

std::uint32_t ProbeHash() noexcept {
  return KeyIndex::FullHash(reinterpret_cast<const unsigned char*>(kKeyIndexProbe),
                            sizeof kKeyIndexProbe - 1);
}

// Writes at `at` and moves it past what was written.
void Put(unsigned char*& at, std::uint64_t v, int bytes, bool big) noexcept {
  for (int i = 0; i < bytes; ++i) {
    // For four bytes the shifts run 24, 16, 8, 0 in big order and 0, 8, 16, 24 in little order,
    // whatever the machine's own order.
    const int shift = 8 * (big ? bytes - 1 - i : i);
    *at++ = static_cast<unsigned char>(v >> shift);
  }
}

std::uint64_t Get(const unsigned char* p, int bytes, bool big) noexcept {
  std::uint64_t v = 0;
  for (int i = 0; i < bytes; ++i) {
    // Takes the most significant byte first in either order, so little order walks from the last
    // byte down.
    v = (v << 8) | p[big ? i : bytes - 1 - i];
  }
  return v;
}

std::uint32_t Get32(const unsigned char* p, bool big) noexcept {
  return static_cast<std::uint32_t>(Get(p, 4, big));
}

std::uint32_t Swapped(std::uint32_t v) noexcept {
  return (v >> 24) | ((v >> 8) & 0xFF00u) | ((v << 8) & 0xFF0000u) | (v << 24);
}

}  // namespace

std::uint64_t KeyDigest(const IndexedKeys& keys) noexcept {
  // Each result seeds the next hash, so the sequence of the four arrays is part of the digest.
  // They are hashed as they lie in memory, hence the need for machine order on both sides.
  std::uint64_t h = BulkHash(keys.key_offsets, 4 * std::size_t{keys.count}, keys.count);
  h = BulkHash(keys.key_lengths, 2 * std::size_t{keys.count}, h);
  h = BulkHash(keys.key_pool, keys.key_pool_size, h);
  return BulkHash(keys.locals, 4 * keys.local_count, h);
}

std::vector<unsigned char> EncodeKeyIndexTrailer(const KeyIndex& index, const IndexedKeys& keys,
                                                 bool big) {
  const KeyIndex::Slots& slots = index.SlotArray();
  std::vector<unsigned char> out(static_cast<std::size_t>(KeyIndexTrailerSize(slots.size())));
  unsigned char* at = out.data();
  std::memcpy(at, kKeyIndexMarker, kKeyIndexMarkerLength);
  at += kKeyIndexMarkerLength;
  Put(at, kKeyIndexTrailerVersion, 4, big);
  Put(at, kKeyIndexFullHash, 4, big);
  Put(at, ProbeHash(), 4, big);
  Put(at, keys.count, 4, big);
  Put(at, index.Size(), 4, big);
  Put(at, slots.size(), 4, big);
  Put(at, KeyDigest(keys), 8, big);
  for (const KeyIndex::Item& slot : slots) {
    Put(at, slot.hash, 4, big);
    Put(at, slot.number, 4, big);
  }
  const std::size_t slot_bytes = out.size() - kKeyIndexHeadBytes - kKeyIndexTailBytes;
  // `at` now stands at the last 8 bytes, which the checksum leaves out.
  Put(at, KeyIndexChecksum(out.data(), out.data() + kKeyIndexHeadBytes, slot_bytes), 8, big);
  return out;
}

bool DecodeKeyIndexHead(const unsigned char* head, bool big, KeyIndexTrailerHead* out) noexcept {
  if (std::memcmp(head, kKeyIndexMarker, kKeyIndexMarkerLength) != 0) return false;
  // A refusal comes before the first write to `out`, which then keeps its old contents.
  if (Get32(head + 8, big) != kKeyIndexTrailerVersion ||
      Get32(head + 12, big) != kKeyIndexFullHash || Get32(head + 16, big) != ProbeHash()) {
    return false;
  }
  out->count = Get32(head + 20, big);
  out->numbers = Get32(head + 24, big);
  out->slots = Get32(head + 28, big);
  out->digest = Get(head + 32, 8, big);
  return true;
}

std::uint64_t KeyIndexChecksum(const unsigned char* head, const void* slots,
                               std::size_t slot_bytes) noexcept {
  return BulkHash(slots, slot_bytes, BulkHash(head, kKeyIndexHeadBytes));
}

std::uint64_t DecodeTrailerU64(const unsigned char* bytes, bool big) noexcept {
  return Get(bytes, 8, big);
}

void SwapSlots(KeyIndex::Slots& slots) noexcept {
  for (KeyIndex::Item& slot : slots) {
    slot.hash = Swapped(slot.hash);
    slot.number = Swapped(slot.number);
  }
}

}  // namespace varnel_private
