// The parameters file: every parameter as XML in the user's temp folder, for
// the companion application. Its bytes are the interface to the companion.
#include <cerrno>
#include <cstring>
#include <memory>
#include <string>
#include <utility>

#include "params/parameter_set.h"
#include "platform/paths.h"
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

bool is_hex_digit(char c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// TinyXML copies text from "&#x" on unchanged, so a malformed reference would
// reach the file raw and could carry markup. Every "&#x" that does not start a
// well-formed reference ("&#x", hex digits, ";") gets its "&" written as the
// reference "&#x26;", which TinyXML passes through and a parser reads as "&".
std::string neutralize_malformed_references(const std::string& text) {
  std::size_t at = text.find("&#x");
  if (at == std::string::npos) return text;
  std::string out;
  out.reserve(text.size() + 8);
  std::size_t done = 0;
  for (; at != std::string::npos; at = text.find("&#x", at + 1)) {
    std::size_t end = at + 3;
    while (end < text.size() && is_hex_digit(text[end])) ++end;
    if (end > at + 3 && end < text.size() && text[end] == ';') continue;  // well-formed
    out.append(text, done, at - done);
    out += "&#x26;";
    done = at + 1;
  }
  out.append(text, done, std::string::npos);
  return out;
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
    key->SetAttribute("name", neutralize_malformed_references(name));
    link_end_child<TiXmlText>(*key, neutralize_malformed_references(value));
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

  std::fwrite(printer.CStr(), 1, printer.Size(), file.get());
  const bool write_error = std::ferror(file.get()) != 0;
  const bool close_error = std::fclose(file.release()) != 0;

  quoted.push_back('"');
  quoted.append(file_path);
  quoted.push_back('"');
  path_text_.swap(quoted);
  *path = path_text_.c_str();
  return (write_error || close_error) ? kNotWritten : kWritten;
}

}  // namespace qarn
