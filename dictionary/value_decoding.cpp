#include "dictionary/value_decoding.h"

#include <array>
#include <cstring>
#include <vector>

#include "dictionary/character_entities.h"
#include "dictionary/unit_scan.h"

namespace varnel_private {
namespace {

using platform::utf16_char;

struct Escape {
  utf16_char follower;
  utf16_char replacement;
};

constexpr utf16_char kBackslash = u'\\';
constexpr utf16_char kCaret = u'^';

constexpr std::array<Escape, 5> kBackslashEscapes = {{
    {u'"', u'"'},
    {u'n', 0x000A},
    {u'r', 0x000D},
    {u't', 0x0009},
    {u'b', 0x0008},
}};

constexpr std::array<Escape, 16> kCaretEscapes = {{
    {u'Q', u'"'},
    {u'[', 0x201C},
    {u']', 0x201D},
    {u'{', 0x2018},
    {u'}', 0x2019},
    {u'C', 0x00A9},
    {u'R', 0x00AE},
    {u'T', 0x2122},
    {u'D', 0x00B0},
    {u'B', 0x2022},
    {u'#', 0x2318},
    {u'!', 0x00AC},
    {u'I', 0x2206},
    {u'S', 0x2211},
    {u'n', 0x000A},
    {u'r', 0x000D},
}};

template <std::size_t N>
bool FindEscape(const std::array<Escape, N>& table, utf16_char follower, utf16_char& out) {
  for (const Escape& e : table) {
    if (e.follower == follower) {
      out = e.replacement;
      return true;
    }
  }
  return false;
}

// Told what the passes copy as it stands; the loader's passes ignore it.
struct NoObserver {
  void Literal(LiteralSequence::Kind, const utf16_char*, std::uint32_t) const noexcept {}
};

// Writes at `w` while reading at `r >= w`; returns the new length.
template <typename Observer>
std::uint32_t DecodeEscapes(const utf16_char* in, std::uint32_t length, utf16_char* out,
                            Observer& observer) {
  std::uint32_t w = 0;
  std::uint32_t r = 0;
  while (r < length) {
    const utf16_char c = in[r];
    if (c != kBackslash && c != kCaret) {
      out[w++] = c;
      ++r;
      continue;
    }
    if (r + 1 == length) {
      observer.Literal(LiteralSequence::Kind::kTrailingEscape, in + r, 1);
      out[w++] = c;
      ++r;
      continue;
    }
    const utf16_char follower = in[r + 1];
    r += 2;
    utf16_char replacement = 0;
    const bool found = c == kBackslash ? FindEscape(kBackslashEscapes, follower, replacement)
                                       : FindEscape(kCaretEscapes, follower, replacement);
    if (found) {
      out[w++] = replacement;
    } else if (follower == c) {
      out[w++] = c;
    } else {
      observer.Literal(LiteralSequence::Kind::kUnknownEscape, in + r - 2, 2);
      out[w++] = c;
      out[w++] = follower;
    }
  }
  return w;
}

bool StartsWith(const utf16_char* text, std::uint32_t length, std::string_view prefix) {
  if (prefix.size() > length) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i) {
    if (text[i] != static_cast<unsigned char>(prefix[i])) return false;
  }
  return true;
}

int HexDigit(utf16_char c) {
  if (c >= u'0' && c <= u'9') return c - u'0';
  if (c >= u'A' && c <= u'F') return c - u'A' + 10;
  if (c >= u'a' && c <= u'f') return c - u'a' + 10;
  return -1;
}

// Tries the candidate "#{" at `text[0]` with `length` units left. On success
// sets the replacement and the candidate's length; otherwise, for a "#{"
// that is no entity, why.
bool MatchEntity(const utf16_char* text, std::uint32_t length, std::u16string_view& replacement,
                 utf16_char& numeric, std::uint32_t& consumed, LiteralSequence::Kind& failure) {
  if (length < 2 || text[1] != u'{') return false;
  if (length < 4) {
    failure = LiteralSequence::Kind::kEntityTooShort;
    return false;
  }
  const utf16_char* t = text + 2;
  const std::uint32_t t_length = length - 2;
  for (const CharacterEntity& entity : kCharacterEntities) {
    if (!StartsWith(t, t_length, entity.name)) continue;
    const auto name_length = static_cast<std::uint32_t>(entity.name.size());
    if (name_length >= t_length || t[name_length] != u'}') {
      failure = LiteralSequence::Kind::kEntityNameNotClosed;
      return false;
    }
    replacement = entity.replacement;
    consumed = 2 + name_length + 1;
    return true;
  }
  std::uint32_t p = 0;
  if (t_length > 2 && t[0] == u'U' && t[1] == u'+') {
    p = 2;
  } else if (t_length > 1 && t[0] == u'u') {
    p = 1;
  }
  std::uint32_t value = 0;
  std::uint32_t digits = 0;
  while (digits < 4 && p + digits < t_length) {
    const int d = HexDigit(t[p + digits]);
    if (d < 0) break;
    value = value * 16 + static_cast<std::uint32_t>(d);
    ++digits;
  }
  const std::uint32_t close = p + digits;
  if (digits == 0 || close >= t_length || t[close] != u'}') {
    failure = digits == 4 && close < t_length && HexDigit(t[close]) >= 0
                  ? LiteralSequence::Kind::kEntityTooManyDigits
                  : LiteralSequence::Kind::kEntityUnknown;
    return false;
  }
  numeric = static_cast<utf16_char>(value);
  replacement = std::u16string_view(&numeric, 1);
  consumed = 2 + close + 1;
  return true;
}

// In place: every replacement is shorter than its candidate, and what is
// still to be read (from `r` on) is never written.
template <typename Observer>
std::uint32_t DecodeEntities(utf16_char* text, std::uint32_t length, Observer& observer) {
  std::uint32_t w = 0;
  std::uint32_t r = 0;
  while (r < length) {
    const utf16_char c = text[r];
    std::u16string_view replacement;
    utf16_char numeric = 0;
    std::uint32_t consumed = 0;
    auto failure = LiteralSequence::Kind::kUnknownEscape;  // stays: no "#{" here
    if (c == u'#' && MatchEntity(text + r, length - r, replacement, numeric, consumed, failure)) {
      for (utf16_char u : replacement) text[w++] = u;
      r += consumed;
    } else {
      if (failure != LiteralSequence::Kind::kUnknownEscape) {
        observer.Literal(failure, text + r, length - r);
      }
      text[w++] = c;
      ++r;
    }
  }
  return w;
}

// Position of the first unit that either pass could change, or `length`.
// Backslash (5C) and caret (5E) differ only in bit 1, so one lane test with
// that bit set finds both.
std::uint32_t FirstSpecial(const utf16_char* text, std::uint32_t length) {
  static_assert((kBackslash | 0x0002) == kCaret, "escape characters one bit apart");
  constexpr std::uint64_t kBitOne = unit_scan::kLaneOnes * 0x0002;
  std::uint32_t i = 0;
  while (length - i >= 4) {
    const std::uint64_t word = LoadUnaligned<std::uint64_t>(text + i);
    const std::uint64_t found =
        unit_scan::HasLane(word | kBitOne, kCaret) | unit_scan::HasLane(word, u'#');
    if (found != 0) {
      // Only backslash, caret and "#" pass these tests.
      if constexpr (kHostIsLittleEndian) return i + unit_scan::LowestSetBit(found) / 16;
      break;
    }
    i += 4;
  }
  return i + FindAnyUnit(text + i, length - i, kBackslash, kCaret, u'#');
}

}  // namespace

