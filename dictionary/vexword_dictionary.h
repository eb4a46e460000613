// The public handle of one dictionary: create, load once from a text or
// binary dictionary stream, then count and look up entries.
#pragma once

#include <cstddef>
#include <cstdint>
#include <istream>
#include <memory>

#include "dictionary/byte_source.h"
#include "dictionary/code_page_conversion.h"
#include "dictionary/vexword_value.h"

namespace varnel_private {

class DictionaryTable;

// Owns its table; movable, never copied (a copy would destroy the table
// twice). A moved-from handle is an empty, not-loaded dictionary.
class VexwordDictionary {
 public:
  // block_mode keeps the entries in the block store, otherwise in the node
  // table.
  explicit VexwordDictionary(bool block_mode);
  VexwordDictionary(const VexwordDictionary&) = delete;
  VexwordDictionary& operator=(const VexwordDictionary&) = delete;
  VexwordDictionary(VexwordDictionary&&) noexcept;
  VexwordDictionary& operator=(VexwordDictionary&&) noexcept;
  ~VexwordDictionary();

  // Reads the whole source (rewinding it to byte 0 on the way); neither owns
  // nor closes it. A null source, a malformed key marker, an over-long text
  // line or an unreadable binary file leave IsLoaded() false. Raises
  // KtErrException when a line cannot be converted. A dictionary file is
  // read through varnel::ifstream (dictionary/file_stream.h).
  void Load(ByteSource* source);
  // The same over a standard stream, left as its own reads leave it.
  void Load(std::istream* stream);
  void Load(std::nullptr_t) { Load(static_cast<ByteSource*>(nullptr)); }

  bool IsLoaded() const noexcept;
  std::uint32_t Count() const noexcept;

  // `key` is "[$$$]key[=default]", zero-terminated, or null. An absent key
  // gives its decoded default: converted with the selected code page when
  // the selector's value is not 0, otherwise one unit per byte (Latin-1).
  // The result stays valid after this dictionary is gone.
  VexwordValue Lookup(const char* key, CodePageSelector selector) const;

  // Lookup(key, selector) copied out as its value's NarrowSize(out_selector)
  // and CopyNarrow(.., out_selector) give it, but read where the dictionary
  // stores it: no value handle, no copy of the stored text. A final U+2026
  // comes out as three full stops when `expand_ellipsis` is set (as after
  // ReplaceTrailingEllipsis). Returns 0 for an empty value (buffer
  // untouched); otherwise the bytes of the text and its terminator, written
  // to `buffer` when they fit `capacity`, and nothing written when they do
  // not (capacity 0 asks for the size). Raises KtErrException when a
  // conversion fails.
  std::uint32_t LookupNarrow(const char* key, CodePageSelector selector,
                             CodePageSelector out_selector, bool expand_ellipsis, char* buffer,
                             std::uint32_t capacity) const;

  DictionaryTable* Table() noexcept { return table_.get(); }

 private:
  std::unique_ptr<DictionaryTable> table_;
};

// Whether Load reads `stream` (positioned at its start) as a binary
// dictionary: the signature at its start, or right after a UTF-16 byte-order
// mark. Leaves the stream at byte 0 with its error state cleared.
bool IsBinaryDictionaryStream(ByteSource& source);
bool IsBinaryDictionaryStream(std::istream& stream);

}  // namespace varnel_private
