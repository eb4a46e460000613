#include "dictionary/dictionary_reader.h"

#include <climits>
#include <cstring>
#include <new>
#include <streambuf>
#include <typeinfo>

#include "dictionary/code_page_conversion.h"
#include "dictionary/unit_scan.h"

namespace varnel_private {
namespace {

using platform::utf16_char;
using Traits = std::streambuf::traits_type;

constexpr utf16_char kLineFeed = 0x000A;
constexpr utf16_char kCarriageReturn = 0x000D;
constexpr utf16_char kLineSeparator = 0x2028;
constexpr utf16_char kParagraphSeparator = 0x2029;

bool IsWideLineEnd(utf16_char unit) {
  return unit == kLineFeed || unit == kCarriageReturn || unit == kLineSeparator ||
         unit == kParagraphSeparator;
}

// A line end, or the zero unit that ends a line (or the input).
bool IsWideStop(utf16_char unit) {
  return unit <= kCarriageReturn ? unit == 0 || unit == kLineFeed || unit == kCarriageReturn
                                 : (unit & 0xFFFEu) == kLineSeparator;
}

bool IsByteStop(char byte) { return byte == '\n' || byte == '\r' || byte == '\0'; }

// The get area of any stream buffer, reached through the members that a
// derived class may name. Taking bytes from it and advancing over them is
// what sbumpc() does one byte at a time, without a call per byte.
class GetArea : public std::streambuf {
 public:
  // Bytes available without a refill; `next` is where they start.
  static std::size_t Available(std::streambuf& buffer, const char*& next) {
    next = (buffer.*&GetArea::gptr)();
    const char* end = (buffer.*&GetArea::egptr)();
    if (next == nullptr || next >= end) return 0;
    const auto n = static_cast<std::size_t>(end - next);
    return n < static_cast<std::size_t>(INT_MAX) ? n : static_cast<std::size_t>(INT_MAX);
  }
  // At most what Available() gave.
  static void Consume(std::streambuf& buffer, std::size_t count) {
    (buffer.*&GetArea::gbump)(static_cast<int>(count));
  }
};

// One byte through the stream's single-character read: false when the
// stream does not deliver it, with the state set as get() would.
bool BumpByte(std::istream& stream, std::streambuf& source, char& byte) {
  try {
    const Traits::int_type c = source.sbumpc();
    if (Traits::eq_int_type(c, Traits::eof())) {
      stream.setstate(std::ios_base::eofbit | std::ios_base::failbit);
      return false;
    }
    byte = Traits::to_char_type(c);
    return true;
  } catch (...) {
    stream.setstate(std::ios_base::badbit);
    return false;
  }
}

// The stream buffer to read a line from, or null (and the stream marked
// failed) when the stream delivers nothing. The state changes only through
// the reads of the line itself, so once per line is enough.
std::streambuf* SourceOf(std::istream& stream) {
  std::streambuf* source = stream.rdbuf();
  if (!stream.good() || source == nullptr) {
    stream.setstate(std::ios_base::failbit);
    return nullptr;
  }
  return source;
}

// First byte of [p, end) that ends a line (LF, CR or zero), or end.
const char* FindByteStop(const char* p, const char* end) {
  constexpr std::uint64_t kOnes = unit_scan::kByteOnes;
  constexpr std::uint64_t kHighs = unit_scan::kByteHighs;
#ifdef VARNEL_SCAN_SSE2
  for (; end - p >= 16; p += 16) {
    const __m128i v = unit_scan::Load16(p);
    const unsigned found =
        unit_scan::Mask(_mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8('\n')),
                                                  _mm_cmpeq_epi8(v, _mm_set1_epi8('\r'))),
                                     _mm_cmpeq_epi8(v, _mm_setzero_si128())));
    if (found != 0) return p + unit_scan::LowestSetBit(found);
  }
#endif
  while (end - p >= 8) {
    std::uint64_t word = 0;
    std::memcpy(&word, p, sizeof word);
    // Set exactly when some byte is below 0x0E; the bytes then decide.
    const std::uint64_t below = (word - kOnes * 0x0E) & ~word & kHighs;
    if (below != 0) {
      if (unit_scan::HostIsLittleEndian()) {
        // The lowest flag is the first such byte; the search goes on after
        // it when that one ends nothing.
        p += unit_scan::LowestSetBit(below) / 8;
        if (IsByteStop(*p)) return p;
        ++p;
        continue;
      }
      for (int i = 0; i < 8; ++i) {
        if (IsByteStop(p[i])) return p + i;
      }
    }
    p += 8;
  }
  while (p < end && !IsByteStop(*p)) ++p;
  return p;
}

