#pragma once
// FileManifest: the list of the packaged files served beside the browser page, with their sizes,
// read from the manifest.json the web build writes next to them:
//   {"files": [{"path": "resources/levels/level_1.json", "size": 1234}, ...]}
// Paths are relative to the folder the manifest sits in, with "/" between folders. The page
// reads it first to know what to fetch before the game starts and how much that is.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class FileManifest {
 public:
  struct File {
    std::string path;
    std::uint64_t size = 0;
  };

  // The manifest in `text`, or none with what is wrong (and where) in `error`: text that is not
  // JSON, no "files" list, an entry without a relative path or a size, a path given twice.
  static std::optional<FileManifest> Parse(std::string_view text, std::string* error);

  const std::vector<File>& files() const { return files_; }
  // The files whose path starts with one of the prefixes ("resources/"), in manifest order.
  std::vector<File> FilesUnder(const std::vector<std::string>& prefixes) const;
  // The size of the named file, or none when the manifest does not list it.
  std::optional<std::uint64_t> SizeOf(std::string_view path) const;

 private:
  std::vector<File> files_;
};

}  // namespace engine
