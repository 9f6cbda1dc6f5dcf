/*
 * Registers a builder under the message box's template path; the builder assembles the canvas,
 * backdrop, window, labels and OK button in code. The labels are stored in the MessageboxCanvas
 * and the button is joined to its OnOKClick, so whoever shows the box only deals with that
 * component.
 */
#include "game/ui/MessageBoxLayout.h"

#include "engine/ui/Canvas.h"
#include "engine/ui/FocusGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/UiRect.h"
#include "game/ui/MessageboxCanvas.h"

namespace pivot {
namespace {

namespace names = message_box;

engine::Ref<engine::Node> BuildMessageBox(engine::World& world, const MenuStyle& style) {
  engine::Ref<engine::Node> root = world.CreateNode(names::kCanvas);
  // Kept inactive until the tree is complete, so the box does not become active with its labels
  // and button still missing.
  root->SetActive(false);
  engine::Ref<engine::Canvas> canvas = root->AddComponent<engine::Canvas>();
  canvas->SetMatchWidthOrHeight(0);
  canvas->SetSortOrder(names::kSortOrder);
  engine::Ref<MessageboxCanvas> box = root->AddComponent<MessageboxCanvas>();
  root->AddComponent<engine::FocusGroup>();

  MenuLayout layout(world, style);
  engine::Ref<engine::Node> backdrop = world.CreateNode("Backdrop", root.get());
  backdrop->AddComponent<engine::UiRect>()->Stretch();
  backdrop->AddComponent<engine::Image>(style.backdrop)->SetRaycastTarget(true);
  engine::Ref<engine::Node> window =
      layout.Element(MenuLayout::kWindowName, *backdrop, MenuLayout::kCentre, MenuLayout::kCentre, {0, 0}, {900, 760});
  layout.PanelImage(*window, style.window)->SetRaycastTarget(true);
  box->m_TitleText = layout.Text("lbTitle", *window, MenuLayout::kCentre, {0, 250}, {820, 130}, "", style.text, true);
  box->m_MessageText =
      layout.Paragraph("lbMessage", *window, MenuLayout::kCentre, {0, 40}, {820, 300}, "", style.smallText);
  // Positions count upwards from the window's centre: the button spans -330 to -170, and its lower
  // edge is 50 above the window's bottom at -380.
  layout.AddButton(names::kOkButton, *window, {0, -250}, {520, 160}, "OK", style.accentButton)
      ->onClick.Join(box.get(), &MessageboxCanvas::OnOKClick);
  root->SetActive(true);
  return root;
}

}  // namespace

void RegisterMessageBoxTemplate(engine::World& world, MenuStyle style) {
  // The builder owns its copy of the style, so the caller's may go away after this call.
  world.RegisterTemplate(names::kTemplatePath,
                         [style = std::move(style)](engine::World& w) { return BuildMessageBox(w, style); });
}

}  // namespace pivot
