/*
 * Checks which piece and rotation a tile gets from its own letter and the next one. One test walks
 * all pairs of the four letters, plus the end marker, against a table; the other covers codes
 * outside it.
 */
#include "game/level/TileShape.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace pivot {
namespace {

// Every pair of the four letters (and each letter before the end marker 'E') to its shape.
TEST(TileShapeTest, EveryPairOfLettersHasItsShape) {
  // A bend joins two sides of a cell, so two routes share each rotation: up then right enters at
  // the bottom and leaves at the right, and left then down uses the same sides the other way
  // round.
  const std::map<std::string, TileShape> expected = {
      {"LL", {TilePiece::Straight, 0}},  {"RR", {TilePiece::Straight, 0}},
      {"LE", {TilePiece::Straight, 0}},  {"RE", {TilePiece::Straight, 0}},
      {"UU", {TilePiece::Straight, 90}}, {"DD", {TilePiece::Straight, 90}},
      {"UE", {TilePiece::Straight, 90}}, {"DE", {TilePiece::Straight, 90}},
      {"UR", {TilePiece::Bend, 0}},      {"LD", {TilePiece::Bend, 0}},
      {"RD", {TilePiece::Bend, 270}},    {"UL", {TilePiece::Bend, 270}},
      {"DL", {TilePiece::Bend, 180}},    {"RU", {TilePiece::Bend, 180}},
      {"LU", {TilePiece::Bend, 90}},     {"DR", {TilePiece::Bend, 90}},
      // reversals fall through to a flat straight piece
      {"LR", {TilePiece::Straight, 0}},  {"RL", {TilePiece::Straight, 0}},
      {"UD", {TilePiece::Straight, 0}},  {"DU", {TilePiece::Straight, 0}},
  };
  const std::string letters = "LURD";
  for (char own : letters) {
    for (char next : letters + "E") {
      // Braces build a string of these two characters; parentheses would mean a repeat count and a
      // character.
      std::string code{own, next};
      ASSERT_TRUE(expected.count(code)) << code;
      EXPECT_EQ(TileShapeFor(static_cast<char16_t>(own), static_cast<char16_t>(next)), expected.at(code)) << code;
    }
  }
}

TEST(TileShapeTest, CodesOutsideTheTableAreAFlatStraightPiece) {
  for (auto [own, next] : {std::pair<char16_t, char16_t>{0, u'R'}, {0, u'E'}, {u'S', u'R'}, {u'R', u'x'}, {u'u', u'u'}})
    EXPECT_EQ(TileShapeFor(own, next), (TileShape{TilePiece::Straight, 0}));
}

}  // namespace
}  // namespace pivot
