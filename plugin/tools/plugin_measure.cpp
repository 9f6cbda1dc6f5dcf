// plugin_measure: the FMODEx plug-in's figures, measured on the same player the library exports.
//
//   plugin_measure latency [TRIALS]   start latency of Play: from the call to the first non-silent
//                                     frame handed to the output, in frames, at 44100 Hz / 1024 frames
//   plugin_measure memory [MINUTES..] generated MP3 songs of each length (default 1 and 20 minutes),
//                                     each loaded and played to its end in a process of its own
//                                     through a manual output as fast as it renders: the peak
//                                     resident memory (VmHWM) after the load and after playing
//
// Choose the output with SDL_AUDIODRIVER (dummy or disk); without any device the null output runs.
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "plugin/ManualAudioOutput.h"
#include "plugin/MusicPlayer.h"
#include "plugin/tools/ClickTrack.h"
#include "plugin/tools/Mp3Encoder.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kRate = 44100;
constexpr int kBuffer = 1024;

std::string makeTempDir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "plugin_measure_XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) return {};
  return pattern;
}

bool writeClickTrack(const fmodex::ClickTrack& track, const std::string& path) {
  std::string error;
  const auto mp3 = fmodex::encodeMp3(track.render(), track.sampleRate, 128, error);
  if (mp3.empty() || !fmodex::writeFile(path, mp3, error)) {
    std::fprintf(stderr, "plugin_measure: %s\n", error.c_str());
    return false;
  }
  return true;
}

