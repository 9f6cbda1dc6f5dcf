// spectrogram: draws a song (MP3 or WAV, through the engine's decoder) as a PNG spectrogram: time
// left to right with a time axis, frequency on a log scale from 30 Hz to 16 kHz, loudness as colour,
// the song's name (the file name, or --title) above.
//
//   spectrogram [--width W] [--height H] [--title NAME] SONG OUT.png

#include <cstdlib>
#include <iostream>
#include <string>

#include "engine/audio/AudioDecoding.h"
#include "engine/io/Files.h"
#include "tools/spectrogram/Spectrogram.h"

namespace {

int Usage() {
  std::cerr << "usage: spectrogram [--width W] [--height H] [--title NAME] SONG OUT.png\n";
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  using namespace pivot::spectrogram;
  SpectrogramLayout layout;
  std::string title;
  std::vector<std::string> files;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--width" && i + 1 < argc) {
      layout.width = std::atoi(argv[++i]);
    } else if (arg == "--height" && i + 1 < argc) {
      layout.height = std::atoi(argv[++i]);
    } else if (arg == "--title" && i + 1 < argc) {
      title = argv[++i];
    } else if (!arg.empty() && arg[0] == '-') {
      return Usage();
    } else {
      files.push_back(arg);
    }
  }
  if (files.size() != 2) return Usage();
  if (layout.width < 16 || layout.height < layout.titleHeight + layout.axisHeight + 16) {
    std::cerr << "spectrogram: the picture must be at least 16 pixels wide and "
              << layout.titleHeight + layout.axisHeight + 16 << " high\n";
    return 2;
  }
  std::string error;
  auto bytes = engine::Files::ReadAllBytes(files[0], &error);
  if (!bytes) {
    std::cerr << "spectrogram: " << files[0] << " cannot be read (" << error << ")\n";
    return 1;
  }
  auto clip = engine::DecodeAudioClip(*bytes, files[0], &error);
  if (!clip) {
    std::cerr << "spectrogram: " << files[0] << " cannot be decoded (" << error << "); give an MP3 or WAV song\n";
    return 1;
  }
  std::vector<float> mono(clip->samples().size() / static_cast<size_t>(clip->channels()));
  for (size_t frame = 0; frame < mono.size(); ++frame) {
    float sum = 0;
    for (int c = 0; c < clip->channels(); ++c)
      sum += clip->samples()[frame * static_cast<size_t>(clip->channels()) + static_cast<size_t>(c)];
    mono[frame] = sum / static_cast<float>(clip->channels());
  }
  if (title.empty()) title = clip->name();
  const auto image = Spectrogram::Render(mono, clip->sampleRate(), title, layout);
  if (!engine::WritePng(image, files[1], &error)) {
    std::cerr << "spectrogram: " << files[1] << " cannot be written (" << error << ")\n";
    return 1;
  }
  std::cout << "spectrogram: " << files[1] << ", " << layout.width << "x" << layout.height << ", "
            << clip->lengthSeconds() << " s\n";
  return 0;
}
