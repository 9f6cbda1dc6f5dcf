/*
 * Fills in the labels and stores the two callbacks before opening; either button then runs its
 * callback and closes the dialog, which drops both.
 */
#include "game/ui/MessageBoxDialog.h"

namespace pivot {

void MessageBoxDialog::ShowMessage(const std::string& header, const std::string& message,
                                   const std::string& confirmCaption, std::function<void()> confirm,
                                   std::function<void()> cancel) {
  if (lbHeader) lbHeader->SetText(header);
  if (lbMessage) lbMessage->SetText(message);
  if (lbButtonConfirm) lbButtonConfirm->SetText(confirmCaption);
  onConfirm = std::move(confirm);
  onCancel = std::move(cancel);
  Open(true);
}

void MessageBoxDialog::OnConfirmClicked() {
  // A copy: the callback may close (and so clear) this dialog itself.
  if (auto confirm = onConfirm) confirm();
  Close(true);
}

void MessageBoxDialog::OnCancelClicked() {
  // Copied for the same reason as in OnConfirmClicked: Close clears onCancel, possibly while it is
  // still running.
  if (auto cancel = onCancel) cancel();
  Close(true);
}

float MessageBoxDialog::Close(bool withAnimation) {
  // Both are cleared before the closing clip starts, not when it ends.
  onConfirm = nullptr;
  onCancel = nullptr;
  return DialogController::Close(withAnimation);
}

}  // namespace pivot
