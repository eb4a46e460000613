// Every parameters file parses back: random byte strings as names and values,
// each file read with expat, a strict XML 1.0 parser, and every name and value
// compared with the text the caller's bytes stand for. Native only: Debian
// ships expat for the host but not for mingw-w64.
//
// How the one departure from XML 1.0 is checked: the companion's contract
// writes a byte below 0x20 other than tab, LF and CR as "&#xHH;" (two
// upper-case digits), which expat refuses. Before parsing, exactly these
// references (that spelling, those values) are rewritten to a reference to a
// private-use placeholder, U+F0000 plus the byte, and the expected text holds
// the same placeholder for such a byte. Everything else in the file must be
// XML 1.0 as it stands: any other reference to a forbidden character, a raw
// control byte, ill-formed UTF-8 or stray markup makes expat refuse the file
// or changes a parsed text. The placeholder can also come from a caller's
// U+F00xx; that only masks a writer that turned a control byte into exactly
// that character, and a correct writer passes either way.
#include <expat.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <memory>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "params/parameter_set.h"
#include "platform/paths.h"
#include "platform/scratch_folder_test_util.h"
#include "platform/text.h"

namespace qarn {
namespace {

using platform::testing::ScopedEnvironment;
using platform::testing::ScratchFolder;
using Keys = std::vector<std::pair<std::string, std::string>>;

constexpr std::uint32_t kReplacement = 0xFFFD;
constexpr std::uint32_t kPlaceholderBase = 0xF0000;

void append_utf8(std::string& out, std::uint32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

std::string hex(std::uint32_t value, bool upper) {
  const char* digits = upper ? "0123456789ABCDEF" : "0123456789abcdef";
  std::string out;
  do {
    out.insert(out.begin(), digits[value % 16]);
    value /= 16;
  } while (value != 0);
  return out;
}

// ---- the generator ------------------------------------------------------------

// Seeded and reproducible: only the engine's raw output is used, never a
// distribution (whose results differ between standard libraries).
class Generator {
 public:
  explicit Generator(std::uint32_t seed) : rng_(seed) {}

  std::uint32_t below(std::uint32_t n) { return static_cast<std::uint32_t>(rng_() % n); }
  std::uint32_t between(std::uint32_t lo, std::uint32_t hi) { return lo + below(hi - lo + 1); }

  std::string text() {
    std::string out;
    for (std::uint32_t n = below(11); n > 0; --n) out += piece();
    return out;
  }

 private:
  char continuation() { return static_cast<char>(between(0x80, 0xBF)); }

  std::string reference() {
    static const std::uint32_t kInteresting[] = {
        0x0,    0x1,    0x8,    0x9,     0xA,      0xB,      0xD,     0x1F,      0x20,   0x26,
        0x3C,   0x41,   0x7F,   0x85,    0xD7FF,   0xD800,   0xDBFF,  0xDC00,    0xDFFF, 0xE000,
        0xFFFD, 0xFFFE, 0xFFFF, 0x10000, 0x10FFFF, 0x110000, 0xF0001, 0xFFFFFFFF};
    std::uint32_t code = 0;
    switch (below(3)) {
      case 0:
        code = kInteresting[below(std::size(kInteresting))];
        break;
      case 1:
        code = below(0x120000);
        break;
      default:
        code = below(0x80);
        break;
    }
    std::string digits = hex(code, below(2) == 0);
    if (below(8) == 0) {
      // Past 32 bits, with the low 32 naming the code: a value must not wrap.
      digits = "1" + std::string(8 - std::min<std::size_t>(8, digits.size()), '0') + digits;
    } else {
      digits = std::string(below(4), '0') + digits;
    }
    std::string out = "&#x" + digits;
    if (below(5) != 0) out += ";";
    return out;
  }

  std::string piece() {
    static const char* const kMarkup[] = {"&",  "&#x", "&#", "#x",     ";",     "<",     ">",
                                          "\"", "'",   "=",  "&amp;",  "&lt;",  "]]>",   "&#x26;",
                                          "&#", "x",   "F",  "&#X41;", "&#65;", "</key>"};
    std::string out;
    switch (below(11)) {
      case 0:
      case 1:
        out += static_cast<char>(between(0x20, 0x7E));
        break;
      case 2:
        out += kMarkup[below(std::size(kMarkup))];
        break;
      case 3:
        out += reference();
        break;
      case 4:
        out += static_cast<char>(below(3) == 0 ? 0x7F : between(0x01, 0x1F));
        break;
      case 5:
        out += static_cast<char>(between(0x80, 0xFF));
        break;
      case 6: {  // well-formed, noncharacters and the far ends included
        static const std::uint32_t kEdges[] = {0x80,   0x7FF,  0x800,  0xD7FF,  0xE000,
                                               0xFFFD, 0xFFFE, 0xFFFF, 0x10000, 0x10FFFF};
        std::uint32_t cp = 0;
        switch (below(4)) {
          case 0:
            cp = kEdges[below(std::size(kEdges))];
            break;
          case 1:
            cp = between(0x80, 0x7FF);
            break;
          case 2:
            cp = between(0x800, 0xFFFF);
            break;
          default:
            cp = between(0x10000, 0x10FFFF);
            break;
        }
        if (cp >= 0xD800 && cp <= 0xDFFF) cp = 0xE000;
        append_utf8(out, cp);
        break;
      }
      case 7:  // a surrogate encoded in UTF-8
        out += '\xED';
        out += static_cast<char>(between(0xA0, 0xBF));
        out += continuation();
        break;
      case 8:  // overlong forms
        switch (below(3)) {
          case 0:
            out += static_cast<char>(between(0xC0, 0xC1));
            break;
          case 1:
            out += '\xE0';
            out += static_cast<char>(between(0x80, 0x9F));
            break;
          default:
            out += '\xF0';
            out += static_cast<char>(between(0x80, 0x8F));
            out += continuation();
            break;
        }
        out += continuation();
        break;
      case 9:  // above U+10FFFF
        if (below(2) == 0) {
          out += '\xF4';
          out += static_cast<char>(between(0x90, 0xBF));
        } else {
          out += static_cast<char>(between(0xF5, 0xF7));
          out += continuation();
        }
        out += continuation();
        out += continuation();
        break;
      default: {  // a well-formed sequence cut short
        std::string whole;
        append_utf8(whole,
                    between(0, 1) == 0 ? between(0x800, 0xD7FF) : between(0x10000, 0x10FFFF));
        out += whole.substr(0, between(1, static_cast<std::uint32_t>(whole.size()) - 1));
        break;
      }
    }
    return out;
  }

  std::mt19937 rng_;
};

// ---- the oracle -----------------------------------------------------------------

// The code points the command line's converter reads (Windows' converter and
// the POSIX stand-in agree), from the well-formed ranges of each lead byte.
// Each ill-formed piece is one U+FFFD: a byte that leads nothing, a lead
// without a continuation byte after it, a lead with the rest of its sequence
// cut short, or, unlike Unicode's maximal subparts, a lead together with a
// continuation byte outside the lead's range for the second byte.
std::vector<std::uint32_t> decode_as_the_converter(const std::string& text) {
  struct Lead {
    unsigned char first, last;
    std::size_t length;
    unsigned char second_lo, second_hi;
  };
  static const Lead kLeads[] = {
      {0xC2, 0xDF, 2, 0x80, 0xBF}, {0xE0, 0xE0, 3, 0xA0, 0xBF}, {0xE1, 0xEC, 3, 0x80, 0xBF},
      {0xED, 0xED, 3, 0x80, 0x9F}, {0xEE, 0xEF, 3, 0x80, 0xBF}, {0xF0, 0xF0, 4, 0x90, 0xBF},
      {0xF1, 0xF3, 4, 0x80, 0xBF}, {0xF4, 0xF4, 4, 0x80, 0x8F},
  };
  const auto byte = [&text](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const auto is_continuation = [&](std::size_t i) {
    return i < text.size() && byte(i) >= 0x80 && byte(i) <= 0xBF;
  };
  std::vector<std::uint32_t> out;
  std::size_t i = 0;
  while (i < text.size()) {
    const unsigned char b = byte(i);
    if (b < 0x80) {
      out.push_back(b);
      ++i;
      continue;
    }
    const Lead* lead = nullptr;
    for (const Lead& l : kLeads) {
      if (b >= l.first && b <= l.last) lead = &l;
    }
    if (lead == nullptr || !is_continuation(i + 1)) {
      out.push_back(kReplacement);
      ++i;
      continue;
    }
    if (byte(i + 1) < lead->second_lo || byte(i + 1) > lead->second_hi) {
      out.push_back(kReplacement);
      i += 2;
      continue;
    }
    std::size_t k = 2;
    while (k < lead->length && is_continuation(i + k)) ++k;
    if (k < lead->length) {
      out.push_back(kReplacement);
      i += k;
      continue;
    }
    std::uint32_t cp = b & (0x7Fu >> lead->length);
    for (k = 1; k < lead->length; ++k) cp = (cp << 6) | (byte(i + k) & 0x3Fu);
    out.push_back(cp);
    i += lead->length;
  }
  return out;
}

bool is_xml_char(std::uint32_t c) {
  return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) ||
         (c >= 0xE000 && c <= 0xFFFD) || (c >= 0x10000 && c <= 0x10FFFF);
}

bool is_contract_control(std::uint32_t c) { return c < 0x20 && !is_xml_char(c); }

int hex_value(std::uint32_t c) {
  if (c >= '0' && c <= '9') return static_cast<int>(c - '0');
  if (c >= 'a' && c <= 'f') return static_cast<int>(c - 'a' + 10);
  if (c >= 'A' && c <= 'F') return static_cast<int>(c - 'A' + 10);
  return -1;
}

// What a parser should read for the caller's bytes, in UTF-8: the
// converter's text, U+FFFE and U+FFFF as U+FFFD, each "&#x" hex ";" that
// names an XML character as that character and everything else literally,
// and contract control bytes as their placeholders.
std::string expected_text(const std::string& raw) {
  std::vector<std::uint32_t> cps = decode_as_the_converter(raw);
  for (std::uint32_t& c : cps) {
    if (c == 0xFFFE || c == 0xFFFF) c = kReplacement;
  }
  std::string out;
  for (std::size_t i = 0; i < cps.size(); ++i) {
    if (cps[i] == '&' && i + 2 < cps.size() && cps[i + 1] == '#' && cps[i + 2] == 'x') {
      std::size_t j = i + 3;
      std::uint64_t value = 0;
      for (; j < cps.size() && hex_value(cps[j]) >= 0; ++j) {
        value = std::min<std::uint64_t>(value * 16 + static_cast<std::uint64_t>(hex_value(cps[j])),
                                        0xFFFFFFFFu);
      }
      if (j > i + 3 && j < cps.size() && cps[j] == ';' &&
          is_xml_char(static_cast<std::uint32_t>(value))) {
        append_utf8(out, static_cast<std::uint32_t>(value));
        i = j;
        continue;
      }
    }
    append_utf8(out, is_contract_control(cps[i]) ? kPlaceholderBase + cps[i] : cps[i]);
  }
  return out;
}

// The file with each contract control reference ("&#x" two upper-case hex
// digits ";" naming a byte below 0x20 that XML forbids) pointing at its
// placeholder instead. Nothing else is touched.
std::string with_control_placeholders(const std::string& file) {
  const auto upper_hex = [](char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'); };
  std::string out;
  std::size_t done = 0;
  for (std::size_t at = file.find("&#x"); at != std::string::npos; at = file.find("&#x", at + 1)) {
    if (at + 5 >= file.size() || !upper_hex(file[at + 3]) || !upper_hex(file[at + 4]) ||
        file[at + 5] != ';') {
      continue;
    }
    const auto value =
        static_cast<std::uint32_t>(hex_value(static_cast<unsigned char>(file[at + 3])) * 16 +
                                   hex_value(static_cast<unsigned char>(file[at + 4])));
    if (!is_contract_control(value)) continue;
    out.append(file, done, at - done);
    out += "&#x" + hex(kPlaceholderBase + value, true) + ";";
    done = at + 6;
  }
  out.append(file, done, std::string::npos);
  return out;
}

// ---- the parser -----------------------------------------------------------------

struct Parsed {
  std::string error;  // empty when the document is well-formed and shaped as expected
  Keys keys;
};

class ExpatReader {
 public:
  Parsed parse(const std::string& document) {
    std::unique_ptr<XML_ParserStruct, decltype(&XML_ParserFree)> parser(XML_ParserCreate(nullptr),
                                                                        &XML_ParserFree);
    if (!parser) return {"no parser", {}};
    XML_SetUserData(parser.get(), this);
    XML_SetElementHandler(parser.get(), &ExpatReader::start, &ExpatReader::end);
    XML_SetCharacterDataHandler(parser.get(), &ExpatReader::text);
    if (XML_Parse(parser.get(), document.data(), static_cast<int>(document.size()), XML_TRUE) !=
        XML_STATUS_OK) {
      result_.error = std::string(XML_ErrorString(XML_GetErrorCode(parser.get()))) + " at line " +
                      std::to_string(XML_GetCurrentLineNumber(parser.get())) + ", column " +
                      std::to_string(XML_GetCurrentColumnNumber(parser.get()));
    }
    return result_;
  }

 private:
  static void start(void* self, const XML_Char* name, const XML_Char** attributes) {
    static_cast<ExpatReader*>(self)->on_start(name, attributes);
  }
  static void end(void* self, const XML_Char*) { static_cast<ExpatReader*>(self)->on_end(); }
  static void text(void* self, const XML_Char* s, int length) {
    auto* reader = static_cast<ExpatReader*>(self);
    if (reader->in_key_)
      reader->result_.keys.back().second.append(s, static_cast<std::size_t>(length));
  }

  void on_start(const std::string& name, const XML_Char** attributes) {
    static const char* const kPath[] = {"KETLIB_Kavio", "ketlib_parameters", "key"};
    if (path_.size() >= 3 || name != kPath[path_.size()]) {
      shape_error("unexpected element " + name);
    }
    path_.push_back(name);
    if (path_.size() != 3) return;
    if (attributes[0] == nullptr || std::string(attributes[0]) != "name" ||
        attributes[2] != nullptr) {
      shape_error("a key without exactly one name attribute");
      return;
    }
    result_.keys.emplace_back(attributes[1], "");
    in_key_ = true;
  }
  void on_end() {
    path_.pop_back();
    in_key_ = false;
  }
  void shape_error(const std::string& what) {
    if (result_.error.empty()) result_.error = what;
  }

  std::vector<std::string> path_;
  bool in_key_ = false;
  Parsed result_;
};

// ---- the property ---------------------------------------------------------------

std::string printable(const std::string& bytes) {
  std::string out;
  for (const char c : bytes) {
    const auto b = static_cast<unsigned char>(c);
    if (b >= 0x20 && b < 0x7F && b != '\\') {
      out += c;
    } else {
      out += "\\x" + std::string(b < 0x10 ? "0" : "") + hex(b, true);
    }
  }
  return out;
}

TEST(ParametersFileParseTest, RandomNamesAndValuesParseBackAsTheirText) {
  constexpr std::uint32_t kSeed = 20261223;
  constexpr int kFiles = 4000;
  ScratchFolder scratch;
  ScopedEnvironment temp(platform::kTempFolderVariable, scratch.path().c_str());
  Generator generator(kSeed);
  int failed = 0;
  for (int file_number = 0; file_number < kFiles && failed < 5; ++file_number) {
    std::vector<std::string> texts;
    const std::uint32_t count = generator.between(1, 4);
    for (std::uint32_t i = 0; i < 2 * count; ++i) texts.push_back(generator.text());
    std::vector<NameValuePair> records;
    for (std::uint32_t i = 0; i < count; ++i) {
      records.push_back({texts[2 * i].c_str(), texts[2 * i + 1].c_str()});
    }
    records.push_back({nullptr, nullptr});

    ParameterSet set(records.data());
    const char* path = nullptr;
    ASSERT_EQ(set.WriteParametersFile(&path), 0) << file_number;
    const std::string quoted = path;
    const std::string file_path = quoted.substr(1, quoted.size() - 2);
    const std::string file = ScratchFolder::read_file(file_path);
    platform::delete_file(file_path.c_str());

    Keys expected;
    for (const auto& [name, value] : set.entries()) {
      expected.emplace_back(expected_text(name), expected_text(value));
    }
    const Parsed parsed = ExpatReader().parse(with_control_placeholders(file));
    if (parsed.error.empty() && parsed.keys == expected) continue;

    ++failed;
    std::string inputs;
    for (const auto& [name, value] : set.entries()) {
      inputs += "  name \"" + printable(name) + "\" value \"" + printable(value) + "\"\n";
    }
    std::string comparison;
    for (std::size_t i = 0; i < std::max(parsed.keys.size(), expected.size()); ++i) {
      const auto shown = [i](const Keys& keys) {
        return i < keys.size()
                   ? "\"" + printable(keys[i].first) + "\" = \"" + printable(keys[i].second) + "\""
                   : std::string("(none)");
      };
      comparison += "  parsed   " + shown(parsed.keys) + "\n  expected " + shown(expected) + "\n";
    }
    ADD_FAILURE() << "file " << file_number << " of seed " << kSeed << ": "
                  << (parsed.error.empty() ? "texts differ" : parsed.error) << "\ninputs:\n"
                  << inputs << "file:\n"
                  << printable(file) << "\n"
                  << comparison;
  }
}

}  // namespace
}  // namespace qarn
