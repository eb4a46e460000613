// The dictionary engine against its peers on the same entries: loads (text in
// both encodings, binary 2.7) against one read of the file into a warm
// buffer; lookups with the string table's copy-out to UTF-8 against
// std::unordered_map with the same copy-out and against gettext; heap held
// after a load against the binary file's size. Contender and peer run in
// passes, one after the other, so that both meet the same machine; the
// report takes the median of the passes and quotes their range. (The first
// load in a fresh process is measured by qarn_first_load.)
#include <benchmark/benchmark.h>
#include <libintl.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <unordered_map>

#include "bench/catalog_files.h"
#include "bench/counting_allocator.h"
#include "bench/load_dictionary.h"
#include "bench/registration.h"
#include "bench/workload.h"
#include "dictionary/code_page_conversion.h"
#include "dictionary/file_stream.h"
#include "dictionary/narrow_copy.h"
#include "dictionary/vexword_dictionary.h"
#include "dictionary/vexword_value.h"
#include "platform/page_memory.h"

namespace qarn_bench {
namespace {

using varnel_private::VexwordDictionary;
using varnel_private::VexwordValue;

constexpr std::int32_t kUtf8 = varnel_private::kSelectorUtf8;

enum class Form { kAnsi, kUtf16, kBinary };

const char* NameOf(Form form) {
  switch (form) {
    case Form::kAnsi:
      return "text_ansi";
    case Form::kUtf16:
      return "text_utf16";
    case Form::kBinary:
      return "binary_v27";
  }
  return "";
}

const std::string& PathOf(const Workload& w, Form form) {
  return form == Form::kAnsi ? w.ansi_path : form == Form::kUtf16 ? w.utf16_path : w.binary_path;
}

std::uintmax_t BytesOf(const Workload& w, Form form) {
  return form == Form::kAnsi ? w.ansi_bytes : form == Form::kUtf16 ? w.utf16_bytes : w.binary_bytes;
}

// Skips the benchmark when the form cannot be produced; true when usable.
bool Usable(benchmark::State& state, const Workload& w, Form form) {
  if (PathOf(w, form).empty()) {
    state.SkipWithError("the binary file could not be written");
    return false;
  }
  return true;
}

// The string table's copy-out buffer; values are far shorter.
char g_out[1 << 16];

// What the string table does for a key: the value converted to UTF-8 straight
// from the store into its buffer, a final U+2026 as three full stops.
void EngineCopyOut(const VexwordDictionary& dictionary, const char* key) {
  dictionary.LookupNarrow(key, nullptr, &kUtf8, true, g_out, sizeof g_out);
}

using Map = std::unordered_map<std::string, std::u16string>;

Map MakeMap(const Workload& w) {
  Map map;
  map.reserve(w.entries.size());
  for (const CatalogEntry& entry : w.entries) map.emplace(entry.key, entry.value);
  return map;
}

// The same copy-out, through the engine's own copy-out routine.
void MapCopyOut(const Map& map, const std::string& key) {
  const auto it = map.find(key);
  if (it == map.end()) return;
  const std::u16string& value = it->second;
  varnel_private::CopyUnitsNarrow(value.data(), static_cast<std::uint32_t>(value.size()), &kUtf8,
                                  true, g_out, sizeof g_out);
}

// A catalog value as the copy-out gives it.
std::string CopiedOut(const std::u16string& value) {
  const bool ellipsis = !value.empty() && value.back() == u'\u2026';
  return ellipsis ? Utf8Of(value.substr(0, value.size() - 1)) + "..." : Utf8Of(value);
}

// Loaded stores of the current size, for the lookup benchmarks.
struct Loaded {
  std::size_t size = 0;
  std::unique_ptr<VexwordDictionary> from_text;
  std::unique_ptr<VexwordDictionary> from_binary;
  std::unique_ptr<Map> map;
  bool gettext_bound = false;
};
Loaded g_loaded;

Loaded& LoadedFor(const Workload& w) {
  if (g_loaded.size != w.size) {
    g_loaded = Loaded{};
    g_loaded.size = w.size;
  }
  return g_loaded;
}

// The engine must give the catalog's texts, or its figures mean nothing.
bool Verified(benchmark::State& state, const Workload& w, const VexwordDictionary& dictionary) {
  if (dictionary.Count() != w.size) {
    state.SkipWithError(
        ("loaded " + std::to_string(dictionary.Count()) + " entries of " + std::to_string(w.size))
            .c_str());
    return false;
  }
  for (std::size_t i = 0; i < w.entries.size(); i += w.entries.size() / 64 + 1) {
    g_out[0] = '\0';
    EngineCopyOut(dictionary, w.entries[i].key.c_str());
    if (CopiedOut(w.entries[i].value) != g_out) {
      state.SkipWithError(("wrong value for " + w.entries[i].key).c_str());
      return false;
    }
  }
  return true;
}

void SetSizeCounters(benchmark::State& state, const Workload& w) {
  state.counters["entries"] = static_cast<double>(w.size);
}

void BM_Load(benchmark::State& state, std::size_t size, Form form) {
  const Workload& w = WorkloadFor(size);
  if (!Usable(state, w, form)) return;
  const std::string& path = PathOf(w, form);
  bool checked = false;
  for (auto _ : state) {
    std::unique_ptr<VexwordDictionary> dictionary = LoadDictionaryFile(path);
    benchmark::DoNotOptimize(dictionary.get());
    state.PauseTiming();  // teardown is not part of a load
    if (!checked && !Verified(state, w, *dictionary)) break;
    checked = true;
    dictionary.reset();
    state.ResumeTiming();
  }
  SetSizeCounters(state, w);
  state.counters["file_bytes"] = static_cast<double>(BytesOf(w, form));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                          static_cast<std::int64_t>(BytesOf(w, form)));
}

// The memory the engine reads a file into: page-aligned, on huge pages
// where the system allows. (A buffer 16 bytes past a page boundary, what
// new char[n] gives for large n, read 26-37 % slower warm on this machine.)
struct PageBuffer {
  std::size_t bytes;
  char* data;
  explicit PageBuffer(std::size_t size)
      : bytes(size), data(static_cast<char*>(platform::allocate_pages(size))) {}
  PageBuffer(const PageBuffer&) = delete;
  PageBuffer& operator=(const PageBuffer&) = delete;
  ~PageBuffer() { platform::free_pages(data, bytes); }
};

void SetReadCounters(benchmark::State& state, const Workload& w, Form form) {
  SetSizeCounters(state, w);
  state.counters["file_bytes"] = static_cast<double>(BytesOf(w, form));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                          static_cast<std::int64_t>(BytesOf(w, form)));
}

