/*
 * Turns a character set's name into its code page number by upper-casing the name and searching a
 * fixed table from the top for an exact match.
 */
#include "platform/charset.h"

#include <cctype>
#include <cstring>

namespace platform {
namespace {

// Several names may share one number, as TIS-620 and CP874 both give 874. A name containing a
// lower-case letter could never match, since the lookup compares upper-cased text.
struct CharsetName {
  const char* name;  // upper case
  std::uint32_t code_page;
};

// The character sets gettext counts as portable that Windows has a code
// page for.
constexpr CharsetName kCharsets[] = {
    {"UTF-8", 65001},       {"UTF8", 65001},        {"ISO-8859-1", 28591},  {"ISO-8859-2", 28592},
    {"ISO-8859-3", 28593},  {"ISO-8859-4", 28594},  {"ISO-8859-5", 28595},  {"ISO-8859-6", 28596},
    {"ISO-8859-7", 28597},  {"ISO-8859-8", 28598},  {"ISO-8859-9", 28599},  {"ISO-8859-13", 28603},
    {"ISO-8859-15", 28605}, {"KOI8-R", 20866},      {"KOI8-U", 21866},      {"CP850", 850},
    {"CP866", 866},         {"CP874", 874},         {"TIS-620", 874},       {"SHIFT_JIS", 932},
    {"CP932", 932},         {"GB2312", 936},        {"GBK", 936},           {"CP936", 936},
    {"EUC-KR", 949},        {"CP949", 949},         {"BIG5", 950},          {"CP950", 950},
    {"CP1250", 1250},       {"CP1251", 1251},       {"CP1252", 1252},       {"CP1253", 1253},
    {"CP1254", 1254},       {"CP1255", 1255},       {"CP1256", 1256},       {"CP1257", 1257},
    {"CP1258", 1258},       {"WINDOWS-1250", 1250}, {"WINDOWS-1251", 1251}, {"WINDOWS-1252", 1252},
    {"WINDOWS-1253", 1253}, {"WINDOWS-1254", 1254}, {"WINDOWS-1255", 1255}, {"WINDOWS-1256", 1256},
    {"WINDOWS-1257", 1257}, {"WINDOWS-1258", 1258},
};

}  // namespace

std::uint32_t code_page_of_charset(const std::string& name) {
  std::string upper;
  // toupper is undefined for negative values other than EOF, so a byte from 80 up must pass
  // through unsigned char where char is signed.
  for (const char c : name) upper += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  for (const CharsetName& charset : kCharsets) {
    // The whole name has to match: "Windows-1250" becomes "WINDOWS-1250" and gives 1250, but
    // "ISO-8859-2x" matches no row.
    if (upper == charset.name) return charset.code_page;
  }
  return 0;
}

}  // namespace platform
