// Which form a dictionary file has, decided from its first bytes the way the
// engine decides it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "dictionary/binary_loader.h"

namespace vexword {

enum class TextEncoding { kUtf16LittleEndian, kUtf16BigEndian, kMultibyte };

struct DictionaryForm {
  bool binary = false;
  // Text form.
  TextEncoding encoding = TextEncoding::kMultibyte;
  bool utf8_mark = false;  // EF BB BF, which the engine does not recognise
  // Binary form: the header bytes.
  std::uint8_t major = 0;
  std::uint8_t minor = 0;
  bool has_order_marker = false;
  bool big_endian = false;
  bool truncated_header = false;  // the file ends inside the header
};

// What DetectForm needs of a file's start: the signature, then the version,
// selector and byte-order bytes.
constexpr std::size_t kFormBytes = varnel_private::kBinaryVersionOffset + 4;

// `bytes` is the file's start (kFormBytes suffice) or the whole file.
DictionaryForm DetectForm(const std::string& bytes);

// True for the versions the engine reads (1.0, 1.5, 2.0 to 2.127).
bool IsKnownBinaryVersion(const DictionaryForm& form);

// One line for people, e.g. "text, UTF-16 little-endian" or
// "binary, version 2.7, big-endian".
std::string DescribeForm(const DictionaryForm& form);

}  // namespace vexword
