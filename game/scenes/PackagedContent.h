#pragma once
// The play scene's art from the packaged sprites that the sprite painter writes at build time
// (tools/sprite_painter, recipes in content/sprites/worlds.json):
//
//   sprites/world<N>/tile_straight, tile_bend, tile_portal   one world unit each
//   sprites/world<N>/icon_fast, icon_slow, icon_camera       half a unit
//   sprites/world<N>/icon_portal                             0.9 of a unit (it spins over the tile)
//   sprites/world<N>/tile_colours                            SpriteData of the lit tiles (one unit)
//   sprites/world<N>/dot, dot_other                          half a unit
//   sprites/world<N>/palette                                 clear, trail and interface colours
//   sprites/ring (one unit), sprites/flash, sprites/ui_button
//
// A PNG's pixels are spread over its sprite's size in world units, whatever its resolution, so
// the painter can paint finer for sharper screens without changing the game. Anything missing is
// replaced by the painted placeholder of PlaceholderMainGameContent, with a warning that names
// the file, so a partial package still plays.

#include "engine/io/Resources.h"
#include "game/scenes/MainGameScene.h"
#include "game/ui/MenuLayout.h"

namespace pivot {

inline constexpr float kPackagedTileUnits = 1.f;
inline constexpr float kPackagedIconUnits = 0.5f;
inline constexpr float kPackagedPortalIconUnits = 0.9f;
inline constexpr float kPackagedDotUnits = 0.5f;
inline constexpr float kPackagedRingUnits = 1.f;
inline constexpr float kPackagedFlashUnits = 1.f;
inline constexpr float kPackagedBackgroundHeightUnits = 10.f;

// The art of world `world` (its colour scheme); a world that is not packaged falls back to
// world 0, with a warning.
MainGameContent LoadPackagedMainGameContent(engine::Resources& resources, int world = 0);

// The world's background picture, as tall as the resting view (10 units); none, with a warning,
// when it is not packaged. The play scene has no background node yet: a child of the camera with
// a SpriteRenderer and a ScaleBackground shows it (tools/sprite_painter/ShowcasePlay.cpp does).
std::shared_ptr<engine::Sprite> LoadPackagedBackground(engine::Resources& resources, int world = 0);

// The world a level belongs to, from the first levels listed in sprites/worlds; 0 when the list
// is missing.
// The menus' style with the painted button and panel pictures of the play screens, when they are
// packaged (the style as given where they are not, with the missing files in the log).
MenuStyle WithPackagedMenuArt(engine::Resources& resources, MenuStyle style);

int PackagedWorldOfLevel(engine::Resources& resources, int level);

}  // namespace pivot
