// Loading a text dictionary's lines into a table: in block mode in one pass
// over large reads, straight into the block store's pools; in node mode line
// by line through a reader.
#pragma once

#include <cstddef>
#include <istream>

#include "dictionary/dictionary_reader.h"
#include "dictionary/dictionary_table.h"
#include "dictionary/entry_syntax.h"

namespace varnel_private {

// Bytes read from the stream at a time by the block-mode load.
constexpr std::size_t kTextReadBytes = std::size_t{1} << 18;

// The longest line, in bytes, that the block-mode load keeps: kMaxLineUnits
// units of UTF-16, or as many characters of at most two bytes in a
// multibyte code page. A longer line holds more than any entry can.
constexpr std::size_t kMaxTextLineBytes = std::size_t{2} * kMaxLineUnits;

// Adds the entries of the lines of the reader's source (from its position
// on), as ParseLine and ParseMultibyteLine add them line by line from what
// `reader` reads, in either mode. Raises KtErrException when a multibyte line
// cannot be converted, after the entries of the lines before it have been
// added.
void LoadTextLines(DictionaryTable& table, DictionaryReader& reader);

// How a block-mode load of multibyte text converts its lines: by the ANSI
// code page's table where the code page is single-byte (the table asked of
// the platform once per load), or through the platform's conversion line by
// line, as a code page of longer characters needs. Both add the same
// entries.
enum class MultibyteConversion : unsigned char { kAsThePageAllows, kLineByLine };

// The block-mode load of a source in the given form, reading `read_bytes`
// (at least 4) at a time. A line longer than kMaxLineUnits (in units of its
// form) holds more than any entry can: it is passed over without being kept
// and clears the loaded flag, so that a damaged file costs no more memory
// than the longest line the dictionary can hold.
void LoadTextBlocks(DictionaryTable& table, ByteSource& source, TextForm form,
                    std::size_t read_bytes = kTextReadBytes,
                    MultibyteConversion conversion = MultibyteConversion::kAsThePageAllows);
void LoadTextBlocks(DictionaryTable& table, std::istream& stream, TextForm form,
                    std::size_t read_bytes = kTextReadBytes,
                    MultibyteConversion conversion = MultibyteConversion::kAsThePageAllows);

}  // namespace varnel_private
