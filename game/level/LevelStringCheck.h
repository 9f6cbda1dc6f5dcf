#pragma once
// Checks a level string given from outside the packaged data (the command line) before anything
// is written or built from it: it must be UTF-8, since the song data that carries it is a JSON
// asset and the asset reader refuses anything else, and the level language must accept it (see
// LevelPlan.h). The refusal names the byte offset and says what to change.

#include <cstddef>
#include <optional>
#include <string_view>

#include "game/level/LevelPlan.h"

namespace pivot {

class LevelStringCheck {
 public:
  // None when the string can be played; the first problem otherwise.
  static std::optional<LevelStringError> Check(std::string_view levelString);

  // The offset of the first byte that does not belong to a well-formed UTF-8 sequence (overlong
  // forms, UTF-16 surrogates and code points past U+10FFFF included), or none.
  static std::optional<std::size_t> FirstInvalidUtf8Byte(std::string_view text);
};

}  // namespace pivot
