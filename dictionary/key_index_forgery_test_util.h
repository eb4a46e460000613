// Key index trailers made by hand for tests: the index a load of a layout
// would build, a trailer over any slots with its checksum and digest made
// to fit (as anyone can make them), and whole files whose trailer, taken as
// it stands, would answer otherwise than the layout.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "dictionary/binary_fixture_test_util.h"
#include "dictionary/key_index.h"
#include "dictionary/key_index_trailer.h"

namespace varnel_private::fixture {

// The index that inserting `locals` (entries of the fixture's layout), in
// that order, into an empty index of the writer's size gives.
inline KeyIndex IndexOver(const V2Fields& f, const std::vector<std::uint32_t>& locals) {
  KeyIndex index;
  index.Reserve(locals.size());
  for (const std::uint32_t local : locals) {
    const auto* key =
        reinterpret_cast<const unsigned char*>(f.key_pool.data()) + f.key_offsets[local];
    index.Insert(KeyIndex::FullHash(key, f.key_lengths[local]), local);
  }
  return index;
}

// The index a load of the fixture's layout would build.
inline KeyIndex IndexOf(const V2Fields& f) { return IndexOver(f, f.record_entries); }

// A trailer in the fixture's byte order for its keys, with `index`'s slots
// or the given ones, its digest and checksum computed as a writer computes
// them.
inline std::string TrailerFor(const V2Fields& f, const KeyIndex& index,
                              const KeyIndex::Slots* slots = nullptr) {
  std::vector<std::uint16_t> key_lengths(f.key_lengths.begin(), f.key_lengths.end());
  IndexedKeys keys;
  keys.count = f.count;
  keys.key_offsets = f.key_offsets.data();
  keys.key_lengths = key_lengths.data();
  keys.key_pool = f.key_pool.data();
  keys.key_pool_size = f.key_pool.size();
  keys.locals = f.record_entries.data();
  keys.local_count = f.record_entries.size();
  std::vector<unsigned char> bytes = EncodeKeyIndexTrailer(index, keys, f.big);
  if (slots != nullptr) {
    const auto put = [big = f.big](unsigned char*& at, std::uint64_t v, int n) {
      for (int i = 0; i < n; ++i)
        *at++ = static_cast<unsigned char>(v >> (8 * (big ? n - 1 - i : i)));
    };
    unsigned char* at = bytes.data() + kKeyIndexHeadBytes;
    for (const KeyIndex::Item& slot : *slots) {
      put(at, slot.hash, 4);
      put(at, slot.number, 4);
    }
    put(at, KeyIndexChecksum(bytes.data(), bytes.data() + kKeyIndexHeadBytes, 8 * slots->size()),
        8);
  }
  return std::string(bytes.begin(), bytes.end());
}

// How a forged trailer makes `key` give the forged text instead of the
// genuine one.
enum class Forgery {
  kSecondOfTwo,  // both entries listed, the genuine one first; the index meets the other first
  kUnlisted,     // the forged entry listed by no index record; the index names it alone
};

// A file whose layout gives `key` the genuine text (with `others` beside it)
// and whose trailer passes every checksum but names the forged entry.
inline std::string ForgedIndexFile(const std::string& key, const std::u16string& genuine,
                                   const std::u16string& forged, Forgery how,
                                   std::vector<V2Entry> others = {}) {
  std::vector<V2Entry> layout = {{key, genuine, std::nullopt}, {key, forged, std::nullopt}};
  layout.insert(layout.end(), others.begin(), others.end());
  V2Fields f = Version2Fields(layout);
  std::vector<std::uint32_t> indexed = f.record_entries;
  if (how == Forgery::kUnlisted) {
    // Entry 1 leaves its record (the genuine entry shares it) and the index.
    const std::uint32_t bucket = BucketOf(key);
    for (std::size_t r = 0; r < f.buckets.size(); ++r) {
      if (f.buckets[r] == bucket) --f.record_sizes[r];
    }
    f.record_entries.erase(std::find(f.record_entries.begin(), f.record_entries.end(), 1u));
    indexed = f.record_entries;
    *std::find(indexed.begin(), indexed.end(), 0u) = 1u;
  } else {
    std::iter_swap(std::find(indexed.begin(), indexed.end(), 0u),
                   std::find(indexed.begin(), indexed.end(), 1u));
  }
  return Serialise(f) + TrailerFor(f, IndexOver(f, indexed));
}

}  // namespace varnel_private::fixture
