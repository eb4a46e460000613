#include "dictionary/text_loader.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>
#include <vector>

#include "dictionary/code_page_conversion.h"
#include "dictionary/entry_block.h"
#include "dictionary/entry_syntax.h"
#include "dictionary/fast_array.h"
#include "dictionary/key_index.h"
#include "dictionary/unit_scan.h"

namespace varnel_private {
namespace {

using platform::utf16_char;

// The first block of a load covers at most this much input: its pools are
// reserved for the most that many bytes can hold, and later blocks from
// what the input so far held per byte.
constexpr std::size_t kFirstSpan = std::size_t{1} << 16;

// Reads the stream in large pieces, finds the lines in them and stores each
// line's entry straight into the pools of a block under construction, which
// the store takes whole (FastArray::AppendEntries) when its room is used up
// or the input ends.
class BlockLoad {
 public:
  BlockLoad(DictionaryTable& table, ByteSource& source, TextForm form, std::size_t read_bytes,
            MultibyteConversion conversion)
      : table_(table),
        store_(table.Blocks()),
        source_(source),
        wide_(form != TextForm::kMultibyte),
        swap_(wide_ && (form == TextForm::kUtf16Big) != kHostIsBigEndian),
        capacity_((std::max<std::size_t>(read_bytes, 4) + 1) & ~std::size_t{1}),
        buffer_(std::make_unique<utf16_char[]>(capacity_ / 2)),
        max_line_bytes_(kMaxTextLineBytes),
        // A single-byte code page's lines convert by its table, asked of the
        // platform once.
        by_table_(!wide_ && conversion == MultibyteConversion::kAsThePageAllows &&
                  single_byte_.Load(nullptr)) {}

  void Run() {
    if (!source_.Ready()) return;
    try {
      const bool input_ended = wide_ ? ReadUnits() : ReadBytes();
      // Nothing more comes: the index is sized for what was read (the bytes
      // after a zero that ends the input are never read).
      Commit(false);
      // As the line readers leave it: they meet the end by reading past it,
      // but stop without reading on at a zero that ends the input.
      if (input_ended && !source_.Bad()) source_.SetState(ByteSource::kEnd | ByteSource::kFail);
    } catch (...) {
      // The entries of the lines before the failure stay, as line-by-line
      // adding leaves them.
      Commit(false);
      throw;
    }
  }

 private:
  char* Bytes() noexcept { return reinterpret_cast<char*>(buffer_.get()); }

  // Lines of bytes; true when the input ended, false at a zero that ends it.
  bool ReadBytes() {
    for (;;) {
      const char* data = Bytes();
      const char* next = data + begin_;
      const char* end = data + end_;
      const char* stop = FindByteStop(next, end);
      if (stop != end) {
        const auto length = static_cast<std::size_t>(stop - next);
        if (length == 0 && *stop == '\0' && !passing_over_) return false;
        // The LF of a CR LF pair ends an empty line, which adds nothing:
        // it is passed over with the CR when it has been read.
        begin_ += length + (*stop == '\r' && end - stop >= 2 && stop[1] == '\n' ? 2 : 1);
        if (length != 0 && !passing_over_) ByteLine(next, length);
        passing_over_ = false;
        continue;
      }
      if (at_end_) {
        if (end != next && !passing_over_) ByteLine(next, static_cast<std::size_t>(end - next));
        return true;
      }
      Refill();
    }
  }

  // Lines of units; a byte left over at the end is dropped.
  bool ReadUnits() {
    for (;;) {
      const utf16_char* units = buffer_.get();
      const std::size_t first = begin_ / 2;
      const std::size_t count = end_ / 2 - first;
      const std::size_t length = FindWideStop(Bytes() + begin_, count, false);
      if (length != count) {
        if (length == 0 && units[first] == 0 && !passing_over_) return false;
        // As for bytes: the LF of a CR LF pair is passed over with the CR.
        const utf16_char* at = units + first + length;
        begin_ += 2 * (length + (*at == u'\r' && count - length >= 2 && at[1] == u'\n' ? 2 : 1));
        if (length != 0 && !passing_over_) UnitLine(units + first, length);
        passing_over_ = false;
        continue;
      }
      if (at_end_) {
        if (count != 0 && !passing_over_) UnitLine(units + first, count);
        return true;
      }
      Refill();
    }
  }

