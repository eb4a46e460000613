/*
 * Copies the caller's records into an ordered map once, at construction, so lookups by exact name
 * never read the caller's memory again.
 */
#include "params/parameter_set.h"

namespace qarn {

ParameterSet::ParameterSet(const NameValuePair* parameters) {
  if (parameters == nullptr) return;
  for (const NameValuePair* p = parameters; p->name != nullptr && p->value != nullptr; ++p) {
    entries_.emplace(p->name, p->value);  // keeps an existing name's value
  }
}

bool ParameterSet::Find(const char* name, std::string& value) const {
  // A null name cannot become the map's std::string key.
  if (entries_.empty() || name == nullptr) return false;
  const auto it = entries_.find(name);
  if (it == entries_.end()) return false;
  value = it->second;
  return true;
}

}  // namespace qarn
