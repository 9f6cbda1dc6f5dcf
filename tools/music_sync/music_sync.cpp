// music_sync: how far the music the FMODEx plug-in plays is from the beat clock of the game.
//
//   music_sync [--seconds S] [--trials N] [--tempo T]... [--bpm B] [--buffer F] [--rate HZ]
//
// For each tempo (default 1.0 and 1.5): a click song (a click on every beat at B bpm, default 125,
// encoded to MP3 at 44100 Hz) long enough for S seconds of playing (default 180) is played once
// through the real libFMODEx.so by the game's Conductor, and then N short songs (default 20) at
// random phases of the Play call against the device buffers. The engine's output and the plug-in's
// both play into one steady sound card (see SharedSoundCard.h) at HZ / F (default 48000 / 256, the
// engine's defaults, which the game passes on to the plug-in). Every click heard from beat 2 on is set
// against the DSP time at which the Conductor's beat is due: dspMusicTime + (n - 1) * crotchet /
// multiplier. Beat 1 is left out: the plug-in cuts into it by the part of the song that would have
// played between the Play call and the first buffer.
// Runs in real time: about S + N * 4 seconds per tempo.
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "engine/runtime/Engine.h"
#include "plugin/tools/ClickTrack.h"
#include "plugin/tools/Mp3Encoder.h"
#include "tools/music_sync/MusicSyncPlatform.h"
#include "tools/music_sync/SharedSoundCard.h"
#include "tools/music_sync/SyncRun.h"

