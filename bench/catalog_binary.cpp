// The binary form of a catalog, written by the engine's own writer.
#include "bench/catalog_files.h"

namespace qarn_bench {

bool WriteBinary(const std::vector<CatalogEntry>&, const std::string&) { return false; }

}  // namespace qarn_bench
