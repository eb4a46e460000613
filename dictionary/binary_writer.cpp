#include "dictionary/binary_writer.h"

#include <cstdint>
#include <cstring>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

#include "dictionary/binary_loader.h"
#include "dictionary/key_hash.h"

namespace varnel_private {

namespace {

constexpr std::size_t kMaxText = FastArray::kMaxTextBytes;

class Output {
 public:
  explicit Output(bool big) : big_(big) {}
  void U8(std::uint8_t v) { bytes_.push_back(static_cast<char>(v)); }
  void U16(std::uint32_t v) {
    if (big_) {
      U8(static_cast<std::uint8_t>(v >> 8));
      U8(static_cast<std::uint8_t>(v));
    } else {
      U8(static_cast<std::uint8_t>(v));
      U8(static_cast<std::uint8_t>(v >> 8));
    }
  }
  void U32(std::uint32_t v) {
    if (big_) {
      U16(v >> 16);
      U16(v & 0xFFFFu);
    } else {
      U16(v & 0xFFFFu);
      U16(v >> 16);
    }
  }
  void Raw(std::string_view s) { bytes_.append(s.data(), s.size()); }
  void Units(const std::u16string& s) {
    for (const char16_t unit : s) U16(unit);
  }
  const std::string& Bytes() const { return bytes_; }

