#pragma once
// A level's source file, the text the level designer writes: one setting a line, "key value",
// with '#' starting a comment, and the level string spread over any number of "path" lines that
// are joined in order (so that each phrase of the path can have a line and a comment of its own).
//
//   # Level 0: a slow straight start
//   level 0
//   caption First Light
//   clipname song00
//   bpm 84
//   path RRRRRRRR        # eight steps to find the beat
//   path RRRRRRRR*
//
// The source gives both data assets of the level: the LevelDataMaster (levels/<level>.json) and
// the ClipData of its song (clips/<clipname>.json).

#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

namespace pivot::content {

struct LevelSource {
  int level = -1;
  std::string caption;
  std::string clipname;
  int bpm = 0;
  double addoffset = 0;
  double multiplier = 1;
  double volume = 1;
  int world = 0;
  bool isReview = false;
  int maxPreviewBar = 4;
  // Sprite paths; left empty, they are the world's own from the sprite package:
  // sprites/world<N>/dot, dot_other, tile_colours and background.
  std::string spriteDot;
  std::string spriteDotOther;
  std::string spriteData;
  std::string spriteBackground;
  std::string levelstring;  // the path lines joined
  std::filesystem::path file;
  std::vector<std::pair<size_t, int>> pathLines;  // (first character in levelstring, line number)

  // The line of the source that holds character `index` of the level string.
  int LineOfCharacter(size_t index) const;

  nlohmann::json LevelDataMasterJson() const;
  nlohmann::json ClipDataJson() const;
  // The resource path of the song's ClipData: "clips/<clipname>".
  std::string ClipResourcePath() const { return "clips/" + clipname; }
};

// Reads a level source. None, with *error naming the file and the line, when a line has an
// unknown key or a value that does not fit, or when a required setting is missing.
std::optional<LevelSource> ReadLevelSource(const std::filesystem::path& file, std::string* error);

}  // namespace pivot::content
