// The version-1 bodies of a binary dictionary (versions 1.0 and 1.5):
// per-entry records, little-endian.
#pragma once

#include <cstdint>

#include "dictionary/binary_field_reader.h"
#include "dictionary/dictionary_table.h"

namespace varnel_private {

// Read the body that follows the header: the entries go to the node table in
// node mode and to the block store in block mode; values are converted with
// `selector` unless it is 0. False when the file is damaged (the reader holds
// why); the entries read before the damage stay.
bool LoadVersion10(FieldReader& in, DictionaryTable& table, std::uint8_t selector);
bool LoadVersion15(FieldReader& in, DictionaryTable& table, std::uint8_t selector);

}  // namespace varnel_private
