// How a block read from a binary file joins the block store: its live count,
// the keys it shares with entries already there, and its index records.
#pragma once

#include <cstdint>
#include <vector>

#include "dictionary/fast_array.h"

namespace varnel_private {

// `block`, the slot that store.PrepareBlockSlot() gave, has been read whole from a file whose base
// field is `file_base`; `indexed_locals` are the local numbers its index records list, in file
// order. The live count is recomputed from the key lengths (the file's own is not trusted). A
// stand-alone file (base 0) over existing entries gives its keys that already exist to those
// entries and leaves them out of the index. Then the block is finished (dropped when nothing in it
// is live).
void MergePendingBlock(FastArray& store, EntryBlock& block, std::uint32_t file_base,
                       std::vector<std::uint32_t>& indexed_locals);

}  // namespace varnel_private
