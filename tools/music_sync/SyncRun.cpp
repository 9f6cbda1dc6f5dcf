#include "tools/music_sync/SyncRun.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <functional>
#include <memory>
#include <thread>

#include "engine/audio/AudioOutput.h"
#include "engine/core/World.h"
#include "game/audio/Conductor.h"
#include "game/audio/LowLatencyAudio.h"
#include "game/level/ClipData.h"
#include "game/level/GameData.h"
#include "plugin/tools/ClickTrack.h"
#include "tools/music_sync/SharedSoundCard.h"

namespace musicsync {
namespace {

using pivot::Conductor;
using pivot::LowLatencyAudio;

constexpr float kFrameSeconds = 1.0f / 60.0f;
constexpr auto kFrame = std::chrono::nanoseconds(16'666'667);
constexpr const char* kPluginFile = "libFMODEx";

// Steps the engine once per 1/60 s of real time until `done` says so or `limitSeconds` have passed.
bool stepUntil(engine::Engine& engine, const std::function<bool()>& done, double limitSeconds) {
  auto next = std::chrono::steady_clock::now();
  const auto deadline = next + std::chrono::duration_cast<std::chrono::nanoseconds>(
                                   std::chrono::duration<double>(limitSeconds));
  while (!done()) {
    if (next > deadline) return false;
    next += kFrame;
    std::this_thread::sleep_until(next);
    engine.Step(kFrameSeconds);
  }
  return true;
}

void stepFor(engine::Engine& engine, double seconds) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  stepUntil(engine, [&] { return std::chrono::steady_clock::now() >= until; }, seconds + 1.0);
}

// The engine's stream: the open one that the plug-in does not fill.
StreamInfo engineStream() {
  for (const StreamInfo& s : SharedSoundCard::streams()) {
    if (s.open && s.owner.find(kPluginFile) == std::string::npos) return s;
  }
  return {};
}

struct Timeline {
  std::int64_t playNanos = 0;     // steady_clock when StartMusic was called
  double dspMusicTime = 0;        // the Conductor's start reference
  StreamInfo plugin;              // the plug-in's stream
  StreamInfo engineStream;        // the engine's stream (its DSP clock)
  std::int64_t captureFirstFrame = 0;
};

// Seconds from the Play call to the moment frame `frame` of the plug-in's stream plays.
double pluginFrameTime(const Timeline& t, double frame) {
  return static_cast<double>(t.plugin.startNanos - t.playNanos) * 1e-9 + frame / t.plugin.sampleRate;
}

// Seconds from the Play call to the moment the engine's DSP clock reads `dsp`. Its DSP time counts the
// frames its callback filled, so it reads 0 at the first of them, not at the start of the stream: how
// many silent buffers the card played before the engine unpaused its device varies from run to run.
double engineDspTime(const Timeline& t, double dsp) {
  const double firstCalled = static_cast<double>(std::max<std::int64_t>(t.engineStream.firstCalledFrame, 0));
  return static_cast<double>(t.engineStream.startNanos - t.playNanos) * 1e-9 + firstCalled / t.engineStream.sampleRate + dsp;
}

void analyse(const Timeline& t, const SongSetup& song, const std::vector<float>& captured, RunResult& result) {
  const auto crotchet = static_cast<double>(60.0f / static_cast<float>(song.bpm));  // as the Conductor has it
  const double beatSeconds = crotchet / static_cast<double>(song.multiplier);
  const double firstBeat = engineDspTime(t, t.dspMusicTime);
  result.startDspReadSeconds = firstBeat;
  // Song frames per output frame, to turn the onset finder's bias into output frames.
  const double step = static_cast<double>(song.multiplier) * song.songRate / t.plugin.sampleRate;
  const auto quiet = static_cast<std::size_t>(beatSeconds * t.plugin.sampleRate / 2);
  for (double onset : fmodex::findOnsets(captured, song.onsetThreshold, quiet)) {
    const double frame = static_cast<double>(t.captureFirstFrame) + onset - song.onsetBiasSongFrames / step;
    const double heard = pluginFrameTime(t, frame);
    const double beatIndex = std::round((heard - firstBeat) / beatSeconds);  // beat n - 1
    // Beat 1 is left out: the plug-in drops the part of the song that would have played between the
    // Play call and the first buffer, which cuts into the first click (and may leave only its tail).
    if (beatIndex < 1) continue;
    const double due = firstBeat + beatIndex * beatSeconds;
    result.offsets.push_back({heard - firstBeat, heard - due});
  }
  for (std::size_t i = 0; i < captured.size() / 2; ++i) {
    if (std::fabs(captured[i * 2]) > 1e-6f) {
      result.startLatencySeconds = pluginFrameTime(t, static_cast<double>(t.captureFirstFrame + static_cast<std::int64_t>(i)));
      break;
    }
  }
}

}  // namespace

