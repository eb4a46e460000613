#include "dictionary/binary_writer.h"

#include <cstdint>
#include <cstring>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "dictionary/binary_loader.h"
#include "dictionary/key_hash.h"
#include "dictionary/key_index_trailer.h"
#include "dictionary/unit_scan.h"

namespace varnel_private {

namespace {

// Text lengths go out as 16-bit numbers, so every key, value and extra is held to this limit
// before anything is written.
constexpr std::size_t kMaxText = FastArray::kMaxTextBytes;

// Numbers and texts in the file's byte order, passed on to the stream in
// large pieces so that no copy of the whole file is ever held.
class Output {
 public:
  // Swapping is needed when file and machine disagree: a big-endian file on a little-endian host
  // gives true == true, a little-endian file there gives false == true.
  Output(std::ostream& out, bool big) : out_(out), big_(big), swap_(big == kHostIsLittleEndian) {
    bytes_.reserve(kPiece);
  }
  // Numbers go out byte by byte in the file's order, which the caller
  // chooses per file: the machine's own order never reaches the file.
  void U8(std::uint8_t v) {
    bytes_.push_back(static_cast<char>(v));
    if (bytes_.size() >= kPiece) Flush();
  }
  // Only the low 16 bits of v are kept, so callers pass lengths and bucket numbers that fit.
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
  // The whole block is appended before the size test, so the buffer can outgrow kPiece by the size
  // of one block.
  void Raw(const void* data, std::size_t size) {
    bytes_.append(static_cast<const char*>(data), size);
    if (bytes_.size() >= kPiece) Flush();
  }
  // UTF-16 units stored in machine order; an odd last byte is no unit and
  // is left out, as the sizes counted by UnitBytes leave it out.
  void Units(const ByteView& text) {
    // An odd last byte is dropped, just as UnitBytes does, so the bytes written agree with the
    // recorded lengths and offsets.
    const std::size_t size = text.size & ~std::uint32_t{1};
    if (!swap_) {
      Raw(text.data, size);
      return;
    }
    for (std::size_t i = 0; i < size; i += 2) {
      U8(text.data[i + 1]);
      U8(text.data[i]);
    }
  }
  // Must be called last: there is no flush on destruction, and stream errors are reported only
  // here.
  bool Finish() {
    Flush();
    return static_cast<bool>(out_);
  }

 private:
  // Large enough that the stream's per-call cost vanishes, small enough
  // that the writer's memory stays flat whatever the file's size.
  static constexpr std::size_t kPiece = std::size_t{1} << 20;
  void Flush() {
    out_.write(bytes_.data(), static_cast<std::streamsize>(bytes_.size()));
    bytes_.clear();
  }

