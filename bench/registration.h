// The benchmarks of this binary, registered in the order they run.
#pragma once

#include <cstddef>
#include <vector>

namespace qarn_bench {

// Loads, lookups and memory for each catalog size (ascending), with their
// peers, each contender once per pass and the passes interleaved. Sizes
// above kLargestFullSize get the loads and their peer only.
void RegisterDictionaryBenchmarks(const std::vector<std::size_t>& sizes, int passes);

// One launch request against the bare calls it needs, in `passes` passes.
void RegisterLaunchBenchmarks(int passes);

}  // namespace qarn_bench
