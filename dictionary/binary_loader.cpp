#include "dictionary/binary_loader.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <unordered_set>
#include <vector>

#include "dictionary/code_page_conversion.h"
#include "dictionary/dictionary_entry.h"
#include "dictionary/key_hash.h"
#include "dictionary/wide_buffer.h"

namespace varnel_private {

namespace {

bool MachineIsBigEndian() noexcept {
  const std::uint16_t probe = 1;
  unsigned char first = 0;
  std::memcpy(&first, &probe, 1);
  return first == 0;
}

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

// Reads with every read checked. When the stream can tell its size, no count
// from the file is trusted for an allocation beyond what is left; otherwise
// big reads go in chunks, so memory grows only with bytes actually read.
class Reader {
 public:
  explicit Reader(std::istream& in) : in_(in) {
    const std::istream::pos_type start = in_.tellg();
    if (start == std::istream::pos_type(-1)) return;
    in_.seekg(0, std::ios::end);
    const std::istream::pos_type end = in_.tellg();
    in_.seekg(start);
    if (end == std::istream::pos_type(-1) || !in_ || end < start) {
      in_.clear();
      in_.seekg(start);
      return;
    }
    remaining_ = static_cast<std::uint64_t>(end - start);
    known_ = true;
  }

  bool ok() const { return ok_; }

  bool Bytes(void* out, std::size_t n) {
    if (!ok_) return false;
    if (known_ && n > remaining_) return Fail();
    auto* dst = static_cast<char*>(out);
    while (n > 0) {
      const std::size_t chunk = std::min<std::size_t>(n, kChunk);
      in_.read(dst, static_cast<std::streamsize>(chunk));
      if (static_cast<std::size_t>(in_.gcount()) != chunk) return Fail();
      dst += chunk;
      n -= chunk;
      if (known_) remaining_ -= chunk;
    }
    return true;
  }

  bool U8(std::uint8_t* v) { return Bytes(v, 1); }
  bool U16(std::uint16_t* v, bool big) {
    unsigned char b[2];
    if (!Bytes(b, 2)) return false;
    *v = static_cast<std::uint16_t>(big ? (b[0] << 8) | b[1] : (b[1] << 8) | b[0]);
    return true;
  }
  bool U32(std::uint32_t* v, bool big) {
    unsigned char b[4];
    if (!Bytes(b, 4)) return false;
    *v = big ? (std::uint32_t{b[0]} << 24) | (std::uint32_t{b[1]} << 16) |
                   (std::uint32_t{b[2]} << 8) | b[3]
             : (std::uint32_t{b[3]} << 24) | (std::uint32_t{b[2]} << 16) |
                   (std::uint32_t{b[1]} << 8) | b[0];
    return true;
  }

  // Reads count bytes into out (replacing its content).
  template <typename Allocator>
  bool ByteArray(std::vector<unsigned char, Allocator>* out, std::uint64_t count) {
    out->clear();
    if (!Holds(count, 1)) return Fail();
    if (known_) {
      out->resize(static_cast<std::size_t>(count));
      return Bytes(out->data(), out->size());
    }
    while (count > 0) {
      const std::size_t chunk = static_cast<std::size_t>(std::min<std::uint64_t>(count, kChunk));
      const std::size_t at = out->size();
      out->resize(at + chunk);
      if (!Bytes(out->data() + at, chunk)) return false;
      count -= chunk;
    }
    return true;
  }

  // Reads count u16 or u32 values in bulk and brings them into machine order.
  // Without a known size the array grows one chunk at a time, as it is read.
  template <typename T, typename Allocator>
  bool Array(std::vector<T, Allocator>* out, std::uint64_t count, bool big) {
    static_assert(sizeof(T) == 2 || sizeof(T) == 4, "u16 or u32 arrays");
    out->clear();
    if (!Holds(count, sizeof(T))) return Fail();
    if (known_) {
      out->resize(static_cast<std::size_t>(count));
      if (!Bytes(out->data(), out->size() * sizeof(T))) return false;
    } else {
      constexpr std::size_t kChunkValues = kChunk / sizeof(T);
      while (count > 0) {
        const std::size_t chunk =
            static_cast<std::size_t>(std::min<std::uint64_t>(count, kChunkValues));
        const std::size_t at = out->size();
        out->resize(at + chunk);
        if (!Bytes(out->data() + at, chunk * sizeof(T))) return false;
        count -= chunk;
      }
    }
    if (big != MachineIsBigEndian()) SwapEach(*out);
    return true;
  }

 private:
  static constexpr std::size_t kChunk = 1 << 16;

  bool Holds(std::uint64_t count, std::size_t unit) const {
    if (count > std::numeric_limits<std::size_t>::max() / unit) return false;
    return !known_ || count * unit <= remaining_;
  }
  bool Fail() {
    ok_ = false;
    return false;
  }

