#include "bench/load_dictionary.h"

#include <fstream>

namespace qarn_bench {

std::unique_ptr<varnel_private::VexwordDictionary> LoadDictionaryFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  auto dictionary = std::make_unique<varnel_private::VexwordDictionary>(true);  // block mode
  dictionary->Load(&in);
  return dictionary;
}

}  // namespace qarn_bench
