/*
 * Finds a tile's piece and rotation by searching a fixed table for its pair of letters.
 */
#include "game/level/TileShape.h"

namespace pivot {
namespace {

struct ShapeRow {
  char16_t own;
  char16_t next;
  TileShape shape;
};

// Each bend rotation serves two codes, one per direction of travel: U then R enters from the
// bottom and leaves right, L then D enters from the right and leaves down, so both join bottom and
// right at 0 degrees.
constexpr ShapeRow kShapes[] = {
    {u'L', u'L', {TilePiece::Straight, 0}},  {u'R', u'R', {TilePiece::Straight, 0}},
    {u'L', u'E', {TilePiece::Straight, 0}},  {u'R', u'E', {TilePiece::Straight, 0}},
    {u'U', u'U', {TilePiece::Straight, 90}}, {u'D', u'D', {TilePiece::Straight, 90}},
    {u'U', u'E', {TilePiece::Straight, 90}}, {u'D', u'E', {TilePiece::Straight, 90}},
    {u'U', u'R', {TilePiece::Bend, 0}},      {u'L', u'D', {TilePiece::Bend, 0}},
    {u'R', u'D', {TilePiece::Bend, 270}},    {u'U', u'L', {TilePiece::Bend, 270}},
    {u'D', u'L', {TilePiece::Bend, 180}},    {u'R', u'U', {TilePiece::Bend, 180}},
    {u'L', u'U', {TilePiece::Bend, 90}},     {u'D', u'R', {TilePiece::Bend, 90}},
};

}  // namespace

TileShape TileShapeFor(char16_t own, char16_t next) {
  // No pair of letters occurs twice in the table, so the order of its rows does not matter.
  for (const ShapeRow& row : kShapes)
    if (row.own == own && row.next == next) return row.shape;
  return {TilePiece::Straight, 0};
}

}  // namespace pivot
