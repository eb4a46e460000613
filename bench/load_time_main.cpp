// Windows, under Wine (scripts/bench-load.sh): how long a host's first load of
// a library takes, one load per process. Prints the time in microseconds.
// Usage: qarn_load_time LIBRARY (a file name is looked up beside the program
// first, as a host's LoadLibrary does). The system DLLs the product imports
// are loaded first, untimed: a host (a GUI program) has them already, and
// what is measured is the library's own cost.
#include <chrono>
#include <cstdio>

#include "platform/library.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: qarn_load_time LIBRARY\n");
    return 2;
  }
  const platform::Library system[] = {platform::Library("advapi32.dll"),
                                      platform::Library("shell32.dll"),
                                      platform::Library("user32.dll")};
  for (const platform::Library& library : system) {
    if (!library.loaded()) {
      std::fprintf(stderr, "qarn_load_time: cannot load a system DLL\n");
      return 1;
    }
  }
  const auto start = std::chrono::steady_clock::now();
  const platform::Library library(argv[1]);
  const auto elapsed = std::chrono::steady_clock::now() - start;
  if (!library.loaded()) {
    std::fprintf(stderr, "qarn_load_time: cannot load %s\n", argv[1]);
    return 1;
  }
  std::printf("%lld\n",
              static_cast<long long>(
                  std::chrono::duration_cast<std::chrono::microseconds>(elapsed).count()));
  return 0;
}
