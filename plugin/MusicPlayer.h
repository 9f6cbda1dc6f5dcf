// The plug-in's one music player: what the thirteen entry points act on.
//
// Main thread: every operation returns at once; LoadMusicFile reads only the file's header (so a
// file that is no MP3 fails there, with the reason on standard error), and the work that takes time
// (decoding, rendering at a new tempo) is handed to the song's render thread. Device thread: fillOutput copies one buffer out
// of the ring (first dropping, for a song played from its start, what would have played since the
// Play call), applies the volume and notices the end of the song.
//
// Order rules: nothing plays before Initialize and LoadMusicFile; Play and Pause without music do
// nothing; volume, tempo and loop may be set at any time and hold for every later song.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "plugin/AudioOutput.h"
#include "plugin/FrameRing.h"
#include "plugin/Playhead.h"
#include "plugin/SongStream.h"
#include "plugin/StreamClock.h"
#include "plugin/TempoRenderer.h"

namespace fmodex {

class MusicPlayer {
 public:
  // Sees every buffer handed to the device, after volume; `firstFrame` counts frames since the output
  // opened. For measurements and tests inside this repository; not reachable through the C entry points.
  using OutputObserver = std::function<void(const float* interleaved, std::size_t frames, uint64_t firstFrame)>;

  // Opens the output the player plays into; the library uses the SDL device (or the null output).
  using OutputOpener = std::function<std::unique_ptr<AudioOutput>(int sampleRate, int bufferFrames, FillCallback fill)>;
  // The steady clock in nanoseconds, which Play calls and device callbacks are placed on.
  using Clock = std::function<int64_t()>;

  static MusicPlayer& instance();

  MusicPlayer() = default;
  // Tests and measurements drive the player with an output and a clock of their own.
  MusicPlayer(OutputOpener openOutput, Clock clock) : openOutput_(std::move(openOutput)), clock_(std::move(clock)) {}
  ~MusicPlayer();
  MusicPlayer(const MusicPlayer&) = delete;
  MusicPlayer& operator=(const MusicPlayer&) = delete;

  void initialize(int sampleRate, int bufferFrames);
  void load(const char* path);
  void play();
  void pause();
  void setVolume(float volume);
  float volume() const { return volume_; }
  void setTempo(double speed, bool keepPitch);
  double positionMs() const;
  uint32_t durationMs() const;
  float progress() const;
  bool loop() const;
  void setLoop(bool loop);
  bool playing() const { return playing_ && songReady(); }

  void setOutputObserver(OutputObserver observer);
  uint64_t framesDelivered() const { return framesDelivered_; }
  // Bytes of decoded audio the song holds (measurements); 0 without a song.
  std::size_t songDecodedBytes() const;
  // The next callback of `frames` frames plays without waiting for the render thread: the ring holds
  // that many frames of the song, or its end, and no restart is pending. True without a song.
  bool renderedAhead(std::size_t frames) const;

 private:
  void fillOutput(float* out, std::size_t frames);
  long long lateStartFrames(int64_t calledAt, uint64_t bufferStart, std::size_t frames) const;
  void applyVolume(float* out, std::size_t frames);
  void finishSong();
  void closeOutput();
  void changeSettings(const TempoSettings& settings);
  bool songReady() const { return song_ != nullptr; }

  OutputOpener openOutput_ = openAudioOutput;
  Clock clock_ = StreamClock::steadyNanos;
  // Main thread. song_ and observer_ change only while the output is locked, because the callback reads them.
  std::unique_ptr<FrameRing> ring_;
  std::unique_ptr<StreamClock> streamClock_;  // device thread; made before the output opens
  std::unique_ptr<AudioOutput> output_;
  std::unique_ptr<SongStream> song_;
  TempoSettings settings_;
  int sampleRate_ = 0;
  int bufferFrames_ = 0;
  OutputObserver observer_;

  std::atomic<float> volume_{1.0f};
  std::atomic<bool> playing_{false};
  std::atomic<bool> ended_{false};
  std::atomic<double> positionFrames_{0.0};  // song position of the last frame sent to the device
  std::atomic<uint64_t> framesDelivered_{0};
  std::atomic<int64_t> playCalledNanos_{0};  // a Play from the song's start not yet heard (steady clock)
  float appliedGain_ = 1.0f;  // device thread: the gain the last buffer ended on
  Playhead playhead_;         // device thread
};

}  // namespace fmodex
