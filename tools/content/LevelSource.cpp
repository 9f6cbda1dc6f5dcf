/*
 * Reads a level's text source into a LevelSource and turns it into the two JSON assets of the
 * level. ReadLevelSource looks up each line's key in the Setters table and lets the setter found
 * there check and store the value. Once all lines are in, it tests the required settings and fills
 * in the sprite paths left empty. The path may be spread over several lines, and pathLines
 * remembers where each began so that a position in the joined string can be traced back to its
 * line.
 */
#include "tools/content/LevelSource.h"

#include <functional>
#include <map>

#include "tools/content/TextLines.h"

namespace pivot::content {
namespace {

using Setter = std::function<bool(LevelSource&, const TextLine&)>;

// Makes a setter for one integer field, given as a pointer to member. It accepts exactly one word
// and returns false for anything else, which ReadLevelSource reports with the line number; Double
// and Bool follow the same pattern.
Setter Int(int LevelSource::*field) {
  return [field](LevelSource& s, const TextLine& l) { return l.words.size() == 1 && ParseInt(l.words[0], &(s.*field)); };
}
Setter Double(double LevelSource::*field) {
  return [field](LevelSource& s, const TextLine& l) {
    return l.words.size() == 1 && ParseDouble(l.words[0], &(s.*field));
  };
}
Setter Bool(bool LevelSource::*field) {
  return [field](LevelSource& s, const TextLine& l) { return l.words.size() == 1 && ParseBool(l.words[0], &(s.*field)); };
}
Setter Word(std::string LevelSource::*field) {
  return [field](LevelSource& s, const TextLine& l) {
    if (l.words.size() != 1) return false;
    s.*field = l.words[0];
    return true;
  };
}
// Takes the whole rest of the line, so a caption may contain spaces, where Word would refuse a
// second word.
Setter Text(std::string LevelSource::*field) {
  return [field](LevelSource& s, const TextLine& l) {
    s.*field = l.rest;
    return !l.rest.empty();
  };
}

// Built on the first call and shared afterwards. A repeated key overwrites the earlier value,
// except for path, which appends.
const std::map<std::string, Setter>& Setters() {
  static const std::map<std::string, Setter> setters = {
      {"level", Int(&LevelSource::level)},
      {"caption", Text(&LevelSource::caption)},
      {"clipname", Word(&LevelSource::clipname)},
      {"bpm", Int(&LevelSource::bpm)},
      {"addoffset", Double(&LevelSource::addoffset)},
      {"multiplier", Double(&LevelSource::multiplier)},
      {"volume", Double(&LevelSource::volume)},
      {"world", Int(&LevelSource::world)},
      {"isReview", Bool(&LevelSource::isReview)},
      {"maxPreviewBar", Int(&LevelSource::maxPreviewBar)},
      {"spriteDot", Word(&LevelSource::spriteDot)},
      {"spriteDotOther", Word(&LevelSource::spriteDotOther)},
      {"spriteData", Word(&LevelSource::spriteData)},
      {"spriteBackground", Word(&LevelSource::spriteBackground)},
      {"path", [](LevelSource& s, const TextLine& l) {
         s.pathLines.emplace_back(s.levelstring.size(), l.number);
         for (const auto& word : l.words) s.levelstring += word;
         return !l.words.empty();
       }},
  };
  return setters;
}

}  // namespace

int LevelSource::LineOfCharacter(size_t index) const {
  int line = pathLines.empty() ? 0 : pathLines.front().second;
  for (const auto& [start, number] : pathLines)
    if (start <= index) line = number;
  return line;
}

nlohmann::json LevelSource::LevelDataMasterJson() const {
  nlohmann::json asset = {{"type", "LevelDataMaster"}, {"level", level},        {"clipName", ClipResourcePath()},
                          {"world", world},            {"isReview", isReview}, {"maxPreviewBar", maxPreviewBar},
                          {"spriteDot", spriteDot},    {"spriteDotOther", spriteDotOther}};
  asset["spriteData"] = spriteData;
  asset["spriteBackground"] = spriteBackground;
  return asset;
}

// bpb is written as a fixed 8; the source has no setting for it.
nlohmann::json LevelSource::ClipDataJson() const {
  return {{"type", "ClipData"},     {"clipname", clipname},     {"caption", caption},
          {"levelData", levelstring}, {"bpm", bpm},             {"addoffset", addoffset},
          {"multiplier", multiplier}, {"volume", volume},       {"bpb", 8}};
}

std::optional<LevelSource> ReadLevelSource(const std::filesystem::path& file, std::string* error) {
  auto lines = ReadTextLines(file, error);
  if (!lines) return std::nullopt;
  LevelSource source;
  source.file = file;
  for (const TextLine& line : *lines) {
    auto setter = Setters().find(line.key);
    if (setter == Setters().end()) {
      *error = LineError(file, line.number, "unknown setting '" + line.key +
                                                "'; a level source knows level, caption, clipname, bpm, addoffset, "
                                                "multiplier, volume, world, isReview, maxPreviewBar, the sprite "
                                                "paths and path");
      return std::nullopt;
    }
    if (!setter->second(source, line)) {
      *error = LineError(file, line.number, "'" + line.rest + "' is not a valid value for " + line.key);
      return std::nullopt;
    }
  }
  // Returns nullopt itself, so a check can set the message and leave the function in one
  // statement.
  auto missing = [&](const char* what) {
    *error = file.string() + ": the level source has no " + what;
    return std::nullopt;
  };
  if (source.level < 0) return missing("level number (level N, N from 0)");
  if (source.clipname.empty()) return missing("song name (clipname NAME)");
  if (source.bpm <= 0) return missing("tempo (bpm N, a positive number)");
  if (source.levelstring.empty()) return missing("path (path RRUR...)");
  // Worked out after all lines are read, so the world line may stand anywhere in the file. World 2
  // gives "sprites/world2/dot" for an unset spriteDot, while a path set in the source is kept.
  const std::string worldSprites = "sprites/world" + std::to_string(source.world) + "/";
  if (source.spriteDot.empty()) source.spriteDot = worldSprites + "dot";
  if (source.spriteDotOther.empty()) source.spriteDotOther = worldSprites + "dot_other";
  if (source.spriteData.empty()) source.spriteData = worldSprites + "tile_colours";
  if (source.spriteBackground.empty()) source.spriteBackground = worldSprites + "background";
  if (source.multiplier <= 0) {
    *error = file.string() + ": multiplier must be positive (1 plays the song at its own tempo)";
    return std::nullopt;
  }
  return source;
}

}  // namespace pivot::content
