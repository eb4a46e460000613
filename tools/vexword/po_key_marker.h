// A dictionary key carried outside msgctxt, for the tools that drop it:
// an extracted comment "#. vexword-key: /a/b", in the key's PO text on one
// line, and a reference "#: vexword-key=/a/b", percent-encoded (a "+" is a
// space) as translate-toolkit keeps locations: po2csv decodes them, csv2po
// encodes them again, gettext's tools copy them as words. The reference
// holds no colon, so that tools that split "FILE:LINE" (po2xliff, lconvert)
// do not read a line number out of the key. Before it each entry has a
// location of that form, "#: qarn_launcher.vdct:3", the dictionary's file
// name and the entry's place in it, for the tools that show where an entry
// comes from. Files written before carry "vexword-key:/a/b", which is
// still read. An entry's extra text travels in a comment
// "#. vexword-extra: TEXT".
#pragma once

#include <cstddef>
#include <optional>
#include <string>

namespace vexword {

std::string KeyComment(const std::string& key);    // without "#. "
std::string KeyReference(const std::string& key);  // one word, without "#: "
// `file_name` (UTF-8) encoded as a key is, ":" and `number`.
std::string LocationReference(const std::string& file_name, std::size_t number);

// The key's PO text (what KeyOfPoText reads) when `comment` (without "#.")
// or `reference` (one word of "#:") is a key marker; nullopt when it is
// not one, or a reference whose percent escape is malformed.
std::optional<std::string> KeyTextOfComment(const std::string& comment);
std::optional<std::string> KeyTextOfReference(const std::string& reference);

// The extra text's comment (without "#. ") and the PO text back from one;
// nullopt for another comment.
std::string ExtraComment(const std::u16string& extra);
std::optional<std::string> ExtraTextOfComment(const std::string& comment);

// True for a reference (or a msgctxt made from one) that begins as a key
// marker does, in either form.
bool IsKeyReference(const std::string& reference);

}  // namespace vexword
