// Writer of binary dictionaries in version 2.7, either byte order.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "dictionary/byte_order.h"
#include "dictionary/dictionary_table.h"
#include "dictionary/fast_array.h"

namespace varnel_private {

struct BinaryEntry {
  std::string key;  // bytes
  std::u16string value;
  std::optional<std::u16string> extra;
};

struct BinaryWriteOptions {
  ByteOrder order = ByteOrder::kLittleEndian;  // kBigEndian gives a big-endian file
  std::string header_text;
  // Appends the key index of the block after the layout's last field
  // (key_index_trailer.h), for lookups that read only the bytes they need;
  // without it the file is the layout alone.
  bool key_index = false;
};

// Writes a stand-alone version-2.7 file that loads back as exactly these
// entries; of entries with equal keys the last one's value is kept. False
// (and nothing written) when a key is empty or a key, value or extra text is
// over 65535 bytes; false also when the stream fails.
bool WriteBinaryDictionary(std::ostream& out, const std::vector<BinaryEntry>& entries,
                           const BinaryWriteOptions& options = {});

// The entries that look-ups in the table find, in entry order (block mode)
// or bucket order (node mode).
std::vector<BinaryEntry> CollectEntries(const DictionaryTable& table);

bool WriteBinaryDictionary(std::ostream& out, const DictionaryTable& table,
                           const BinaryWriteOptions& options = {});

// --- Writing straight from stored texts, without copies. -----------------

// One entry as stored: the key's bytes, the value and the extra text as
// UTF-16 units in machine order (a final odd byte is not part of the text).
// An extra view with null data means no extra text.
struct BinaryEntryTexts {
  ByteView key;
  ByteView value;
  ByteView extra;
};

// The texts of the i-th entry to write. Asked several times for each entry
// (once for each part of the file), so it gives the same views every time.
using BinaryEntrySource = std::function<BinaryEntryTexts(std::uint32_t)>;

// The file form of `count` entries with distinct keys, written in their
// order: the layout is worked out once, then written to any number of
// streams.
class BinaryDictionaryWriter {
 public:
  BinaryDictionaryWriter(std::uint32_t count, BinaryEntrySource entries);

  // False when a key is empty or a key, value or extra text is over 65535
  // bytes, or a pool is over 4 GiB: such entries cannot be written.
  bool Storable() const noexcept { return storable_; }
  // The file's size in bytes with this header text (and the key index).
  std::uint64_t FileSize(const std::string& header_text, bool key_index = false) const;
  // Writes the file; false when the entries are not storable (nothing
  // written) or the stream fails.
  bool Write(std::ostream& out, const BinaryWriteOptions& options) const;

 private:
  std::vector<unsigned char> KeyIndexTrailer(bool big) const;

  std::uint32_t count_;
  BinaryEntrySource entries_;
  bool storable_ = true;
  std::vector<std::vector<std::uint32_t>> buckets_;
  std::uint64_t key_pool_ = 0;
  std::uint64_t value_pool_ = 0;
  std::uint64_t extra_pool_ = 0;
  std::uint32_t extras_ = 0;
};

// The size of a version-2.7 file with these parts (sizes in bytes, counts
// of entries, index records and extra texts).
std::uint64_t BinaryFileSize(std::uint64_t header_text_bytes, std::uint64_t count,
                             std::uint64_t records, std::uint64_t key_pool,
                             std::uint64_t value_pool, std::uint64_t extras,
                             std::uint64_t extra_pool) noexcept;

// The largest file the binary form can describe: every count, pool and the
// header text at its 32-bit limit, every bucket with a record. Nothing the
// formats hold is larger, so an input beyond it is no dictionary.
std::uint64_t LargestBinaryDictionaryBytes() noexcept;

// The live entries of the store that a look-up of their key finds (keyless
// entries and entries shadowed by an earlier equal key are not), in entry
// order: what CollectEntries takes from a block-mode table.
std::vector<EntryNumber> ReachableEntries(const FastArray& store);

// The stored texts of a live entry, as the writer takes them.
BinaryEntryTexts StoredTexts(const FastArray& store, EntryNumber number);

}  // namespace varnel_private
