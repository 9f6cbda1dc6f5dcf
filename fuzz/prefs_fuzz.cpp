// libFuzzer target: the preferences reader on arbitrary file contents. Each input is written as
// prefs.json in a folder of this run's own and loaded. A file that loads must keep its values
// through a save and a load; a file that does not load must be set aside, never lost.
//
//   prefs_fuzz -max_total_time=600 corpus/ seeds/

#include <stdlib.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

#include "engine/core/Log.h"
#include "engine/io/Prefs.h"

namespace {

namespace fs = std::filesystem;

void Check(bool condition) {
  if (!condition) __builtin_trap();
}

// A folder of this process's own, removed when the process ends.
class RunFolder {
 public:
  RunFolder() {
    std::string pattern = (fs::temp_directory_path() / "prefs_fuzz-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) __builtin_trap();
    path_ = pattern;
  }
  ~RunFolder() {
    std::error_code ignored;
    fs::remove_all(path_, ignored);
  }
  const fs::path& path() const { return path_; }

  void Empty() const {
    std::error_code ignored;
    for (const auto& entry : fs::directory_iterator(path_, ignored)) fs::remove_all(entry.path(), ignored);
  }

 private:
  fs::path path_;
};

std::string ReadWhole(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static RunFolder folder;
  static const bool quiet = [] {
    // A bad file is a warning in the log: keep the fuzzer's output readable.
    engine::Log::SetEcho(false);
    return true;
  }();
  (void)quiet;
  folder.Empty();
  const fs::path file = folder.path() / engine::Prefs::kFileName;
  const std::string content(reinterpret_cast<const char*>(data), size);
  {
    std::ofstream out(file, std::ios::binary);
    out.write(content.data(), static_cast<std::streamsize>(content.size()));
  }

  engine::Prefs prefs(file);
  std::error_code ignored;
  if (!fs::exists(file, ignored)) {
    // Refused: the bytes went aside whole, under a name of their own.
    bool kept = false;
    for (const auto& entry : fs::directory_iterator(folder.path(), ignored)) {
      kept = kept || ReadWhole(entry.path()) == content;
    }
    Check(kept);
    return 0;
  }
  Check(ReadWhole(file) == content);
  // Values that loaded survive a save and a load.
  prefs.SetInt("fuzz.marker", 1);
  Check(prefs.Save());
  engine::Prefs reloaded(file);
  Check(reloaded.GetInt("fuzz.marker") == 1);
  Check(fs::exists(file, ignored));
  return 0;
}
