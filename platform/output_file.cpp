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
  // Without a name nothing is left behind, however the program ends; the
  // name comes when the file is put in place.
  switch (system::create_unnamed(target_, file_, temporary_)) {
    case system::Creation::kCreated:
      unnamed_ = true;
      return;
    case system::Creation::kUnsupported:
      break;
    case system::Creation::kNameTaken:
    case system::Creation::kFailed:
      temporary_.clear();
      return;
  }
  for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
    temporary_ = TemporaryName(target_, RandomBits());
    const system::Creation made = system::create_exclusive(temporary_.c_str(), file_);
    if (made == system::Creation::kCreated) {
      cleanup_slot_ = system::arm_interruption_cleanup(temporary_.c_str());
      return;
    }
    if (made != system::Creation::kNameTaken) break;
  }
  file_.stream = nullptr;
  temporary_.clear();
}

OutputFile::~OutputFile() {
  if (!replaced_) Remove();
}

void OutputFile::Remove() noexcept {
  system::close_temporary(file_);
  if (!temporary_.empty() && !unnamed_) system::remove_output(temporary_.c_str());
  system::disarm_interruption_cleanup(cleanup_slot_);
  cleanup_slot_ = -1;
}

bool OutputFile::Close() {
  if (file_.stream == nullptr) return false;
  const bool ok = system::close_to_disk(file_);
  written_ = written_ && ok;
  return ok;
}

bool OutputFile::NameUnnamed() {
  for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
    const std::string name = TemporaryName(target_, RandomBits());
    const system::Creation made = system::give_name(file_, name.c_str());
    if (made == system::Creation::kCreated) {
      temporary_ = name;
      unnamed_ = false;
      // Named now: an interruption before the rename must remove it.
      cleanup_slot_ = system::arm_interruption_cleanup(temporary_.c_str());
      return true;
    }
    if (made != system::Creation::kNameTaken) return false;
  }
  return false;
}

OutputFile::Outcome OutputFile::Replace() {
  if (temporary_.empty() || replaced_) return Outcome::kFailed;
  if (file_.stream != nullptr && !Close()) return Outcome::kFailed;
  if (!written_) return Outcome::kFailed;
  system::take_mode_of(file_, target_.c_str());
  // The name lives only from here to the rename just below.
  if (unnamed_ && !NameUnnamed()) return Outcome::kFailed;
  if (!system::replace_file(temporary_.c_str(), target_.c_str())) return Outcome::kFailed;
  replaced_ = true;
  system::close_temporary(file_);
  system::disarm_interruption_cleanup(cleanup_slot_);
  cleanup_slot_ = -1;
  return StillInPlace() ? Outcome::kReplaced : Outcome::kReplacedMeanwhile;
}

bool OutputFile::StillInPlace() const {
  system::FileIdentity now;
  return replaced_ && system::identity_of(target_.c_str(), now) &&
         now.volume == file_.identity.volume && now.file == file_.identity.file;
}

}  // namespace platform
