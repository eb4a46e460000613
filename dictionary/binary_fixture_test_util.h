// Builds binary dictionary files from entries for tests: the layout's fields
// are made from the entries and can be changed before serialising, so tests
// state entries (and the one field they damage), not bytes.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "dictionary/binary_loader.h"
#include "dictionary/key_hash.h"

namespace varnel_private::fixture {

// Low byte first whatever the host's order: U+20AC becomes AC 20.
inline std::string Utf16Le(const std::u16string& s) {
  std::string out;
  for (const char16_t c : s) {
    out.push_back(static_cast<char>(c & 0xFF));
    out.push_back(static_cast<char>(c >> 8));
  }
  return out;
}

inline std::uint32_t BucketOf(const std::string& key) {
  return KeyHash(reinterpret_cast<const unsigned char*>(key.data()),
                 static_cast<std::uint32_t>(key.size()));
}

// Append-only buffer whose calls chain. The byte order chosen at construction governs U16, U32 and
// Units; U8 and Raw ignore it.
class Bytes {
 public:
  explicit Bytes(bool big = false) : big_(big) {}
  Bytes& U8(std::uint32_t v) {
    s_.push_back(static_cast<char>(v & 0xFF));
    return *this;
  }
  // U8 masks its argument, so bits above the low 16 are dropped. 0x1234 gives 12 34 in big order
  // and 34 12 in little.
  Bytes& U16(std::uint32_t v) { return big_ ? U8(v >> 8).U8(v) : U8(v).U8(v >> 8); }
  // Swapping the halves here and the bytes in U16 gives the full order: 0x01020304 is written 04
  // 03 02 01 in little order.
  Bytes& U32(std::uint32_t v) { return big_ ? U16(v >> 16).U16(v) : U16(v).U16(v >> 16); }
  Bytes& Raw(const std::string& b) {
    s_ += b;
    return *this;
  }
  Bytes& Units(const std::u16string& u) {
    for (const char16_t c : u) U16(c);
    return *this;
  }
  std::string str() const { return s_; }

