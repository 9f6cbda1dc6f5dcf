/*
 * Plays one main voice and a list of one-shot voices on the mixer of the world's AudioOutput. The
 * settings live in the source and the mixer is looked up afresh on each use, so the setters also
 * work without an output and reach running voices when there is one. Play and PlayOneShot get
 * their mixer through MixerToStart, while the other calls use the silent MixerIfAny. startSeconds_
 * is the position waiting for the next Play, and paused_ records that voice_ was paused through
 * this source.
 */
#include "engine/audio/AudioSource.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioOutput.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace engine {

namespace {

// NaN would pass through std::clamp, so non-finite values are caught first; infinity also becomes
// 0, not 1.
float ClampVolume(float volume) { return std::isfinite(volume) ? std::clamp(volume, 0.0f, 1.0f) : 0.0f; }

float ClampPitch(float pitch) { return std::isfinite(pitch) ? std::clamp(pitch, 0.0f, AudioMixer::kMaxPitch) : 1.0f; }

}  // namespace

// Applies the limits of SetVolume and SetPitch to the stored settings alone, since no voice exists
// yet to update.
AudioSource::AudioSource(AudioSourceSettings settings) : settings_(std::move(settings)) {
  settings_.volume = ClampVolume(settings_.volume);
  settings_.pitch = ClampPitch(settings_.pitch);
}

void AudioSource::SetClip(AudioClipPtr clip) {
  if (clip == settings_.clip) return;
  StopMainVoice();
  // The pending start time was clamped to the old clip's length and means nothing for the new one.
  startSeconds_ = 0;
  settings_.clip = std::move(clip);
}

void AudioSource::SetVolume(float volume) {
  settings_.volume = ClampVolume(volume);
  if (AudioMixer* mixer = MixerIfAny()) {
    mixer->SetVolume(voice_, settings_.volume);
    // Each one-shot keeps its own scale, so its volume can be worked out again: a shot with scale
    // 0.5 goes from 0.5 to 0.2 when the source drops from 1 to 0.4.
    for (const OneShot& shot : oneShots_) mixer->SetVolume(shot.voice, settings_.volume * shot.volumeScale);
  }
}

void AudioSource::SetPitch(float pitch) {
  settings_.pitch = ClampPitch(pitch);
  if (AudioMixer* mixer = MixerIfAny()) {
    mixer->SetPitch(voice_, settings_.pitch);
    for (const OneShot& shot : oneShots_) mixer->SetPitch(shot.voice, settings_.pitch);
  }
}

void AudioSource::SetLoop(bool loop) {
  settings_.loop = loop;
  if (AudioMixer* mixer = MixerIfAny()) mixer->SetLoop(voice_, loop);
}

AudioMixer* AudioSource::MixerToStart(bool hasClip, const char* withoutClip) {
  if (!hasClip) {
    Log::Warning("AudioSource on '" + name() + "': " + withoutClip);
    return nullptr;
  }
  if (!isActiveAndEnabled()) {
    Log::Warning("AudioSource on '" + name() +
                 "': cannot play while the component is disabled or its node inactive; enable it first");
    return nullptr;
  }
  return Mixer();
}

void AudioSource::Play() {
  AudioMixer* mixer = MixerToStart(settings_.clip != nullptr, "Play was called without a clip; set a clip first");
  if (!mixer) return;
  // voice_ is overwritten below, so the old voice must be stopped while its handle is still known.
  mixer->Stop(voice_);
  VoiceParams params = MainVoiceParams();
  // Converts seconds to frames at the clip's own rate: 1.5 s of a 44100 Hz clip is frame 66150.
  params.startFrame = startSeconds_ * settings_.clip->sampleRate();
  voice_ = mixer->Play(settings_.clip, params);
  paused_ = false;
  startSeconds_ = 0;
}