  // Keeps the unfinished line, moved to the front (the buffer doubled when
  // it fills the buffer), and reads after it.
  void Refill() {
    std::size_t pending = end_ - begin_;
    if (pending >= max_line_bytes_ || passing_over_) {
      // A line longer than any entry can be: it is refused, and the rest of
      // it is read over without being kept (a UTF-16 unit split by the read
      // stays).
      if (!passing_over_) Refuse();
      passing_over_ = true;
      const std::size_t kept = wide_ ? pending % 2 : 0;
      begin_ = end_ - kept;
      pending = kept;
    }
    char* data = Bytes();
    if (begin_ != 0) {
      if (pending != 0) std::memmove(data, data + begin_, pending);
      begin_ = 0;
      end_ = pending;
    }
    if (end_ == capacity_) {
      auto grown = std::make_unique<utf16_char[]>(capacity_);  // twice the bytes
      std::memcpy(grown.get(), buffer_.get(), capacity_);
      buffer_ = std::move(grown);
      capacity_ *= 2;
      data = Bytes();
    }
    // A failed read ends the input there, as for the line readers.
    const std::size_t got = source_.Get(data + end_, capacity_ - end_);
    if (got == 0) {
      at_end_ = true;
      return;
    }
    // Units complete before the read are in host order already; a unit
    // that the read completes is not.
    const std::size_t swapped = end_ / 2;
    end_ += got;
    if (swap_) {
      utf16_char* units = buffer_.get();
      for (std::size_t i = swapped; i < end_ / 2; ++i) {
        units[i] = static_cast<utf16_char>((units[i] >> 8) | (units[i] << 8));
      }
    }
  }

  void ByteLine(const char* bytes, std::size_t length) {
    if (length > max_line_bytes_) return Refuse();
    input_bytes_ += length + 1;
    // The usual case tested here, so that the call is made only when the
    // block lacks room (MakeRoom tests again).
    if (!HasRoom(length, 2 * length)) MakeRoom(length);
    const std::size_t at = values_used_;
    auto* room = reinterpret_cast<utf16_char*>(block_.value_pool.Bytes() + at);
    LineEntry entry{};
    const LineOutcome outcome =
        FindMultibyteEntry(bytes, static_cast<std::uint32_t>(length), room, scratch_, entry,
                           by_table_ ? &single_byte_ : nullptr);
    Store(outcome, entry, at);
  }

  void UnitLine(const utf16_char* units, std::size_t length) {
    if (2 * length > max_line_bytes_) return Refuse();
    input_bytes_ += 2 * (length + 1);
    if (!HasRoom(length, 2 * length)) MakeRoom(length);
    const std::size_t at = values_used_;
    LineEntry entry{};
    const LineOutcome outcome =
        FindLineEntry(units, static_cast<std::uint32_t>(length), scratch_, entry);
    Store(outcome, entry, at);
  }

  // A line longer than any entry can be.
  void Refuse() { table_.MarkNotLoaded(); }

  // The value pool holds room for the line's value from `at` on.
  void Store(LineOutcome outcome, const LineEntry& entry, std::size_t at) {
    if (outcome != LineOutcome::kEntry) {
      if (outcome == LineOutcome::kRefused) table_.MarkNotLoaded();
      return;
    }
    const std::size_t value_bytes = 2 * std::size_t{entry.value_length};
    unsigned char* room = block_.value_pool.Bytes() + at;
    if (value_bytes != 0 && reinterpret_cast<const unsigned char*>(entry.value) != room) {
      std::memmove(room, entry.value, value_bytes);
    }
    values_used_ = at + value_bytes;

    const std::size_t key_at = keys_used_;
    keys_used_ += entry.key_length;
    unsigned char* key = block_.key_pool.Bytes() + key_at;
    if (entry.key_bytes != nullptr) {
      if (entry.key_length != 0) std::memcpy(key, entry.key_bytes, entry.key_length);
    } else {
      NarrowKey(entry.key_units, entry.key_length, reinterpret_cast<char*>(key));
    }
    const std::size_t n = block_.count;
    hashes_[n] = KeyIndex::FullHash(key, entry.key_length);
    key_offsets_[n] = static_cast<std::uint32_t>(key_at);
    key_lengths_[n] = static_cast<std::uint16_t>(entry.key_length);
    value_offsets_[n] = static_cast<std::uint32_t>(at);
    value_lengths_[n] = static_cast<std::uint16_t>(value_bytes);
    ++block_.count;
    key_bytes_ += entry.key_length;
    value_bytes_ += value_bytes;
    ++entries_;
  }

