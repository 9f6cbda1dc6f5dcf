#pragma once
// The home screen's canvas template, built the way its layout file would build it, on the 9:16
// portrait canvas (reference 1080 x 1920):
//
//   HomeCanvas            Canvas (sort order 20), HomeCanvas, BackKey (Esc -> OnBackKey)
//   ├ Background          the screen's colour
//   ├ HomePanel           m_homePanelRef
//   │ ├ lbTitle, lbSubtitle
//   │ ├ btnNewGame        -> OnNewGameClick
//   │ ├ btnResume         -> OnResumeClick (shown once a level has been reached)
//   │ ├ lbChooseLevel
//   │ ├ ddLevel           the level list: one row per level (world, caption, record), index = level
//   │ ├ btnPlayLevel      -> OnPlayClick(ddLevel)
//   │ ├ btnOptions        -> OnOptionClick
//   │ └ btnMySongs        -> OnMySongsClick
//   ├ MySongs             the player's own levels (MySongsLayout)
//   ├ OptionDialog        m_optionPanelRef: OptionDialog with the music and sound switches and
//   │                     btnCalibrate -> OnCalibrateClick
//   ├ CalibrationDialog   the tap-along and the picture's offset (CalibrationDialogLayout)
//   └ QuitDialog          MessageBoxDialog, opened by Esc: quit the game?

#include <string>

#include "engine/core/World.h"
#include "game/ui/MenuLayout.h"
#include "game/ui/MySongsScreen.h"

namespace pivot {

class MessageBoxDialog;

namespace home_canvas {
inline constexpr const char* kTemplatePath = "ui/HomeCanvas";
inline constexpr const char* kCanvas = "HomeCanvas";
inline constexpr const char* kHomePanel = "HomePanel";
inline constexpr const char* kNewGameButton = "btnNewGame";
inline constexpr const char* kResumeButton = "btnResume";
inline constexpr const char* kLevelList = "ddLevel";
inline constexpr const char* kPlayLevelButton = "btnPlayLevel";
inline constexpr const char* kOptionsButton = "btnOptions";
inline constexpr const char* kMySongsButton = "btnMySongs";
inline constexpr const char* kOptionDialog = "OptionDialog";
inline constexpr const char* kMusicSwitch = "tglMusic";
inline constexpr const char* kSoundSwitch = "tglSound";
inline constexpr const char* kCloseButton = "btnClose";
inline constexpr const char* kCalibrateButton = "btnCalibrate";
inline constexpr const char* kQuitDialog = "QuitDialog";
inline constexpr int kSortOrder = 20;
}  // namespace home_canvas

// `songs`: how My songs reaches the player's own levels (nothing: an empty list that cannot add).
void RegisterHomeCanvasTemplate(engine::World& world, MenuStyle style = {}, OwnSongsAccess songs = {});

// A question in a dialog under `parent`, inactive: a header, a message, a confirm button
// (btnConfirm) and Cancel (btnCancel).
engine::Ref<MessageBoxDialog> BuildQuestionDialog(MenuLayout& layout, engine::Node& parent, const std::string& name);

}  // namespace pivot
