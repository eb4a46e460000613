// Loading a text dictionary's lines into a table: in block mode in one pass
// over large reads, straight into the block store's pools; in node mode line
// by line through a reader.
#pragma once

#include <cstddef>
#include <istream>

#include "dictionary/dictionary_reader.h"
#include "dictionary/dictionary_table.h"

namespace varnel_private {

// Bytes read from the stream at a time by the block-mode load.
constexpr std::size_t kTextReadBytes = std::size_t{1} << 18;

// Adds the entries of the stream's lines (from its position on), as ParseLine
// and ParseMultibyteLine add them line by line from what `reader` reads, in
// either mode. Raises KtErrException when a multibyte line cannot be
// converted, after the entries of the lines before it have been added.
void LoadTextLines(DictionaryTable& table, DictionaryReader& reader, std::istream& stream);

// The block-mode load of a stream in the given form, reading `read_bytes`
// (at least 4) at a time.
void LoadTextBlocks(DictionaryTable& table, std::istream& stream, TextForm form,
                    std::size_t read_bytes = kTextReadBytes);

}  // namespace varnel_private
