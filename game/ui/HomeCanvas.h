#pragma once
// HomeCanvas: the home screen's canvas. It turns the clicks of its controls into callbacks that
// the HomeController joins (new game, continue, play the level chosen in the list), shows the
// continue button once a level has been reached, shows each level's world, caption, won mark and
// best result in the level list (refreshed whenever the canvas comes up), opens and closes the
// options dialog (and the calibration dialog from it), and
// passes the options' switches to SoundSettings, and opens My songs (MySongsScreen); a file
// dropped on the window opens My songs and starts making a level from it. Esc (the back key)
// closes what is open, or asks whether to quit the game.
//
// The references are set by its layout (HomeCanvasLayout).

#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "engine/ui/Button.h"
#include "engine/ui/Dropdown.h"
#include "game/base/UserData.h"
#include "game/level/LevelCatalogue.h"
#include "game/ui/UICanvas.h"

namespace pivot {

class OptionDialog;
class CalibrationDialog;
class MessageBoxDialog;
class MySongsScreen;

class HomeCanvas : public UICanvas {
 public:
  // --- set by the layout ------------------------------------------------------------------
  engine::Ref<engine::Button> btnResume;  // the continue button
  engine::Event<UICanvas*> onNewGameClick, onResumeClick;
  engine::Event<int> onPlayClick;  // the level number chosen
  engine::Ref<engine::Node> m_homePanelRef, m_optionPanelRef;
  engine::Ref<OptionDialog> optionDialog;   // on m_optionPanelRef
  engine::Ref<engine::Dropdown> levelList;  // one entry per level, index = level number
  engine::Ref<MessageBoxDialog> quitDialog;
  engine::Ref<CalibrationDialog> calibrationDialog;  // opened from the options
  engine::Ref<MySongsScreen> mySongs;

  // --- handlers bound to the controls ------------------------------------------------------
  void OnNewGameClick() { onNewGameClick.Raise(this); }
  void OnResumeClick() { onResumeClick.Raise(this); }
  // The play button of the level choice: raises onPlayClick with the list's selected index.
  void OnPlayClick(engine::Dropdown* levels);
  void OnOptionClick() { showOptionScreen(true); }
  void showOptionScreen(bool show);
  // The options' "Calibrate": opens the calibration dialog over the options.
  void OnCalibrateClick();
  void OnMySongsClick();
  // A file dropped on the window: My songs opens and makes a level from it.
  void OnFileDropped(const std::string& path);
  void ToggleMusic(bool on);
  void ToggleSound(bool on);
  // Esc: closes the open level list, calibration, options or My songs (its own parts first), else
  // asks whether to quit.
  void OnBackKey();

  void ShowContinueButton(bool show);
  // Puts each level's record (UserData::BestOf) into the level list's rows.
  void RefreshLevelList();

  // The mark a won level's row starts with (a check mark the game's font has).
  static constexpr const char* kWonMark = "\u2713";
  // One row of the level list: its world, its number and caption ("Dusk \u00B7 3 Quarter Turn";
  // "Level 3" when the level data names no caption), then the most of it reached once played
  // past its start (" \u00B7 45%"); a won level's row starts with the won mark and ends with the
  // best won attempt's mean absolute tap offset when it had taps to measure
  // ("\u2713 Dusk \u00B7 3 Quarter Turn \u00B7 100% \u00B7 12 ms").
  static std::string LevelRowText(const LevelEntry& entry, const UserData::LevelBest& best);
  // The rows of all levels, index = level number, from the level data and UserData's records.
  static std::vector<std::string> LevelRows();

 protected:
  void OnEnable() override;
  void Update() override;
};

}  // namespace pivot
