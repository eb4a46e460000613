#include "platform/output_file.h"

#include <atomic>
#include <cstdio>
#include <ctime>
#include <random>

#include "platform/output_file_calls.h"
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
  // Shared by the threads of a process, so atomic; a local's address tells
  // the threads (and, with address randomization, the processes) apart.
  static std::atomic<std::uint64_t> counter{0};
  const int local = 0;
  return bits ^ (static_cast<std::uint64_t>(std::time(nullptr)) * 0x9E3779B97F4A7C15u) ^
         ((counter.fetch_add(1, std::memory_order_relaxed) + 1) * 0xBF58476D1CE4E5B9u) ^
         reinterpret_cast<std::uintptr_t>(&local);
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
  for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
    temporary_ = TemporaryName(target_, RandomBits());
    system::FileIdentity identity;
    const system::Creation made = system::create_exclusive(temporary_.c_str(), stream_, identity);
    if (made == system::Creation::kCreated) {
      volume_ = identity.volume;
      file_ = identity.file;
      cleanup_slot_ = system::arm_interruption_cleanup(temporary_.c_str());
      return;
    }
    if (made == system::Creation::kFailed) break;
  }
  stream_ = nullptr;
  temporary_.clear();
}

OutputFile::~OutputFile() {
  if (!replaced_) Remove();
}

void OutputFile::Remove() noexcept {
  if (stream_ != nullptr) {
    std::fclose(stream_);
    stream_ = nullptr;
  }
  if (!temporary_.empty()) system::remove_output(temporary_.c_str());
  system::disarm_interruption_cleanup(cleanup_slot_);
  cleanup_slot_ = -1;
}

bool OutputFile::Close() {
  if (stream_ == nullptr) return false;
  const bool ok = system::close_to_disk(stream_);
  stream_ = nullptr;
  written_ = written_ && ok;
  return ok;
}

OutputFile::Outcome OutputFile::Replace() {
  if (temporary_.empty() || replaced_) return Outcome::kFailed;
  if (stream_ != nullptr && !Close()) return Outcome::kFailed;
  if (!written_ || !system::replace_file(temporary_.c_str(), target_.c_str())) {
    return Outcome::kFailed;
  }
  replaced_ = true;
  system::disarm_interruption_cleanup(cleanup_slot_);
  cleanup_slot_ = -1;
  return StillInPlace() ? Outcome::kReplaced : Outcome::kReplacedMeanwhile;
}

bool OutputFile::StillInPlace() const {
  system::FileIdentity now;
  return replaced_ && system::identity_of(target_.c_str(), now) && now.volume == volume_ &&
         now.file == file_;
}

}  // namespace platform