void AudioSource::Stop() {
  StopMainVoice();
  startSeconds_ = 0;
  AudioMixer* mixer = MixerIfAny();
  if (mixer)
    for (const OneShot& shot : oneShots_) mixer->Stop(shot.voice);
  oneShots_.clear();
}

void AudioSource::Pause() {
  AudioMixer* mixer = MixerIfAny();
  // paused_ is set only for an active voice, which lets UnPause rely on the flag alone.
  if (!mixer || !mixer->IsActive(voice_)) return;
  mixer->SetPaused(voice_, true);
  paused_ = true;
}

void AudioSource::UnPause() {
  AudioMixer* mixer = MixerIfAny();
  if (!mixer || !paused_) return;
  mixer->SetPaused(voice_, false);
  paused_ = false;
}

bool AudioSource::isPlaying() const {
  const AudioMixer* mixer = MixerIfAny();
  return mixer && !paused_ && mixer->IsPlaying(voice_);
}

void AudioSource::PlayOneShot(AudioClipPtr clip, float volumeScale) {
  AudioMixer* mixer =
      MixerToStart(clip != nullptr, "PlayOneShot was called without a clip; pass the clip to play");
  if (!mixer) return;
  // Apart from Stop, this is where one-shots that ended by themselves leave the list, which keeps
  // it from growing with each shot.
  ForgetEndedOneShots(*mixer);
  const float scale = std::isfinite(volumeScale) ? std::max(volumeScale, 0.0f) : 0.0f;
  VoiceParams params;
  params.volume = settings_.volume * scale;
  params.pitch = settings_.pitch;
  oneShots_.push_back({mixer->Play(std::move(clip), params), scale});
}

double AudioSource::time() const {
  if (!settings_.clip) return 0;
  if (const AudioMixer* mixer = MixerIfAny())
    if (auto frame = mixer->Position(voice_)) return *frame / settings_.clip->sampleRate();
  return startSeconds_;
}

void AudioSource::SetTime(double seconds) {
  if (!settings_.clip) return;
  const double clamped = std::isfinite(seconds) ? std::clamp(seconds, 0.0, settings_.clip->lengthSeconds()) : 0.0;
  AudioMixer* mixer = MixerIfAny();
  // An active voice, paused or not, is moved directly; otherwise the time waits in startSeconds_
  // for Play, which uses it once and resets it.
  if (mixer && mixer->IsActive(voice_))
    mixer->SetPosition(voice_, clamped * settings_.clip->sampleRate());
  else
    startSeconds_ = clamped;
}

void AudioSource::OnEnable() {
  if (settings_.playOnAwake && settings_.clip) Play();
}

void AudioSource::OnDisable() { Stop(); }

void AudioSource::OnDestroy() { Stop(); }

AudioMixer* AudioSource::Mixer() {
  if (AudioMixer* mixer = MixerIfAny()) return mixer;
  if (!warnedNoOutput_) {
    warnedNoOutput_ = true;
    Log::Warning("AudioSource on '" + name() +
                 "': the world has no AudioOutput, so nothing plays; the platform adds one when the Engine "
                 "starts (tests add a HeadlessAudioOutput)");
  }
  return nullptr;
}

// Never caches the pointer, so an output added to or removed from the world later is noticed at
// the next call.
AudioMixer* AudioSource::MixerIfAny() const {
  AudioOutput* output = world().FindService<AudioOutput>();
  return output ? &output->mixer() : nullptr;
}

void AudioSource::StopMainVoice() {
  if (AudioMixer* mixer = MixerIfAny()) mixer->Stop(voice_);
  voice_ = kNoVoice;
  paused_ = false;
}

void AudioSource::ForgetEndedOneShots(AudioMixer& mixer) {
  std::erase_if(oneShots_, [&](const OneShot& shot) { return !mixer.IsActive(shot.voice); });
}

VoiceParams AudioSource::MainVoiceParams() const {
  VoiceParams params;
  params.volume = settings_.volume;
  params.pitch = settings_.pitch;
  params.loop = settings_.loop;
  return params;
}

}  // namespace engine
