// Fitting text into a width, with the fixed-advance measurer: at font size 10 every character is
// 6 pixels wide (6.5 bold), so a width of 60 holds ten characters.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/render/FixedAdvanceTextMeasurer.h"
#include "engine/render/Utf8.h"
#include "engine/ui/TextFitter.h"

namespace engine {
namespace {

constexpr float kFont = 10;
constexpr float kTenCharacters = 60;

using Lines = std::vector<std::string>;

// One row of the table below. The name becomes part of the test's name, so it has to be unique and
// made of letters, digits and underscores.
struct WrapCase {
  const char* name;
  std::string text;
  float width;
  Lines expected;
};

// GoogleTest finds this by argument lookup and prints the case's name in place of the raw bytes of
// the struct.
void PrintTo(const WrapCase& c, std::ostream* out) { *out << c.name; }

class Wrapping : public testing::TestWithParam<WrapCase> {
 protected:
  // Members are initialised in the order they are declared, and the fitter is built from the
  // measurer, so the measurer has to stay first.
  FixedAdvanceTextMeasurer measurer_;
  TextFitter fitter_{measurer_};
};

// Whether every character of the line decodes as it did in the whole text: a line never starts
// or ends inside a multi-byte character.
bool KeepsCharactersWhole(const std::string& line, const std::string& text) {
  // A cut inside a multi-byte character leaves bytes that decode to the replacement character, so
  // finding one in the line while the text has none proves a bad cut.
  std::vector<char32_t> inLine, inText;
  Utf8::Decode(line, inLine);
  Utf8::Decode(text, inText);
  const auto replacements = [](const std::vector<char32_t>& points) {
    return std::count(points.begin(), points.end(), Utf8::kReplacement);
  };
  // Text that is malformed to begin with holds replacements anyway, so for it the check passes
  // without saying anything; the expected lines cover that case.
  return replacements(inText) > 0 || replacements(inLine) == 0;
}

TEST_P(Wrapping, BreaksIntoLinesThatFitTheWidth) {
  const WrapCase& c = GetParam();
  const Lines lines = fitter_.Wrap(c.text, c.width, kFont, false);
  EXPECT_EQ(lines, c.expected);
  for (const std::string& line : lines) {
    // Two kinds of line may be wider than the box: a single character that cannot be cut further,
    // such as "a" at 6 pixels in a width of 4, and the lines of a box without width, which are not
    // wrapped at all.
    const bool breakable = c.width > 0 && Utf8::CharacterLength(line, 0) < line.size();  // not one character
    if (breakable) {
      EXPECT_LE(measurer_.LineWidth(line, kFont, false), c.width + 0.01f) << '"' << line << '"';
    }
    EXPECT_TRUE(KeepsCharactersWhole(line, c.text)) << '"' << line << '"';
  }
}

// Widths of 60, 24 and 18 hold ten, four and three characters. The over-long path does not fill up
// the line behind "at" but starts its own, and then breaks after each ten characters. A newline at
// the end of "a\n\nb\n" gives a last empty line, while an empty text gives no line at all.
// Characters are counted, not bytes: the accented word has twelve, so it splits into ten and two.
// In "\xffz" the escape ends at z because z is not a hex digit; a letter from a to f there would
// be read as part of it.
INSTANTIATE_TEST_SUITE_P(
    Texts, Wrapping,
    testing::Values(
        WrapCase{"short_text_one_line", "Hello", kTenCharacters, {"Hello"}},
        WrapCase{"exactly_the_width", "0123456789", kTenCharacters, {"0123456789"}},
        WrapCase{"long_text_several_lines", "the quick brown fox jumps over it", kTenCharacters,
                 {"the quick", "brown fox", "jumps over", "it"}},
        WrapCase{"spaces_at_a_break_are_dropped", "tick    tock    tick", kTenCharacters,
                 {"tick", "tock", "tick"}},
        WrapCase{"spaces_inside_a_line_and_at_its_start_kept", "  a  b", kTenCharacters, {"  a  b"}},
        WrapCase{"trailing_spaces_dropped", "end   ", kTenCharacters, {"end"}},
        WrapCase{"over_long_word_broken_between_characters", "abcdefghijklmnopqrstuvwxyz", kTenCharacters,
                 {"abcdefghij", "klmnopqrst", "uvwxyz"}},
        WrapCase{"over_long_word_starts_its_own_line", "at /usr/share/pivot/bgm/bgm11.mp3 now", kTenCharacters,
                 {"at", "/usr/share", "/pivot/bgm", "/bgm11.mp3", "now"}},
        WrapCase{"newline_starts_a_line", "one\ntwo", kTenCharacters, {"one", "two"}},
        WrapCase{"empty_lines_kept", "a\n\nb\n", kTenCharacters, {"a", "", "b", ""}},
        WrapCase{"newline_inside_wrapped_text", "a b c d e f g\nh", 24, {"a b", "c d", "e f", "g", "h"}},
        WrapCase{"two_byte_characters_kept_whole", "\u00e9t\u00e9 \u00e9t\u00e9\u00e9t\u00e9\u00e9t\u00e9\u00e9t\u00e9",
                 kTenCharacters, {"\u00e9t\u00e9", "\u00e9t\u00e9\u00e9t\u00e9\u00e9t\u00e9\u00e9", "t\u00e9"}},
        WrapCase{"three_and_four_byte_characters_kept_whole", "\u266a\u266a\u266a\U0001F3B5\U0001F3B5\U0001F3B5",
                 18, {"\u266a\u266a\u266a", "\U0001F3B5\U0001F3B5\U0001F3B5"}},
        WrapCase{"a_malformed_byte_is_one_character", "abcdefghi\xff\xffz", kTenCharacters,
                 {"abcdefghi\xff", "\xffz"}},
        WrapCase{"a_box_narrower_than_a_character_gets_one_a_line", "ab c", 4, {"a", "b", "c"}},
        WrapCase{"a_box_without_width_keeps_the_text_lines", "ab c\nd", 0, {"ab c", "d"}},
        WrapCase{"empty_text_has_no_lines", "", kTenCharacters, {}}),
    [](const testing::TestParamInfo<WrapCase>& param) { return param.param.name; });

class Shrinking : public testing::Test {
 protected:
  FixedAdvanceTextMeasurer measurer_;
  TextFitter fitter_{measurer_};
};

TEST_F(Shrinking, KeepsTheSizeOfTextThatFits) {
  // Five characters take 30 of the 60 pixels, so the size must come back exactly as it was given,
  // not merely close to it.
  const FittedText fitted = fitter_.ShrinkToFit("Retry", kTenCharacters, kFont, 5, false);
  EXPECT_EQ(fitted.fontSize, kFont);
  EXPECT_EQ(fitted.lines, Lines{"Retry"});
}

TEST_F(Shrinking, ShrinksAWideLineUntilItFits) {
  struct Case {
    std::string text;
    bool bold;
  };
  // At size 10 the widest lines take 175.5, 108 and 150 pixels, which puts the fitting sizes near
  // 3.4, 5.6 and 4. In the third text the longer line after the newline decides the size for both
  // lines.
  for (const Case& c : {Case{"This level cannot be played", true}, Case{"Next level, please", false},
                        Case{"short\na much longer second line", false}}) {
    const FittedText fitted = fitter_.ShrinkToFit(c.text, kTenCharacters, kFont, 1, c.bold);
    EXPECT_LT(fitted.fontSize, kFont) << c.text;
    // A tenth of the font size is the minimum of 1 passed above. Staying over it shows that the
    // shrinking stopped because the text fitted, not because it reached the floor.
    EXPECT_GT(fitted.fontSize, kFont / 10) << c.text;
    for (const std::string& line : fitted.lines)
      EXPECT_LE(measurer_.LineWidth(line, fitted.fontSize, c.bold), kTenCharacters + 0.01f) << c.text;
    // Nearly as large as fits: a size a tenth larger would not.
    float widest = 0;
    for (const std::string& line : fitted.lines)
      widest = std::max(widest, measurer_.LineWidth(line, fitted.fontSize * 1.1f, c.bold));
    EXPECT_GT(widest, kTenCharacters) << c.text;
  }
}

TEST_F(Shrinking, StopsAtTheMinimumSizeAndNeverGrows) {
  // The 26 characters would need a size below 4 to fit, so the result is the minimum.
  EXPECT_EQ(fitter_.ShrinkToFit("a very long caption indeed", kTenCharacters, kFont, 8, false).fontSize, 8);
  // A minimum above the starting size must not enlarge the text: 10 comes back, not 20.
  EXPECT_EQ(fitter_.ShrinkToFit("a very long caption indeed", kTenCharacters, kFont, 20, false).fontSize, kFont);
}

TEST_F(Shrinking, WrappedLinesTallerThanTheBoxShrinkUntilTheyFit) {
  const std::string text = "the quick brown fox jumps over the lazy dog and runs far away";
  // 12 pixels a line at size 10: three lines fit in 36 pixels, the text needs seven.
  const FittedText fitted = fitter_.WrapToFit(text, kTenCharacters, 36, kFont, 2, false);
  EXPECT_LT(fitted.fontSize, kFont);
  EXPECT_LE(measurer_.BlockHeight(static_cast<int>(fitted.lines.size()), fitted.fontSize, false), 36);
  // The lines must be those of the final size. Breaks left over from the starting size would still
  // fit the width, so the checks on width and height alone would not notice them.
  EXPECT_EQ(fitted.lines, fitter_.Wrap(text, kTenCharacters, fitted.fontSize, false));
  for (const std::string& line : fitted.lines)
    EXPECT_LE(measurer_.LineWidth(line, fitted.fontSize, false), kTenCharacters + 0.01f) << line;

  // The seven lines need 84 pixels at size 10, so a height of 1000 leaves the size as it was.
  const FittedText roomy = fitter_.WrapToFit(text, kTenCharacters, 1000, kFont, 2, false);
  EXPECT_EQ(roomy.fontSize, kFont);
  // No size fits a height of 1, so the search has to end at the minimum and give back text that is
  // too tall.
  EXPECT_EQ(fitter_.WrapToFit(text, kTenCharacters, 1, kFont, 4, false).fontSize, 4) << "not below the minimum";
}

}  // namespace
}  // namespace engine
