// The benchmark binary: dictionary sizes from 1k to 1M entries, then the
// launch request. `--sizes=1000,10000` chooses the sizes (10000000 is
// accepted, for the loads only); `--passes=N` how often each contender and
// its peers run, in turn (5).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "bench/registration.h"
#include "platform/paths.h"

namespace {

std::vector<std::size_t> ParseSizes(const char* list) {
  std::vector<std::size_t> sizes;
  for (const char* p = list; *p != '\0';) {
    char* end = nullptr;
    const unsigned long long n = std::strtoull(p, &end, 10);
    if (end == p || n == 0) break;
    sizes.push_back(static_cast<std::size_t>(n));
    p = *end == ',' ? end + 1 : end;
  }
  return sizes;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::size_t> sizes = {1000, 10000, 100000, 1000000};
  int passes = 5;
  std::vector<char*> rest;
  for (int i = 0; i < argc; ++i) {
    if (std::strncmp(argv[i], "--sizes=", 8) == 0) {
      sizes = ParseSizes(argv[i] + 8);
    } else if (std::strncmp(argv[i], "--passes=", 9) == 0) {
      passes = std::max(1, std::atoi(argv[i] + 9));
    } else {
      rest.push_back(argv[i]);
    }
  }
  int rest_count = static_cast<int>(rest.size());

  // gettext translates only under a real locale, and LANGUAGE would override it.
  if (std::setlocale(LC_ALL, "en_US.UTF-8") == nullptr) {
    std::fprintf(stderr, "warning: no en_US.UTF-8 locale; the gettext peers will be skipped\n");
  }
  platform::set_environment_variable("LANGUAGE", nullptr);

  qarn_bench::RegisterDictionaryBenchmarks(sizes, passes);
  qarn_bench::RegisterLaunchBenchmarks(passes);
  benchmark::Initialize(&rest_count, rest.data());
  if (benchmark::ReportUnrecognizedArguments(rest_count, rest.data())) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
