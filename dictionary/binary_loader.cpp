#include "dictionary/binary_loader.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

#include "dictionary/block_merge.h"
#include "dictionary/code_page_conversion.h"
#include "dictionary/dictionary_entry.h"
#include "dictionary/key_hash.h"
#include "dictionary/key_index_trailer.h"
#include "dictionary/unit_scan.h"
#include "dictionary/wide_buffer.h"

namespace varnel_private {

namespace {

template <typename Allocator>
void SwapEach(std::vector<std::uint16_t, Allocator>& values) noexcept {
  for (std::uint16_t& v : values) v = static_cast<std::uint16_t>((v >> 8) | (v << 8));
}

template <typename Allocator>
void SwapEach(std::vector<std::uint32_t, Allocator>& values) noexcept {
  for (std::uint32_t& v : values) {
    v = (v >> 24) | ((v >> 8) & 0xFF00u) | ((v << 8) & 0xFF0000u) | (v << 24);
  }
}

// Reads with every read checked and keeps the offset from the file's start,
// so that a refusal can say where it was found. When the source can tell its
// size, no count from the file is trusted for an allocation beyond what is
// left; otherwise big reads go in chunks, so memory grows only with bytes
// actually read. The first failure is kept; later reads fail at once.
class Reader {
 public:
  explicit Reader(ByteSource& in) : in_(in) {
    const std::int64_t start = in_.Tell();
    if (start < 0) return;
    const std::int64_t end = in_.Size();
    if (end < start) return;
    remaining_ = static_cast<std::uint64_t>(end - start);
    known_ = true;
  }

  bool ok() const noexcept { return status_.ok(); }
  const LoadStatus& status() const noexcept { return status_; }
  std::uint64_t offset() const noexcept { return offset_; }

  // Records damage found by the caller at `at`; returns false.
  bool Corrupt(std::string reason, std::uint64_t at) {
    if (status_.ok()) status_ = LoadStatus::Corruption(std::move(reason), at);
    return false;
  }

  // `what` names the field for the refusal ("value pool").
  bool Bytes(void* out, std::size_t n, const char* what) {
    if (!ok()) return false;
    const std::uint64_t at = offset_;
    if (known_ && n > remaining_) return EndsEarly(what, at);
    auto* dst = static_cast<char*>(out);
    while (n > 0) {
      // The buffer is there already: one read for all of it.
      const std::size_t chunk = std::min<std::size_t>(n, kMaxRead);
      if (in_.Read(dst, chunk) != chunk) return EndsEarly(what, at);
      dst += chunk;
      n -= chunk;
      offset_ += chunk;
      if (known_) remaining_ -= chunk;
    }
    return true;
  }

  // Bytes certainly left, when the source told its size; 0 otherwise.
  std::uint64_t Left() const noexcept { return known_ ? remaining_ : 0; }
  // Reads n of the bytes that Left() counts, for a part the file need not
  // have: false, with nothing recorded, when they do not all come.
  bool Optional(void* out, std::size_t n) {
    if (!ok() || !known_ || n > remaining_) return false;
    return Raw(static_cast<unsigned char*>(out), n) == n;
  }

  bool U8(std::uint8_t* v, const char* what) { return Bytes(v, 1, what); }
  bool U16(std::uint16_t* v, bool big, const char* what) {
    unsigned char b[2];
    if (!Bytes(b, 2, what)) return false;
    *v = static_cast<std::uint16_t>(big ? (b[0] << 8) | b[1] : (b[1] << 8) | b[0]);
    return true;
  }
  bool U32(std::uint32_t* v, bool big, const char* what) {
    unsigned char b[4];
    if (!Bytes(b, 4, what)) return false;
    *v = big ? (std::uint32_t{b[0]} << 24) | (std::uint32_t{b[1]} << 16) |
                   (std::uint32_t{b[2]} << 8) | b[3]
             : (std::uint32_t{b[3]} << 24) | (std::uint32_t{b[2]} << 16) |
                   (std::uint32_t{b[1]} << 8) | b[0];
    return true;
  }

