// What in a value's text the decoding copies literally: unknown escapes and
// "#{" that is no entity.
#pragma once

#include <string>
#include <vector>

namespace vexword {

// One message per problem, in text order; `value` is the text between the
// first "=" and the end of the entry, before decoding.
std::vector<std::string> LintValue(const std::u16string& value);

}  // namespace vexword
