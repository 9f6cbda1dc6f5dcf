#pragma once
// MenuLayout: the building blocks the game's menus share, so the home screen, the message box
// and the play scene's dialogs look alike on the 9:16 portrait canvas (reference 1080 x 1920):
// text elements (one-line texts shrink to fit, paragraphs wrap), thumb-sized buttons with a caption label named "<button>Text", on/off switch
// rows, and dialogs (a full-screen backdrop that catches taps, a centred window, an animator with
// the opening and closing clips).
//
// Dialog clips: kDialogOpenClip pops the window in and fades the dialog in over
// kDialogOpenSeconds; kDialogCloseClip shrinks and fades it out over kDialogCloseSeconds.

#include <memory>
#include <string>

#include "engine/core/Math.h"
#include "engine/core/World.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/UiAnimator.h"

namespace pivot {

// Where the painted button and panel pictures are cut to be drawn in nine pieces (their pixels):
// just inside their rounded corners, so the corners keep their shape at any size.
inline constexpr engine::SliceBorder kButtonSliceBorder{48, 48, 48, 48};
inline constexpr engine::SliceBorder kPanelSliceBorder{64, 64, 64, 64};

struct MenuStyle {
  engine::Color textColor = engine::Color::White();
  engine::Color dimTextColor{0.75f, 0.78f, 0.88f, 1};
  engine::Color button = engine::Color::FromBytes(66, 72, 104);
  engine::Color accentButton = engine::Color::FromBytes(236, 120, 70);
  engine::Color backdrop{0.04f, 0.05f, 0.08f, 0.72f};
  engine::Color window = engine::Color::FromBytes(34, 38, 58);
  engine::Color screen = engine::Color::FromBytes(20, 22, 36);
  std::shared_ptr<const engine::Sprite> buttonSprite;  // none: flat colour buttons
  std::shared_ptr<const engine::Sprite> panelSprite;   // dialog windows; none: the button picture
  float smallText = 52;
  float text = 64;
  float titleText = 96;
  float minText = 32;  // text shrinks to fit its box down to this size
  engine::Vec2 buttonSize{640, 170};
};

class MenuLayout {
 public:
  static constexpr const char* kDialogOpenClip = "DialogOpen";
  static constexpr const char* kDialogCloseClip = "DialogClose";
  static constexpr const char* kWindowName = "Window";
  static constexpr float kDialogOpenSeconds = 0.25f;
  static constexpr float kDialogCloseSeconds = 0.25f;

  static constexpr engine::Vec2 kCentre{0.5f, 0.5f};
  static constexpr engine::Vec2 kTop{0.5f, 1};
  static constexpr engine::Vec2 kBottom{0.5f, 0};

  MenuLayout(engine::World& world, MenuStyle style) : world_(world), style_(std::move(style)) {}

  const MenuStyle& style() const { return style_; }

  engine::Ref<engine::Node> Element(const std::string& name, engine::Node& parent, engine::Vec2 anchor,
                                    engine::Vec2 pivot, engine::Vec2 position, engine::Vec2 size);
  // One line of text (a title, a caption): it shrinks to fit its box.
  engine::Ref<engine::Label> Text(const std::string& name, engine::Node& parent, engine::Vec2 anchor,
                                  engine::Vec2 position, engine::Vec2 size, const std::string& text, float fontSize,
                                  bool bold = false);
  // Sentences (a message): they wrap onto as many lines as the box needs, and shrink when even
  // those do not fit its height.
  engine::Ref<engine::Label> Paragraph(const std::string& name, engine::Node& parent, engine::Vec2 anchor,
                                       engine::Vec2 position, engine::Vec2 size, const std::string& text,
                                       float fontSize);
  // A button centred at `position` from the parent's centre, with its caption as a child label.
  engine::Ref<engine::Button> AddButton(const std::string& name, engine::Node& parent, engine::Vec2 position,
                                        engine::Vec2 size, const std::string& caption, engine::Color colour);
  // The picture of a button (or a switch) on `node`, tinted `colour`, cut in nine pieces.
  engine::Ref<engine::Image> ButtonImage(engine::Node& node, engine::Color colour) const;
  // The picture of a dialog window on `node`, tinted `colour`.
  engine::Ref<engine::Image> PanelImage(engine::Node& node, engine::Color colour) const;
  // A row of the width of a dialog window: the caption on the left, an on/off switch on the right.
  engine::Ref<engine::Toggle> AddSwitchRow(const std::string& name, engine::Node& parent, float y,
                                           const std::string& caption);

  struct DialogParts {
    engine::Ref<engine::Node> root;    // full screen, inactive; the dialog component goes here
    engine::Ref<engine::Node> window;  // the centred window holding the dialog's contents
    engine::Ref<engine::UiAnimator> animator;
  };
  // A dialog under `parent`, inactive, with its backdrop, window and clips.
  DialogParts Dialog(const std::string& name, engine::Node& parent, engine::Vec2 windowSize);

  // The dialog clips, for a dialog whose window is the child kWindowName.
  static engine::UiAnimationClip DialogOpenClip();
  static engine::UiAnimationClip DialogCloseClip();

 private:
  engine::World& world_;
  MenuStyle style_;
};

}  // namespace pivot
