#pragma once
// Conductor: the music clock of the play scene. It has the bridge load the song and set its tempo,
// tells the game root once the music is loaded, runs the count-in ("ready", "play", "finished"),
// and every frame derives the song position from the audio DSP clock (never from summed frame
// times), raising at most one beat and one bar per frame.
//
// The arithmetic lives in its BeatClock, of which the Conductor is the only writer: others read
// it through the views below and change it only through the few named operations (a landed
// switch, the pause dialog's hold and the count-in that ends it).

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Routine.h"
#include "game/audio/BeatClock.h"
#include "game/audio/ResumeCountIn.h"
#include "game/level/ClipData.h"
#include "game/level/GameData.h"

namespace pivot {

class LowLatencyAudio;

namespace testing_support {
struct ConductorTestAccess;
}

class Conductor : public engine::Component {
 public:
  engine::Event<Conductor*> onBeat, onReady, onPlay, onBar, onFinished;
  // A beat of the count-in that resumes a held clock, raised in the first update at or after
  // the beat's moment on the DSP clock; its subscriber plays the click.
  engine::Event<Conductor*> onCountInBeat;
  engine::Event<> OnInitialized;
  // The song could not be loaded, or its data cannot drive a clock; the text says why. The play
  // scene shows it and offers the way home.
  engine::Event<const std::string&> onLoadFailed;

  // Prepares the clock for the level and starts loading the music. Song data that cannot drive a
  // clock (bpm or multiplier not positive, no data) is refused: false, with the reason in
  // loadError() and onLoadFailed raised.
  bool Initialize(const GameData& data);
  void LoadMusic();
  void OnMusicLoaded();
  void InitializeSoundSetting();
  void StartMusic();
  void PlayMusic();
  void PauseMusic();
  void pause();
  void resume();
  void Mute();
  void UnMute();
  void ResetCalibrationValue() { clock_.calibrationTime = BeatClock::kCalibration; }

  // --- what others may change, each through its one door ----------------------------------
  // The pivot landed a switch now, after sweeping `sweptHalfTurns` half-turns at game speed
  // `speed`: the latest hit is taken at the song position and the sweep reference moves on to
  // the ideal moment of the beat. The dots' only write to the clock.
  void RecordHit(float sweptHalfTurns, float speed) { clock_.RecordHit(sweptHalfTurns, speed); }
  // The same for a switch judged at the song position the tap was pressed at.
  void RecordHitAt(float pressPosition, float sweptHalfTurns, float speed) {
    clock_.RecordHitAt(pressPosition, sweptHalfTurns, speed);
  }
  // Stops or restarts the clock alone, leaving the music as it is (the pause dialog stops the
  // music through the application pause).
  void SetRunning(bool running) { isPlaying = running; }
  // The player's visual offset on this device, in seconds (positive: the picture is seen late).
  void SetVisualOffsetSeconds(double seconds) { visualOffsetSeconds_ = seconds; }
  double VisualOffsetSeconds() const { return visualOffsetSeconds_; }
  // Moves the start reference later by `seconds`, so that the song position stands still while
  // that much DSP time passes (the pause dialog does this every frame it is shown).
  void PostponeStart(double seconds) { clock_.dspMusicTime += seconds; }
  // Ends a hold with a count-in of `beats` beats at the song's tempo (see ResumeCountIn): the
  // clock keeps itself held from now on, onCountInBeat comes on each beat of the count-in, and in the
  // first update at or after its end the clock runs again, the music plays and `over` is
  // called. The song position stands still through that update and moves on from the next one,
  // from where it was held. A count-in already running starts again.
  void ResumeAfterCountIn(int beats, std::function<void()> over);
  // Stops a running count-in where it is: the clock stays held (not running), the music silent,
  // and its `over` is never called. Without a count-in, nothing.
  void CancelCountIn();
  bool IsCountingIn() const { return countIn_.has_value(); }

  void OnBeat() { onBeat.Raise(this); }
  void OnBar() { onBar.Raise(this); }
  void OnReady() { onReady.Raise(this); }
  void OnPlay() { onPlay.Raise(this); }
  void OnFinished() { onFinished.Raise(this); }

  // --- read-only views ----------------------------------------------------------------------
  float Crotchet() const { return clock_.crotchet; }
  float Position() const { return clock_.songPosition; }
  // The song position the picture is drawn at: the position plus the visual offset (at the
  // song's tempo), so that a picture the player sees late is drawn that much ahead. Only what is
  // drawn reads it; taps are judged on Position and their press moments.
  float DrawnPosition() const {
    return clock_.songPosition + static_cast<float>(visualOffsetSeconds_) * (clipData ? clipData->multiplier : 1.f);
  }
  double DspTime() const { return clock_.dspMusicTime; }
  float CalibrationTime() const { return clock_.calibrationTime; }
  float Deltasongpos() const { return clock_.deltasongpos; }
  int BeatCount() const { return clock_.beatCount; }
  int BarCount() const { return clock_.barCount; }
  float LastHitPosition() const { return clock_.lastHitPosition; }
  // The song position at a DSP clock reading (a tap's press moment), and back.
  float PositionAtDsp(double dsp) const;
  double DspAtPosition(float position) const;
  float ActualLastHit() const { return clock_.ActualLastHit; }
  // The whole of the clock's arithmetic state, for the few readers that need more than the above.
  const BeatClock& Clock() const { return clock_; }
  bool IsPlaying() const { return isPlaying; }
  bool IsInitialized() const { return isInitialized; }
  // The running level's song data; none before Initialize.
  const ClipData* SongData() const { return clipData.get(); }
  const std::string& loadError() const { return loadError_; }

  // Song data that can drive the clock; otherwise false with the reason.
  static bool CanDriveClock(const ClipData* clip, std::string* why);

 protected:
  void Update() override;
  void OnApplicationPause(bool paused) override;

 private:
  friend struct testing_support::ConductorTestAccess;  // tests set up clock states directly

  engine::Routine Countdown();
  void StepCountIn(double dspNow);
  double CurrentDspTime() const;
  void Fail(const std::string& error);

  engine::Ref<LowLatencyAudio> audio;
  bool isPlaying = true;  // the clock advances only while this is set
  BeatClock clock_;       // crotchet, songPosition, dspMusicTime, the beat and bar counts, ...
  std::shared_ptr<const ClipData> clipData;
  bool isInitialized = false;
  std::string loadError_;
  std::optional<ResumeCountIn> countIn_;  // while a held clock counts in
  double countInHeldTo_ = 0;              // the DSP reading the count-in's hold has reached
  std::function<void()> countInOver_;
  double visualOffsetSeconds_ = 0;  // see DrawnPosition
};

}  // namespace pivot