  // Reads count bytes into out (replacing its content).
  template <typename Allocator>
  bool ByteArray(std::vector<unsigned char, Allocator>* out, std::uint64_t count,
                 const char* what) {
    out->clear();
    if (!Holds(count, 1)) return EndsEarly(what, offset_);
    if (known_) {
      out->resize(static_cast<std::size_t>(count));
      return Bytes(out->data(), out->size(), what);
    }
    return Append(out, count, what);
  }

  // One field of a run that is read whole.
  struct Field {
    std::uint64_t bytes;
    const char* what;
  };

  // Reads the fields, back to back, into out: with the refusal the fields
  // read one by one would give (the first that ends beyond the file, at its
  // own offset). When the size is known the fields are checked against it
  // first and then mapped, where the source maps, or read in one go into
  // page-aligned memory after `lead` bytes; otherwise each is read one chunk
  // at a time, so that memory grows only with what came. `mapped` tells
  // which: a mapping holds the fields from its first byte.
  bool Fields(HeldBytes* out, const Field* fields, std::size_t count, std::size_t lead,
              bool* mapped) {
    *out = HeldBytes();
    *mapped = false;
    if (!ok()) return false;
    if (!known_) {
      std::vector<unsigned char> read(lead, 0);
      for (std::size_t i = 0; i < count; ++i) {
        if (!Append(&read, fields[i].bytes, fields[i].what)) return false;
      }
      *out = HeldBytes::Allocate(read.size());
      if (!read.empty()) std::memcpy(out->data(), read.data(), read.size());
      return true;
    }
    std::uint64_t total = 0;
    for (std::size_t i = 0; i < count; ++i) {
      if (fields[i].bytes > remaining_ - total || total + fields[i].bytes > SIZE_MAX - lead) {
        return EndsEarly(fields[i].what, offset_ + total);
      }
      total += fields[i].bytes;
    }
    const std::uint64_t at = offset_;
    if (total != 0) {
      *out = in_.Map(static_cast<std::size_t>(total));
      if (*out) {
        *mapped = true;
        offset_ += total;
        remaining_ -= total;
        return true;
      }
    }
    *out = HeldBytes::Allocate(lead + static_cast<std::size_t>(total));
    const std::size_t got = Raw(out->data() + lead, static_cast<std::size_t>(total));
    if (got == total) return true;
    // The file shrank meanwhile: the field that was cut is refused.
    std::uint64_t start = 0;
    for (std::size_t i = 0; i < count; ++i) {
      if (fields[i].bytes != 0 && start + fields[i].bytes > got) {
        return EndsEarly(fields[i].what, at + start);
      }
      start += fields[i].bytes;
    }
    return EndsEarly(fields[count - 1].what, at);  // not reached
  }

  // Reads count u16 or u32 values in bulk and brings them into machine order.
  // Without a known size the array grows one chunk at a time, as it is read.
  template <typename T, typename Allocator>
  bool Array(std::vector<T, Allocator>* out, std::uint64_t count, bool big, const char* what) {
    static_assert(sizeof(T) == 2 || sizeof(T) == 4, "u16 or u32 arrays");
    out->clear();
    if (!Holds(count, sizeof(T))) return EndsEarly(what, offset_);
    const std::uint64_t at = offset_;
    if (known_) {
      out->resize(static_cast<std::size_t>(count));
      if (!Bytes(out->data(), out->size() * sizeof(T), what)) return false;
    } else {
      constexpr std::size_t kChunkValues = kChunk / sizeof(T);
      while (count > 0) {
        const std::size_t chunk =
            static_cast<std::size_t>(std::min<std::uint64_t>(count, kChunkValues));
        const std::size_t size = out->size();
        out->resize(size + chunk);
        if (!Bytes(out->data() + size, chunk * sizeof(T), what)) return Restart(what, at);
        count -= chunk;
      }
    }
    if (big != kHostIsBigEndian) SwapEach(*out);
    return true;
  }