// The limit of a load: open, size, one read of the whole file into one
// page-aligned buffer touched before timing starts, the bare cost of moving
// the bytes, with no page faults. (A "fresh" buffer allocated in the timed
// part is no steadier peer: below glibc's mmap threshold, which rises after
// the first large free, it is recycled heap, and above it most of its time
// is page faults.)
void BM_ReadWarm(benchmark::State& state, std::size_t size, Form form) {
  const Workload& w = WorkloadFor(size);
  if (!Usable(state, w, form)) return;
  const std::string& path = PathOf(w, form);
  const auto file_bytes = static_cast<std::size_t>(std::filesystem::file_size(path));
  PageBuffer buffer(file_bytes);
  std::memset(buffer.data, 1, file_bytes);
  for (auto _ : state) {
    std::ifstream in(path, std::ios::binary);
    const auto bytes = static_cast<std::size_t>(std::filesystem::file_size(path));
    in.read(buffer.data, static_cast<std::streamsize>(bytes));
    benchmark::DoNotOptimize(buffer.data[bytes - 1]);
  }
  SetReadCounters(state, w, form);
}

// With the string table's copy-out, or without it: the value handle alone
// (Lookup), which by its contract holds a copy of the value.
void BM_EngineLookup(benchmark::State& state, std::size_t size, Form form, bool hit,
                     bool copy_out) {
  const Workload& w = WorkloadFor(size);
  if (!Usable(state, w, form)) return;
  Loaded& loaded = LoadedFor(w);
  auto& dictionary = form == Form::kBinary ? loaded.from_binary : loaded.from_text;
  if (!dictionary) {
    dictionary = LoadDictionaryFile(PathOf(w, form));
    if (!Verified(state, w, *dictionary)) {
      dictionary.reset();
      return;
    }
  }
  const std::vector<std::string>& keys = hit ? w.hit_keys : w.miss_keys;
  std::size_t i = 0;
  for (auto _ : state) {
    if (copy_out) {
      EngineCopyOut(*dictionary, keys[i].c_str());
      benchmark::DoNotOptimize(g_out[0]);
    } else {
      const VexwordValue value = dictionary->Lookup(keys[i].c_str(), &kUtf8);
      benchmark::DoNotOptimize(value.Value().Data());
    }
    i = (i + 1) % Workload::kProbes;
  }
  SetSizeCounters(state, w);
}

