/*
 * Walks UTF-8 text character by character, then decodes it in one call, and expects the same code
 * points from both ways. A malformed byte counts as one character of length 1 and becomes U+FFFD,
 * so reading resumes at the very next byte.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/render/Utf8.h"

namespace engine {
namespace {

struct CharacterCase {
  const char* name;
  std::string bytes;
  std::vector<size_t> lengths;  // of each character in turn
  std::vector<char32_t> codePoints;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// CharacterCase.
void PrintTo(const CharacterCase& c, std::ostream* out) { *out << c.name; }

class Utf8Characters : public testing::TestWithParam<CharacterCase> {};

TEST_P(Utf8Characters, SplitsTextIntoWholeCharacters) {
  const CharacterCase& c = GetParam();
  std::vector<size_t> lengths;
  std::vector<char32_t> codePoints;
  // The step uses the length that the body has just pushed, so lengths is not empty when back() is
  // called.
  for (size_t i = 0; i < c.bytes.size(); i += lengths.back()) {
    lengths.push_back(Utf8::CharacterLength(c.bytes, i));
    codePoints.push_back(Utf8::CodePointAt(c.bytes, i));
  }
  EXPECT_EQ(lengths, c.lengths);
  EXPECT_EQ(codePoints, c.codePoints);
  std::vector<char32_t> decoded;
  Utf8::Decode(c.bytes, decoded);
  EXPECT_EQ(decoded, c.codePoints);
}

// The malformed rows sit on the limits of UTF-8: C0 8A would be an over-long newline, ED A0 80 the
// surrogate U+D800, and F4 90 80 80 would be 0x110000, one past the last code point. The names
// become test names, so they keep to letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Texts, Utf8Characters,
    testing::Values(CharacterCase{"ascii", "Ab", {1, 1}, {U'A', U'b'}},
                    CharacterCase{"two_three_and_four_bytes", "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x8E\xB5", {2, 3, 4},
                                  {0xE9, 0x20AC, 0x1F3B5}},
                    CharacterCase{"truncated", "a\xE2\x82", {1, 1, 1}, {U'a', 0xFFFD, 0xFFFD}},
                    CharacterCase{"stray_continuation", "\x80z", {1, 1}, {0xFFFD, U'z'}},
                    CharacterCase{"surrogate", "\xED\xA0\x80", {1, 1, 1}, {0xFFFD, 0xFFFD, 0xFFFD}},
                    CharacterCase{"over_long_newline", "\xC0\x8A", {1, 1}, {0xFFFD, 0xFFFD}},
                    CharacterCase{"above_the_last_code_point", "\xF4\x90\x80\x80", {1, 1, 1, 1},
                                  {0xFFFD, 0xFFFD, 0xFFFD, 0xFFFD}},
                    CharacterCase{"not_a_lead_byte", "\xFF", {1}, {0xFFFD}}),
    [](const testing::TestParamInfo<CharacterCase>& param) { return param.param.name; });

TEST(Utf8, PastTheEndThereIsNoCharacter) {
  EXPECT_EQ(Utf8::CharacterLength("ab", 2), 0u);
  EXPECT_EQ(Utf8::CharacterLength("", 0), 0u);
}

}  // namespace
}  // namespace engine
