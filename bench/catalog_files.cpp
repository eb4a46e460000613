/*
 * Writes the same entries as ANSI text, UTF-16 text and a gettext catalog, so that the readers
 * compared work on equal content. Each writer opens its file, puts out the entries in order and
 * checks the stream once at the end. Failures, including text that does not convert, leave as
 * std::runtime_error, so a normal return means that the file was written.
 */
#include "bench/catalog_files.h"

#include <cstdlib>
#include <fstream>
#include <stdexcept>

#include "platform/codepage.h"

namespace qarn_bench {
namespace {

// Converts in two passes: the first has no output buffer and only yields the length, the second
// fills a string of that size. Only the second status decides success.
std::string Convert(platform::CodePage page, const std::u16string& text) {
  if (text.empty()) return {};
  const auto needed = platform::utf16_to_multibyte(page, text.data(), text.size(), nullptr, 0);
  std::string out(needed.length, '\0');
  const auto written =
      platform::utf16_to_multibyte(page, text.data(), text.size(), out.data(), out.size());
  if (written.status != platform::ConversionStatus::kOk) {
    throw std::runtime_error("workload text does not convert");
  }
  out.resize(written.length);
  return out;
}

std::ofstream OpenOut(const std::string& path) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (!out) throw std::runtime_error("cannot write " + path);
  return out;
}

// Stream errors are sticky, so this one check also covers the earlier writes. The flush comes
// first because a full disk may show only when buffered bytes go out, and the destructor would not
// report it.
void Check(std::ofstream& out, const std::string& path) {
  out.flush();
  if (!out) throw std::runtime_error("write failed: " + path);
}

// Low byte first whatever the host's byte order: U+20AC becomes AC 20.
void PutUtf16(std::string& out, const std::u16string& text) {
  for (const char16_t unit : text) {
    out.push_back(static_cast<char>(unit & 0xFFu));
    out.push_back(static_cast<char>(unit >> 8));
  }
}

}  // namespace

std::string Utf8Of(const std::u16string& text) { return Convert(platform::CodePage::kUtf8, text); }
std::string AnsiOf(const std::u16string& text) { return Convert(platform::CodePage::kAnsi, text); }

void WriteAnsiText(const std::vector<CatalogEntry>& entries, const std::string& path) {
  std::ofstream out = OpenOut(path);
  std::string line;
  for (const CatalogEntry& entry : entries) {
    line = "\"$$$" + entry.key + "=" + AnsiOf(entry.value) + "\"\r\n";
    out.write(line.data(), static_cast<std::streamsize>(line.size()));
  }
  Check(out, path);
}

void WriteUtf16Text(const std::vector<CatalogEntry>& entries, const std::string& path) {
  std::ofstream out = OpenOut(path);
  std::string bytes = "\xFF\xFE";
  for (const CatalogEntry& entry : entries) {
    std::u16string line = u"\"$$$";
    line.append(entry.key.begin(), entry.key.end());  // ASCII
    line += u"=";
    line += entry.value;
    line += u"\"\r\n";
    PutUtf16(bytes, line);
    // Writes out in pieces of a little over 1 MiB, so memory does not grow with the catalog. The
    // byte-order mark leaves with the first piece.
    if (bytes.size() > (1u << 20)) {
      out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
      bytes.clear();
    }
  }
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  Check(out, path);
}

void WriteGettextCatalog(const std::vector<CatalogEntry>& entries, const std::string& po_path,
                         const std::string& mo_path) {
  {
    // The enclosing block closes the .po file before msgfmt opens it.
    std::ofstream out = OpenOut(po_path);
    out << "msgid \"\"\nmsgstr \"\"\n\"Content-Type: text/plain; charset=UTF-8\\n\"\n\n";
    // Keys and values hold no quotation mark or backslash to escape.
    for (const CatalogEntry& entry : entries) {
      out << "msgid \"" << entry.key << "\"\nmsgstr \"" << Utf8Of(entry.value) << "\"\n\n";
    }
    Check(out, po_path);
  }
  const std::string command = "msgfmt -o '" + mo_path + "' '" + po_path + "'";
  if (std::system(command.c_str()) != 0) throw std::runtime_error("msgfmt failed: " + command);
}

}  // namespace qarn_bench
