#include "game/play/FloorTemplate.h"

#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/Physics2D.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/Texture.h"
#include "game/play/FloorObject.h"

namespace pivot {
namespace {

using engine::Color;

constexpr int kTilePixels = 64;
constexpr int kIconPixels = 24;
// A tap mark is painted 32 pixels wide and shown a fifth of a tile wide.
constexpr int kMarkPixels = 32;
constexpr int kMarkUnitPixels = 160;

// Paints a square sprite pixel by pixel: `colour(x, y)` (pixel column, row counted from the bottom)
// gives each pixel's colour; `unitPixels` pixels make one world unit.
std::shared_ptr<engine::Sprite> PaintPixels(const std::string& name, int pixels, int unitPixels,
                                            const std::function<Color(int, int)>& colour) {
  std::vector<std::uint8_t> rgba(static_cast<size_t>(pixels * pixels * 4));
  auto byte = [](float v) { return static_cast<std::uint8_t>(engine::math::Clamp01(v) * 255.f + 0.5f); };
  for (int row = 0; row < pixels; ++row) {
    for (int x = 0; x < pixels; ++x) {
      int y = pixels - 1 - row;  // textures store the top row first
      Color c = colour(x, y);
      size_t at = static_cast<size_t>((row * pixels + x) * 4);
      rgba[at] = byte(c.r);
      rgba[at + 1] = byte(c.g);
      rgba[at + 2] = byte(c.b);
      rgba[at + 3] = byte(c.a);
    }
  }
  return engine::Sprite::Create({.texture = engine::Texture::Create(name, pixels, pixels, std::move(rgba)),
                                 .rect = {0, 0, static_cast<float>(pixels), static_cast<float>(pixels)},
                                 .pixelsPerUnit = static_cast<float>(unitPixels),
                                 .name = name});
}

// Paints a square sprite: `inside(x, y)` chooses between `ink` and `paper`. One tile is one world
// unit.
std::shared_ptr<engine::Sprite> Paint(const std::string& name, int pixels, Color paper, Color ink,
                                      const std::function<bool(int, int)>& inside) {
  return PaintPixels(name, pixels, kTilePixels, [&](int x, int y) { return inside(x, y) ? ink : paper; });
}

// A tap mark: `inside(cx, cy, margin)` says whether a point (pixels from the sprite's centre) lies
// in the shape shrunk by `margin` pixels. The shape is painted in `ink` with a dark rim round it,
// clear outside.
std::shared_ptr<engine::Sprite> PaintMark(const std::string& name, Color ink,
                                          const std::function<bool(float, float, float)>& inside) {
  const Color rim = Color::FromBytes(20, 22, 30);
  constexpr float kRimPixels = 3.f;
  constexpr float centre = kMarkPixels / 2.f;
  return PaintPixels(name, kMarkPixels, kMarkUnitPixels, [&](int x, int y) {
    const float cx = static_cast<float>(x) + 0.5f - centre, cy = static_cast<float>(y) + 0.5f - centre;
    if (inside(cx, cy, kRimPixels)) return ink;
    return inside(cx, cy, 0.f) ? rim : Color::Clear();
  });
}

TapMarkSprites PlaceholderTapMarks() {
  TapMarkSprites marks;
  // Pointing up, 28 pixels wide at its base and as tall; its slanted sides are a little longer
  // than the margin is deep.
  marks.early = PaintMark("tap_mark_early", Color::FromBytes(80, 200, 255), [](float cx, float cy, float margin) {
    return cy >= -14.f + margin && std::abs(cx) <= (14.f - cy) / 2.f - margin * 1.12f;
  });
  marks.late = PaintMark("tap_mark_late", Color::FromBytes(255, 140, 40), [](float cx, float cy, float margin) {
    return std::abs(cx) <= 12.f - margin && std::abs(cy) <= 12.f - margin;
  });
  marks.onTime = PaintMark("tap_mark_on_time", Color::FromBytes(245, 245, 245), [](float cx, float cy, float margin) {
    return std::hypot(cx, cy) <= 9.f - margin;
  });
  return marks;
}

bool InBand(int v) { return v >= kTilePixels * 3 / 8 && v < kTilePixels * 5 / 8; }

int LayerOfFloor(engine::World& world) {
  auto* physics = world.FindService<engine::Physics2D>();
  if (!physics) return 0;  // the collider itself reports that there is no physics world
  int layer = physics->NameToLayer(kFloorLayerName);
  return layer < 0 ? 0 : layer;
}

engine::Ref<engine::Node> BuildFloor(engine::World& world, const FloorTemplateContent& content) {
  engine::Ref<engine::Node> root = world.CreateNode("Floor");
  engine::Ref<FloorObject> tile = root->AddComponent<FloorObject>();
  root->AddComponent<engine::BoxCollider2D>(
      engine::BoxCollider2DSettings{.size = {1, 1}, .offset = {}, .layer = LayerOfFloor(world)});

  engine::Ref<engine::Node> pieceNode = world.CreateNode("Sprite", root.get());
  engine::Ref<engine::SpriteRenderer> piece = pieceNode->AddComponent<engine::SpriteRenderer>(content.straight);
  engine::Ref<engine::Node> iconNode = world.CreateNode("Icon", root.get());
  engine::Ref<engine::SpriteRenderer> icon = iconNode->AddComponent<engine::SpriteRenderer>();
  icon->SetSortingOrder(1);

  tile->m_mainRenderer = piece;
  tile->floorsprite = piece;
  tile->iconsprite = icon;
  tile->sprStraight = content.straight;
  tile->sprBend = content.bend;
  tile->sprPortal = content.portal;
  tile->sprIconFast = content.iconFast;
  tile->sprIconSlow = content.iconSlow;
  tile->sprIconCamera = content.iconCamera;
  tile->sprIconPortal = content.iconPortal;
  tile->spriteData = content.colours;
  tile->markSprites = content.marks;
  return root;
}

}  // namespace

FloorTemplateContent PlaceholderFloorContent() {
  const Color paper = Color::FromBytes(70, 74, 96);
  const Color path = Color::FromBytes(220, 222, 235);
  constexpr int half = kTilePixels / 2;
  FloorTemplateContent content;
  content.straight = Paint("tile_straight", kTilePixels, paper, path, [](int, int y) { return InBand(y); });
  content.bend = Paint("tile_bend", kTilePixels, paper, path, [](int x, int y) {
    return (InBand(x) && y < half + kTilePixels / 8) || (InBand(y) && x >= half - kTilePixels / 8);
  });
  content.portal = Paint("tile_portal", kTilePixels, paper, Color::FromBytes(250, 210, 90),
                         [](int, int) { return true; });
  auto solidIcon = [](const char* name, Color c) {
    return Paint(name, kIconPixels, c, c, [](int, int) { return true; });
  };
  content.iconFast = solidIcon("icon_fast", Color::FromBytes(250, 150, 40));
  content.iconSlow = solidIcon("icon_slow", Color::FromBytes(60, 160, 250));
  content.iconCamera = solidIcon("icon_camera", Color::FromBytes(190, 90, 230));
  content.iconPortal = Paint("icon_portal", kIconPixels, Color::Clear(), Color::White(), [](int x, int y) {
    return x < 4 || y < 4 || x >= kIconPixels - 4 || y >= kIconPixels - 4;
  });

  SpriteData colours;
  const Color variants[] = {Color::FromBytes(240, 90, 100), Color::FromBytes(90, 200, 140),
                            Color::FromBytes(90, 140, 240), Color::FromBytes(245, 200, 80)};
  int index = 0;
  for (Color c : variants) {
    std::string name = "tile_colour_" + std::to_string(index++);
    colours.sprites.push_back({name, Paint(name, kTilePixels, c, c, [](int, int) { return true; })});
    colours.colors.push_back(c);
  }
  content.colours = std::make_shared<const SpriteData>(std::move(colours));
  content.marks = PlaceholderTapMarks();
  return content;
}

void RegisterFloorTemplate(engine::World& world, FloorTemplateContent content) {
  world.RegisterTemplate(kFloorTemplatePath, [content = std::move(content)](engine::World& w) {
    return BuildFloor(w, content);
  });
}

}  // namespace pivot
