// Any bytes as a dictionary file, in both store modes, then lookups of keys
// taken from the same bytes; and the same keys through the view that reads
// only what one lookup needs, which must read nothing outside the bytes and,
// where the file's key index agrees with its entries, answer as the load.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <sstream>
#include <string>

#include "dictionary/binary_loader.h"
#include "dictionary/dictionary_table.h"
#include "dictionary/indexed_file_lookup.h"
#include "dictionary/kt_err_exception.h"
#include "dictionary/vexword_dictionary.h"

namespace {

using varnel_private::CodePageSelector;
using varnel_private::KtErrException;
using varnel_private::VexwordDictionary;
using varnel_private::VexwordValue;

const std::int32_t kUtf8 = varnel_private::kSelectorUtf8;

// The handle's copy-out, which the lookup's own copy-out must give too.
void Exercise(const VexwordValue& value, const VexwordDictionary& dictionary, const char* key,
              CodePageSelector selector) {
  const std::uint32_t size = value.NarrowSize(&kUtf8);
  if (size > (1u << 20)) return;
  std::string buffer(size + 1, '\0');
  value.CopyNarrow(&buffer[0], size, false, &kUtf8);
  if (buffer[size - 1] != '\0' && buffer[size] != '\0') __builtin_trap();
  std::string direct(size + 1, '\0');
  const std::uint32_t direct_size =
      dictionary.LookupNarrow(key, selector, &kUtf8, true, &direct[0], size);
  if (direct_size != (value.IsEmpty() ? 0 : size)) __builtin_trap();
  if (direct_size != 0 && direct != buffer) __builtin_trap();
}

void LoadAndLookup(const std::string& bytes, bool block_mode) {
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
      Exercise(value, dictionary, key.c_str(), selector);
    }
    start = end + 1;
    ++lookups;
  }
}

// Each line as a key, looked up by the view and, where the file's key index
// agrees with its entries, by a load.
void ViewLookups(const std::string& bytes) {
  varnel_private::DictionaryTable table(true);
  varnel_private::CarriedIndexReport index;
  std::istringstream stream(bytes);
  bool agrees = false;
  try {
    agrees = varnel_private::LoadBinaryDictionary(stream, table, &index).ok() &&
             index.outcome == varnel_private::CarriedIndexReport::Outcome::kAgrees;
  } catch (const KtErrException&) {
  }
  varnel_private::MemoryOffsetReader reader(bytes.data(), bytes.size());
  const auto look = [&](const unsigned char* key, std::uint32_t length) {
    const std::optional<std::u16string> found =
        varnel_private::LookupInIndexedFile(reader, key, length);
    if (!found || !agrees) return;
    const auto loaded = table.Lookup(reinterpret_cast<const char*>(key), length);
    if (!loaded || std::u16string(loaded->Data(), loaded->CharCount()) != *found) {
      __builtin_trap();
    }
  };
  // The keys the load found, then each line of the input.
  const varnel_private::FastArray& store = table.Blocks();
  std::string key(1 << 16, '\0');
  for (std::uint32_t n = 0; n < store.Total() && n < 64; ++n) {
    std::uint32_t length = 0;
    auto* buffer = reinterpret_cast<unsigned char*>(&key[0]);
    if (store.KeyText(n, buffer, static_cast<std::uint32_t>(key.size()), &length)) {
      look(buffer, length);
    }
  }
  std::size_t start = 0;
  for (int lookups = 0; start < bytes.size() && lookups < 64; ++lookups) {
    std::size_t end = bytes.find('\n', start);
    if (end == std::string::npos) end = bytes.size();
    look(reinterpret_cast<const unsigned char*>(bytes.data() + start),
         static_cast<std::uint32_t>(end - start));
    start = end + 1;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  LoadAndLookup(bytes, true);
  LoadAndLookup(bytes, false);
  ViewLookups(bytes);
  return 0;
}
