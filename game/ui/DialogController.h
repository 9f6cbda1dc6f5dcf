#pragma once
// DialogController: the common base of the dialogs, panels that open and close with an
// animation clip. Open plays the opening clip and shows the panel at once; Close plays the
// closing clip and hides the panel once the clip has run. Both return the clip's length in
// seconds so that the caller can act after it; Close returns -1 (with a warning, the dialog
// still open) when asked to animate without a closing clip.

#include <string>

#include "engine/core/Component.h"
#include "engine/ui/UiAnimator.h"

namespace pivot {

class DialogController : public engine::Component {
 public:
  // --- set by the layout ------------------------------------------------------------------
  std::string animOpen;   // may be empty
  std::string animClose;  // may be empty
  engine::Ref<engine::UiAnimator> anim;  // none: the one on the dialog's own node, at creation

  virtual float Close(bool withAnimation = true);
  virtual float Open(bool withAnimation = true);

  // Open while the dialog's node is active.
  bool isOpen() const { return node().activeSelf(); }

 protected:
  void Awake() override;
};

}  // namespace pivot
