#pragma once
// One square tile of the path. The level builder makes every tile from one template and sets
// its letter, number and modifiers; the tile then takes its straight or bent shape from its
// two-letter code, shows an icon, spins its portal icon, and lights up with a random colour
// sprite when a dot lands on it.
//
// The template sets the references (floorsprite, iconsprite, the sprites, spriteData) and puts
// a BoxCollider2D on the "Floor" layer on the tile's node, so that the dots can find it.

#include <cstdint>
#include <memory>
#include <string>

#include "engine/core/Object.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "game/level/SpriteData.h"
#include "game/base/GameEntity.h"
#include "game/play/TapMark.h"

namespace pivot {

class DotObject;

class FloorObject : public GameEntity {
 public:
  // Degrees the portal icon turns, clockwise on screen, every frame.
  static constexpr float kPortalSpinPerFrame = 0.5f;

  // Only a portal has something to do every frame (its icon turns): the thousands of other tiles
  // of a long level cost nothing per frame.
  FloorObject() { SetReceivesUpdate(false); }

  // --- template references ------------------------------------------------------------------
  engine::Ref<engine::SpriteRenderer> m_mainRenderer;  // kept; nothing reads it
  engine::Ref<engine::SpriteRenderer> floorsprite;     // the tile; its node carries the rotation
  engine::Ref<engine::SpriteRenderer> iconsprite;      // the icon, on a child node
  std::shared_ptr<engine::Sprite> sprStraight;
  std::shared_ptr<engine::Sprite> sprBend;
  std::shared_ptr<engine::Sprite> sprPortal;  // kept; nothing reads it
  std::shared_ptr<engine::Sprite> sprIconFast;
  std::shared_ptr<engine::Sprite> sprIconSlow;
  std::shared_ptr<engine::Sprite> sprIconCamera;
  std::shared_ptr<engine::Sprite> sprIconPortal;
  std::shared_ptr<const SpriteData> spriteData;  // the colour variants of a lit tile
  TapMarkSprites markSprites;  // the marks a landed tap leaves (see TapMark)

  // --- state --------------------------------------------------------------------------------
  bool flashycolor = false;  // lit: landed on (or the start tile)
  bool isportal = false;     // reaching it wins the level
  std::int32_t gotoworldnumber = 999;  // kept; nothing reads it
  std::int32_t levelnumber = 999;      // the portal's level number (-1, -2, -3)
  std::int32_t colourschemechange = 999;  // an H modifier's value; nothing reads it
  std::int32_t sfxnum = -1;  // sound effect when landed on; -1 for none
  float Speed = 1;           // game speed from this tile on
  float rotatecamera = 0;    // degrees added to the camera's target roll
  std::int32_t seqID = 0;    // place in the path, 0 for the start tile

  char16_t direction() const { return _dir; }
  void SetDirection(char16_t letter) { _dir = letter; }
  bool IsSpecial() const { return isSpecial_; }
  void SetIsSpecial(bool special) { isSpecial_ = special; }
  // The two-character shape code chosen by SetSpriteFromChar; empty before.
  const std::u16string& tilecode() const { return tilecode_; }

  // Marks the tile as a portal with this level number; from then on its icon turns every frame.
  // `isendofworld` is accepted and ignored.
  void SetToPortal(int level = -1, bool isendofworld = false);
  // Chooses the straight or bent piece and its rotation from (direction, charafter).
  void SetSpriteFromChar(char16_t charafter);
  // Shows colour variant i on floorsprite (the rotation stays); an index outside the variants,
  // -1 included, changes nothing.
  void SetSprite(int i);
  int getSpriteIndex() const { return spriteIndex; }
  // SetSprite with a random index below the number of variants.
  void SetToRandomSprite();
  // A dot landed on the tile: a random colour variant, and the tile is lit.
  void OnHit(DotObject* dot);
  // Lit tiles take a new random variant.
  void OnBeat();

 protected:
  void Update() override;

 private:
  int VariantCount() const { return spriteData ? spriteData->spriteCount() : 0; }

  char16_t _dir = 0;
  int spriteIndex = -1;
  std::u16string tilecode_;
  bool isSpecial_ = false;
};

}  // namespace pivot
