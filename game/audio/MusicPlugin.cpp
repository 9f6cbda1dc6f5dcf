#include "game/audio/MusicPlugin.h"

#include <dlfcn.h>

#include <algorithm>
#include <filesystem>
#include <limits>
#include <set>
#include <type_traits>

#include "engine/core/Log.h"
#include "engine/io/Paths.h"

namespace pivot {
namespace {

MusicPluginApi g_api;
bool g_attempted = false;
bool g_libraryLoaded = false;
std::set<std::string> g_reportedUnavailable;

template <class Fn>
void Bind(void* library, const char* entry, Fn& slot) {
  slot = reinterpret_cast<Fn>(dlsym(library, entry));
}

// An entry point of the silent table: takes its arguments and gives a zero result (0, false, none).
template <class Fn>
struct DoNothing;
template <class Result, class... Parameters>
struct DoNothing<Result (*)(Parameters...)> {
  static Result Call(Parameters...) {
    if constexpr (!std::is_void_v<Result>) return Result{};
  }
};

struct Attempt {
  std::string candidate;
  std::string error;
  bool notFound = false;
};

// What was tried, each with its own reason, the real failures (a file that is there but will not
// load) before the places where there simply was no such file.
std::string DescribeAttempts(std::vector<Attempt> attempts) {
  std::stable_partition(attempts.begin(), attempts.end(), [](const Attempt& a) { return !a.notFound; });
  std::string text;
  for (const Attempt& attempt : attempts) {
    if (!text.empty()) text += "; ";
    text += attempt.candidate + ": " + attempt.error;
  }
  return text;
}

std::string FileNameOf(const std::string& candidate) {
  return std::filesystem::path(candidate).filename().string();
}

void ReportMissing(const std::string& file, const std::vector<std::string>& missing) {
  std::string names;
  for (const std::string& name : missing) names += (names.empty() ? "'" : ", '") + name + "'";
  engine::Log::Error("The audio plug-in " + file + " lacks the entry point" + (missing.size() > 1 ? "s " : " ") + names +
                     "; only the music operations that need " + (missing.size() > 1 ? "them" : "it") +
                     " fail. Rebuild the plug-in (plugin/) so that it exports all thirteen.");
}

}  // namespace

bool MusicPluginApi::complete() const { return missing().empty(); }

std::vector<std::string> MusicPluginApi::missing() const {
  std::vector<std::string> names;
#define FMODEX_ENTRY_POINT(name, ...) if (!name) names.emplace_back(#name);
#include "plugin/EntryPoints.def"
  return names;
}

MusicPluginApi MusicPluginApi::Silent() {
  MusicPluginApi api;
#define FMODEX_ENTRY_POINT(name, ...) api.name = &DoNothing<decltype(api.name)>::Call;
#include "plugin/EntryPoints.def"
  // Two give more than zero: the volume is full, and a loaded song is of unknown length.
  api.GetVolume = [] { return 1.f; };
  api.GetDuration = [] { return std::numeric_limits<std::uint32_t>::max(); };
  return api;
}

bool MusicPlugin::Load(const std::string& name) {
  const std::string file = "lib" + name + ".so";
  // Next to the executable (an installed game), in the build tree's plug-in folder (a game run
  // from its build folder), then wherever the system's library path says.
  const auto executableDir = engine::Paths::ExecutableDir();
  return LoadFrom({(executableDir / file).string(), (executableDir / ".." / "plugin" / file).string(), file});
}

bool MusicPlugin::LoadFrom(const std::vector<std::string>& candidates) {
  g_attempted = true;
  g_libraryLoaded = false;
  g_reportedUnavailable.clear();
  g_api = {};
#if defined(__EMSCRIPTEN__)
  // The browser build links no shared libraries (loading one would stop the page); its music
  // will play through the browser's own audio.
  engine::Log::Warning("The browser build has no music plug-in yet; the music stays silent.");
  return false;
#endif
  std::vector<Attempt> attempts;
  void* library = nullptr;
  std::string loaded;
  for (const std::string& candidate : candidates) {
    library = dlopen(candidate.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (library) {
      loaded = candidate;
      break;
    }
    const char* why = dlerror();
    const bool isPath = candidate.find('/') != std::string::npos;
    Attempt attempt{isPath ? candidate : candidate + " (on the library path)", why ? why : "not found", false};
    attempt.notFound = isPath ? !std::filesystem::exists(candidate)
                              : attempt.error.find("No such file") != std::string::npos;
    attempts.push_back(std::move(attempt));
  }
  const std::string file = candidates.empty() ? "" : FileNameOf(candidates.back());
  if (!library) {
    engine::Log::Error("The audio plug-in " + file + " could not be loaded (" + DescribeAttempts(attempts) +
                       "); the music stays silent. Build it (the build puts it in its plugin folder) or "
                       "put it on the library path.");
    return false;
  }
  MusicPluginApi api;
#define FMODEX_ENTRY_POINT(name, ...) Bind(library, #name, api.name);
#include "plugin/EntryPoints.def"
  g_api = api;
  g_libraryLoaded = true;
  const auto missing = api.missing();
  if (!missing.empty()) ReportMissing(loaded, missing);
  return missing.empty();
}

const MusicPluginApi& MusicPlugin::Api() {
  if (!g_attempted) Load();
  return g_api;
}

bool MusicPlugin::LibraryLoaded() { return g_libraryLoaded; }

void MusicPlugin::ReportUnavailable(const char* entry, const char* operation) {
  if (!g_libraryLoaded || !g_reportedUnavailable.insert(entry).second) return;
  engine::Log::Error(std::string("Cannot ") + operation + ": the audio plug-in has no entry point '" + entry +
                     "'. Rebuild the plug-in (plugin/) so that it exports it.");
}

void MusicPlugin::Install(const MusicPluginApi& api) {
  g_reportedUnavailable.clear();
  g_api = api;
  g_attempted = true;
  g_libraryLoaded = true;
}

void MusicPlugin::Reset() {
  g_reportedUnavailable.clear();
  g_api = {};
  g_attempted = false;
  g_libraryLoaded = false;
}

}  // namespace pivot
