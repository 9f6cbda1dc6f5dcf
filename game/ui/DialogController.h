#pragma once
// DialogController: the common base of the dialogs, panels that open and close with an
// animation clip. Open plays the opening clip and shows the panel at once; Close plays the
// closing clip and hides the panel once the clip has run. Both return the clip's length in
// seconds so that the caller can act after it; Close returns -1 (with a warning, the dialog
// still open) when asked to animate without a closing clip.
//
// A dialog acts once per showing: its buttons ask ClaimAction first, and only the first action
// since the dialog was opened (or its node shown) goes through. Two fingers releasing two of its
// buttons in one frame, or a second tap during the closing clip, then do nothing but say so in
// the log.

#include <string>
#include <string_view>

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
  // A new showing when the node becomes active; a subclass that overrides it calls it first.
  void OnEnable() override;
  // Whether `action` ("Retry", "Home", ...) is the first of this showing; the later ones are
  // refused with an information line.
  bool ClaimAction(std::string_view action);

 private:
  std::string m_action;  // the action of this showing; empty: none yet
};

}  // namespace pivot