 private:
  bool big_;
  std::string s_;
};

// Made of single bytes only, so it reads the same in either byte order and version 2 can share it.
inline std::string Header(std::uint32_t major, std::uint32_t minor, std::uint32_t selector = 0) {
  return Bytes()
      .Raw(std::string(kBinarySignature, kBinarySignatureLength))
      .U8(major)
      .U8(minor)
      .U8(selector)
      .str();
}

// --- Version 1 -------------------------------------------------------------

struct V1Entry {
  std::string key;
  std::string value;  // stored bytes: UTF-16LE with selector 0, multibyte otherwise
  std::optional<std::uint32_t> bucket;  // default: the key's hash
};

// Records in bucket order; entries of a bucket in the given order.
inline std::map<std::uint32_t, std::vector<V1Entry>> ByBucket(const std::vector<V1Entry>& entries) {
  // The map iterates in ascending bucket number, which fixes the order of the records in the file.
  std::map<std::uint32_t, std::vector<V1Entry>> records;
  for (const V1Entry& e : entries) records[e.bucket.value_or(BucketOf(e.key))].push_back(e);
  return records;
}

// Builds the record table and the entry area side by side. A record stores only where its entries
// start; the reader takes the next record's position as their end.
inline std::string Version10(const std::vector<V1Entry>& entries, std::uint32_t selector = 0) {
  const auto records = ByBucket(entries);
  Bytes body;
  std::string area;
  // One more than the buckets, for the closing record; with no entries the count is 1 and the
  // reader stops there.
  body.U16(static_cast<std::uint32_t>(records.size() + 1));
  std::uint32_t position = 1000;  // positions need only be consistent
  for (const auto& [bucket, list] : records) {
    body.U16(bucket).U32(position);
    for (const V1Entry& e : list) {
      area += Bytes()
                  .U32(static_cast<std::uint32_t>(e.key.size()))
                  .Raw(e.key)
                  .U32(static_cast<std::uint32_t>(e.value.size()))
                  .Raw(e.value)
                  .str();
      // The 8 is the two 32-bit length fields: a 2-byte key with a 4-byte value moves the position
      // from 1000 to 1014. The reader advances by the same sum, so a mismatch would end a record
      // at the wrong entry.
      position += static_cast<std::uint32_t>(8 + e.key.size() + e.value.size());
    }
  }
  // Closes the last real record; its bucket number is never used by the reader.
  body.U16(0).U32(position);
  return Header(1, 0, selector) + body.str() + area;
}

// `lengths` alternates key and value lengths, `ends` holds running totals into it, and `buckets`
// runs parallel to `ends`.
struct V15Fields {
  std::vector<std::uint32_t> ends;
  std::vector<std::uint32_t> lengths;
  std::vector<std::uint32_t> buckets;
  std::string entry_bytes;
  std::uint32_t selector = 0;
};

inline V15Fields Version15Fields(const std::vector<V1Entry>& entries, std::uint32_t selector = 0) {
  V15Fields f;
  f.selector = selector;
  for (const auto& [bucket, list] : ByBucket(entries)) {
    for (const V1Entry& e : list) {
      f.lengths.push_back(static_cast<std::uint32_t>(e.key.size()));
      f.lengths.push_back(static_cast<std::uint32_t>(e.value.size()));
      f.entry_bytes += e.key + e.value;
    }
    // Counts lengths, not entries: buckets of two entries and one entry give ends 4 and 6. The
    // reader refuses odd or descending ends.
    f.ends.push_back(static_cast<std::uint32_t>(f.lengths.size()));
    f.buckets.push_back(bucket);
  }
  return f;
}

// The record count is taken from `ends` at this point, while the other arrays are written at their
// own sizes; resizing one alone shifts what the reader sees in the later fields.
inline std::string Serialise(const V15Fields& f) {
  Bytes b;
  b.U32(static_cast<std::uint32_t>(f.ends.size()));
  for (const auto v : f.ends) b.U32(v);
  for (const auto v : f.lengths) b.U32(v);
  for (const auto v : f.buckets) b.U16(v);
  return Header(1, 5, f.selector) + b.Raw(f.entry_bytes).str();
}

inline std::string Version15(const std::vector<V1Entry>& entries, std::uint32_t selector = 0) {
  return Serialise(Version15Fields(entries, selector));
}

// --- Version 2 -------------------------------------------------------------

struct V2Entry {
  std::string key;
  std::u16string value;
  std::optional<std::u16string> extra;
};

// Counts and pool sizes are kept apart from the arrays they describe, so a test can make them
// disagree. Offsets, lengths and pool sizes are in bytes, also for the UTF-16 pools.
struct V2Fields {
  std::uint32_t minor = 7;
  bool big = false;
  std::string header_text;
  // Zero is accepted for any store; another value must equal the entries already there, unless the
  // store is empty.
  std::uint32_t base = 0;
  char keys_flag = 'Y';
  std::uint32_t count = 0;
  // The loader reads this but recomputes it from the key lengths.
  std::uint32_t live = 0;
  std::uint32_t record_count = 0;
  std::uint32_t key_pool_size = 0;
  std::uint32_t value_pool_size = 0;
  std::vector<std::uint32_t> key_offsets, key_lengths, value_offsets, value_lengths;
  std::string key_pool;
  std::u16string value_pool;
  std::vector<std::uint32_t> buckets, record_sizes, record_entries;
  std::uint32_t extra_count = 0;
  std::uint32_t extra_pool_size = 0;
  std::vector<std::uint32_t> extra_owners, extra_offsets, extra_lengths;
  std::u16string extra_pool;
};

inline V2Fields Version2Fields(const std::vector<V2Entry>& entries) {
  V2Fields f;
  std::map<std::uint32_t, std::vector<std::uint32_t>> records;
  for (std::uint32_t i = 0; i < entries.size(); ++i) {
    const V2Entry& e = entries[i];
    f.key_offsets.push_back(static_cast<std::uint32_t>(f.key_pool.size()));
    f.key_lengths.push_back(static_cast<std::uint32_t>(e.key.size()));
    f.key_pool += e.key;
    // Doubled because the pool is counted in 16-bit units: values "ab" and "c" get offsets 0 and
    // 4, lengths 4 and 2.
    f.value_offsets.push_back(static_cast<std::uint32_t>(2 * f.value_pool.size()));
    f.value_lengths.push_back(static_cast<std::uint32_t>(2 * e.value.size()));
    f.value_pool += e.value;
    if (!e.key.empty()) ++f.live;
    // Index records list local entry numbers; entries with an empty key are listed too, though not
    // counted as live.
    records[BucketOf(e.key)].push_back(i);
    if (e.extra) {
      // Pushed in entry order, so the owners ascend strictly, as the loader demands. An extra that
      // is present but empty still gets an owner, with length 0.
      f.extra_owners.push_back(i);
      f.extra_offsets.push_back(static_cast<std::uint32_t>(2 * f.extra_pool.size()));
      f.extra_lengths.push_back(static_cast<std::uint32_t>(2 * e.extra->size()));
      f.extra_pool += *e.extra;
    }
  }
  f.count = static_cast<std::uint32_t>(entries.size());
  // Entries that share a bucket form one record: locals 0 and 3 together give a record size of 2.
  for (const auto& [bucket, locals] : records) {
    f.buckets.push_back(bucket);
    f.record_sizes.push_back(static_cast<std::uint32_t>(locals.size()));
    f.record_entries.insert(f.record_entries.end(), locals.begin(), locals.end());
  }
  f.record_count = static_cast<std::uint32_t>(f.buckets.size());
  f.key_pool_size = static_cast<std::uint32_t>(f.key_pool.size());
  f.value_pool_size = static_cast<std::uint32_t>(2 * f.value_pool.size());
  f.extra_count = static_cast<std::uint32_t>(f.extra_owners.size());
  f.extra_pool_size = static_cast<std::uint32_t>(2 * f.extra_pool.size());
  return f;
}

// Writes the fields in the order the loader reads them, taking counts and sizes as they stand in
// the struct without checking them against the arrays.
inline std::string Serialise(const V2Fields& f) {
  Bytes b(f.big);
  b.Raw(Header(2, f.minor));
  // Minor 0 has no marker and is read as little-endian, so `big` fits only minor 1 and up.
  if (f.minor >= 1) b.U8(f.big ? 1 : 0);
  b.U32(static_cast<std::uint32_t>(f.header_text.size())).Raw(f.header_text);
  // Without keys, the key pool size, key arrays, key pool and index all go together, as the reader
  // skips them together; the record count is still written.
  const bool keys = f.keys_flag != 'N';
  b.U32(f.base)
      .U8(static_cast<unsigned char>(f.keys_flag))
      .U32(f.count)
      .U32(f.live)
      .U32(f.record_count);
  if (keys) b.U32(f.key_pool_size);
  b.U32(f.value_pool_size);
  if (keys) {
    for (const auto v : f.key_offsets) b.U32(v);
    for (const auto v : f.key_lengths) b.U16(v);
  }
  for (const auto v : f.value_offsets) b.U32(v);
  // Lengths are 16 bits wide: a value of 32768 units is 65536 bytes and would be stored as 0.
  for (const auto v : f.value_lengths) b.U16(v);
  if (keys) b.Raw(f.key_pool);
  b.Units(f.value_pool);
  if (keys) {
    for (const auto v : f.buckets) b.U16(v);
    for (const auto v : f.record_sizes) b.U32(v);
    for (const auto v : f.record_entries) b.U32(v);
  }
  b.U32(f.extra_count);
  // The reader stops at a zero count, so nothing may follow it.
  if (f.extra_count > 0) {
    b.U32(f.extra_pool_size);
    for (const auto v : f.extra_owners) b.U32(v);
    for (const auto v : f.extra_offsets) b.U32(v);
    for (const auto v : f.extra_lengths) b.U16(v);
    b.Units(f.extra_pool);
  }
  // No key index trailer is appended, so loading such a file makes the loader build the index
  // itself.
  return b.str();
}

inline std::string Version2(const std::vector<V2Entry>& entries, std::uint32_t minor = 7,
                            bool big = false) {
  V2Fields f = Version2Fields(entries);
  // Both can be set afterwards because no other field depends on them; byte order is applied only
  // on serialising.
  f.minor = minor;
  f.big = big;
  return Serialise(f);
}

}  // namespace varnel_private::fixture