  // Room in the block for a line of `length` bytes or units: its key takes
  // at most one byte per unit, its value at most one unit per byte (or
  // unit), and offsets stay 32-bit.
  void MakeRoom(std::size_t length) {
    const std::size_t key_need = length;
    const std::size_t value_need = 2 * length;
    if (HasRoom(key_need, value_need)) return;
    if (sampling_) {
      // The first block has sampled the text: it grows once, to what the
      // rest of the input needs at the rate seen, so that a load of one
      // file usually makes one block, and its keys meet only each other.
      sampling_ = false;
      Grow(key_need, value_need);
      if (HasRoom(key_need, value_need)) return;
    }
    Commit(true);
    Open(key_need, value_need);
  }

  bool HasRoom(std::size_t key_need, std::size_t value_need) const {
    return open_ && block_.key_pool.size() - keys_used_ >= key_need &&
           block_.value_pool.size() - values_used_ >= value_need && block_.count < entry_room_;
  }

  // Gives the open block room for the rest of the input as estimated (and
  // for the next line at least), keeping what it holds.
  void Grow(std::size_t key_need, std::size_t value_need) {
    const Estimate estimate = EstimateFor(Remaining());
    const auto grow_pool = [](BlockColumn<unsigned char>& pool, std::size_t used,
                              std::size_t more) {
      BlockArray<unsigned char> grown;
      grown.resize(used + more);
      if (used != 0) std::memcpy(grown.data(), pool.Bytes(), used);
      pool.Adopt(std::move(grown));
    };
    grow_pool(block_.key_pool, keys_used_, std::max(estimate.keys, key_need));
    grow_pool(block_.value_pool, values_used_, std::max(estimate.values, value_need));
    SizeEntries(block_.count + std::max<std::size_t>(estimate.entries, 1));
  }

  // Gives the entry arrays room for `entries`, keeping the block's entries.
  void SizeEntries(std::size_t entries) {
    const std::size_t count = block_.count;
    const auto grow = [count, entries](auto& values) {
      std::remove_reference_t<decltype(values)> grown;
      grown.resize(entries);
      if (count != 0) std::memcpy(grown.data(), values.data(), count * sizeof values[0]);
      values.swap(grown);
    };
    grow(key_offsets_);
    grow(key_lengths_);
    grow(value_offsets_);
    grow(value_lengths_);
    grow(hashes_);
    entry_room_ = entries;
  }

  // Input bytes not yet parsed, as far as the source tells; 0 when unknown.
  std::size_t Remaining() const {
    const std::uint64_t more = source_.Left();
    const std::size_t pending = end_ - begin_;
    return more > SIZE_MAX - pending ? SIZE_MAX : pending + static_cast<std::size_t>(more);
  }

  struct Estimate {
    std::size_t keys;
    std::size_t values;
    std::size_t entries;
  };

  // Pool bytes and entries for `span` more input bytes: the most they can
  // hold (one key byte and one value unit per input byte, or per unit for
  // UTF-16; one entry per two bytes, or four), or while the text is not yet
  // known, for a small first piece of it.
  Estimate EstimateFor(std::size_t span) const {
    // Blocks are limited so that pool offsets fit 32 bits.
    constexpr std::size_t kMaxSpan = std::size_t{1} << 29;
    span = std::min(span, kMaxSpan);
    const std::size_t unit = wide_ ? 2 : 1;
    Estimate most{span / unit, 2 * span / unit, span / (2 * unit) + 1};
    if (input_bytes_ < kFirstSpan || entries_ == 0) {
      const std::size_t first = std::min(span, kFirstSpan);
      return {first / unit, 2 * first / unit, first / 16 + 8};
    }
    // As much per input byte as so far, and a sixteenth to spare.
    const auto scaled = [this, span](std::size_t amount, std::size_t limit) {
      const double per_byte = static_cast<double>(amount) / static_cast<double>(input_bytes_);
      const auto guess = static_cast<std::size_t>(per_byte * static_cast<double>(span) * 1.0625);
      return std::min(guess + 256, limit);
    };
    return {scaled(key_bytes_, most.keys), scaled(value_bytes_, most.values),
            scaled(entries_, most.entries)};
  }

