#include "dictionary/indexed_file_lookup.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "dictionary/binary_loader.h"
#include "dictionary/byte_order.h"
#include "dictionary/key_hash.h"
#include "dictionary/key_index.h"
#include "dictionary/key_index_trailer.h"

namespace varnel_private {

OffsetReader::~OffsetReader() = default;

std::int64_t MemoryOffsetReader::ReadAt(std::uint64_t offset, void* out,
                                        std::size_t count) noexcept {
  if (offset >= size_) return 0;
  const std::size_t n = count < size_ - offset ? count : size_ - static_cast<std::size_t>(offset);
  std::memcpy(out, bytes_ + offset, n);
  return static_cast<std::int64_t>(n);
}

std::uint64_t FileOffsetReader::Size() const noexcept { return file_.size(); }

std::int64_t FileOffsetReader::ReadAt(std::uint64_t offset, void* out, std::size_t count) noexcept {
  return file_.ReadAt(offset, out, count);
}

namespace {

// A run of slots longer than this is no writer's: the index is at most half
// full, where runs stay a few slots long.
constexpr std::size_t kMostRunSlots = 4096;
// Slots read at a time: most runs end in the first read.
constexpr std::size_t kSlotsPerRead = 16;
// The most numbers one index record may list for the view to read it (4 MiB);
// a writer's record of even 10M entries holds about ten thousand.
constexpr std::uint64_t kMostRecordNumbers = std::uint64_t{1} << 20;
// Numbers of a record read at a time (16 KiB).
constexpr std::size_t kRecordNumbersPerRead = 4096;
// Header: signature, major, minor, selector, byte-order marker, then the
// header text length (at 24 without the marker).
constexpr std::size_t kHeadBytes = kBinarySignatureLength + 8;
// Block head: base, keys flag, count, live, record count, key and value pool
// sizes.
constexpr std::size_t kBlockHeadBytes = 25;

std::uint32_t U32(const unsigned char* p, bool big) noexcept {
  return big ? (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) |
                   (std::uint32_t{p[2]} << 8) | p[3]
             : (std::uint32_t{p[3]} << 24) | (std::uint32_t{p[2]} << 16) |
                   (std::uint32_t{p[1]} << 8) | p[0];
}

std::uint16_t U16(const unsigned char* p, bool big) noexcept {
  return static_cast<std::uint16_t>(big ? (p[0] << 8) | p[1] : (p[1] << 8) | p[0]);
}

// Reads that must come whole and lie within the file.
class Bytes {
 public:
  explicit Bytes(OffsetReader& file) : file_(file), size_(file.Size()) {}

  std::uint64_t size() const noexcept { return size_; }

  bool Read(std::uint64_t offset, void* out, std::size_t n) {
    if (offset > size_ || n > size_ - offset) return false;
    return n == 0 || file_.ReadAt(offset, out, n) == static_cast<std::int64_t>(n);
  }
  bool Read32(std::uint64_t offset, bool big, std::uint32_t* v) {
    unsigned char b[4];
    if (!Read(offset, b, sizeof b)) return false;
    *v = U32(b, big);
    return true;
  }
  bool Read16(std::uint64_t offset, bool big, std::uint16_t* v) {
    unsigned char b[2];
    if (!Read(offset, b, sizeof b)) return false;
    *v = U16(b, big);
    return true;
  }

