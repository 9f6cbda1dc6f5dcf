/*
 * Registers a builder for the notice's canvas, which puts a panel on the root for fading and one
 * window with a wrapped message label. Unlike the message box it has no backdrop and no button, as
 * the notice ends by its own timer.
 */
#include "game/ui/NoticeLayout.h"

#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Panel.h"
#include "engine/ui/UiRect.h"
#include "game/ui/NoticeCanvas.h"

namespace pivot {
namespace {

namespace names = notice;

engine::Ref<engine::Node> BuildNotice(engine::World& world, const MenuStyle& style) {
  constexpr engine::Vec2 kWindowSize{1000, 270};
  constexpr float kMargin = 20;
  engine::Ref<engine::Node> root = world.CreateNode(names::kCanvas);
  root->SetActive(false);
  engine::Ref<engine::Canvas> canvas = root->AddComponent<engine::Canvas>();
  canvas->SetMatchWidthOrHeight(0);
  canvas->SetSortOrder(names::kSortOrder);
  engine::Ref<NoticeCanvas> notice = root->AddComponent<NoticeCanvas>();
  // The panel sits on the root, so its opacity covers the window and the text together.
  notice->m_Fade = root->AddComponent<engine::Panel>();

  MenuLayout layout(world, style);
  // Anchor and pivot are both kBottom, so the window's lower edge sits 40 above the canvas's
  // bottom edge.
  engine::Ref<engine::Node> window =
      layout.Element(MenuLayout::kWindowName, *root, MenuLayout::kBottom, MenuLayout::kBottom, {0, 40}, kWindowSize);
  layout.PanelImage(*window, style.window);
  // The margin is taken off both sides, which leaves a text box of 960 x 230.
  notice->m_MessageText = layout.Paragraph("lbMessage", *window, MenuLayout::kCentre, {0, 0},
                                      {kWindowSize.x - 2 * kMargin, kWindowSize.y - 2 * kMargin}, "", style.smallText * 0.8f);
  root->SetActive(true);
  return root;
}

}  // namespace

void RegisterNoticeTemplate(engine::World& world, MenuStyle style) {
  world.RegisterTemplate(names::kTemplatePath,
                         [style = std::move(style)](engine::World& w) { return BuildNotice(w, style); });
}

}  // namespace pivot