  void Open(std::size_t key_need, std::size_t value_need) {
    const Estimate estimate = EstimateFor(std::max(Remaining(), input_bytes_));
    sampling_ = input_bytes_ < kFirstSpan;
    const std::size_t keys = estimate.keys;
    const std::size_t values = estimate.values;
    std::size_t entries = estimate.entries;
    block_ = EntryBlock();
    // Sized once (their bytes left as they are): the lines write into them
    // up to the used counts, and the block takes the used part.
    block_.key_pool.resize(std::max(keys, key_need));
    block_.value_pool.resize(std::max(values, value_need));
    keys_used_ = 0;
    values_used_ = 0;
    SizeEntries(std::max<std::size_t>(entries, 1));
    open_ = true;
  }

  // `more_to_come`: the input goes on after this block.
  void Commit(bool more_to_come) {
    if (!open_) return;
    open_ = false;
    if (block_.count == 0) return;
    block_.key_pool.resize(keys_used_);  // no reallocation: only smaller
    block_.value_pool.resize(values_used_);
    const std::size_t count = block_.count;
    const auto adopt = [count](auto& column, auto& values) {
      values.resize(count);
      column.Adopt(std::move(values));
      values = {};
    };
    adopt(block_.key_offsets, key_offsets_);
    adopt(block_.key_lengths, key_lengths_);
    adopt(block_.value_offsets, value_offsets_);
    adopt(block_.value_lengths, value_lengths_);
    hashes_.resize(count);
    // The entries still to come, if the input continues as it went, so that
    // the index grows once for the whole load.
    std::size_t to_come = 0;
    if (more_to_come) {
      const double per_byte = static_cast<double>(entries_) / static_cast<double>(input_bytes_);
      to_come = static_cast<std::size_t>(per_byte * static_cast<double>(Remaining()));
    }
    if (!store_.AppendEntries(std::move(block_), hashes_, to_come)) table_.MarkNotLoaded();
    block_ = EntryBlock();
    hashes_.clear();
  }

  DictionaryTable& table_;
  FastArray& store_;
  ByteSource& source_;
  const bool wide_;
  const bool swap_;
  // The read buffer: bytes [begin_, end_) are read and not yet parsed;
  // held as units so that UTF-16 lines are parsed where they lie.
  std::size_t capacity_;
  std::unique_ptr<utf16_char[]> buffer_;
  std::size_t begin_ = 0;
  std::size_t end_ = 0;
  bool at_end_ = false;
  // The longest line kept, in bytes; the rest of a longer one is passed over.
  const std::size_t max_line_bytes_;
  bool passing_over_ = false;
  SingleByteUnits single_byte_;
  const bool by_table_;

  LineScratch scratch_;
  EntryBlock block_;
  // The open block's entry arrays, written in place up to its count (the
  // block takes them at the commit), with room for entry_room_ entries.
  BlockArray<std::uint32_t> key_offsets_;
  BlockArray<std::uint16_t> key_lengths_;
  BlockArray<std::uint32_t> value_offsets_;
  BlockArray<std::uint16_t> value_lengths_;
  BlockArray<std::uint32_t> hashes_;
  std::size_t entry_room_ = 0;
  bool open_ = false;
  bool sampling_ = false;  // the open block is the load's first
  // Bytes of the block's pools that hold texts.
  std::size_t keys_used_ = 0;
  std::size_t values_used_ = 0;
  // This load so far: input bytes of its lines, and what they stored.
  std::size_t input_bytes_ = 0;
  std::size_t key_bytes_ = 0;
  std::size_t value_bytes_ = 0;
  std::size_t entries_ = 0;
};

}  // namespace

void LoadTextBlocks(DictionaryTable& table, ByteSource& source, TextForm form,
                    std::size_t read_bytes, MultibyteConversion conversion) {
  BlockLoad(table, source, form, read_bytes, conversion).Run();
}

void LoadTextLines(DictionaryTable& table, DictionaryReader& reader) {
  ByteSource& stream = reader.Source();
  const std::optional<TextForm> form = reader.Form();
  if (table.IsBlockMode() && form) return LoadTextBlocks(table, stream, *form);
  LineScratch scratch;
  if (form == TextForm::kMultibyte) {
    // Multibyte lines are parsed from their bytes, converting only what
    // must be converted.
    auto& multibyte = static_cast<MultibyteReader&>(reader);
    const char* bytes = nullptr;
    std::uint32_t length = 0;
    while (multibyte.ReadLineBytes(bytes, length)) {
      ParseMultibyteLine(table, bytes, length, scratch);
    }
    return;
  }
  while (const platform::utf16_char* line = reader.ReadLine()) {
    if (line[0] != 0) ParseLine(table, line, reader.LineLength(), scratch);
  }
}

}  // namespace varnel_private
