#pragma once
// A bare World with the user-interface service and an Input, stepped the way the Engine steps a
// frame: input, then the interface's pointer pass, then updates, routines and delayed calls, then
// the draw list. Frames run with an exact dt.

#include <functional>
#include <string>

#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UiDrawList.h"
#include "engine/ui/UiRect.h"
#include "engine/ui/UiSystem.h"

namespace engine::testing_ui {

struct UiHarness {
  explicit UiHarness(Vec2 screenSize = {1080, 1920}) : screen(screenSize) {
    canvasNode = world.CreateNode("Canvas");
    canvas = canvasNode->AddComponent<Canvas>();
  }

  // One frame; `script` feeds this frame's input, as a backend would.
  void Frame(float dt = kDt, const std::function<void(Input&)>& script = {}) {
    input.BeginFrame();
    if (script) script(input);
    world.BeginFrame(dt);
    ui.ProcessInput(world, input, screen);
    world.RunUpdates();
    world.RunRoutines();
    world.RunDelayedCalls();
    world.EndFrame();
    ui.Collect(world, screen, drawn);
  }
  void Frames(int count, float dt = kDt) {
    for (int i = 0; i < count; ++i) Frame(dt);
  }

  // A finger goes down at `point` in one frame and up at `releaseAt` in the next.
  void Tap(Vec2 point, int finger = 0) { Drag(point, point, finger); }
  void Drag(Vec2 from, Vec2 to, int finger = 0) {
    Frame(kDt, [&](Input& in) { in.TouchBegan(finger, from); });
    Frame(kDt, [&](Input& in) {
      in.TouchMoved(finger, to);
      in.TouchEnded(finger, to);
    });
  }

  // An element under `parent` (the canvas when null) pinned at `anchor` with its pivot there too.
  Ref<Node> Element(const std::string& name, Vec2 anchor, Vec2 position, Vec2 size, Node* parent = nullptr) {
    auto node = world.CreateNode(name, parent ? parent : canvasNode.get());
    node->AddComponent<UiRect>()->Place(anchor, anchor, position, size);
    return node;
  }

  Vec2 CentreOf(const Node& node) const {
    auto rect = UiSystem::ScreenRectOf(node, screen);
    return rect ? Vec2{rect->x + rect->width / 2, rect->y + rect->height / 2} : Vec2{-1, -1};
  }

  static constexpr float kDt = 0.05f;

  World world;
  Input input;
  UiSystem ui;
  UiDrawList drawn;
  Vec2 screen;
  Ref<Node> canvasNode;
  Ref<Canvas> canvas;
};

}  // namespace engine::testing_ui
