#pragma once
// Paints the whole sprite package into a resources folder:
//
//   sprites/flash, ring, ui_button, ui_button_round, ui_panel      shared by every world
//   sprites/world<N>/tile_straight, tile_bend, tile_portal,        one set per world
//                    icon_fast, icon_slow, icon_camera, icon_portal,
//                    lit_<i>, dot, dot_other, background
//   sprites/world<N>/tile_colours.json   SpriteData: the lit tiles with their colours
//   sprites/world<N>/palette.json        the world's interface, trail and clear colours
//   sprites/worlds.json                  the first level of every world
//   sprites/tile_colours.json, dot, dot_other                      world 0's, under short names
//
// Returns false with the reason in *error when a file cannot be written; files already written
// are left in place (the next build paints them again).

#include <filesystem>
#include <string>

#include "tools/sprite_painter/Recipes.h"

namespace sprite_painter {

bool PaintSpritePackage(const Recipes& recipes, const std::filesystem::path& resourcesDir, std::string* error);

}  // namespace sprite_painter
