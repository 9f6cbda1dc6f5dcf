#include "game/audio/MusicPlugin.h"

#include <dlfcn.h>

#include <filesystem>

#include "engine/core/Log.h"
#include "engine/io/Paths.h"

namespace pivot {
namespace {

MusicPluginApi g_api;
bool g_attempted = false;

template <class Fn>
bool Bind(void* library, const std::string& libraryFile, const char* entry, Fn& slot) {
  void* symbol = dlsym(library, entry);
  if (!symbol) {
    engine::Log::Error("The audio plug-in " + libraryFile + " has no entry point '" + entry +
                       "'; the music stays silent. Rebuild the plug-in (plugin/) so that it exports it.");
    return false;
  }
  slot = reinterpret_cast<Fn>(symbol);
  return true;
}

}  // namespace

bool MusicPluginApi::complete() const {
  return Initialize && LoadMusicFile && Play && Pause && SetVolume && GetVolume && SetTempo && GetPosition &&
         GetDuration && GetCurrentProgress && IsLoop && SetLoop && IsPlaying;
}

MusicPluginApi MusicPluginApi::Silent() {
  MusicPluginApi api;
  api.Initialize = [](std::int32_t, std::int32_t) {};
  api.LoadMusicFile = [](const char*) {};
  api.Play = [] {};
  api.Pause = [] {};
  api.SetVolume = [](float) {};
  api.GetVolume = [] { return 1.f; };
  api.SetTempo = [](double, std::int32_t) {};
  api.GetPosition = [] { return 0.0; };
  api.GetDuration = [] { return 0u; };
  api.GetCurrentProgress = [] { return 0.f; };
  api.IsLoop = [] { return std::int32_t{0}; };
  api.SetLoop = [](std::int32_t) {};
  api.IsPlaying = [] { return std::int32_t{0}; };
  return api;
}

bool MusicPlugin::Load(const std::string& name) {
  g_attempted = true;
  g_api = {};
  const std::string file = "lib" + name + ".so";
  // Next to the executable (an installed game), in the build tree's plug-in folder (a game run
  // from its build folder), then wherever the system's library path says.
  const auto executableDir = engine::Paths::ExecutableDir();
  void* library = nullptr;
  for (const auto& candidate : {executableDir / file, executableDir / ".." / "plugin" / file}) {
    if (library) break;
    if (std::filesystem::exists(candidate)) library = dlopen(candidate.c_str(), RTLD_NOW | RTLD_LOCAL);
  }
  if (!library) library = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!library) {
    const char* why = dlerror();
    engine::Log::Error("The audio plug-in " + file + " could not be loaded (" + (why ? why : "not found") +
                       "); the music stays silent. Build it (the build puts it in its plugin folder) or "
                       "put it on the library path.");
    return false;
  }
  MusicPluginApi api;
  bool ok = Bind(library, file, "Initialize", api.Initialize) & Bind(library, file, "LoadMusicFile", api.LoadMusicFile) &
            Bind(library, file, "Play", api.Play) & Bind(library, file, "Pause", api.Pause) &
            Bind(library, file, "SetVolume", api.SetVolume) & Bind(library, file, "GetVolume", api.GetVolume) &
            Bind(library, file, "SetTempo", api.SetTempo) & Bind(library, file, "GetPosition", api.GetPosition) &
            Bind(library, file, "GetDuration", api.GetDuration) &
            Bind(library, file, "GetCurrentProgress", api.GetCurrentProgress) &
            Bind(library, file, "IsLoop", api.IsLoop) & Bind(library, file, "SetLoop", api.SetLoop) &
            Bind(library, file, "IsPlaying", api.IsPlaying);
  if (!ok) return false;  // the library stays loaded; the table stays empty
  g_api = api;
  return true;
}

const MusicPluginApi& MusicPlugin::Api() {
  if (!g_attempted) Load();
  return g_api;
}

void MusicPlugin::Install(const MusicPluginApi& api) {
  g_api = api;
  g_attempted = true;
}

void MusicPlugin::Reset() {
  g_api = {};
  g_attempted = false;
}

}  // namespace pivot
