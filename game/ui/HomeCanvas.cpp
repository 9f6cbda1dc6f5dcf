/*
 * Turns what the player does on the home screen (clicks, the back key, files dropped on the
 * window) into raised events or into opening and closing the screen's dialogs. The layout builder
 * fills in the references before it activates the canvas, so OnEnable can already bring the
 * continue button and the level list up to date from UserData. Each reference is tested before
 * use, so a canvas built without one of these parts skips that part's action.
 */
#include "game/ui/HomeCanvas.h"

#include "engine/runtime/Engine.h"
#include "game/audio/SoundSettings.h"
#include "game/base/UserData.h"
#include "game/ui/CalibrationDialog.h"
#include "game/ui/MessageBoxDialog.h"
#include "game/ui/MySongsScreen.h"
#include "game/ui/OptionDialog.h"

namespace pivot {

void HomeCanvas::OnEnable() {
  ShowContinueButton(UserData::GetInstance().MaxLevel() > 0);
  RefreshLevelList();
}

void HomeCanvas::RefreshLevelList() {
  if (levelList) levelList->SetOptions(LevelRows());
}

namespace {
constexpr const char* kSeparator = " \u00B7 ";
}  // namespace

std::string HomeCanvas::LevelRowText(const LevelEntry& entry, const UserData::LevelBest& best) {
  std::string row = best.won ? std::string(kWonMark) + " " : "";
  row += LevelCatalogue::WorldName(entry.world) + kSeparator;
  row += entry.caption.empty() ? "Level " + std::to_string(entry.level)
                               : std::to_string(entry.level) + " " + entry.caption;
  // A level at 0 percent and not won ends here with its name alone; a won one goes on whatever its
  // percentage.
  if (best.percent <= 0 && !best.won) return row;
  row += kSeparator + std::to_string(best.percent) + "%";
  // The offset is optional: a win without one ends at the percentage, and a level not yet won
  // shows none even if one is stored.
  if (best.won && best.accuracyMs) row += kSeparator + std::to_string(*best.accuracyMs) + " ms";
  return row;
}

std::vector<std::string> HomeCanvas::LevelRows() {
  const UserData& user = UserData::GetInstance();
  std::vector<std::string> rows;
  // OnPlayClick raises a row's position as the level number, while the record is looked up by
  // entry.level, so the two agree only if the catalogue lists the levels in order from 0.
  for (const LevelEntry& entry : LevelCatalogue::Read()) rows.push_back(LevelRowText(entry, user.BestOf(entry.level)));
  return rows;
}

void HomeCanvas::ShowContinueButton(bool show) {
  if (btnResume) btnResume->node().SetActive(show);
}

void HomeCanvas::OnPlayClick(engine::Dropdown* levels) {
  // A missing list or a negative value raises nothing, so listeners get an index of 0 or more.
  if (!levels || levels->value() < 0) return;
  onPlayClick.Raise(levels->value());
}

void HomeCanvas::showOptionScreen(bool show) {
  if (!optionDialog) return;
  if (show) {
    optionDialog->Open();
  } else if (optionDialog->node().activeSelf()) {
    optionDialog->Close();
  }
}

void HomeCanvas::OnCalibrateClick() {
  if (calibrationDialog && !calibrationDialog->isOpen()) calibrationDialog->Open();
}

void HomeCanvas::OnMySongsClick() {
  if (mySongs) mySongs->Open();
}

void HomeCanvas::OnFileDropped(const std::string& path) {
  if (!mySongs) return;
  // Opened only if closed: with three files dropped in one frame, the first opens the screen and
  // the other two go straight to StartMake.
  if (!mySongs->isOpen()) mySongs->Open();
  mySongs->StartMake(path);
}

void HomeCanvas::Update() {
  engine::Engine* running = engine::Engine::TryCurrent();
  if (!running) return;
  // Every file dropped is made, one after another (My songs queues them).
  for (const std::string& path : running->input().droppedFiles()) OnFileDropped(path);
}

void HomeCanvas::ToggleMusic(bool on) { SoundSettings::SetMusicOn(on); }
void HomeCanvas::ToggleSound(bool on) { SoundSettings::SetSoundOn(on); }

void HomeCanvas::OnBackKey() {
  // One press acts on the first open thing in this order. Calibration comes before the options
  // because it opens over them: the first Esc closes calibration, the next one the options.
  if (levelList && levelList->isExpanded()) {
    levelList->Hide();
  } else if (calibrationDialog && calibrationDialog->isOpen()) {
    calibrationDialog->Close();
  } else if (optionDialog && optionDialog->node().activeSelf()) {
    showOptionScreen(false);
  } else if (mySongs && mySongs->isOpen()) {
    mySongs->OnBackKey();
  } else if (quitDialog && quitDialog->node().activeSelf()) {
    quitDialog->OnCancelClicked();
  } else if (quitDialog) {
    quitDialog->ShowMessage("Quit Pivot?", "Your progress is kept for next time.", "Quit",
                            [] {
                              if (engine::Engine* running = engine::Engine::TryCurrent()) running->Quit();
                            },
                            nullptr);
  }
}

}  // namespace pivot
