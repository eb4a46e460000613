// One load in a fresh process, the launcher's case: opens a dictionary file
// as the string table does, loads it in block mode and prints the time of
// open and load per entry, in nanoseconds.
//
//   qarn_first_load FILE [best|read|mapped|stream]
//
// best (default) holds a binary block as the launcher does on this system;
// read and mapped force one form; stream reads through std::ifstream, as the
// tools do. Run it pinned and often: the figure of one start is noise.
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>

#include "dictionary/file_stream.h"
#include "dictionary/vexword_dictionary.h"

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s FILE [best|read|mapped|stream]\n", argv[0]);
    return 2;
  }
  const char* how = argc > 2 ? argv[2] : "best";
  platform::FileBytesForm form = platform::FileBytesForm::kBest;
  if (std::strcmp(how, "read") == 0) form = platform::FileBytesForm::kRead;
  if (std::strcmp(how, "mapped") == 0) form = platform::FileBytesForm::kMapped;
  const bool stream = std::strcmp(how, "stream") == 0;

  const auto start = std::chrono::steady_clock::now();
  varnel_private::VexwordDictionary dictionary(true);
  if (stream) {
    std::ifstream in(argv[1], std::ios::binary);
    dictionary.Load(&in);
  } else {
    const platform::Utf16Text path = platform::utf8_to_utf16(argv[1]);
    varnel::ifstream in(path.get(), form);
    dictionary.Load(&in);
  }
  const auto end = std::chrono::steady_clock::now();
  if (dictionary.Count() == 0) {
    std::fprintf(stderr, "%s: no entries loaded\n", argv[1]);
    return 1;
  }
  const double ns = std::chrono::duration<double, std::nano>(end - start).count();
  std::printf("%.1f\n", ns / dictionary.Count());
  return 0;
}
