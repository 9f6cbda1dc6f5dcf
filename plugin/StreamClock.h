// When each frame of the output stream plays, on std::chrono::steady_clock, estimated from the
// device's callbacks.
//
// A buffer handed over at a callback is taken to start playing at that moment (the engine's own DSP
// clock makes the same assumption, so a device latency common to both streams cancels out). A
// callback can run late but never early, so the earliest-running of the recent callbacks marks the
// stream's schedule best: the estimate is the smallest "time of stream frame 0" they imply.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>

namespace fmodex {

class StreamClock {
 public:
  explicit StreamClock(int sampleRate) : sampleRate_(sampleRate) {}

  // The device asked for the buffer that starts at stream frame `firstFrame` at `nowNanos`.
  void onCallback(uint64_t firstFrame, int64_t nowNanos);
  // The stream frame (fractional) that plays at `nanos`; none before the first callback.
  std::optional<double> frameAt(int64_t nanos) const;

  static int64_t steadyNanos();

 private:
  static constexpr std::size_t kWindow = 64;  // about a third of a second of 256-frame buffers at 48 kHz

  int sampleRate_;
  std::array<int64_t, kWindow> frameZeroNanos_{};  // per recent callback: when stream frame 0 would have played
  std::size_t count_ = 0;
  std::size_t next_ = 0;
};

}  // namespace fmodex