  std::istream& in_;
  bool known_ = false;
  bool ok_ = true;
  std::uint64_t remaining_ = 0;
};

// Every offset plus its length inside a pool of `pool` bytes.
template <typename Offsets, typename Lengths>
bool WithinPool(const Offsets& offsets, const Lengths& lengths, std::size_t pool) {
  for (std::size_t i = 0; i < offsets.size(); ++i) {
    if (std::uint64_t{offsets[i]} + lengths[i] > pool) return false;
  }
  return true;
}

void SwapUnits(BlockArray<unsigned char>& pool) {
  for (std::size_t i = 0; i + 1 < pool.size(); i += 2) std::swap(pool[i], pool[i + 1]);
}

// Returns false when the file is damaged; the caller then clears the flag.
bool LoadVersion2(Reader& in, DictionaryTable& table, bool big) {
  std::uint32_t header_length = 0;
  std::vector<unsigned char> header;
  if (!in.U32(&header_length, big) || !in.ByteArray(&header, header_length)) return false;
  table.SetHeaderText(std::string(header.begin(), header.end()));

  FastArray& store = table.Blocks();
  EntryBlock& block = store.PrepareBlockSlot();
  block.swapped = big;
  const std::uint32_t existing = store.Total();
  std::uint32_t file_base = 0;
  if (!in.U32(&file_base, big)) return false;
  if (file_base != 0 && existing != 0 && file_base != existing) return false;

  std::uint8_t keys_flag = 0;
  std::uint32_t live = 0;
  std::uint32_t key_pool_size = 0;
  std::uint32_t value_pool_size = 0;
  if (!in.U8(&keys_flag) || !in.U32(&block.count, big) || !in.U32(&live, big) ||
      !in.U32(&block.record_count, big)) {
    return false;
  }
  block.has_keys = keys_flag != 'N';
  if (block.has_keys && !in.U32(&key_pool_size, big)) return false;
  if (!in.U32(&value_pool_size, big)) return false;
  // Numbers must stay below kNoEntry.
  if (std::uint64_t{existing} + block.count >= kNoEntry) return false;

  if (block.has_keys && (!in.Array(&block.key_offsets, block.count, big) ||
                         !in.Array(&block.key_lengths, block.count, big))) {
    return false;
  }
  if (!in.Array(&block.value_offsets, block.count, big) ||
      !in.Array(&block.value_lengths, block.count, big)) {
    return false;
  }
  if (block.has_keys && !in.ByteArray(&block.key_pool, key_pool_size)) return false;
  if (!in.ByteArray(&block.value_pool, value_pool_size)) return false;
  if (!WithinPool(block.key_offsets, block.key_lengths, block.key_pool.size()) ||
      !WithinPool(block.value_offsets, block.value_lengths, block.value_pool.size())) {
    return false;
  }
  if (big) SwapUnits(block.value_pool);

  std::vector<std::uint16_t> buckets;
  std::vector<std::uint32_t> record_sizes;
  std::vector<std::uint32_t> locals;
  if (block.has_keys) {
    if (!in.Array(&buckets, block.record_count, big) ||
        !in.Array(&record_sizes, block.record_count, big)) {
      return false;
    }
    std::uint64_t listed = 0;
    for (std::size_t r = 0; r < buckets.size(); ++r) {
      if (buckets[r] >= kKeyBuckets) return false;
      listed += record_sizes[r];
    }
    if (!in.Array(&locals, listed, big)) return false;
    for (const std::uint32_t local : locals) {
      if (local >= block.count) return false;
    }
  }

  std::uint32_t extra_count = 0;
  if (!in.U32(&extra_count, big)) return false;
  if (extra_count > 0) {
    std::uint32_t extra_pool_size = 0;
    if (!in.U32(&extra_pool_size, big) || !in.Array(&block.extra_owners, extra_count, big) ||
        !in.Array(&block.extra_offsets, extra_count, big) ||
        !in.Array(&block.extra_lengths, extra_count, big) ||
        !in.ByteArray(&block.extra_pool, extra_pool_size)) {
      return false;
    }
    if (!WithinPool(block.extra_offsets, block.extra_lengths, block.extra_pool.size())) {
      return false;
    }
    if (big) SwapUnits(block.extra_pool);
  }

  // The live count follows from the key lengths; the file's own is not
  // trusted, so that it cannot put the store's count out of step.
  (void)live;
  block.live = block.has_keys ? static_cast<std::uint32_t>(std::count_if(
                                    block.key_lengths.begin(), block.key_lengths.end(),
                                    [](std::uint16_t n) { return n != 0; }))
                              : block.count;

  // A stand-alone file over existing entries: its keys that already exist
  // give those entries their values and stay out of the index.
  if (file_base == 0 && existing != 0) {
    std::size_t kept = 0;
    for (const std::uint32_t m : locals) {
      const std::uint16_t key_length = block.key_lengths[m];
      if (key_length != 0 &&
          store.ReplaceDuplicate(block.key_pool.data() + block.key_offsets[m], key_length,
                                 block.value_pool.data() + block.value_offsets[m],
                                 block.value_lengths[m])) {
        block.key_lengths[m] = 0;
        block.value_lengths[m] = 0;
        --block.live;
        continue;
      }
      locals[kept++] = m;
    }
    locals.resize(kept);
  }
  store.FinishPendingBlock(locals);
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

bool ReadSized(Reader& in, std::vector<unsigned char>* out) {
  std::uint32_t length = 0;
  return in.U32(&length, false) && in.ByteArray(out, length);
}

bool LoadVersion10(Reader& in, DictionaryTable& table, std::uint8_t selector) {
  std::uint16_t record_count = 0;
  if (!in.U16(&record_count, false)) return false;
  std::vector<std::uint16_t> buckets(record_count);
  std::vector<std::uint32_t> positions(record_count);
  for (std::size_t i = 0; i < record_count; ++i) {
    if (!in.U16(&buckets[i], false) || !in.U32(&positions[i], false)) return false;
  }
  if (record_count < 2) return true;
  for (std::size_t i = 0; i + 1 < record_count; ++i) {
    if (buckets[i] >= kKeyBuckets) return false;
  }
  Version1Sink sink(table, selector);
  FlushOnExit flush(sink);
  std::uint64_t position = positions[0];
  std::vector<unsigned char> key;
  std::vector<unsigned char> value;
  for (std::size_t i = 0; i + 1 < record_count; ++i) {
    sink.Begin(buckets[i]);
    while (position < positions[i + 1]) {
      if (!ReadSized(in, &key) || !ReadSized(in, &value)) return false;
      if (!sink.Add(key, value)) return false;
      position += 8 + std::uint64_t{key.size()} + value.size();
    }
  }
  return true;
}

bool LoadVersion15(Reader& in, DictionaryTable& table, std::uint8_t selector) {
  std::uint32_t record_count = 0;
  std::vector<std::uint32_t> ends;
  if (!in.U32(&record_count, false) || !in.Array(&ends, record_count, false)) return false;
  if (record_count == 0) return true;
  std::uint32_t previous = 0;
  for (const std::uint32_t end : ends) {
    if (end % 2 != 0 || end < previous) return false;
    previous = end;
  }
  std::vector<std::uint32_t> lengths;
  std::vector<std::uint16_t> buckets;
  if (!in.Array(&lengths, ends.back(), false) || !in.Array(&buckets, record_count, false)) {
    return false;
  }
  for (const std::uint16_t bucket : buckets) {
    if (bucket >= kKeyBuckets) return false;
  }
  Version1Sink sink(table, selector);
  FlushOnExit flush(sink);
  std::vector<unsigned char> key;
  std::vector<unsigned char> value;
  std::uint32_t slot = 0;
  for (std::size_t i = 0; i < record_count; ++i) {
    sink.Begin(buckets[i]);
    while (slot < ends[i]) {
      if (!in.ByteArray(&key, lengths[slot]) || !in.ByteArray(&value, lengths[slot + 1])) {
        return false;
      }
      if (!sink.Add(key, value)) return false;
      slot += 2;
    }
  }
  return true;
}

}  // namespace

void LoadBinaryDictionary(std::istream& stream, DictionaryTable& table) {
  Reader in(stream);
  char signature[kBinarySignatureLength];
  std::uint8_t major = 0;
  std::uint8_t minor = 0;
  std::uint8_t selector = 0;
  if (!in.Bytes(signature, sizeof signature) || !in.U8(&major) || !in.U8(&minor) ||
      !in.U8(&selector)) {
    table.MarkNotLoaded();
    return;
  }
  const auto signed_major = static_cast<std::int8_t>(major);
  const auto signed_minor = static_cast<std::int8_t>(minor);
  bool ok = true;
  if (signed_major == 2 && signed_minor >= 0) {
    bool big = false;
    if (signed_minor >= 1) {
      std::uint8_t marker = 0;
      ok = in.U8(&marker);
      big = (marker & 1u) != 0;
    }
    ok = ok && LoadVersion2(in, table, big);
    table.Blocks().DropPendingBlock();  // a refused block leaves nothing behind
  } else if (major == 1 && minor == 5) {
    ok = LoadVersion15(in, table, selector);
  } else if (major == 1 && minor == 0) {
    ok = LoadVersion10(in, table, selector);
  }
  if (!ok) table.MarkNotLoaded();
}

}  // namespace varnel_private
