#include "tools/vexword/po_key_marker.h"

#include "tools/vexword/entry_text.h"
#include "tools/vexword/po_text.h"

namespace vexword {
namespace {

constexpr char kCommentMarker[] = "vexword-key: ";
constexpr char kReferenceMarker[] = "vexword-key=";
constexpr char kExtraMarker[] = "vexword-extra: ";
constexpr std::size_t kCommentLength = sizeof kCommentMarker - 1;
constexpr std::size_t kExtraLength = sizeof kExtraMarker - 1;
constexpr std::size_t kReferenceLength = sizeof kReferenceMarker - 1;

// Left as they are: letters, digits and what no tool reads specially (a
// colon would end the location's file part).
bool Unreserved(unsigned char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '/' ||
         c == '-' || c == '_' || c == '.' || c == '~';
}

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

}  // namespace

std::string KeyComment(const std::string& key) {
  return kCommentMarker + PoTextOfValue(KeyText(key), true);
}

namespace {

// Appends `text` percent-encoded: one word, without a colon.
void AppendEncoded(const std::string& text, std::string& out) {
  static const char kHex[] = "0123456789ABCDEF";
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (Unreserved(byte)) {
      out += c;
    } else {
      out += '%';
      out += kHex[byte >> 4];
      out += kHex[byte & 0xF];
    }
  }
}

}  // namespace

std::string KeyReference(const std::string& key) {
  std::string reference = kReferenceMarker;
  AppendEncoded(PoTextOfValue(KeyText(key), true), reference);
  return reference;
}

std::string LocationReference(const std::string& file_name, std::size_t number) {
  std::string reference;
  AppendEncoded(file_name, reference);
  return reference + ":" + std::to_string(number);
}

std::optional<std::string> KeyTextOfComment(const std::string& comment) {
  // A comment shorter than the marker compares unequal, so substr stays in range.
  if (comment.compare(0, kCommentLength, kCommentMarker) != 0) return std::nullopt;
  return comment.substr(kCommentLength);
}

std::string ExtraComment(const std::u16string& extra) {
  return kExtraMarker + PoTextOfValue(extra, true);
}

std::optional<std::string> ExtraTextOfComment(const std::string& comment) {
  if (comment.compare(0, kExtraLength, kExtraMarker) != 0) return std::nullopt;
  return comment.substr(kExtraLength);
}

namespace {

// The length of a key marker at `at`, in any of its forms: "=" as written,
// "%3D" as csv2po encodes it again, ":" as written before; 0 for none.
std::size_t MarkerLengthAt(const std::string& reference, std::size_t at) {
  constexpr std::size_t kName = kReferenceLength - 1;  // "vexword-key"
  if (reference.compare(at, kName, kReferenceMarker, kName) != 0) return 0;
  const std::size_t after = at + kName;
  if (reference.size() > after && (reference[after] == '=' || reference[after] == ':')) {
    return kName + 1;
  }
  if (reference.size() >= after + 3 && reference[after] == '%' && reference[after + 1] == '3' &&
      (reference[after + 2] == 'D' || reference[after + 2] == 'd')) {
    return kName + 3;
  }
  return 0;
}

// Where the key's text begins in `reference`: after a marker at its start,
// or after one that follows a "+" (csv2po joins an entry's references into
// one, the location first, with "+" for the space between them); 0 for a
// reference without a key.
std::size_t KeyTextStart(const std::string& reference) {
  if (const std::size_t length = MarkerLengthAt(reference, 0)) return length;
  for (std::size_t plus = reference.find('+'); plus != std::string::npos;
       plus = reference.find('+', plus + 1)) {
    if (const std::size_t length = MarkerLengthAt(reference, plus + 1)) return plus + 1 + length;
  }
  return 0;
}

}  // namespace

bool IsKeyReference(const std::string& reference) { return KeyTextStart(reference) != 0; }

std::optional<std::string> KeyTextOfReference(const std::string& reference) {
  const std::size_t marker = KeyTextStart(reference);
  if (marker == 0) return std::nullopt;
  std::string text;
  for (std::size_t i = marker; i < reference.size(); ++i) {
    const char c = reference[i];
    if (c == '+') {
      text += ' ';
    } else if (c != '%') {
      text += c;
    } else if (i + 2 < reference.size() && HexValue(reference[i + 1]) >= 0 &&
               HexValue(reference[i + 2]) >= 0) {
      text += static_cast<char>(HexValue(reference[i + 1]) * 16 + HexValue(reference[i + 2]));
      i += 2;
    } else {
      return std::nullopt;
    }
  }
  return text;
}

}  // namespace vexword
