/*
 * Checks how a level string becomes a list of placed tiles. Letters step from cell to cell, and
 * the characters after a letter modify the tile it made. PlanLevel returns either the tiles or an
 * error with a position, so tests look at ok() before using either. Describe() turns a tile into
 * one line of text, which lets the layout table state whole plans as readable strings.
 */
#include "game/level/LevelPlan.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace pivot {
namespace {

// One tile in a line: "R(1,0)" then its modifiers: speed, camera turn, sfx, icon, special,
// colour change, portal, lit. The start tile's letter (character 0) reads as '0'.
std::string Describe(const TilePlan& t) {
  std::ostringstream out;
  // The cast makes the stream print a letter, because the direction is a wide character.
  out << (t.direction == 0 ? '0' : static_cast<char>(t.direction)) << '(' << t.x << ',' << t.y << ')';
  // Optional modifiers are tested for presence, not value, so a modifier holding zero would still
  // be printed.
  if (t.speed) out << " speed" << *t.speed;
  if (t.rotatecamera) out << " cam" << *t.rotatecamera;
  if (t.sfxnum) out << " sfx" << *t.sfxnum;
  if (t.icon == TileIcon::Fast) out << " fast";
  if (t.icon == TileIcon::Slow) out << " slow";
  if (t.icon == TileIcon::Camera) out << " camicon";
  if (t.isSpecial) out << " special";
  if (t.colourschemechange) out << " H" << *t.colourschemechange;
  if (t.portalLevel) out << " portal" << *t.portalLevel;
  if (t.flashycolor) out << " lit";
  return out.str();
}

std::vector<std::string> DescribeAll(const LevelPlan& plan) {
  std::vector<std::string> lines;
  for (const TilePlan& t : plan.tiles) lines.push_back(Describe(t));
  return lines;
}

struct LayoutCase {
  // Becomes part of the test's name, so it must be unique in the table and made of letters and
  // digits.
  const char* name;
  const char* levelstring;
  std::vector<std::string> tiles;
};

class LevelLayoutTest : public testing::TestWithParam<LayoutCase> {};

TEST_P(LevelLayoutTest, LaysOutTheTiles) {
  const LayoutCase& c = GetParam();
  LevelPlan plan = PlanLevel(c.levelstring);
  // The message is evaluated only when the assertion fails, so the error is not dereferenced for a
  // good plan.
  ASSERT_TRUE(plan.ok()) << plan.error->reason;
  EXPECT_EQ(DescribeAll(plan), c.tiles);
}

// An H stores its argument's character code minus that of '0': the digit 2 gives 2, R gives 82 -
// 48 = 34, S gives 35 and H gives 24. In "RHHR" the second H is first an argument (24), then the R
// after it replaces that with 34 and makes no tile. In "RHH9R" the 9 changes nothing, so 24 stays.
// Portal numbers are -1 for the last tile, -2 for a 9 and -3 for a star. The first character makes
// a tile whatever it is, but only a direction letter moves off the start cell.
INSTANTIATE_TEST_SUITE_P(
    EdgeCases, LevelLayoutTest,
    testing::Values(
        LayoutCase{"Empty", "", {"0(0,0) lit"}},
        LayoutCase{"OneLetter", "R", {"0(0,0) lit", "R(1,0) portal-1"}},
        LayoutCase{"Example", "RRU>U",
                   {"0(0,0) lit", "R(1,0)", "R(2,0)", "U(2,1) sfx2 fast special", "U(2,2) portal-1"}},
        LayoutCase{"EndsInModifiers", "RRS", {"0(0,0) lit", "R(1,0)", "R(2,0) speed0.25 portal-1"}},
        LayoutCase{"HTakesADigit", "RH2R", {"0(0,0) lit", "R(1,0) H2", "R(2,0) portal-1"}},
        LayoutCase{"HTakesANineWithoutAPortal", "RH9R", {"0(0,0) lit", "R(1,0) H9", "R(2,0) portal-1"}},
        LayoutCase{"NineAtIndexOneIsNoPortal", "R9R", {"0(0,0) lit", "R(1,0)", "R(2,0) portal-1"}},
        LayoutCase{"NineLaterIsAPortal", "RR9R", {"0(0,0) lit", "R(1,0)", "R(2,0) portal-2", "R(3,0) portal-1"}},
        LayoutCase{"StarIsAPortal", "R*R", {"0(0,0) lit", "R(1,0) portal-3", "R(2,0) portal-1"}},
        LayoutCase{"HTakesALetterThatThenMakesNoTile", "RHRU", {"0(0,0) lit", "R(1,0) H34", "U(1,1) portal-1"}},
        LayoutCase{"AnHArgumentKeepsItsOwnEffect", "RHSR", {"0(0,0) lit", "R(1,0) speed0.25 H35", "R(2,0) portal-1"}},
        LayoutCase{"AnHArgumentHActsAgainOnTheNextLetter", "RHHR", {"0(0,0) lit", "R(1,0) H34 portal-1"}},
        LayoutCase{"NineAfterAnHArgumentHIsNoPortal", "RHH9R", {"0(0,0) lit", "R(1,0) H24", "R(2,0) portal-1"}},
        LayoutCase{"SpeedAndCameraTurns", "RSUXLORPD<",
                   {"0(0,0) lit", "R(1,0) speed0.25", "U(1,1) speed0.5", "L(0,1) cam90 camicon",
                    "R(1,1) cam180 camicon", "D(1,0) sfx1 slow special portal-1"}},
        LayoutCase{"LaterIconWinsAndEffectsCombine", "R>OR", {"0(0,0) lit", "R(1,0) cam90 sfx2 camicon special", "R(2,0) portal-1"}},
        LayoutCase{"FirstCharacterMakesATileOnTheStartCell", "SRR",
                   {"0(0,0) lit", "S(0,0) speed0.25", "R(1,0)", "R(2,0) portal-1"}},
        LayoutCase{"FirstCharacterAloneIsTheEndPortal", "9", {"0(0,0) lit", "9(0,0) portal-1"}},
        LayoutCase{"AnHFirstIsATileNotAModifier", "H", {"0(0,0) lit", "H(0,0) portal-1"}},
        LayoutCase{"OtherCharactersAreIgnored", "Rx#rR", {"0(0,0) lit", "R(1,0)", "R(2,0) portal-1"}},
        LayoutCase{"LowerCaseIsNoLetter", "Ru", {"0(0,0) lit", "R(1,0) portal-1"}},
        LayoutCase{"PathsMayRevisitACell", "RLR", {"0(0,0) lit", "R(1,0)", "L(0,0)", "R(1,0) portal-1"}}),
    [](const testing::TestParamInfo<LayoutCase>& param) { return std::string(param.param.name); });

TEST(LevelPlanTest, NumbersTilesWithoutGapsAndShapesFromTheNextLetter) {
  // The string gives seven tiles: the start, R, R, U, U, L and D. Each adds its own letter and the
  // next tile's, so the pairs read 0R RR RU UU UL LD DE. Modifiers and ignored characters between
  // two letters do not count as the next letter, and E marks the end.
  LevelPlan plan = PlanLevel("RRH2UxxU*LD");
  ASSERT_TRUE(plan.ok());
  std::u16string codes;
  for (size_t k = 0; k < plan.tiles.size(); ++k) {
    EXPECT_EQ(plan.tiles[k].seqID, static_cast<int>(k));
    codes += plan.tiles[k].direction == 0 ? u'0' : plan.tiles[k].direction;
    codes += plan.tiles[k].nextDirection;
  }
  EXPECT_EQ(codes, u"0RRRRUUUULLDDE");
}

TEST(LevelPlanTest, OnlyTheLastTileIsTheEndPortal) {
  LevelPlan plan = PlanLevel("RURDRDLLLUUU>");
  ASSERT_TRUE(plan.ok());
  // Adding one to k instead of subtracting one from the size avoids unsigned wrap-around if the
  // list were empty.
  for (size_t k = 0; k + 1 < plan.tiles.size(); ++k) EXPECT_FALSE(plan.tiles[k].portalLevel) << k;
  EXPECT_EQ(plan.tiles.back().portalLevel, -1);
}

struct RefusedCase {
  const char* levelstring;
  size_t position;
};

class RefusedLevelTest : public testing::TestWithParam<RefusedCase> {};

TEST_P(RefusedLevelTest, AnHWithoutItsArgumentIsRefusedWithItsPosition) {
  LevelPlan plan = PlanLevel(GetParam().levelstring);
  ASSERT_FALSE(plan.ok());
  // A refused string yields no partial plan, not even the start tile.
  EXPECT_TRUE(plan.tiles.empty());
  EXPECT_EQ(plan.error->position, GetParam().position);
  EXPECT_NE(plan.error->reason.find("position " + std::to_string(GetParam().position)), std::string::npos);
  // Searching backwards from index 0 can match only at the very start, so this tests for a prefix.
  EXPECT_EQ(DescribeLevelStringError(*plan.error, "level 3").rfind("level 3: ", 0), 0u);
}

// Positions count from zero and point at the H left without an argument. In "RHHH" the second H
// serves the first, so the third, at 3, is the one reported.
INSTANTIATE_TEST_SUITE_P(EndingInH, RefusedLevelTest,
                         testing::Values(RefusedCase{"RH", 1}, RefusedCase{"RRUH", 3}, RefusedCase{"RSH", 2},
                                         RefusedCase{"RHHH", 3}, RefusedCase{"SH", 1}));

TEST(LevelPlanTest, AnHThatIsItselfAnArgumentMayEndTheString) {
  // "RHH": the last H is the argument of the first, so nothing is missing.
  LevelPlan plan = PlanLevel("RHH");
  ASSERT_TRUE(plan.ok());
  EXPECT_EQ(DescribeAll(plan), (std::vector<std::string>{"0(0,0) lit", "R(1,0) H24 portal-1"}));
}

TEST(LevelPlanTest, ArbitraryBytesNeverReadPastTheEnd) {
  std::string bytes;
  for (int c = 0; c < 256; ++c) bytes += static_cast<char>(c);
  LevelPlan plan = PlanLevel(bytes);
  ASSERT_TRUE(plan.ok());
  EXPECT_EQ(plan.tiles[1].direction, 0);  // a NUL first character still makes a tile
}

TEST(LevelPlanTest, LongStringsGiveOneTilePerLetter) {
  std::string s(10000, 'R');
  LevelPlan plan = PlanLevel(s);
  // The start tile comes on top of the 10000 letters.
  ASSERT_EQ(plan.tiles.size(), 10001u);
  EXPECT_EQ(plan.tiles.back().x, 10000);
}

}  // namespace
}  // namespace pivot
