/*
 * Sets a tile's appearance and changes it during play. The letter pair picks piece and rotation; a
 * landing marks the tile lit, and from then on each beat draws another random variant.
 */
#include "game/play/FloorObject.h"

#include "engine/core/World.h"
#include "game/base/TapUtils.h"
#include "game/level/TileShape.h"

namespace pivot {

void FloorObject::SetToPortal(int level, bool /*isendofworld*/) {
  isportal = true;
  levelnumber = level;
  // The constructor switched updates off, so without this call the icon would not turn.
  SetReceivesUpdate(true);
}

void FloorObject::SetSpriteFromChar(char16_t charafter) {
  tilecode_ = {_dir, charafter};
  TileShape shape = TileShapeFor(_dir, charafter);
  if (!floorsprite) return;
  floorsprite->SetSprite(shape.piece == TilePiece::Bend ? sprBend : sprStraight);
  Utils::Rotate2D(floorsprite->node(), shape.rotation);
}

void FloorObject::SetSprite(int i) {
  // Without spriteData the count is 0, so every index returns here, before the pointer is
  // dereferenced below.
  if (i < 0 || i >= VariantCount()) return;
  if (floorsprite) floorsprite->SetSprite(spriteData->spriteAt(i));
  spriteIndex = i;
}

void FloorObject::SetToRandomSprite() { SetSprite(world().random().Range(0, VariantCount())); }

void FloorObject::OnHit(DotObject* /*dot*/) {
  SetToRandomSprite();
  flashycolor = true;
}

void FloorObject::OnBeat() {
  if (flashycolor) SetToRandomSprite();
}

void FloorObject::Update() {
  if (!isportal || !iconsprite) return;
  iconsprite->SetSprite(sprIconPortal);
  engine::Node& icon = iconsprite->node();
  engine::Vec3 angles = icon.localEulerAngles();
  // Counterclockwise is positive, so a clockwise turn lowers the roll.
  icon.SetLocalEulerAngles({angles.x, angles.y, angles.z - kPortalSpinPerFrame});
}

}  // namespace pivot
