// Lookup keys, with and without default texts, against a small dictionary.
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

#include "dictionary/kt_err_exception.h"
#include "dictionary/vexword_dictionary.h"

namespace {

using varnel_private::CodePageSelector;
using varnel_private::KtErrException;
using varnel_private::VexwordDictionary;

// Both dictionaries are loaded on the first call and kept for the whole run, so later inputs pay
// only for lookups.
VexwordDictionary& Loaded(bool block_mode) {
  static const char kText[] =
      "\"$$$/a=Alpha\"\n\"$$$/b=Wait\xE2\x80\xA6\"\n\"$$$/empty=\"\n\"=emptykey\"\n"
      "\"$$$/e=#{euro}^[x^]\"\n";
  auto load = [](bool mode) {
    VexwordDictionary dictionary(mode);
    std::istringstream stream(kText);
    dictionary.Load(&stream);
    return dictionary;
  };
  static VexwordDictionary block = load(true);
  static VexwordDictionary node = load(false);
  return block_mode ? block : node;
}

}  // namespace

// Tries each key with three selectors in both store modes, and once per mode with a null selector.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string key(reinterpret_cast<const char*>(data), size);  // cut at the first NUL
  const std::int32_t selectors[] = {0, 1, 2};
  for (bool block_mode : {true, false}) {
    for (const std::int32_t& s : selectors) {
      // An error ends the turn of one selector only; the loop goes on with the next.
      try {
        varnel_private::VexwordValue value = Loaded(block_mode).Lookup(key.c_str(), &s);
        // This must come before measuring, because a replaced ellipsis changes the byte count.
        value.ReplaceTrailingEllipsis();
        const std::uint32_t narrow = value.NarrowSize(&s);
        // Caps the buffer at 1,048,576 bytes.
        if (narrow > (1u << 20)) continue;
        std::string buffer(narrow + 1, '\0');
        value.CopyNarrow(&buffer[0], narrow, true, &s);
        // Strict copies into short buffers must report, not overrun.
        if (narrow > 1) {
          try {
            // One byte less than needed: a text of 5 bytes measures 6 and gets a capacity of 5.
            // The test above keeps the capacity from reaching 0.
            value.CopyNarrow(&buffer[0], narrow - 1, true, &s);
          } catch (const KtErrException&) {
          }
        }
      } catch (const KtErrException&) {
      }
    }
    (void)Loaded(block_mode).Lookup(key.c_str(), static_cast<CodePageSelector>(nullptr));
  }
  return 0;
}
