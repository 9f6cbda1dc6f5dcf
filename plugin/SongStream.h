// One loaded song and the render thread that keeps the output ring full of it.
//
// The render thread owns everything of the song: it opens and scans the file, then alternates
// between rendering into the ring (first, so playback can start at once) and decoding the rest of
// the file into memory a few MPEG frames at a time. The main thread only posts requests (restart
// at new settings, from a position) and reads atomics; the device callback only reads the ring.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "plugin/AudioOutput.h"
#include "plugin/FrameRing.h"
#include "plugin/PcmTrack.h"
#include "plugin/TempoRenderer.h"

namespace fmodex {

class Mp3Decoder;

class SongStream {
 public:
  enum class LoadState { Loading, Ready, Failed };

  SongStream(std::string path, int outputRate, const TempoSettings& settings, FrameRing& ring, AudioOutput& output);
  ~SongStream();  // stops the render thread
  SongStream(const SongStream&) = delete;
  SongStream& operator=(const SongStream&) = delete;

  void start();
  // Stops and joins the render thread; nothing is written to the ring afterwards.
  void stop();

  // Main thread: drop what is queued and render again with `settings`, from `songPosition` (song
  // frames) or, without one, from the frame that would have played next.
  void requestRestart(const TempoSettings& settings, std::optional<double> songPosition);

  LoadState loadState() const { return loadState_; }
  uint32_t durationMs() const { return durationMs_; }
  int songRate() const { return songRate_; }
  double songFrames() const { return songFrames_; }

  // Device callback: every frame of the song is in the ring and no restart is pending.
  bool renderedToEnd() const { return renderedToEnd_ && !restartPending_; }
  bool restartPending() const { return restartPending_; }

  // Measurements: bytes of decoded audio held, and whether the whole file has been decoded.
  std::size_t decodedBytes() const { return decodedBytes_; }
  bool fullyDecoded() const { return fullyDecoded_; }

 private:
  void run();
  bool openSong(Mp3Decoder& decoder);
  void applyPendingRestart();
  bool renderIntoRing();
  bool decodeMore(Mp3Decoder& decoder);
  void waitForWork();
  void publishLength(double frames);

  std::string path_;
  int outputRate_;
  FrameRing& ring_;
  AudioOutput& output_;

  std::mutex requestMutex_;
  std::condition_variable wake_;
  TempoSettings requestedSettings_;
  std::optional<double> requestedPosition_;
  std::atomic<bool> restartPending_{false};
  std::atomic<bool> stopping_{false};

  std::atomic<LoadState> loadState_{LoadState::Loading};
  std::atomic<uint32_t> durationMs_{0};
  std::atomic<int> songRate_{0};
  std::atomic<double> songFrames_{0.0};
  std::atomic<bool> renderedToEnd_{false};
  std::atomic<bool> fullyDecoded_{false};
  std::atomic<std::size_t> decodedBytes_{0};

  // Render thread only.
  PcmTrack song_;
  std::optional<TempoRenderer> renderer_;
  std::thread thread_;
};

}  // namespace fmodex
