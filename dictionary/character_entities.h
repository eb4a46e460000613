// The named character entities of dictionary values: #{name}.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

namespace varnel_private {

struct CharacterEntity {
  std::string_view name;            // ASCII, compared case-sensitively
  std::u16string_view replacement;  // one unit; two for "endl"
};

constexpr std::size_t kCharacterEntityCount = 132;
extern const std::array<CharacterEntity, kCharacterEntityCount> kCharacterEntities;

}  // namespace varnel_private
