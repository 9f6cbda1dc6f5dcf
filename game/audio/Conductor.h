#pragma once
// Conductor: the music clock of the play scene. It has the bridge load the song and set its tempo,
// tells the game root once the music is loaded, runs the count-in ("ready", "play", "finished"),
// and every frame derives the song position from the audio DSP clock (never from summed frame
// times), raising at most one beat and one bar per frame.
//
// Arithmetic is single precision where the game's timing rules are: the DSP difference is taken
// in double and narrowed before it is scaled.

#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Routine.h"
#include "game/level/ClipData.h"
#include "game/level/GameData.h"

namespace pivot {

class LowLatencyAudio;

class Conductor : public engine::Component {
 public:
  // --- the clock's state (see the accessors below for the read-only views) ------------------
  engine::Ref<LowLatencyAudio> audio;
  bool isPlaying = true;
  float crotchet = 0;          // seconds per beat
  float songPosition = 0;      // seconds, at the latest update
  double dspMusicTime = 0;     // DSP reading when the music was started
  float calibrationTime = 0;   // subtracted from the position
  float offset = 0;            // the song's addoffset, subtracted from the position
  float deltasongpos = 0;      // how far the position moved at the latest update
  float nextbeattime = 0;
  int beatCount = 0;
  float nextbartime = 0;
  int barCount = 0;
  float crotchetsperbar = 8.0f;
  float lastHitPosition = 0;   // kept by the dots: where the current half-turn is measured from
  float ActualLastHit = 0;     // kept by the dots: the latest successful switch
  std::shared_ptr<const ClipData> clipData;
  bool isInitialized = false;

  engine::Event<Conductor*> onBeat, onReady, onPlay, onBar, onFinished;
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
  void ResetCalibrationValue() { calibrationTime = 0.08f; }

  void OnBeat() { onBeat.Raise(this); }
  void OnBar() { onBar.Raise(this); }
  void OnReady() { onReady.Raise(this); }
  void OnPlay() { onPlay.Raise(this); }
  void OnFinished() { onFinished.Raise(this); }

  float Crotchet() const { return crotchet; }
  float Position() const { return songPosition; }
  double DspTime() const { return dspMusicTime; }
  float CalibrationTime() const { return calibrationTime; }
  float Deltasongpos() const { return deltasongpos; }
  int BeatCount() const { return beatCount; }
  int BarCount() const { return barCount; }
  const std::string& loadError() const { return loadError_; }

  // Song data that can drive the clock; otherwise false with the reason.
  static bool CanDriveClock(const ClipData* clip, std::string* why);

 protected:
  void Update() override;
  void OnApplicationPause(bool paused) override;

 private:
  engine::Routine Countdown();
  double CurrentDspTime() const;
  void Fail(const std::string& error);

  std::string loadError_;
};

}  // namespace pivot