  std::ostream& out_;
  bool big_;
  bool swap_;  // the file's order is not the machine's
  std::string bytes_;
};

std::uint32_t U32Of(std::uint64_t n) { return static_cast<std::uint32_t>(n); }
std::uint32_t UnitBytes(const ByteView& text) { return text.size & ~std::uint32_t{1}; }

ByteView ViewOf(const std::string& bytes) {
  return ByteView{reinterpret_cast<const unsigned char*>(bytes.data()),
                  static_cast<std::uint32_t>(bytes.size())};
}

// Sizes are checked before the views are made, so that none is cut short;
// data() is never null, so a present empty text stays present.
ByteView ViewOf(const std::u16string& units) {
  return ByteView{reinterpret_cast<const unsigned char*>(units.data()),
                  static_cast<std::uint32_t>(units.size() * sizeof(char16_t))};
}

}  // namespace

BinaryDictionaryWriter::BinaryDictionaryWriter(std::uint32_t count, BinaryEntrySource entries)
    : count_(count), entries_(std::move(entries)), buckets_(kKeyBuckets) {
  // One pass sizes everything the header states before any byte is written,
  // so that the file is written front to back in one go. An entry the
  // layout cannot hold (an empty key loads as a dead entry, lengths are
  // 16-bit, pool offsets 32-bit) makes the whole set unstorable: no file is
  // better than one that loads as something else.
  for (std::uint32_t i = 0; i < count_; ++i) {
    const BinaryEntryTexts e = entries_(i);
    // An empty key is refused because the file's live count is written equal to the entry count.
    // An extra with null data is absent, while one with data and size zero is present and counted.
    if (e.key.size == 0 || e.key.size > kMaxText || UnitBytes(e.value) > kMaxText ||
        (e.extra.data != nullptr && UnitBytes(e.extra) > kMaxText)) {
      // The buckets and totals are left partial here, and Write refuses to run once this flag is
      // false.
      storable_ = false;
      return;
    }
    // The index records list each entry under the sampled key hash, as every
    // reader of the layout expects; entry order within a bucket is kept.
    buckets_[KeyHash(e.key.data, e.key.size)].push_back(i);
    key_pool_ += e.key.size;
    value_pool_ += UnitBytes(e.value);
    if (e.extra.data != nullptr) {
      extra_pool_ += UnitBytes(e.extra);
      ++extras_;
    }
  }
  // The totals are 64-bit so that this test can see an overflow. Passing it means the 32-bit
  // running offsets in Write cannot wrap.
  if (key_pool_ > UINT32_MAX || value_pool_ > UINT32_MAX || extra_pool_ > UINT32_MAX) {
    storable_ = false;
  }
}

std::uint64_t BinaryFileSize(std::uint64_t header_text_bytes, std::uint64_t count,
                             std::uint64_t records, std::uint64_t key_pool,
                             std::uint64_t value_pool, std::uint64_t extras,
                             std::uint64_t extra_pool) noexcept {
  // Each term is one part of the layout, in the order Write puts them out.
  std::uint64_t size = kBinarySignatureLength + 4 + 4 + header_text_bytes + 4 + 1 + 5 * 4;
  // Each entry has an offset and a length for its key and again for its value. One entry with a
  // 3-byte key, a 4-byte value and no extra adds 12 + 3 + 4 = 19 bytes here.
  size += count * (4 + 2 + 4 + 2) + key_pool + value_pool;
  // Each non-empty bucket costs its number and its size, and each entry is listed once. The same
  // single entry adds 6 + 4 = 10 bytes.
  size += records * (2 + 4) + count * 4;
  size += 4;
  // The extras' count is always present, but their pool size, entry numbers, offsets and lengths
  // exist only when there is at least one.
  if (extras > 0) size += 4 + extras * (4 + 4 + 2) + extra_pool;
  return size;
}

std::uint64_t LargestBinaryDictionaryBytes() noexcept {
  constexpr std::uint64_t kMax32 = 0xFFFFFFFFu;
  // Every 32-bit field is at its maximum and every bucket is in use. A key index trailer is not
  // included.
  return BinaryFileSize(kMax32, kMax32, kKeyBuckets, kMax32, kMax32, kMax32, kMax32);
}

std::uint64_t BinaryDictionaryWriter::FileSize(const std::string& header_text,
                                               bool key_index) const {
  std::uint64_t records = 0;
  for (const auto& b : buckets_) records += b.empty() ? 0u : 1u;
  std::uint64_t size = BinaryFileSize(header_text.size(), count_, records, key_pool_, value_pool_,
                                      extras_, extra_pool_);
  if (key_index) size += KeyIndexTrailerSize(KeyIndex::SlotsFor(count_));
  return size;
}

std::vector<unsigned char> BinaryDictionaryWriter::KeyIndexTrailer(bool big) const {
  // The key arrays and listed numbers as a load holds them, and the index
  // the load would build from them into an empty store.
  std::vector<std::uint32_t> key_offsets(count_);
  std::vector<std::uint16_t> key_lengths(count_);
  std::vector<std::uint32_t> hashes(count_);
  std::vector<unsigned char> key_pool;
  key_pool.reserve(static_cast<std::size_t>(key_pool_));
  for (std::uint32_t i = 0; i < count_; ++i) {
    const ByteView key = entries_(i).key;
    key_offsets[i] = U32Of(key_pool.size());
    key_lengths[i] = static_cast<std::uint16_t>(key.size);
    hashes[i] = KeyIndex::FullHash(key.data, key.size);
    key_pool.insert(key_pool.end(), key.data, key.data + key.size);
  }
  std::vector<std::uint32_t> locals;
  locals.reserve(count_);
  // Joined in bucket order, the same order in which Write lists the entry numbers.
  for (const auto& b : buckets_) locals.insert(locals.end(), b.begin(), b.end());
  KeyIndex index;
  index.ReserveMore(locals.size());
  index.InsertBatch(locals.size(), [&](std::size_t i) {
    return KeyIndex::Item{hashes[locals[i]], locals[i]};
  });
  // This holds bare pointers into the vectors above, which must stay unchanged until the trailer
  // is encoded.
  IndexedKeys keys;
  keys.count = count_;
  keys.key_offsets = key_offsets.data();
  keys.key_lengths = key_lengths.data();
  keys.key_pool = key_pool.data();
  keys.key_pool_size = key_pool.size();
  keys.locals = locals.data();
  keys.local_count = locals.size();
  return EncodeKeyIndexTrailer(index, keys, big);
}

bool BinaryDictionaryWriter::Write(std::ostream& out, const BinaryWriteOptions& options) const {
  if (!storable_) return false;
  const bool big = options.order == ByteOrder::kBigEndian;
  Output o(out, big);
  // Header: signature, version 2.7, a zero byte and the byte-order marker,
  // then the header text with its length.
  o.Raw(kBinarySignature, kBinarySignatureLength);
  o.U8(2);
  o.U8(7);
  o.U8(0);
  o.U8(big ? 1 : 0);
  o.U32(U32Of(options.header_text.size()));
  o.Raw(options.header_text.data(), options.header_text.size());
  std::uint32_t records = 0;
  for (const auto& b : buckets_) records += b.empty() ? 0u : 1u;
  // One block holding every entry, laid out as the loader views it in place:
  // its counts, the four entry arrays, then the key and value pools.
  o.U32(0);   // base: stand-alone
  o.U8('Y');  // the block has keys
  o.U32(count_);
  o.U32(count_);  // live: every key is non-empty
  o.U32(records);
  o.U32(U32Of(key_pool_));
  o.U32(U32Of(value_pool_));
  std::uint32_t offset = 0;
  for (std::uint32_t i = 0; i < count_; ++i) {
    o.U32(offset);
    offset += entries_(i).key.size;
  }
  for (std::uint32_t i = 0; i < count_; ++i) o.U16(entries_(i).key.size);
  offset = 0;
  for (std::uint32_t i = 0; i < count_; ++i) {
    o.U32(offset);
    offset += UnitBytes(entries_(i).value);
  }
  for (std::uint32_t i = 0; i < count_; ++i) o.U16(UnitBytes(entries_(i).value));
  for (std::uint32_t i = 0; i < count_; ++i) {
    const ByteView key = entries_(i).key;
    o.Raw(key.data, key.size);
  }
  for (std::uint32_t i = 0; i < count_; ++i) o.Units(entries_(i).value);
  // Index records, for the taken buckets only: their numbers, their entry
  // counts, then each one's local entry numbers.
  for (std::uint32_t b = 0; b < kKeyBuckets; ++b) {
    if (!buckets_[b].empty()) o.U16(b);
  }
  for (const auto& b : buckets_) {
    if (!b.empty()) o.U32(U32Of(b.size()));
  }
  for (const auto& b : buckets_) {
    for (const std::uint32_t local : b) o.U32(local);
  }
  // Extra texts: their count, and when there are any, the pool size, the
  // owners (ascending, as lookups search them), offsets, lengths and pool.
  o.U32(extras_);
  if (extras_ > 0) {
    o.U32(U32Of(extra_pool_));
    for (std::uint32_t i = 0; i < count_; ++i) {
      if (entries_(i).extra.data != nullptr) o.U32(i);
    }
    offset = 0;
    for (std::uint32_t i = 0; i < count_; ++i) {
      const ByteView extra = entries_(i).extra;
      if (extra.data == nullptr) continue;
      o.U32(offset);
      offset += UnitBytes(extra);
    }
    for (std::uint32_t i = 0; i < count_; ++i) {
      const ByteView extra = entries_(i).extra;
      if (extra.data != nullptr) o.U16(UnitBytes(extra));
    }
    for (std::uint32_t i = 0; i < count_; ++i) {
      const ByteView extra = entries_(i).extra;
      if (extra.data != nullptr) o.Units(extra);
    }
  }
  if (options.key_index) {
    const std::vector<unsigned char> trailer = KeyIndexTrailer(big);
    o.Raw(trailer.data(), trailer.size());
  }
  return o.Finish();
}

bool WriteBinaryDictionary(std::ostream& out, const std::vector<BinaryEntry>& entries,
                           const BinaryWriteOptions& options) {
  // Equal keys: one entry, at the first one's place, with the last value.
  std::vector<const BinaryEntry*> unique;
  std::unordered_map<std::string_view, std::size_t> position;
  for (const BinaryEntry& entry : entries) {
    // Every entry is tested, even one that a later duplicate replaces, so a single oversized text
    // fails the whole write.
    if (entry.key.empty() || entry.key.size() > kMaxText || entry.value.size() * 2 > kMaxText ||
        (entry.extra && entry.extra->size() * 2 > kMaxText)) {
      return false;
    }
    // The map's views point into the caller's key strings, which stay put during the call. Keys a,
    // b, a with values 1, 2, 3 come out as a=3, b=2.
    const auto [it, added] = position.emplace(entry.key, unique.size());
    if (added) {
      unique.push_back(&entry);
    } else {
      unique[it->second] = &entry;
    }
  }
  const BinaryDictionaryWriter writer(
      static_cast<std::uint32_t>(unique.size()), [&unique](std::uint32_t i) {
        const BinaryEntry& e = *unique[i];
        return BinaryEntryTexts{ViewOf(e.key), ViewOf(e.value),
                                e.extra ? ViewOf(*e.extra) : ByteView{}};
      });
  return writer.Write(out, options);
}

// Gives entry numbers in rising order, keeping only those that a lookup of their own key leads
// back to.
std::vector<EntryNumber> ReachableEntries(const FastArray& store) {
  std::vector<EntryNumber> numbers;
  for (EntryNumber n = 0; n < store.Total(); ++n) {
    ByteView key;
    if (!store.EntryTexts(n, &key, nullptr, nullptr) || key.data == nullptr) continue;
    if (store.Find(key.data, key.size) != n) continue;  // shadowed by an earlier entry
    numbers.push_back(n);
  }
  return numbers;
}

BinaryEntryTexts StoredTexts(const FastArray& store, EntryNumber number) {
  BinaryEntryTexts texts;
  // The result is ignored, so callers should pass numbers known to hold an entry, such as those
  // from ReachableEntries.
  store.EntryTexts(number, &texts.key, &texts.value, &texts.extra);
  return texts;
}

namespace {

std::u16string UnitsOf(const unsigned char* bytes, std::size_t byte_length) {
  // An odd last byte is ignored: 5 bytes give 2 units.
  std::u16string units(byte_length / 2, u'\0');
  for (std::size_t i = 0; i < units.size(); ++i) {
    // Stored in machine order.
    units[i] = LoadUnaligned<char16_t>(bytes + 2 * i);
  }
  return units;
}

}  // namespace

// Copies the visible entries out of either storage form. Shadowed ones must be dropped here,
// because the merge in WriteBinaryDictionary keeps the last duplicate, whereas in a chain the
// front one counts.
std::vector<BinaryEntry> CollectEntries(const DictionaryTable& table) {
  std::vector<BinaryEntry> entries;
  if (table.IsBlockMode()) {
    const FastArray& store = table.Blocks();
    for (const EntryNumber n : ReachableEntries(store)) {
      const BinaryEntryTexts texts = StoredTexts(store, n);
      BinaryEntry entry;
      entry.key.assign(reinterpret_cast<const char*>(texts.key.data), texts.key.size);
      entry.value = UnitsOf(texts.value.data, texts.value.size);
      if (texts.extra.data != nullptr) entry.extra = UnitsOf(texts.extra.data, texts.extra.size);
      entries.push_back(std::move(entry));
    }
    return entries;
  }
  for (std::uint32_t b = 0; b < kKeyBuckets; ++b) {
    // Equal keys share a bucket, so the keys met in this chain are all that
    // can shadow one another.
    std::unordered_set<std::string> seen;
    for (const HashItem* item = table.ChainHead(b); item != nullptr; item = item->Next()) {
      const auto* entry = dynamic_cast<const DictionaryEntry*>(item);
      // Chain items of other types are passed over.
      if (entry == nullptr) continue;
      std::string key(reinterpret_cast<const char*>(entry->Data()), entry->Length());
      if (!seen.insert(key).second) continue;  // shadowed by the one in front
      // The set took its own copy of the key, so moving it is fine. Entries from chains carry no
      // extra, and their order follows the buckets.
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
