/*
 * Loads a shared library on construction, keeps either its handle or the loader's reason for
 * failing, and looks up symbols through that handle until the destructor closes it.
 */
#include <dlfcn.h>

#include "platform/library.h"

namespace platform {

const char* const kSharedLibrarySuffix = ".so";

Library::Library(const std::string& path) : handle_(::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL)) {
  if (handle_ == nullptr) {
    const char* reason = ::dlerror();
    failure_ = reason != nullptr ? reason : "the library cannot be loaded";
    // dlerror names the file first; the caller names it already.
    const std::string lead = path + ": ";
    if (failure_.compare(0, lead.size(), lead) == 0) failure_.erase(0, lead.size());
  }
}

Library::~Library() {
  if (handle_ != nullptr) ::dlclose(handle_);
}

// Null when the library did not load or has no such symbol.
void* Library::symbol(const char* name) const {
  return handle_ != nullptr ? ::dlsym(handle_, name) : nullptr;
}

}  // namespace platform
