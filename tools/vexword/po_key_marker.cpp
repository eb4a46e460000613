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

std::string KeyReference(const std::string& key) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string reference = kReferenceMarker;
  for (const char c : PoTextOfValue(KeyText(key), true)) {
    const auto byte = static_cast<unsigned char>(c);
    if (Unreserved(byte)) {
      reference += c;
    } else {
      reference += '%';
      reference += kHex[byte >> 4];
      reference += kHex[byte & 0xF];
    }
  }
  return reference;
}

std::optional<std::string> KeyTextOfComment(const std::string& comment) {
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

// The length of the reference's key marker, in any of its forms: "=" as
// written, "%3D" as csv2po encodes it again, ":" as written before; 0 for
// another reference.
std::size_t MarkerLength(const std::string& reference) {
  constexpr std::size_t kName = kReferenceLength - 1;  // "vexword-key"
  if (reference.compare(0, kName, kReferenceMarker, kName) != 0) return 0;
  if (reference.size() > kName && (reference[kName] == '=' || reference[kName] == ':')) {
    return kName + 1;
  }
  if (reference.size() >= kName + 3 && reference[kName] == '%' && reference[kName + 1] == '3' &&
      (reference[kName + 2] == 'D' || reference[kName + 2] == 'd')) {
    return kName + 3;
  }
  return 0;
}

}  // namespace

bool IsKeyReference(const std::string& reference) { return MarkerLength(reference) != 0; }

std::optional<std::string> KeyTextOfReference(const std::string& reference) {
  const std::size_t marker = MarkerLength(reference);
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
