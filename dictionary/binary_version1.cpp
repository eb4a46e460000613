/*
 * Loads the two version-1 layouts, which differ in where lengths are kept: 1.0 puts each one
 * before its bytes, 1.5 gathers them in a table up front. Both loaders read and check their tables
 * first, then walk the records, calling Begin with the bucket and adding the entries one by one.
 * The sink turns them into chains for the node table or additions to the block store. A chain is
 * held back until the next Begin or the end of the load, so the sink has to be flushed before it
 * goes away.
 */
#include "dictionary/binary_version1.h"

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

#include "dictionary/code_page_conversion.h"
#include "dictionary/dictionary_entry.h"
#include "dictionary/key_hash.h"
#include "dictionary/wide_buffer.h"

namespace varnel_private {

namespace {

// Collects the entries of one version-1 record and stores them: a chain in
// front of the bucket's chain in node mode, additions to the block store in
// block mode.
class Version1Sink {
 public:
  // The total is taken before anything is added, so numbers from first_new_ up belong to entries
  // this file added.
  Version1Sink(DictionaryTable& table, std::uint8_t selector)
      : table_(table), selector_(selector), first_new_(table.Blocks().Total()) {}

  void Begin(std::uint32_t bucket) {
    // Flush links under the old bucket_, so it has to run before the new number is stored.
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
    // Say the store held 10 entries before this file. A key found at 12 came from this file, and
    // the repeat is dropped. One found at 4 is older and takes the new value once; replaced_ then
    // holds 4, and a further repeat is dropped too.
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
  // Runs on an early return and also when a failed conversion unwinds the loader, so the chain
  // collected so far is linked in both cases.
  ~FlushOnExit() { sink_.Flush(); }

 private:
  Version1Sink& sink_;
};

bool ReadSized(FieldReader& in, std::vector<unsigned char>* out, const char* length_what,
               const char* what) {
  std::uint32_t length = 0;
  return in.U32(&length, false, length_what) && in.ByteArray(out, length, what);
}

bool AddVersion1Entry(FieldReader& in, Version1Sink& sink, const std::vector<unsigned char>& key,
                      const std::vector<unsigned char>& value, std::uint64_t at) {
  if (sink.Add(key, value)) return true;
  return in.Corrupt("entry too large for the block store", at);
}

}  // namespace

// The body opens with pairs of bucket and position. Record i covers the bytes from positions[i] to
// positions[i + 1], so the last pair only closes the record before it, and its bucket is neither
// used nor checked.
bool LoadVersion10(FieldReader& in, DictionaryTable& table, std::uint8_t selector) {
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
  // Declared after the sink, so it is destroyed first and flushes a sink that still exists.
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
      // Positions serve as a running count; nothing seeks to them. In a record from 100 to 130, an
      // entry with a 3-byte key and a 19-byte value adds 8 for its two length fields, 30 in all,
      // and ends the record.
      position += 8 + std::uint64_t{key.size()} + value.size();
    }
  }
  return true;
}

// The record ends count slots of the length table, two to an entry: key, then value. Ends of 4, 4
// and 6 give record 0 two entries, record 1 none and record 2 one.
bool LoadVersion15(FieldReader& in, DictionaryTable& table, std::uint8_t selector) {
  std::uint32_t record_count = 0;
  std::vector<std::uint32_t> ends;
  if (!in.U32(&record_count, false, "record count")) return false;
  const std::uint64_t ends_at = in.offset();
  if (!in.Array(&ends, record_count, false, "record ends")) return false;
  if (record_count == 0) return true;
  std::uint32_t previous = 0;
  for (std::size_t i = 0; i < ends.size(); ++i) {
    // Even ends keep lengths[slot + 1] inside the table. Ends that never fall make ends.back() the
    // largest, and that is the size the length table is read with.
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

}  // namespace varnel_private
