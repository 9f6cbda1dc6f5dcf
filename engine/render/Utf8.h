#pragma once
// UTF-8 text as characters: where each character ends, and the code points of a text. A byte
// that does not start a well-formed sequence (a stray continuation byte, a truncated or
// over-long sequence, a surrogate, a value above U+10FFFF) counts as one character of one byte,
// drawn as U+FFFD. Text is cut only between characters, never inside a multi-byte sequence.

#include <cstddef>
#include <string_view>
#include <vector>

namespace engine {

class Utf8 {
 public:
  static constexpr char32_t kReplacement = 0xFFFD;

  // The byte length of the character that starts at `position` (1 for a malformed byte); 0 at
  // or past the end.
  static size_t CharacterLength(std::string_view text, size_t position);
  // The code point of the character that starts at `position`; kReplacement for a malformed one.
  static char32_t CodePointAt(std::string_view text, size_t position);
  // Decodes the whole text into `out` (cleared first).
  static void Decode(std::string_view text, std::vector<char32_t>& out);
};

}  // namespace engine
