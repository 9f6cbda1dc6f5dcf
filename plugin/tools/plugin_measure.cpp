// plugin_measure: the FMODEx plug-in's figures, measured on the same player the library exports.
//
//   plugin_measure latency [TRIALS]   start latency of Play: from the call to the first non-silent
//                                     frame handed to the output, in frames, at 44100 Hz / 1024 frames
//   plugin_measure decode [SECONDS]   a generated MP3 of SECONDS (default 180) decoded in full: time,
//                                     decoded bytes held, and the growth of the process's resident memory
//
// Choose the output with SDL_AUDIODRIVER (dummy or disk); without any device the null output runs.
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "plugin/Mp3Decoder.h"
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

// Resident memory of the process now, in KiB (the peak would still hold the encoder's buffers).
long residentKb() {
  long pages = 0;
  long resident = 0;
  if (std::FILE* statm = std::fopen("/proc/self/statm", "r")) {
    if (std::fscanf(statm, "%ld %ld", &pages, &resident) != 2) resident = 0;
    std::fclose(statm);
  }
  return resident * (sysconf(_SC_PAGESIZE) / 1024);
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

int measureDecode(int seconds) {
  const std::string dir = makeTempDir();
  const std::string path = dir + "/song.mp3";
  fmodex::ClickTrack track;
  track.frames = static_cast<std::size_t>(seconds) * kRate;
  track.beatFrames = kRate / 2;
  if (dir.empty() || !writeClickTrack(track, path)) return 1;

  const long rssBefore = residentKb();
  const auto start = Clock::now();
  fmodex::Mp3Decoder decoder;
  std::string error;
  if (!decoder.open(path, error)) {
    std::fprintf(stderr, "plugin_measure: %s\n", error.c_str());
    return 1;
  }
  fmodex::PcmTrack song;
  if (decoder.expectedFrames() > 0) song.reserveFrames(static_cast<std::size_t>(decoder.expectedFrames()));
  while (decoder.decodeNextPiece(song)) {
  }
  const double decodeSeconds = std::chrono::duration<double>(Clock::now() - start).count();
  const long rssAfter = residentKb();
  std::printf("decoded %d s of 44100 Hz stereo 128 kbit/s MP3 (%ju bytes): %zu frames (%s the source's %zu) "
              "in %.3f s; decoded audio held: %.1f MiB; resident memory grew by %.1f MiB\n",
              seconds, static_cast<uintmax_t>(std::filesystem::file_size(path)), song.frameCount(),
              song.frameCount() == track.frames ? "exactly" : "NOT", track.frames, decodeSeconds,
              static_cast<double>(song.bytesHeld()) / (1024.0 * 1024.0),
              static_cast<double>(rssAfter - rssBefore) / 1024.0);

  auto& player = fmodex::MusicPlayer::instance();
  player.initialize(kRate, kBuffer);
  const auto loadStart = Clock::now();
  player.load(path.c_str());
  const double callMicros = std::chrono::duration<double, std::micro>(Clock::now() - loadStart).count();
  const bool ready = waitFor([&] { return player.durationMs() > 0; }, std::chrono::seconds(10));
  const double readySeconds = std::chrono::duration<double>(Clock::now() - loadStart).count();
  const bool decoded = waitFor([&] { return player.songFullyDecoded(); }, std::chrono::seconds(60));
  const double decodedSeconds = std::chrono::duration<double>(Clock::now() - loadStart).count();
  std::printf("through the player: LoadMusicFile returned after %.0f us, duration known after %.1f ms, whole file "
              "decoded in the background after %.3f s (%s)\n", callMicros, readySeconds * 1000.0, decodedSeconds,
              ready && decoded ? "ok" : "timed out");
  std::filesystem::remove_all(dir);
  return ready && decoded ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string what = argc > 1 ? argv[1] : "";
  if (what == "latency") return measureLatency(argc > 2 ? std::atoi(argv[2]) : 20);
  if (what == "decode") return measureDecode(argc > 2 ? std::atoi(argv[2]) : 180);
  std::fprintf(stderr, "usage: plugin_measure latency [TRIALS] | decode [SECONDS]\n");
  return 2;
}
