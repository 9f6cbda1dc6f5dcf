#pragma once
// The native audio plug-in "FMODEx" seen from the game: its thirteen C entry points, bound by name
// when the library is loaded at run time. Booleans cross as 32-bit integers (non-zero is true).
//
// A library that cannot be loaded is an error in the log naming every place tried with its own
// reason (the real one first); the table then stays empty and the music is silent while the game
// goes on. Each entry point is bound on its own: a library that lacks some is reported once, listing
// them, and only the operations that need a missing one fail (LowLatencyAudio logs each the first
// time). Tests put a recording fake in place of the library with Install.

#include <cstdint>
#include <string>
#include <vector>

namespace pivot {

// One function pointer for each entry point of plugin/EntryPoints.def, with the plug-in's C types,
// e.g. `void (*SetTempo)(double value, std::int32_t isMasterTempo) = nullptr;`.
struct MusicPluginApi {
#define FMODEX_ENTRY_POINT(name, result, parameters, ...) result(*name) parameters = nullptr;
#include "plugin/EntryPoints.def"

  bool complete() const;
  // The names of the entry points the table lacks, in the order of the list.
  std::vector<std::string> missing() const;

  // A table whose every entry does nothing (a position of 0, nothing playing): the music stays
  // silent where there is no sound device, and tests start from it to record the calls they
  // care about. Every load succeeds, as a song of unknown length (GetDuration gives the largest
  // value), since a duration of 0 after a load is how the plug-in says it could not decode the file.
  static MusicPluginApi Silent();
};

class MusicPlugin {
 public:
  static constexpr const char* kLibraryName = "FMODEx";

  // The bound entry points; loads the library on first use. All null when it could not be loaded.
  static const MusicPluginApi& Api();
  // Loads "lib<name>.so", first next to the executable, then from the build tree's plug-in folder,
  // then from the system's library path. Returns whether all thirteen entry points were found.
  static bool Load(const std::string& name = kLibraryName);
  // Loads the first of `candidates` that opens (a path, or a bare file name for the system's
  // library path) and binds what it exports; same result as Load.
  static bool LoadFrom(const std::vector<std::string>& candidates);
  // Whether a library was loaded (some entry points may still be missing from it).
  static bool LibraryLoaded();
  // An operation that needs `entry` was called while the loaded library lacks it: logs an error
  // naming the operation and the entry point, the first time for each entry point. Nothing is
  // logged when no library is loaded at all (that was reported when loading it).
  static void ReportUnavailable(const char* entry, const char* operation);
  // Replaces the bound table (tests use a recording fake); Reset forgets it so the next Api()
  // loads the library again.
  static void Install(const MusicPluginApi& api);
  static void Reset();
};

}  // namespace pivot
