/*
 * Turns the player's records into the ending's label texts and leads the button, the keys and the
 * gamepad to one way home. ShowRecords fills whatever labels the layout supplied, while Update
 * polls for input once the guard time has passed. Every press ends in OnReturnHomeClicked, where
 * ClaimAction decides whether it still counts.
 */
#include "game/ui/GameCompleteDialog.h"

#include <cmath>

#include "engine/core/World.h"
#include "engine/runtime/Engine.h"
#include "game/ui/IngameUI.h"

namespace pivot {

std::string GameCompleteDialog::LevelText(int level) { return "Level " + std::to_string(level); }

std::string GameCompleteDialog::BestText(const UserData::LevelBest& best) {
  const std::string percent = std::to_string(best.percent) + "%";
  return best.won ? "\u2713 " + percent : percent;
}

std::string GameCompleteDialog::LevelsWonText(const GameRecords& records) {
  return std::to_string(records.levelsWon) + " of " + std::to_string(UserData::MAX_LEVEL) + " levels won";
}

std::string GameCompleteDialog::AccuracyText(const GameRecords& records) {
  if (!records.averageAccuracyMs) return "No accuracy measured yet";
  // Rounds to the nearest whole number, so 22.6 is shown as 23 ms.
  const long ms = std::lround(*records.averageAccuracyMs);
  return "Average accuracy: " + std::to_string(ms) + " ms";
}

void GameCompleteDialog::ShowRecords(const GameRecords& records) {
  // Stops at the shorter of the two lists, so a layout with fewer rows than there are levels stays
  // in range.
  for (size_t level = 0; level < rows.size() && level < records.levels.size(); ++level) {
    const RecordRow& row = rows[level];
    if (row.level) row.level->SetText(LevelText(static_cast<int>(level)));
    if (row.best) row.best->SetText(BestText(records.levels[level]));
  }
  if (lbLevelsWon) lbLevelsWon->SetText(LevelsWonText(records));
  if (lbAccuracy) lbAccuracy->SetText(AccuracyText(records));
}

void GameCompleteDialog::OnReturnHomeClicked() {
  // The controller is tested first, so that a missing one does not use up the claim.
  if (ingameController && ClaimAction("Home")) ingameController->OnHomeClicked();
}

void GameCompleteDialog::OnEnable() {
  DialogController::OnEnable();
  m_shownSeconds = 0;
}

void GameCompleteDialog::Update() {
  // Tested before this frame's time is added, so the frame that crosses the limit still ignores
  // input: at 0.4 s a step of 0.2 s gives 0.6 s, and keys count from the next frame.
  const bool guarded = m_shownSeconds < kKeyGuardSeconds;
  m_shownSeconds += world().deltaTime();
  if (guarded) return;
  engine::Engine* running = engine::Engine::TryCurrent();
  if (!running) return;
  const engine::Input& input = running->input();
  for (engine::KeyCode key : {kEnter, kKeypadEnter, kSpace, kEscape}) {
    if (!input.GetKeyDown(key)) continue;
    OnReturnHomeClicked();
    return;
  }
  // The gamepad's A presses the one button, B goes back: both lead home.
  for (engine::GamepadButton button : {engine::GamepadButton::A, engine::GamepadButton::B}) {
    if (!input.GetGamepadButtonDown(button)) continue;
    OnReturnHomeClicked();
    return;
  }
}

}  // namespace pivot
