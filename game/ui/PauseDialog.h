#pragma once
// PauseDialog: the play scene's pause panel, with the music and sound switches, a continue
// (close) button and the way home.
//
// Opening it during play really pauses the game through the same path as the application
// losing focus: every component hears the application pause (the music clock pauses the music
// through the bridge), the music clock stands still (its DSP origin moves with the DSP clock
// while the dialog is open, so the song position does not advance), the play states stop taking
// taps and the dots stay where they are. When the dialog has closed, the music clock counts in two
// beats at the song's tempo (a tick on each, the dots still, no taps taken), then the music, the
// dots and the taps go on together from where they were paused. Outside the play state (loading,
// failed, won) the dialog does not open.
//
// Losing the focus during play opens the dialog too (also during a resume's count-in, which
// stops); the game then stays paused, whenever the focus comes back, until the player continues.
//
// The switches act at once on UserData and on the running music (SoundSettings): the home
// canvas that the options dialog talks to does not exist in the play scene.

#include "game/ui/SwitchesDialog.h"

namespace pivot {

class Conductor;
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
  // The application lost (true) or regained (false) the focus: a loss during play opens the
  // dialog, without telling the components again (the engine has told them).
  void OnFocusChanged(bool lost);
  // Closes, then goes home once the closing clip has run (the game is not resumed).
  void OnHomeClicked();

  void OnMusicToggleClicked() override;
  void OnSoundToggleClicked() override;

  bool gamePaused() const { return m_paused; }

  // The beats of the count-in before the game goes on, and the sound effect of its clicks (the
  // short bright tick).
  static constexpr int kCountInBeats = 2;
  static constexpr int kCountInClick = 0;

 protected:
  void Update() override;
  void OnDisable() override;

 private:
  bool CanPause() const;
  void PauseGame(bool tellComponents);
  void ResumeGame();
  void HoldMusicClock();
  void TellApplicationPause(bool paused);
  void PlayCountInClick(Conductor* clock);

  engine::Ref<Game> m_game;
  bool m_paused = false;
  bool m_resumeWhenClosed = false;
  bool m_clockWasRunning = false;
  bool m_focusLost = false;
  bool m_tellingComponents = false;  // our own application pause, not a focus change
  double m_lastDsp = 0;
};

}  // namespace pivot
