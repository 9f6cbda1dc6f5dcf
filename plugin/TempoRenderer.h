// Turns the decoded window of a song into output frames at the device rate and the requested speed.
//
// Speed 1 at a matching sample rate is a plain copy: output frame n is song frame n, bit for bit.
// Any other ratio goes through SoundTouch:
//  - tape mode (keepPitch false, what the game asks for): SoundTouch's rate transposer resamples, so
//    speed and pitch change together and song frame p plays at output frame p / speed exactly, with
//    no drift; this is what keeps the game's beat clock, scaled by the same factor, on the music.
//    The transposer's own delay (a few frames, depending on the ratio) is measured once per ratio
//    with an impulse and skipped after each restart, so the first frame out is song frame p.
//  - pitch-keeping mode (keepPitch true): SoundTouch's time stretcher changes the tempo only; beats
//    land within a few milliseconds of p / speed, the overlap-add jitter of the stretcher.
// Every output frame carries the song position it came from, which the player reports as the position.
#pragma once

#include <SoundTouch.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "plugin/DecodedWindow.h"

namespace fmodex {

struct TempoSettings {
  double speed = 1.0;
  bool keepPitch = false;
  bool loop = false;

  bool operator==(const TempoSettings&) const = default;
};

class TempoRenderer {
 public:
  TempoRenderer(int songRate, int outputRate);

  // Measures what `settings` will need (the transposer's delay); slow the first time for each ratio,
  // so the render thread calls it before it holds the output locked for restart().
  void prepare(const TempoSettings& settings);
  // Drops any audio held inside the stretcher and continues from song frame `songPosition`.
  void restart(const TempoSettings& settings, double songPosition);

  // Renders up to `maxFrames` interleaved stereo frames and their song positions. Returns how many;
  // 0 when it waits for the window to hold neededFrame() or has finished. The end of the song is
  // where the window says the song ends (known once the decoder reached it).
  std::size_t render(const DecodedWindow& song, float* out, double* positions, std::size_t maxFrames);
  // The song frame render() reads next: the decoder keeps the window holding it and what follows.
  int64_t neededFrame() const { return static_cast<int64_t>(cursor_); }

  // The end of the song was reached with looping off and every frame has been rendered.
  bool finished() const { return finished_; }
  // Song position of the next frame render() would produce.
  double nextPosition(const DecodedWindow& song) const;
  // Song frames per output frame.
  double step() const { return step_; }

 private:
  std::size_t copyFrames(const DecodedWindow& song, float* out, double* positions, std::size_t maxFrames);
  std::size_t stretchFrames(const DecodedWindow& song, float* out, double* positions, std::size_t maxFrames);
  bool feedStretcher(const DecodedWindow& song);
  bool atSongEnd(const DecodedWindow& song) const;
  double wrapPosition(double position, std::optional<int64_t> songFrames) const;
  void configure(soundtouch::SoundTouch& stretcher, const TempoSettings& settings) const;
  std::size_t measureDelay(const TempoSettings& settings) const;
  void skipDelay();

  int songRate_;
  int outputRate_;
  TempoSettings settings_;
  double step_ = 1.0;
  bool bypass_ = true;
  bool finished_ = false;
  std::size_t cursor_ = 0;          // next song frame to copy or to feed to the stretcher
  double segmentStart_ = 0.0;       // song position of the first output frame since restart
  uint64_t producedSinceRestart_ = 0;
  bool stretcherFlushed_ = false;
  uint64_t outputLimit_ = UINT64_MAX;  // frames after restart that reach the end of the song
  std::size_t delayToSkip_ = 0;        // transposer delay still to drop after the restart
  TempoSettings measuredSettings_;
  std::size_t measuredDelay_ = 0;
  bool delayMeasured_ = false;
  soundtouch::SoundTouch stretcher_;
  std::vector<float> feedBuffer_;
};

}  // namespace fmodex
