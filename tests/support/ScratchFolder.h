#pragma once
// The one scratch folder helper for every test: a fresh, uniquely named folder under GoogleTest's
// temporary directory, removed with everything in it when the helper goes. Tests never share a
// fixed path: CTest runs the cases of one executable as separate processes at the same time.
// A folder that cannot be made throws, so the test fails instead of running somewhere else.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <system_error>

namespace pivot::testing {

// Inside namespace pivot, `testing::` names this namespace; GoogleTest's names are found through
// it too, so that `testing::Test` keeps meaning GoogleTest's in every test of the game. (After a
// `using namespace pivot;` at file scope, `testing::` is ambiguous: write `::testing::` there.)
using namespace ::testing;

class ScratchFolder {
 public:
  // `label` only makes the folder easy to recognise when a test leaves it behind (a crash).
  explicit ScratchFolder(const std::string& label = "pivot") {
    std::string pattern = (std::filesystem::path(::testing::TempDir()) / (label + "-XXXXXX")).string();
    if (mkdtemp(pattern.data()) == nullptr) {
      throw std::runtime_error("cannot make a scratch folder " + pattern +
                               ": check that the temporary directory exists and is writable");
    }
    path_ = pattern;
  }
  ~ScratchFolder() {
    std::error_code ignored;
    // A test may have made the folder read-only; give the owner its rights back so it can go.
    for (auto it = std::filesystem::recursive_directory_iterator(path_, ignored);
         it != std::filesystem::recursive_directory_iterator(); it.increment(ignored)) {
      if (it->is_directory(ignored) && !it->is_symlink(ignored)) {
        std::filesystem::permissions(it->path(), std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add, ignored);
      }
    }
    std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ignored);
    std::filesystem::remove_all(path_, ignored);
  }
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;

  const std::filesystem::path& path() const { return path_; }
  std::filesystem::path operator/(const std::filesystem::path& relative) const { return path_ / relative; }

 private:
  std::filesystem::path path_;
};

// The whole content of a file, or "<unreadable>".
inline std::string ReadFileOr(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return "<unreadable>";
  std::ostringstream content;
  content << in.rdbuf();
  return content.str();
}

}  // namespace pivot::testing
