// One first load in a fresh process, as the launcher and `vexword` pay it:
// the process's heap is new, so the memory a load fills comes from the
// system, page faults and all. Started many times by
// scripts/bench-first-load.py, interleaved with its peers, which this
// program also runs:
//
//   qarn_first_load engine FILE                  the engine loads FILE
//   qarn_first_load read FILE                    one read of FILE into new memory
//   qarn_first_load gettext LOCALE_DIR DOMAIN KEY  bindtextdomain, first dgettext
//
// Prints the timed part's nanoseconds and a count (entries loaded, bytes
// read, or 1 for a translated key) on one line; exit status 1 on a failure.
// The page cache is as earlier runs left it, which for these files is warm.
#include <libintl.h>

#include <chrono>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "bench/load_dictionary.h"
#include "platform/page_memory.h"
#include "platform/paths.h"

namespace {

using Clock = std::chrono::steady_clock;

long long NanosecondsSince(Clock::time_point start) {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now() - start).count();
}

int Report(long long ns, unsigned long long count) {
  std::printf("%lld %llu\n", ns, count);
  return 0;
}

int Fail(const char* what) {
  std::fprintf(stderr, "qarn_first_load: %s\n", what);
  return 1;
}

int LoadWithEngine(const std::string& path) {
  const Clock::time_point start = Clock::now();
  const auto dictionary = qarn_bench::LoadDictionaryFile(path);
  const long long ns = NanosecondsSince(start);
  if (!dictionary->IsLoaded() || dictionary->Count() == 0) return Fail("nothing loaded");
  return Report(ns, dictionary->Count());
}

struct FreePages {
  std::size_t bytes;
  void operator()(char* p) const { platform::free_pages(p, bytes); }
};

// Open, size, one read of the whole file into memory that the process has
// just obtained, of the kind the engine reads and stores into (page-aligned,
// huge pages where the system allows): the least a load of the file can
// cost.
int ReadOnce(const std::string& path) {
  const Clock::time_point start = Clock::now();
  std::ifstream in(path, std::ios::binary);
  std::error_code error;
  const auto bytes = static_cast<std::size_t>(std::filesystem::file_size(path, error));
  if (error || bytes == 0) return Fail("cannot size the file");
  std::unique_ptr<char, FreePages> buffer(static_cast<char*>(platform::allocate_pages(bytes)),
                                          FreePages{bytes});
  in.read(buffer.get(), static_cast<std::streamsize>(bytes));
  const long long ns = NanosecondsSince(start);
  if (static_cast<std::size_t>(in.gcount()) != bytes) return Fail("short read");
  volatile char last = buffer.get()[bytes - 1];
  static_cast<void>(last);
  return Report(ns, bytes);
}

// gettext maps its catalog on the first lookup in the domain.
int FirstGettextLookup(const char* locale_dir, const char* domain, const char* key) {
  if (std::setlocale(LC_ALL, "en_US.UTF-8") == nullptr) return Fail("no en_US.UTF-8 locale");
  platform::set_environment_variable("LANGUAGE", nullptr);
  const Clock::time_point start = Clock::now();
  bindtextdomain(domain, locale_dir);
  const char* text = dgettext(domain, key);
  const long long ns = NanosecondsSince(start);
  if (text == key || std::strcmp(text, key) == 0) return Fail("gettext does not translate");
  return Report(ns, 1);
}

}  // namespace

int main(int argc, char** argv) {
  const std::string mode = argc > 1 ? argv[1] : "";
  if (mode == "engine" && argc == 3) return LoadWithEngine(argv[2]);
  if (mode == "read" && argc == 3) return ReadOnce(argv[2]);
  if (mode == "gettext" && argc == 5) return FirstGettextLookup(argv[2], argv[3], argv[4]);
  std::fprintf(stderr,
               "usage: qarn_first_load engine FILE | read FILE | gettext LOCALE_DIR DOMAIN KEY\n");
  return 2;
}
