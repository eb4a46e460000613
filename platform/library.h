// Loading a shared library at run time, the way the host product loads ours.
#pragma once

#include <cstddef>
#include <string>

namespace platform {

extern const char* const kSharedLibrarySuffix;  // ".dll" or ".so"

class Library {
 public:
  // Loads the library at the UTF-8 `path`; check loaded().
  explicit Library(const std::string& path);
  ~Library();
  Library(const Library&) = delete;
  Library& operator=(const Library&) = delete;

  bool loaded() const noexcept { return handle_ != nullptr; }
  // Why the load failed, in the system's words; empty when it loaded.
  const std::string& failure() const noexcept { return failure_; }
  // The exported symbol `name`, or null.
  void* symbol(const char* name) const;

 private:
  void* handle_ = nullptr;
  std::string failure_;
};

// The address width (32 or 64) of the program image in `header`, the first
// bytes of a PE or ELF file; 0 when they are not one or are cut short.
int image_width(const unsigned char* header, std::size_t size) noexcept;

// image_width() of the file at the UTF-8 `path`; 0 when it cannot be read.
int library_file_width(const std::string& path);

// The address width of this program.
constexpr int kProgramWidth = static_cast<int>(sizeof(void*) * 8);

}  // namespace platform
