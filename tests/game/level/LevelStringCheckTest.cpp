/*
 * Checks the test a level string must pass before use: well-formed UTF-8 first, then the rules of
 * the level language. No value means the string is accepted; an error carries a position and a
 * reason. Both kinds of refusal use the same error type, so callers can treat them alike.
 */
#include "game/level/LevelStringCheck.h"

#include <gtest/gtest.h>

#include <string>

using namespace pivot;

TEST(LevelStringCheck, WellFormedUtf8PassesWhateverTheCharacters) {
  // The last two are edges of the valid range: U+10FFFF, the highest code point, and U+D7FF, the
  // last one before the surrogates.
  for (const char* text : {"", "RRURRD", "R\xC3\xA9R", "R\xE2\x82\xAC", "R\xF0\x9F\x8E\xB5R", "R\xF4\x8F\xBF\xBF",
                           "R\xED\x9F\xBF"}) {
    EXPECT_EQ(LevelStringCheck::FirstInvalidUtf8Byte(text), std::nullopt) << text;
    EXPECT_EQ(LevelStringCheck::Check(text), std::nullopt) << text;
  }
}

TEST(LevelStringCheck, TheFirstByteThatIsNotUtf8IsNamedByItsOffset) {
  struct Case {
    std::string text;
    std::size_t offset;
    const char* why;
  };
  // The offset is where the broken sequence starts, not where it breaks: in "R\xC3R" it is 1,
  // although the letter that cuts it short is at 2.
  const Case cases[] = {
      {"RR\xFFRR", 2, "a byte that never occurs"},
      {"RRR\x80", 3, "a continuation byte on its own"},
      {"R\xC3", 1, "a sequence cut short at the end"},
      {"R\xC3R", 1, "a sequence cut short by a letter"},
      {"R\xC0\xAF", 1, "an overlong two-byte form"},
      {"R\xE0\x80\xAF", 1, "an overlong three-byte form"},
      {"R\xED\xA0\x80", 1, "a UTF-16 surrogate"},
      {"R\xF4\x90\x80\x80", 1, "past U+10FFFF"},
      {"R\xC3\xA9\xF0\x9F\x8E", 3, "a good character, then a cut four-byte one"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(LevelStringCheck::FirstInvalidUtf8Byte(c.text), c.offset) << c.why;
    auto error = LevelStringCheck::Check(c.text);
    ASSERT_TRUE(error) << c.why;
    EXPECT_EQ(error->position, c.offset) << c.why;
    EXPECT_NE(error->reason.find("byte offset " + std::to_string(c.offset)), std::string::npos) << error->reason;
  }
}

TEST(LevelStringCheck, AStringTheLevelLanguageRefusesIsRefusedWithItsPosition) {
  auto error = LevelStringCheck::Check("RRUH");
  ASSERT_TRUE(error);
  EXPECT_EQ(error->position, 3u);
  EXPECT_NE(error->reason.find("'H'"), std::string::npos) << error->reason;
}
