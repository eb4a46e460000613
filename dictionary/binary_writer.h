// Writer of binary dictionaries in version 2.7, either byte order.
#pragma once

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "dictionary/dictionary_table.h"
#include "dictionary/hash_item.h"

namespace varnel_private {

struct BinaryEntry {
  std::string key;  // bytes
  std::u16string value;
  std::optional<std::u16string> extra;
};

struct BinaryWriteOptions {
  ByteOrder order = ByteOrder::kLittleEndian;  // kBigEndian gives a big-endian file
  std::string header_text;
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

}  // namespace varnel_private
