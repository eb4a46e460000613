// The parameters file: every parameter as XML in the user's temp folder, for
// the companion application. Its bytes are the interface to the companion.
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <utility>

#include "params/parameter_set.h"
#include "platform/paths.h"
#include "platform/text.h"
#include "platform/thread.h"
#include "tinyxml.h"

namespace qarn {
namespace {

constexpr int kWritten = 0;
constexpr int kNotWritten = 5;
constexpr int kNoTempFolder = 257;

constexpr const char* kSchemaInstanceNamespace = "http://www.w3.org/2001/XMLSchema-instance";
constexpr const char* kNameTemplate = "qarnlib_XXXXXX";
// Folder, separator, template and NUL must fit the 1024-byte path buffer.
constexpr std::size_t kMaxFolderBytes =
    platform::kPathBufferSize - 2 - (sizeof("qarnlib_XXXXXX") - 1);

int hex_digit_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The characters an XML 1.0 document may hold (its production Char).
bool is_xml_char(std::uint32_t c) {
  return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) ||
         (c >= 0xE000 && c <= 0xFFFD) || (c >= 0x10000 && c <= 0x10FFFF);
}

// TinyXML copies text from "&#x" on unchanged, so a reference that is not
// one a parser accepts would reach the file raw: it could carry markup, or
// name a character XML forbids (&#x0;, &#xD800;, &#x110000;) and make the
// whole file unreadable. Only "&#x", hex digits and ";" naming an XML
// character pass; any other "&#x" gets its "&" written as the reference
// "&#x26;", which TinyXML passes through and a parser reads as "&".
std::string neutralize_unusable_references(const std::string& text) {
  std::size_t at = text.find("&#x");
  if (at == std::string::npos) return text;
  std::string out;
  out.reserve(text.size() + 8);
  std::size_t done = 0;
  for (; at != std::string::npos; at = text.find("&#x", at + 1)) {
    std::size_t end = at + 3;
    std::uint32_t code = 0;
    for (; end < text.size(); ++end) {
      const int digit = hex_digit_value(text[end]);
      if (digit < 0) break;
      // Past U+10FFFF the value stops growing: it is refused either way.
      if (code <= 0x10FFFF) code = code * 16 + static_cast<std::uint32_t>(digit);
    }
    const bool well_formed = end > at + 3 && end < text.size() && text[end] == ';';
    if (well_formed && is_xml_char(code)) continue;
    out.append(text, done, at - done);
    out += "&#x26;";
    done = at + 1;
  }
  out.append(text, done, std::string::npos);
  return out;
}

// U+FFFE and U+FFFF are well-formed UTF-8 but no XML characters, and no
// reference can stand for them: they become U+FFFD like ill-formed input.
std::string replace_noncharacters(std::string text) {
  for (std::size_t at = text.find("\xEF\xBF"); at != std::string::npos;
       at = text.find("\xEF\xBF", at + 1)) {
    // Well-formed text: EF always leads three bytes, so a match is a character.
    if (at + 2 < text.size() && (text[at + 2] == '\xBE' || text[at + 2] == '\xBF')) {
      text[at + 2] = '\xBD';
    }
  }
  return text;
}

// A name or value as the file may carry it: well-formed UTF-8 (replaced
// where the command line's conversion replaces it), XML characters only,
// references a parser accepts. Bytes below 0x20 stay: TinyXML writes them as
// "&#xHH;", which the companion's reader takes although XML 1.0 does not.
std::string xml_text(const std::string& text) {
  return neutralize_unusable_references(
      replace_noncharacters(platform::replace_ill_formed_utf8(text)));
}

// Nodes are linked in as they are made: inserting copies would clone the tree.
template <typename Node, typename... Args>
Node* link_end_child(TiXmlNode& parent, Args&&... args) {
  auto node = std::make_unique<Node>(std::forward<Args>(args)...);
  Node* raw = node.get();
  parent.LinkEndChild(node.release());  // the parent owns it from here on
  return raw;
}

void build_document(const ParameterSet::Entries& entries, TiXmlDocument& doc) {
  link_end_child<TiXmlDeclaration>(doc, "1.0", "utf-8", "");
  TiXmlElement* root = link_end_child<TiXmlElement>(doc, "KETLIB_Kavio");
  root->SetAttribute("xmlns:xsi", kSchemaInstanceNamespace);
  root->SetAttribute("xsi:noNamespaceSchemaLocation", "KETLIB-Kavio.xsd");
  TiXmlElement* list = link_end_child<TiXmlElement>(*root, "ketlib_parameters");
  for (const auto& [name, value] : entries) {
    TiXmlElement* key = link_end_child<TiXmlElement>(*list, "key");
    key->SetAttribute("name", xml_text(name));
    link_end_child<TiXmlText>(*key, xml_text(value));
  }
}

}  // namespace

int ParameterSet::WriteParametersFile(const char** path) {
  // Printed into memory before the file exists and written at once: the
  // same bytes as printing to the file, and running out of memory while
  // printing leaves no file behind.
  TiXmlPrinter printer;
  {
    TiXmlDocument doc;
    build_document(entries_, doc);
    printer.SetIndent("    ");
    printer.SetLineBreak("\n");
    doc.Accept(&printer);
  }

  platform::PathBuffer folder{};
  if (platform::temp_folder(folder) == nullptr) return kNoTempFolder;
  std::string file_path = folder.data();
  if (file_path.size() > kMaxFolderBytes) return kNoTempFolder;
  file_path.push_back(platform::kPathSeparator);
  const std::size_t name_at = file_path.size();
  file_path += kNameTemplate;

  // "qarnlib_" + letter + the thread id's last five digits.
  std::uint32_t n = platform::current_thread_id();
  for (std::size_t i = file_path.size(); i > file_path.size() - 5; --i) {
    file_path[i - 1] = static_cast<char>('0' + n % 10);
    n /= 10;
  }
  char& letter = file_path[name_at + std::strlen("qarnlib_")];
  // Room for the quoted path is taken first: once the file exists, nothing
  // may fail before the caller learns its name.
  std::string quoted;
  quoted.reserve(file_path.size() + 2);

  platform::File file;
  for (letter = 'a'; letter <= 'z'; ++letter) {
    if (platform::path_exists(file_path.c_str())) continue;
    // Created exclusively: a file that appeared since the test is never
    // truncated; its letter counts as taken.
    errno = 0;
    file = platform::create_new_for_writing(file_path.c_str());
    if (file) break;
    if (errno != EEXIST && errno != EACCES) return kNotWritten;
  }
  if (!file) return kNotWritten;

  // A file cut short (a full disk, a failed flush or close) would hand the
  // companion a document no parser reads, and every parameter would be lost
  // without a sign: it goes again, and the request goes on as when the file
  // cannot be created.
  std::FILE* stream = file.release();
  const bool written =
      std::fwrite(printer.CStr(), 1, printer.Size(), stream) == printer.Size() &&
      std::fflush(stream) == 0 && std::ferror(stream) == 0;
  const bool closed = std::fclose(stream) == 0;
  if (!written || !closed) {
    platform::delete_file(file_path.c_str());  // nothing more to do if this fails too
    return kNotWritten;
  }

  quoted.push_back('"');
  quoted.append(file_path);
  quoted.push_back('"');
  path_text_.swap(quoted);
  *path = path_text_.c_str();
  return kWritten;
}

}  // namespace qarn
