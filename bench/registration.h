// The benchmarks of this binary, registered in the order they run.
#pragma once

#include <cstddef>
#include <vector>

namespace qarn_bench {

// Loads, lookups and memory for each catalog size (ascending), with their peers.
void RegisterDictionaryBenchmarks(const std::vector<std::size_t>& sizes);

// One launch request against the bare calls it needs.
void RegisterLaunchBenchmarks();

}  // namespace qarn_bench
