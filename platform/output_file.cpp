#include "platform/output_file.h"

#include <cstdio>
#include <ctime>
#include <random>

#include "platform/paths.h"

namespace platform {
namespace {

// How many fresh names are tried before creation gives up: each one exists
// already only when another program made it, or by a collision of 64
// random bits.
constexpr int kNameAttempts = 16;

std::uint64_t RandomBits() {
  std::uint64_t bits = 0;
  try {
    std::random_device source;
    bits = (static_cast<std::uint64_t>(source()) << 32) ^ source();
  } catch (...) {
    // No random source: still distinct from one call to the next.
  }
  static thread_local std::uint64_t counter = 0;
  return bits ^ (static_cast<std::uint64_t>(std::time(nullptr)) * 0x9E3779B97F4A7C15u) ^
         (++counter * 0xBF58476D1CE4E5B9u) ^ reinterpret_cast<std::uintptr_t>(&counter);
}

}  // namespace

std::string OutputFile::TemporaryName(const std::string& target, std::uint64_t random) {
  std::size_t name_start = target.find_last_of('/');
  const std::size_t native = target.find_last_of(kPathSeparator);
  if (native != std::string::npos && (name_start == std::string::npos || native > name_start)) {
    name_start = native;
  }
  name_start = name_start == std::string::npos ? 0 : name_start + 1;
  char suffix[32];
  std::snprintf(suffix, sizeof suffix, ".%016llx.tmp", static_cast<unsigned long long>(random));
  return target.substr(0, name_start) + "." + target.substr(name_start) + suffix;
}

OutputFile::OutputFile(const std::string& target) : target_(target) {
  for (int attempt = 0; attempt < kNameAttempts && !IsOpen(); ++attempt) {
    temporary_ = TemporaryName(target_, RandomBits());
    if (!Create()) break;
  }
  if (!IsOpen()) temporary_.clear();
}

OutputFile::~OutputFile() {
  if (!replaced_) Remove();
}

}  // namespace platform