#ifdef VARNEL_SCAN_SSE2
namespace {

// PlainRun's SSE2 steps from `i` with the units it stops at flagged by
// `flags`: true with `i` at the result, or false with `i` where fewer than
// eight units are left and the scan goes on.
template <typename Flags>
bool PlainSteps(const utf16_char* text, std::uint32_t length, std::uint32_t& i, Flags&& flags) {
  // Sixteen units a step: the two halves' flags packed to one bit per unit.
  const auto step = [&](std::uint32_t at) {
    return unit_scan::UnitMask(flags(unit_scan::Load16(text + at)),
                               flags(unit_scan::Load16(text + at + 8)));
  };
  for (; length - i >= 16; i += 16) {
    const unsigned found = step(i);
    if (found != 0) {
      i += unit_scan::LowestSetBit(found);
      return true;
    }
  }
  if (i != length && length >= 16) {
    // The last partial step over the last sixteen units, those before `i`
    // left out.
    const std::uint32_t last = length - 16;
    const unsigned found = step(last) >> (i - last);
    i = found != 0 ? i + unit_scan::LowestSetBit(found) : length;
    return true;
  }
  for (; length - i >= 8; i += 8) {
    const unsigned found = unit_scan::Mask(flags(unit_scan::Load16(text + i)));
    if (found != 0) {
      i += unit_scan::LowestSetBit(found) / 2;
      return true;
    }
  }
  if (i != length && length >= 8) {
    i += unit_scan::LastStepFrom(text, length, i, flags);
    return true;
  }
  return false;
}

}  // namespace
#endif

std::uint32_t PlainByteRun(const char* bytes, std::uint32_t length, char stop) {
  std::uint32_t i = 0;
#ifdef VARNEL_SCAN_SSE2
  // A backslash or caret (equal once bit one is set), '#', `stop`.
  using unit_scan::BytesEqual;
  using unit_scan::Either;
  const auto flags = [stop](__m128i v) {
    const __m128i escapes = _mm_cmpeq_epi8(_mm_or_si128(v, _mm_set1_epi8(0x02)),
                                           _mm_set1_epi8(static_cast<char>(kCaret)));
    return Either(escapes, BytesEqual(v, '#'), BytesEqual(v, stop));
  };
  for (; length - i >= 16; i += 16) {
    const unsigned found = unit_scan::Mask(flags(unit_scan::Load16(bytes + i)));
    if (found != 0) return i + unit_scan::LowestSetBit(found);
  }
  if (i != length && length >= 16) {
    // The last partial step over the last sixteen bytes, those before `i`
    // left out.
    const std::uint32_t last = length - 16;
    const unsigned found = unit_scan::Mask(flags(unit_scan::Load16(bytes + last))) >> (i - last);
    return found != 0 ? i + unit_scan::LowestSetBit(found) : length;
  }
#endif
  for (; i < length; ++i) {
    const char b = bytes[i];
    if (b == '\\' || b == '^' || b == '#' || b == stop) break;
  }
  return i;
}

