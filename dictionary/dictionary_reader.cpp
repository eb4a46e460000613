#include "dictionary/dictionary_reader.h"

#include <streambuf>

#include "dictionary/code_page_conversion.h"

namespace varnel_private {
namespace {

constexpr platform::utf16_char kLineFeed = 0x000A;
constexpr platform::utf16_char kCarriageReturn = 0x000D;
constexpr platform::utf16_char kLineSeparator = 0x2028;
constexpr platform::utf16_char kParagraphSeparator = 0x2029;

bool IsWideLineEnd(platform::utf16_char unit) {
  return unit == kLineFeed || unit == kCarriageReturn || unit == kLineSeparator ||
         unit == kParagraphSeparator;
}

}  // namespace

DictionaryReader::DictionaryReader(std::istream& stream)
    : stream_(stream), line_(kInitialBufferCapacity) {}

DictionaryReader::~DictionaryReader() = default;

std::uint32_t DictionaryReader::LineLength() const noexcept {
  return line_.Length() == 0 ? 0 : line_.Length() - 1;
}

void DictionaryReader::ReadBytes(std::istream& stream, char* buffer, std::uint32_t& count) {
  std::uint32_t stored = 0;
  if (count != 0) {
    // Straight from the stream buffer: the same outcome as get() per byte,
    // without a sentry per byte.
    std::streambuf* source = stream.rdbuf();
    if (!stream.good() || source == nullptr) {
      stream.setstate(std::ios_base::failbit);
    } else {
      try {
        while (stored < count) {
          const std::streambuf::int_type c = source->sbumpc();
          if (std::streambuf::traits_type::eq_int_type(c, std::streambuf::traits_type::eof())) {
            stream.setstate(std::ios_base::eofbit | std::ios_base::failbit);
            break;
          }
          buffer[stored++] = std::streambuf::traits_type::to_char_type(c);
        }
      } catch (...) {
        stream.setstate(std::ios_base::badbit);
      }
    }
  }
  count = stored;
}

UnicodeReader::~UnicodeReader() = default;

bool UnicodeReader::ReadUnit(platform::utf16_char& unit) {
  char bytes[2] = {0, 0};
  std::uint32_t count = 2;
  ReadBytes(bytes, count);
  if (count < 2) return true;
  unit = static_cast<platform::utf16_char>(
      static_cast<unsigned char>(bytes[0]) |
      (static_cast<unsigned>(static_cast<unsigned char>(bytes[1])) << 8));
  return unit == 0;
}

const platform::utf16_char* UnicodeReader::ReadLine() {
  WideBuffer& line = Line();
  line.SetLength(0);
  for (;;) {
    platform::utf16_char unit = 0;
    if (ReadUnit(unit)) {
      if (line.Length() == 0) return nullptr;
      break;
    }
    if (IsWideLineEnd(unit)) break;
    line.Append(unit);
  }
  line.Append(0);
  return line.Data();
}

ByteSwapUnicodeReader::~ByteSwapUnicodeReader() = default;

bool ByteSwapUnicodeReader::ReadUnit(platform::utf16_char& unit) {
  if (UnicodeReader::ReadUnit(unit)) return true;
  unit = static_cast<platform::utf16_char>(((unit & 0xFFu) << 8) | (unit >> 8));
  return false;
}

MultibyteReader::MultibyteReader(std::istream& stream)
    : DictionaryReader(stream), bytes_(kInitialBufferCapacity) {}

MultibyteReader::~MultibyteReader() = default;

const platform::utf16_char* MultibyteReader::ReadLine() {
  bytes_.SetLength(0);
  for (;;) {
    char byte = 0;
    std::uint32_t count = 1;
    ReadBytes(&byte, count);
    if (count == 0 || byte == '\0') {
      if (bytes_.Length() == 0) return nullptr;
      break;
    }
    if (byte == '\n' || byte == '\r') break;
    bytes_.Append(byte);
  }
  WideBuffer& line = Line();
  ConvertToWide(bytes_.Data(), bytes_.Length(), line, nullptr);
  line.Append(0);
  return line.Data();
}

std::unique_ptr<DictionaryReader> CreateReader(std::istream& stream) {
  char mark[2] = {0, 0};
  std::uint32_t count = 2;
  DictionaryReader::ReadBytes(stream, mark, count);
  if (count == 2) {
    const auto first = static_cast<unsigned char>(mark[0]);
    const auto second = static_cast<unsigned char>(mark[1]);
    if (first == 0xFF && second == 0xFE) return std::make_unique<UnicodeReader>(stream);
    if (first == 0xFE && second == 0xFF) return std::make_unique<ByteSwapUnicodeReader>(stream);
  }
  if (!stream.fail()) stream.seekg(0);
  return std::make_unique<MultibyteReader>(stream);
}

}  // namespace varnel_private
