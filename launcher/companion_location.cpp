/*
 * Builds the companion's path in two stages: a fixed buffer holds the common folder and the maker
 * folder, then a string takes the remaining pieces. Only the maker folder may be created; the
 * deeper folders are merely named.
 */
#include <cstring>
#include <string>

#include "launcher/companion.h"
#include "platform/paths.h"

namespace qarn {
namespace {

// Bounded append that never writes beyond the buffer; false when it did not fit.
bool append(platform::PathBuffer& buffer, const std::string& text) {
  const std::size_t used = std::strlen(buffer.data());
  // The extra 1 is the terminator: with 4 bytes used of 10, 5 characters fit and 6 do not.
  if (used + text.size() + 1 > buffer.size()) return false;
  std::memcpy(buffer.data() + used, text.c_str(), text.size() + 1);
  return true;
}

}  // namespace

std::string locate_companion() {
  const char sep = platform::kPathSeparator;
  platform::PathBuffer buffer{};
  if (platform::special_folder(buffer, platform::kProgramFilesCommonX86) == nullptr) {
    return std::string();
  }
  // The chain stops at the first append that does not fit, so a folder is never created from a
  // cut-off name.
  if (append(buffer, std::string(1, sep)) && append(buffer, "Morvent") &&
      !platform::path_exists(buffer.data())) {
    platform::make_directory(buffer.data());  // failure changes nothing
  }
  std::string path = buffer.data();
  for (const char* piece : {"QARN", "Kavio", "core"}) {
    path += sep;
    path += piece;
  }
  path += sep;
  path += "Kavio";
  path += platform::kExecutableSuffix;
  return path;
}

}  // namespace qarn
