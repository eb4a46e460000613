// The stand-in converts with the C library's iconv, which refuses (EILSEQ,
// EINVAL) what the character set does not define instead of replacing it.
#include "platform/charset.h"

#include <iconv.h>

namespace platform {
namespace {

// iconv's name for a code page of code_page_of_charset.
std::string iconv_name(std::uint32_t code_page) {
  if (code_page == 65001) return "UTF-8";
  if (code_page >= 28591 && code_page <= 28605) {
    return "ISO-8859-" + std::to_string(code_page - 28590);
  }
  switch (code_page) {
    case 20866:
      return "KOI8-R";
    case 21866:
      return "KOI8-U";
    case 950:
      return "BIG5";
    default:
      return "CP" + std::to_string(code_page);
  }
}

class Converter {
 public:
  explicit Converter(const std::string& from) : handle_(iconv_open("UTF-8", from.c_str())) {}
  Converter(const Converter&) = delete;
  Converter& operator=(const Converter&) = delete;
  ~Converter() {
    if (IsOpen()) iconv_close(handle_);
  }
  bool IsOpen() const { return handle_ != reinterpret_cast<iconv_t>(-1); }
  iconv_t Handle() const { return handle_; }

 private:
  iconv_t handle_;
};

}  // namespace

CharsetStatus charset_to_utf8(std::uint32_t code_page, const char* bytes, std::size_t count,
                              std::string& out) {
  out.clear();
  Converter converter(iconv_name(code_page));
  if (code_page == 0 || !converter.IsOpen()) return CharsetStatus::kUnavailable;
  // No character of these sets takes more than three bytes in UTF-8 for
  // one byte of input, or four for two.
  std::string result(count * 3 + 4, '\0');
  char* in = const_cast<char*>(bytes);
  std::size_t in_left = count;
  char* to = &result[0];
  std::size_t to_left = result.size();
  if (iconv(converter.Handle(), &in, &in_left, &to, &to_left) == static_cast<std::size_t>(-1) ||
      iconv(converter.Handle(), nullptr, nullptr, &to, &to_left) == static_cast<std::size_t>(-1)) {
    return CharsetStatus::kIllFormed;
  }
  result.resize(result.size() - to_left);
  out = std::move(result);
  return CharsetStatus::kOk;
}

}  // namespace platform
