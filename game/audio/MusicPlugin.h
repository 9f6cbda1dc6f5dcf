#pragma once
// The native audio plug-in "FMODEx" seen from the game: its thirteen C entry points, bound by name
// when the library is loaded at run time. Booleans cross as 32-bit integers (non-zero is true).
//
// A missing library or entry point is an error in the log naming it; the table then stays empty
// and every call through it does nothing, so the music is silent and the game goes on.
// Tests put a recording fake in place of the library with Install.

#include <cstdint>
#include <string>

namespace pivot {

struct MusicPluginApi {
  void (*Initialize)(std::int32_t samplerate, std::int32_t buffersize) = nullptr;
  void (*LoadMusicFile)(const char* path) = nullptr;
  void (*Play)() = nullptr;
  void (*Pause)() = nullptr;
  void (*SetVolume)(float vol) = nullptr;
  float (*GetVolume)() = nullptr;
  void (*SetTempo)(double value, std::int32_t isMasterTempo) = nullptr;
  double (*GetPosition)() = nullptr;
  std::uint32_t (*GetDuration)() = nullptr;
  float (*GetCurrentProgress)() = nullptr;
  std::int32_t (*IsLoop)() = nullptr;
  void (*SetLoop)(std::int32_t loop) = nullptr;
  std::int32_t (*IsPlaying)() = nullptr;

  bool complete() const;

  // A table whose every entry does nothing (a position of 0, nothing playing): the music stays
  // silent where there is no sound device, and tests start from it to record the calls they
  // care about.
  static MusicPluginApi Silent();
};

class MusicPlugin {
 public:
  static constexpr const char* kLibraryName = "FMODEx";

  // The bound entry points; loads the library on first use. All null when it could not be loaded.
  static const MusicPluginApi& Api();
  // Loads "lib<name>.so", first next to the executable, then from the system's library path.
  // Returns whether all thirteen entry points were found.
  static bool Load(const std::string& name = kLibraryName);
  // Replaces the bound table (tests use a recording fake); Reset forgets it so the next Api()
  // loads the library again.
  static void Install(const MusicPluginApi& api);
  static void Reset();
};

}  // namespace pivot
