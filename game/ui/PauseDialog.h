#pragma once
// PauseDialog: the play scene's pause panel, with the music and sound switches, a continue
// (close) button and the way home.
//
// Opening it during play really pauses the game through the same path as the application
// losing focus: every component hears the application pause (the music clock pauses the music
// through the bridge), the music clock stands still (its DSP origin moves with the DSP clock
// while the dialog is open, so the song position does not advance), the play states stop taking
// taps and the dots stay where they are. When the dialog has closed the game continues exactly in
// step. Outside the play state (count-in loading, failed, won) the dialog does not open.
//
// The switches act at once on UserData and on the running music (SoundSettings): the home
// canvas that the options dialog talks to does not exist in the play scene.

#include "game/ui/SwitchesDialog.h"

namespace pivot {

class Game;
class IngameUI;

class PauseDialog : public SwitchesDialog {
 public:
  engine::Ref<IngameUI> ingameController;  // set by the layout: the way home

  // Opens (and pauses the game) only while a level is being played; 0 without effect otherwise.
  float Open(bool withAnimation = true) override;
  float Close(bool withAnimation = true) override;
  // Esc: opens the dialog during play, closes it when open.
  void Toggle();
  // Closes, then goes home once the closing clip has run (the game is not resumed).
  void OnHomeClicked();

  void OnMusicToggleClicked() override;
  void OnSoundToggleClicked() override;

  bool gamePaused() const { return m_paused; }

 protected:
  void Update() override;
  void OnDisable() override;

 private:
  bool CanPause() const;
  void PauseGame();
  void ResumeGame();
  void HoldMusicClock();

  engine::Ref<Game> m_game;
  bool m_paused = false;
  bool m_resumeWhenClosed = false;
  bool m_clockWasRunning = false;
  double m_lastDsp = 0;
};

}  // namespace pivot
