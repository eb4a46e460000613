#include "dictionary/hash_item.h"

namespace varnel_private {

HashItem::~HashItem() = default;

}  // namespace varnel_private
