/*
 * Converts dictionary text to PO text and back, using entities as the escape that both directions
 * share. PoTextOfValue walks the UTF-16 units, picks an entity or the plain character for each,
 * and converts to UTF-8 only at the end; ValueOfPoText converts to UTF-16 first and then decodes.
 * The key functions go through these two and add the one-byte limit: KeyOfPoText rejects a text
 * that breaks it, and WideKeyCharacter names the character to blame.
 */
#include "tools/vexword/po_text.h"

#include "dictionary/value_decoding.h"
#include "dictionary/value_encoding.h"
#include "platform/text.h"
#include "platform/utf16_surrogates.h"
#include "tools/vexword/entry_text.h"

namespace vexword {
namespace {

using platform::is_high_surrogate;
using platform::is_low_surrogate;
using platform::is_surrogate;

}  // namespace

std::string PoTextOfValue(const std::u16string& value, bool one_line) {
  std::u16string text;
  for (std::size_t i = 0; i < value.size(); ++i) {
    const char16_t u = value[i];
    const bool at_end = i == 0 || i + 1 == value.size();
    // Asks about the original value, not the text built so far, so an inserted entity is not
    // escaped again: "#{amp}" becomes "#{U+23}{amp}", which decodes to "#{amp}".
    if (varnel_private::StartsEntity(value.data(), static_cast<std::uint32_t>(value.size()),
                                     static_cast<std::uint32_t>(i))) {
      text += u"#{U+23}";
    } else if (u == u'\n' && (at_end || one_line)) {
      text += u"#{lf}";
    } else if ((u < 0x20 && u != u'\t' && u != u'\n') || u == 0x7F) {
      varnel_private::AppendUnitEntity(text, u);
    } else if (is_high_surrogate(u) && i + 1 < value.size() && is_low_surrogate(value[i + 1])) {
      text += value.substr(i, 2);
      // Skips the low half, which would otherwise be written a second time as an unpaired
      // surrogate.
      ++i;
    } else if (is_surrogate(u)) {
      varnel_private::AppendUnitEntity(text, u);
    } else {
      text += u;
    }
  }
  return ToUtf8(text);
}

std::u16string ValueOfPoText(const std::string& text) {
  const platform::Utf16Text wide = platform::utf8_to_utf16(text.c_str());
  if (!wide) return std::u16string();
  const auto length = static_cast<std::uint32_t>(platform::utf16_length(wide.get()));
  return varnel_private::DecodeEntitiesOnly(wide.get(), length);
}

std::string PoTextOfKey(const std::string& key) { return PoTextOfValue(KeyText(key)); }

std::optional<std::string> KeyOfPoText(const std::string& text) {
  std::string key;
  for (const char16_t u : ValueOfPoText(text)) {
    if (u > 0xFF) return std::nullopt;
    key += static_cast<char>(u);
  }
  return key;
}

std::string WideKeyCharacter(const std::string& text) {
  const std::u16string units = ValueOfPoText(text);
  for (std::size_t i = 0; i < units.size(); ++i) {
    const char16_t u = units[i];
    if (u <= 0xFF) continue;
    const bool pair =
        is_high_surrogate(u) && i + 1 < units.size() && is_low_surrogate(units[i + 1]);
    // A pair is joined before it is printed: D83D DE00 gives U+1F600, while a lone D83D stays
    // U+D83D and has no UTF-8 form to quote.
    const std::uint32_t code =
        pair ? static_cast<std::uint32_t>(platform::code_point_of_surrogates(u, units[i + 1])) : u;
    char number[16];
    std::snprintf(number, sizeof number, "U+%04X", static_cast<unsigned>(code));
    if (is_surrogate(u) && !pair) return number;
    return std::string(number) + " \"" + ToUtf8(units.substr(i, pair ? 2 : 1)) + "\"";
  }
  return std::string();
}

}  // namespace vexword
