#include "tools/vexword/po_line_breaks.h"

#include <cstdint>

namespace vexword {
namespace {

// The line breaking classes that matter for the texts of a PO file; every
// other character is a letter (kAl).
enum class Lb : std::uint8_t {
  kAl,  // letters, and what has no class of its own here
  kSp,  // space
  kBa,  // break after: en dash, ideographic space
  kHy,  // hyphen-minus
  kB2,  // em dash
  kOp,  // opening punctuation
  kCl,  // closing punctuation, ideographic comma and full stop
  kCp,  // closing parenthesis and bracket
  kQu,  // quotation marks
  kEx,  // ! ?
  kIs,  // , . : ;
  kSy,  // slash
  kNu,  // digits
  kPr,  // prefixes: $ + \ # and currency signs
  kPo,  // postfixes: %
  kIn,  // ellipsis
  kGl,  // no-break space
  kNs,  // small kana, prolonged sound mark and what no line may start with
  kId,  // ideographs, kana, full-width forms
};

struct Character {
  char32_t code;
  std::size_t offset;  // of its first byte
};

std::vector<Character> Decode(const std::string& text) {
  std::vector<Character> characters;
  for (std::size_t i = 0; i < text.size();) {
    const auto lead = static_cast<unsigned char>(text[i]);
    const std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    const unsigned lead_bits = length == 1 ? lead : lead & (0x3Fu >> (length - 1));
    char32_t code = lead_bits;
    for (std::size_t k = 1; k < length && i + k < text.size(); ++k) {
      code = (code << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
    }
    characters.push_back({code, i});
    i += length;
  }
  return characters;
}

bool IsSmallKana(char32_t c) {
  switch (c) {
    case 0x3041:
    case 0x3043:
    case 0x3045:
    case 0x3047:
    case 0x3049:
    case 0x3063:
    case 0x3083:
    case 0x3085:
    case 0x3087:
    case 0x308E:
    case 0x3095:
    case 0x3096:
    case 0x30A1:
    case 0x30A3:
    case 0x30A5:
    case 0x30A7:
    case 0x30A9:
    case 0x30C3:
    case 0x30E3:
    case 0x30E5:
    case 0x30E7:
    case 0x30EE:
    case 0x30F5:
    case 0x30F6:
      return true;
    default:
      return false;
  }
}

Lb ClassOf(char32_t c) {
  if (c < 0x80) {
    if (c >= '0' && c <= '9') return Lb::kNu;
    switch (c) {
      case ' ':
        return Lb::kSp;
      case '\t':
        return Lb::kBa;
      case '-':
        return Lb::kHy;
      case '(':
      case '[':
      case '{':
        return Lb::kOp;
      case '}':
        return Lb::kCl;
      case ')':
      case ']':
        return Lb::kCp;
      case '"':
      case '\'':
        return Lb::kQu;
      case '!':
      case '?':
        return Lb::kEx;
      case ',':
      case '.':
      case ':':
      case ';':
        return Lb::kIs;
      case '/':
        return Lb::kSy;
      case '$':
      case '+':
      case '\\':
      case '#':
        return Lb::kPr;
      case '%':
        return Lb::kPo;
      default:
        return Lb::kAl;
    }
  }
  switch (c) {
    case 0xA0:
    case 0x2007:
    case 0x202F:
      return Lb::kGl;
    case 0xA1:
    case 0xBF:
      return Lb::kOp;
    case 0xAB:
    case 0xBB:
    case 0x2018:
    case 0x2019:
    case 0x201C:
    case 0x201D:
    case 0x2039:
    case 0x203A:
      return Lb::kQu;
    case 0xA2:
    case 0xB0:
    case 0x2030:
    case 0x2103:
      return Lb::kPo;
    case 0xA3:
    case 0xA5:
    case 0xB1:
    case 0x20AC:
      return Lb::kPr;
    case 0x2013:
    case 0x3000:
      return Lb::kBa;
    case 0x2014:
      return Lb::kB2;
    case 0x2026:
      return Lb::kIn;
    case 0x3001:
    case 0x3002:
    case 0xFF0C:
    case 0xFF0E:
    case 0xFF5D:
    case 0xFF63:
      return Lb::kCl;
    case 0xFF09:
    case 0xFF3D:
      return Lb::kCp;
    case 0xFF08:
    case 0xFF3B:
    case 0xFF5B:
    case 0xFF62:
      return Lb::kOp;
    case 0xFF01:
    case 0xFF1F:
      return Lb::kEx;
    case 0xFF1A:
    case 0xFF1B:
    case 0x3005:
    case 0x301C:
    case 0x303B:
    case 0x309B:
    case 0x309C:
    case 0x309D:
    case 0x309E:
    case 0x30A0:
    case 0x30FB:
    case 0x30FC:
    case 0x30FD:
    case 0x30FE:
      return Lb::kNs;
    default:
      break;
  }
  if (c >= 0x3008 && c <= 0x301B && c != 0x3012 && c != 0x3013) {
    return c % 2 == 0 ? Lb::kOp : Lb::kCl;  // 〈〉《》「」『』【】〔〕...
  }
  if (IsSmallKana(c)) return Lb::kNs;
  if ((c >= 0x2E80 && c <= 0x2FFF) || (c >= 0x3040 && c <= 0x30FF) ||
      (c >= 0x3100 && c <= 0x31FF) || (c >= 0x3400 && c <= 0x4DBF) ||
      (c >= 0x4E00 && c <= 0x9FFF) || (c >= 0xAC00 && c <= 0xD7A3) ||
      (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFF01 && c <= 0xFF60) ||
      (c >= 0x20000 && c <= 0x3FFFD)) {
    return Lb::kId;
  }
  return Lb::kAl;
}

// Columns on a terminal: East Asian wide and full-width characters two,
// combining marks none.
std::size_t WidthOf(char32_t c) {
  if ((c >= 0x0300 && c <= 0x036F) || (c >= 0x200B && c <= 0x200F)) return 0;
  if ((c >= 0x1100 && c <= 0x115F) || (c >= 0x2E80 && c <= 0x303E) ||
      (c >= 0x3041 && c <= 0xA4CF) || (c >= 0xAC00 && c <= 0xD7A3) ||
      (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFE30 && c <= 0xFE4F) ||
      (c >= 0xFF00 && c <= 0xFF60) || (c >= 0xFFE0 && c <= 0xFFE6) ||
      (c >= 0x20000 && c <= 0x3FFFD)) {
    return 2;
  }
  return 1;
}

// Whether a line may break between a character of class `before` and one
// of class `after`, with spaces between them or not (the pair rules of
// Unicode's line breaking algorithm, for the classes above).
bool MayBreak(Lb before, Lb after, bool spaces, bool wide_before, bool wide_after) {
  // Never before spaces or closing marks, nor after an opening mark.
  if (after == Lb::kSp || after == Lb::kCl || after == Lb::kCp || after == Lb::kEx ||
      after == Lb::kIs || after == Lb::kSy || after == Lb::kGl || before == Lb::kGl) {
    return false;
  }
  if (before == Lb::kOp) return false;
  if (before == Lb::kQu && after == Lb::kOp) return false;
  if (before == Lb::kCl && after == Lb::kNs) return false;
  if (before == Lb::kB2 && after == Lb::kB2) return false;
  if (spaces) return true;
  if (after == Lb::kQu || before == Lb::kQu) return false;
  if (after == Lb::kBa || after == Lb::kHy || after == Lb::kNs || after == Lb::kIn) return false;
  const auto letter = [](Lb c) { return c == Lb::kAl; };
  if ((letter(before) && after == Lb::kNu) || (before == Lb::kNu && letter(after))) return false;
  if (before == Lb::kPr && after == Lb::kId) return false;
  if (before == Lb::kId && after == Lb::kPo) return false;
  if ((before == Lb::kPr || before == Lb::kPo) && letter(after)) return false;
  if (letter(before) && (after == Lb::kPr || after == Lb::kPo)) return false;
  if ((before == Lb::kCl || before == Lb::kCp || before == Lb::kNu) &&
      (after == Lb::kPo || after == Lb::kPr)) {
    return false;
  }
  if ((before == Lb::kPo || before == Lb::kPr) && after == Lb::kOp) return false;
  if ((before == Lb::kPo || before == Lb::kPr || before == Lb::kHy || before == Lb::kIs ||
       before == Lb::kNu || before == Lb::kSy) &&
      after == Lb::kNu) {
    return false;
  }
  if (letter(before) && letter(after)) return false;
  // Not between a word and its parenthesis, unless it is a full-width one.
  if ((letter(before) || before == Lb::kNu) && after == Lb::kOp && !wide_after) return false;
  if (before == Lb::kCp && (letter(after) || after == Lb::kNu) && !wide_before) return false;
  return true;
}

}  // namespace

std::vector<std::size_t> PoLineBreaks(const std::string& escaped, std::size_t start_column,
                                      std::size_t width) {
  const std::vector<Character> characters = Decode(escaped);
  std::vector<std::size_t> breaks;
  // The pieces between break opportunities are laid on the line whole; a
  // piece that would pass the width moves, with what follows, to a new
  // line at the opportunity before it.
  std::size_t last_column = start_column;
  std::size_t piece_width = 0;
  std::size_t piece_start = 0;  // the opportunity the current piece began at
  bool have_piece_start = false;
  Lb before = Lb::kAl;  // the class before the spaces that precede the character
  bool wide_before = false;
  bool spaces = false;
  bool after_backslash = false;  // the character is the second of an escape sequence
  for (std::size_t i = 0; i < characters.size(); ++i) {
    const Lb now = ClassOf(characters[i].code);
    // Not inside an escape sequence, nor before the "\n" that ends the
    // string.
    const bool wide = WidthOf(characters[i].code) == 2;
    bool opportunity =
        i > 0 && !after_backslash && MayBreak(before, now, spaces, wide_before, wide);
    after_backslash = !after_backslash && characters[i].code == '\\';
    if (i + 2 == characters.size() && characters[i].code == '\\' && characters[i + 1].code == 'n') {
      opportunity = false;
    }
    if (opportunity) {
      if (have_piece_start && last_column + piece_width > width) {
        breaks.push_back(piece_start);
        last_column = 0;
      }
      piece_start = characters[i].offset;
      have_piece_start = true;
      last_column += piece_width;
      piece_width = 0;
    }
    piece_width += WidthOf(characters[i].code);
    if (now == Lb::kSp) {
      spaces = true;
    } else {
      before = now;
      wide_before = wide;
      spaces = false;
    }
  }
  if (have_piece_start && last_column + piece_width > width) breaks.push_back(piece_start);
  return breaks;
}

}  // namespace vexword
