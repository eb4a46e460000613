// Text readers: turn a dictionary stream (UTF-16 in either byte order, or
// multibyte text in the ANSI code page) into zero-terminated UTF-16 lines.
#pragma once

#include <cstdint>
#include <istream>
#include <memory>

#include "dictionary/wide_buffer.h"
#include "platform/text.h"

namespace varnel_private {

// The encoding of a text dictionary, as the first two bytes choose it.
enum class TextForm : unsigned char { kMultibyte, kUtf16Little, kUtf16Big };

class DictionaryReader {
 public:
  // The stream is neither owned nor closed.
  explicit DictionaryReader(std::istream& stream);
  DictionaryReader(const DictionaryReader&) = delete;
  DictionaryReader& operator=(const DictionaryReader&) = delete;
  virtual ~DictionaryReader();

  // The next line, terminated by one zero unit, or null at the end of input.
  // Each of CR, LF (and in UTF-16 also U+2028, U+2029) ends a line by itself;
  // a zero unit or byte ends the line, or the input when the line is empty.
  // The line is this reader's buffer, valid until the next call.
  virtual const platform::utf16_char* ReadLine() = 0;

  // The encoding this reader reads.
  virtual TextForm Form() const noexcept = 0;

  // Units of the last line returned, terminator excluded.
  std::uint32_t LineLength() const noexcept;

  // Reads up to `count` bytes, one at a time, stopping at the first one the
  // stream does not deliver (end of file, failed stream), as the stream's
  // single-character read does; `count` becomes the number stored.
  static void ReadBytes(std::istream& stream, char* buffer, std::uint32_t& count);

 protected:
  void ReadBytes(char* buffer, std::uint32_t& count) { ReadBytes(stream_, buffer, count); }
  std::istream& Stream() noexcept { return stream_; }
  WideBuffer& Line() noexcept { return line_; }

 private:
  std::istream& stream_;
  WideBuffer line_;
};

// UTF-16, little-endian.
class UnicodeReader : public DictionaryReader {
 public:
  using DictionaryReader::DictionaryReader;
  ~UnicodeReader() override;

  const platform::utf16_char* ReadLine() override;
  TextForm Form() const noexcept override;
  // True at the end of input: no complete unit (a lone trailing byte is
  // dropped), or a zero unit.
  virtual bool ReadUnit(platform::utf16_char& unit);

 private:
  // The whole line straight from the stream buffer, in either byte order.
  const platform::utf16_char* ReadLineOfBytes(bool big_endian);
  // Unit by unit through ReadUnit, for readers that override it.
  const platform::utf16_char* ReadLineOfUnits();
};

// UTF-16, big-endian.
class ByteSwapUnicodeReader : public UnicodeReader {
 public:
  using UnicodeReader::UnicodeReader;
  ~ByteSwapUnicodeReader() override;

  TextForm Form() const noexcept override;
  bool ReadUnit(platform::utf16_char& unit) override;
};

// Bytes in the system's ANSI code page, converted line by line.
class MultibyteReader : public DictionaryReader {
 public:
  explicit MultibyteReader(std::istream& stream);
  ~MultibyteReader() override;

  // Raises KtErrException when a line cannot be converted.
  const platform::utf16_char* ReadLine() override;
  TextForm Form() const noexcept override;
  // The next line's bytes before conversion, with the stream moved exactly
  // as ReadLine moves it; false at the end of input. Valid until the stream
  // is read again.
  bool ReadLineBytes(const char*& bytes, std::uint32_t& length);

 private:
  ByteBuffer bytes_;
};

// Chooses the reader by the stream's first two bytes (FF FE, FE FF, or
// anything else). After a mark the stream stays after it; otherwise it is
// moved back to byte 0 unless it has failed.
std::unique_ptr<DictionaryReader> CreateReader(std::istream& stream);

}  // namespace varnel_private
