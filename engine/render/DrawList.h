#pragma once
// One frame's worth of drawing, independent of any backend: the camera to draw with, then every
// visible renderer in the order it is to be drawn (sorting layer, then order in layer, then the
// order in which the renderers were created). A backend draws the commands in vector order, each
// over the ones before it; the headless backend keeps the list for tests.
//
// Sprite commands carry the world matrix and the sprite; the quad's world corners and texture
// coordinates follow from them (WorldCorners, Sprite::uv). Trail commands point into `trails`,
// strips of world points with a width and a colour per point, oldest first.
//
// When the world has no camera, hasCamera is false, `camera` holds default values and the
// commands are still listed; a backend then clears the screen to black and draws nothing.

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/CameraView.h"
#include "engine/render/Material.h"
#include "engine/render/ShaderProperties.h"
#include "engine/render/Sprite.h"

namespace engine {

struct TrailStrip {
  std::vector<Vec3> points;  // world space, oldest first
  std::vector<float> widths;
  std::vector<Color> colors;
};

enum class DrawKind { Sprite, Trail };

struct DrawCommand {
  DrawKind kind = DrawKind::Sprite;
  std::string nodeName;  // for logs and tests
  int sortingLayer = 0;
  int sortingOrder = 0;
  std::shared_ptr<const Material> material;
  // The material's properties with the renderer's property block on top.
  ShaderProperties properties;

  // Sprite commands.
  Mat4 world;
  std::shared_ptr<const Sprite> sprite;
  Color color = Color::White();  // the renderer's tint, a per-vertex colour
  bool flipX = false;
  bool flipY = false;

  // Trail commands: the index of the strip in DrawList::trails.
  int trail = -1;

  // The sprite quad's corners in world space, in Sprite::LocalCorners order.
  std::array<Vec3, 4> WorldCorners() const;
};

struct DrawList {
  std::int64_t frame = 0;  // the world's frame count when the list was made
  bool hasCamera = false;
  CameraView camera;
  std::vector<DrawCommand> commands;
  std::vector<TrailStrip> trails;

  // The node names of the commands in draw order, for tests and debugging.
  std::vector<std::string> NodeNames() const;
  // The first command drawn for a node of this name, or null.
  const DrawCommand* Find(std::string_view nodeName) const;
};

}  // namespace engine
