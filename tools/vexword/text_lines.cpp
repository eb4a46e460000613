// The lines come from the engine's own readers; this file only numbers them
// as an editor does and tells the localizer where a zero cut the input.
#include "tools/vexword/text_lines.h"

#include <istream>
#include <memory>

#include "dictionary/dictionary_reader.h"
#include "tools/vexword/view_buffer.h"

namespace vexword {
namespace {

// Editor line numbers of byte offsets, asked in increasing order: CR, LF and
// CR LF each make one break (and, in UTF-16, U+2028 and U+2029, which
// editors also show as breaks).
class EditorLines {
 public:
  EditorLines(const std::string& bytes, TextEncoding encoding)
      : bytes_(bytes), encoding_(encoding), unit_(encoding == TextEncoding::kMultibyte ? 1 : 2) {}

  std::uint32_t LineAt(std::size_t offset) {
    while (at_ + unit_ <= offset && at_ + unit_ <= bytes_.size()) {
      const std::uint32_t unit = UnitAt(at_);
      if (unit == '\r' || (unit == '\n' && previous_ != '\r') || unit == 0x2028 || unit == 0x2029) {
        ++line_;
      }
      previous_ = unit;
      at_ += unit_;
    }
    return line_;
  }

  std::uint32_t UnitAt(std::size_t offset) const {
    const auto b0 = static_cast<unsigned char>(bytes_[offset]);
    if (unit_ == 1) return b0;
    const auto b1 = static_cast<unsigned char>(bytes_[offset + 1]);
    return encoding_ == TextEncoding::kUtf16BigEndian ? (std::uint32_t{b0} << 8) | b1
                                                      : (std::uint32_t{b1} << 8) | b0;
  }
  std::size_t UnitSize() const noexcept { return unit_; }

 private:
  const std::string& bytes_;
  TextEncoding encoding_;
  std::size_t unit_;
  std::size_t at_ = 0;
  std::uint32_t previous_ = 0;
  std::uint32_t line_ = 1;
};

std::size_t PositionOf(std::istream& stream, std::size_t size) {
  stream.clear();
  const std::istream::pos_type at = stream.tellg();
  return at == std::istream::pos_type(-1) ? size : static_cast<std::size_t>(at);
}

}  // namespace

TextLines SplitTextLines(const std::string& bytes, TextEncoding encoding) {
  TextLines out;
  out.findings =
      ForEachTextLine(bytes, encoding, [&out](const TextLine& line) { out.lines.push_back(line); });
  return out;
}

std::vector<LintFinding> ForEachTextLine(const std::string& bytes, TextEncoding encoding,
                                         const std::function<void(const TextLine&)>& each) {
  std::vector<LintFinding> findings;
  ViewBuffer view(bytes);
  std::istream stream(&view);
  // As the engine loads: the reader chosen by the mark, the stream then read
  // from byte 0 (so a UTF-16 file's first line starts with U+FEFF).
  const std::unique_ptr<varnel_private::DictionaryReader> reader =
      varnel_private::CreateReader(stream);
  stream.clear();
  stream.seekg(0);
  EditorLines editor(bytes, encoding);
  const std::size_t unit = editor.UnitSize();
  std::size_t start = 0;
  TextLine line_text;
  bool cut_by_zero = false;  // the line before ended at a zero
  while (const platform::utf16_char* line = reader->ReadLine()) {
    const std::size_t end = PositionOf(stream, bytes.size());
    const std::uint32_t number = editor.LineAt(start);
    if (cut_by_zero && line[0] != 0) {
      findings.push_back({LintRule::kZeroSplitsLine, number,
                          "a zero character splits this line: the text after it is read as "
                          "a line of its own"});
    }
    cut_by_zero = end >= start + unit && end - unit < bytes.size() &&
                  editor.UnitAt(end - unit) == 0 && reader->LineLength() > 0;
    if (line[0] != 0) {
      line_text.number = number;
      line_text.text.assign(line, reader->LineLength());
      each(line_text);
    }
    start = end;
  }
  // The reader stops at a zero that starts a line, or at the end.
  const std::size_t stop = PositionOf(stream, bytes.size());
  if (stop < bytes.size() && stop / unit * unit == stop && stop >= unit) {
    if (stop + (bytes.size() % unit) < bytes.size() && editor.UnitAt(stop - unit) == 0) {
      findings.push_back({LintRule::kZeroEndsDictionary, editor.LineAt(stop - unit),
                          "a zero character here ends the dictionary: everything after "
                          "it is ignored"});
    }
  }
  if (unit == 2 && bytes.size() % 2 != 0) {
    findings.push_back({LintRule::kOddByteCount, editor.LineAt(bytes.size() - 1),
                        "the file has an odd number of bytes: the last byte is ignored"});
  }
  return findings;
}

}  // namespace vexword
