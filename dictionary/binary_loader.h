// Loader of binary dictionaries (versions 1.0, 1.5 and 2.0 to 2.127).
#pragma once

#include <cstdint>
#include <istream>
#include <string>

#include "dictionary/byte_source.h"
#include "dictionary/dictionary_table.h"
#include "dictionary/load_status.h"

namespace varnel_private {

// The signature every binary dictionary starts with (no terminator).
constexpr char kBinarySignature[] = "Vexword Binary Format";
constexpr std::size_t kBinarySignatureLength = sizeof kBinarySignature - 1;

// Where the major and minor version bytes follow the signature.
constexpr std::size_t kBinaryVersionOffset = kBinarySignatureLength;

// The versions the loader reads: 1.0, 1.5 and 2.0 to 2.127.
bool IsReadableBinaryVersion(std::uint8_t major, std::uint8_t minor) noexcept;
// Whether the header holds a byte-order marker after the code-page byte
// (versions 2.1 to 2.127).
bool HasByteOrderMarker(std::uint8_t major, std::uint8_t minor) noexcept;

// Reads the binary dictionary starting at the source's current position (its
// first byte) into the table. A block's arrays are viewed where they lie: in
// the source's mapping, or in page-aligned memory they were read into. A damaged file (one that
// ends early or breaks the format's invariants) clears the table's loaded flag; a version-2 block
// is then left out whole. Version-1 entries go to the node table in node mode
// and to the block store in block mode. An unknown version loads nothing and
// leaves the flag as it is. Conversion failures of multibyte version-1 values
// raise KtErrException. The status says what was refused and where:
// Corruption for a damaged file (the flag is cleared), NotSupported for an
// unknown version (the flag is left alone).
LoadStatus LoadBinaryDictionary(ByteSource& in, DictionaryTable& table);
LoadStatus LoadBinaryDictionary(std::istream& in, DictionaryTable& table);

// The key index a version-2 file may carry after its layout
// (key_index_trailer.h), checked against the entries. A load never takes it
// over: the store's index is built from the layout, so a trailer cannot
// change an answer of a load; readers that answer from the trailer alone
// rely on this check having passed.
struct CarriedIndexReport {
  enum class Outcome : std::uint8_t {
    kNone,          // no index follows the layout (or it was not looked at)
    kAgrees,        // it answers every lookup as the layout does
    kOtherMachine,  // another trailer version, or a hash that differs here
    kDamaged,       // cut, checksum or digest wrong: made for other bytes
    kDisagrees,     // it fits its checksums but would answer otherwise
  };
  Outcome outcome = Outcome::kNone;
  std::uint64_t offset = 0;  // where it starts in the file
  std::string reason;        // why it was not taken
};

LoadStatus LoadBinaryDictionary(ByteSource& in, DictionaryTable& table, CarriedIndexReport* index);
LoadStatus LoadBinaryDictionary(std::istream& in, DictionaryTable& table,
                                CarriedIndexReport* index);

}  // namespace varnel_private
