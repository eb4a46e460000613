// The block store: entries in blocks of parallel arrays, indexed by 1021
// buckets of global entry numbers.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "dictionary/entry_block.h"
#include "dictionary/key_index.h"
#include "dictionary/ref_count_obj.h"
#include "dictionary/value_ref.h"

namespace varnel_private {

using EntryNumber = std::uint32_t;
constexpr EntryNumber kNoEntry = 0xFFFFFFFFu;

// A view of stored bytes; valid until the store changes.
struct ByteView {
  const unsigned char* data = nullptr;
  std::uint32_t size = 0;
};

class FastArray : public RefCountObj {
 public:
  static constexpr std::uint32_t kRunTimeBlockEntries = 100;
  // Key, value and extra lengths are 16-bit.
  static constexpr std::uint32_t kMaxTextBytes = 0xFFFF;

  FastArray();
  ~FastArray() override;

  // Block index holding the number, or -1.
  std::int32_t BlockOf(EntryNumber number) const noexcept;
  bool IsLive(EntryNumber number) const noexcept;

  // Global number of the key, or kNoEntry.
  EntryNumber Find(const unsigned char* key, std::uint32_t key_length) const noexcept;
  // Value(Find(key)) in one search; nullopt when Find gives kNoEntry.
  std::optional<ValueRef> FindValue(const unsigned char* key, std::uint32_t key_length) const;

  // Adds a new key, or gives an existing key the new value (and extra text).
  // Returns the entry's number, or kNoEntry when a text is over kMaxTextBytes
  // (nothing is changed then).
  EntryNumber Add(const unsigned char* key, std::uint32_t key_length, const unsigned char* value,
                  std::uint32_t value_bytes, const unsigned char* extra = nullptr,
                  std::uint32_t extra_bytes = 0);

  // A new copy of the entry's value; the empty value when there is none.
  ValueRef Value(EntryNumber number) const;
  // Copies the key and a terminating 0 into buffer; false when there is no
  // such live entry (buffer untouched) or the key does not fit (buffer[0] = 0
  // when capacity allows).
  bool KeyText(EntryNumber number, unsigned char* buffer, std::uint32_t capacity,
               std::uint32_t* out_length) const noexcept;
  // Replace a live entry's value or extra text: shorter ones in place, longer
  // ones into a buffer of their own. False for no such entry (or no extra
  // text), and for texts over kMaxTextBytes.
  bool SetValue(const unsigned char* bytes, std::uint32_t byte_length, EntryNumber number);
  bool SetExtra(const unsigned char* bytes, std::uint32_t byte_length, EntryNumber number);

  // Views of a live entry's texts; false when the number is not live. The
  // extra view is empty (null data) for an entry without an extra text.
  bool EntryTexts(EntryNumber number, ByteView* key, ByteView* value, ByteView* extra) const;

  std::uint32_t LiveCount() const noexcept { return live_; }
  std::uint32_t Total() const noexcept { return total_; }
  std::uint32_t BlockCount() const noexcept { return static_cast<std::uint32_t>(blocks_.size()); }
  std::int32_t CurrentBlock() const noexcept { return current_; }
  const EntryBlock& Block(std::uint32_t index) const { return blocks_[index]; }

  // --- For the binary loader. -------------------------------------------

  // A freshly initialised slot for a block read from a file. Any run-time
  // block is closed, so numbering stays consecutive across blocks.
  EntryBlock& PrepareBlockSlot();
  // Drops the pending slot and everything it holds.
  void DropPendingBlock() noexcept;
  // For a key of a block loaded over existing entries: the first live
  // entry with an equal key (none of the pending block is indexed yet) takes
  // the value; true when there was one.
  bool ReplaceDuplicate(const unsigned char* key, std::uint32_t key_length,
                        const unsigned char* value, std::uint32_t value_bytes);
  // Keeps the pending block when it has live entries: its base becomes
  // Total(), the listed local numbers (each below its count) enter the index
  // in order, and Total() and LiveCount() grow. Otherwise the block is
  // dropped and nothing is indexed.
  void FinishPendingBlock(const std::vector<std::uint32_t>& indexed_locals);

  // --- Lookups that read the stored texts in place. ---------------------

  // The key's value as stored (UTF-16 units in machine order, at any byte
  // address), valid until the store changes; false when the key is absent.
  // Only an empty key can match a dead entry, whose view is then empty (as
  // FindValue gives the empty value).
  bool FindValueBytes(const unsigned char* key, std::uint32_t key_length,
                      ByteView* value) const noexcept;

  // --- For the text loader. ---------------------------------------------

  // Takes a block of `block.count` entries (keys, values and their arrays
  // filled, no extra texts, no separate buffers, every text within
  // kMaxTextBytes) as Add would take them one after another: a key already
  // stored gives the stored entry the value, a key met again in the block
  // gives its first entry the later value, and the other entries get the
  // next numbers in block order. `hashes[i]` is KeyIndex::FullHash of entry
  // i's key. The index is sized for `entries_to_come` more entries too, so
  // that a load that comes in several blocks grows it once. False when some
  // entry was refused because the numbers ran out (as Add refuses it).
  bool AppendEntries(EntryBlock&& block, const BlockArray<std::uint32_t>& hashes,
                     std::size_t entries_to_come);

 private:
  EntryNumber FindLocated(const unsigned char* key, std::uint32_t key_length,
                          const EntryBlock** block, std::uint32_t* local) const noexcept;
  EntryNumber FindHashed(std::uint32_t hash, const unsigned char* key, std::uint32_t key_length,
                         const EntryBlock** block, std::uint32_t* local) const noexcept;
  bool Locate(EntryNumber number, const EntryBlock** block, std::uint32_t* local) const noexcept;
  bool LocateLive(EntryNumber number, const EntryBlock** block,
                  std::uint32_t* local) const noexcept;
  // The same, for a change: the block itself, or null.
  EntryBlock* Locate(EntryNumber number, std::uint32_t* local) noexcept;
  EntryBlock* LocateLive(EntryNumber number, std::uint32_t* local) noexcept;
  // The steps of AppendEntries.
  bool AddEach(const EntryBlock& block);
  // For an empty index: indexes each entry under total_ + its local number,
  // and gives the first entry of a repeated key the later value, marking
  // the repeat; true when no key repeated (otherwise the index holds numbers
  // that are not the entries').
  bool IndexFirstOfEachKey(EntryBlock& block, const BlockArray<std::uint32_t>& hashes,
                           BlockArray<EntryNumber>& marks) noexcept;
  // Appends the block with its first `count` entries, numbered from total_.
  void TakeBlock(EntryBlock&& block, std::uint32_t count);
  void GiveStoredKeysTheirValues(const EntryBlock& block, const BlockArray<std::uint32_t>& hashes,
                                 BlockArray<EntryNumber>& marks);
  EntryBlock& OpenRunTimeBlock();
  void AppendBlock(EntryBlock&& block);
  void CountFullBlocks() noexcept;

  std::int32_t current_ = -1;
  std::uint32_t total_ = 0;
  std::uint32_t live_ = 0;
  KeyIndex index_;
  std::vector<EntryBlock> blocks_;
  // Each block's base, searched instead of the blocks themselves.
  std::vector<EntryNumber> bases_;
  // Leading blocks that hold 100 entries each: the block of a number among
  // them is number / 100.
  std::size_t full_prefix_ = 0;
  std::unique_ptr<EntryBlock> pending_;
};

}  // namespace varnel_private
