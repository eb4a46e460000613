#include "dictionary/dictionary_reader.h"

#include <cstring>
#include <new>
#include <optional>

#include "dictionary/code_page_conversion.h"
#include "dictionary/unit_scan.h"

namespace varnel_private {
namespace {

using platform::utf16_char;

bool IsWideLineEnd(utf16_char unit) {
  return unit == kLineFeed || unit == kCarriageReturn || unit == kLineSeparator ||
         unit == kParagraphSeparator;
}

template <typename Unit>
void AppendRun(GrowableBuffer<Unit>& buffer, const Unit* run, std::size_t count) {
  if (count == 0) return;
  const std::uint32_t length = buffer.Length();
  // Runs come from one window of the source into a buffer that the reader's
  // own lines fill: no overflow unless the line outgrows 32 bits.
  if (count > UINT32_MAX - length) throw std::bad_alloc();
  const auto needed = length + static_cast<std::uint32_t>(count);
  buffer.Reserve(needed);
  std::memcpy(buffer.Data() + length, run, count * sizeof(Unit));
  buffer.SetLength(needed);
}

// Appends `count` units held as bytes of the given order.
void AppendUnits(WideBuffer& line, const char* bytes, std::size_t count, bool big_endian) {
  if (count == 0) return;
  const std::uint32_t length = line.Length();
  if (count > UINT32_MAX - length) throw std::bad_alloc();
  const auto needed = length + static_cast<std::uint32_t>(count);
  line.Reserve(needed);
  utf16_char* out = line.Data() + length;
  if (big_endian == kHostIsBigEndian) {
    std::memcpy(out, bytes, count * sizeof(utf16_char));
  } else {
    for (std::size_t i = 0; i < count; ++i) {
      out[i] = UnitOf(static_cast<unsigned char>(bytes[2 * i]),
                      static_cast<unsigned char>(bytes[2 * i + 1]), big_endian);
    }
  }
  line.SetLength(needed);
}

}  // namespace

DictionaryReader::DictionaryReader(ByteSource& source)
    : source_(source), line_(kInitialBufferCapacity) {}

DictionaryReader::~DictionaryReader() = default;

std::uint32_t DictionaryReader::LineLength() const noexcept {
  return line_.Length() == 0 ? 0 : line_.Length() - 1;
}

void DictionaryReader::ReadBytes(ByteSource& source, char* buffer, std::uint32_t& count) {
  std::uint32_t stored = 0;
  if (count != 0 && source.Ready()) {
    // The same outcome as a single-character read per byte, without
    // checking the state per byte.
    while (stored < count && source.Bump(buffer[stored])) ++stored;
  }
  count = stored;
}

UnicodeReader::~UnicodeReader() = default;

std::optional<TextForm> UnicodeReader::Form() const noexcept { return TextForm::kUtf16Little; }

bool UnicodeReader::ReadUnit(platform::utf16_char& unit) {
  char bytes[2] = {0, 0};
  std::uint32_t count = 2;
  ReadBytes(bytes, count);
  if (count < 2) return true;
  unit = UnitOf(static_cast<unsigned char>(bytes[0]), static_cast<unsigned char>(bytes[1]), false);
  return unit == 0;
}

const platform::utf16_char* UnicodeReader::ReadLine() {
  // A reader that makes its units itself says so by its form: it goes
  // through ReadUnit.
  const std::optional<TextForm> form = Form();
  if (form == TextForm::kUtf16Little) return ReadLineOfBytes(false);
  if (form == TextForm::kUtf16Big) return ReadLineOfBytes(true);
  return ReadLineOfUnits();
}

const platform::utf16_char* UnicodeReader::ReadLineOfUnits() {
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

const platform::utf16_char* UnicodeReader::ReadLineOfBytes(bool big_endian) {
  WideBuffer& line = Line();
  line.SetLength(0);
  ByteSource& source = Source();
  // The state changes only through the reads of the line itself, so one
  // check per line is enough.
  if (!source.Ready()) return nullptr;
  // The unit that stopped the line; zero also for the end of input.
  utf16_char stop = 0;
  for (;;) {
    const char* next = nullptr;
    const std::size_t available = source.Available(next);
    if (available >= 2) {
      const std::size_t units = available / 2;
      const std::size_t run = FindWideStop(next, units, big_endian);
      AppendUnits(line, next, run, big_endian);
      if (run < units) {
        stop = UnitOf(static_cast<unsigned char>(next[2 * run]),
                      static_cast<unsigned char>(next[2 * run + 1]), big_endian);
        source.Consume(2 * run + 2);
        break;
      }
      source.Consume(2 * run);
      continue;
    }
    // A unit across a refill of the source's window, or no window at all.
    char first = 0;
    char second = 0;
    if (!source.Bump(first) || !source.Bump(second)) break;
    const utf16_char unit =
        UnitOf(static_cast<unsigned char>(first), static_cast<unsigned char>(second), big_endian);
    if (IsWideStop(unit)) {
      stop = unit;
      break;
    }
    line.Append(unit);
  }
  if (stop == 0 && line.Length() == 0) return nullptr;
  line.Append(0);
  return line.Data();
}

ByteSwapUnicodeReader::~ByteSwapUnicodeReader() = default;

std::optional<TextForm> ByteSwapUnicodeReader::Form() const noexcept { return TextForm::kUtf16Big; }

bool ByteSwapUnicodeReader::ReadUnit(platform::utf16_char& unit) {
  if (UnicodeReader::ReadUnit(unit)) return true;
  unit = static_cast<platform::utf16_char>(((unit & 0xFFu) << 8) | (unit >> 8));
  return false;
}

MultibyteReader::MultibyteReader(ByteSource& source)
    : DictionaryReader(source), bytes_(kInitialBufferCapacity) {}

MultibyteReader::~MultibyteReader() = default;

std::optional<TextForm> MultibyteReader::Form() const noexcept { return TextForm::kMultibyte; }

const platform::utf16_char* MultibyteReader::ReadLine() {
  const char* bytes = nullptr;
  std::uint32_t length = 0;
  if (!ReadLineBytes(bytes, length)) return nullptr;
  WideBuffer& line = Line();
  ConvertToWide(bytes, length, line, nullptr);
  line.Append(0);
  return line.Data();
}

bool MultibyteReader::ReadLineBytes(const char*& bytes, std::uint32_t& length) {
  bytes_.SetLength(0);
  ByteSource& source = Source();
  // As for UTF-16 lines: one check per line.
  if (!source.Ready()) return false;
  // The byte that stopped the line; zero also for the end of input.
  char stop = '\0';
  for (;;) {
    const char* next = nullptr;
    const std::size_t available = source.Available(next);
    if (available != 0) {
      const char* end = FindByteStop(next, next + available);
      const auto run = static_cast<std::size_t>(end - next);
      if (run < available && bytes_.Length() == 0) {
        // The whole line is in the window: handed out from there. The
        // bytes stay in place after the source has moved past them, until
        // it is read again.
        stop = *end;
        source.Consume(run + 1);
        if (stop == '\0' && run == 0) return false;
        bytes = next;
        length = static_cast<std::uint32_t>(run);
        return true;
      }
      AppendRun(bytes_, next, run);
      if (run < available) {
        stop = *end;
        source.Consume(run + 1);
        break;
      }
      source.Consume(run);
      continue;
    }
    char byte = 0;
    if (!source.Bump(byte)) break;
    if (IsByteStop(byte)) {
      stop = byte;
      break;
    }
    bytes_.Append(byte);
  }
  if (stop == '\0' && bytes_.Length() == 0) return false;
  bytes = bytes_.Data();
  length = bytes_.Length();
  return true;
}

ReaderKind ReaderKindOf(ByteSource& source) {
  char mark[2] = {0, 0};
  std::uint32_t count = 2;
  DictionaryReader::ReadBytes(source, mark, count);
  if (count == 2) {
    const auto first = static_cast<unsigned char>(mark[0]);
    const auto second = static_cast<unsigned char>(mark[1]);
    if (first == 0xFF && second == 0xFE) return ReaderKind::kUnicode;
    if (first == 0xFE && second == 0xFF) return ReaderKind::kByteSwapUnicode;
  }
  if (!source.Failed()) source.Rewind();
  return ReaderKind::kMultibyte;
}

std::unique_ptr<DictionaryReader> CreateReader(ByteSource& source) {
  switch (ReaderKindOf(source)) {
    case ReaderKind::kUnicode:
      return std::make_unique<UnicodeReader>(source);
    case ReaderKind::kByteSwapUnicode:
      return std::make_unique<ByteSwapUnicodeReader>(source);
    case ReaderKind::kMultibyte:
      break;
  }
  return std::make_unique<MultibyteReader>(source);
}

}  // namespace varnel_private
