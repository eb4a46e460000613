// The caller's launch parameters as an ordered map, and the quoted path of the
// parameters file written from them.
#pragma once

#include <map>
#include <string>

#include "morvent_qarn_launcher.h"

namespace qarn {

class ParameterSet {
 public:
  // std::string compares bytes as unsigned char: the byte-wise order.
  using Entries = std::map<std::string, std::string>;

  // Copies the records up to the first one whose name or value is null; the
  // first occurrence of a name wins. A null array gives an empty set.
  explicit ParameterSet(const NameValuePair* parameters);

  // Copies the value of `name` into `value` and answers true; answers false
  // and leaves `value` untouched when there is no such entry.
  bool Find(const char* name, std::string& value) const;

  const Entries& entries() const noexcept { return entries_; }

  // Writes every entry into a new file in the temp folder (see
  // parameters_file.h); on success `path` points at the quoted path held by
  // this set, valid until the set is destroyed or written again.
  int WriteParametersFile(const char** path);

 private:
  Entries entries_;
  std::string path_text_;
};

}  // namespace qarn
