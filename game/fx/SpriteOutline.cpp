/*
 * Drives a sprite's outline through its renderer's property block: enabling looks the renderer up
 * once, each update rewrites width and colour, and disabling writes a width of 0.
 */
#include "game/fx/SpriteOutline.h"

#include "engine/render/MaterialPropertyBlock.h"

namespace pivot {

void SpriteOutline::OnEnable() {
  spriteRenderer = GetComponent<engine::SpriteRenderer>();
  UpdateOutline(true);
}

void SpriteOutline::Update() { UpdateOutline(true); }

void SpriteOutline::OnDisable() { UpdateOutline(false); }

void SpriteOutline::UpdateOutline(bool outline) {
  if (!spriteRenderer) return;
  engine::MaterialPropertyBlock block;
  spriteRenderer->GetPropertyBlock(block);
  block.SetFloat("_Outline", outline ? kOutlineWidth : 0.f);
  block.SetColor("_OutlineColor", color);
  spriteRenderer->SetPropertyBlock(block);
}

}  // namespace pivot
