#pragma once
// A component that plays audio clips through the world's AudioOutput.
//
// One main voice plays `clip` (Play/Stop/Pause/UnPause, isPlaying, time) with the source's volume,
// pitch and loop, which also apply live while it plays. PlayOneShot adds fire-and-forget voices on
// top that do not affect the main one; Stop ends those too. Disabling or destroying the component
// (or deactivating its node) stops everything it plays. With playOnAwake the clip starts whenever
// the component becomes enabled and active.
//
// Without an AudioOutput in the world (a tool, a test without a platform) playing logs one warning
// per source and stays silent.

#include <cstdint>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixer.h"
#include "engine/core/Component.h"

namespace engine {

class AudioOutput;

// Initial values, so that a source built outside a scene (whose Awake and OnEnable run inside
// AddComponent) can already play on awake.
struct AudioSourceSettings {
  AudioClipPtr clip;
  float volume = 1.0f;
  float pitch = 1.0f;
  bool loop = false;
  bool playOnAwake = false;
};

class AudioSource : public Component {
 public:
  AudioSource() = default;
  explicit AudioSource(AudioSourceSettings settings);

  const AudioClipPtr& clip() const { return settings_.clip; }
  // Changing the clip stops the main voice (the next Play starts the new clip).
  void SetClip(AudioClipPtr clip);
  float volume() const { return settings_.volume; }
  // Clamped to [0, 1].
  void SetVolume(float volume);
  float pitch() const { return settings_.pitch; }
  // Clamped to [0, AudioMixer::kMaxPitch]; 2 plays twice as fast and an octave up.
  void SetPitch(float pitch);
  bool loop() const { return settings_.loop; }
  void SetLoop(bool loop);
  bool playOnAwake() const { return settings_.playOnAwake; }
  void SetPlayOnAwake(bool playOnAwake) { settings_.playOnAwake = playOnAwake; }

  // Starts the clip from the beginning (or from the time set with SetTime while stopped),
  // restarting it if it was playing or paused.
  void Play();
  void Stop();
  // Holds the main voice in place; UnPause resumes it there. Both do nothing when not playing.
  void Pause();
  void UnPause();
  // True while the main voice plays: false when stopped, paused, or after a clip without loop ended.
  bool isPlaying() const;

  // Plays `clip` once at volume * volumeScale alongside whatever else this source plays.
  void PlayOneShot(AudioClipPtr clip, float volumeScale = 1.0f);

  // Position of the main voice in seconds of its clip; 0 when stopped (or the time set to start at).
  double time() const;
  // Moves the main voice, or sets where the next Play starts when stopped. Clamped to the clip.
  void SetTime(double seconds);

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  struct OneShot {
    VoiceId voice;
    float volumeScale;
  };

  // The mixer of the world's output, or null after warning (once) that there is none.
  AudioMixer* Mixer();
  // The mixer to start a voice on, or null after the warning when there is no clip to play or
  // the component cannot play now.
  AudioMixer* MixerToStart(bool hasClip, const char* withoutClip);
  AudioMixer* MixerIfAny() const;
  void StopMainVoice();
  void ForgetEndedOneShots(AudioMixer& mixer);
  VoiceParams MainVoiceParams() const;

  AudioSourceSettings settings_;
  VoiceId voice_ = kNoVoice;
  bool paused_ = false;
  double startSeconds_ = 0;
  std::vector<OneShot> oneShots_;
  bool warnedNoOutput_ = false;
};

}  // namespace engine
