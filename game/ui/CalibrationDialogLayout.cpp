/*
 * Builds the dialog's nodes and wires them to a CalibrationDialog component on the root. The
 * component gets its animator, clips, click source and colours first, then its labels, marker and
 * buttons as each is made. Visibility is not settled here: the dialog's ShowButtons decides it
 * once a step begins.
 */
#include "game/ui/CalibrationDialogLayout.h"

#include "engine/ui/FocusGroup.h"

namespace pivot {

engine::Ref<CalibrationDialog> BuildCalibrationDialog(MenuLayout& layout, engine::Node& parent) {
  namespace names = calibration_dialog;
  const MenuStyle& style = layout.style();
  // Positions below count from the window's centre, which leaves 700 units above and below it: the
  // title sits at 580 and Close at -500.
  MenuLayout::DialogParts parts = layout.Dialog(names::kDialog, parent, {960, 1400});
  engine::Ref<CalibrationDialog> dialog = parts.root->AddComponent<CalibrationDialog>();
  dialog->anim = parts.animator;
  dialog->animOpen = MenuLayout::kDialogOpenClip;
  dialog->animClose = MenuLayout::kDialogCloseClip;
  dialog->clickSource = parts.root->AddComponent<engine::AudioSource>();
  // Its arrows nudge the offset, so they do not move a focus here.
  parts.root->AddComponent<engine::FocusGroup>()->SetEnabled(false);
  dialog->markerLit = style.accentButton;
  // The same colour the marker's image is built with, so the marker looks unlit until the picture
  // step lights it.
  dialog->markerDim = style.button;
  engine::Node& window = *parts.window;
  layout.Text("lbCalibrate", window, MenuLayout::kCentre, {0, 580}, {860, 130}, "Calibrate", style.titleText, true);
  dialog->lbDevice = layout.Paragraph("lbDevice", window, MenuLayout::kCentre, {0, 430}, {860, 140}, "", style.smallText);
  dialog->lbDevice->SetColor(style.dimTextColor);
  dialog->lbInstruction =
      layout.Paragraph("lbInstruction", window, MenuLayout::kCentre, {0, 220}, {860, 260}, "", style.smallText);
  engine::Ref<engine::Node> marker =
      layout.Element("imgMarker", window, MenuLayout::kCentre, MenuLayout::kCentre, {0, 20}, {140, 140});
  dialog->marker = layout.ButtonImage(*marker, style.button);  // cut in nine, so its corners stay round
  dialog->lbStatus = layout.Text("lbStatus", window, MenuLayout::kCentre, {0, -110}, {860, 100}, "", style.text);

  // These two share a row with -, Save and +, and would overlap them: "Try again" spans x from
  // -420 to -20, "-" from -410 to -190. That works because ShowButtons shows one group or the
  // other, never both.
  dialog->btnRetry = layout.AddButton(names::kRetryButton, window, {-220, -290}, {400, 160}, "Try again", style.button);
  dialog->btnRetry->onClick.Join(dialog.get(), &CalibrationDialog::OnRetryClicked);
  dialog->btnNext =
      layout.AddButton(names::kNextButton, window, {220, -290}, {400, 160}, "Next: picture", style.accentButton);
  dialog->btnNext->onClick.Join(dialog.get(), &CalibrationDialog::OnNextClicked);
  dialog->btnMinus = layout.AddButton(names::kMinusButton, window, {-300, -290}, {220, 160}, "-", style.button);
  dialog->btnMinus->onClick.Join(dialog.get(), &CalibrationDialog::OnMinusClicked);
  dialog->btnSave = layout.AddButton(names::kSaveButton, window, {0, -290}, {300, 160}, "Save", style.accentButton);
  dialog->btnSave->onClick.Join(dialog.get(), &CalibrationDialog::OnSaveClicked);
  dialog->btnPlus = layout.AddButton(names::kPlusButton, window, {300, -290}, {220, 160}, "+", style.button);
  dialog->btnPlus->onClick.Join(dialog.get(), &CalibrationDialog::OnPlusClicked);
  // The handler keeps its own copy of this reference and tests it, since the dialog may be gone
  // when the click comes.
  engine::Ref<CalibrationDialog> closing = dialog;
  layout.AddButton(names::kCloseButton, window, {0, -500}, {520, 160}, "Close", style.button)->onClick.Join([closing] {
    if (closing && closing->isOpen()) closing->Close(true);
  });
  return dialog;
}

}  // namespace pivot
