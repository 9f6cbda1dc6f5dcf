// One loaded song and the render thread that keeps the output ring full of it.
//
// The file is opened (its header read) before the stream is made; the render thread owns the
// decoder from then on. It alternates between rendering into the ring (first, so playback can start
// at once) and decoding the file a piece at a time into a bounded window just ahead of what it
// renders, so a song of any length takes the same memory. A restart from a frame the window no
// longer holds (a loop back to the start, a tempo change) seeks the decoder there. The main thread
// only posts requests (restart at new settings, from a position) and reads atomics; the device
// callback only reads the ring.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "plugin/AudioOutput.h"
#include "plugin/DecodedWindow.h"
#include "plugin/FrameRing.h"
#include "plugin/Mp3Decoder.h"
#include "plugin/TempoRenderer.h"

namespace fmodex {

class SongStream {
 public:
  // `decoder` has the file open at its first frame.
  SongStream(std::string path, std::unique_ptr<Mp3Decoder> decoder, int outputRate, const TempoSettings& settings,
             FrameRing& ring, AudioOutput& output);
  ~SongStream();  // stops the render thread
  SongStream(const SongStream&) = delete;
  SongStream& operator=(const SongStream&) = delete;

  void start();
  // Stops and joins the render thread; nothing is written to the ring afterwards.
  void stop();

  // Main thread: drop what is queued and render again with `settings`, from `songPosition` (song
  // frames) or, without one, from the frame that would have played next.
  void requestRestart(const TempoSettings& settings, std::optional<double> songPosition);

  uint32_t durationMs() const { return durationMs_; }
  int songRate() const { return songRate_; }
  double songFrames() const { return songFrames_; }

  // Device callback: every frame of the song is in the ring and no restart is pending.
  bool renderedToEnd() const { return renderedToEnd_ && !restartPending_; }
  bool restartPending() const { return restartPending_; }

  // Measurements: bytes of decoded audio held (the window, whatever the song's length).
  std::size_t decodedBytes() const { return window_.bytesHeld(); }

 private:
  void run();
  void applyPendingRestart();
  bool renderIntoRing();
  bool decodeAhead();
  bool seekDecoderTo(int64_t frame);
  void onEndOfFile();
  void onDecodeError();
  void waitForWork();
  void publishLength(double frames);
  std::string timeOf(int64_t frame) const;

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

  std::atomic<uint32_t> durationMs_{0};
  std::atomic<int> songRate_{0};
  std::atomic<double> songFrames_{0.0};
  std::atomic<bool> renderedToEnd_{false};

  // Render thread only (after start()).
  std::unique_ptr<Mp3Decoder> decoder_;
  DecodedWindow window_;
  bool decoderAtEnd_ = false;
  bool damageReported_ = false;
  TempoRenderer renderer_;
  std::thread thread_;
};

}  // namespace fmodex
