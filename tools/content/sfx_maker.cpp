// sfx_maker: writes the game's sound effects 0, 1 and 2 as OUT_DIR/<id>.wav.

#include <iostream>

#include "tools/content/SoundEffects.h"

int main(int argc, char** argv) {
  using namespace pivot::content;
  if (argc != 2) {
    std::cerr << "usage: sfx_maker OUT_DIR\n";
    return 2;
  }
  for (int id = 0; id < kSoundEffectCount; ++id) {
    std::string error;
    const auto file = std::filesystem::path(argv[1]) / (std::to_string(id) + ".wav");
    if (!WriteBytes(file, EncodeWav(SynthesiseSoundEffect(id), kSoundEffectRate), &error)) {
      std::cerr << "sfx_maker: " << error << "\n";
      return 1;
    }
  }
  return 0;
}
