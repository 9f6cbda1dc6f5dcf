#pragma once
// Paints each of the game's sprites from a world's colour scheme. Every function returns a fresh
// canvas; the shapes are laid out in fractions of the canvas, so a larger size gives the same
// picture with more detail.
//
// Orientation (the tile turns these by multiples of 90 degrees): the straight tile's lane runs
// from the left edge to the right edge, the bent tile's lane joins the bottom edge to the right
// edge. Everything a turned tile shows, apart from the lane, looks the same at every quarter
// turn, so neighbouring tiles are lit alike whatever their rotation.

#include "tools/sprite_painter/Canvas.h"
#include "tools/sprite_painter/Recipes.h"

namespace sprite_painter {

Canvas PaintStraightTile(const WorldScheme& world, int pixels);
Canvas PaintBendTile(const WorldScheme& world, int pixels);
Canvas PaintPortalTile(const WorldScheme& world, int pixels);
// A reached tile lit in `colour`: no lane, so it fits straight and bent tiles alike.
Canvas PaintLitTile(const WorldScheme& world, Rgba colour, int pixels);

Canvas PaintFastIcon(const WorldScheme& world, int pixels);
Canvas PaintSlowIcon(const WorldScheme& world, int pixels);
Canvas PaintCameraIcon(const WorldScheme& world, int pixels);
Canvas PaintPortalIcon(const WorldScheme& world, int pixels);

Canvas PaintDot(Rgba colour, int pixels);
Canvas PaintRing(int pixels);
Canvas PaintFlash(int pixels);
Canvas PaintBackground(const WorldScheme& world, PixelSize size);

// Interface pieces, painted white and grey so the interface tints them with its colours.
Canvas PaintButton(PixelSize size);
Canvas PaintPanel(PixelSize size);

}  // namespace sprite_painter
