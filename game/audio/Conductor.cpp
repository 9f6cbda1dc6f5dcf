/*
 * Runs the music clock against the audio output's DSP time. Initialize checks the song and starts
 * loading its music; the loaded callback sets up the clock and only then lets Update move it.
 * StartMusic takes the reference time and starts the countdown routine, which follows the beats
 * that Update counts. While a count-in after a pause is running, it takes over Update and holds
 * the position still until the music plays again.
 */
#include "game/audio/Conductor.h"

#include <cmath>

#include "engine/audio/AudioOutput.h"
#include "engine/core/Log.h"
#include "game/audio/LowLatencyAudio.h"

namespace pivot {

using engine::Log;

bool Conductor::CanDriveClock(const ClipData* clip, std::string* why) {
  if (!clip) {
    *why = "the level has no song data";
    return false;
  }
  if (clip->bpmExact < 0 || !std::isfinite(clip->bpmExact)) {
    *why = "the song '" + clip->clipname + "' has bpmExact " + std::to_string(clip->bpmExact) +
           "; leave it out or give a positive tempo";
    return false;
  }
  // A bpm of 0 passes when the song has an exact tempo, because the crotchet is then taken from
  // that.
  if (clip->bpm <= 0 && !clip->HasExactTempo()) {
    *why = "the song '" + clip->clipname + "' has bpm " + std::to_string(clip->bpm) +
           "; a song needs a positive tempo";
    return false;
  }
  // Written as a negation so that NaN is refused too; DspAt divides by this value.
  if (!(clip->multiplier > 0)) {
    *why = "the song '" + clip->clipname + "' has tempo multiplier " + std::to_string(clip->multiplier) +
           "; it must be positive (1 plays the song as recorded)";
    return false;
  }
  return true;
}

void Conductor::Fail(const std::string& error) {
  loadError_ = error;
  Log::Error("The music clock cannot start: " + error);
  onLoadFailed.Raise(error);
}

bool Conductor::Initialize(const GameData& data) {
  // Keeps Update from moving the clock until the new song's music has loaded.
  isInitialized = false;
  audio = LowLatencyAudio::Instance(world());
  clipData = data.clipData;
  std::string why;
  if (!CanDriveClock(clipData.get(), &why)) {
    Fail(why);
    return false;
  }
  LoadMusic();
  return true;
}

void Conductor::LoadMusic() {
  const std::string path = "bgm/" + clipData->clipname + ".mp3";
  engine::Ref<Conductor> self(this);  // the play scene may be gone before the load finishes
  audio->LoadStreamingAssetMusic(
      path, [self] { if (self) self->OnMusicLoaded(); },
      [self](const std::string& error) { if (self) self->Fail(error); });
}

void Conductor::OnMusicLoaded() {
  InitializeSoundSetting();
  isInitialized = true;
  OnInitialized.Raise();
}

void Conductor::InitializeSoundSetting() {
  clock_.SetSong(*clipData);
  audio->SetTempo(clipData->multiplier);
  audio->SetPlaybackLoop(false);
}

double Conductor::CurrentDspTime() const {
  auto* output = world().FindService<engine::AudioOutput>();
  // With no audio output the time stands at 0, and so does the clock.
  return output ? output->dspTime() : 0.0;
}

float Conductor::PositionAtDsp(double dsp) const {
  return clock_.PositionAt(dsp, clipData ? clipData->multiplier : 1.f);
}

double Conductor::DspAtPosition(float position) const {
  return clock_.DspAt(position, clipData ? clipData->multiplier : 1.f);
}

void Conductor::StartMusic() {
  clock_.dspMusicTime = CurrentDspTime();
  StartRoutine(Countdown());
}

// From a count of 0, the first beat is counted just past position 0 and the fifth just past four
// crotchets. At a crotchet of 0.5 the second wait thus ends once the position passes 2.0. Beats
// are counted only while Update moves the clock, so a pause prolongs that wait.
engine::Routine Conductor::Countdown() {
  OnReady();
  while (CurrentDspTime() < clock_.dspMusicTime) co_await engine::NextFrame();
  PlayMusic();
  while (clock_.beatCount <= 4) co_await engine::NextFrame();
  OnPlay();
  co_await engine::NextFrame();
  OnFinished();
}

void Conductor::PlayMusic() {
  if (audio) audio->PlayMusic();
}

void Conductor::PauseMusic() {
  if (audio) audio->PauseMusic();
}

void Conductor::pause() {
  PauseMusic();
  isPlaying = false;
}

void Conductor::resume() {
  PlayMusic();
  isPlaying = true;
}

void Conductor::Mute() {
  if (audio) audio->SetVolumeMusic(0.001f);
}

void Conductor::UnMute() {
  if (audio) audio->SetVolumeMusic(1.0f);
}

void Conductor::ResumeAfterCountIn(int beats, std::function<void()> over) {
  isPlaying = false;
  const double now = CurrentDspTime();
  countIn_ = ResumeCountIn::Start(now, beats, clock_.crotchet, clipData ? clipData->multiplier : 1.0f,
                                  clock_.songPosition);
  countInHeldTo_ = now;
  countInOver_ = std::move(over);
}

// Drops the callback uncalled and leaves isPlaying false, so the music stays stopped until
// something else resumes it.
void Conductor::CancelCountIn() {
  countIn_.reset();
  countInOver_ = nullptr;
}

void Conductor::StepCountIn(double dspNow) {
  // Moves the start reference on by the time since the last step: from 100.00 to 100.02 it shifts
  // by 0.02, so elapsed time does not grow.
  PostponeStart(dspNow - countInHeldTo_);  // the position stands still
  countInHeldTo_ = dspNow;
  // More than one only after a frame over a beat long.
  while (countIn_->TakeDueClick(dspNow)) onCountInBeat.Raise(this);
  if (!countIn_->IsOver(dspNow)) return;
  countIn_.reset();
  isPlaying = true;
  PlayMusic();
  // Taken out of the member before the call, so the callback can start or cancel a count-in
  // without destroying itself while it runs.
  std::function<void()> over = std::move(countInOver_);
  countInOver_ = nullptr;
  if (over) over();
}

void Conductor::Update() {
  if (countIn_) {
    StepCountIn(CurrentDspTime());
    return;
  }
  if (!isInitialized || !isPlaying) return;
  // The position moves first, as the beat and bar checks below compare against it.
  clock_.MoveTo(CurrentDspTime(), clipData->multiplier);
  if (clock_.CountBeatIfDue()) OnBeat();  // beat subscribers see the new count
  if (clock_.BarIsDue()) {
    OnBar();  // bar subscribers see the count from before this bar
    clock_.CountBar();
  }
}

void Conductor::OnApplicationPause(bool paused) {
  Log::Info("Application Paused");
  // isPlaying is left as it is here, so the return to the application gets past this check and
  // restarts the music. Music stopped by pause() or waiting on a count-in stays stopped.
  if (!isPlaying) return;
  if (paused) {
    PauseMusic();
  } else {
    PlayMusic();
  }
}

}  // namespace pivot
