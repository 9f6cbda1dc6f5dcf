#pragma once
// IngameUI: the interface layer of the play scene. It shows the song title, the countdown over
// the first four beats (4, 3, 2, 1), a tutorial text during the countdown and the progress in
// percent, and at the end of a level it fades in one of its panels: the retry panel after a
// failure, the level-complete panel after a win with a next level to play, and the ending (the
// player's records and the way home, see GameCompleteDialog) after a win of the last level; given
// the attempt's result, the level-complete and retry panels tell it first (see AttemptSummary).
//
// Its buttons do not act on the game themselves: each raises one of four actions (retry, quit,
// pause, next level) that the play scene joins. An action with nothing joined does nothing.
//
// The panels and labels are set by the play scene's layout (see IngameCanvas.h). The countdown
// label, the tutorial label and both panels are required: a layout without one is reported when
// the scene is built, and the operations that need it then do nothing.

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Routine.h"
#include "engine/ui/Label.h"
#include "engine/ui/Panel.h"
#include "game/base/AttemptResult.h"

namespace pivot {

class AttemptSummary;
class Conductor;
class GameCompleteDialog;

class IngameUI : public engine::Component {
 public:
  static constexpr int kHighestLevel = 16;
  static constexpr int kCountdownBeats = 4;
  static constexpr float kFadeSpeed = 5.f;  // opacity units per second: shown in about 0.2 s
  static constexpr const char* kGoText = "Go";  // the countdown's word on the first tap's moment

  // --- set by the layout ------------------------------------------------------------------
  engine::Ref<engine::Panel> levelCompletedUI;
  engine::Ref<engine::Panel> retryLevelUI;
  engine::Ref<engine::Label> lbScore;          // the countdown number
  engine::Ref<engine::Label> lbTutorial;
  engine::Ref<engine::Label> lbLevelName;      // the song title
  engine::Ref<engine::Label> lbLevelProgress;  // "42%"
  engine::Ref<engine::Label> lbHint;           // the tutorial hint of the moment (optional)
  // Shown instead of play when the level cannot start, with the reason and the way home.
  engine::Ref<engine::Panel> cannotPlayUI;
  engine::Ref<engine::Label> lbCannotPlayReason;
  // What each end panel tells about the attempt (optional: without one, the panel shows none).
  engine::Ref<AttemptSummary> completedSummary;
  engine::Ref<AttemptSummary> retrySummary;
  // The ending and its records (optional: without them, winning the last level shows the retry
  // panel).
  engine::Ref<engine::Panel> gameCompletedUI;
  engine::Ref<GameCompleteDialog> gameComplete;

  // --- actions the play scene joins -------------------------------------------------------
  engine::Event<> onRetry, onQuit, onPause, onNextLevel;

  // --- display ----------------------------------------------------------------------------
  void SetSongTitle(const std::string& title);
  // "{0}%" with the number in its default short decimal form: 42 gives "42%", 12.5 "12.5%".
  void UpdateProgress(float percentage);
  void ResetUI() {}
  // Handler of the clock's onBeat: beats 1 to 4 show 4 to 1; later beats change nothing.
  void OnBeat(Conductor* clock);
  void UpdateBeatCount(int count);
  void SetBeatTextVisible(bool visible);
  void SetTutorialTextVisible(bool visible);
  void SetTutorialText(const std::string& text);
  // The countdown label says "Go" (the first tap is due now) and stays up until HideGo.
  void ShowGo();
  void HideGo();
  bool IsShowingGo() const { return m_showingGo; }
  // The hint label shows `text`; HideHint takes it away. Without a hint label, nothing.
  void ShowHint(const std::string& text);
  void HideHint();

  // --- end of level -----------------------------------------------------------------------
  void ProcessLevelFailedEvent();
  // The same, the retry panel first filled with how the attempt went.
  void ProcessLevelFailedEvent(const AttemptResult& result);
  // The level cannot be played: the reason, in the application's message box whose OK goes
  // home (when the application shell runs), else on a panel whose only way on is home.
  void ShowCannotPlay(const std::string& why);
  // The level-complete panel when there is a next level, else the ending filled with the stored
  // records (the retry panel when the layout has no ending).
  void ProcessLevelCompleteEvent();
  // The same, the level-complete or retry panel first filled with how the attempt went.
  void ProcessLevelCompleteEvent(const AttemptResult& result);
  // Shows the panel at opacity 0 and fades it in, the first step at once.
  void FadeInUI(engine::Ref<engine::Panel> panel);
  // Whether the stored current level is below the highest one.
  bool HasNextLevel() const;
  // Whether the layout has the ending, which a win of the last level shows.
  bool ShowsEnding() const;
  bool CanRetry() const { return true; }

  // --- actions ----------------------------------------------------------------------------
  // Retry and ReturnHome are called by the retry dialog once it has closed; the On...Click
  // handlers are bound to the buttons.
  void Retry() { onRetry.Raise(); }
  void OnRetryClick() { onRetry.Raise(); }
  void ReturnHome() { onQuit.Raise(); }
  void OnHomeClicked() { onQuit.Raise(); }
  void NextLevel() { onNextLevel.Raise(); }
  void OnNextLevelClick() { onNextLevel.Raise(); }
  void OnPauseClick() { onPause.Raise(); }

  // The number as the progress label prints it (without the percent sign).
  static std::string DecimalText(float value);

 protected:
  // Reports the layout's missing required references while the scene is being built.
  void Awake() override;

 private:
  bool ShowCannotPlayMessageBox(const std::string& why);
  // Ends after the step that reaches full opacity; ends early with this component's node.
  engine::Routine FadeRoutine(engine::Ref<engine::Panel> panel);
  // Whether a required reference is there; when not, a warning naming the operation skipped.
  bool Require(bool present, const char* field, const char* operation) const;

  bool m_showingGo = false;
};

}  // namespace pivot
