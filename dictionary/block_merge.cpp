/*
 * Counts a pending block's live entries, drops those whose keys the store takes as duplicates,
 * then has the store finish the block with the remaining numbers.
 */
#include "dictionary/block_merge.h"

#include <cstddef>

namespace varnel_private {

void MergePendingBlock(FastArray& store, EntryBlock& block, std::uint32_t file_base,
                       std::vector<std::uint32_t>& indexed_locals) {
  block.live = block.count;
  if (block.has_keys) {
    for (std::size_t m = 0; m < block.key_lengths.size(); ++m) {
      if (block.key_lengths[m] == 0) --block.live;
    }
  }
  if (file_base == 0 && store.Total() != 0) {
    std::size_t kept = 0;
    for (const std::uint32_t m : indexed_locals) {
      const std::uint16_t key_length = block.key_lengths[m];
      if (key_length != 0 &&
          store.ReplaceDuplicate(block.key_pool.Bytes() + block.key_offsets[m], key_length,
                                 block.value_pool.Bytes() + block.value_offsets[m],
                                 block.value_lengths[m])) {
        // A zero key length means dead, as in the count above: five entries, one keyless and one
        // replaced, leave live at 3.
        block.key_lengths.Set(m, 0);
        block.value_lengths.Set(m, 0);
        --block.live;
        continue;
      }
      // Compacts in place, order kept: 4, 7, 9 with 7 replaced becomes 4, 9.
      indexed_locals[kept++] = m;
    }
    indexed_locals.resize(kept);
  }
  store.FinishPendingBlock(indexed_locals);
}

}  // namespace varnel_private
