// Deterministic catalogs shaped like a product's UI strings, the workload of
// every benchmark here.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace qarn_bench {

struct CatalogEntry {
  std::string key;       // ASCII, e.g. "/product/area7/001234/label"
  std::u16string value;  // a sentence, some of it outside ASCII (all in Windows-1252)
};

// Entry i is the same for every size, so a smaller catalog is a prefix of a
// larger one. Keys are unique; values need no escaping in the text form.
std::vector<CatalogEntry> MakeCatalog(std::size_t count);

// A key of the same shape that no catalog holds.
std::string AbsentKey(std::size_t i);

// Deterministic pseudo-random numbers (splitmix64).
class Sequence {
 public:
  explicit Sequence(unsigned long long seed) : state_(seed) {}
  unsigned long long Next();
  // Uniform enough below `bound` (> 0) for picking workload items.
  std::size_t Below(std::size_t bound) { return static_cast<std::size_t>(Next() % bound); }

 private:
  unsigned long long state_;
};

}  // namespace qarn_bench
