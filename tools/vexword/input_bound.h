// What a tool keeps of an input while it reads it. A text dictionary ends
// where the engine stops reading it (at a zero that starts a line), and a
// line of a text dictionary or a string of a PO file that goes on past what
// any entry can hold stops the read: an endless or damaged input costs no
// more memory than the longest entry the formats can store.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "dictionary/text_loader.h"
#include "tools/vexword/dictionary_form.h"

namespace vexword {

enum class InputKind : std::uint8_t {
  kDictionary,  // binary or text, as its first bytes say (binary ones are taken whole)
  kPo,          // a gettext PO file
};

class InputBound {
 public:
  explicit InputBound(InputKind kind) noexcept : kind_(kind) {}

  enum class Verdict : std::uint8_t {
    kMore,     // read on
    kEnds,     // the input is complete at End() bytes; nothing after them is used
    kRefused,  // Refusal() says why
  };

  // Looks at the bytes read so far: those of earlier calls unchanged, with
  // more after them. `at_end` when no more will come.
  Verdict Scan(const std::string& bytes, bool at_end);
  std::size_t End() const noexcept { return end_; }
  // The message for a refused input, named `label`, with its line break.
  std::string Refusal(const std::string& label) const;

  // The most bytes one line of a text dictionary, or one string of a PO
  // file with its continuation lines, may take: what the block-mode load
  // keeps of a line. A PO string's text is at most a stored text's UTF-8
  // (three bytes a UTF-16 unit), each byte of it at most four bytes of PO
  // escape, well below this.
  static constexpr std::size_t kMostBytes = varnel_private::kMaxTextLineBytes;

 private:
  Verdict ScanDictionary(const std::string& bytes, bool at_end);
  Verdict ScanText(const std::string& bytes);
  Verdict ScanPo(const std::string& bytes);
  Verdict Refuse(const std::string& bytes, std::size_t line_start);

  InputKind kind_;
  bool decided_ = false;  // the form of a dictionary is known
  bool text_ = false;     // a text dictionary
  std::size_t unit_ = 1;  // bytes of a text unit
  bool big_endian_ = false;
  std::size_t scanned_ = 0;     // bytes looked at, whole units
  std::size_t line_start_ = 0;  // of the line being read
  std::size_t ending_at_ = 0;   // after the zero that ends a text dictionary, or 0
  // A PO file: the first byte of the line that is not blank (when seen), and
  // where the string that the line continues began.
  bool have_first_ = false;
  char first_ = '\0';
  std::size_t string_start_ = 0;
  std::size_t end_ = 0;
  std::uint32_t refused_line_ = 0;
};

}  // namespace vexword
