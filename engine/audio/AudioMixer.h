#pragma once
// The software mixer every audio backend shares: it sums the playing voices into a float stereo
// buffer. Each voice plays one clip from a fractional position that advances by
// pitch * clipRate / outputRate per output frame, reading between samples by linear interpolation,
// so a clip at another rate or pitch needs no separate resampling step.
//
// Threads: the frame thread starts, stops and adjusts voices while a backend's audio thread calls
// Mix. One mutex guards the voice list; the frame-thread calls hold it only to change a few fields,
// and Mix holds it for one buffer (a few hundred frames). The audio thread never allocates or frees:
// voices that end are only marked, and the frame thread removes them (and drops their clips) the next
// time it starts or stops a voice, outside the lock.

#include <cstdint>
#include <mutex>
#include <optional>
#include <span>
#include <vector>

#include "engine/audio/AudioClip.h"

namespace engine {

using VoiceId = std::uint64_t;
inline constexpr VoiceId kNoVoice = 0;

struct VoiceParams {
  float volume = 1.0f;     // linear gain, at least 0
  float pitch = 1.0f;      // playback speed factor, 0 to kMaxPitch; 0 holds the voice silent
  bool loop = false;       // wraps to the start at the end instead of ending
  bool paused = false;     // starts held in place
  double startFrame = 0;   // where to start, in clip frames
};

class AudioMixer {
 public:
  static constexpr float kMaxPitch = 16.0f;

  explicit AudioMixer(int outputRate);
  AudioMixer(const AudioMixer&) = delete;
  AudioMixer& operator=(const AudioMixer&) = delete;

  int outputRate() const;
  // For a backend whose device opened at another rate than it asked for.
  void SetOutputRate(int rate);

  // Gain applied to the whole mix (the listener's volume).
  float masterVolume() const;
  void SetMasterVolume(float volume);

  // Starts a voice; kNoVoice when clip is null.
  VoiceId Play(AudioClipPtr clip, const VoiceParams& params = {});
  // Ends a voice at once. Unknown or ended ids are ignored, so callers need not track endings.
  void Stop(VoiceId id);
  void StopAll();

  void SetPaused(VoiceId id, bool paused);
  void SetVolume(VoiceId id, float volume);
  void SetPitch(VoiceId id, float pitch);
  void SetLoop(VoiceId id, bool loop);
  // Moves a voice to a clip frame (clamped to the clip).
  void SetPosition(VoiceId id, double frame);

  // Whether the voice exists and has not ended (it may be paused).
  bool IsActive(VoiceId id) const;
  // Whether the voice exists, has not ended and is not paused.
  bool IsPlaying(VoiceId id) const;
  // The voice's position in clip frames, none once it has ended or was stopped.
  std::optional<double> Position(VoiceId id) const;
  // Voices that have not ended, paused ones included.
  size_t activeVoiceCount() const;

  // Called by the backend: replaces the contents of `stereoOut` (interleaved left/right, an even
  // number of floats) with the mix of every playing voice, then advances the voices by that many
  // frames. A voice that is not looping ends when its position passes its clip's last frame.
  void Mix(std::span<float> stereoOut);

 private:
  struct Voice {
    VoiceId id = kNoVoice;
    AudioClipPtr clip;
    VoiceParams params;
    double position = 0;
    bool ended = false;
  };

  Voice* FindLocked(VoiceId id);
  const Voice* FindLocked(VoiceId id) const;
  // Removes ended voices; returns them so that their clips are released after the lock is dropped.
  std::vector<Voice> TakeEndedLocked();
  void MixVoiceLocked(Voice& voice, std::span<float> stereoOut) const;

  mutable std::mutex mutex_;
  std::vector<Voice> voices_;
  int outputRate_;
  float masterVolume_ = 1.0f;
  VoiceId nextId_ = 1;
};

}  // namespace engine