bool waitFor(const auto& condition, std::chrono::milliseconds limit) {
  const auto deadline = Clock::now() + limit;
  while (!condition()) {
    if (Clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

int measureLatency(int trials) {
  const std::string dir = makeTempDir();
  const std::string path = dir + "/clicks.mp3";
  fmodex::ClickTrack track;
  track.frames = 2 * kRate;
  if (dir.empty() || !writeClickTrack(track, path)) return 1;

  auto& player = fmodex::MusicPlayer::instance();
  player.initialize(kRate, kBuffer);
  std::atomic<int64_t> playCalledNs{0};
  std::atomic<double> latencyFrames{-1.0};
  player.setOutputObserver([&](const float* out, std::size_t frames, uint64_t) {
    if (playCalledNs == 0 || latencyFrames >= 0.0) return;
    const int64_t nowNs = std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now().time_since_epoch()).count();
    for (std::size_t i = 0; i < frames; ++i) {
      if (std::fabs(out[i * 2]) > 1e-4f) {
        latencyFrames = static_cast<double>(nowNs - playCalledNs) * 1e-9 * kRate + static_cast<double>(i);
        return;
      }
    }
  });
  std::vector<double> results;
  for (int trial = 0; trial < trials; ++trial) {
    player.load(path.c_str());
    if (!waitFor([&] { return player.durationMs() > 0; }, std::chrono::seconds(5))) return 1;
    std::this_thread::sleep_for(std::chrono::milliseconds(50 + 7 * trial));  // vary the phase against the device
    latencyFrames = -1.0;
    playCalledNs = std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now().time_since_epoch()).count();
    player.play();
    if (!waitFor([&] { return latencyFrames >= 0.0; }, std::chrono::seconds(2))) return 1;
    results.push_back(latencyFrames);
    player.pause();
    playCalledNs = 0;
  }
  player.setOutputObserver(nullptr);
  double sum = 0.0;
  double worst = 0.0;
  for (double value : results) {
    sum += value;
    worst = std::max(worst, value);
  }
  std::printf("start latency of Play over %d trials at %d Hz, %d-frame buffers: mean %.0f frames, max %.0f frames "
              "(%.2f ms); bound: one buffer (%d frames)\n",
              trials, kRate, kBuffer, sum / trials, worst, worst * 1000.0 / kRate, kBuffer);
  std::filesystem::remove_all(dir);
  return 0;
}

// Peak resident memory of this process so far, in KiB (VmHWM).
long peakResidentKb() {
  long peak = 0;
  if (std::FILE* status = std::fopen("/proc/self/status", "r")) {
    char line[256];
    while (std::fgets(line, sizeof(line), status) != nullptr) {
      if (std::sscanf(line, "VmHWM: %ld kB", &peak) == 1) break;
    }
    std::fclose(status);
  }
  return peak;
}

// Child process: loads FILE and plays all of it through a manual output, as fast as the render
// thread keeps the ring full, then prints "peak_kb=... played=... load_us=... window_bytes=...".
int playForPeak(const std::string& path) {
  fmodex::ManualAudioOutput* output = nullptr;
  fmodex::MusicPlayer player(
      [&output](int, int bufferFrames, fmodex::FillCallback fill) {
        auto made = std::make_unique<fmodex::ManualAudioOutput>(bufferFrames, std::move(fill));
        output = made.get();
        return made;
      },
      fmodex::StreamClock::steadyNanos);
  player.initialize(kRate, kBuffer);
  const auto loadStart = Clock::now();
  player.load(path.c_str());
  const double loadMicros = std::chrono::duration<double, std::micro>(Clock::now() - loadStart).count();
  if (player.durationMs() == 0 || output == nullptr) return 1;
  const long peakAfterLoad = peakResidentKb();
  player.play();
  uint64_t played = 0;
  std::size_t windowBytes = 0;
  while (player.playing()) {
    if (!waitFor([&] { return player.renderedAhead(kBuffer); }, std::chrono::seconds(10))) return 1;
    output->renderBuffer();
    played += kBuffer;
    windowBytes = std::max(windowBytes, player.songDecodedBytes());
  }
  std::printf("peak_kb=%ld peak_after_load_kb=%ld played=%ju load_us=%.0f window_bytes=%zu duration_ms=%u\n",
              peakResidentKb(), peakAfterLoad, static_cast<uintmax_t>(played), loadMicros, windowBytes,
              player.durationMs());
  return 0;
}

struct PeakReading {
  long peakKb = 0;
  long peakAfterLoadKb = 0;
  uintmax_t played = 0;
  double loadMicros = 0;
  std::size_t windowBytes = 0;
  unsigned durationMs = 0;
};

// Runs `playForPeak` in a fresh process, so that each song's peak is its own (and not the encoder's).
bool measureInChild(const std::string& path, PeakReading& reading) {
  const std::string command = "'/proc/" + std::to_string(getpid()) + "/exe' play-for-peak '" + path + "'";
  std::FILE* child = popen(command.c_str(), "r");
  if (child == nullptr) return false;
  char line[512] = {};
  const bool got = std::fgets(line, sizeof(line), child) != nullptr;
  const int status = pclose(child);
  return got && status == 0 &&
         std::sscanf(line, "peak_kb=%ld peak_after_load_kb=%ld played=%ju load_us=%lf window_bytes=%zu duration_ms=%u",
                     &reading.peakKb, &reading.peakAfterLoadKb, &reading.played, &reading.loadMicros,
                     &reading.windowBytes, &reading.durationMs) == 6;
}

// Peak memory while loading and playing generated songs of each length (minutes), each played to
// its end in a process of its own; the goal is a peak that does not grow with the song.
int measureMemory(const std::vector<int>& minutes) {
  const std::string dir = makeTempDir();
  if (dir.empty()) return 1;
  std::vector<PeakReading> readings;
  for (int length : minutes) {
    const std::string path = dir + "/song_" + std::to_string(length) + "min.mp3";
    fmodex::ClickTrack track;
    track.frames = static_cast<std::size_t>(length) * 60 * kRate;
    track.beatFrames = kRate / 2;
    if (!writeClickTrack(track, path)) return 1;
    PeakReading reading;
    const auto start = Clock::now();
    if (!measureInChild(path, reading)) {
      std::fprintf(stderr, "plugin_measure: playing the %d-minute song failed\n", length);
      return 1;
    }
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    std::printf("%2d-minute song (%ju bytes of MP3, %u ms): LoadMusicFile returned after %.0f us; peak resident "
                "memory %.1f MiB after the load, %.1f MiB after playing all %ju frames (%.1f s); decoded window "
                "%.0f KiB\n",
                length, static_cast<uintmax_t>(std::filesystem::file_size(path)), reading.durationMs,
                reading.loadMicros, reading.peakAfterLoadKb / 1024.0, reading.peakKb / 1024.0, reading.played, seconds,
                reading.windowBytes / 1024.0);
    std::filesystem::remove(path);
    readings.push_back(reading);
  }
  if (readings.size() >= 2) {
    const double growth = (readings.back().peakKb - readings.front().peakKb) / 1024.0;
    std::printf("peak of the %d-minute song minus that of the %d-minute song: %.1f MiB (goal: under 10 MB)\n",
                minutes.back(), minutes.front(), growth);
  }
  std::filesystem::remove_all(dir);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string what = argc > 1 ? argv[1] : "";
  if (what == "latency") return measureLatency(argc > 2 ? std::atoi(argv[2]) : 20);
  if (what == "play-for-peak" && argc == 3) return playForPeak(argv[2]);
  if (what == "memory") {
    std::vector<int> minutes;
    for (int i = 2; i < argc; ++i) minutes.push_back(std::atoi(argv[i]));
    if (minutes.empty()) minutes = {1, 20};
    return measureMemory(minutes);
  }
  std::fprintf(stderr, "usage: plugin_measure latency [TRIALS] | memory [MINUTES...]\n");
  return 2;
}
