// The version-2 body of a binary dictionary (versions 2.0 to 2.127): one
// block of arrays and pools, and the key index a file may carry after it.
#pragma once

#include "dictionary/binary_field_reader.h"
#include "dictionary/binary_loader.h"
#include "dictionary/dictionary_table.h"

namespace varnel_private {

// Reads the body that follows the header into a fresh slot of the table's
// block store and merges it; false when the file is damaged (the reader
// holds why, and the caller drops the slot). With a `report`, a key index the
// file carries is checked against the entries and the outcome put there;
// the store builds its own index either way.
bool LoadVersion2(FieldReader& in, DictionaryTable& table, bool big, CarriedIndexReport* report);

}  // namespace varnel_private
