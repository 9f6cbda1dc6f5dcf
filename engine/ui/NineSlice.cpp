/*
 * Cuts a bordered sprite into a 3 by 3 grid. Pieces shrinks the screen border with FitBorder, then
 * works out four cuts per axis, on screen and in the texture, and makes each piece from
 * neighbouring cuts. The sprite border is not shrunk, so a squeezed corner still shows its whole
 * texture area.
 */
#include "engine/ui/NineSlice.h"

#include <algorithm>

namespace engine {
namespace {

// Shrinks a pair of borders that together exceed the length available.
void FitPair(float length, float& first, float& second) {
  const float sum = first + second;
  // The second test guards the division below when the sum is zero and the length negative.
  if (sum <= length || sum <= 0) return;
  // Borders of 30 and 10 in a length of 20 scale by 0.5 to 15 and 5; a negative length gives 0.
  const float scale = std::max(0.f, length) / sum;
  first *= scale;
  second *= scale;
}

}  // namespace

SliceBorder NineSlice::FitBorder(const ScreenRect& rect, const SliceBorder& screenBorder) {
  SliceBorder fitted = screenBorder;
  FitPair(rect.width, fitted.left, fitted.right);
  FitPair(rect.height, fitted.bottom, fitted.top);
  return fitted;
}

std::array<NineSlicePiece, 9> NineSlice::Pieces(const ScreenRect& rect, const SliceBorder& screenBorder,
                                                Vec2 spriteSize, const SliceBorder& spriteBorder, float uLeft,
                                                float uRight, float vTop, float vBottom) {
  const SliceBorder border = FitBorder(rect, screenBorder);
  const float xs[4] = {rect.x, rect.x + border.left, rect.x + rect.width - border.right, rect.x + rect.width};
  const float ys[4] = {rect.y, rect.y + border.bottom, rect.y + rect.height - border.top, rect.y + rect.height};
  const float du = uRight - uLeft, dv = vBottom - vTop;
  // A size of zero or less becomes 1 to keep the divisions below finite.
  const float w = spriteSize.x > 0 ? spriteSize.x : 1, h = spriteSize.y > 0 ? spriteSize.y : 1;
  // For u from 0 to 1, width 64 and borders of 16, the cuts are 0, 0.25, 0.75 and 1.
  const float us[4] = {uLeft, uLeft + du * spriteBorder.left / w, uRight - du * spriteBorder.right / w, uRight};
  // From the bottom of the image up: v decreases towards the top row.
  const float vs[4] = {vBottom, vBottom - dv * spriteBorder.bottom / h, vTop + dv * spriteBorder.top / h, vTop};
  std::array<NineSlicePiece, 9> pieces;
  for (int row = 0; row < 3; ++row) {
    for (int column = 0; column < 3; ++column) {
      NineSlicePiece& piece = pieces[static_cast<size_t>(row * 3 + column)];
      piece.rect = {xs[column], ys[row], xs[column + 1] - xs[column], ys[row + 1] - ys[row]};
      piece.uLeft = us[column];
      piece.uRight = us[column + 1];
      piece.vBottom = vs[row];
      piece.vTop = vs[row + 1];
    }
  }
  return pieces;
}

}  // namespace engine
