/*
 * Turns the play scene's events into label texts and into one fading panel at the end of a level.
 * Calls about a level's end lead to FadeInUI, which starts FadeRoutine to raise the opacity frame
 * by frame; which panel a win gets depends on the level stored in UserData at the moment of the
 * call. The countdown number and the "Go" word share one label, and m_showingGo records that the
 * word is up. When a label or panel is absent the operation is skipped, with a warning where
 * Require does the check.
 */
#include "game/ui/IngameUI.h"

#include <cmath>
#include <cstdio>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "game/audio/Conductor.h"
#include "game/base/UserData.h"
#include "game/play/Game.h"
#include "game/ui/AttemptSummary.h"
#include "game/ui/GameCompleteDialog.h"
#include "game/ui/GUIManager.h"

namespace pivot {

// Gives 42 as "42" and 12.5 as "12.5"; from eight integer digits on it turns to exponent form, so
// 12345678 gives "1.234568E+07". NaN and the infinities are handled first because snprintf would
// spell them "NAN" and "INF".
std::string IngameUI::DecimalText(float value) {
  // A single-precision number's default text: up to seven significant digits, no trailing zeros.
  if (std::isnan(value)) return "NaN";
  if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
  char text[32];
  std::snprintf(text, sizeof text, "%.7G", static_cast<double>(value));
  return text;
}

void IngameUI::SetSongTitle(const std::string& title) {
  if (lbLevelName) lbLevelName->SetText(title);
}

void IngameUI::UpdateProgress(float percentage) {
  if (lbLevelProgress) lbLevelProgress->SetText(DecimalText(percentage) + "%");
}

// Beat 1 gives 4 + 1 - 1 = 4 and beat 4 gives 1. The beat test comes before Require, so a missing
// label is not warned about on every later beat. Only the text changes here; SetBeatTextVisible
// shows the label.
void IngameUI::OnBeat(Conductor* clock) {
  if (!clock || clock->BeatCount() > kCountdownBeats) return;
  if (!Require(static_cast<bool>(lbScore), "lbScore", "the countdown number")) return;
  lbScore->SetText(std::to_string(kCountdownBeats + 1 - clock->BeatCount()));
}

void IngameUI::UpdateBeatCount(int count) {
  if (lbScore) lbScore->SetText(std::to_string(count));
}

void IngameUI::SetBeatTextVisible(bool visible) {
  if (lbScore) lbScore->node().SetActive(visible);
}

void IngameUI::SetTutorialTextVisible(bool visible) {
  if (!Require(static_cast<bool>(lbTutorial), "lbTutorial", "showing or hiding the tutorial text")) return;
  engine::Node& text = lbTutorial->node();
  if (text.activeSelf() != visible) text.SetActive(visible);
}

void IngameUI::SetTutorialText(const std::string& text) {
  if (lbTutorial) lbTutorial->SetText(text);
}

void IngameUI::ShowGo() {
  if (!lbScore) return;
  lbScore->SetText(kGoText);
  lbScore->node().SetActive(true);
  m_showingGo = true;
}

// Does nothing unless ShowGo ran before, so a countdown number on the same label is not hidden by
// a stray call.
void IngameUI::HideGo() {
  if (!m_showingGo) return;
  m_showingGo = false;
  SetBeatTextVisible(false);
}

void IngameUI::ShowHint(const std::string& text) {
  if (!lbHint) return;
  if (lbHint->text() != text) lbHint->SetText(text);
  if (!lbHint->node().activeSelf()) lbHint->node().SetActive(true);
}

void IngameUI::HideHint() {
  if (lbHint && lbHint->node().activeSelf()) lbHint->node().SetActive(false);
}

void IngameUI::ProcessLevelFailedEvent() { FadeInUI(retryLevelUI); }

// With kHighestLevel at 16, winning level 15 shows the level-complete panel and winning level 16
// the ending. The player's own level has neither, so it falls through to the retry panel. The
// records are filled in before the fade starts.
void IngameUI::ProcessLevelCompleteEvent() {
  if (HasNextLevel()) {
    FadeInUI(levelCompletedUI);
  } else if (ShowsEnding()) {
    if (gameComplete) gameComplete->ShowRecords(GameRecords::Of(UserData::GetInstance()));
    FadeInUI(gameCompletedUI);
  } else {
    FadeInUI(retryLevelUI);
  }
}

void IngameUI::ProcessLevelFailedEvent(const AttemptResult& result) {
  if (retrySummary) retrySummary->Show(result);
  ProcessLevelFailedEvent();
}

void IngameUI::ProcessLevelCompleteEvent(const AttemptResult& result) {
  // The ending tells the records of every level rather than this attempt.
  engine::Ref<AttemptSummary> summary = HasNextLevel() ? completedSummary : retrySummary;
  // This condition mirrors the panel choice in the overload called below; a change to one needs
  // the same change in the other, or the result lands on a panel that stays hidden.
  if (summary && (HasNextLevel() || !ShowsEnding())) summary->Show(result);
  ProcessLevelCompleteEvent();
}

void IngameUI::FadeInUI(engine::Ref<engine::Panel> panel) {
  if (!Require(static_cast<bool>(panel), "the end-of-level panel (levelCompletedUI or retryLevelUI)",
               "fading it in"))
    return;
  // Opacity goes to 0 before activation, so the panel cannot appear at its former opacity first.
  panel->SetAlpha(0);
  panel->node().SetActive(true);
  StartRoutine(FadeRoutine(panel));
}

engine::Routine IngameUI::FadeRoutine(engine::Ref<engine::Panel> panel) {
  float alpha = 0;
  const float speed = kFadeSpeed;
  // At 0.05 s a frame each step adds 0.25, so the fourth reaches 1. The panel is tested again
  // after each wait, since it may be destroyed between frames.
  for (;;) {
    if (!panel) co_return;  // the layout went away (a scene reload)
    alpha += world().deltaTime() * speed;
    panel->SetAlpha(alpha);
    co_await engine::NextFrame();
    if (alpha >= 1) co_return;
  }
}

// An own level is neither followed by a packaged level nor the end of the packaged ones.
bool IngameUI::ShowsEnding() const { return gameCompletedUI && !UserData::GetInstance().IsPlayingOwn(); }

bool IngameUI::HasNextLevel() const {
  const UserData& user = UserData::GetInstance();
  return !user.IsPlayingOwn() && user.CurrentLevel() < kHighestLevel;
}

void IngameUI::Awake() {
  struct Required {
    bool present;
    const char* field;
    const char* what;
  };
  const Required required[] = {
      {static_cast<bool>(levelCompletedUI), "levelCompletedUI", "the level-complete panel"},
      {static_cast<bool>(retryLevelUI), "retryLevelUI", "the retry panel"},
      {static_cast<bool>(lbScore), "lbScore", "the countdown label"},
      {static_cast<bool>(lbTutorial), "lbTutorial", "the tutorial label"},
  };
  // Only reports: the component goes on running, and each operation checks its own reference when
  // used.
  for (const Required& r : required)
    if (!r.present)
      engine::Log::Error("IngameUI on \"" + name() + "\": " + r.field + " is not set; the layout must give " +
                         r.what + ". Set it in the in-game canvas layout");
}

bool IngameUI::Require(bool present, const char* field, const char* operation) const {
  if (!present)
    engine::Log::Warning("IngameUI on \"" + name() + "\": " + field + " is not set; skipped " + operation);
  return present;
}

void IngameUI::ShowCannotPlay(const std::string& why) {
  if (ShowCannotPlayMessageBox(why)) return;
  if (lbCannotPlayReason) lbCannotPlayReason->SetText(why);
  if (cannotPlayUI) {
    FadeInUI(cannotPlayUI);
  } else {
    engine::Log::Warning("IngameUI on \"" + node().name() + "\": no cannot-play panel to show; the reason was: " + why);
  }
}

// Returns false, leaving the box untouched, when there is no GUIManager or its message box
// template is not registered; the caller then falls back to the panel.
bool IngameUI::ShowCannotPlayMessageBox(const std::string& why) {
  engine::Ref<GUIManager> gui = GUIManager::Instance();
  if (!gui || !world().HasTemplate(gui->GetMessageBox().m_prefabPath)) return false;
  MessageBox& box = gui->GetMessageBox();
  engine::Ref<IngameUI> self(this);
  // A level that failed while being set up may not have joined its quit action yet: then the
  // play scene's root goes home itself.
  box.m_OnOk = [self] {
    // The box can outlive this component, so the reference is tested when OK is pressed.
    if (!self) return;
    if (self->onQuit.HasSubscribers()) {
      self->ReturnHome();
    } else if (engine::Ref<Game> game = self->world().FindObjectOfType<Game>()) {
      game->Quit();
    }
  };
  box.Show("This level cannot be played", why);
  return true;
}

}  // namespace pivot