void BM_MapLookup(benchmark::State& state, std::size_t size, bool hit, bool copy_out) {
  const Workload& w = WorkloadFor(size);
  Loaded& loaded = LoadedFor(w);
  if (!loaded.map) loaded.map = std::make_unique<Map>(MakeMap(w));
  const std::vector<std::string>& keys = hit ? w.hit_keys : w.miss_keys;
  std::size_t i = 0;
  for (auto _ : state) {
    if (copy_out) {
      MapCopyOut(*loaded.map, keys[i]);
      benchmark::DoNotOptimize(g_out[0]);
    } else {
      benchmark::DoNotOptimize(loaded.map->find(keys[i]));
    }
    i = (i + 1) % Workload::kProbes;
  }
  SetSizeCounters(state, w);
}

// gettext's own result is already UTF-8 and stays in its mapping: dgettext
// alone is its whole lookup.
void BM_GettextLookup(benchmark::State& state, std::size_t size, bool hit) {
  const Workload& w = WorkloadFor(size);
  Loaded& loaded = LoadedFor(w);
  if (!loaded.gettext_bound) {
    bindtextdomain(w.domain.c_str(), w.locale_dir.c_str());
    const char* probe = w.hit_keys[0].c_str();
    const char* text = dgettext(w.domain.c_str(), probe);
    const std::size_t index = static_cast<std::size_t>(
        std::find_if(w.entries.begin(), w.entries.end(),
                     [&](const CatalogEntry& e) { return e.key == w.hit_keys[0]; }) -
        w.entries.begin());
    if (text == probe || Utf8Of(w.entries[index].value) != text) {
      state.SkipWithError("gettext does not translate (is the en_US.UTF-8 locale there?)");
      return;
    }
    loaded.gettext_bound = true;
  }
  const std::vector<std::string>& keys = hit ? w.hit_keys : w.miss_keys;
  const char* domain = w.domain.c_str();
  std::size_t i = 0;
  for (auto _ : state) {
    const char* text = dgettext(domain, keys[i].c_str());
    benchmark::DoNotOptimize(text);
    i = (i + 1) % Workload::kProbes;
  }
  SetSizeCounters(state, w);
}

void SetMemoryCounters(benchmark::State& state, const Workload& w, HeapCounts before,
                       HeapCounts after) {
  const auto held = static_cast<double>(after.live_bytes - before.live_bytes);
  const auto blocks = static_cast<double>(after.live_blocks - before.live_blocks);
  const auto entries = static_cast<double>(w.size);
  SetSizeCounters(state, w);
  state.counters["held_bytes"] = held;
  state.counters["bytes_per_entry"] = held / entries;
  state.counters["allocations_per_entry"] = blocks / entries;
  if (w.binary_bytes != 0) {
    state.counters["binary_file_bytes"] = static_cast<double>(w.binary_bytes);
    state.counters["held_per_binary_byte"] = held / static_cast<double>(w.binary_bytes);
  }
}

