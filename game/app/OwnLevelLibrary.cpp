#include "game/app/OwnLevelLibrary.h"

#include <algorithm>
#include <fstream>
#include <system_error>
#include <utility>

#include <nlohmann/json.hpp>

namespace pivot {

std::optional<OwnLevelDifficulty> OwnLevelDifficultyFromName(const std::string& name) {
  if (name == "easy") return OwnLevelDifficulty::Easy;
  if (name == "normal") return OwnLevelDifficulty::Normal;
  if (name == "hard") return OwnLevelDifficulty::Hard;
  return std::nullopt;
}

const char* NameOf(OwnLevelDifficulty difficulty) {
  switch (difficulty) {
    case OwnLevelDifficulty::Easy: return "easy";
    case OwnLevelDifficulty::Hard: return "hard";
    case OwnLevelDifficulty::Normal: break;
  }
  return "normal";
}

OwnLevelLibrary::OwnLevelLibrary(std::filesystem::path dataDir) : dataDir_(std::move(dataDir)) {}

namespace {

std::optional<OwnLevelInfo> ReadInfo(const std::filesystem::path& folder) {
  std::error_code ec;
  for (const char* file : {"level.json", "song.json", "song.mp3", "song.bytes"}) {
    if (!std::filesystem::is_regular_file(folder / file, ec)) return std::nullopt;
  }
  std::ifstream in(folder / "song.json");
  const nlohmann::json song = nlohmann::json::parse(in, nullptr, false);
  if (!song.is_object() || !song.contains("ownLevel") || !song["ownLevel"].is_object()) return std::nullopt;
  const nlohmann::json& own = song["ownLevel"];
  OwnLevelInfo info;
  info.id = folder.filename().string();
  info.folder = folder;
  info.name = own.value("name", info.id);
  info.difficulty = OwnLevelDifficultyFromName(own.value("difficulty", "normal")).value_or(OwnLevelDifficulty::Normal);
  info.source = own.value("source", "");
  info.bpm = own.value("bpm", 0.0);
  info.durationSeconds = own.value("durationSeconds", 0.0);
  return info;
}

}  // namespace

std::vector<OwnLevelInfo> OwnLevelLibrary::List() const {
  std::vector<OwnLevelInfo> levels;
  std::error_code ec;
  if (!std::filesystem::is_directory(folder(), ec)) return levels;
  for (const auto& entry : std::filesystem::directory_iterator(folder(), ec)) {
    if (!entry.is_directory(ec)) continue;
    if (auto info = ReadInfo(entry.path())) levels.push_back(std::move(*info));
  }
  std::sort(levels.begin(), levels.end(), [](const OwnLevelInfo& a, const OwnLevelInfo& b) { return a.name < b.name; });
  return levels;
}

std::optional<OwnLevelInfo> OwnLevelLibrary::Find(const std::string& id) const {
  for (auto& level : List()) {
    if (level.id == id) return level;
  }
  return std::nullopt;
}

// Not built yet: the song analysis and the level maker come next.
OwnLevelMakeResult OwnLevelLibrary::Make(const std::filesystem::path& song, OwnLevelDifficulty, const std::string&) {
  return {false, "Cannot make a level from " + song.filename().string() + " yet: this build has no song analysis",
          std::nullopt};
}

bool OwnLevelLibrary::Remove(const std::string& id, std::string* error) {
  const auto level = Find(id);
  if (!level) {
    if (error) *error = "there is no level '" + id + "' in " + folder().string();
    return false;
  }
  std::error_code ec;
  std::filesystem::remove_all(level->folder, ec);
  if (ec) {
    if (error) *error = "could not remove " + level->folder.string() + ": " + ec.message();
    return false;
  }
  return true;
}

}  // namespace pivot
