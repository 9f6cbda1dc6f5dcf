#pragma once
// Where the game keeps its files:
//   data folder        saves and usage statistics   $XDG_DATA_HOME/pivot   (~/.local/share/pivot)
//   config folder      preferences                  $XDG_CONFIG_HOME/pivot (~/.config/pivot)
//   resources folder   packaged assets (read only)  <exe dir>/resources or <prefix>/share/pivot/resources
//   streaming assets   packaged files read by URL   <exe dir>/streaming_assets or <prefix>/share/pivot/streaming_assets
//
// Each folder is chosen, first match wins, from: the explicit option, the environment variable
// (PIVOT_DATA_DIR, PIVOT_CONFIG_DIR, PIVOT_RESOURCES_DIR, PIVOT_STREAMING_ASSETS_DIR; tests point
// them at temporary folders), then the default above. Nothing is created here: the services that
// write (Prefs, UsageStats) create their folder when they first write.

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace engine {

// Explicit folders, e.g. from the Engine's options or the command line. Empty means "not set".
struct PathOptions {
  std::filesystem::path dataDir = {};
  std::filesystem::path configDir = {};
  std::filesystem::path resourcesDir = {};
  std::filesystem::path streamingAssetsDir = {};
};

// What the folder choice reads from the machine; replaceable so the rules can be tested without
// touching the process environment.
struct PathEnvironment {
  // Value of an environment variable, none when unset.
  std::function<std::optional<std::string>(const char* name)> getEnv;
  // The folder holding the running executable.
  std::filesystem::path executableDir;
  // The user's home folder (used when HOME is unset).
  std::filesystem::path homeDir;

  // The real environment of this process.
  static PathEnvironment Current();
};

class Paths {
 public:
  static constexpr const char* kGameFolderName = "pivot";

  // Chooses the folders from options and the real environment of this process.
  explicit Paths(const PathOptions& options = {});
  Paths(const PathOptions& options, const PathEnvironment& environment);

  const std::filesystem::path& dataDir() const { return dataDir_; }
  const std::filesystem::path& configDir() const { return configDir_; }
  const std::filesystem::path& resourcesDir() const { return resourcesDir_; }
  const std::filesystem::path& streamingAssetsDir() const { return streamingAssetsDir_; }
  // Points the packaged folders elsewhere (a level laid out beside the packaged files).
  void SetPackagedFolders(std::filesystem::path resourcesDir, std::filesystem::path streamingAssetsDir) {
    resourcesDir_ = std::move(resourcesDir);
    streamingAssetsDir_ = std::move(streamingAssetsDir);
  }

  // The folder of the running executable, read from /proc/self/exe; the current folder if that
  // link cannot be read.
  static std::filesystem::path ExecutableDir();

 private:
  std::filesystem::path dataDir_;
  std::filesystem::path configDir_;
  std::filesystem::path resourcesDir_;
  std::filesystem::path streamingAssetsDir_;
};

}  // namespace engine
