// Loading a shared library at run time, the way the host product loads ours.
#pragma once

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
  // The exported symbol `name`, or null.
  void* symbol(const char* name) const;

 private:
  void* handle_ = nullptr;
};

}  // namespace platform