namespace {

using musicsync::SyncFigures;

struct Options {
  double seconds = 180;
  int trials = 20;
  std::vector<float> tempos;
  int bpm = 125;
  int bufferFrames = 256;
  int deviceRate = 48000;
  int songRate = 44100;
};

bool parse(int argc, char** argv, Options& options) {
  for (int i = 1; i + 1 < argc + 1; ++i) {
    const std::string flag = argv[i];
    if (i + 1 >= argc) return false;
    const char* value = argv[++i];
    if (flag == "--seconds") options.seconds = std::atof(value);
    else if (flag == "--trials") options.trials = std::atoi(value);
    else if (flag == "--tempo") options.tempos.push_back(static_cast<float>(std::atof(value)));
    else if (flag == "--bpm") options.bpm = std::atoi(value);
    else if (flag == "--buffer") options.bufferFrames = std::atoi(value);
    else if (flag == "--rate") options.deviceRate = std::atoi(value);
    else return false;
  }
  if (options.tempos.empty()) options.tempos = {1.0f, 1.5f};
  return options.seconds > 0 && options.trials >= 0 && options.bpm > 0 && (options.songRate * 60) % options.bpm == 0;
}

// Writes bgm/<name>.mp3 below `streaming`: `beats` clicks, the first on frame 0. Returns its setup.
bool writeClickSong(const std::filesystem::path& streaming, const std::string& name, int beats, float tempo,
                    const Options& options, musicsync::SongSetup& song) {
  fmodex::ClickTrack track;
  track.sampleRate = options.songRate;
  track.beatFrames = static_cast<std::size_t>(options.songRate * 60 / options.bpm);
  track.frames = track.beatFrames * static_cast<std::size_t>(beats);
  std::string error;
  const auto source = track.render();
  const auto mp3 = fmodex::encodeMp3(source, track.sampleRate, 128, error);
  std::filesystem::create_directories(streaming / "bgm");
  if (mp3.empty() || !fmodex::writeFile((streaming / "bgm" / (name + ".mp3")).string(), mp3, error)) {
    std::fprintf(stderr, "music_sync: %s\n", error.c_str());
    return false;
  }
  song.clipname = name;
  song.bpm = options.bpm;
  song.multiplier = tempo;
  song.songRate = options.songRate;
  song.songSeconds = static_cast<double>(track.frames) / track.sampleRate;
  song.onsetThreshold = fmodex::onsetThreshold(track);
  // The onset finder on the source itself: how far before a click's first frame it puts the click.
  const auto sourceOnsets = fmodex::findOnsets(source, song.onsetThreshold, track.beatFrames / 2);
  double bias = 0;
  for (std::size_t i = 0; i < sourceOnsets.size(); ++i) bias += sourceOnsets[i] - static_cast<double>(i * track.beatFrames);
  song.onsetBiasSongFrames = sourceOnsets.empty() ? 0.0 : bias / static_cast<double>(sourceOnsets.size());
  return true;
}

void printFigures(const char* what, const SyncFigures& f) {
  std::printf("  %s: %zu clicks over %.0f s: offset mean %+.3f ms, p99 |offset| %.3f ms, min %+.3f ms, max %+.3f ms, "
              "drift %+.4f ms/min (%+.3f ms over the span)\n",
              what, f.count, f.spanSeconds, f.mean * 1e3, f.p99Magnitude * 1e3, f.minimum * 1e3, f.maximum * 1e3,
              f.driftPerMinute * 1e3, f.driftPerMinute * 1e3 * f.spanSeconds / 60.0);
}

struct Spread {
  double mean = 0;
  double maximum = 0;
};

Spread spreadOf(const std::vector<double>& values) {
  Spread s;
  for (double v : values) {
    s.mean += v;
    s.maximum = std::max(s.maximum, v);
  }
  if (!values.empty()) s.mean /= static_cast<double>(values.size());
  return s;
}

int measureTempo(engine::Engine& engine, const std::filesystem::path& streaming, float tempo, const Options& options,
                 std::mt19937& random) {
  const double beatSeconds = 60.0 / options.bpm;
  const int longBeats = static_cast<int>(std::ceil(options.seconds * tempo / beatSeconds));
  musicsync::SongSetup longSong;
  musicsync::SongSetup shortSong;
  const std::string tag = std::to_string(static_cast<int>(std::lround(tempo * 100)));
  if (!writeClickSong(streaming, "clicks_long_" + tag, longBeats, tempo, options, longSong) ||
      !writeClickSong(streaming, "clicks_short_" + tag, 8, tempo, options, shortSong)) {
    return 1;
  }
  std::printf("tempo %.2f (tape mode, as the Conductor sets it): %d bpm clicks, MP3 at %d Hz, device %d Hz / %d frames\n",
              static_cast<double>(tempo), options.bpm, options.songRate, options.deviceRate, options.bufferFrames);
  std::uniform_int_distribution<std::int64_t> phase(0, 16'666'667);

  const musicsync::RunResult run = musicsync::playOnce(engine, longSong, phase(random));
  if (!run.ok) {
    std::fprintf(stderr, "music_sync: %s\n", run.error.c_str());
    return 1;
  }
  printFigures("one long run", musicsync::summarize(run.offsets));
  std::printf("    its start latency of Play: %.3f ms (%.0f frames); its beat events after StartMusic came %.2f ms "
              "(max %.2f ms) of DSP time after the beat time (60 frames/s); %d beat events came between the load "
              "and StartMusic\n",
              run.startLatencySeconds * 1e3, run.startLatencySeconds * options.deviceRate,
              spreadOf(run.beatEventLagSeconds).mean * 1e3, spreadOf(run.beatEventLagSeconds).maximum * 1e3,
              run.beatsBeforeStart);

  std::vector<musicsync::OffsetSample> all;
  std::vector<double> latencies;
  std::vector<double> dspReadErrors;
  std::vector<double> firstOffsets;
  for (int trial = 0; trial < options.trials; ++trial) {
    const musicsync::RunResult shortRun = musicsync::playOnce(engine, shortSong, phase(random));
    if (!shortRun.ok) {
      std::fprintf(stderr, "music_sync: trial %d: %s\n", trial, shortRun.error.c_str());
      return 1;
    }
    all.insert(all.end(), shortRun.offsets.begin(), shortRun.offsets.end());
    latencies.push_back(shortRun.startLatencySeconds);
    dspReadErrors.push_back(std::fabs(shortRun.startDspReadSeconds));
  }
  if (options.trials > 0) {
    const std::string label = std::to_string(options.trials) + " short runs, random phase";
    printFigures(label.c_str(), musicsync::summarize(all));
    std::printf("    start latency of Play: mean %.3f ms, max %.3f ms (one buffer is %.3f ms)\n",
                spreadOf(latencies).mean * 1e3, spreadOf(latencies).maximum * 1e3,
                1e3 * options.bufferFrames / options.deviceRate);
    std::printf("    the engine's DSP clock read at StartMusic, against its stream: |error| mean %.3f ms, max %.3f ms\n",
                spreadOf(dspReadErrors).mean * 1e3, spreadOf(dspReadErrors).maximum * 1e3);
  }
  std::int64_t worstLate = run.worstCallbackLateNanos;
  std::printf("    latest device callback after its due time: %.3f ms\n", static_cast<double>(worstLate) * 1e-6);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  if (!parse(argc, argv, options)) {
    std::fprintf(stderr, "usage: music_sync [--seconds S] [--trials N] [--tempo T]... [--bpm B] [--buffer F] [--rate HZ]\n"
                         "  (B must divide 44100 * 60, e.g. 120, 125, 140)\n");
    return 2;
  }
  std::string pattern = (std::filesystem::temp_directory_path() / "music_sync_XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) {
    std::perror("music_sync: no temporary folder");
    return 1;
  }
  const std::filesystem::path folder = pattern;
  // SDL's audio subsystem must start; the device calls themselves go to the measurement's sound card.
  setenv("SDL_AUDIODRIVER", "disk", 1);
  setenv("SDL_DISKAUDIOFILE", (folder / "unused.raw").c_str(), 1);
  musicsync::SharedSoundCard::captureLibrary("libFMODEx");

  int status = 0;
  {
    engine::EngineOptions engineOptions;
    engineOptions.paths = {folder / "data", folder / "config", folder / "resources", folder / "streaming"};
    engineOptions.randomSeed = 1;
    engine::Engine engine(std::make_unique<musicsync::MusicSyncPlatform>(
                              engine::SdlAudioSettings{options.deviceRate, options.bufferFrames}),
                          engineOptions);
    std::mt19937 random(12345);
    for (float tempo : options.tempos) {
      status = measureTempo(engine, folder / "streaming", tempo, options, random);
      if (status != 0) break;
      std::fflush(stdout);
    }
  }
  std::filesystem::remove_all(folder);
  return status;
}
