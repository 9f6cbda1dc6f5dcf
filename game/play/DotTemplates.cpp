/*
 * Builds the node trees of both dots in code and registers them with the world as templates.
 * Registration first reports absent sprites, then stores one builder per path; each builder keeps
 * its own copy of the content, so the sprites live as long as the builder does and are shared by
 * the dots it makes. Placeholder content is painted pixel by pixel and can be registered like any
 * other.
 */
#include "game/play/DotTemplates.h"

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/Texture.h"
#include "engine/render/TrailRenderer.h"
#include "game/play/DotObject.h"
#include "game/play/Ring.h"

namespace pivot {
namespace {

using engine::Color;

// Converts texture pixels to world units: the 64-pixel dot comes out 64 / 128 = 0.5 units wide, so
// changing this alone resizes the placeholder sprites.
constexpr int kPixelsPerUnit = 128;
constexpr int kDotPixels = 64;    // half a tile
constexpr int kRingPixels = 128;  // one tile
// Drawn above the tiles (orders 0 and 1): trail, then ring, then the dot itself.
constexpr int kTrailOrder = 2;
constexpr int kRingOrder = 3;
constexpr int kDotOrder = 4;

// A square texture holding a disc (inner 0) or an annulus between two radii, in pixels from the
// centre, with a one-pixel soft edge.
std::shared_ptr<engine::Sprite> PaintRound(const std::string& name, int pixels, float inner, float outer,
                                           Color ink) {
  std::vector<std::uint8_t> rgba(static_cast<size_t>(pixels * pixels * 4));
  const float centre = static_cast<float>(pixels) / 2.f;
  for (int row = 0; row < pixels; ++row) {
    for (int x = 0; x < pixels; ++x) {
      // Distances are measured from pixel centres, which keeps the shape symmetric: with 64
      // pixels, columns 31 and 32 lie at -0.5 and +0.5.
      float dx = static_cast<float>(x) + 0.5f - centre, dy = static_cast<float>(row) + 0.5f - centre;
      float d = engine::Vec2(dx, dy).Length();
      // Each factor ramps over one pixel across its radius: with outer 31, a distance of 30.5
      // gives 1, 31 gives 0.5 and 31.5 gives 0. With inner 0 the second factor stays 1, as the
      // nearest pixel centre is about 0.71 away, so a disc has no hole.
      float coverage = engine::math::Clamp01(outer - d + 0.5f) * engine::math::Clamp01(d - inner + 0.5f);
      size_t at = static_cast<size_t>((row * pixels + x) * 4);
      rgba[at] = static_cast<std::uint8_t>(ink.r * 255.f + 0.5f);
      rgba[at + 1] = static_cast<std::uint8_t>(ink.g * 255.f + 0.5f);
      rgba[at + 2] = static_cast<std::uint8_t>(ink.b * 255.f + 0.5f);
      // Only alpha carries the shape; the colour is written in full even where coverage is 0.
      // Adding 0.5 before the truncating cast rounds to the nearest byte.
      rgba[at + 3] = static_cast<std::uint8_t>(ink.a * coverage * 255.f + 0.5f);
    }
  }
  return engine::Sprite::Create({.texture = engine::Texture::Create(name, pixels, pixels, std::move(rgba)),
                                 .rect = {0, 0, static_cast<float>(pixels), static_cast<float>(pixels)},
                                 .pixelsPerUnit = static_cast<float>(kPixelsPerUnit),
                                 .name = name});
}

engine::Ref<engine::Node> BuildDot(engine::World& world, const char* name, std::shared_ptr<engine::Sprite> sprite,
                                   std::shared_ptr<engine::Sprite> ringSprite, Color trailColour) {
  engine::Ref<engine::Node> root = world.CreateNode(name);
  engine::Ref<DotObject> dot = root->AddComponent<DotObject>();
  engine::Ref<engine::SpriteRenderer> body = root->AddComponent<engine::SpriteRenderer>(std::move(sprite));
  body->SetSortingOrder(kDotOrder);
  engine::Ref<engine::TrailRenderer> trail = root->AddComponent<engine::TrailRenderer>();
  trail->SetTime(0.25f);
  trail->SetStartWidth(0.3f);
  trail->SetEndWidth(0.f);
  trail->SetStartColor(trailColour);
  // Keeps the start colour's red, green and blue, so the trail fades in opacity without shifting
  // hue.
  trail->SetEndColor({trailColour.r, trailColour.g, trailColour.b, 0});
  trail->SetSortingOrder(kTrailOrder);
  dot->spriteRender = body;
  dot->trailRenderer = trail;

  engine::Ref<engine::Node> ringNode = world.CreateNode("Ring", root.get());
  engine::Ref<Ring> ring = ringNode->AddComponent<Ring>();
  ring->dot = dot;
  engine::Ref<engine::SpriteRenderer> ringRenderer = ringNode->AddComponent<engine::SpriteRenderer>(std::move(ringSprite));
  ringRenderer->SetSortingOrder(kRingOrder);
  return root;
}

// Logs one error per null sprite and returns normally, so registration goes ahead with whatever
// was given.
void ReportMissing(const DotTemplateContent& content) {
  auto check = [](const std::shared_ptr<engine::Sprite>& sprite, const char* what) {
    if (!sprite)
      engine::Log::Error(std::string("RegisterDotTemplates: no ") + what +
                         " sprite was given; that part will not be drawn. Pass the sprite in the "
                         "DotTemplateContent (PlaceholderDotContent has one of each)");
  };
  check(content.dot, "first-dot");
  check(content.dotOther, "second-dot");
  check(content.ring, "ring");
}

}  // namespace

DotTemplateContent PlaceholderDotContent() {
  DotTemplateContent content;
  const Color red = Color::FromBytes(235, 80, 70), blue = Color::FromBytes(70, 140, 240);
  // 64 / 2 - 1 = 31, and the soft edge ends at 31.5, inside the texture's half width of 32.
  constexpr float dotRadius = kDotPixels / 2.f - 1.f;
  content.dot = PaintRound("dot", kDotPixels, 0.f, dotRadius, red);
  content.dotOther = PaintRound("dot_other", kDotPixels, 0.f, dotRadius, blue);
  content.ring = PaintRound("dot_ring", kRingPixels, kRingPixels / 2.f - 7.f, kRingPixels / 2.f - 2.f,
                            Color(1, 1, 1, 0.8f));
  content.trail = {red.r, red.g, red.b, 0.6f};
  content.trailOther = {blue.r, blue.g, blue.b, 0.6f};
  return content;
}

void RegisterDotTemplates(engine::World& world, DotTemplateContent content) {
  ReportMissing(content);
  // The captured content is const here, so BuildDot receives copies of the pointers; its moves
  // leave the capture intact for the next dot.
  world.RegisterTemplate(kDotTemplatePath, [content](engine::World& w) {
    return BuildDot(w, "Dot", content.dot, content.ring, content.trail);
  });
  world.RegisterTemplate(kDotOtherTemplatePath, [content](engine::World& w) {
    return BuildDot(w, "DotOther", content.dotOther, content.ring, content.trailOther);
  });
}

}  // namespace pivot
