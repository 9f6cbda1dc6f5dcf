#pragma once
// One play of a click song as the play scene plays it: a fresh Conductor loads the song through the
// game's bridge (LowLatencyAudio, which dlopens libFMODEx.so), the program waits as the Init state
// does, then StartMusic; the engine steps 60 frames a second in real time until the song has ended.
// Afterwards every click found in the plug-in's captured output, but that of beat 1 (which the plug-in
// cuts into at the start), is set against the clock's beat time.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/runtime/Engine.h"
#include "tools/music_sync/SyncStatistics.h"

namespace musicsync {

struct SongSetup {
  std::string clipname;  // bgm/<clipname>.mp3 below the streaming assets
  int bpm = 125;
  float multiplier = 1.0f;
  double songSeconds = 0;  // length of the song at tempo 1
  int songRate = 44100;
  float onsetThreshold = 0.3f;
  double onsetBiasSongFrames = 0;  // where the onset finder puts a click, against its true first frame
};

struct RunResult {
  bool ok = false;
  std::string error;
  std::vector<OffsetSample> offsets;
  double startLatencySeconds = 0;  // Play called -> first non-silent frame plays
  // When the engine's stream played the DSP time read at StartMusic, against the Play call right after
  // it: the DSP clock's own error at the start (negative: it read early, so the clicks seem late).
  double startDspReadSeconds = 0;
  std::vector<double> beatEventLagSeconds;  // after StartMusic: DSP time at the beat event minus the beat time
  int beatsBeforeStart = 0;                 // beat events raised between the load and StartMusic
  std::int64_t worstCallbackLateNanos = 0;
};

// `phaseNanos` delays StartMusic within its frame, so that runs meet the device buffers at different phases.
RunResult playOnce(engine::Engine& engine, const SongSetup& song, std::int64_t phaseNanos);

}  // namespace musicsync
