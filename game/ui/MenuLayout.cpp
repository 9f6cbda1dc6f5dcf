/*
 * Builds menu nodes from small helpers that call one another: Element makes a node with a placed
 * UiRect, and texts, button bodies, switch rows and dialog windows are put on top of it. Nodes go
 * into the world given to the constructor, while sprites and text limits come from the stored
 * style. The helpers return references to what they made, and wiring up clicks is left to the
 * caller. The static clip builders find their target by name, so they depend on the window being
 * called kWindowName.
 */
#include "game/ui/MenuLayout.h"

#include "engine/ui/Image.h"
#include "engine/ui/Panel.h"
#include "engine/ui/UiClipPresets.h"
#include "engine/ui/UiRect.h"

namespace pivot {

using engine::Vec2;

engine::Ref<engine::Node> MenuLayout::Element(const std::string& name, engine::Node& parent, Vec2 anchor, Vec2 pivot,
                                              Vec2 position, Vec2 size) {
  engine::Ref<engine::Node> node = world_.CreateNode(name, &parent);
  node->AddComponent<engine::UiRect>()->Place(anchor, pivot, position, size);
  return node;
}

engine::Ref<engine::Label> MenuLayout::Text(const std::string& name, engine::Node& parent, Vec2 anchor, Vec2 position,
                                            Vec2 size, const std::string& text, float fontSize, bool bold) {
  // The anchor also serves as the pivot, so a text anchored at kTop hangs down from the parent's
  // top edge, and one at kCentre is centred on its position.
  engine::Ref<engine::Label> label =
      Element(name, parent, anchor, anchor, position, size)->AddComponent<engine::Label>(text, fontSize, style_.textColor);
  label->SetBold(bold);
  label->SetOverflow(engine::TextOverflow::ShrinkToFit);
  label->SetMinFontSize(style_.minText);
  return label;
}

engine::Ref<engine::Label> MenuLayout::Paragraph(const std::string& name, engine::Node& parent, Vec2 anchor,
                                                 Vec2 position, Vec2 size, const std::string& text, float fontSize) {
  engine::Ref<engine::Label> label = Text(name, parent, anchor, position, size, text, fontSize);
  // Replaces the ShrinkToFit that Text has just set; the minimum font size set there stays.
  label->SetOverflow(engine::TextOverflow::Wrap);
  return label;
}

engine::Ref<engine::Button> MenuLayout::AddButton(const std::string& name, engine::Node& parent, Vec2 position,
                                                  Vec2 size, const std::string& caption, engine::Color colour) {
  engine::Ref<engine::Node> node = Element(name, parent, kCentre, kCentre, position, size);
  ButtonImage(*node, colour);
  engine::Ref<engine::Button> button = node->AddComponent<engine::Button>();
  // The caption is a child stretched over the button, so its box follows the button's size and a
  // long caption shrinks instead of spilling out.
  engine::Ref<engine::Node> captionNode = world_.CreateNode(name + "Text", node.get());
  captionNode->AddComponent<engine::UiRect>()->Stretch();
  engine::Ref<engine::Label> label = captionNode->AddComponent<engine::Label>(caption, style_.text, style_.textColor);
  label->SetBold(true);
  label->SetOverflow(engine::TextOverflow::ShrinkToFit);
  label->SetMinFontSize(style_.minText);
  return button;
}

engine::Ref<engine::Image> MenuLayout::ButtonImage(engine::Node& node, engine::Color colour) const {
  engine::Ref<engine::Image> image = node.AddComponent<engine::Image>(style_.buttonSprite, colour);
  // The border is in the pixels of the button picture, so it has to change together with that
  // picture.
  image->SetSliceBorder(kButtonSliceBorder);
  return image;
}

engine::Ref<engine::Image> MenuLayout::PanelImage(engine::Node& node, engine::Color colour) const {
  // Without a panel picture the window uses the button picture, and with it the button's slice
  // border, since the panel's wider cuts belong to the other picture.
  if (!style_.panelSprite) return ButtonImage(node, colour);
  engine::Ref<engine::Image> image = node.AddComponent<engine::Image>(style_.panelSprite, colour);
  image->SetSliceBorder(kPanelSliceBorder);
  return image;
}

engine::Ref<engine::Toggle> MenuLayout::AddSwitchRow(const std::string& name, engine::Node& parent, float y,
                                                     const std::string& caption) {
  constexpr Vec2 kRowSize{760, 170};
  constexpr Vec2 kSwitchSize{220, 110};
  constexpr float kKnob = 90;
  engine::Ref<engine::Node> row = Element(name + "Row", parent, kCentre, kCentre, {0, y}, kRowSize);
  engine::Ref<engine::Label> label =
      Text(name + "Label", *row, {0, 0.5f}, {0, 0}, {480, kRowSize.y}, caption, style_.text, true);
  label->node().GetComponent<engine::UiRect>()->SetPivot({0, 0.5f});
  label->SetAlign(engine::TextAlign::Left);

  engine::Ref<engine::Node> switchNode = Element(name, *row, {1, 0.5f}, {1, 0.5f}, {0, 0}, kSwitchSize);
  engine::Ref<engine::Image> background = ButtonImage(*switchNode, engine::Color::White());
  engine::Ref<engine::Toggle> toggle = switchNode->AddComponent<engine::Toggle>(true);
  engine::Ref<engine::Node> knob = Element(name + "Knob", *switchNode, kCentre, kCentre, {0, 0}, {kKnob, kKnob});
  ButtonImage(*knob, engine::Color::White());
  // How far the knob's centre moves to either side: (220 - 90) / 2 - 10 = 55. At 55 the knob's
  // edge is at 55 + 45 = 100, which leaves a gap of 10 before the switch's edge at 110.
  const float travel = (kSwitchSize.x - kKnob) / 2 - 10;
  toggle->SetKnob(knob, {-travel, 0}, {travel, 0});
  toggle->SetBackground(background);
  // The same image is both the switch's background and its target graphic; the knob has an image
  // of its own.
  toggle->SetTargetGraphic(background);
  return toggle;
}

MenuLayout::DialogParts MenuLayout::Dialog(const std::string& name, engine::Node& parent, Vec2 windowSize) {
  DialogParts parts;
  parts.root = world_.CreateNode(name, &parent);
  // The dialog is handed back inactive, so the caller can add its dialog component and contents
  // before it is shown.
  parts.root->SetActive(false);
  parts.root->AddComponent<engine::UiRect>()->Stretch();
  parts.root->AddComponent<engine::Image>(style_.backdrop)->SetRaycastTarget(true);
  parts.root->AddComponent<engine::Panel>();
  // The name must stay kWindowName, because both clips look the window up by it.
  parts.window = Element(kWindowName, *parts.root, kCentre, kCentre, {0, 0}, windowSize);
  // The window takes taps as well, so a tap between its buttons stops here and does not reach the
  // backdrop behind it.
  PanelImage(*parts.window, style_.window)->SetRaycastTarget(true);
  parts.window->AddComponent<engine::Panel>();
  parts.animator = parts.root->AddComponent<engine::UiAnimator>();
  parts.animator->AddClip(DialogOpenClip());
  parts.animator->AddClip(DialogCloseClip());
  return parts;
}

engine::UiAnimationClip MenuLayout::DialogOpenClip() {
  engine::UiAnimationClip clip = engine::PopInClip(kDialogOpenClip, kDialogOpenSeconds, kWindowName);
  // Opacity reaches 1 after 0.25 * 0.6 = 0.15 seconds, so the dialog is fully opaque for the last
  // 0.1 seconds of the pop.
  clip.AddKey("", engine::UiProperty::Opacity, 0, 0).AddKey("", engine::UiProperty::Opacity, kDialogOpenSeconds * 0.6f, 1);
  return clip;
}

engine::UiAnimationClip MenuLayout::DialogCloseClip() {
  engine::UiAnimationClip clip = engine::PopOutClip(kDialogCloseClip, kDialogCloseSeconds, kWindowName);
  // Here the fade lasts the whole clip, so the dialog stays partly visible until the window has
  // finished shrinking.
  clip.AddKey("", engine::UiProperty::Opacity, 0, 1).AddKey("", engine::UiProperty::Opacity, kDialogCloseSeconds, 0);
  return clip;
}

}  // namespace pivot
