#include "game/level/LevelStringCheck.h"

#include <cstdio>
#include <string>

namespace pivot {
namespace {

// The length of the well-formed UTF-8 sequence that starts at `at`, or 0 when there is none.
std::size_t SequenceLength(std::string_view text, std::size_t at) {
  auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(at);
  if (lead < 0x80) return 1;
  // The allowed range of the second byte depends on the lead; the later ones are 80..BF.
  std::size_t length = 0;
  unsigned char low = 0x80, high = 0xBF;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    if (lead == 0xE0) low = 0xA0;   // no overlong three-byte forms
    if (lead == 0xED) high = 0x9F;  // no surrogates
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    if (lead == 0xF0) low = 0x90;   // no overlong four-byte forms
    if (lead == 0xF4) high = 0x8F;  // nothing past U+10FFFF
  } else {
    return 0;
  }
  if (at + length > text.size()) return 0;
  if (byte(at + 1) < low || byte(at + 1) > high) return 0;
  for (std::size_t i = at + 2; i < at + length; ++i)
    if (byte(i) < 0x80 || byte(i) > 0xBF) return 0;
  return length;
}

std::string Hex(unsigned char value) {
  char buffer[8];
  std::snprintf(buffer, sizeof buffer, "0x%02X", value);
  return buffer;
}

}  // namespace

std::optional<std::size_t> LevelStringCheck::FirstInvalidUtf8Byte(std::string_view text) {
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t length = SequenceLength(text, at);
    if (length == 0) return at;
    at += length;
  }
  return std::nullopt;
}

std::optional<LevelStringError> LevelStringCheck::Check(std::string_view levelString) {
  if (auto bad = FirstInvalidUtf8Byte(levelString)) {
    return LevelStringError{
        *bad, "the level string is not valid UTF-8: the byte " + Hex(static_cast<unsigned char>(levelString[*bad])) +
                  " at byte offset " + std::to_string(*bad) +
                  " (counting from 0) does not start a complete, well-formed character; write the level in the "
                  "letters R, U, L, D and their modifiers"};
  }
  LevelPlan plan = PlanLevel(levelString);
  return plan.error;
}

}  // namespace pivot