// Heap held by a loaded dictionary (its stream closed), counted by the
// replaced operator new: the platform takes the memory that a file is read
// into through it too, so the file bytes a binary load's block views count.
void BM_EngineMemory(benchmark::State& state, std::size_t size, Form form) {
  const Workload& w = WorkloadFor(size);
  if (!Usable(state, w, form)) return;
  g_loaded = Loaded{};  // nothing else of this size in the heap's way
  for (auto _ : state) {
    const HeapCounts before = CurrentHeap();
    std::unique_ptr<VexwordDictionary> dictionary = LoadDictionaryFile(PathOf(w, form));
    const HeapCounts after = CurrentHeap();
    SetMemoryCounters(state, w, before, after);
  }
}

void BM_MapMemory(benchmark::State& state, std::size_t size) {
  const Workload& w = WorkloadFor(size);
  for (auto _ : state) {
    const HeapCounts before = CurrentHeap();
    const Map map = MakeMap(w);
    const HeapCounts after = CurrentHeap();
    SetMemoryCounters(state, w, before, after);
  }
}

// Fewer, fixed iterations where one iteration is long.
void Sized(benchmark::internal::Benchmark* b, std::size_t size) {
  b->UseRealTime()->Unit(benchmark::kMicrosecond);
  if (size > kLargestFullSize) {
    b->Iterations(1);
  } else if (size >= 1000000) {
    b->Iterations(3);
  } else if (size >= 100000) {
    b->Iterations(10);
  } else {
    b->MinTime(0.1);
  }
}

// Short runs: one per pass, the passes of all contenders interleaved.
void Lookups(benchmark::internal::Benchmark* b) {
  b->UseRealTime()->Unit(benchmark::kNanosecond)->MinTime(0.05);
}

}  // namespace

void RegisterDictionaryBenchmarks(const std::vector<std::size_t>& sizes, int passes) {
  for (const std::size_t n : sizes) {
    const std::string at = "/" + std::to_string(n);
    for (int r = 1; r <= passes; ++r) {
      const std::string pass = at + "/pass:" + std::to_string(r);
      for (const Form form : {Form::kAnsi, Form::kUtf16, Form::kBinary}) {
        const std::string name = NameOf(form);
        Sized(benchmark::RegisterBenchmark(("load/" + name + pass).c_str(), BM_Load, n, form), n);
        Sized(benchmark::RegisterBenchmark(("read_warm/" + name + pass).c_str(), BM_ReadWarm, n,
                                           form),
              n);
      }
    }
    if (n > kLargestFullSize) continue;  // loads only
    for (int r = 1; r <= passes; ++r) {
      const std::string pass = at + "/pass:" + std::to_string(r);
      for (const bool hit : {true, false}) {
        const std::string kind = hit ? "hit" : "miss";
        for (const Form form : {Form::kAnsi, Form::kBinary}) {
          const std::string from = form == Form::kBinary ? "binary" : "text";
          Lookups(
              benchmark::RegisterBenchmark(("lookup_" + kind + "/engine_" + from + pass).c_str(),
                                           BM_EngineLookup, n, form, hit, true));
        }
        Lookups(benchmark::RegisterBenchmark(("lookup_" + kind + "/unordered_map" + pass).c_str(),
                                             BM_MapLookup, n, hit, true));
        Lookups(benchmark::RegisterBenchmark(("lookup_" + kind + "/gettext" + pass).c_str(),
                                             BM_GettextLookup, n, hit));
      }
      Lookups(benchmark::RegisterBenchmark(("lookup_hit_nocopy/engine_binary" + pass).c_str(),
                                           BM_EngineLookup, n, Form::kBinary, true, false));
      Lookups(benchmark::RegisterBenchmark(("lookup_hit_nocopy/unordered_map" + pass).c_str(),
                                           BM_MapLookup, n, true, false));
    }
    for (const Form form : {Form::kBinary, Form::kAnsi}) {
      benchmark::RegisterBenchmark(("memory/engine_" + std::string(NameOf(form)) + at).c_str(),
                                   BM_EngineMemory, n, form)
          ->Iterations(1);
    }
    benchmark::RegisterBenchmark(("memory/unordered_map" + at).c_str(), BM_MapMemory, n)
        ->Iterations(1);
  }
}

}  // namespace qarn_bench
