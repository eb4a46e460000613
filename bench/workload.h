// One catalog size with its files, written on first use and dropped when the
// benchmarks move on to the next size.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "bench/catalog.h"

namespace qarn_bench {

// Above this many entries a catalog is for the loads alone: it gets no
// gettext catalog (msgfmt would take minutes) and no lookup benchmarks.
constexpr std::size_t kLargestFullSize = 1000000;

struct Workload {
  std::size_t size = 0;
  std::vector<CatalogEntry> entries;
  std::string ansi_path;
  std::string utf16_path;
  std::string binary_path;  // empty when the engine cannot write binary files
  std::string locale_dir;   // gettext's folder: <dir>/en_US/LC_MESSAGES/<domain>.mo;
                            // empty above kLargestFullSize
  std::string domain;
  std::uintmax_t ansi_bytes = 0;
  std::uintmax_t utf16_bytes = 0;
  std::uintmax_t binary_bytes = 0;

  // Lookup probes, picked at random; cycled by the lookup benchmarks.
  static constexpr std::size_t kProbes = 4096;
  std::vector<std::string> hit_keys;
  std::vector<std::string> miss_keys;
};

// The folder that receives the files: $QARN_BENCH_DATA, else ./bench-data.
const std::string& DataFolder();

// The workload of `size` entries; the previous one (of another size) is
// released first, so only one size is in memory at a time.
const Workload& WorkloadFor(std::size_t size);

}  // namespace qarn_bench