 private:
  bool big_;
  std::string bytes_;
};

std::uint32_t U32Of(std::size_t n) { return static_cast<std::uint32_t>(n); }

}  // namespace

bool WriteBinaryDictionary(std::ostream& out, const std::vector<BinaryEntry>& entries,
                           const BinaryWriteOptions& options) {
  // Equal keys: one entry, at the first one's place, with the last value.
  std::vector<const BinaryEntry*> unique;
  std::unordered_map<std::string_view, std::size_t> position;
  for (const BinaryEntry& entry : entries) {
    if (entry.key.empty() || entry.key.size() > kMaxText || entry.value.size() * 2 > kMaxText ||
        (entry.extra && entry.extra->size() * 2 > kMaxText)) {
      return false;
    }
    const auto [it, added] = position.emplace(entry.key, unique.size());
    if (added) {
      unique.push_back(&entry);
    } else {
      unique[it->second] = &entry;
    }
  }
  const std::uint32_t count = U32Of(unique.size());
  std::vector<std::vector<std::uint32_t>> buckets(kKeyBuckets);
  std::uint64_t key_pool = 0;
  std::uint64_t value_pool = 0;
  std::uint64_t extra_pool = 0;
  std::uint32_t extras = 0;
  for (std::uint32_t i = 0; i < count; ++i) {
    const BinaryEntry& e = *unique[i];
    buckets[KeyHash(reinterpret_cast<const unsigned char*>(e.key.data()), U32Of(e.key.size()))]
        .push_back(i);
    key_pool += e.key.size();
    value_pool += 2 * e.value.size();
    if (e.extra) {
      extra_pool += 2 * e.extra->size();
      ++extras;
    }
  }
  if (key_pool > UINT32_MAX || value_pool > UINT32_MAX || extra_pool > UINT32_MAX) return false;

  Output o(options.order == ByteOrder::kBigEndian);
  o.Raw(std::string_view(kBinarySignature, kBinarySignatureLength));
  o.U8(2);
  o.U8(7);
  o.U8(0);
  o.U8(options.order == ByteOrder::kBigEndian ? 1 : 0);
  o.U32(U32Of(options.header_text.size()));
  o.Raw(options.header_text);
  std::uint32_t records = 0;
  for (const auto& b : buckets) records += b.empty() ? 0u : 1u;
  o.U32(0);  // base: stand-alone
  o.U8('Y');
  o.U32(count);
  o.U32(count);  // live: every key is non-empty
  o.U32(records);
  o.U32(static_cast<std::uint32_t>(key_pool));
  o.U32(static_cast<std::uint32_t>(value_pool));
  std::uint32_t offset = 0;
  for (const BinaryEntry* e : unique) {
    o.U32(offset);
    offset += U32Of(e->key.size());
  }
  for (const BinaryEntry* e : unique) o.U16(U32Of(e->key.size()));
  offset = 0;
  for (const BinaryEntry* e : unique) {
    o.U32(offset);
    offset += U32Of(2 * e->value.size());
  }
  for (const BinaryEntry* e : unique) o.U16(U32Of(2 * e->value.size()));
  for (const BinaryEntry* e : unique) o.Raw(e->key);
  for (const BinaryEntry* e : unique) o.Units(e->value);
  for (std::uint32_t b = 0; b < kKeyBuckets; ++b) {
    if (!buckets[b].empty()) o.U16(b);
  }
  for (const auto& b : buckets) {
    if (!b.empty()) o.U32(U32Of(b.size()));
  }
  for (const auto& b : buckets) {
    for (const std::uint32_t local : b) o.U32(local);
  }
  o.U32(extras);
  if (extras > 0) {
    o.U32(static_cast<std::uint32_t>(extra_pool));
    for (std::uint32_t i = 0; i < count; ++i) {
      if (unique[i]->extra) o.U32(i);
    }
    offset = 0;
    for (const BinaryEntry* e : unique) {
      if (!e->extra) continue;
      o.U32(offset);
      offset += U32Of(2 * e->extra->size());
    }
    for (const BinaryEntry* e : unique) {
      if (e->extra) o.U16(U32Of(2 * e->extra->size()));
    }
    for (const BinaryEntry* e : unique) {
      if (e->extra) o.Units(*e->extra);
    }
  }
  out.write(o.Bytes().data(), static_cast<std::streamsize>(o.Bytes().size()));
  return static_cast<bool>(out);
}

namespace {

std::u16string UnitsOf(const unsigned char* bytes, std::size_t byte_length) {
  std::u16string units(byte_length / 2, u'\0');
  for (std::size_t i = 0; i < units.size(); ++i) {
    // Stored in machine order.
    std::memcpy(&units[i], bytes + 2 * i, 2);
  }
  return units;
}

}  // namespace

std::vector<BinaryEntry> CollectEntries(const DictionaryTable& table) {
  std::vector<BinaryEntry> entries;
  if (table.IsBlockMode()) {
    const FastArray& store = table.Blocks();
    for (EntryNumber n = 0; n < store.Total(); ++n) {
      ByteView key;
      ByteView value;
      ByteView extra;
      if (!store.EntryTexts(n, &key, &value, &extra) || key.data == nullptr) continue;
      if (store.Find(key.data, key.size) != n) continue;  // shadowed by an earlier entry
      BinaryEntry entry;
      entry.key.assign(reinterpret_cast<const char*>(key.data), key.size);
      entry.value = UnitsOf(value.data, value.size);
      if (extra.data != nullptr) entry.extra = UnitsOf(extra.data, extra.size);
      entries.push_back(std::move(entry));
    }
    return entries;
  }
  for (std::uint32_t b = 0; b < kKeyBuckets; ++b) {
    std::unordered_set<std::string> seen;
    for (const HashItem* item = table.ChainHead(b); item != nullptr; item = item->Next()) {
      const auto* entry = dynamic_cast<const DictionaryEntry*>(item);
      if (entry == nullptr) continue;
      std::string key(reinterpret_cast<const char*>(entry->Data()), entry->Length());
      if (!seen.insert(key).second) continue;  // shadowed by the one in front
      entries.push_back(BinaryEntry{std::move(key),
                                    UnitsOf(entry->Value().Bytes(), entry->Value().ByteLength()),
                                    std::nullopt});
    }
  }
  return entries;
}

bool WriteBinaryDictionary(std::ostream& out, const DictionaryTable& table,
                           const BinaryWriteOptions& options) {
  return WriteBinaryDictionary(out, CollectEntries(table), options);
}

}  // namespace varnel_private
