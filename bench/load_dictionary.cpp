#include "bench/load_dictionary.h"

#include "dictionary/file_stream.h"
#include "platform/text.h"

namespace qarn_bench {

// As the launcher loads: the engine's own file stream, block mode.
std::unique_ptr<varnel_private::VexwordDictionary> LoadDictionaryFile(const std::string& path) {
  const platform::Utf16Text wide = platform::utf8_to_utf16(path.c_str());
  varnel::ifstream in(wide.get());
  auto dictionary = std::make_unique<varnel_private::VexwordDictionary>(true);  // block mode
  dictionary->Load(&in);
  return dictionary;
}

}  // namespace qarn_bench
