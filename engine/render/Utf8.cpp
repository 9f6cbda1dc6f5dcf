/*
 * Decodes and validates UTF-8 one character at a time. The public methods all rest on DecodeAt,
 * whose malformed result is one byte long, so Decode moves forward on any input and resumes at the
 * very next byte.
 */
#include "engine/render/Utf8.h"

namespace engine {
namespace {

struct Decoded {
  char32_t codePoint;
  size_t length;
};

// How many bytes a lead byte announces; 0 for a byte that cannot start a sequence.
size_t AnnouncedLength(unsigned char lead) {
  if (lead < 0x80) return 1;
  if ((lead >> 5) == 0x6) return 2;
  if ((lead >> 4) == 0xE) return 3;
  if ((lead >> 3) == 0x1E) return 4;
  return 0;
}

bool IsAllowed(char32_t code, size_t length) {
  // Indexed by sequence length, 1 to 4. The bytes 0xC0 0x80 decode to 0, below the 0x80 that two
  // bytes must reach, and are refused.
  static constexpr char32_t kSmallestOf[] = {0, 0, 0x80, 0x800, 0x10000};
  if (code < kSmallestOf[length]) return false;  // over-long: a shorter sequence says the same
  if (code >= 0xD800 && code <= 0xDFFF) return false;  // surrogates are not characters
  return code <= 0x10FFFF;
}

Decoded DecodeAt(std::string_view text, size_t position) {
  const Decoded malformed{Utf8::kReplacement, 1};
  const auto lead = static_cast<unsigned char>(text[position]);
  const size_t length = AnnouncedLength(lead);
  // Also guards the loop below, which reads length - 1 further bytes without checking the end.
  if (length == 0 || position + length > text.size()) return malformed;
  if (length == 1) return {lead, 1};
  // Keeps the lead byte's payload bits. For 0xC3 0xA9 the mask is 0xFF >> 3 = 0x1F, leaving 3; the
  // loop then gives (3 << 6) | 0x29 = 0xE9.
  char32_t code = lead & (0xFF >> (length + 1));
  for (size_t k = 1; k < length; ++k) {
    const auto next = static_cast<unsigned char>(text[position + k]);
    if ((next & 0xC0) != 0x80) return malformed;
    code = (code << 6) | (next & 0x3F);
  }
  if (!IsAllowed(code, length)) return malformed;
  return {code, length};
}

}  // namespace

size_t Utf8::CharacterLength(std::string_view text, size_t position) {
  return position < text.size() ? DecodeAt(text, position).length : 0;
}

char32_t Utf8::CodePointAt(std::string_view text, size_t position) {
  return position < text.size() ? DecodeAt(text, position).codePoint : kReplacement;
}

void Utf8::Decode(std::string_view text, std::vector<char32_t>& out) {
  out.clear();
  for (size_t i = 0; i < text.size();) {
    const Decoded character = DecodeAt(text, i);
    out.push_back(character.codePoint);
    i += character.length;
  }
}

}  // namespace engine
