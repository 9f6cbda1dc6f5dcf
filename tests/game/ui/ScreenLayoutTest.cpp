// Every screen of the game at the smallest window the game allows (90 x 160, the window's
// minimum size; the screen is always letterboxed to 9:16) and at a 4K portrait screen: every label
// lies inside its parent, and every button inside the panel it sits on, clear of the panel's
// rounded rim. Every part of each canvas is shown at once (dialogs, end panels, the attempt's
// lines), so nothing hidden escapes the check.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/Panel.h"
#include "engine/ui/UiSystem.h"
#include "game/ui/HomeCanvasLayout.h"
#include "game/ui/IngameCanvas.h"
#include "game/ui/MessageBoxLayout.h"
#include "game/ui/NoticeLayout.h"
#include "tests/game/GameTestEngine.h"

using namespace pivot;
using gametest::GameTestEngine;

namespace {

constexpr float kTolerancePixels = 0.5f;
// How far a button keeps from the edges of the window it sits on, in canvas units.
constexpr float kRimUnits = 20;

struct ScreenSize {
  int width, height;
};
constexpr ScreenSize kScreens[] = {{90, 160}, {2160, 3840}};

struct Screen {
  const char* name;
  std::function<engine::Ref<engine::Node>(engine::World&)> build;
};

engine::Ref<engine::Node> Instantiated(engine::World& world, const char* path) { return world.Instantiate(path); }

const Screen kScreensToCheck[] = {
    {"home", [](engine::World& w) {
       RegisterHomeCanvasTemplate(w);
       return Instantiated(w, home_canvas::kTemplatePath);
     }},
    {"message box", [](engine::World& w) {
       RegisterMessageBoxTemplate(w);
       return Instantiated(w, message_box::kTemplatePath);
     }},
    {"notice", [](engine::World& w) {
       RegisterNoticeTemplate(w);
       return Instantiated(w, notice::kTemplatePath);
     }},
    {"in game", [](engine::World& w) {
       engine::Ref<IngameUI> ui = BuildIngameCanvas(w);
       return ui ? engine::Ref<engine::Node>(&ui->node()) : engine::Ref<engine::Node>();
     }},
};

// Shows every node under `node` and every panel at full opacity.
void ShowEverything(engine::Node& node) {
  node.SetActive(true);
  if (engine::Panel* panel = node.GetComponent<engine::Panel>().get()) panel->SetAlpha(1);
  for (size_t i = 0; i < node.childCount(); ++i)
    if (engine::Node* child = node.child(i).get()) ShowEverything(*child);
}

bool Inside(const engine::ScreenRect& inner, const engine::ScreenRect& outer, float margin) {
  const float t = kTolerancePixels;
  return inner.x >= outer.x + margin - t && inner.y >= outer.y + margin - t &&
         inner.x + inner.width <= outer.x + outer.width - margin + t &&
         inner.y + inner.height <= outer.y + outer.height - margin + t;
}

std::string Describe(const engine::ScreenRect& r) {
  return "(" + std::to_string(r.x) + ", " + std::to_string(r.y) + ", " + std::to_string(r.width) + " x " +
         std::to_string(r.height) + ")";
}

// The nearest node above `node` that draws a picture: the panel a button sits on.
const engine::Node* PanelUnder(const engine::Node& node) {
  for (const engine::Node* up = node.parent().get(); up; up = up->parent().get())
    if (up->GetComponent<engine::Image>()) return up;
  return nullptr;
}

void CheckScreen(const Screen& screen, ScreenSize size) {
  SCOPED_TRACE(std::string(screen.name) + " at " + std::to_string(size.width) + " x " + std::to_string(size.height));
  engine::HeadlessOptions options;
  options.screenWidth = size.width;
  options.screenHeight = size.height;
  GameTestEngine e("screen_layout", {}, options);
  engine::Ref<engine::Node> root = screen.build(e.world());
  ASSERT_TRUE(root);
  ShowEverything(*root);
  e.Step(1, 1.f / 60.f);
  const engine::Vec2 screenSize{static_cast<float>(size.width), static_cast<float>(size.height)};
  const float unit = screenSize.x / 1080.f;  // every canvas keeps the reference width across

  int labels = 0;
  for (const engine::Ref<engine::Label>& label : e.world().FindObjectsOfType<engine::Label>()) {
    const engine::Node& node = label->node();
    const engine::Node* parent = node.parent().get();
    if (!parent || !node.IsChildOf(*root) || !node.activeInHierarchy()) continue;
    const auto box = engine::UiSystem::ScreenRectOf(node, screenSize);
    const auto outer = engine::UiSystem::ScreenRectOf(*parent, screenSize);
    ASSERT_TRUE(box && outer) << node.name();
    EXPECT_TRUE(Inside(*box, *outer, 0)) << node.name() << " " << Describe(*box) << " leaves its parent "
                                         << parent->name() << " " << Describe(*outer);
    ++labels;
  }
  EXPECT_GT(labels, 0);

  for (const engine::Ref<engine::Button>& button : e.world().FindObjectsOfType<engine::Button>()) {
    const engine::Node& node = button->node();
    if (!node.IsChildOf(*root) || !node.activeInHierarchy()) continue;
    const engine::Node* panel = PanelUnder(node);
    if (!panel) continue;
    const auto box = engine::UiSystem::ScreenRectOf(node, screenSize);
    const auto outer = engine::UiSystem::ScreenRectOf(*panel, screenSize);
    ASSERT_TRUE(box && outer) << node.name();
    EXPECT_TRUE(Inside(*box, *outer, kRimUnits * unit))
        << node.name() << " " << Describe(*box) << " is not inside " << panel->name() << " " << Describe(*outer)
        << " with a rim of " << kRimUnits << " units";
  }
}

TEST(ScreenLayout, EveryLabelFitsItsParentAndEveryButtonItsPanelAtTheSmallestAndLargestScreens) {
  for (const Screen& screen : kScreensToCheck)
    for (ScreenSize size : kScreens) CheckScreen(screen, size);
}

}  // namespace
