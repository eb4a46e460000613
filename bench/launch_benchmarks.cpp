// One launch request natively, up to the process start (made a no-op here),
// against the bare calls it needs: the existence tests, and creating,
// writing and closing the parameters file.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <system_error>

#include "bench/registration.h"
#include "bench/workload.h"
#include "launcher/request_flow.h"
#include "morvent_qarn_launcher.h"
#include "platform/paths.h"
#include "platform/process.h"

namespace qarn_bench {
namespace {

namespace fs = std::filesystem;

bool NoStart(platform::utf16_char*) { return true; }

const NameValuePair kParameters[] = {
    {"AppName", "Lumetra Studio"},
    {"AppRunningLocale", "fr_FR"},
    {"MorventCode", "LMST-7-1234"},
    {"AppVersion", "7.1.2"},
    {"ProductFamily", "Lumetra"},
    {"UserLocale", "fr_FR"},
    {"InstallPath", "C:\\Program Files\\Morvent\\Lumetra Studio 7"},
    {"SessionToken", "f3a9c1e0-55b2-4d0e-9a7e-2c1d8e6b4f10"},
    {nullptr, nullptr},
};

// Scratch folders that the request's folder variables point at, with a
// companion in place so that the request goes to the (no-op) start.
struct Scene {
  fs::path common;
  fs::path maker;
  fs::path temp;
  fs::path companion;
  std::size_t xml_bytes = 0;
};

void EmptyFolder(const fs::path& folder) {
  for (const auto& item : fs::directory_iterator(folder)) fs::remove(item.path());
}

const Scene& TheScene() {
  static const Scene scene = [] {
    Scene s;
    const fs::path root = fs::absolute(fs::path(DataFolder()) / "launch");
    s.common = root / "common";
    s.maker = s.common / "Morvent";
    s.temp = root / "tmp";
    s.companion = s.maker / "QARN" / "Kavio" / "core" / "Kavio";
    fs::create_directories(s.companion.parent_path());
    fs::create_directories(s.temp);
    std::ofstream(s.companion) << "companion\n";
    platform::set_environment_variable("QARN_COMMON_FILES_X86", s.common.string().c_str());
    platform::set_environment_variable("QARN_COMMON_FILES", s.common.string().c_str());
    platform::set_environment_variable("TMPDIR", s.temp.string().c_str());
    platform::set_process_starter(NoStart);
    // One request, to learn the size of the file it writes.
    EmptyFolder(s.temp);
    if (qarn::run_launch_request(kParameters, nullptr, "First_Launch") != 0) {
      throw std::runtime_error("the launch request did not reach the start");
    }
    for (const auto& item : fs::directory_iterator(s.temp)) s.xml_bytes = fs::file_size(item);
    EmptyFolder(s.temp);
    return s;
  }();
  return scene;
}

// Product-applet mode keeps the parameters file for the companion; it is
// removed between iterations, untimed, so that every request finds the same
// free name.
void BM_LaunchRequestApplet(benchmark::State& state) {
  const Scene& scene = TheScene();
  for (auto _ : state) {
    benchmark::DoNotOptimize(qarn::run_launch_request(kParameters, nullptr, "First_Launch"));
    state.PauseTiming();
    EmptyFolder(scene.temp);
    state.ResumeTiming();
  }
}

// Updater mode deletes the file itself before the start.
void BM_LaunchRequestUpdater(benchmark::State& state) {
  TheScene();
  for (auto _ : state) {
    benchmark::DoNotOptimize(qarn::run_launch_request(kParameters, nullptr, "Updater"));
  }
}

// What a request cannot do without: the common folder's, the maker folder's,
// the file name's and the companion's existence tests; an exclusive create,
// one write of the same number of bytes, and the close.
void BareCalls(const Scene& scene, const fs::path& file, const std::string& xml) {
  std::error_code error;
  benchmark::DoNotOptimize(fs::exists(scene.common, error));
  benchmark::DoNotOptimize(fs::exists(scene.maker, error));
  benchmark::DoNotOptimize(fs::exists(file, error));
  std::FILE* out = std::fopen(file.c_str(), "wbx");
  if (out == nullptr) throw std::runtime_error("cannot create " + file.string());
  std::fwrite(xml.data(), 1, xml.size(), out);
  std::fclose(out);
  benchmark::DoNotOptimize(fs::exists(scene.companion, error));
}

void BM_BareCallsApplet(benchmark::State& state) {
  const Scene& scene = TheScene();
  const fs::path file = scene.temp / "qarnlib_a12345";
  const std::string xml(scene.xml_bytes, 'x');
  for (auto _ : state) {
    BareCalls(scene, file, xml);
    state.PauseTiming();
    fs::remove(file);
    state.ResumeTiming();
  }
}

void BM_BareCallsUpdater(benchmark::State& state) {
  const Scene& scene = TheScene();
  const fs::path file = scene.temp / "qarnlib_a12345";
  const std::string xml(scene.xml_bytes, 'x');
  for (auto _ : state) {
    BareCalls(scene, file, xml);
    fs::remove(file);
  }
}

}  // namespace

void RegisterLaunchBenchmarks(int passes) {
  for (int r = 1; r <= passes; ++r) {
    const std::string pass = "/pass:" + std::to_string(r);
    for (auto* b : {
             benchmark::RegisterBenchmark(("launch/request_applet" + pass).c_str(),
                                          BM_LaunchRequestApplet),
             benchmark::RegisterBenchmark(("launch/bare_calls_applet" + pass).c_str(),
                                          BM_BareCallsApplet),
             benchmark::RegisterBenchmark(("launch/request_updater" + pass).c_str(),
                                          BM_LaunchRequestUpdater),
             benchmark::RegisterBenchmark(("launch/bare_calls_updater" + pass).c_str(),
                                          BM_BareCallsUpdater),
         }) {
      b->UseRealTime()->Unit(benchmark::kMicrosecond)->MinTime(0.1);
    }
  }
}

}  // namespace qarn_bench
