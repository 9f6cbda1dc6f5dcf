/*
 * Turns a world into batched geometry for one frame. Build sets camera aspects, collects the
 * world's draw list and then the UI's, and hands both to Batch, which fills the batcher with the
 * world first and the UI after it.
 */
#include "engine/render/gl/FrameBuilder.h"

#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderRegistry.h"
#include "engine/ui/UiSystem.h"

namespace engine {

FrameBuilder::FrameBuilder(std::unique_ptr<FontRasteriser> fonts) : atlas_(std::move(fonts)) {}

void FrameBuilder::Build(World& world, Vec2 screenSize) {
  // A screen without area would give a zero or undefined aspect, so the cameras then keep the one
  // they have.
  if (screenSize.x > 0 && screenSize.y > 0)
    if (const RenderRegistry* registry = RenderRegistry::Find(world))
      for (Camera* camera : registry->cameras()) camera->SetAspect(screenSize.x / screenSize.y);
  collector_.Collect(world, drawList_);
  ui_.Clear();
  // Labels are measured while they are collected: give the measuring room in the atlas.
  if (atlas_.full()) atlas_.Reset();
  if (auto* ui = world.FindService<UiSystem>()) ui->Collect(world, screenSize, measurer_, ui_);
  Batch(drawList_, ui_);
}

void FrameBuilder::Batch(const DrawList& drawList, const UiDrawList& ui) {
  // Done before any glyph is added, because batched glyphs carry uv rectangles that point into the
  // atlas.
  if (atlas_.full()) atlas_.Reset();
  batcher_.Clear();
  batcher_.AddDrawList(drawList);
  // Following the command list keeps quads and texts interleaved in their UI order. An index
  // outside its list skips that command.
  for (const UiDrawCommand& command : ui.commands) {
    const auto index = static_cast<size_t>(command.index);
    if (command.kind == UiDrawKind::Quad) {
      if (index < ui.quads.size()) batcher_.AddScreenQuad(ui.quads[index]);
    } else if (index < ui.texts.size()) {
      AddText(ui.texts[index]);
    }
  }
}

void FrameBuilder::AddText(const UiText& text) {
  glyphs_.clear();
  layout_.Layout(text, atlas_, glyphs_);
  // Every glyph turns about the centre of the whole box, not its own, so rotated text stays in one
  // piece.
  const Vec2 centre{text.box.x + text.box.width / 2, text.box.y + text.box.height / 2};
  for (const PlacedGlyph& glyph : glyphs_)
    batcher_.AddGlyph(glyph.rect, glyph.uv, text.color, text.rotationDegrees, centre);
}

}  // namespace engine
