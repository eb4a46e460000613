/*
 * Reads the fixed header of a binary dictionary and passes the reader, now standing at the body,
 * to the loader its version calls for. One reader serves header and body, so its offsets run on
 * from the header and its status holds the first failure of either. The outer function then turns
 * a corruption into a cleared loaded flag on the table.
 */
#include "dictionary/binary_loader.h"

#include <cstdint>
#include <string>

#include "dictionary/binary_field_reader.h"
#include "dictionary/binary_version1.h"
#include "dictionary/binary_version2.h"

namespace varnel_private {

bool IsReadableBinaryVersion(std::uint8_t major, std::uint8_t minor) noexcept {
  // Compared as signed bytes: minor 128 and above is no version 2.
  return (major == 2 && static_cast<std::int8_t>(minor) >= 0) ||
         (major == 1 && (minor == 0 || minor == 5));
}

bool HasByteOrderMarker(std::uint8_t major, std::uint8_t minor) noexcept {
  return major == 2 && static_cast<std::int8_t>(minor) >= 1;
}

namespace {

LoadStatus ReadBinaryDictionary(ByteSource& stream, DictionaryTable& table,
                                CarriedIndexReport* index) {
  FieldReader in(stream);
  char signature[kBinarySignatureLength];
  std::uint8_t major = 0;
  std::uint8_t minor = 0;
  std::uint8_t selector = 0;
  if (!in.Bytes(signature, sizeof signature, "signature") || !in.U8(&major, "major version") ||
      !in.U8(&minor, "minor version") || !in.U8(&selector, "code-page selector")) {
    return in.status();
  }
  if (!IsReadableBinaryVersion(major, minor)) {
    return LoadStatus::NotSupported(
        "unknown version " + std::to_string(major) + "." + std::to_string(minor),
        kBinaryVersionOffset);
  }
  if (major == 2) {
    bool big = false;
    if (HasByteOrderMarker(major, minor)) {
      std::uint8_t marker = 0;
      // Only the lowest bit counts, so 1 and 3 both mean big-endian. A failed read leaves big
      // false and is caught by the ok() test below.
      if (in.U8(&marker, "byte-order marker")) big = (marker & 1u) != 0;
    }
    if (in.ok()) LoadVersion2(in, table, big, index);
    table.Blocks().DropPendingBlock();  // a refused block leaves nothing behind
  } else if (minor == 5) {
    LoadVersion15(in, table, selector);
  } else {
    LoadVersion10(in, table, selector);
  }
  // The results of the body loaders can be dropped above because the reader keeps the first
  // refusal itself.
  return in.status();
}

}  // namespace

LoadStatus LoadBinaryDictionary(ByteSource& stream, DictionaryTable& table) {
  // Without a report, an index that follows the layout is not looked at.
  return LoadBinaryDictionary(stream, table, nullptr);
}

LoadStatus LoadBinaryDictionary(ByteSource& stream, DictionaryTable& table,
                                CarriedIndexReport* index) {
  LoadStatus status = ReadBinaryDictionary(stream, table, index);
  if (status.IsCorruption()) table.MarkNotLoaded();
  return status;
}

}  // namespace varnel_private
