#include "dictionary/dictionary_table.h"

#include <cstring>
#include <new>
#include <utility>

namespace varnel_private {

namespace {

constexpr std::uint8_t kNodeMajor = 1;
constexpr std::uint8_t kNodeMinor = 0;

}  // namespace

DictionaryTable::DictionaryTable(bool block_mode)
    : blocks_(RefPtr<FastArray>::Make()),
      major_(block_mode ? kBlockMajor : kNodeMajor),
      minor_(block_mode ? kBlockMinor : kNodeMinor) {}

// Items do not own the next one in their chain: each chain is freed here,
// one item after another, so that no chain's length reaches the stack.
DictionaryTable::~DictionaryTable() {
  // The link is read before the delete, since it lives inside the item.
  for (HashItem*& head : heads_) {
    while (head != nullptr) {
      HashItem* next = head->Next();
      delete head;
      head = next;
    }
  }
}

// At the front: Find meets the newest item of a key first, so an item
// inserted over an equal one shadows it.
std::uint32_t DictionaryTable::Insert(std::unique_ptr<HashItem> item) {
  const std::uint32_t bucket = item->Hash(kKeyBuckets);
  item->SetNext(heads_[bucket]);
  heads_[bucket] = item.release();
  return bucket;
}

// The cursor keeps where the item was found, so that Remove unlinks it
// without walking the chain again.
HashItem* DictionaryTable::Find(const HashItem& probe) {
  cursor_bucket_ = probe.Hash(kKeyBuckets);
  // Stays null when the match is the bucket's head, which tells Remove to change heads_ instead of
  // a predecessor.
  cursor_previous_ = nullptr;
  for (HashItem* item = heads_[cursor_bucket_]; item != nullptr; item = item->Next()) {
    if (item->Equals(probe)) return item;
    cursor_previous_ = item;
  }
  return nullptr;
}

std::unique_ptr<HashItem> DictionaryTable::Remove(const HashItem& probe) {
  HashItem* item = Find(probe);
  if (item == nullptr) return nullptr;
  if (cursor_previous_ != nullptr) {
    cursor_previous_->SetNext(item->Next());
  } else {
    heads_[cursor_bucket_] = item->Next();
  }
  // The caller now owns the item, which must not keep a link into the chain.
  item->SetNext(nullptr);
  return std::unique_ptr<HashItem>(item);
}

std::uint32_t DictionaryTable::Count() const noexcept {
  std::uint32_t count = 0;
  for (const HashItem* head : heads_) {
    for (const HashItem* item = head; item != nullptr; item = item->Next()) ++count;
  }
  return count;
}

// Walks backwards so that the items keep their order: A, B, C put before X gives A, B, C, X.
// Neither the hash nor duplicates are checked, so the items must belong to this bucket and be
// non-null.
void DictionaryTable::PrependChain(std::uint32_t bucket, std::unique_ptr<HashItem>* items,
                                   std::size_t count) {
  if (count == 0) return;
  // From the last item back, so that items[0] ends at the front and the
  // items keep the order given.
  HashItem* head = heads_[bucket];
  for (std::size_t i = count; i-- > 0;) {
    items[i]->SetNext(head);
    head = items[i].release();
  }
  heads_[bucket] = head;
}

bool DictionaryTable::AddEntry(const unsigned char* key, std::uint32_t key_length,
                               const platform::utf16_char* value, std::uint32_t value_chars) {
  // Byte lengths are 32-bit: a longer value could not be held whatever the
  // memory, which the store reports as it reports running out of it.
  if (value_chars > UINT32_MAX / 2) throw std::bad_alloc();
  const auto* value_bytes = reinterpret_cast<const unsigned char*>(value);
  if (IsBlockMode()) {
    return blocks_->Add(key, key_length, value_bytes, 2 * value_chars) != kNoEntry;
  }
  // The probe borrows the caller's bytes; the entry copies them. The new
  // entry is made before the old one goes, so that running out of memory
  // leaves the old one in place.
  const ByteRunKey probe(key, key_length, false);
  // Built before the old entry is removed, so a failed allocation leaves the old value in place.
  auto entry = std::make_unique<DictionaryEntry>(probe, value_bytes, 2 * value_chars);
  Remove(probe);  // the unique_ptr result destroys the old entry
  Insert(std::move(entry));
  return true;
}

bool DictionaryTable::AddEntry(const char* key, std::uint32_t key_length,
                               const platform::utf16_char* value, std::uint32_t value_chars) {
  return AddEntry(reinterpret_cast<const unsigned char*>(key), key_length, value, value_chars);
}

std::optional<ValueRef> DictionaryTable::Lookup(const unsigned char* key,
                                                std::uint32_t key_length) {
  if (IsBlockMode()) {
    return blocks_->FindValue(key, key_length);
  }
  // Chains hold any HashItem; only entries carry a value.
  const ByteRunKey probe(key, key_length, false);
  // The cast gives null both for a missing key and for an item that is not a DictionaryEntry.
  const auto* entry = dynamic_cast<const DictionaryEntry*>(Find(probe));
  if (entry == nullptr) return std::nullopt;
  return entry->Value();
}

std::optional<ValueRef> DictionaryTable::Lookup(const char* key, std::uint32_t key_length) {
  return Lookup(reinterpret_cast<const unsigned char*>(key), key_length);
}

// On a miss *value is left untouched. Otherwise it is a view, not a copy: it points into the
// entry, the block store or scratch, and lasts no longer than the one it points into.
bool DictionaryTable::LookupUnits(const char* key, std::uint32_t key_length, UnitsView* value,
                                  std::vector<platform::utf16_char>& scratch) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(key);
  if (!IsBlockMode()) {
    const ByteRunKey probe(bytes, key_length, false);
    const auto* entry = dynamic_cast<const DictionaryEntry*>(Find(probe));
    if (entry == nullptr) return false;
    *value = UnitsView{entry->Value().Data(), entry->Value().CharCount()};
    return true;
  }
  ByteView stored;
  if (!blocks_->FindValueBytes(bytes, key_length, &stored)) return false;
  const std::uint32_t count = stored.size / 2;  // an odd last byte is no unit, as in ValueRef
  if (count == 0) {
    *value = UnitsView{};
    return true;
  }
  // The pools are byte arrays that hold units written as bytes; the units
  // are read in place where they are aligned, which a binary file's offsets
  // need not be.
  if (reinterpret_cast<std::uintptr_t>(stored.data) % alignof(platform::utf16_char) != 0) {
    scratch.resize(count);
    std::memcpy(scratch.data(), stored.data, std::size_t{count} * 2);
    *value = UnitsView{scratch.data(), count};
    return true;
  }
  *value = UnitsView{reinterpret_cast<const platform::utf16_char*>(stored.data), count};
  return true;
}

std::uint32_t DictionaryTable::EntryCount() const noexcept {
  // In node mode this walks every chain, so its cost grows with the table.
  return IsBlockMode() ? blocks_->LiveCount() : Count();
}

}  // namespace varnel_private
