/*
 * An item that does not override the part writers writes itself whole for either part, through its
 * own Write.
 */
#include "dictionary/hash_item.h"

namespace varnel_private {

HashItem::~HashItem() = default;

std::uint32_t HashItem::WriteKeyPart(ByteSink out, bool raw, CodePageSelector selector) const {
  return Write(out, raw, selector);
}

// The byte order is dropped, as Write takes none.
std::uint32_t HashItem::WriteValuePart(ByteSink out, bool raw, CodePageSelector selector,
                                       ByteOrder /*order*/) const {
  return Write(out, raw, selector);
}

}  // namespace varnel_private
