#include "tools/vexword/text_lines.h"

#include "dictionary/code_page_conversion.h"
#include "dictionary/wide_buffer.h"

namespace vexword {
namespace {

constexpr std::int32_t kAnsiCodePage = 0;

// Walks units (or bytes) and keeps the editor's line number.
class LineCutter {
 public:
  explicit LineCutter(TextLines& out) : out_(out) {}

  // `unit` is a UTF-16 unit or a byte; `is_break` marks U+2028 and U+2029.
  // `remaining` counts what follows. Returns false when the input ends here.
  template <typename Emit>
  bool Feed(std::uint32_t unit, bool is_break, Emit emit, std::size_t remaining) {
    if (unit == 0) {
      if (length_ == 0) {
        if (remaining > 0) {
          out_.findings.push_back({line_, Severity::kError,
                                   "a zero character here ends the dictionary: everything after "
                                   "it is ignored"});
        }
        return false;
      }
      out_.findings.push_back({line_, Severity::kWarning,
                               "a zero character splits this line: the text after it is read as "
                               "a line of its own"});
      emit(line_);
      length_ = 0;
      return true;
    }
    if (unit == '\r' || unit == '\n' || is_break) {
      if (length_ > 0) emit(line_);
      length_ = 0;
      // CR LF is one break for an editor, two for the engine (with an empty
      // line between, which is skipped).
      if (!(unit == '\n' && previous_ == '\r')) ++line_;
      previous_ = unit;
      return true;
    }
    previous_ = unit;
    ++length_;
    return true;
  }
  template <typename Emit>
  void Finish(Emit emit) {
    if (length_ > 0) emit(line_);
  }
  std::uint32_t Line() const noexcept { return line_; }

 private:
  TextLines& out_;
  std::uint32_t line_ = 1;
  std::uint32_t previous_ = 0;
  std::size_t length_ = 0;
};

}  // namespace

TextLines SplitTextLines(const std::string& bytes, TextEncoding encoding) {
  TextLines out;
  LineCutter cutter(out);
  if (encoding == TextEncoding::kMultibyte) {
    std::string current;
    const auto emit = [&](std::uint32_t number) {
      varnel_private::WideBuffer wide(varnel_private::kInitialBufferCapacity);
      varnel_private::ConvertToWide(current.data(), static_cast<std::uint32_t>(current.size()),
                                    wide, &kAnsiCodePage);
      out.lines.push_back({number, std::u16string(wide.Data(), wide.Length())});
      current.clear();
    };
    for (std::size_t i = 0; i < bytes.size(); ++i) {
      const auto byte = static_cast<unsigned char>(bytes[i]);
      const bool line_text = byte != 0 && byte != '\r' && byte != '\n';
      if (!cutter.Feed(byte, false, emit, bytes.size() - i - 1)) return out;
      if (line_text) current += static_cast<char>(byte);
    }
    cutter.Finish(emit);
    return out;
  }

  const bool big = encoding == TextEncoding::kUtf16BigEndian;
  std::u16string current;
  const auto emit = [&](std::uint32_t number) {
    out.lines.push_back({number, current});
    current.clear();
  };
  const std::size_t units = bytes.size() / 2;
  for (std::size_t i = 0; i < units; ++i) {
    const auto b0 = static_cast<unsigned char>(bytes[2 * i]);
    const auto b1 = static_cast<unsigned char>(bytes[2 * i + 1]);
    const auto unit = static_cast<char16_t>(big ? (b0 << 8) | b1 : (b1 << 8) | b0);
    const bool is_break = unit == 0x2028 || unit == 0x2029;
    const bool line_text = unit != 0 && unit != u'\r' && unit != u'\n' && !is_break;
    if (!cutter.Feed(unit, is_break, emit, 2 * (units - i - 1) + bytes.size() % 2)) return out;
    if (line_text) current += unit;
  }
  if (bytes.size() % 2 != 0) {
    out.findings.push_back({cutter.Line(), Severity::kWarning,
                            "the file has an odd number of bytes: the last byte is ignored"});
  }
  cutter.Finish(emit);
  return out;
}

}  // namespace vexword
