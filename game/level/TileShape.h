#pragma once
// The shape of a tile from its two-letter code (its own letter, then the next tile's letter, or
// 'E' for the last tile): the straight or the bent piece, and the piece's rotation in degrees
// (counterclockwise). Unrotated, the straight piece runs from the left edge to the right edge
// and the bent piece joins the bottom edge to the right edge.

namespace pivot {

enum class TilePiece { Straight, Bend };

struct TileShape {
  TilePiece piece = TilePiece::Straight;
  float rotation = 0;
  bool operator==(const TileShape&) const = default;
};

// Reversals ("LR", "UD", ...), the start tile's code (character 0 first) and every other code
// outside the table are a straight piece at 0 degrees.
TileShape TileShapeFor(char16_t own, char16_t next);

}  // namespace pivot
