#pragma once
// The play scene's interface canvas, built the way its layout file would build it, on a 9:16
// portrait canvas (reference 1080 x 1920, the width decides the scale):
//
//   IngameCanvas          Canvas, IngameUI (every reference below set on it)
//   ├ lbLevelProgress     progress "0%", top left
//   ├ btnPause            pause button, top right            -> OnPauseClick
//   ├ lbLevelName         song title, under the top row
//   ├ lbScore             countdown number above the dots    (hidden until the count-in)
//   ├ lbTutorial          tutorial text near the bottom      (hidden until the count-in)
//   ├ lbHint              tutorial hint under the dots       (hidden until a hint is due)
//   ├ LevelCompletedUI    Panel at opacity 0, inactive: dark backdrop catching taps,
//   │ ├ lbLevelCompleted  "Level complete"
//   │ ├ btnNextLevel      -> OnNextLevelClick
//   │ ├ btnCompletedHome  -> OnHomeClicked
//   │ └ (the attempt)     AttemptSummary on the panel: lbFailureReason (under the title, failed
//   │                     attempts only), lbTilesReached, lbTapTiming, TapStrip (the landed taps'
//   │                     errors), btnCalibrate (20 landed taps or more) and lbCalibration in its place
//   ├ GameCompletedUI     Panel at opacity 0, inactive, the same backdrop; GameCompleteDialog:
//   │ │                   the ending, shown instead of LevelCompletedUI when the last level is won
//   │ ├ lbGameCompleted   "Game complete"
//   │ ├ lbClosingLine     a closing sentence
//   │ ├ Records           a window of two columns, a row "Record<level>" for each level with
//   │ │                   lbRecordLevel ("Level 3", left) and lbRecordBest ("✓ 100%", right)
//   │ ├ lbLevelsWon       "16 of 17 levels won"
//   │ ├ lbAccuracy        "Average accuracy: 23 ms"
//   │ └ btnGameCompleteHome -> GameCompleteDialog::OnReturnHomeClicked (also Enter, Space, Esc)
//   ├ RetryLevelUI        Panel at opacity 0, inactive, the same backdrop; ReplayDialog with a
//   │ │                   closing fade "RetryClose" of 0.25 s
//   │ ├ lbRetryLevel      "Play again?"
//   │ ├ btnRetry          -> ReplayDialog::OnRetryClicked (Retry once faded out)
//   │ ├ btnRetryHome      -> ReplayDialog::OnReturnHomeClicked (ReturnHome once faded out)
//   │ └ (the attempt)     the same AttemptSummary parts as the level-complete panel
//   └ PauseDialog         inactive; PauseDialog, opened by btnPause and by Esc (BackKey on the canvas)
//     └ Window            "Paused", tglMusic, tglSound, btnContinue (close), btnPauseHome
//
// Buttons are at least 150 canvas units on their short side (about a thumb on a phone), texts at
// least 52 units high. Each button's caption is a child label named "<button>Text".

#include <memory>
#include <string>

#include "engine/core/Math.h"
#include "engine/core/World.h"
#include "engine/render/Sprite.h"
#include "game/ui/IngameUI.h"

namespace pivot {

namespace ingame_canvas {
inline constexpr const char* kCanvas = "IngameCanvas";
inline constexpr const char* kProgress = "lbLevelProgress";
inline constexpr const char* kPauseButton = "btnPause";
inline constexpr const char* kSongTitle = "lbLevelName";
inline constexpr const char* kCountdown = "lbScore";
inline constexpr const char* kTutorial = "lbTutorial";
inline constexpr const char* kHint = "lbHint";
inline constexpr const char* kCompletedPanel = "LevelCompletedUI";
inline constexpr const char* kNextLevelButton = "btnNextLevel";
inline constexpr const char* kCompletedHomeButton = "btnCompletedHome";
inline constexpr const char* kGameCompletePanel = "GameCompletedUI";
inline constexpr const char* kClosingLine = "lbClosingLine";
inline constexpr const char* kRecords = "Records";
inline constexpr const char* kRecordRowPrefix = "Record";  // + the level number
inline constexpr const char* kRecordLevel = "lbRecordLevel";
inline constexpr const char* kRecordBest = "lbRecordBest";
inline constexpr const char* kLevelsWon = "lbLevelsWon";
inline constexpr const char* kAccuracy = "lbAccuracy";
inline constexpr const char* kGameCompleteHomeButton = "btnGameCompleteHome";
inline constexpr const char* kRetryPanel = "RetryLevelUI";
inline constexpr const char* kRetryButton = "btnRetry";
inline constexpr const char* kRetryHomeButton = "btnRetryHome";
inline constexpr const char* kCannotPlayPanel = "CannotPlayUI";
inline constexpr const char* kCannotPlayReason = "lbCannotPlayReason";
inline constexpr const char* kCannotPlayHomeButton = "btnCannotPlayHome";
inline constexpr const char* kRetryCloseClip = "RetryClose";
inline constexpr const char* kFailureReason = "lbFailureReason";
inline constexpr const char* kTilesReached = "lbTilesReached";
inline constexpr const char* kTapTiming = "lbTapTiming";
inline constexpr const char* kTapStrip = "TapStrip";
inline constexpr const char* kCalibrateButton = "btnCalibrate";
inline constexpr const char* kCalibrationOutcome = "lbCalibration";
inline constexpr const char* kPauseDialog = "PauseDialog";
inline constexpr const char* kPauseMusicSwitch = "tglMusic";
inline constexpr const char* kPauseSoundSwitch = "tglSound";
inline constexpr const char* kContinueButton = "btnContinue";
inline constexpr const char* kPauseHomeButton = "btnPauseHome";
}  // namespace ingame_canvas

struct IngameCanvasContent {
  std::string tutorialText = "Tap each time the moving dot\nreaches the next tile";
  std::string completedTitle = "Level complete";
  std::string retryTitle = "Play again?";
  std::string gameCompleteTitle = "Game complete";
  std::string closingLine = "The last level is behind you. Thanks for playing!";
  std::string nextLevelCaption = "Next level";
  std::string retryCaption = "Retry";
  std::string homeCaption = "Home";
  std::string pauseCaption = "II";
  std::string pausedTitle = "Paused";
  std::string continueCaption = "Continue";
  std::string calibrateCaption = "Use this play to calibrate";
  engine::Color text = engine::Color::White();
  engine::Color button = engine::Color::FromBytes(66, 72, 104);
  engine::Color accentButton = engine::Color::FromBytes(236, 120, 70);  // the main choice of a panel
  engine::Color backdrop{0.04f, 0.05f, 0.08f, 0.72f};
  engine::Color window = engine::Color::FromBytes(34, 38, 58);  // a window on a panel (the records)
  engine::Color stripBackground{1, 1, 1, 0.08f};  // the tap strip's band
  engine::Color stripLine{1, 1, 1, 0.5f};         // its centre line: on the beat
  std::shared_ptr<const engine::Sprite> buttonSprite;  // none: flat colour buttons
  std::shared_ptr<const engine::Sprite> panelSprite;   // the pause window; none: the button picture
  int sortOrder = 10;  // above the world's own canvases, below the dialogs
};

// Builds the canvas (at the root level, or under `parent`) and returns its IngameUI. The nodes are
// filled while the canvas is inactive and activated last, so IngameUI checks its references only
// once they are all set, whether or not a scene build is open.
engine::Ref<IngameUI> BuildIngameCanvas(engine::World& world, const IngameCanvasContent& content = {},
                                        engine::Node* parent = nullptr);

}  // namespace pivot
