#include "dictionary/fast_array.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "dictionary/prefetch.h"
#include "dictionary/unaligned_load.h"

namespace varnel_private {

namespace {

bool Fits16(std::uint32_t length) { return length <= FastArray::kMaxTextBytes; }

std::uint32_t Size32(std::size_t size) { return static_cast<std::uint32_t>(size); }

// Room for `more` bytes, growing geometrically.
void ReservePool(BlockColumn<unsigned char>& pool, std::size_t more) {
  const std::size_t needed = pool.size() + more;
  if (needed > pool.capacity()) pool.Reallocate(std::max(needed, pool.capacity() * 2));
}

// Gives back a closed pool's spare room only when it is more than a quarter
// of its bytes: a new block's pools are reserved from the block before with
// an eighth to spare, and copying every pool once more to return that
// eighth costs a load more than the room is worth.
void ShrinkPool(BlockColumn<unsigned char>& pool) {
  if (pool.capacity() - pool.size() > pool.size() / 4) pool.Reallocate(pool.size());
}

// Appends bytes to a pool that has room for them and returns their offset.
std::uint32_t AppendToPool(BlockColumn<unsigned char>& pool, const unsigned char* bytes,
                           std::uint32_t length) {
  const std::size_t offset = pool.size();
  if (length != 0) {
    pool.resize(offset + length);
    std::memcpy(pool.Bytes() + offset, bytes, length);
  }
  return Size32(offset);
}

// Room for `more` elements, growing geometrically: an exact reserve per add
// would reallocate the pool on every entry.
template <typename Vector>
void ReserveMore(Vector& v, std::size_t more) {
  const std::size_t needed = v.size() + more;
  if (needed > v.capacity()) v.reserve(std::max(needed, v.capacity() * 2));
}

// Whether n bytes at a and b are equal: keys are short, and a library call
// costs more than comparing their words (the last one overlapping the one
// before, so no load reaches past either text).
inline bool SameBytes(const unsigned char* a, const unsigned char* b, std::uint32_t n) noexcept {
  if (n >= 8) {
    const std::uint32_t last = n - 8;
    for (std::uint32_t i = 0; i < last; i += 8) {
      if (LoadUnaligned<std::uint64_t>(a + i) != LoadUnaligned<std::uint64_t>(b + i)) return false;
    }
    return LoadUnaligned<std::uint64_t>(a + last) == LoadUnaligned<std::uint64_t>(b + last);
  }
  return n == 0 || std::memcmp(a, b, n) == 0;
}

const unsigned char* KeyOf(const EntryBlock& block, std::uint32_t local) {
  return block.key_pool.Bytes() + block.key_offsets[local];
}

unsigned char* ValueOf(EntryBlock& block, std::uint32_t local) {
  if (!block.value_buffers.empty() && block.value_buffers[local] != nullptr) {
    return block.value_buffers[local].get();
  }
  return block.value_pool.Bytes() + block.value_offsets[local];
}

const unsigned char* ValueOf(const EntryBlock& block, std::uint32_t local) {
  return ValueOf(const_cast<EntryBlock&>(block), local);
}

unsigned char* ExtraOf(EntryBlock& block, std::uint32_t extra) {
  if (!block.extra_buffers.empty() && block.extra_buffers[extra] != nullptr) {
    return block.extra_buffers[extra].get();
  }
  return block.extra_pool.Bytes() + block.extra_offsets[extra];
}

// Index of the entry's extra text, or the extra count when it has none
// (owners ascend).
std::uint32_t ExtraIndexOf(const EntryBlock& block, std::uint32_t local) {
  const auto& owners = block.extra_owners;
  std::size_t low = 0;
  std::size_t high = owners.size();
  while (low < high) {
    const std::size_t middle = low + (high - low) / 2;
    if (owners[middle] < local) {
      low = middle + 1;
    } else {
      high = middle;
    }
  }
  if (low == owners.size() || owners[low] != local) return block.ExtraCount();
  return Size32(low);
}

// Whether the texts of a pool laid out by a file have bytes of their own:
// offsets that ascend in entry order, each text ending before the next one
// begins, as a writer lays them out. Any other layout counts as shared.
bool TextsAreDisjoint(const BlockColumn<std::uint32_t>& offsets,
                      const BlockColumn<std::uint16_t>& lengths) noexcept {
  std::uint64_t end = 0;
  for (std::size_t i = 0; i < offsets.size(); ++i) {
    if (lengths[i] == 0) continue;
    if (offsets[i] < end) return false;
    end = std::uint64_t{offsets[i]} + lengths[i];
  }
  return true;
}

// Whether text `index` of a pool may be written over: it sits in a buffer
// of its own, or the pool's texts hold bytes of their own (decided for a
// file's layout on the first change and kept).
bool OwnsItsBytes(PoolBytes& pool_bytes, const BlockColumn<std::uint32_t>& offsets,
                  const BlockColumn<std::uint16_t>& lengths,
                  const std::vector<std::unique_ptr<unsigned char[]>>& buffers,
                  std::uint32_t index) noexcept {
  if (!buffers.empty() && buffers[index] != nullptr) return true;
  if (pool_bytes == PoolBytes::kUnchecked) {
    pool_bytes = TextsAreDisjoint(offsets, lengths) ? PoolBytes::kExclusive : PoolBytes::kShared;
  }
  return pool_bytes == PoolBytes::kExclusive;
}

// Replaces text `index` held at `current`: in place when not longer and the
// text owns its bytes, otherwise in a buffer of its own that `buffers` (one
// slot per text, created on demand with `slots` entries) holds at `index`.
void ReplaceText(unsigned char* current, bool owns_its_bytes, BlockColumn<std::uint16_t>& lengths,
                 BlockColumn<std::uint32_t>& offsets, std::uint32_t index,
                 std::vector<std::unique_ptr<unsigned char[]>>& buffers, std::size_t slots,
                 const unsigned char* bytes, std::uint32_t n) {
  if (n == 0 || (n <= lengths[index] && owns_its_bytes)) {
    if (n != 0) std::memmove(current, bytes, n);
    lengths.Set(index, static_cast<std::uint16_t>(n));
    return;
  }
  auto buffer = std::make_unique<unsigned char[]>(n);
  std::memcpy(buffer.get(), bytes, n);
  if (buffers.empty()) buffers.resize(slots);
  buffers[index] = std::move(buffer);
  lengths.Set(index, static_cast<std::uint16_t>(n));
  offsets.Set(index, 0);
}

}  // namespace

FastArray::FastArray() = default;
FastArray::~FastArray() = default;

bool FastArray::Locate(EntryNumber number, const EntryBlock** block,
                       std::uint32_t* local) const noexcept {
  if (number >= total_ || blocks_.empty()) return false;
  std::size_t index = number / kRunTimeBlockEntries;
  if (index >= full_prefix_) {
    // Bases ascend: the block is the last one whose base is not above number.
    const auto it = std::upper_bound(bases_.begin() + static_cast<std::ptrdiff_t>(full_prefix_),
                                     bases_.end(), number);
    if (it == bases_.begin()) return false;
    index = static_cast<std::size_t>(it - bases_.begin()) - 1;
  }
  const EntryBlock& found = blocks_[index];
  const std::uint32_t offset = number - found.base;
  if (offset >= found.count) return false;
  *block = &found;
  *local = offset;
  return true;
}

void FastArray::AppendBlock(EntryBlock&& block) {
  ReserveMore(blocks_, 1);
  ReserveMore(bases_, 1);
  bases_.push_back(block.base);
  blocks_.push_back(std::move(block));
  CountFullBlocks();
}

void FastArray::CountFullBlocks() noexcept {
  while (full_prefix_ < blocks_.size() && blocks_[full_prefix_].count == kRunTimeBlockEntries &&
         blocks_[full_prefix_].base == full_prefix_ * kRunTimeBlockEntries) {
    ++full_prefix_;
  }
}

bool FastArray::LocateLive(EntryNumber number, const EntryBlock** block,
                           std::uint32_t* local) const noexcept {
  if (!Locate(number, block, local)) return false;
  return !(*block)->has_keys || (*block)->key_lengths[*local] != 0;
}

// A store that is not const has blocks that are not const either.
EntryBlock* FastArray::Locate(EntryNumber number, std::uint32_t* local) noexcept {
  const EntryBlock* block = nullptr;
  return std::as_const(*this).Locate(number, &block, local) ? const_cast<EntryBlock*>(block)
                                                            : nullptr;
}

EntryBlock* FastArray::LocateLive(EntryNumber number, std::uint32_t* local) noexcept {
  const EntryBlock* block = nullptr;
  return std::as_const(*this).LocateLive(number, &block, local) ? const_cast<EntryBlock*>(block)
                                                                : nullptr;
}

std::int32_t FastArray::BlockOf(EntryNumber number) const noexcept {
  const EntryBlock* block = nullptr;
  std::uint32_t local = 0;
  if (!Locate(number, &block, &local)) return -1;
  return static_cast<std::int32_t>(block - blocks_.data());
}

bool FastArray::IsLive(EntryNumber number) const noexcept {
  const EntryBlock* block = nullptr;
  std::uint32_t local = 0;
  return LocateLive(number, &block, &local);
}

EntryNumber FastArray::FindLocated(const unsigned char* key, std::uint32_t key_length,
                                   const EntryBlock** block, std::uint32_t* local) const noexcept {
  return FindHashed(KeyIndex::FullHash(key, key_length), key, key_length, block, local);
}

EntryNumber FastArray::FindHashed(std::uint32_t hash, const unsigned char* key,
                                  std::uint32_t key_length, const EntryBlock** block,
                                  std::uint32_t* local) const noexcept {
  return index_.FindFirst(hash, [&](EntryNumber number) {
    if (!Locate(number, block, local) || !(*block)->has_keys) return false;
    const EntryBlock& found = **block;
    const std::uint32_t at = *local;
    // The key's and the value's lengths and offsets sit in four arrays, each
    // a cache line of its own in a large store: asking for all of them now
    // overlaps their misses instead of taking them one after another.
    Prefetch(found.key_offsets.AddressOf(at));
    Prefetch(found.value_offsets.AddressOf(at));
    Prefetch(found.value_lengths.AddressOf(at));
    if (found.key_lengths[at] != key_length) return false;
    // Equal hashes and lengths: almost surely the key, so the value's first
    // line is asked for while the key is compared.
    Prefetch(ValueOf(found, at));
    return SameBytes(KeyOf(found, at), key, key_length);
  });
}

EntryNumber FastArray::Find(const unsigned char* key, std::uint32_t key_length) const noexcept {
  const EntryBlock* block = nullptr;
  std::uint32_t local = 0;
  return FindLocated(key, key_length, &block, &local);
}

std::optional<ValueRef> FastArray::FindValue(const unsigned char* key,
                                             std::uint32_t key_length) const {
  const EntryBlock* block = nullptr;
  std::uint32_t local = 0;
  if (FindLocated(key, key_length, &block, &local) == kNoEntry) return std::nullopt;
  // Only an empty key can match a dead entry (its key length is 0).
  if (block->has_keys && block->key_lengths[local] == 0) return ValueRef();
  return ValueRef(ValueOf(*block, local), block->value_lengths[local]);
}

EntryBlock& FastArray::OpenRunTimeBlock() {
  if (current_ >= 0) return blocks_[static_cast<std::size_t>(current_)];
  EntryBlock block;
  block.base = total_;
  block.key_offsets.reserve(kRunTimeBlockEntries);
  block.key_lengths.reserve(kRunTimeBlockEntries);
  block.value_offsets.reserve(kRunTimeBlockEntries);
  block.value_lengths.reserve(kRunTimeBlockEntries);
  if (!blocks_.empty() && blocks_.back().count != 0) {
    // The bytes per entry of the block before are the best guess at what
    // this one's pools will hold; a little more spares most of them a
    // regrowth.
    const EntryBlock& before = blocks_.back();
    const auto guess = [&before](std::size_t bytes) {
      const std::size_t per_block = bytes / before.count * kRunTimeBlockEntries;
      return per_block + per_block / 8;
    };
    block.key_pool.reserve(guess(before.key_pool.size()));
    block.value_pool.reserve(guess(before.value_pool.size()));
  }
  AppendBlock(std::move(block));
  current_ = static_cast<std::int32_t>(blocks_.size() - 1);
  return blocks_.back();
}

EntryNumber FastArray::Add(const unsigned char* key, std::uint32_t key_length,
                           const unsigned char* value, std::uint32_t value_bytes,
                           const unsigned char* extra, std::uint32_t extra_bytes) {
  if (!Fits16(key_length) || !Fits16(value_bytes) || !Fits16(extra_bytes)) return kNoEntry;
  const std::uint32_t hash = KeyIndex::FullHash(key, key_length);
  const EntryBlock* found_block = nullptr;
  std::uint32_t found_local = 0;
  const EntryNumber existing = FindHashed(hash, key, key_length, &found_block, &found_local);
  if (existing != kNoEntry) {
    SetValue(value, value_bytes, existing);
    std::uint32_t local = 0;
    EntryBlock* block = extra_bytes > 0 ? Locate(existing, &local) : nullptr;
    if (block != nullptr) {
      if (block->ExtraCount() == 0) {
        ReservePool(block->extra_pool, extra_bytes);
        block->extra_owners.reserve(1);
        block->extra_offsets.reserve(1);
        block->extra_lengths.reserve(1);
        block->extra_offsets.push_back(AppendToPool(block->extra_pool, extra, extra_bytes));
        block->extra_lengths.push_back(static_cast<std::uint16_t>(extra_bytes));
        block->extra_owners.push_back(local);
      } else {
        SetExtra(extra, extra_bytes, existing);
      }
    }
    return existing;
  }
  if (total_ == kNoEntry - 1) return kNoEntry;  // numbers exhausted

  // Reserved first so that nothing can fail once the block has changed.
  index_.Reserve(index_.Size() + 1);
  EntryBlock& block = OpenRunTimeBlock();
  ReservePool(block.key_pool, key_length);
  ReservePool(block.value_pool, value_bytes);
  if (extra_bytes > 0) {
    ReservePool(block.extra_pool, extra_bytes);
    block.extra_owners.reserve(kRunTimeBlockEntries);
    block.extra_offsets.reserve(kRunTimeBlockEntries);
    block.extra_lengths.reserve(kRunTimeBlockEntries);
  }

  const std::uint32_t local = block.count;
  block.key_offsets.push_back(AppendToPool(block.key_pool, key, key_length));
  block.key_lengths.push_back(static_cast<std::uint16_t>(key_length));
  block.value_offsets.push_back(AppendToPool(block.value_pool, value, value_bytes));
  block.value_lengths.push_back(static_cast<std::uint16_t>(value_bytes));
  if (!block.value_buffers.empty()) block.value_buffers.emplace_back();
  if (extra_bytes > 0) {
    block.extra_offsets.push_back(AppendToPool(block.extra_pool, extra, extra_bytes));
    block.extra_lengths.push_back(static_cast<std::uint16_t>(extra_bytes));
    block.extra_owners.push_back(local);
    if (!block.extra_buffers.empty()) block.extra_buffers.emplace_back();
  }
  ++block.count;
  ++block.live;
  index_.Insert(hash, total_);
  if (block.count == kRunTimeBlockEntries) {
    // Closed for good: give back what the pools reserved beyond their texts.
    ShrinkPool(block.key_pool);
    ShrinkPool(block.value_pool);
    ShrinkPool(block.extra_pool);
    current_ = -1;
    CountFullBlocks();
  }
  ++live_;
  return total_++;
}

ValueRef FastArray::Value(EntryNumber number) const {
  const EntryBlock* block = nullptr;
  std::uint32_t local = 0;
  if (!LocateLive(number, &block, &local)) return ValueRef();
  return ValueRef(ValueOf(*block, local), block->value_lengths[local]);
}

bool FastArray::KeyText(EntryNumber number, unsigned char* buffer, std::uint32_t capacity,
                        std::uint32_t* out_length) const noexcept {
  const EntryBlock* block = nullptr;
  std::uint32_t local = 0;
  if (!LocateLive(number, &block, &local)) return false;
  if (!block->has_keys || block->key_lengths[local] >= capacity) {
    if (capacity >= 1) buffer[0] = 0;
    return false;
  }
  const std::uint32_t length = block->key_lengths[local];
  if (length != 0) std::memcpy(buffer, KeyOf(*block, local), length);
  buffer[length] = 0;
  if (out_length != nullptr) *out_length = length;
  return true;
}

bool FastArray::SetValue(const unsigned char* bytes, std::uint32_t byte_length,
                         EntryNumber number) {
  std::uint32_t local = 0;
  EntryBlock* found = Fits16(byte_length) ? LocateLive(number, &local) : nullptr;
  if (found == nullptr) return false;
  EntryBlock& block = *found;
  const bool owns = OwnsItsBytes(block.value_pool_bytes, block.value_offsets, block.value_lengths,
                                 block.value_buffers, local);
  ReplaceText(ValueOf(block, local), owns, block.value_lengths, block.value_offsets, local,
              block.value_buffers, block.count, bytes, byte_length);
  return true;
}

bool FastArray::SetExtra(const unsigned char* bytes, std::uint32_t byte_length,
                         EntryNumber number) {
  std::uint32_t local = 0;
  EntryBlock* found = Fits16(byte_length) ? LocateLive(number, &local) : nullptr;
  if (found == nullptr) return false;
  EntryBlock& block = *found;
  const std::uint32_t extra = ExtraIndexOf(block, local);
  if (extra == block.ExtraCount()) return false;
  const bool owns = OwnsItsBytes(block.extra_pool_bytes, block.extra_offsets, block.extra_lengths,
                                 block.extra_buffers, extra);
  ReplaceText(ExtraOf(block, extra), owns, block.extra_lengths, block.extra_offsets, extra,
              block.extra_buffers, block.ExtraCount(), bytes, byte_length);
  return true;
}

bool FastArray::EntryTexts(EntryNumber number, ByteView* key, ByteView* value,
                           ByteView* extra) const {
  const EntryBlock* found = nullptr;
  std::uint32_t local = 0;
  if (!LocateLive(number, &found, &local)) return false;
  auto& block = const_cast<EntryBlock&>(*found);
  if (key != nullptr) {
    *key = block.has_keys ? ByteView{KeyOf(block, local), block.key_lengths[local]} : ByteView{};
  }
  if (value != nullptr) *value = ByteView{ValueOf(block, local), block.value_lengths[local]};
  if (extra != nullptr) {
    const std::uint32_t index = ExtraIndexOf(block, local);
    *extra = index == block.ExtraCount()
                 ? ByteView{}
                 : ByteView{ExtraOf(block, index), block.extra_lengths[index]};
  }
  return true;
}

EntryBlock& FastArray::PrepareBlockSlot() {
  current_ = -1;
  pending_ = std::make_unique<EntryBlock>();
  return *pending_;
}

void FastArray::DropPendingBlock() noexcept { pending_.reset(); }

bool FastArray::ReplaceDuplicate(const unsigned char* key, std::uint32_t key_length,
                                 const unsigned char* value, std::uint32_t value_bytes) {
  const EntryNumber number =
      index_.FindFirst(KeyIndex::FullHash(key, key_length), [&](EntryNumber candidate) {
        const EntryBlock* block = nullptr;
        std::uint32_t local = 0;
        if (!LocateLive(candidate, &block, &local) || !block->has_keys) return false;
        if (block->key_lengths[local] != key_length) return false;
        return key_length == 0 || std::memcmp(KeyOf(*block, local), key, key_length) == 0;
      });
  return number != kNoEntry && SetValue(value, value_bytes, number);
}

void FastArray::FinishPendingBlock(const std::vector<std::uint32_t>& indexed_locals) {
  if (pending_ == nullptr) return;
  if (pending_->live == 0 || pending_->count == 0) {
    pending_.reset();
    return;
  }
  const EntryNumber base = total_;
  const EntryBlock& block = *pending_;
  // A block without keys has entries that no key finds: nothing to index.
  const std::size_t indexed = block.has_keys ? indexed_locals.size() : 0;
  // Hashed in key order, which reads the key pool front to back; the listed
  // order (by bucket) would jump about in it.
  BlockArray<std::uint32_t> hashes;
  if (indexed != 0) {
    hashes.resize(block.count);
    for (std::uint32_t local = 0; local < block.count; ++local) {
      hashes[local] = KeyIndex::FullHash(KeyOf(block, local), block.key_lengths[local]);
    }
    index_.ReserveMore(indexed);
  }
  ReserveMore(blocks_, 1);
  ReserveMore(bases_, 1);
  // Nothing below allocates.
  index_.InsertBatch(indexed, [&](std::size_t i) {
    const std::uint32_t local = indexed_locals[i];
    return KeyIndex::Item{hashes[local], base + local};
  });
  pending_->base = base;
  total_ += pending_->count;
  live_ += pending_->live;
  AppendBlock(std::move(*pending_));
  pending_.reset();
}

bool FastArray::FindValueBytes(const unsigned char* key, std::uint32_t key_length,
                               ByteView* value) const noexcept {
  const EntryBlock* block = nullptr;
  std::uint32_t local = 0;
  if (FindHashed(KeyIndex::FullHash(key, key_length), key, key_length, &block, &local) ==
      kNoEntry) {
    return false;
  }
  if (block->has_keys && block->key_lengths[local] == 0) {
    *value = ByteView{};
    return true;
  }
  *value = ByteView{ValueOf(*block, local), block->value_lengths[local]};
  return true;
}

namespace {

// Marks (kNoEntry in `marks`) each entry of the block whose key an earlier
// entry of the block has, and gives that earlier entry the later value, as
// Add gives a stored key each new value. The bytes of the value it had stay
// unused in the pool. The key's bytes are read only for an equal hash: a
// table of the block's first entries, by hash, finds the earlier one.
void MergeRepeatedKeys(EntryBlock& block, const BlockArray<std::uint32_t>& hashes,
                       BlockArray<EntryNumber>& marks) {
  const std::uint32_t n = block.count;
  std::size_t table_size = 16;
  while (table_size / 2 < n) table_size *= 2;
  BlockArray<KeyIndex::Item> firsts(table_size, KeyIndex::Item{0, kNoEntry});
  const std::size_t mask = table_size - 1;
  // The table is met in random order: each slot is asked for a few entries
  // ahead, so that the misses overlap.
  constexpr std::uint32_t kAhead = 16;
  for (std::uint32_t local = 0; local < n; ++local) {
    if (local + kAhead < n) PrefetchForWrite(&firsts[hashes[local + kAhead] & mask]);
    const std::uint32_t hash = hashes[local];
    const std::uint32_t key_length = block.key_lengths[local];
    std::size_t slot = hash & mask;
    for (;; slot = (slot + 1) & mask) {
      const KeyIndex::Item& first = firsts[slot];
      if (first.number == kNoEntry) break;
      if (first.hash == hash && block.key_lengths[first.number] == key_length &&
          (key_length == 0 ||
           std::memcmp(KeyOf(block, first.number), KeyOf(block, local), key_length) == 0)) {
        break;
      }
    }
    if (firsts[slot].number == kNoEntry) {
      firsts[slot] = KeyIndex::Item{hash, local};
      continue;
    }
    const std::uint32_t first = firsts[slot].number;
    block.value_offsets.Set(first, block.value_offsets[local]);
    block.value_lengths.Set(first, block.value_lengths[local]);
    marks[local] = kNoEntry;
  }
}

// Closes the block's arrays up over the marked entries, in block order, and
// leaves in `marks[i]` the old local number of kept entry i (never ahead of
// i, so the array is rewritten in place). Returns the number kept.
std::uint32_t CloseUpOverMarked(EntryBlock& block, BlockArray<EntryNumber>& marks) noexcept {
  std::uint32_t kept = 0;
  for (std::uint32_t local = 0; local < block.count; ++local) {
    if (marks[local] == kNoEntry) continue;
    block.key_offsets.Set(kept, block.key_offsets[local]);
    block.key_lengths.Set(kept, block.key_lengths[local]);
    block.value_offsets.Set(kept, block.value_offsets[local]);
    block.value_lengths.Set(kept, block.value_lengths[local]);
    marks[kept++] = local;
  }
  return kept;
}

}  // namespace

bool FastArray::AddEach(const EntryBlock& block) {
  bool all = true;
  for (std::uint32_t local = 0; local < block.count; ++local) {
    all &= Add(KeyOf(block, local), block.key_lengths[local], ValueOf(block, local),
               block.value_lengths[local]) != kNoEntry;
  }
  return all;
}

// A key of the block that the store holds gives the stored entry the value,
// and its entry is marked; the marked ones stay as they are.
void FastArray::GiveStoredKeysTheirValues(const EntryBlock& block,
                                          const BlockArray<std::uint32_t>& hashes,
                                          BlockArray<EntryNumber>& marks) {
  for (std::uint32_t local = 0; local < block.count; ++local) {
    if (marks[local] == kNoEntry) continue;
    const EntryBlock* found = nullptr;
    std::uint32_t found_local = 0;
    const EntryNumber existing = FindHashed(hashes[local], KeyOf(block, local),
                                            block.key_lengths[local], &found, &found_local);
    if (existing == kNoEntry) continue;
    SetValue(ValueOf(block, local), block.value_lengths[local], existing);
    marks[local] = kNoEntry;
  }
}

bool FastArray::IndexFirstOfEachKey(EntryBlock& block, const BlockArray<std::uint32_t>& hashes,
                                    BlockArray<EntryNumber>& marks) noexcept {
  const std::uint32_t n = block.count;
  const EntryNumber base = total_;
  const std::size_t mask = index_.SlotArray().size() - 1;
  bool repeated = false;
  // The index is met in random order: each entry's home slot is asked for a
  // few entries ahead, so that the misses overlap.
  constexpr std::uint32_t kAhead = 16;
  for (std::uint32_t local = 0; local < n; ++local) {
    if (local + kAhead < n) PrefetchForWrite(&index_.SlotArray()[hashes[local + kAhead] & mask]);
    const std::uint32_t hash = hashes[local];
    const std::uint32_t key_length = block.key_lengths[local];
    const EntryNumber first = index_.FindFirst(hash, [&](EntryNumber number) {
      const std::uint32_t other = number - base;
      return block.key_lengths[other] == key_length &&
             (key_length == 0 ||
              std::memcmp(KeyOf(block, other), KeyOf(block, local), key_length) == 0);
    });
    if (first == kNoEntry) {
      index_.InsertBatch(1, [&](std::size_t) { return KeyIndex::Item{hash, base + local}; });
      continue;
    }
    const std::uint32_t other = first - base;
    block.value_offsets.Set(other, block.value_offsets[local]);
    block.value_lengths.Set(other, block.value_lengths[local]);
    marks[local] = kNoEntry;
    repeated = true;
  }
  return !repeated;
}

void FastArray::TakeBlock(EntryBlock&& block, std::uint32_t count) {
  block.key_offsets.resize(count);  // no reallocation: only smaller
  block.key_lengths.resize(count);
  block.value_offsets.resize(count);
  block.value_lengths.resize(count);
  block.count = count;
  block.live = count;
  block.base = total_;
  current_ = -1;  // an open run-time block stays as it is, and Add opens a new one
  total_ += count;
  live_ += count;
  AppendBlock(std::move(block));
}

bool FastArray::AppendEntries(EntryBlock&& block, const BlockArray<std::uint32_t>& hashes,
                              std::size_t entries_to_come) {
  const std::uint32_t n = block.count;
  if (n == 0) return true;
  // Numbers would run out within the block: Add refuses entry by entry.
  if (n > (kNoEntry - 1) - total_) return AddEach(block);

  // Everything that allocates comes first, before the store changes; only
  // the values given to stored entries (SetValue) may allocate later.
  index_.Reserve(index_.Size() + n + entries_to_come);
  ReserveMore(blocks_, 1);
  ReserveMore(bases_, 1);
  BlockArray<EntryNumber> marks(n, 0);
  if (index_.Size() == 0) {
    // An empty index takes the keys as they come, under the numbers they
    // get when no key repeats: one pass, and no table of the block's own.
    if (IndexFirstOfEachKey(block, hashes, marks)) {
      TakeBlock(std::move(block), n);
      return true;
    }
    // A repeat moves the numbers after it: the index is made again, in the
    // room already reserved.
    index_.Clear();
  } else {
    // Repeats within the block first: the first entry of a key then
    // carries the last value, which the stored entry must end with too.
    MergeRepeatedKeys(block, hashes, marks);
    GiveStoredKeysTheirValues(block, hashes, marks);
  }
  const std::uint32_t kept = CloseUpOverMarked(block, marks);
  if (kept == 0) return true;

  // Nothing below allocates: the index and the block lists have room. The
  // kept entries get the next numbers in block order.
  const EntryNumber base = total_;
  index_.InsertBatch(kept, [&](std::size_t i) {
    return KeyIndex::Item{hashes[marks[i]], base + static_cast<EntryNumber>(i)};
  });
  TakeBlock(std::move(block), kept);
  return true;
}

}  // namespace varnel_private
