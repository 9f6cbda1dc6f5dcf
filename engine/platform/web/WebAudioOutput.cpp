#include "engine/platform/web/WebAudioOutput.h"

#include <emscripten.h>

#include <algorithm>
#include <cmath>
#include <span>

namespace engine {
namespace {

WebAudioOutput* current = nullptr;

// The page's audio as TapToStart left it in Module.pivotAudio: 0 no context, 1 a context whose
// feed is not ready yet, 2 a context with its feed (worklet or script processor) connected.
EM_JS(int, pivot_audio_state, (), {
  var audio = Module.pivotAudio;
  if (!audio || !audio.context) return 0;
  return audio.feed ? 2 : 1;
});

EM_JS(int, pivot_audio_sample_rate, (), {
  var audio = Module.pivotAudio;
  return audio && audio.context ? audio.context.sampleRate : 48000;
});

EM_JS(double, pivot_audio_output_latency, (), {
  var context = Module.pivotAudio && Module.pivotAudio.context;
  if (!context) return 0;
  return context.outputLatency || context.baseLatency || 0;
});

// The context time of the sound heard now, with the page moment of that reading in *pageMs.
EM_JS(double, pivot_audio_heard_time, (double* pageMs), {
  var context = Module.pivotAudio.context;
  var stamp = context.getOutputTimestamp ? context.getOutputTimestamp() : null;
  // A suspended (or just resumed) context's output timestamp is stale: its current time is not.
  if (stamp && context.state === "running" && stamp.contextTime > 0 && stamp.performanceTime > 0) {
    HEAPF64[pageMs >> 3] = stamp.performanceTime;
    return stamp.contextTime;
  }
  HEAPF64[pageMs >> 3] = performance.now();
  return Math.max(0, context.currentTime - (context.outputLatency || context.baseLatency || 0));
});

EM_JS(double, pivot_audio_frames_played, (), { return Module.pivotAudio.played || 0; });

// Copies `frames` interleaved stereo frames out of the heap and hands them to the feed.
EM_JS(void, pivot_audio_post, (const float* samples, int frames), {
  var chunk = HEAPF32.slice(samples >> 2, (samples >> 2) + frames * 2);
  Module.pivotAudio.post(chunk);
});

EM_JS(void, pivot_audio_suspend, (int paused), {
  var context = Module.pivotAudio && Module.pivotAudio.context;
  if (!context) return;
  (paused ? context.suspend() : context.resume()).catch(function(error) {
    console.error("pivot: the audio could not be " + (paused ? "suspended" : "resumed") + " (" + error + ")");
  });
});

}  // namespace

std::unique_ptr<WebAudioOutput> WebAudioOutput::Create() {
  const bool audible = pivot_audio_state() != 0;
  return std::unique_ptr<WebAudioOutput>(new WebAudioOutput(pivot_audio_sample_rate(), audible));
}

WebAudioOutput::WebAudioOutput(int sampleRate, bool audible)
    : AudioOutput(sampleRate), sampleRate_(sampleRate), audible_(audible), pageStartMs_(emscripten_get_now()) {
  current = this;
  ObserveContext();
}

WebAudioOutput::~WebAudioOutput() {
  if (current == this) current = nullptr;
}

WebAudioOutput* WebAudioOutput::Current() { return current; }

double WebAudioOutput::outputLatency() const { return audible_ ? pivot_audio_output_latency() : 0; }

void WebAudioOutput::ObserveContext() const {
  if (!audible_) {
    const double now = emscripten_get_now();
    clock_.Observe((now - pageStartMs_) / 1000.0, now);
    return;
  }
  double pageMs = 0;
  const double heard = pivot_audio_heard_time(&pageMs);
  clock_.Observe(heard, pageMs);
}

double WebAudioOutput::dspTime() const { return clock_.Read(emscripten_get_now()); }

double WebAudioOutput::StampNow() {
  if (!clock_.paused()) ObserveContext();
  return dspTime();
}

void WebAudioOutput::Pump() {
  if (!clock_.paused()) ObserveContext();
  clockSteps_.Record(dspTime());
  if (audible_ && pivot_audio_state() == 2) Feed();
}

void WebAudioOutput::Feed() {
  ledger_.OnPlayedReport(static_cast<std::int64_t>(pivot_audio_frames_played()));
  const auto ahead = static_cast<std::int64_t>(std::ceil(kQueuedAheadSeconds * sampleRate_));
  const std::int64_t frames = std::min<std::int64_t>(ledger_.FramesToMix(ahead), 2 * ahead);
  if (frames <= 0) return;
  chunk_.assign(static_cast<size_t>(frames) * 2, 0.f);
  mixer().Mix(std::span<float>(chunk_));
  pivot_audio_post(chunk_.data(), static_cast<int>(frames));
  ledger_.Posted(frames);
}

void WebAudioOutput::Pause(bool paused) {
  if (paused == clock_.paused()) return;
  if (!paused) ObserveContext();
  clock_.Pause(paused);
  if (audible_) pivot_audio_suspend(paused ? 1 : 0);
}

}  // namespace engine
