/*
 * Classifies a dictionary from its first bytes and puts the result into words. DetectForm first
 * lets the engine's reader pick a text encoding, then rewinds and runs the binary test; only a
 * binary file goes on to its version and byte-order bytes. The encoding is thus filled in for
 * binary files too, so users of a form, like DescribeForm, must look at `binary` first.
 */
#include "tools/vexword/dictionary_form.h"

#include <istream>
#include <memory>

#include "dictionary/binary_loader.h"
#include "dictionary/dictionary_reader.h"
#include "dictionary/vexword_dictionary.h"
#include "tools/vexword/view_buffer.h"

namespace vexword {
namespace {

// The cast matters where char is signed: 0xEF would otherwise compare as -17. There is no bounds
// check, so callers test the size first.
std::uint8_t ByteAt(const std::string& bytes, std::size_t at) {
  return static_cast<std::uint8_t>(bytes[at]);
}

}  // namespace

DictionaryForm DetectForm(const std::string& bytes) {
  DictionaryForm form;
  // The engine's own choices: its reader for the text form, its test for the
  // binary form.
  ViewBuffer view(bytes);
  std::istream stream(&view);
  {
    const std::unique_ptr<varnel_private::DictionaryReader> reader =
        varnel_private::CreateReader(stream);
    // The engine's own readers always tell their form.
    switch (reader->Form().value_or(varnel_private::TextForm::kMultibyte)) {
      case varnel_private::TextForm::kUtf16Big:
        form.encoding = TextEncoding::kUtf16BigEndian;
        break;
      case varnel_private::TextForm::kUtf16Little:
        form.encoding = TextEncoding::kUtf16LittleEndian;
        break;
      case varnel_private::TextForm::kMultibyte:
        break;
    }
  }
  // clear() has to come first: reading a very short input can leave the fail bit set, and seekg
  // does nothing then.
  stream.clear();
  stream.seekg(0);
  // Not recognised by the engine; worth telling the localizer.
  form.utf8_mark = form.encoding == TextEncoding::kMultibyte && bytes.size() >= 3 &&
                   ByteAt(bytes, 0) == 0xEF && ByteAt(bytes, 1) == 0xBB && ByteAt(bytes, 2) == 0xBF;
  form.binary = varnel_private::IsBinaryDictionaryStream(stream);
  if (!form.binary) return form;

  constexpr std::size_t kVersionAt = varnel_private::kBinaryVersionOffset;
  if (bytes.size() < kVersionAt + 3) {
    form.truncated_header = true;
    return form;
  }
  form.major = ByteAt(bytes, kVersionAt);
  form.minor = ByteAt(bytes, kVersionAt + 1);
  form.has_order_marker = varnel_private::HasByteOrderMarker(form.major, form.minor);
  if (form.has_order_marker) {
    if (bytes.size() < kVersionAt + 4) {
      form.truncated_header = true;
      return form;
    }
    // Only the lowest bit counts: 0x01 and 0x03 mean big-endian, 0x02 little-endian. Versions
    // without this byte keep the default, little-endian.
    form.big_endian = (ByteAt(bytes, kVersionAt + 3) & 1u) != 0;
  }
  return form;
}

// The truncation test is needed because a header that lacks just its byte-order byte already has
// its major and minor filled in.
bool IsKnownBinaryVersion(const DictionaryForm& form) {
  return form.binary && !form.truncated_header &&
         varnel_private::IsReadableBinaryVersion(form.major, form.minor);
}

std::string DescribeForm(const DictionaryForm& form) {
  if (!form.binary) {
    switch (form.encoding) {
      case TextEncoding::kUtf16LittleEndian:
        return "text, UTF-16 little-endian";
      case TextEncoding::kUtf16BigEndian:
        return "text, UTF-16 big-endian";
      case TextEncoding::kMultibyte:
        break;
    }
    return form.utf8_mark ? "text, ANSI code page (the UTF-8 byte-order mark is not recognised)"
                          : "text, ANSI code page";
  }
  // Tested before the version, which may still be 0.0 here.
  if (form.truncated_header) return "binary, header cut short";
  const std::string version = std::to_string(form.major) + "." + std::to_string(form.minor);
  if (!IsKnownBinaryVersion(form)) return "binary, unknown version " + version + " (loads nothing)";
  return "binary, version " + version + ", " + (form.big_endian ? "big-endian" : "little-endian");
}

}  // namespace vexword
