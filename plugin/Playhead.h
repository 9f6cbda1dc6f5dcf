// Where the song is on the stream clock, for the device thread: takes each device buffer's frames
// out of the ring so that the song keeps to the stream clock, whatever the render thread does.
//
// A song played from its start begins with a drop (or a lead-in of silence) that the caller works
// out from the Play call (MusicPlayer::lateStartFrames). From then on, a buffer that finds the ring
// without a whole buffer of song (the render thread stalled longer than the ring lasts) gets
// silence, and the frames it should have played are owed: they are dropped unheard as soon as the
// ring holds them, so the song comes back where the stream clock has it instead of staying behind.
// Just after the ring was emptied (a load, a tempo change) nothing is owed: the song waits for a
// whole buffer and is never cut into.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

#include "plugin/FrameRing.h"

namespace fmodex {

class Playhead {
 public:
  struct Buffer {
    bool taken = false;     // frames were taken from the ring; false: the buffer gets silence
    std::size_t lead = 0;   // frames of silence before the song in the buffer
    std::size_t read = 0;   // frames of the song after them
  };

  // Fills one device buffer of `frames` frames from `ring` (`out` holds them interleaved; the caller
  // silences what is not filled). `startLate` comes with the first buffer of a song played from its
  // start: the frames of it due before this buffer (dropped), or, negative, the frames of silence
  // that come first. `lastPart`: the ring holds the song to its end. `position` gets the song
  // position of the last frame taken.
  Buffer fill(FrameRing& ring, float* out, std::size_t frames, std::optional<long long> startLate, bool lastPart,
              double& position);
  // Nothing plays (paused, no song, a restart pending): nothing is owed and nothing falls due.
  void stop();
  // Frames the song is behind the stream clock, to be dropped.
  std::size_t owedFrames() const { return owed_; }

 private:
  Buffer start(FrameRing& ring, float* out, std::size_t frames, long long late, bool lastPart, double& position);
  Buffer run(FrameRing& ring, float* out, std::size_t frames, bool lastPart, double& position);

  std::size_t owed_ = 0;
  bool running_ = false;  // a buffer was taken since the song started or the ring was emptied
  uint64_t ringClears_ = 0;
};

}  // namespace fmodex