 private:
  static constexpr std::size_t kChunk = 1 << 16;
  // The largest single read (a streamsize holds it on every target).
  static constexpr std::size_t kMaxRead = std::size_t{1} << 30;

  // Reads up to n bytes; gives how many came. Keeps the offsets in step.
  std::size_t Raw(unsigned char* dst, std::size_t n) {
    std::size_t got = 0;
    while (got < n) {
      const std::size_t chunk = std::min<std::size_t>(n - got, kMaxRead);
      const std::size_t read = in_.Read(dst + got, chunk);
      got += read;
      offset_ += read;
      if (known_) remaining_ -= std::min<std::uint64_t>(read, remaining_);
      if (read != chunk) break;
    }
    return got;
  }

  // Appends a field of n bytes of unknown-size input, chunk by chunk.
  template <typename Allocator>
  bool Append(std::vector<unsigned char, Allocator>* out, std::uint64_t n, const char* what) {
    const std::uint64_t at = offset_;
    if (n > SIZE_MAX - out->size()) return EndsEarly(what, at);
    while (n > 0) {
      const std::size_t chunk = static_cast<std::size_t>(std::min<std::uint64_t>(n, kChunk));
      const std::size_t size = out->size();
      out->resize(size + chunk);
      if (!Bytes(out->data() + size, chunk, what)) return Restart(what, at);
      n -= chunk;
    }
    return true;
  }

  bool Holds(std::uint64_t count, std::size_t unit) const {
    if (count > std::numeric_limits<std::size_t>::max() / unit) return false;
    return !known_ || count * unit <= remaining_;
  }
  bool EndsEarly(const char* what, std::uint64_t at) {
    return Corrupt(std::string(what) + " ends beyond the file", at);
  }
  // A chunked read failed part-way: the field, not the chunk, is reported.
  bool Restart(const char* what, std::uint64_t at) {
    status_ = LoadStatus();
    return EndsEarly(what, at);
  }

