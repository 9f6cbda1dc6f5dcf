#pragma once
// A sound card that every audio stream of this process plays into, on one steady clock.
//
// The measurement needs the plug-in's stream and the engine's stream on the same clock, the way two
// streams into one real device are. SDL's disk driver cannot give that: it paces each device by
// sleeping a whole number of milliseconds per buffer, so at 256 frames / 48 kHz a disk stream runs
// about 4.5 % fast and two of them wander apart. So this program defines SDL's device calls itself
// (SDL_OpenAudioDevice, SDL_PauseAudioDevice, SDL_LockAudioDevice, SDL_UnlockAudioDevice,
// SDL_CloseAudioDevice; the executable exports them, so the dlopen'ed plug-in binds to them too):
// each opened device gets a thread that calls its callback at exactly start + i * buffer / rate of
// std::chrono::steady_clock, and frame k of a stream "plays" at start + k / rate. A device whose
// callback lives in the library named by captureLibrary() keeps every frame it is given.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace musicsync {

struct StreamInfo {
  bool open = false;
  std::string owner;         // the file (library or executable) whose callback fills the stream
  int sampleRate = 0;
  int bufferFrames = 0;
  std::int64_t startNanos = 0;  // steady_clock time at which frame 0 plays
  std::int64_t frames = 0;      // frames handed over so far
  // The first frame the callback filled: SDL opens a device paused, and the buffers that play before
  // its owner unpauses it are silence that the owner never counts (-1 while none was filled yet).
  std::int64_t firstCalledFrame = -1;
  std::int64_t worstLateNanos = 0;  // latest a callback ran after its due time
};

class SharedSoundCard {
 public:
  // Streams whose callback comes from a file whose name contains `fragment` are captured.
  static void captureLibrary(const std::string& fragment);
  // Drops what was captured and keeps frames from stream frame `fromFrame` on.
  static void restartCapture(std::int64_t fromFrame);
  // The captured stream as interleaved stereo, from the frame given to restartCapture.
  static std::vector<float> capture(std::int64_t& firstFrame);

  // The streams opened so far, in order of opening (closed ones included).
  static std::vector<StreamInfo> streams();
  // The first open stream whose owner contains `fragment`; info.open is false when there is none.
  static StreamInfo stream(const std::string& fragment);

  static std::int64_t nowNanos();
};

}  // namespace musicsync
