// The code pages of one byte per character, with the bytes each leaves
// undefined, as the C library's iconv and gettext read them. Windows maps
// some of those bytes all the same (windows-1252's 0x81 to U+0081, even
// with MB_ERR_INVALID_CHARS), and leaves out a few characters later editions
// of the standards added, so its converter checks both here.
#include "platform/charset_single_byte.h"

#include <cstring>

#include "platform/charset.h"

namespace platform {
namespace {

struct SingleByteCodePage {
  std::uint32_t code_page;
  const char* undefined;  // the bytes without a character, ascending
};

constexpr SingleByteCodePage kSingleByte[] = {
    {28591, ""},
    {28592, ""},
    {28593, "\xA5\xAE\xBE\xC3\xD0\xE3\xF0"},
    {28594, ""},
    {28595, ""},
    {28596,
     "\xA1\xA2\xA3\xA5\xA6\xA7\xA8\xA9\xAA\xAB\xAE\xAF\xB0\xB1\xB2\xB3\xB4\xB5\xB6\xB7\xB8\xB9\xBA"
     "\xBC\xBD\xBE\xC0\xDB\xDC\xDD\xDE\xDF\xF3\xF4\xF5\xF6\xF7\xF8\xF9\xFA\xFB\xFC\xFD\xFE\xFF"},
    {28597, "\xAE\xD2\xFF"},
    {28598,
     "\xA1\xBF\xC0\xC1\xC2\xC3\xC4\xC5\xC6\xC7\xC8\xC9\xCA\xCB\xCC\xCD\xCE\xCF\xD0\xD1\xD2\xD3\xD4"
     "\xD5\xD6\xD7\xD8\xD9\xDA\xDB\xDC\xDD\xDE\xFB\xFC\xFF"},
    {28599, ""},
    {28603, ""},
    {28605, ""},
    {20866, ""},
    {21866, ""},
    {850, ""},
    {866, ""},
    {874,
     "\x81\x82\x83\x84\x86\x87\x88\x89\x8A\x8B\x8C\x8D\x8E\x8F\x90\x98\x99\x9A\x9B\x9C\x9D\x9E\x9F"
     "\xDB\xDC\xDD\xDE\xFC\xFD\xFE\xFF"},
    {1250, "\x81\x83\x88\x90\x98"},
    {1251, "\x98"},
    {1252, "\x81\x8D\x8F\x90\x9D"},
    {1253, "\x81\x88\x8A\x8C\x8D\x8E\x8F\x90\x98\x9A\x9C\x9D\x9E\x9F\xAA\xD2\xFF"},
    {1254, "\x81\x8D\x8E\x8F\x90\x9D\x9E"},
    {1255,
     "\x81\x8A\x8C\x8D\x8E\x8F\x90\x9A\x9C\x9D\x9E\x9F\xCA\xD9\xDA\xDB\xDC\xDD\xDE\xDF\xFB\xFC"
     "\xFF"},
    {1256, ""},
    {1257, "\x81\x83\x88\x8A\x8C\x90\x98\x9A\x9C\x9F\xA1\xA5"},
    {1258, "\x81\x8A\x8D\x8E\x8F\x90\x9A\x9D\x9E"},
};

struct AddedCharacter {
  std::uint32_t code_page;
  unsigned char byte;
  char16_t character;
};

// ISO-8859-7:2003's euro, drachma and ypogegrammeni; ISO-8859-8's
// direction marks (1999).
constexpr AddedCharacter kAdded[] = {
    {28597, 0xA4, u'\u20AC'}, {28597, 0xA5, u'\u20AF'}, {28597, 0xAA, u'\u037A'},
    {28598, 0xFD, u'\u200E'}, {28598, 0xFE, u'\u200F'},
};

const SingleByteCodePage* find_single_byte(std::uint32_t code_page) {
  for (const SingleByteCodePage& page : kSingleByte) {
    if (page.code_page == code_page) return &page;
  }
  return nullptr;
}

}  // namespace

bool is_single_byte_code_page(std::uint32_t code_page) {
  return find_single_byte(code_page) != nullptr;
}

bool code_page_defines_byte(std::uint32_t code_page, unsigned char byte) {
  const SingleByteCodePage* page = find_single_byte(code_page);
  return page == nullptr || byte == 0 || std::strchr(page->undefined, byte) == nullptr;
}

char16_t code_page_added_character(std::uint32_t code_page, unsigned char byte) {
  for (const AddedCharacter& added : kAdded) {
    if (added.code_page == code_page && added.byte == byte) return added.character;
  }
  return u'\0';
}

}  // namespace platform
