// Any bytes as a dictionary file, in both store modes, then lookups of keys
// taken from the same bytes.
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
using varnel_private::VexwordValue;

const std::int32_t kUtf8 = varnel_private::kSelectorUtf8;

void Exercise(const VexwordValue& value) {
  const std::uint32_t size = value.NarrowSize(&kUtf8);
  if (size > (1u << 20)) return;
  std::string buffer(size + 1, '\0');
  value.CopyNarrow(&buffer[0], size, false, &kUtf8);
  if (buffer[size - 1] != '\0' && buffer[size] != '\0') __builtin_trap();
}

void LoadAndLookUp(const std::string& bytes, bool block_mode) {
  VexwordDictionary dictionary(block_mode);
  std::istringstream stream(bytes);
  try {
    dictionary.Load(&stream);
  } catch (const KtErrException&) {
    // A conversion failure is a defined outcome; what was loaded stays.
  }
  (void)dictionary.IsLoaded();
  (void)dictionary.Count();
  // Keys: each line of the input, as the caller would spell it.
  std::size_t start = 0;
  int lookups = 0;
  while (start < bytes.size() && lookups < 64) {
    std::size_t end = bytes.find('\n', start);
    if (end == std::string::npos) end = bytes.size();
    const std::string key = bytes.substr(start, end - start);
    for (CodePageSelector selector : {static_cast<CodePageSelector>(nullptr), &kUtf8}) {
      VexwordValue value = dictionary.Lookup(key.c_str(), selector);
      value.ReplaceTrailingEllipsis();
      Exercise(value);
    }
    start = end + 1;
    ++lookups;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  LoadAndLookUp(bytes, true);
  LoadAndLookUp(bytes, false);
  return 0;
}
