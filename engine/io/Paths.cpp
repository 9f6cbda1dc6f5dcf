/*
 * Works out four folders once, when a Paths object is built, and keeps them as plain paths. The
 * data and config folders go through UserFolder, which needs no disk access; the resources and
 * streaming assets folders go through PackagedFolder, which looks for an existing folder.
 * Variables, home and executable folder are read through a PathEnvironment, which Current() fills
 * from the running process.
 */
#include "engine/io/Paths.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <system_error>
#include <vector>

namespace engine {
namespace {

namespace fs = std::filesystem;

// An empty variable counts as unset, so PIVOT_DATA_DIR="" falls through to the next rule instead
// of yielding an empty path.
std::optional<std::string> NonEmptyEnv(const PathEnvironment& env, const char* name) {
  // Calling an empty std::function throws, so an environment built without getEnv acts as if no
  // variable were set.
  if (!env.getEnv) return std::nullopt;
  auto value = env.getEnv(name);
  if (!value || value->empty()) return std::nullopt;
  return value;
}

fs::path HomeDir(const PathEnvironment& env) {
  if (auto home = NonEmptyEnv(env, "HOME")) return *home;
  return env.homeDir;
}

// The XDG base-directory rules: a relative value is ignored, as if unset.
fs::path XdgFolder(const PathEnvironment& env, const char* variable, const fs::path& homeRelative) {
  // With XDG_DATA_HOME=/srv/d this gives /srv/d/pivot; with the relative value "d" the home folder
  // is used instead.
  if (auto value = NonEmptyEnv(env, variable); value && fs::path(*value).is_absolute())
    return fs::path(*value) / Paths::kGameFolderName;
  return HomeDir(env) / homeRelative / Paths::kGameFolderName;
}

fs::path UserFolder(const fs::path& option, const PathEnvironment& env, const char* override,
                    const char* xdgVariable, const fs::path& homeRelative) {
  if (!option.empty()) return option;
  // The override is the folder itself, with no game name appended: PIVOT_DATA_DIR=/tmp/t gives
  // /tmp/t, while XDG_DATA_HOME=/tmp/t gives /tmp/t/pivot.
  if (auto value = NonEmptyEnv(env, override)) return *value;
  return XdgFolder(env, xdgVariable, homeRelative);
}

bool IsFolder(const fs::path& path) {
  std::error_code ignored;
  return fs::is_directory(path, ignored);
}

// A packaged folder sits next to the executable (a build tree or an unpacked archive) or under the
// install prefix. When neither exists the place next to the executable is kept, so that the error
// reported on first use names where the folder was expected.
fs::path PackagedFolder(const fs::path& option, const PathEnvironment& env, const char* override,
                        const char* folderName) {
  // An option or override is returned without checking that it exists; only the two default places
  // are probed.
  if (!option.empty()) return option;
  if (auto value = NonEmptyEnv(env, override)) return *value;
  fs::path besideExecutable = env.executableDir / folderName;
  // For an executable in /usr/bin, "/usr/bin/../share/pivot/resources" is shortened to
  // /usr/share/pivot/resources.
  fs::path underPrefix =
      (env.executableDir / ".." / "share" / Paths::kGameFolderName / folderName).lexically_normal();
  for (const fs::path& candidate : {besideExecutable, underPrefix})
    if (IsFolder(candidate)) return candidate;
  return besideExecutable;
}

fs::path PasswordHomeDir() {
  std::vector<char> buffer(16384);
  passwd entry{};
  passwd* found = nullptr;
  // getpwuid_r also returns 0 when the user has no entry, leaving `found` null. The strings of
  // `entry` lie in `buffer`, so pw_dir is copied into the returned path before the buffer goes
  // away.
  if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found &&
      found->pw_dir)
    return found->pw_dir;
  return fs::current_path();
}

}  // namespace

PathEnvironment PathEnvironment::Current() {
  PathEnvironment env;
  env.getEnv = [](const char* name) -> std::optional<std::string> {
    const char* value = std::getenv(name);
    if (!value) return std::nullopt;
    return std::string(value);
  };
  env.executableDir = Paths::ExecutableDir();
  env.homeDir = PasswordHomeDir();
  return env;
}

Paths::Paths(const PathOptions& options) : Paths(options, PathEnvironment::Current()) {}

Paths::Paths(const PathOptions& options, const PathEnvironment& env)
    : dataDir_(UserFolder(options.dataDir, env, "PIVOT_DATA_DIR", "XDG_DATA_HOME",
                          fs::path(".local") / "share")),
      configDir_(UserFolder(options.configDir, env, "PIVOT_CONFIG_DIR", "XDG_CONFIG_HOME", ".config")),
      resourcesDir_(PackagedFolder(options.resourcesDir, env, "PIVOT_RESOURCES_DIR", "resources")),
      streamingAssetsDir_(PackagedFolder(options.streamingAssetsDir, env,
                                         "PIVOT_STREAMING_ASSETS_DIR", "streaming_assets")) {}

fs::path Paths::ExecutableDir() {
  std::error_code error;
  fs::path executable = fs::read_symlink("/proc/self/exe", error);
  // Passing `error` keeps this fallback from throwing; if the current folder is unreadable too,
  // the result is an empty path.
  if (error || executable.empty()) return fs::current_path(error);
  return executable.parent_path();
}

}  // namespace engine
