// Loader of binary dictionaries (versions 1.0, 1.5 and 2.0 to 2.127).
#pragma once

#include <istream>

#include "dictionary/dictionary_table.h"

namespace varnel_private {

// The signature every binary dictionary starts with (no terminator).
constexpr char kBinarySignature[] = "Vexword Binary Format";
constexpr std::size_t kBinarySignatureLength = sizeof kBinarySignature - 1;

// Reads the binary dictionary starting at the stream's current position (its
// first byte) into the table. A damaged file (one that ends early or breaks
// the format's invariants) clears the table's loaded flag; a version-2 block
// is then left out whole. Version-1 entries go to the node table in node mode
// and to the block store in block mode. An unknown version loads nothing and
// leaves the flag as it is. Conversion failures of multibyte version-1 values
// raise KtErrException.
void LoadBinaryDictionary(std::istream& in, DictionaryTable& table);

}  // namespace varnel_private
