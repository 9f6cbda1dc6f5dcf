#pragma once
// LoadProgress: how far the loading of a known set of files has got, in bytes: each file is
// expected with its size (from the file manifest), and counts once it is done. The page's progress
// bar shows bytesDone() of totalBytes(); percent() never passes 100 and reaches it only when
// every expected file is done.

#include <cstdint>
#include <map>
#include <string>

namespace engine {

class LoadProgress {
 public:
  // Expecting a file again replaces its size.
  void Expect(const std::string& path, std::uint64_t size);
  // Counts an expected file as loaded; false (nothing counted) for a file not expected or already done.
  bool MarkDone(const std::string& path);

  std::uint64_t bytesDone() const { return bytesDone_; }
  std::uint64_t totalBytes() const { return totalBytes_; }
  size_t filesDone() const { return filesDone_; }
  size_t fileCount() const { return expected_.size(); }
  bool finished() const { return filesDone_ == expected_.size(); }
  // Whole percent of the bytes done, rounded down; 100 only when finished (an empty set is finished).
  int percent() const;

 private:
  struct Expected {
    std::uint64_t size = 0;
    bool done = false;
  };
  std::map<std::string, Expected> expected_;
  std::uint64_t bytesDone_ = 0;
  std::uint64_t totalBytes_ = 0;
  size_t filesDone_ = 0;
};

}  // namespace engine
