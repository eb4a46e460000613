// Text readers: turn a dictionary stream (UTF-16 in either byte order, or
// multibyte text in the ANSI code page) into zero-terminated UTF-16 lines.
#pragma once

#include <cstdint>
#include <istream>
#include <memory>
#include <optional>

#include "dictionary/byte_source.h"
#include "dictionary/wide_buffer.h"
#include "platform/text.h"

namespace varnel_private {

// The encoding of a text dictionary, as the first two bytes choose it.
enum class TextForm : unsigned char { kMultibyte, kUtf16Little, kUtf16Big };

class DictionaryReader {
 public:
  // The source is neither owned nor closed.
  explicit DictionaryReader(ByteSource& source);
  // A standard stream, read through a source of its own (the stream is
  // neither owned nor closed).
  explicit DictionaryReader(std::istream& stream);
  DictionaryReader(const DictionaryReader&) = delete;
  DictionaryReader& operator=(const DictionaryReader&) = delete;
  virtual ~DictionaryReader();

  // The next line, terminated by one zero unit, or null at the end of input.
  // Each of CR, LF (and in UTF-16 also U+2028, U+2029) ends a line by itself;
  // a zero unit or byte ends the line, or the input when the line is empty.
  // The line is this reader's buffer, valid until the next call.
  virtual const platform::utf16_char* ReadLine() = 0;

  // The encoding this reader reads, as the engine's own reader of that form
  // reads it (kMultibyte comes only from a MultibyteReader): its lines may
  // then be read straight from the source. None for a reader that makes its
  // units itself (one that overrides ReadUnit says so here): its lines then
  // come unit by unit through ReadUnit.
  virtual std::optional<TextForm> Form() const noexcept = 0;

  // Units of the last line returned, terminator excluded.
  std::uint32_t LineLength() const noexcept;

  // Reads up to `count` bytes, one at a time, stopping at the first one the
  // stream does not deliver (end of file, failed stream), as the stream's
  // single-character read does; `count` becomes the number stored.
  static void ReadBytes(ByteSource& source, char* buffer, std::uint32_t& count);
  static void ReadBytes(std::istream& stream, char* buffer, std::uint32_t& count);

  ByteSource& Source() noexcept { return source_; }

 protected:
  void ReadBytes(char* buffer, std::uint32_t& count) { ReadBytes(source_, buffer, count); }
  WideBuffer& Line() noexcept { return line_; }

 private:
  std::unique_ptr<ByteSource> own_source_;  // over a standard stream
  ByteSource& source_;
  WideBuffer line_;
};

// UTF-16, little-endian.
class UnicodeReader : public DictionaryReader {
 public:
  using DictionaryReader::DictionaryReader;
  ~UnicodeReader() override;

  const platform::utf16_char* ReadLine() override;
  std::optional<TextForm> Form() const noexcept override;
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

  std::optional<TextForm> Form() const noexcept override;
  bool ReadUnit(platform::utf16_char& unit) override;
};

// Bytes in the system's ANSI code page, converted line by line.
class MultibyteReader : public DictionaryReader {
 public:
  explicit MultibyteReader(ByteSource& source);
  explicit MultibyteReader(std::istream& stream);
  ~MultibyteReader() override;

  // Raises KtErrException when a line cannot be converted.
  const platform::utf16_char* ReadLine() override;
  std::optional<TextForm> Form() const noexcept override;
  // The next line's bytes before conversion, with the stream moved exactly
  // as ReadLine moves it; false at the end of input. Valid until the stream
  // is read again.
  bool ReadLineBytes(const char*& bytes, std::uint32_t& length);

 private:
  ByteBuffer bytes_;
};

enum class ReaderKind : std::uint8_t { kUnicode, kByteSwapUnicode, kMultibyte };

// Reads the source's first two bytes and tells the reader they call for,
// leaving the source as CreateReader leaves it.
ReaderKind ReaderKindOf(ByteSource& source);

// Chooses the reader by the source's first two bytes (FF FE, FE FF, or
// anything else). After a mark the source stays after it; otherwise it is
// moved back to byte 0 unless it has failed.
std::unique_ptr<DictionaryReader> CreateReader(ByteSource& source);
// The same over a standard stream; the reader reads it through a source of
// its own.
std::unique_ptr<DictionaryReader> CreateReader(std::istream& stream);

}  // namespace varnel_private
