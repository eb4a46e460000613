// The store behind one dictionary: a node table of hash chains and a block
// store, one of them active according to the store version.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "dictionary/dictionary_entry.h"
#include "dictionary/fast_array.h"
#include "dictionary/hash_item.h"
#include "dictionary/key_hash.h"
#include "dictionary/ref_ptr.h"
#include "dictionary/value_ref.h"
#include "platform/text.h"

namespace varnel_private {

// UTF-16 text borrowed from a store.
struct UnitsView {
  const platform::utf16_char* units = nullptr;
  std::uint32_t count = 0;
};

class DictionaryTable {
 public:
  // Store version of block mode; a major below 2 means node mode.
  static constexpr std::uint8_t kBlockMajor = 2;
  static constexpr std::uint8_t kBlockMinor = 7;

  explicit DictionaryTable(bool block_mode);
  DictionaryTable(const DictionaryTable&) = delete;
  DictionaryTable& operator=(const DictionaryTable&) = delete;
  ~DictionaryTable();

  // --- Node table. ---------------------------------------------------------
  // Puts the item at the front of its chain; returns the bucket. No duplicate
  // check.
  std::uint32_t Insert(std::unique_ptr<HashItem> item);
  // First item of the probe's chain equal to it, or null; sets the cursor.
  HashItem* Find(const HashItem& probe);
  // Unlinks and returns the item that Find(probe) gives.
  std::unique_ptr<HashItem> Remove(const HashItem& probe);
  std::uint32_t Count() const noexcept;
  HashItem* ChainHead(std::uint32_t bucket) const noexcept { return heads_[bucket]; }
  // Links the items, in order, in front of the bucket's chain.
  void PrependChain(std::uint32_t bucket, std::unique_ptr<HashItem>* items, std::size_t count);

  // --- The active store. ---------------------------------------------------
  bool IsBlockMode() const noexcept { return major_ >= kBlockMajor; }
  // Adds the entry, replacing the value of an existing equal key. False (and
  // nothing changed) when block mode refuses a key or value over 65535 bytes.
  bool AddEntry(const unsigned char* key, std::uint32_t key_length,
                const platform::utf16_char* value, std::uint32_t value_chars);
  bool AddEntry(const char* key, std::uint32_t key_length, const platform::utf16_char* value,
                std::uint32_t value_chars);
  // The key's value, or nullopt when absent. Block mode hands out a fresh
  // copy, node mode shares the entry's buffer.
  std::optional<ValueRef> Lookup(const unsigned char* key, std::uint32_t key_length);
  std::optional<ValueRef> Lookup(const char* key, std::uint32_t key_length);
  // The key's value read where it is stored, without a handle or a copy:
  // false when absent. The units stay valid until the table changes; a value
  // stored at an odd byte address is copied into `scratch` first.
  bool LookupUnits(const char* key, std::uint32_t key_length, UnitsView* value,
                   std::vector<platform::utf16_char>& scratch);
  std::uint32_t EntryCount() const noexcept;

  bool IsLoaded() const noexcept { return loaded_; }
  // Only ever clears the flag.
  void MarkNotLoaded() noexcept { loaded_ = false; }

  std::uint8_t StoreMajor() const noexcept { return major_; }
  std::uint8_t StoreMinor() const noexcept { return minor_; }
  void SetStoreVersion(std::uint8_t major, std::uint8_t minor) noexcept {
    major_ = major;
    minor_ = minor;
  }

  // Header text of a version-2 binary file (NUL-terminated), or null.
  const char* HeaderText() const noexcept { return header_ ? header_->c_str() : nullptr; }
  void SetHeaderText(std::string text) { header_ = std::move(text); }

  FastArray& Blocks() noexcept { return *blocks_; }
  const FastArray& Blocks() const noexcept { return *blocks_; }

  // Find cursor, for tests: bucket of the last find and the item before the
  // one found (null when it heads its chain).
  std::uint32_t CursorBucket() const noexcept { return cursor_bucket_; }
  HashItem* CursorPrevious() const noexcept { return cursor_previous_; }

 private:
  HashItem* heads_[kKeyBuckets] = {};
  std::uint32_t cursor_bucket_ = 0;
  HashItem* cursor_previous_ = nullptr;
  bool loaded_ = true;
  RefPtr<FastArray> blocks_;
  std::uint8_t major_;
  std::uint8_t minor_;
  std::optional<std::string> header_;
};

}  // namespace varnel_private
