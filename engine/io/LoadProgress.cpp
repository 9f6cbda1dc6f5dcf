/*
 * Keeps running totals beside the map of expected files, so reading progress needs no walk over
 * it.
 */
#include "engine/io/LoadProgress.h"

namespace engine {

void LoadProgress::Expect(const std::string& path, std::uint64_t size) {
  auto [it, added] = expected_.try_emplace(path);
  Expected& file = it->second;
  // Take the old size out first; a done file stays done.
  if (!added) {
    totalBytes_ -= file.size;
    if (file.done) bytesDone_ -= file.size;
  }
  file.size = size;
  totalBytes_ += size;
  if (file.done) bytesDone_ += size;
}

bool LoadProgress::MarkDone(const std::string& path) {
  auto it = expected_.find(path);
  if (it == expected_.end() || it->second.done) return false;
  it->second.done = true;
  bytesDone_ += it->second.size;
  ++filesDone_;
  return true;
}

int LoadProgress::percent() const {
  if (finished()) return 100;
  if (totalBytes_ == 0) return 0;
  const int whole = static_cast<int>(bytesDone_ * 100 / totalBytes_);
  // Zero-byte files can be outstanding when all bytes are in: 500 of 500 still shows 99.
  return whole > 99 ? 99 : whole;
}

}  // namespace engine
