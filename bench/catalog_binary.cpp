// The binary form of a catalog, written by the engine's own writer.
#include <fstream>

#include "bench/catalog_files.h"
#include "dictionary/binary_writer.h"

namespace qarn_bench {

bool WriteBinary(const std::vector<CatalogEntry>& entries, const std::string& path) {
  std::vector<varnel_private::BinaryEntry> binary;
  binary.reserve(entries.size());
  for (const CatalogEntry& entry : entries) binary.push_back({entry.key, entry.value, {}});
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  varnel_private::BinaryWriteOptions options;
  options.header_text = "Benchmark catalog";
  return out && varnel_private::WriteBinaryDictionary(out, binary, options) && out.flush();
}

}  // namespace qarn_bench
