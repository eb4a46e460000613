// How `vexword compile` knows that the file it wrote gives back the entries
// it was given, without holding both stores at once: a digest of each
// written entry's texts is kept while the input's store is freed, and the
// file loaded back is held against the digests.
#pragma once

#include <cstdint>
#include <vector>

#include "dictionary/binary_writer.h"
#include "dictionary/vexword_dictionary.h"

namespace vexword {

// The digest of each entry's key, value and extra text (and whether it has
// one), in the entries' order. Texts are taken as the writer takes them: a
// final odd byte of a UTF-16 text is not part of it.
std::vector<std::uint64_t> DigestEntries(std::uint32_t count,
                                         const varnel_private::BinaryEntrySource& entries);

// The digest of one entry, as DigestEntries takes it.
std::uint64_t DigestEntry(const varnel_private::BinaryEntryTexts& entry) noexcept;

// True when `loaded` (block mode) holds exactly the digested entries: as
// many, numbered in the same order, each found by a look-up of its own key
// and with the same texts.
bool HoldsExactly(varnel_private::VexwordDictionary& loaded,
                  const std::vector<std::uint64_t>& digests);

}  // namespace vexword
