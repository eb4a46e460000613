// Dictionary keys and values as PO texts, and back: plain UTF-8 characters,
// with the engine's character entities for what a PO text cannot hold or
// msgfmt would refuse (zero and other control characters except tab and
// inner line feeds, unpaired surrogates, a line feed at either end) and
// #{U+23} for a "#" that would start an entity (a "#{" that starts none
// stays as it is). So every key and value comes back exactly.
#pragma once

#include <optional>
#include <string>

namespace vexword {

// `one_line` writes every line feed as an entity (for comments).
std::string PoTextOfValue(const std::u16string& value, bool one_line = false);
std::u16string ValueOfPoText(const std::string& text);

// Key bytes read as one character each (Latin-1).
std::string PoTextOfKey(const std::string& key);
// Nullopt when a character does not fit one byte.
std::optional<std::string> KeyOfPoText(const std::string& text);
// The first character of a key text that does not fit one byte, as
// U+20AC "\xE2\x82\xAC" (a lone surrogate by its number only); empty when all fit.
std::string WideKeyCharacter(const std::string& text);

}  // namespace vexword
