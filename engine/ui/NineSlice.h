#pragma once
// NineSlice: cuts a bordered sprite into nine pieces so a panel or a button of any size keeps its
// corners' shape: the four corners are drawn at the border's size, the edges stretch along one
// axis only and the middle stretches both ways.
//
// A border is given twice: in the sprite's own pixels (where to cut the texture) and in screen
// pixels (how large the cut corners appear). When the rectangle is smaller than its two borders
// together, both borders of that axis shrink in proportion so the pieces still meet.

#include <array>

#include "engine/core/Math.h"
#include "engine/ui/UiDrawList.h"

namespace engine {

struct NineSlicePiece {
  ScreenRect rect;
  float uLeft = 0, uRight = 1, vTop = 0, vBottom = 1;  // as SpriteUv: v runs down from the top row
};

class NineSlice {
 public:
  // The pieces, row by row from the bottom left, for a sprite whose texture rectangle has the
  // size spriteSize (pixels) and the texture coordinates uv. Pieces of zero size are kept (with
  // an empty rectangle) so the result always has nine entries.
  static std::array<NineSlicePiece, 9> Pieces(const ScreenRect& rect, const SliceBorder& screenBorder, Vec2 spriteSize,
                                              const SliceBorder& spriteBorder, float uLeft, float uRight, float vTop,
                                              float vBottom);
  // The screen border after shrinking to fit the rectangle.
  static SliceBorder FitBorder(const ScreenRect& rect, const SliceBorder& screenBorder);
};

}  // namespace engine