 private:
  OffsetReader& file_;
  std::uint64_t size_;
};

// Where the block's fields lie, from its counts.
struct Block {
  bool big = false;
  std::uint32_t count = 0;
  std::uint32_t key_pool = 0;
  std::uint32_t value_pool = 0;
  std::uint64_t key_offsets_at = 0;
  std::uint64_t key_lengths_at = 0;
  std::uint64_t value_offsets_at = 0;
  std::uint64_t value_lengths_at = 0;
  std::uint64_t key_pool_at = 0;
  std::uint64_t value_pool_at = 0;
  std::uint64_t listed_at = 0;  // the index records' numbers
  std::uint64_t listed = 0;     // how many
  std::uint64_t end = 0;        // where the layout ends
  // The records of the key's bucket: where their numbers start among the
  // listed ones, and how many.
  struct Record {
    std::uint64_t first;
    std::uint32_t size;
  };
  std::vector<Record> key_records;
};

// Reads the header and the block's counts, and works out where every field
// lies; false unless it is a version-2 block with keys.
bool ReadLayout(Bytes& in, std::uint32_t bucket, Block& b) {
  unsigned char head[kHeadBytes];
  if (!in.Read(0, head, sizeof head) ||
      std::memcmp(head, kBinarySignature, kBinarySignatureLength) != 0) {
    return false;
  }
  const std::uint8_t major = head[kBinaryVersionOffset];
  const std::uint8_t minor = head[kBinaryVersionOffset + 1];
  if (major != 2 || !IsReadableBinaryVersion(major, minor)) return false;
  std::size_t at = kBinaryVersionOffset + 3;
  if (HasByteOrderMarker(major, minor)) b.big = (head[at++] & 1u) != 0;
  const std::uint64_t block_at = at + 4 + std::uint64_t{U32(head + at, b.big)};
  unsigned char block[kBlockHeadBytes];
  if (!in.Read(block_at, block, sizeof block) || block[4] == 'N') return false;
  b.count = U32(block + 5, b.big);
  const std::uint32_t records = U32(block + 13, b.big);
  b.key_pool = U32(block + 17, b.big);
  b.value_pool = U32(block + 21, b.big);
  // Each bucket is named by one record at most.
  if (records > kKeyBuckets) return false;
  const std::uint64_t count = b.count;
  b.key_offsets_at = block_at + kBlockHeadBytes;
  b.key_lengths_at = b.key_offsets_at + 4 * count;
  b.value_offsets_at = b.key_lengths_at + 2 * count;
  b.value_lengths_at = b.value_offsets_at + 4 * count;
  b.key_pool_at = b.value_lengths_at + 2 * count;
  b.value_pool_at = b.key_pool_at + b.key_pool;
  const std::uint64_t buckets_at = b.value_pool_at + b.value_pool;
  std::vector<unsigned char> table(6 * std::size_t{records});
  if (!in.Read(buckets_at, table.data(), table.size())) return false;
  for (std::size_t r = 0; r < records; ++r) {
    const std::uint16_t named = U16(table.data() + 2 * r, b.big);
    const std::uint32_t size = U32(table.data() + 2 * std::size_t{records} + 4 * r, b.big);
    if (named >= kKeyBuckets) return false;
    if (named == bucket) b.key_records.push_back({b.listed, size});
    b.listed += size;
  }
  // The trailer counts the listed numbers in a u32.
  if (b.listed > 0xFFFFFFFFu) return false;
  b.listed_at = buckets_at + 6 * std::uint64_t{records};
  const std::uint64_t extras_at = b.listed_at + 4 * b.listed;
  std::uint32_t extras = 0;
  if (!in.Read32(extras_at, b.big, &extras)) return false;
  b.end = extras_at + 4;
  if (extras != 0) {
    std::uint32_t extra_pool = 0;
    if (!in.Read32(b.end, b.big, &extra_pool)) return false;
    b.end += 4 + 10 * std::uint64_t{extras} + extra_pool;
  }
  return b.end <= in.size();
}

// The trailer's slot count, when a trailer made for this block ends the file
// right after the layout; 0 otherwise.
std::uint32_t ReadTrailerHead(Bytes& in, const Block& b) {
  unsigned char head[kKeyIndexHeadBytes];
  KeyIndexTrailerHead decoded;
  if (!in.Read(b.end, head, sizeof head) || !DecodeKeyIndexHead(head, b.big, &decoded) ||
      decoded.count != b.count || decoded.numbers != b.listed) {
    return 0;
  }
  const std::uint32_t slots = decoded.slots;
  if (slots < 16 || (slots & (slots - 1)) != 0 || KeyIndexTrailerSize(slots) != in.size() - b.end) {
    return 0;
  }
  return slots;
}

// The numbers stored under `hash` in the run of slots from its home, in
// slot order; false when the run cannot be read whole.
bool ReadCandidates(Bytes& in, const Block& b, std::uint32_t slots, std::uint32_t hash,
                    std::vector<std::uint32_t>& candidates) {
  const std::uint64_t slots_at = b.end + kKeyIndexHeadBytes;
  std::size_t i = hash & (slots - 1);
  unsigned char run[8 * kSlotsPerRead];
  for (std::size_t walked = 0; walked < kMostRunSlots;) {
    const std::size_t n = std::min<std::size_t>(kSlotsPerRead, slots - i);  // no wrap in a read
    if (!in.Read(slots_at + 8 * std::uint64_t{i}, run, 8 * n)) return false;
    for (std::size_t k = 0; k < n; ++k) {
      const std::uint32_t number = U32(run + 8 * k + 4, b.big);
      if (number == KeyIndex::kEmpty) return true;
      if (U32(run + 8 * k, b.big) == hash) candidates.push_back(number);
    }
    walked += n;
    i = (i + n) & (slots - 1);
  }
  return false;
}

enum class Found { kNo, kYes, kUnsure };

// Whether entry `local`'s key is `key`.
Found HasKey(Bytes& in, const Block& b, std::uint32_t local, const unsigned char* key,
             std::uint32_t key_length) {
  std::uint32_t offset = 0;
  std::uint16_t length = 0;
  if (local >= b.count || !in.Read32(b.key_offsets_at + 4 * std::uint64_t{local}, b.big, &offset) ||
      !in.Read16(b.key_lengths_at + 2 * std::uint64_t{local}, b.big, &length) ||
      std::uint64_t{offset} + length > b.key_pool) {
    return Found::kUnsure;
  }
  if (length != key_length) return Found::kNo;
  std::vector<unsigned char> stored(length);
  if (!in.Read(b.key_pool_at + offset, stored.data(), stored.size())) return Found::kUnsure;
  return std::memcmp(stored.data(), key, length) == 0 ? Found::kYes : Found::kNo;
}

// Where the records of the key's bucket list each of `locals` (its place
// among all listed numbers); false when one of them is not listed there or
// the records cannot be read.
bool ListedPlaces(Bytes& in, const Block& b, const std::vector<std::uint32_t>& locals,
                  std::vector<std::uint64_t>& places) {
  constexpr std::uint64_t kNowhere = ~std::uint64_t{0};
  places.assign(locals.size(), kNowhere);
  std::size_t left = locals.size();
  std::vector<unsigned char> numbers;
  for (const Block::Record& record : b.key_records) {
    if (record.size > kMostRecordNumbers) return false;
    // A piece at a time, up to the last entry looked for: on average half
    // a record is read.
    for (std::uint64_t done = 0; done < record.size && left > 0;) {
      const auto n = static_cast<std::size_t>(
          std::min<std::uint64_t>(record.size - done, kRecordNumbersPerRead));
      numbers.resize(4 * n);
      if (!in.Read(b.listed_at + 4 * (record.first + done), numbers.data(), numbers.size())) {
        return false;
      }
      for (std::size_t i = 0; i < n; ++i) {
        const std::uint32_t listed = U32(numbers.data() + 4 * i, b.big);
        for (std::size_t k = 0; k < locals.size(); ++k) {
          if (locals[k] == listed && places[k] == kNowhere) {
            places[k] = record.first + done + i;
            --left;
          }
        }
      }
      done += n;
    }
  }
  for (const std::uint64_t place : places) {
    if (place == kNowhere) return false;
  }
  return true;
}

// Whether a record of the key's bucket lists `local`, by binary search: a
// writer lists each record's numbers in ascending order. False also when a
// record is not in order where the search looks (ListedPlaces then reads
// the records through).
bool FoundInOrderedRecords(Bytes& in, const Block& b, std::uint32_t local) {
  std::vector<unsigned char> window;
  for (const Block::Record& record : b.key_records) {
    std::uint64_t lo = 0;
    std::uint64_t hi = record.size;
    while (hi - lo > kRecordNumbersPerRead) {
      const std::uint64_t mid = lo + (hi - lo) / 2;
      std::uint32_t listed = 0;
      if (!in.Read32(b.listed_at + 4 * (record.first + mid), b.big, &listed)) return false;
      if (listed == local) return true;
      if (listed < local) {
        lo = mid + 1;
      } else {
        hi = mid;
      }
    }
    window.resize(4 * static_cast<std::size_t>(hi - lo));
    if (!in.Read(b.listed_at + 4 * (record.first + lo), window.data(), window.size())) {
      return false;
    }
    for (std::size_t i = 0; i + 4 <= window.size(); i += 4) {
      if (U32(window.data() + i, b.big) == local) return true;
    }
  }
  return false;
}

std::optional<std::u16string> ValueOf(Bytes& in, const Block& b, std::uint32_t local) {
  std::uint32_t offset = 0;
  std::uint16_t length = 0;
  if (!in.Read32(b.value_offsets_at + 4 * std::uint64_t{local}, b.big, &offset) ||
      !in.Read16(b.value_lengths_at + 2 * std::uint64_t{local}, b.big, &length) ||
      std::uint64_t{offset} + length > b.value_pool) {
    return std::nullopt;
  }
  std::vector<unsigned char> bytes(length);
  if (!in.Read(b.value_pool_at + offset, bytes.data(), bytes.size())) return std::nullopt;
  std::u16string units(length / 2, u'\0');
  for (std::size_t i = 0; i < units.size(); ++i) {
    units[i] = static_cast<char16_t>(U16(bytes.data() + 2 * i, b.big));
  }
  return units;
}

}  // namespace

std::optional<std::u16string> LookupInIndexedFile(OffsetReader& file, const unsigned char* key,
                                                  std::uint32_t key_length) {
  if (key_length == 0 || key_length > 0xFFFF) return std::nullopt;
  Bytes in(file);
  Block block;
  if (!ReadLayout(in, KeyHash(key, key_length), block)) return std::nullopt;
  const std::uint32_t slots = ReadTrailerHead(in, block);
  if (slots == 0) return std::nullopt;
  std::vector<std::uint32_t> candidates;
  if (!ReadCandidates(in, block, slots, KeyIndex::FullHash(key, key_length), candidates)) {
    return std::nullopt;
  }
  // Every entry of the run with the key, in slot order. A store built from
  // the layout meets them in the order they are listed and gives the first:
  // so does the view, from where the records list them.
  std::vector<std::uint32_t> matches;
  for (const std::uint32_t local : candidates) {
    const Found found = HasKey(in, block, local, key, key_length);
    if (found == Found::kUnsure) return std::nullopt;
    if (found == Found::kYes) matches.push_back(local);
  }
  if (matches.empty()) return std::nullopt;
  // One entry of the key: only whether it is listed matters.
  if (matches.size() == 1 && FoundInOrderedRecords(in, block, matches[0])) {
    return ValueOf(in, block, matches[0]);
  }
  std::vector<std::uint64_t> places;
  if (!ListedPlaces(in, block, matches, places)) return std::nullopt;
  std::size_t first = 0;
  for (std::size_t k = 1; k < matches.size(); ++k) {
    if (places[k] < places[first]) first = k;
  }
  return ValueOf(in, block, matches[first]);
}

}  // namespace varnel_private
