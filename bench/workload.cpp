/*
 * Makes the catalog data the benchmarks run on and keeps one size of it in a single slot.
 * WorkloadFor compares the requested size with the held one and calls Build only when they differ;
 * Build makes the entries, writes them out under DataFolder and draws the lookup keys. A reference
 * from WorkloadFor is valid only until another size is requested.
 */
#include "bench/workload.h"

#include <cstdlib>
#include <filesystem>
#include <memory>

#include "bench/catalog_files.h"

namespace qarn_bench {
namespace {

std::unique_ptr<Workload> g_current;

std::unique_ptr<Workload> Build(std::size_t size) {
  namespace fs = std::filesystem;
  auto w = std::make_unique<Workload>();
  w->size = size;
  w->entries = MakeCatalog(size);
  const fs::path folder = fs::path(DataFolder()) / std::to_string(size);
  fs::create_directories(folder);
  w->ansi_path = (folder / "catalog_ansi.vdct").string();
  w->utf16_path = (folder / "catalog_utf16.vdct").string();
  WriteAnsiText(w->entries, w->ansi_path);
  WriteUtf16Text(w->entries, w->utf16_path);
  w->ansi_bytes = fs::file_size(w->ansi_path);
  w->utf16_bytes = fs::file_size(w->utf16_path);
  const std::string binary = (folder / "catalog_v27.vdct").string();
  if (WriteBinary(w->entries, binary)) {
    w->binary_path = binary;
    w->binary_bytes = fs::file_size(binary);
  }

  w->domain = "qarnbench" + std::to_string(size);
  if (size <= kLargestFullSize) {
    w->locale_dir = (folder / "locale").string();
    const fs::path messages = folder / "locale" / "en_US" / "LC_MESSAGES";
    fs::create_directories(messages);
    WriteGettextCatalog(w->entries, (folder / "catalog.po").string(),
                        (messages / (w->domain + ".mo")).string());
  }

  Sequence random(size);
  // Keys are drawn with replacement, so a catalog of 1000 entries must repeat some among its 4096
  // probes.
  for (std::size_t i = 0; i < Workload::kProbes; ++i) {
    w->hit_keys.push_back(w->entries[random.Below(size)].key);
    w->miss_keys.push_back(AbsentKey(random.Below(size)));
  }
  return w;
}

}  // namespace

const std::string& DataFolder() {
  // The variable is read once, on the first call; an empty value counts as unset.
  static const std::string folder = [] {
    const char* set = std::getenv("QARN_BENCH_DATA");
    return std::string(set != nullptr && *set != '\0' ? set : "bench-data");
  }();
  return folder;
}

const Workload& WorkloadFor(std::size_t size) {
  if (!g_current || g_current->size != size) {
    // If Build throws, the slot stays null and the next call builds again.
    g_current.reset();
    g_current = Build(size);
  }
  return *g_current;
}

}  // namespace qarn_bench
