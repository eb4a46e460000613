// Entries written as a text dictionary in the shipped form, and the check
// that a written dictionary gives its entries back.
#pragma once

#include <string>
#include <vector>

#include "dictionary/binary_writer.h"

namespace vexword {

// The entries as a text dictionary in UTF-16 little-endian with byte-order
// mark and CR LF, one "$$$key=value" line each, values escaped by
// EntryValueText. Keys must have a text form (KeyHasTextForm); extra texts
// are not written. No entries give no bytes at all.
std::string TextDictionaryBytes(const std::vector<varnel_private::BinaryEntry>& entries);

// Appends the entry's line of that form to `bytes`, after the byte-order
// mark when `first`.
void AppendTextDictionaryLine(const varnel_private::BinaryEntry& entry, bool first,
                              std::string& bytes);

// True when `bytes` load cleanly to exactly `entries` (keys, values and
// extra texts, in any order).
bool LoadsBackExactly(const std::string& bytes,
                      const std::vector<varnel_private::BinaryEntry>& entries);

}  // namespace vexword