RunResult playOnce(engine::Engine& engine, const SongSetup& song, std::int64_t phaseNanos) {
  RunResult result;
  engine::World& world = engine.world();
  engine::Ref<engine::Node> node = world.CreateNode("Conductor");
  engine::Ref<Conductor> conductor = node->AddComponent<Conductor>();
  auto clip = std::make_shared<pivot::ClipData>();
  clip->clipname = song.clipname;
  clip->bpm = song.bpm;
  clip->multiplier = song.multiplier;
  clip->addoffset = 0;
  pivot::GameData data;
  data.clipData = clip;

  auto* output = world.FindService<engine::AudioOutput>();
  std::vector<std::pair<int, double>> beatEvents;  // beat count, DSP time when it was raised
  conductor->onBeat.Join([&](Conductor* c) { beatEvents.emplace_back(c->BeatCount(), output->dspTime()); });

  const bool loaded = conductor->Initialize(data) &&
                      stepUntil(engine, [&] { return conductor->IsInitialized() && LowLatencyAudio::GetDuration() > 0; }, 10.0);
  if (!loaded) {
    result.error = "the song '" + song.clipname + "' did not load: " + conductor->loadError();
    world.Destroy(node);
    return result;
  }
  stepFor(engine, 0.5);  // the Init state hands over to Play a little later; the song is rendered by then

  Timeline t;
  std::this_thread::sleep_for(std::chrono::nanoseconds(phaseNanos));
  SharedSoundCard::restartCapture(SharedSoundCard::stream(kPluginFile).frames);
  t.playNanos = SharedSoundCard::nowNanos();
  conductor->StartMusic();
  t.dspMusicTime = conductor->DspTime();
  t.plugin = SharedSoundCard::stream(kPluginFile);
  t.engineStream = engineStream();

  const double playSeconds = song.songSeconds / song.multiplier;
  stepFor(engine, 0.2);
  stepUntil(engine, [] { return !LowLatencyAudio::IsPlaying(); }, playSeconds + 5.0);
  stepFor(engine, 0.1);
  const std::vector<float> captured = SharedSoundCard::capture(t.captureFirstFrame);
  world.Destroy(node);
  engine.Step(kFrameSeconds);

  if (!t.plugin.open || !t.engineStream.open) {
    result.error = "the plug-in's or the engine's stream is not on the measurement's sound card";
    return result;
  }
  analyse(t, song, captured, result);
  const auto crotchet = static_cast<double>(60.0f / static_cast<float>(song.bpm));
  for (const auto& [count, dsp] : beatEvents) {
    if (dsp < t.dspMusicTime) {
      ++result.beatsBeforeStart;  // the clock counts from a start reference of 0 until StartMusic
      continue;
    }
    result.beatEventLagSeconds.push_back(dsp - (t.dspMusicTime + (count - 1) * crotchet / song.multiplier));
  }
  for (const StreamInfo& s : SharedSoundCard::streams()) {
    result.worstCallbackLateNanos = std::max(result.worstCallbackLateNanos, s.worstLateNanos);
  }
  result.ok = !result.offsets.empty();
  if (!result.ok) result.error = "no click was found in the plug-in's output";
  return result;
}

}  // namespace musicsync
