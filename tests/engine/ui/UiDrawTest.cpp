/*
 * Steps small interface trees through whole frames and compares the draw list that comes out. Each
 * test builds nodes with UiHarness, runs Frame() and reads h.drawn, either by node name or,
 * through DrawOrder, as one sequence. The list shows the last frame stepped, so a change to a
 * panel, node or canvas is seen only after another Frame(). Most tests keep the harness's default
 * screen, where one layout unit is one pixel.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/render/Sprite.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/Panel.h"
#include "tests/engine/ui/UiHarness.h"

namespace engine {
namespace {

using testing_ui::UiHarness;

// Follows the commands, since they alone hold the order across both kinds: command.index points
// into quads or into texts depending on the kind, so the same index can occur once for each.
std::vector<std::string> DrawOrder(const UiDrawList& list) {
  std::vector<std::string> names;
  for (const UiDrawCommand& command : list.commands) {
    const auto index = static_cast<size_t>(command.index);
    names.push_back(command.kind == UiDrawKind::Quad ? "quad " + list.quads[index].nodeName
                                                     : "text " + list.texts[index].nodeName);
  }
  return names;
}

// The alpha drawn is the component's own alpha times that of each enabled panel from its node
// upwards. The dialog gives 0.8 x 0.5 = 0.4, the inner box 1 x 0.5 x 0.5 = 0.25 and the icon 0.5 x
// 0.25 = 0.125.
TEST(PanelTest, OpacityMultipliesIntoEveryChild) {
  UiHarness h;
  auto dialog = h.Element("dialog", {0.5f, 0.5f}, {0, 0}, {800, 600});
  auto dialogPanel = dialog->AddComponent<Panel>(0.5f);
  dialog->AddComponent<Image>(Color{1, 1, 1, 0.8f});
  auto title = h.Element("title", {0.5f, 1}, {0, -50}, {700, 80}, dialog.get());
  title->AddComponent<Label>("Paused", 60, Color{1, 0.5f, 0, 1});
  auto inner = h.Element("inner", {0.5f, 0.5f}, {0, 0}, {300, 100}, dialog.get());
  auto innerPanel = inner->AddComponent<Panel>(0.5f);
  inner->AddComponent<Image>(Color{0, 1, 0, 1});
  auto icon = h.Element("icon", {0.5f, 0.5f}, {0, 0}, {50, 50}, inner.get());
  icon->AddComponent<Image>(Color{0, 0, 1, 0.5f});

  h.Frame();
  EXPECT_FLOAT_EQ(h.drawn.FindQuad("dialog")->color.a, 0.4f);
  EXPECT_EQ(h.drawn.FindText("title")->color, (Color{1, 0.5f, 0, 0.5f})) << "only alpha changes";
  EXPECT_FLOAT_EQ(h.drawn.FindQuad("inner")->color.a, 0.25f) << "nested panels multiply";
  EXPECT_FLOAT_EQ(h.drawn.FindQuad("icon")->color.a, 0.125f);

  dialogPanel->SetAlpha(0);
  innerPanel->SetEnabled(false);  // a disabled panel applies nothing
  h.Frame();
  EXPECT_EQ(h.drawn.FindQuad("icon")->color.a, 0);
  // The panel keeps the value it was given and the limit to 1 applies only when drawing: without
  // it the dialog would come out at 0.8 x 1.08 = 0.864. The icon is at its own 0.5 because the
  // inner panel is still disabled.
  dialogPanel->SetAlpha(1.08f);  // a fade may overshoot by a frame's step
  h.Frame();
  EXPECT_FLOAT_EQ(dialogPanel->alpha(), 1.08f);
  EXPECT_FLOAT_EQ(h.drawn.FindQuad("dialog")->color.a, 0.8f) << "drawn as fully opaque";
  EXPECT_FLOAT_EQ(h.drawn.FindQuad("icon")->color.a, 0.5f);
}

// Top is made before Later and still draws last, because sort order 10 outranks hierarchy order.
// Within one canvas the walk goes depth first, so "a child" comes before the sibling "b", and a
// node's image comes before its label.
TEST(UiDrawTest, CanvasesDrawBySortOrderThenHierarchyAndNodesBeforeTheirChildren) {
  UiHarness h;  // "Canvas", sort order 0, made first
  auto top = h.world.CreateNode("Top");
  top->AddComponent<Canvas>()->SetSortOrder(10);
  auto later = h.world.CreateNode("Later");
  later->AddComponent<Canvas>();  // sort order 0 too, but later in the hierarchy
  auto a = h.Element("a", {0.5f, 0.5f}, {0, 0}, {10, 10});
  a->AddComponent<Image>();
  a->AddComponent<Label>("a");
  h.Element("a child", {0.5f, 0.5f}, {0, 0}, {10, 10}, a.get())->AddComponent<Image>();
  h.Element("b", {0.5f, 0.5f}, {0, 0}, {10, 10})->AddComponent<Label>("b");
  h.Element("on top", {0.5f, 0.5f}, {0, 0}, {10, 10}, top.get())->AddComponent<Image>();
  h.Element("later", {0.5f, 0.5f}, {0, 0}, {10, 10}, later.get())->AddComponent<Image>();
  // A canvas nested in another is drawn in its own turn, not as part of its parent.
  auto nested = h.Element("nested", {0.5f, 0.5f}, {0, 0}, {10, 10}, a.get());
  // With order 5 its content lands between the two canvases of order 0 and the one of order 10,
  // although its parent "a" is drawn first of all.
  nested->AddComponent<Canvas>()->SetSortOrder(5);
  h.Element("in nested", {0.5f, 0.5f}, {0, 0}, {10, 10}, nested.get())->AddComponent<Image>();

  h.Frame();
  EXPECT_EQ(DrawOrder(h.drawn), (std::vector<std::string>{"quad a", "text a", "quad a child", "text b", "quad later",
                                                          "quad in nested", "quad on top"}));
}

TEST(UiDrawTest, HiddenThingsAreNotDrawn) {
  UiHarness h;
  auto shown = h.Element("shown", {0.5f, 0.5f}, {0, 0}, {10, 10});
  shown->AddComponent<Image>();
  auto hidden = h.Element("hidden", {0.5f, 0.5f}, {0, 0}, {10, 10});
  hidden->AddComponent<Image>();
  hidden->SetActive(false);
  h.Element("disabled", {0.5f, 0.5f}, {0, 0}, {10, 10})->AddComponent<Label>("x")->SetEnabled(false);
  auto elsewhere = h.world.CreateNode("not under a canvas");
  elsewhere->AddComponent<Image>();
  h.Frame();
  EXPECT_EQ(DrawOrder(h.drawn), std::vector<std::string>{"quad shown"});

  // The list held a quad after the previous frame, so this also checks that collecting starts from
  // an empty list.
  h.canvasNode->SetActive(false);
  h.Frame();
  EXPECT_TRUE(h.drawn.commands.empty());
}

// Place, turn and font size all go through the same scale: 40 units x node scale 2 x canvas scale
// 0.5 gives a 40 pixel font. The rectangle keeps its unturned size of 300 x 100, and the 30
// degrees travel beside it in rotationDegrees.
TEST(UiDrawTest, QuadsAndTextsCarryTheirScreenPlaceSpriteAndScaledFont) {
  UiHarness h({540, 960});  // half the reference size: scale 0.5
  auto sprite = Sprite::FromTexture(Texture::Solid("star", 4, 4, Color::White()));
  auto badge = h.Element("badge", {0, 0}, {100, 200}, {300, 100});
  badge->AddComponent<Image>(sprite, Color{1, 0, 0, 1});
  badge->AddComponent<Label>("Best", 40);
  badge->SetLocalScale({2, 2, 1});
  badge->SetLocalEulerAngles({0, 0, 30});

  h.Frame();
  const UiQuad& quad = *h.drawn.FindQuad("badge");
  EXPECT_EQ(quad.sprite, sprite);
  EXPECT_NEAR(quad.rotationDegrees, 30, 1e-4f);
  EXPECT_NEAR(quad.rect.width, 300, 1e-3f);  // 300 units x scale 2 x 0.5 pixels per unit
  EXPECT_NEAR(quad.rect.height, 100, 1e-3f);
  const UiText& text = *h.drawn.FindText("badge");
  EXPECT_NEAR(text.fontSize, 40, 1e-4f);
  EXPECT_NEAR(text.rotationDegrees, 30, 1e-4f);
  EXPECT_EQ(text.text, "Best");
  EXPECT_EQ(text.box, quad.rect);
}

}  // namespace
}  // namespace engine
