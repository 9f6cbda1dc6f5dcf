// sfx_maker: writes the game's sound effects 0, 1 and 2 as OUT_DIR/<id>.wav, each brought to the
// loudness of the songs (-16 LUFS, measured over one 0.4 s block, true peak at most -1 dBTP).
//
//   sfx_maker [--lufs L] OUT_DIR

#include <cstdlib>
#include <iostream>
#include <string>

#include "tools/content/Loudness.h"
#include "tools/content/SoundEffects.h"

int main(int argc, char** argv) {
  using namespace pivot::content;
  LoudnessTarget target;
  std::string folder;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--lufs" && i + 1 < argc) {
      target.lufs = std::atof(argv[++i]);
    } else if (folder.empty() && !arg.empty() && arg[0] != '-') {
      folder = arg;
    } else {
      folder.clear();
      break;
    }
  }
  if (folder.empty()) {
    std::cerr << "usage: sfx_maker [--lufs L] OUT_DIR\n";
    return 2;
  }
  for (int id = 0; id < kSoundEffectCount; ++id) {
    std::string error;
    std::vector<float> sound = SynthesiseSoundEffect(id);
    auto measure = NormaliseLoudness(sound, 1, kSoundEffectRate, target, &error);
    const auto file = std::filesystem::path(folder) / (std::to_string(id) + ".wav");
    if (!measure || !WriteBytes(file, EncodeWav(sound, kSoundEffectRate), &error)) {
      std::cerr << "sfx_maker: " << file.string() << ": " << error << "\n";
      return 1;
    }
    std::cout << file.string() << ": " << measure->integratedLufs << " LUFS, " << measure->truePeakDbtp << " dBTP\n";
  }
  return 0;
}
