#include "tools/vexword/po_key_marker.h"

#include "tools/vexword/entry_text.h"
#include "tools/vexword/po_text.h"

namespace vexword {
namespace {

constexpr char kCommentMarker[] = "vexword-key: ";
constexpr char kReferenceMarker[] = "vexword-key:";
constexpr char kExtraMarker[] = "vexword-extra: ";
constexpr std::size_t kCommentLength = sizeof kCommentMarker - 1;
constexpr std::size_t kExtraLength = sizeof kExtraMarker - 1;
constexpr std::size_t kReferenceLength = sizeof kReferenceMarker - 1;

// Left as they are: letters, digits and what no tool reads specially.
bool Unreserved(unsigned char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '/' ||
         c == '-' || c == '_' || c == '.' || c == '~' || c == ':';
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

bool IsKeyReference(const std::string& reference) {
  return reference.compare(0, kReferenceLength, kReferenceMarker) == 0;
}

std::optional<std::string> KeyTextOfReference(const std::string& reference) {
  if (!IsKeyReference(reference)) return std::nullopt;
  std::string text;
  for (std::size_t i = kReferenceLength; i < reference.size(); ++i) {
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
