#pragma once
// MessageBoxDialog: a confirmation dialog with a header, a message, a confirm and a cancel
// button. The callbacks given to ShowMessage live only while the dialog is open: Close clears
// them, so a second click during the closing clip runs nothing.

#include <functional>
#include <string>

#include "engine/ui/Label.h"
#include "game/ui/DialogController.h"

namespace pivot {

class MessageBoxDialog : public DialogController {
 public:
  engine::Ref<engine::Label> lbHeader, lbMessage, lbButtonConfirm;  // set by the layout
  std::function<void()> onConfirm, onCancel;

  void ShowMessage(const std::string& header, const std::string& message, const std::string& confirmCaption,
                   std::function<void()> confirm, std::function<void()> cancel);
  void OnConfirmClicked();
  void OnCancelClicked();
  float Close(bool withAnimation = true) override;
};

}  // namespace pivot