  ByteSource& in_;
  bool known_ = false;
  LoadStatus status_;
  std::uint64_t offset_ = 0;
  std::uint64_t remaining_ = 0;
};

// Every offset plus its length inside a pool of `pool` bytes; otherwise the
// first entry that leaves it is refused, at its offset field.
template <typename Offsets, typename Lengths>
bool WithinPool(Reader& in, const Offsets& offsets, const Lengths& lengths, std::size_t pool,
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
bool ReadColumn(Reader& in, BlockColumn<T>* out, std::uint64_t count, bool big, const char* what) {
  BlockArray<T> values;
  if (!in.Array(&values, count, big, what)) return false;
  out->Adopt(std::move(values));
  return true;
}

// Version 2, header: the free header text, kept with the table.
bool ReadVersion2Header(Reader& in, DictionaryTable& table, bool big) {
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

bool ReadBlockHead(Reader& in, EntryBlock& block, std::uint32_t existing, bool big,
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
bool ReadBlockArrays(Reader& in, EntryBlock& block, const BlockHead& head, bool big) {
  const std::uint64_t count = block.count;
  const std::uint64_t key_count = block.has_keys ? count : 0;
  const Reader::Field fields[] = {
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
bool ReadIndex(Reader& in, const EntryBlock& block, bool big, std::vector<std::uint32_t>& locals) {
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
bool OwnersAscend(Reader& in, const EntryBlock& block, std::uint64_t owners_at) {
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
bool ReadExtras(Reader& in, EntryBlock& block, bool big) {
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

// The key index the file carries after its layout, when it is there, whole,
// undamaged and made for this block's keys on a machine whose hash agrees;
// otherwise none, and the load builds the index itself. Only a source that
// tells its size is looked at: the trailer must end the file exactly.
std::optional<KeyIndex> ReadCarriedIndex(Reader& in, const EntryBlock& block,
                                         const std::vector<std::uint32_t>& locals, bool big) {
  const std::uint64_t left = in.Left();
  if (!block.has_keys || left < KeyIndexTrailerSize(0)) return std::nullopt;
  unsigned char head_bytes[kKeyIndexHeadBytes];
  KeyIndexTrailerHead head;
  if (!in.Optional(head_bytes, sizeof head_bytes) || !DecodeKeyIndexHead(head_bytes, big, &head) ||
      head.count != block.count || head.numbers != locals.size() ||
      KeyIndexTrailerSize(head.slots) != left ||
      std::uint64_t{head.slots} > SIZE_MAX / sizeof(KeyIndex::Item)) {
    return std::nullopt;
  }
  KeyIndex::Slots slots;
  slots.resize(head.slots);
  const std::size_t slot_bytes = slots.size() * sizeof(KeyIndex::Item);
  static_assert(sizeof(KeyIndex::Item) == 8, "slots are read as stored");
  unsigned char tail[kKeyIndexTailBytes];
  if (!in.Optional(slots.data(), slot_bytes) || !in.Optional(tail, sizeof tail) ||
      DecodeTrailerU64(tail, big) != KeyIndexChecksum(head_bytes, slots.data(), slot_bytes)) {
    return std::nullopt;
  }
  IndexedKeys keys;
  keys.count = block.count;
  keys.key_offsets = block.key_offsets.Bytes();
  keys.key_lengths = block.key_lengths.Bytes();
  keys.key_pool = block.key_pool.Bytes();
  keys.key_pool_size = block.key_pool.size();
  keys.locals = locals.data();
  keys.local_count = locals.size();
  if (KeyDigest(keys) != head.digest) return std::nullopt;
  if (big != kHostIsBigEndian) SwapSlots(slots);
  KeyIndex index;
  if (!index.Adopt(std::move(slots), locals.size(), block.count)) return std::nullopt;
  return index;
}

// Reads the version-2 body into a fresh slot of the block store and merges
// it; false when the file is damaged (the caller drops the slot).
bool LoadVersion2(Reader& in, DictionaryTable& table, bool big) {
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
  // Only an empty store can take an index made for this block alone.
  std::optional<KeyIndex> carried;
  if (store.Total() == 0) carried = ReadCarriedIndex(in, block, locals, big);
  MergePendingBlock(store, block, head.file_base, locals, carried ? &*carried : nullptr);
  table.SetStoreVersion(DictionaryTable::kBlockMajor, DictionaryTable::kBlockMinor);
  return true;
}

// Collects the entries of one version-1 record and stores them: a chain in
// front of the bucket's chain in node mode, additions to the block store in
// block mode.
class Version1Sink {
 public:
  Version1Sink(DictionaryTable& table, std::uint8_t selector)
      : table_(table), selector_(selector), first_new_(table.Blocks().Total()) {}

  void Begin(std::uint32_t bucket) {
    Flush();
    bucket_ = bucket;
  }

  // False when the block store refuses the entry.
  bool Add(const std::vector<unsigned char>& key, const std::vector<unsigned char>& value) {
    const auto key_length = static_cast<std::uint32_t>(key.size());
    ValueRef stored = MakeValue(value);
    if (!table_.IsBlockMode()) {
      const ByteRunKey probe(key.data(), key_length, false);
      chain_.push_back(std::make_unique<DictionaryEntry>(probe, std::move(stored)));
      return true;
    }
    // Within one file the first entry of a key wins, as the node table's
    // chain order gives; an earlier file's entry takes the value.
    FastArray& store = table_.Blocks();
    const EntryNumber found = store.Find(key.data(), key_length);
    if (found != kNoEntry && (found >= first_new_ || replaced_.count(found) != 0)) return true;
    const EntryNumber added =
        store.Add(key.data(), key_length, stored.Bytes(), stored.ByteLength());
    if (added == kNoEntry) return false;
    if (found != kNoEntry) replaced_.insert(found);
    return true;
  }

  // Links what was read so far.
  void Flush() {
    table_.PrependChain(bucket_, chain_.data(), chain_.size());
    chain_.clear();
  }

 private:
  ValueRef MakeValue(const std::vector<unsigned char>& bytes) {
    const auto length = static_cast<std::uint32_t>(bytes.size());
    if (selector_ == 0) return ValueRef(bytes.data(), length);
    const std::int32_t selector = selector_;
    WideBuffer wide(length == 0 ? 1 : length);
    ConvertToWide(reinterpret_cast<const char*>(bytes.data()), length, wide, &selector);
    return ValueRef(wide.Data(), wide.Length());
  }

  DictionaryTable& table_;
  std::uint8_t selector_;
  EntryNumber first_new_;
  std::unordered_set<EntryNumber> replaced_;
  std::uint32_t bucket_ = 0;
  std::vector<std::unique_ptr<HashItem>> chain_;
};

// Linked entries stay when a later read fails.
class FlushOnExit {
 public:
  explicit FlushOnExit(Version1Sink& sink) : sink_(sink) {}
  FlushOnExit(const FlushOnExit&) = delete;
  FlushOnExit& operator=(const FlushOnExit&) = delete;
  ~FlushOnExit() { sink_.Flush(); }

 private:
  Version1Sink& sink_;
};

bool ReadSized(Reader& in, std::vector<unsigned char>* out, const char* length_what,
               const char* what) {
  std::uint32_t length = 0;
  return in.U32(&length, false, length_what) && in.ByteArray(out, length, what);
}

bool AddVersion1Entry(Reader& in, Version1Sink& sink, const std::vector<unsigned char>& key,
                      const std::vector<unsigned char>& value, std::uint64_t at) {
  if (sink.Add(key, value)) return true;
  return in.Corrupt("entry too large for the block store", at);
}

bool LoadVersion10(Reader& in, DictionaryTable& table, std::uint8_t selector) {
  std::uint16_t record_count = 0;
  if (!in.U16(&record_count, false, "record count")) return false;
  std::vector<std::uint16_t> buckets(record_count);
  std::vector<std::uint32_t> positions(record_count);
  const std::uint64_t records_at = in.offset();
  for (std::size_t i = 0; i < record_count; ++i) {
    if (!in.U16(&buckets[i], false, "records") || !in.U32(&positions[i], false, "records")) {
      return false;
    }
  }
  if (record_count < 2) return true;
  for (std::size_t i = 0; i + 1 < record_count; ++i) {
    if (buckets[i] >= kKeyBuckets) {
      return in.Corrupt("bucket number " + std::to_string(buckets[i]) + " out of range",
                        records_at + 6 * std::uint64_t{i});
    }
  }
  Version1Sink sink(table, selector);
  FlushOnExit flush(sink);
  std::uint64_t position = positions[0];
  std::vector<unsigned char> key;
  std::vector<unsigned char> value;
  for (std::size_t i = 0; i + 1 < record_count; ++i) {
    sink.Begin(buckets[i]);
    while (position < positions[i + 1]) {
      const std::uint64_t entry_at = in.offset();
      if (!ReadSized(in, &key, "key length", "key") ||
          !ReadSized(in, &value, "value length", "value") ||
          !AddVersion1Entry(in, sink, key, value, entry_at)) {
        return false;
      }
      position += 8 + std::uint64_t{key.size()} + value.size();
    }
  }
  return true;
}

bool LoadVersion15(Reader& in, DictionaryTable& table, std::uint8_t selector) {
  std::uint32_t record_count = 0;
  std::vector<std::uint32_t> ends;
  if (!in.U32(&record_count, false, "record count")) return false;
  const std::uint64_t ends_at = in.offset();
  if (!in.Array(&ends, record_count, false, "record ends")) return false;
  if (record_count == 0) return true;
  std::uint32_t previous = 0;
  for (std::size_t i = 0; i < ends.size(); ++i) {
    if (ends[i] % 2 != 0 || ends[i] < previous) {
      return in.Corrupt("record end " + std::to_string(ends[i]) +
                            (ends[i] % 2 != 0 ? " is odd" : " below the one before"),
                        ends_at + 4 * std::uint64_t{i});
    }
    previous = ends[i];
  }
  std::vector<std::uint32_t> lengths;
  std::vector<std::uint16_t> buckets;
  if (!in.Array(&lengths, ends.back(), false, "length table")) return false;
  const std::uint64_t buckets_at = in.offset();
  if (!in.Array(&buckets, record_count, false, "bucket numbers")) return false;
  for (std::size_t i = 0; i < buckets.size(); ++i) {
    if (buckets[i] >= kKeyBuckets) {
      return in.Corrupt("bucket number " + std::to_string(buckets[i]) + " out of range",
                        buckets_at + 2 * std::uint64_t{i});
    }
  }
  Version1Sink sink(table, selector);
  FlushOnExit flush(sink);
  std::vector<unsigned char> key;
  std::vector<unsigned char> value;
  std::uint32_t slot = 0;
  for (std::size_t i = 0; i < record_count; ++i) {
    sink.Begin(buckets[i]);
    while (slot < ends[i]) {
      const std::uint64_t entry_at = in.offset();
      if (!in.ByteArray(&key, lengths[slot], "key") ||
          !in.ByteArray(&value, lengths[slot + 1], "value") ||
          !AddVersion1Entry(in, sink, key, value, entry_at)) {
        return false;
      }
      slot += 2;
    }
  }
  return true;
}

}  // namespace

bool IsReadableBinaryVersion(std::uint8_t major, std::uint8_t minor) noexcept {
  // Compared as signed bytes: minor 128 and above is no version 2.
  return (major == 2 && static_cast<std::int8_t>(minor) >= 0) ||
         (major == 1 && (minor == 0 || minor == 5));
}

bool HasByteOrderMarker(std::uint8_t major, std::uint8_t minor) noexcept {
  return major == 2 && static_cast<std::int8_t>(minor) >= 1;
}

namespace {

LoadStatus ReadBinaryDictionary(ByteSource& stream, DictionaryTable& table) {
  Reader in(stream);
  char signature[kBinarySignatureLength];
  std::uint8_t major = 0;
  std::uint8_t minor = 0;
  std::uint8_t selector = 0;
  if (!in.Bytes(signature, sizeof signature, "signature") || !in.U8(&major, "major version") ||
      !in.U8(&minor, "minor version") || !in.U8(&selector, "code-page selector")) {
    return in.status();
  }
  if (!IsReadableBinaryVersion(major, minor)) {
    return LoadStatus::NotSupported(
        "unknown version " + std::to_string(major) + "." + std::to_string(minor),
        kBinaryVersionOffset);
  }
  if (major == 2) {
    bool big = false;
    if (HasByteOrderMarker(major, minor)) {
      std::uint8_t marker = 0;
      if (in.U8(&marker, "byte-order marker")) big = (marker & 1u) != 0;
    }
    if (in.ok()) LoadVersion2(in, table, big);
    table.Blocks().DropPendingBlock();  // a refused block leaves nothing behind
  } else if (minor == 5) {
    LoadVersion15(in, table, selector);
  } else {
    LoadVersion10(in, table, selector);
  }
  return in.status();
}

}  // namespace

LoadStatus LoadBinaryDictionary(ByteSource& stream, DictionaryTable& table) {
  LoadStatus status = ReadBinaryDictionary(stream, table);
  if (status.IsCorruption()) table.MarkNotLoaded();
  return status;
}

}  // namespace varnel_private
