#pragma once
// WebAudioOutput: the browser's audio output, an engine AudioOutput over the page's Web Audio
// context. The page runs one thread: every frame the main thread mixes the engine's voices in
// chunks of 128 frames and posts them to an AudioWorklet that plays them from a queue, keeping
// about 70 ms queued ahead so that a slow frame does not starve it; the worklet reports how many
// frames it has played (samplesPlayed).
//
// The DSP clock is the context's own: the context time of the sound being heard (its output
// timestamp, or its current time less the output latency it reports), read once a frame and at
// every press, moved on with the page's clock in between and never running backwards
// (ContextClockFollower). While the page is away the context is suspended and the clock stands
// still. Without an AudioWorklet the frames go to a ScriptProcessorNode; without Web Audio at all
// the output is silent (one console line says so) and the clock follows the page's clock.
//
// The context is made by the page's first gesture (the "Tap to start" screen, TapToStart), as
// browsers require, before the game starts: Create reads its sample rate.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioOutput.h"
#include "engine/audio/ClockStepStats.h"
#include "engine/audio/ContextClockFollower.h"
#include "engine/audio/QueuedFrameLedger.h"

namespace engine {

class WebAudioOutput final : public AudioOutput {
 public:
  static constexpr double kQueuedAheadSeconds = 0.07;
  static constexpr int kChunkFrames = 128;  // one Web Audio render quantum

  // Over the page's context (made by the first gesture), or silent when the page has none.
  static std::unique_ptr<WebAudioOutput> Create();
  ~WebAudioOutput() override;

  // The output the page's music plays beside (the same context and clock); null when none.
  static WebAudioOutput* Current();

  int sampleRate() const override { return sampleRate_; }
  int bufferLength() const override { return kChunkFrames; }
  std::int64_t samplesPlayed() const override { return ledger_.played(); }
  double dspTime() const override;
  std::string deviceName() const override { return "web audio"; }

  // Once a frame: reads the context's clock and the worklet's count, and mixes and posts what
  // keeps the queue full.
  void Pump();
  // The DSP moment of a press arriving now (the page's input callbacks run between frames).
  double StampNow();
  // The page's pause: suspends the context (its clock stops) or resumes it.
  void Pause(bool paused);

  const ClockStepStats& clockSteps() const { return clockSteps_; }
  // Seconds of output latency the context reports (0 when it reports none).
  double outputLatency() const;

 private:
  WebAudioOutput(int sampleRate, bool audible);
  void ObserveContext() const;
  void Feed();

  int sampleRate_;
  bool audible_;
  mutable ContextClockFollower clock_;
  QueuedFrameLedger ledger_{kChunkFrames};
  ClockStepStats clockSteps_;
  std::vector<float> chunk_;
  double pageStartMs_ = 0;  // the page clock's origin when there is no context
};

}  // namespace engine
