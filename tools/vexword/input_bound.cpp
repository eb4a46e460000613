#include "tools/vexword/input_bound.h"

#include <algorithm>
#include <cstring>

#include "dictionary/unit_scan.h"

namespace vexword {
namespace {

// Line numbers as an editor shows them: CR, LF and CR LF each make one
// break, and in UTF-16 also U+2028 and U+2029.
std::uint32_t EditorLineAt(const std::string& bytes, std::size_t offset, std::size_t unit,
                           bool big_endian) {
  std::uint32_t line = 1;
  std::uint32_t previous = 0;
  for (std::size_t at = 0; at + unit <= offset; at += unit) {
    const auto b0 = static_cast<unsigned char>(bytes[at]);
    const std::uint32_t u =
        unit == 1
            ? b0
            : varnel_private::UnitOf(b0, static_cast<unsigned char>(bytes[at + 1]), big_endian);
    if (u == '\r' || (u == '\n' && previous != '\r') ||
        (unit == 2 && (u == 0x2028 || u == 0x2029))) {
      ++line;
    }
    previous = u;
  }
  return line;
}

}  // namespace

InputBound::Verdict InputBound::Scan(const std::string& bytes, bool at_end) {
  Verdict verdict = kind_ == InputKind::kPo ? ScanPo(bytes) : ScanDictionary(bytes, at_end);
  if (verdict == Verdict::kMore && at_end) {
    end_ = bytes.size();
    verdict = Verdict::kEnds;
  }
  return verdict;
}

InputBound::Verdict InputBound::ScanDictionary(const std::string& bytes, bool at_end) {
  if (!decided_) {
    if (bytes.size() < kFormBytes && !at_end) return Verdict::kMore;
    const DictionaryForm form = DetectForm(bytes.substr(0, kFormBytes));
    decided_ = true;
    text_ = !form.binary;
    unit_ = form.encoding == TextEncoding::kMultibyte ? 1 : 2;
    big_endian_ = form.encoding == TextEncoding::kUtf16BigEndian;
  }
  if (!text_) return Verdict::kMore;
  const Verdict verdict = ScanText(bytes);
  if (verdict != Verdict::kMore || ending_at_ == 0) return verdict;
  // The unit after the zero stays, so that a reader still sees that the
  // input went on after it.
  if (bytes.size() - ending_at_ < unit_ && !at_end) return Verdict::kMore;
  end_ = std::min(bytes.size(), ending_at_ + unit_);
  return Verdict::kEnds;
}

InputBound::Verdict InputBound::ScanText(const std::string& bytes) {
  const char* const data = bytes.data();
  while (ending_at_ == 0 && scanned_ + unit_ <= bytes.size()) {
    std::size_t stop = 0;
    bool zero = false;
    if (unit_ == 1) {
      const char* at = varnel_private::FindByteStop(data + scanned_, data + bytes.size());
      stop = static_cast<std::size_t>(at - data);
      zero = stop < bytes.size() && *at == '\0';
    } else {
      const std::size_t units = (bytes.size() - scanned_) / 2;
      const std::size_t run = varnel_private::FindWideStop(data + scanned_, units, big_endian_);
      stop = scanned_ + 2 * run;
      zero = run < units && data[stop] == '\0' && data[stop + 1] == '\0';
    }
    const bool found = stop + unit_ <= bytes.size();
    // A line that is longer already, ended or not, is refused as the
    // block-mode load refuses it.
    if (stop - line_start_ > kMostBytes) return Refuse(bytes, line_start_);
    if (!found) {
      scanned_ = stop;
      break;
    }
    if (zero && stop == line_start_) ending_at_ = stop + unit_;
    scanned_ = line_start_ = stop + unit_;
  }
  return Verdict::kMore;
}

InputBound::Verdict InputBound::ScanPo(const std::string& bytes) {
  while (scanned_ < bytes.size()) {
    const void* found = std::memchr(bytes.data() + scanned_, '\n', bytes.size() - scanned_);
    const std::size_t end =
        found != nullptr ? static_cast<std::size_t>(static_cast<const char*>(found) - bytes.data())
                         : bytes.size();
    for (std::size_t at = scanned_; !have_first_ && at < end; ++at) {
      const char c = bytes[at];
      if (c != ' ' && c != '\t' && c != '\r') {
        have_first_ = true;
        first_ = c;
      }
    }
    // A continuation line adds to the string before it, a keyword line
    // begins one; comment and blank lines are lines alone.
    const bool continues = have_first_ && first_ == '"';
    const bool begins = have_first_ && first_ != '"' && first_ != '#';
    if (begins) string_start_ = line_start_;
    const std::size_t from = continues || begins ? string_start_ : line_start_;
    if (end - from > kMostBytes) return Refuse(bytes, from);
    if (found == nullptr) {
      scanned_ = end;
      break;
    }
    scanned_ = line_start_ = end + 1;
    have_first_ = false;
  }
  return Verdict::kMore;
}

InputBound::Verdict InputBound::Refuse(const std::string& bytes, std::size_t line_start) {
  // A PO file's lines end at LF alone, as its reader splits them.
  refused_line_ = kind_ == InputKind::kPo ? 1 + static_cast<std::uint32_t>(std::count(
                                                    bytes.data(), bytes.data() + line_start, '\n'))
                                          : EditorLineAt(bytes, line_start, unit_, big_endian_);
  return Verdict::kRefused;
}

std::string InputBound::Refusal(const std::string& label) const {
  const std::string what = kind_ == InputKind::kPo ? "the string" : "the line";
  return "vexword: " + label + ":" + std::to_string(refused_line_) + ": " + what +
         " goes on past " + std::to_string(kMostBytes) +
         " bytes, more than any entry can hold; nothing read\n";
}

}  // namespace vexword
