#pragma once
// Test helpers for files: a fresh folder under GoogleTest's temporary directory, removed with
// everything in it at the end of the test, and reading a file back.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <system_error>

namespace engine::testing_io {

class TempFolder {
 public:
  TempFolder() {
    std::string pattern = (std::filesystem::path(::testing::TempDir()) / "pivot-io-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) ADD_FAILURE() << "mkdtemp failed for " << pattern;
    path_ = pattern;
  }
  ~TempFolder() {
    std::error_code ignored;
    std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ignored);
    std::filesystem::remove_all(path_, ignored);
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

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

}  // namespace engine::testing_io