template <typename Unit>
void AppendRun(GrowableBuffer<Unit>& buffer, const Unit* run, std::size_t count) {
  if (count == 0) return;
  const std::uint32_t length = buffer.Length();
  // Runs come from one get area (at most INT_MAX bytes) into a buffer that
  // the reader's own lines fill: no overflow unless the line outgrows 32 bits.
  if (count > UINT32_MAX - length) throw std::bad_alloc();
  const auto needed = length + static_cast<std::uint32_t>(count);
  buffer.Reserve(needed);
  std::memcpy(buffer.Data() + length, run, count * sizeof(Unit));
  buffer.SetLength(needed);
}

utf16_char UnitOf(unsigned char first, unsigned char second, bool big_endian) {
  return big_endian ? static_cast<utf16_char>((static_cast<unsigned>(first) << 8) | second)
                    : static_cast<utf16_char>((static_cast<unsigned>(second) << 8) | first);
}

bool HostIsBigEndian() { return !unit_scan::HostIsLittleEndian(); }

// Exchanges the two bytes of each 16-bit lane.
std::uint64_t SwapLanes(std::uint64_t word) {
  constexpr std::uint64_t kLow = 0x00FF00FF00FF00FFu;
  return ((word & kLow) << 8) | ((word >> 8) & kLow);
}

// Flags the 16-bit lanes that are below 0x000E or a separator: every stop
// unit is one. No borrow reaches a lane before the first flagged one, so the
// lowest flag is exact, and the result is 0 when no lane is a candidate.
std::uint64_t WideStopCandidates(std::uint64_t lanes) {
  constexpr std::uint64_t kOnes = unit_scan::kLaneOnes;
  constexpr std::uint64_t kHighs = unit_scan::kLaneHighs;
  const std::uint64_t below = (lanes - kOnes * 0x000E) & ~lanes & kHighs;
  const std::uint64_t separator = (lanes ^ (kOnes * kLineSeparator)) & (kOnes * 0xFFFE);
  const std::uint64_t separators = (separator - kOnes) & ~separator & kHighs;
  return below | separators;
}

// Units of the 2 * `units` bytes before the first stop unit, or `units`.
std::size_t FindWideStop(const char* bytes, std::size_t units, bool big_endian) {
  const bool swap = big_endian != HostIsBigEndian();
  std::size_t i = 0;
#ifdef VARNEL_SCAN_SSE2
  // Zero, LF, CR, and U+2028/U+2029 (equal once bit 0 is set).
  for (; units - i >= 8; i += 8) {
    __m128i v = unit_scan::Load16(bytes + 2 * i);
    if (swap) v = _mm_or_si128(_mm_slli_epi16(v, 8), _mm_srli_epi16(v, 8));
    const __m128i ends = _mm_or_si128(_mm_cmpeq_epi16(v, unit_scan::Lanes(kLineFeed)),
                                      _mm_cmpeq_epi16(v, unit_scan::Lanes(kCarriageReturn)));
    const __m128i others = _mm_or_si128(_mm_cmpeq_epi16(v, _mm_setzero_si128()),
                                        _mm_cmpeq_epi16(_mm_or_si128(v, unit_scan::Lanes(1)),
                                                        unit_scan::Lanes(kParagraphSeparator)));
    const unsigned found = unit_scan::Mask(_mm_or_si128(ends, others));
    if (found != 0) return i + unit_scan::LowestSetBit(found) / 2;
  }
#endif
  while (units - i >= 4) {
    std::uint64_t word = 0;
    std::memcpy(&word, bytes + 2 * i, sizeof word);
    if (swap) word = SwapLanes(word);
    const std::uint64_t candidates = WideStopCandidates(word);
    if (candidates != 0) {
      if (!unit_scan::HostIsLittleEndian()) break;
      // The lowest flag is the first candidate; the search goes on after it
      // when that one ends nothing.
      i += unit_scan::LowestSetBit(candidates) / 16;
      if (IsWideStop(UnitOf(static_cast<unsigned char>(bytes[2 * i]),
                            static_cast<unsigned char>(bytes[2 * i + 1]), big_endian))) {
        return i;
      }
      ++i;
      continue;
    }
    i += 4;
  }
  for (; i < units; ++i) {
    if (IsWideStop(UnitOf(static_cast<unsigned char>(bytes[2 * i]),
                          static_cast<unsigned char>(bytes[2 * i + 1]), big_endian))) {
      return i;
    }
  }
  return units;
}

