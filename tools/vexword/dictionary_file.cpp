#include "tools/vexword/dictionary_file.h"

#include <iterator>
#include <sstream>

#include "dictionary/kt_err_exception.h"
#include "platform/input_file.h"
#include "platform/text.h"

namespace vexword {

std::optional<std::string> ReadFileBytes(const std::string& path, std::ostream& err) {
  const platform::Utf16Text wide = platform::utf8_to_utf16(path.c_str());
  if (!wide) {
    err << "vexword: " << path << ": cannot convert the path\n";
    return std::nullopt;
  }
  std::ifstream in = platform::open_input_file(wide.get());
  if (!in.is_open() || in.fail()) {
    err << "vexword: " << path << ": cannot open the file\n";
    return std::nullopt;
  }
  std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  if (in.bad()) {
    err << "vexword: " << path << ": read error\n";
    return std::nullopt;
  }
  return bytes;
}

LoadedDictionary LoadDictionary(const std::string& bytes) {
  LoadedDictionary loaded;
  loaded.form = DetectForm(bytes);
  std::istringstream stream(bytes, std::ios::binary);
  try {
    loaded.dictionary.Load(&stream);
  } catch (const varnel_private::KtErrException& e) {
    loaded.failure = std::string("text conversion failed (") + e.what() + ")";
  }
  return loaded;
}

}  // namespace vexword
