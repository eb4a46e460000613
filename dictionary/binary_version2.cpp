#include "dictionary/binary_version2.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "dictionary/block_merge.h"
#include "dictionary/key_hash.h"
#include "dictionary/key_index_agreement.h"
#include "dictionary/key_index_trailer.h"

namespace varnel_private {

namespace {

// Every offset plus its length inside a pool of `pool` bytes; otherwise the
// first entry that leaves it is refused, at its offset field.
template <typename Offsets, typename Lengths>
bool WithinPool(FieldReader& in, const Offsets& offsets, const Lengths& lengths, std::size_t pool,
                std::uint64_t offsets_at, const char* what) {
  for (std::size_t i = 0; i < offsets.size(); ++i) {
    if (std::uint64_t{offsets[i]} + lengths[i] > pool) {
      return in.Corrupt(std::string(what) + " " + std::to_string(i) + " ends beyond its pool",
                        offsets_at + 4 * std::uint64_t{i});
    }
  }
  return true;
}

void SwapUnits(BlockColumn<unsigned char>& pool) noexcept {
  unsigned char* bytes = pool.Bytes();
  for (std::size_t i = 0; i + 1 < pool.size(); i += 2) std::swap(bytes[i], bytes[i + 1]);
}

void SwapEach(BlockColumn<std::uint16_t>& values) noexcept {
  for (std::size_t i = 0; i < values.size(); ++i) {
    const std::uint16_t v = values[i];
    values.Set(i, static_cast<std::uint16_t>((v >> 8) | (v << 8)));
  }
}

void SwapEach(BlockColumn<std::uint32_t>& values) noexcept {
  for (std::size_t i = 0; i < values.size(); ++i) {
    const std::uint32_t v = values[i];
    values.Set(i, (v >> 24) | ((v >> 8) & 0xFF00u) | ((v << 8) & 0xFF0000u) | (v << 24));
  }
}

// A column of its own holding a copy of `count` values at `bytes`.
template <typename T>
void CopyColumn(BlockColumn<T>& column, const unsigned char* bytes, std::size_t count) {
  BlockArray<T> values;
  values.resize(count);
  std::memcpy(values.data(), bytes, count * sizeof(T));
  column.Adopt(std::move(values));
}

// Reads u16 or u32 values into a column of their own (machine order).
template <typename T>
bool ReadColumn(FieldReader& in, BlockColumn<T>* out, std::uint64_t count, bool big,
                const char* what) {
  BlockArray<T> values;
  if (!in.Array(&values, count, big, what)) return false;
  out->Adopt(std::move(values));
  return true;
}

// Version 2, header: the free header text, kept with the table.
bool ReadVersion2Header(FieldReader& in, DictionaryTable& table, bool big) {
  std::uint32_t header_length = 0;
  std::vector<unsigned char> header;
  if (!in.U32(&header_length, big, "header text length") ||
      !in.ByteArray(&header, header_length, "header text")) {
    return false;
  }
  table.SetHeaderText(std::string(header.begin(), header.end()));
  return true;
}

// Version 2, block head: base, keys flag, counts and pool sizes.
struct BlockHead {
  std::uint32_t file_base = 0;
  std::uint32_t key_pool_size = 0;
  std::uint32_t value_pool_size = 0;
};

bool ReadBlockHead(FieldReader& in, EntryBlock& block, std::uint32_t existing, bool big,
                   BlockHead& head) {
  const std::uint64_t base_at = in.offset();
  if (!in.U32(&head.file_base, big, "block base")) return false;
  if (head.file_base != 0 && existing != 0 && head.file_base != existing) {
    return in.Corrupt("block base " + std::to_string(head.file_base) +
                          " does not continue the store's " + std::to_string(existing) + " entries",
                      base_at);
  }
  std::uint8_t keys_flag = 0;
  std::uint32_t live = 0;  // recomputed from the key lengths on merging
  if (!in.U8(&keys_flag, "keys flag")) return false;
  const std::uint64_t count_at = in.offset();
  if (!in.U32(&block.count, big, "entry count") || !in.U32(&live, big, "live count") ||
      !in.U32(&block.record_count, big, "index record count")) {
    return false;
  }
  block.has_keys = keys_flag != 'N';
  if (block.has_keys && !in.U32(&head.key_pool_size, big, "key pool size")) return false;
  if (!in.U32(&head.value_pool_size, big, "value pool size")) return false;
  // Numbers must stay below kNoEntry.
  if (std::uint64_t{existing} + block.count >= kNoEntry) {
    return in.Corrupt("entry count " + std::to_string(block.count) + " too large for the store",
                      count_at);
  }
  return true;
}

// Version 2, arrays: the offset and length arrays and the two pools, which
// lie back to back in the file. They are read in one go into the block's
// storage, and the block views them there.
bool ReadBlockArrays(FieldReader& in, EntryBlock& block, const BlockHead& head, bool big) {
  const std::uint64_t count = block.count;
  const std::uint64_t key_count = block.has_keys ? count : 0;
  const FieldReader::Field fields[] = {
      {4 * key_count, "key offsets"},
      {2 * key_count, "key lengths"},
      {4 * count, "value offsets"},
      {2 * count, "value lengths"},
      {block.has_keys ? head.key_pool_size : 0u, "key pool"},
      {head.value_pool_size, "value pool"},
  };
  const std::uint64_t key_offsets_at = in.offset();
  const std::uint64_t value_offsets_at = key_offsets_at + 6 * key_count;
  // The value pool holds UTF-16 units, which lookups read in place where
  // they are aligned: one byte before the arrays puts the pool on an even
  // address when the bytes before it in the file are odd in number.
  std::uint64_t before_values = 0;
  for (std::size_t i = 0; i + 1 < sizeof fields / sizeof fields[0]; ++i) {
    before_values += fields[i].bytes;
  }
  const std::size_t lead = static_cast<std::size_t>(before_values % 2);
  bool mapped = false;
  if (!in.Fields(&block.storage, fields, sizeof fields / sizeof fields[0], lead, &mapped)) {
    return false;
  }
  unsigned char* at = block.storage.data() + (mapped ? 0 : lead);
  const auto view = [&at](auto& column, std::uint64_t n, std::size_t unit) {
    if (n == 0) return;
    column.View(at, static_cast<std::size_t>(n));
    at += static_cast<std::size_t>(n) * unit;
  };
  // Another program may write a mapped file while the block views it: the
  // offsets and lengths, which the checks below vouch for, are then copied
  // into arrays of the block's own, and only the pools stay in the mapping,
  // where a change can alter texts but never send a read outside them.
  const auto take = [&at, &view, mapped](auto& column, std::uint64_t n, std::size_t unit) {
    if (!mapped) return view(column, n, unit);
    if (n == 0) return;
    CopyColumn(column, at, static_cast<std::size_t>(n));
    at += static_cast<std::size_t>(n) * unit;
  };
  take(block.key_offsets, key_count, 4);
  take(block.key_lengths, key_count, 2);
  take(block.value_offsets, count, 4);
  take(block.value_lengths, count, 2);
  if (block.has_keys) view(block.key_pool, head.key_pool_size, 1);
  view(block.value_pool, head.value_pool_size, 1);
  if (big != kHostIsBigEndian) {
    SwapEach(block.key_offsets);
    SwapEach(block.key_lengths);
    SwapEach(block.value_offsets);
    SwapEach(block.value_lengths);
  }
  if (!WithinPool(in, block.key_offsets, block.key_lengths, block.key_pool.size(), key_offsets_at,
                  "key") ||
      !WithinPool(in, block.value_offsets, block.value_lengths, block.value_pool.size(),
                  value_offsets_at, "value")) {
    return false;
  }
  if (big) SwapUnits(block.value_pool);
  // The file's offsets may let entries share value bytes.
  block.value_pool_bytes = PoolBytes::kUnchecked;
  return true;
}

// Version 2, index: bucket numbers, record sizes and the local numbers they
// list (a block without keys has none).
bool ReadIndex(FieldReader& in, const EntryBlock& block, bool big,
               std::vector<std::uint32_t>& locals) {
  if (!block.has_keys) return true;
  std::vector<std::uint16_t> buckets;
  std::vector<std::uint32_t> record_sizes;
  const std::uint64_t buckets_at = in.offset();
  if (!in.Array(&buckets, block.record_count, big, "bucket numbers") ||
      !in.Array(&record_sizes, block.record_count, big, "index record sizes")) {
    return false;
  }
  std::uint64_t listed = 0;
  for (std::size_t r = 0; r < buckets.size(); ++r) {
    if (buckets[r] >= kKeyBuckets) {
      return in.Corrupt("bucket number " + std::to_string(buckets[r]) + " out of range",
                        buckets_at + 2 * std::uint64_t{r});
    }
    listed += record_sizes[r];
  }
  const std::uint64_t locals_at = in.offset();
  if (!in.Array(&locals, listed, big, "index entries")) return false;
  for (std::size_t i = 0; i < locals.size(); ++i) {
    if (locals[i] >= block.count) {
      return in.Corrupt("index entry " + std::to_string(locals[i]) + " beyond the block's " +
                            std::to_string(block.count) + " entries",
                        locals_at + 4 * std::uint64_t{i});
    }
  }
  return true;
}

// Lookups find an entry's extra text by binary search over the owners: one
// out of order, repeated or past the entry count would leave texts that no
// entry reaches, so the file is refused at the first such owner.
bool OwnersAscend(FieldReader& in, const EntryBlock& block, std::uint64_t owners_at) {
  const BlockColumn<std::uint32_t>& owners = block.extra_owners;
  for (std::size_t i = 0; i < owners.size(); ++i) {
    const std::uint64_t at = owners_at + 4 * std::uint64_t{i};
    if (owners[i] >= block.count) {
      return in.Corrupt("extra owner " + std::to_string(owners[i]) + " beyond the block's " +
                            std::to_string(block.count) + " entries",
                        at);
    }
    if (i > 0 && owners[i] <= owners[i - 1]) {
      return in.Corrupt("extra owner " + std::to_string(owners[i]) + " does not ascend from " +
                            std::to_string(owners[i - 1]),
                        at);
    }
  }
  return true;
}

// Version 2, extras: the extra texts and their owners.
bool ReadExtras(FieldReader& in, EntryBlock& block, bool big) {
  std::uint32_t extra_count = 0;
  if (!in.U32(&extra_count, big, "extra count")) return false;
  if (extra_count == 0) return true;
  std::uint32_t extra_pool_size = 0;
  if (!in.U32(&extra_pool_size, big, "extra pool size")) return false;
  const std::uint64_t extra_owners_at = in.offset();
  if (!ReadColumn(in, &block.extra_owners, extra_count, big, "extra owners") ||
      !OwnersAscend(in, block, extra_owners_at)) {
    return false;
  }
  const std::uint64_t extra_offsets_at = in.offset();
  BlockArray<unsigned char> extra_pool;
  if (!ReadColumn(in, &block.extra_offsets, extra_count, big, "extra offsets") ||
      !ReadColumn(in, &block.extra_lengths, extra_count, big, "extra lengths") ||
      !in.ByteArray(&extra_pool, extra_pool_size, "extra pool")) {
    return false;
  }
  block.extra_pool.Adopt(std::move(extra_pool));
  if (!WithinPool(in, block.extra_offsets, block.extra_lengths, block.extra_pool.size(),
                  extra_offsets_at, "extra text")) {
    return false;
  }
  if (big) SwapUnits(block.extra_pool);
  block.extra_pool_bytes = PoolBytes::kUnchecked;
  return true;
}

// Checks the key index the file carries after its layout, when asked to:
// whether it is there, whole, undamaged, made for this block's keys on a
// machine whose hash agrees, and in agreement with the entries. Loads never
// take it over: checking that it answers as the layout does costs more than
// building the index (hashing every key either way), and an index that is
// built cannot disagree. Only a source that tells its size is looked at: the
// trailer must end the file exactly.
void InspectCarriedIndex(FieldReader& in, const EntryBlock& block,
                         const std::vector<std::uint32_t>& locals, bool big,
                         CarriedIndexReport& report) {
  using Outcome = CarriedIndexReport::Outcome;
  const std::uint64_t left = in.Left();
  report.offset = in.offset();
  if (!block.has_keys || left < KeyIndexTrailerSize(0)) return;
  unsigned char head_bytes[kKeyIndexHeadBytes];
  if (!in.Optional(head_bytes, sizeof head_bytes) ||
      std::memcmp(head_bytes, kKeyIndexMarker, kKeyIndexMarkerLength) != 0) {
    return;
  }
  const auto refuse = [&report](Outcome outcome, std::string reason) {
    report.outcome = outcome;
    report.reason = std::move(reason);
  };
  KeyIndexTrailerHead head;
  if (!DecodeKeyIndexHead(head_bytes, big, &head)) {
    return refuse(Outcome::kOtherMachine, "made by another version or for another hash");
  }
  if (head.count != block.count || head.numbers != locals.size()) {
    return refuse(Outcome::kDamaged, "made for another block (" + std::to_string(head.count) +
                                         " entries, " + std::to_string(head.numbers) + " listed)");
  }
  if (KeyIndexTrailerSize(head.slots) != left ||
      std::uint64_t{head.slots} > SIZE_MAX / sizeof(KeyIndex::Item)) {
    return refuse(Outcome::kDamaged, "its size does not fit the end of the file");
  }
  KeyIndex::Slots slots;
  slots.resize(head.slots);
  const std::size_t slot_bytes = slots.size() * sizeof(KeyIndex::Item);
  static_assert(sizeof(KeyIndex::Item) == 8, "slots are read as stored");
  unsigned char tail[kKeyIndexTailBytes];
  if (!in.Optional(slots.data(), slot_bytes) || !in.Optional(tail, sizeof tail)) {
    return refuse(Outcome::kDamaged, "it ends early");
  }
  if (DecodeTrailerU64(tail, big) != KeyIndexChecksum(head_bytes, slots.data(), slot_bytes)) {
    return refuse(Outcome::kDamaged, "its checksum does not match");
  }
  IndexedKeys keys;
  keys.count = block.count;
  keys.key_offsets = block.key_offsets.Bytes();
  keys.key_lengths = block.key_lengths.Bytes();
  keys.key_pool = block.key_pool.Bytes();
  keys.key_pool_size = block.key_pool.size();
  keys.locals = locals.data();
  keys.local_count = locals.size();
  if (KeyDigest(keys) != head.digest) {
    return refuse(Outcome::kDamaged, "it was made for other keys (stale)");
  }
  if (big != kHostIsBigEndian) SwapSlots(slots);
  // Checksum and digest are unkeyed: anyone can make them fit.
  std::string disagreement = KeyIndexDisagreement(slots, keys);
  if (!disagreement.empty()) return refuse(Outcome::kDisagrees, std::move(disagreement));
  report.outcome = Outcome::kAgrees;
}

}  // namespace

bool LoadVersion2(FieldReader& in, DictionaryTable& table, bool big, CarriedIndexReport* report) {
  if (!ReadVersion2Header(in, table, big)) return false;
  FastArray& store = table.Blocks();
  EntryBlock& block = store.PrepareBlockSlot();
  block.swapped = big;
  BlockHead head;
  std::vector<std::uint32_t> locals;
  if (!ReadBlockHead(in, block, store.Total(), big, head) ||
      !ReadBlockArrays(in, block, head, big) || !ReadIndex(in, block, big, locals) ||
      !ReadExtras(in, block, big)) {
    return false;
  }
  // An index made for this block alone fits only a store that holds nothing
  // else.
  if (report != nullptr && store.Total() == 0) InspectCarriedIndex(in, block, locals, big, *report);
  MergePendingBlock(store, block, head.file_base, locals);
  table.SetStoreVersion(DictionaryTable::kBlockMajor, DictionaryTable::kBlockMinor);
  return true;
}
}  // namespace varnel_private