// Appends `count` units held as bytes of the given order.
void AppendUnits(WideBuffer& line, const char* bytes, std::size_t count, bool big_endian) {
  if (count == 0) return;
  const std::uint32_t length = line.Length();
  if (count > UINT32_MAX - length) throw std::bad_alloc();
  const auto needed = length + static_cast<std::uint32_t>(count);
  line.Reserve(needed);
  utf16_char* out = line.Data() + length;
  if (big_endian == HostIsBigEndian()) {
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
    if (std::streambuf* source = SourceOf(stream)) {
      while (stored < count && BumpByte(stream, *source, buffer[stored])) ++stored;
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
  unit = UnitOf(static_cast<unsigned char>(bytes[0]), static_cast<unsigned char>(bytes[1]), false);
  return unit == 0;
}

const platform::utf16_char* UnicodeReader::ReadLine() {
  // A reader of its own byte order goes through ReadUnit.
  const std::type_info& type = typeid(*this);
  if (type == typeid(UnicodeReader)) return ReadLineOfBytes(false);
  if (type == typeid(ByteSwapUnicodeReader)) return ReadLineOfBytes(true);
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
  std::istream& stream = Stream();
  std::streambuf* source = SourceOf(stream);
  if (source == nullptr) return nullptr;
  // The unit that stopped the line; zero also for the end of input.
  utf16_char stop = 0;
  for (;;) {
    const char* next = nullptr;
    const std::size_t available = GetArea::Available(*source, next);
    if (available >= 2) {
      const std::size_t units = available / 2;
      const std::size_t run = FindWideStop(next, units, big_endian);
      AppendUnits(line, next, run, big_endian);
      if (run < units) {
        stop = UnitOf(static_cast<unsigned char>(next[2 * run]),
                      static_cast<unsigned char>(next[2 * run + 1]), big_endian);
        GetArea::Consume(*source, 2 * run + 2);
        break;
      }
      GetArea::Consume(*source, 2 * run);
      continue;
    }
    // A unit across a refill of the stream buffer, or no buffer at all.
    char first = 0;
    char second = 0;
    if (!BumpByte(stream, *source, first) || !BumpByte(stream, *source, second)) break;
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

bool ByteSwapUnicodeReader::ReadUnit(platform::utf16_char& unit) {
  if (UnicodeReader::ReadUnit(unit)) return true;
  unit = static_cast<platform::utf16_char>(((unit & 0xFFu) << 8) | (unit >> 8));
  return false;
}

MultibyteReader::MultibyteReader(std::istream& stream)
    : DictionaryReader(stream), bytes_(kInitialBufferCapacity) {}

MultibyteReader::~MultibyteReader() = default;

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
  std::istream& stream = Stream();
  std::streambuf* source = SourceOf(stream);
  if (source == nullptr) return false;
  // The byte that stopped the line; zero also for the end of input.
  char stop = '\0';
  for (;;) {
    const char* next = nullptr;
    const std::size_t available = GetArea::Available(*source, next);
    if (available != 0) {
      const char* end = FindByteStop(next, next + available);
      const auto run = static_cast<std::size_t>(end - next);
      if (run < available && bytes_.Length() == 0) {
        // The whole line is in the get area: handed out from there. The
        // bytes stay in place after the stream has moved past them, until
        // the stream is read again.
        stop = *end;
        GetArea::Consume(*source, run + 1);
        if (stop == '\0' && run == 0) return false;
        bytes = next;
        length = static_cast<std::uint32_t>(run);
        return true;
      }
      AppendRun(bytes_, next, run);
      if (run < available) {
        stop = *end;
        GetArea::Consume(*source, run + 1);
        break;
      }
      GetArea::Consume(*source, run);
      continue;
    }
    char byte = 0;
    if (!BumpByte(stream, *source, byte)) break;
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