std::uint32_t PlainRun(const utf16_char* text, std::uint32_t length, utf16_char stop) {
  constexpr std::uint64_t kBitOne = unit_scan::kLaneOnes * 0x0002;
  std::uint32_t i = 0;
#ifdef VARNEL_SCAN_SSE2
  // A backslash or caret (equal once bit one is set), '#', `stop`.
  using unit_scan::Either;
  using unit_scan::UnitsEqual;
  using unit_scan::UnitsEqualWith;
  if (stop == u'"') {
    // The quotation mark and '#' are equal once bit zero is set.
    const auto flags = [](__m128i v) {
      return Either(UnitsEqualWith(v, 0x0002, kCaret), UnitsEqualWith(v, 0x0001, u'#'));
    };
    if (PlainSteps(text, length, i, flags)) return i;
  } else {
    const auto flags = [stop](__m128i v) {
      return Either(UnitsEqualWith(v, 0x0002, kCaret), UnitsEqual(v, u'#'), UnitsEqual(v, stop));
    };
    if (PlainSteps(text, length, i, flags)) return i;
  }
#endif
  if constexpr (kHostIsLittleEndian) {
    for (; length - i >= 4; i += 4) {
      const std::uint64_t word = LoadUnaligned<std::uint64_t>(text + i);
      const std::uint64_t found = unit_scan::HasLane(word | kBitOne, kCaret) |
                                  unit_scan::HasLane(word, u'#') | unit_scan::HasLane(word, stop);
      if (found != 0) return i + unit_scan::LowestSetBit(found) / 16;
    }
  }
  for (; i < length; ++i) {
    const utf16_char u = text[i];
    if (u == kBackslash || u == kCaret || u == u'#' || u == stop) break;
  }
  return i;
}

void DecodeValueInto(const utf16_char* text, std::uint32_t length, WideBuffer& out) {
  out.SetLength(0);
  if (length == 0 || text == nullptr) return;
  out.Reserve(length);
  utf16_char* data = out.Data();
  // Both passes copy everything before the first escape or entity lead.
  const std::uint32_t plain = FirstSpecial(text, length);
  std::memcpy(data, text, plain * sizeof(utf16_char));
  if (plain == length) {
    out.SetLength(length);
    return;
  }
  NoObserver none;
  std::uint32_t n = plain + DecodeEscapes(text + plain, length - plain, data + plain, none);
  // No entity starts in the copied prefix, and matching looks only forward.
  n = plain + DecodeEntities(data + plain, n - plain, none);
  out.SetLength(n);
}

ValueRef DecodeValue(const utf16_char* text, std::uint32_t length) {
  if (length == 0 || text == nullptr) return ValueRef();
  WideBuffer decoded(length);
  DecodeValueInto(text, length, decoded);
  if (decoded.Length() == 0) return ValueRef();
  return ValueRef(decoded.Data(), decoded.Length());
}

std::u16string DecodeEntitiesOnly(const utf16_char* text, std::uint32_t length) {
  std::u16string decoded(text, length);
  if (length == 0) return decoded;
  NoObserver none;
  decoded.resize(DecodeEntities(&decoded[0], length, none));
  return decoded;
}

namespace {

// Keeps each sequence: an escape pair as it stands, an entity candidate from
// its "#" to the first "}" after it (or the value's end).
class Recorder {
 public:
  explicit Recorder(std::vector<LiteralSequence>& out) : out_(out) {}
  void Literal(LiteralSequence::Kind kind, const utf16_char* at, std::uint32_t length) {
    std::uint32_t n = length;
    if (kind != LiteralSequence::Kind::kUnknownEscape &&
        kind != LiteralSequence::Kind::kTrailingEscape) {
      n = 0;
      while (n < length && at[n] != u'}') ++n;
      if (n < length) ++n;
    }
    out_.push_back({kind, std::u16string(at, n)});
  }

 private:
  std::vector<LiteralSequence>& out_;
};

}  // namespace

std::vector<LiteralSequence> FindLiteralSequences(const utf16_char* text, std::uint32_t length) {
  std::vector<LiteralSequence> found;
  if (length == 0 || text == nullptr) return found;
  Recorder recorder(found);
  std::vector<utf16_char> escaped(length);
  const std::uint32_t n = DecodeEscapes(text, length, escaped.data(), recorder);
  DecodeEntities(escaped.data(), n, recorder);
  return found;
}

}  // namespace varnel_private
