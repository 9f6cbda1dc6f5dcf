#pragma once
// Writes an own level's four files by hand, small but of the real format, into a data folder:
// for tests of the list, removal and the screens, which need no real song.

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace gametest {

// `skip`: files left out (a broken folder).
inline void WriteOwnLevel(const std::filesystem::path& dataDir, const std::string& id, const std::string& name,
                          double bpm, const std::string& difficulty = "hard", double seconds = 125,
                          const std::vector<std::string>& skip = {}) {
  const std::filesystem::path folder = dataDir / "my_songs" / id;
  std::filesystem::create_directories(folder);
  auto write = [&](const char* file, const std::string& text) {
    if (std::find(skip.begin(), skip.end(), file) == skip.end()) std::ofstream(folder / file, std::ios::binary) << text;
  };
  write("level.json", R"({"clipName": "song", "world": 0})");
  write("song.json", R"({"caption": ")" + name + R"(", "bpm": )" + std::to_string(bpm) +
                         R"(, "addoffset": 0.25, "level": "RRRR", "ownLevel": {"name": ")" + name +
                         R"(", "difficulty": ")" + difficulty + R"(", "source": ")" + id + R"(.mp3", "bpm": )" +
                         std::to_string(bpm) + R"(, "durationSeconds": )" + std::to_string(seconds) + "}}");
  write("song.mp3", "not really an mp3");
  write("song.bytes", "bars");
}

}  // namespace gametest
