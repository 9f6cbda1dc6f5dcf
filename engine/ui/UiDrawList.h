#pragma once
// What the user interface draws in one frame, in screen pixels (origin at the bottom left, y up),
// after the world: images (solid or sprite-textured quads) and text runs, in draw order. The UI
// module fills it; each backend draws it (the headless one keeps it for tests).

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

class Sprite;

struct ScreenRect {
  float x = 0, y = 0;           // bottom-left corner, pixels
  float width = 0, height = 0;  // pixels
  bool Contains(Vec2 p) const { return p.x >= x && p.x <= x + width && p.y >= y && p.y <= y + height; }
  bool operator==(const ScreenRect&) const = default;
};

// Insets from a rectangle's left, bottom, right and top edges (pixels).
struct SliceBorder {
  float left = 0, bottom = 0, right = 0, top = 0;
  bool empty() const { return left <= 0 && bottom <= 0 && right <= 0 && top <= 0; }
  SliceBorder Scaled(float factor) const { return {left * factor, bottom * factor, right * factor, top * factor}; }
  bool operator==(const SliceBorder&) const = default;
};

enum class TextAlign { Left, Center, Right };
enum class TextVerticalAlign { Top, Middle, Bottom };

struct UiQuad {
  ScreenRect rect;
  float rotationDegrees = 0;  // counterclockwise about the rect's centre
  Color color = Color::White();  // tint; alpha already includes every parent panel's opacity
  std::shared_ptr<const Sprite> sprite;  // none: a solid colour quad
  std::string nodeName;  // for tests and debugging
  // A sprite with a border is drawn in nine pieces (see NineSlice.h): spriteBorder in the sprite's
  // pixels, screenBorder the size the corners take on screen. Empty: the sprite is stretched.
  SliceBorder spriteBorder;
  SliceBorder screenBorder;
};

struct UiText {
  std::string text;  // UTF-8; '\n' starts a new line
  // The lines to draw when the label laid them out (wrapped or shrunk to fit its box, see
  // Label.h), in place of `text`'s own lines; empty: `text` is drawn as it is.
  std::vector<std::string> lines;
  ScreenRect box;    // the label's rectangle; the text is aligned inside it
  float fontSize = 32;  // pixels (after any shrinking to fit)
  Color color = Color::White();
  TextAlign align = TextAlign::Center;
  TextVerticalAlign verticalAlign = TextVerticalAlign::Middle;
  bool bold = false;
  std::string nodeName;
  float rotationDegrees = 0;  // counterclockwise about the box's centre (a label on a turned panel)
};

enum class UiDrawKind { Quad, Text };

struct UiDrawCommand {
  UiDrawKind kind = UiDrawKind::Quad;
  int index = 0;  // into UiDrawList::quads or UiDrawList::texts
};

struct UiDrawList {
  std::vector<UiDrawCommand> commands;  // draw order
  std::vector<UiQuad> quads;
  std::vector<UiText> texts;

  void AddQuad(UiQuad quad) {
    commands.push_back({UiDrawKind::Quad, static_cast<int>(quads.size())});
    quads.push_back(std::move(quad));
  }
  void AddText(UiText text) {
    commands.push_back({UiDrawKind::Text, static_cast<int>(texts.size())});
    texts.push_back(std::move(text));
  }
  void Clear() {
    commands.clear();
    quads.clear();
    texts.clear();
  }
  // The first quad drawn for a node of this name, or null.
  const UiQuad* FindQuad(const std::string& nodeName) const {
    for (auto& q : quads)
      if (q.nodeName == nodeName) return &q;
    return nullptr;
  }
  // The first text drawn for a node of this name, or null.
  const UiText* FindText(const std::string& nodeName) const {
    for (auto& t : texts)
      if (t.nodeName == nodeName) return &t;
    return nullptr;
  }
};

}  // namespace engine
