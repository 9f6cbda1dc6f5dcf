/*
 * Checks how Paths chooses its folders: an explicit option comes first, then a PIVOT_ variable,
 * then the defaults, which are XDG or home folders for user data and a search around the
 * executable for packaged files. Most tests pass a PathEnvironment with fixed variables,
 * executable folder and home, so the machine's own settings do not matter. The last two read the
 * real process instead.
 */
#include "engine/io/Paths.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <map>

#include "tests/support/ScratchFolder.h"

namespace engine {
namespace {

namespace fs = std::filesystem;
using pivot::testing::ScratchFolder;

// An environment made of a fixed set of variables.
PathEnvironment FakeEnvironment(std::map<std::string, std::string> variables, fs::path exeDir = "/opt/pivot/bin") {
  PathEnvironment env;
  // The map is captured by copy, so the lookup still works after this function returns. A missing
  // variable gives nullopt and an empty one gives an empty string, a difference the test of empty
  // PIVOT_ variables depends on.
  env.getEnv = [variables](const char* name) -> std::optional<std::string> {
    auto it = variables.find(name);
    if (it == variables.end()) return std::nullopt;
    return it->second;
  };
  env.executableDir = std::move(exeDir);
  env.homeDir = "/home/fallback";
  return env;
}

TEST(Paths, UserFoldersFollowOptionThenOverrideThenXdgThenHome) {
  struct Case {
    const char* what;
    PathOptions options;
    std::map<std::string, std::string> env;
    fs::path data;
    fs::path config;
  };
  // The cases put a stronger source next to a weaker one to show which wins. XDG and home folders
  // get pivot appended, so /xdg/data becomes /xdg/data/pivot, while a PIVOT_ variable or an option
  // names the final folder and is used as it stands.
  const Case cases[] = {
      {"home defaults", {}, {{"HOME", "/home/ada"}}, "/home/ada/.local/share/pivot", "/home/ada/.config/pivot"},
      {"no HOME: the password entry's home", {}, {}, "/home/fallback/.local/share/pivot",
       "/home/fallback/.config/pivot"},
      {"XDG folders",
       {},
       {{"HOME", "/home/ada"}, {"XDG_DATA_HOME", "/xdg/data"}, {"XDG_CONFIG_HOME", "/xdg/config"}},
       "/xdg/data/pivot",
       "/xdg/config/pivot"},
      {"relative XDG values are ignored",
       {},
       {{"HOME", "/home/ada"}, {"XDG_DATA_HOME", "rel/data"}, {"XDG_CONFIG_HOME", "rel/config"}},
       "/home/ada/.local/share/pivot",
       "/home/ada/.config/pivot"},
      {"PIVOT_* variables win over XDG",
       {},
       {{"XDG_DATA_HOME", "/xdg/data"}, {"PIVOT_DATA_DIR", "/tmp/d"}, {"PIVOT_CONFIG_DIR", "/tmp/c"}},
       "/tmp/d",
       "/tmp/c"},
      {"empty PIVOT_* variables count as unset",
       {},
       {{"HOME", "/home/ada"}, {"PIVOT_DATA_DIR", ""}, {"PIVOT_CONFIG_DIR", ""}},
       "/home/ada/.local/share/pivot",
       "/home/ada/.config/pivot"},
      {"explicit options win over everything",
       {.dataDir = "/opt/d", .configDir = "/opt/c"},
       {{"PIVOT_DATA_DIR", "/tmp/d"}, {"PIVOT_CONFIG_DIR", "/tmp/c"}},
       "/opt/d",
       "/opt/c"},
  };
  for (const Case& c : cases) {
    Paths paths(c.options, FakeEnvironment(c.env));
    EXPECT_EQ(paths.dataDir(), c.data) << c.what;
    EXPECT_EQ(paths.configDir(), c.config) << c.what;
  }
}

TEST(Paths, PackagedFoldersAreFoundBesideTheExecutableOrUnderThePrefix) {
  ScratchFolder root;
  const fs::path bin = root / "bin";
  fs::create_directories(bin);
  fs::create_directories(root / "share/pivot/resources");
  fs::create_directories(bin / "streaming_assets");

  // The executable folder is root/bin, so the share folder is found one level up. The two packaged
  // folders are searched for separately: here one lies under the prefix and the other beside the
  // executable.
  Paths paths({}, FakeEnvironment({}, bin));
  EXPECT_EQ(paths.resourcesDir(), root / "share/pivot/resources");
  EXPECT_EQ(paths.streamingAssetsDir(), bin / "streaming_assets");

  // Beside the executable wins when both exist (a build tree next to an installed copy).
  fs::create_directories(bin / "resources");
  EXPECT_EQ(Paths({}, FakeEnvironment({}, bin)).resourcesDir(), bin / "resources");
}

TEST(Paths, MissingPackagedFoldersAreExpectedBesideTheExecutable) {
  Paths paths({}, FakeEnvironment({}, "/nonexistent/bin"));
  EXPECT_EQ(paths.resourcesDir(), fs::path("/nonexistent/bin/resources"));
  EXPECT_EQ(paths.streamingAssetsDir(), fs::path("/nonexistent/bin/streaming_assets"));
}

TEST(Paths, PackagedFoldersFollowOptionThenOverride) {
  auto env = FakeEnvironment({{"PIVOT_RESOURCES_DIR", "/env/res"}, {"PIVOT_STREAMING_ASSETS_DIR", "/env/sa"}});
  Paths fromEnv({}, env);
  EXPECT_EQ(fromEnv.resourcesDir(), fs::path("/env/res"));
  EXPECT_EQ(fromEnv.streamingAssetsDir(), fs::path("/env/sa"));

  Paths fromOptions({.resourcesDir = "/opt/res", .streamingAssetsDir = "/opt/sa"}, env);
  EXPECT_EQ(fromOptions.resourcesDir(), fs::path("/opt/res"));
  EXPECT_EQ(fromOptions.streamingAssetsDir(), fs::path("/opt/sa"));
}

// Sets an environment variable for one test and puts the old value back.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const std::string& value) : name_(name) {
    // The old value is copied before setenv, which may invalidate the pointer from getenv. An
    // unset variable leaves old_ empty, so the destructor unsets the name again instead of leaving
    // it set to an empty string.
    if (const char* old = getenv(name)) old_ = old;
    setenv(name, value.c_str(), 1);
  }
  ~ScopedEnv() {
    if (old_) setenv(name_, old_->c_str(), 1);
    else unsetenv(name_);
  }

 private:
  // Just the pointer is kept, so the name must outlive this object; a string literal does.
  const char* name_;
  std::optional<std::string> old_;
};

TEST(Paths, TheProcessEnvironmentIsReadByDefault) {
  ScratchFolder data;
  ScopedEnv env("PIVOT_DATA_DIR", data.path().string());
  EXPECT_EQ(Paths().dataDir(), data.path());
}

TEST(Paths, ExecutableDirIsTheFolderOfThisTestProgram) {
  fs::path dir = Paths::ExecutableDir();
  EXPECT_TRUE(dir.is_absolute());
  // The name is that of the test program itself, so renaming the build target makes this check
  // fail.
  EXPECT_TRUE(fs::exists(dir / "test_engine_io"));
}

}  // namespace
}  // namespace engine
