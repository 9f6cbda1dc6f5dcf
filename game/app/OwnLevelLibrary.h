#pragma once
// OwnLevelLibrary: the levels the player made from their own songs, kept in the player's data folder.
//
// Each own level is a folder "<data folder>/my_songs/<id>/" holding:
//   level.json   the level's LevelDataMaster (clipName "song", the world it is drawn in)
//   song.json    the song's ClipData (caption = the level's name, the tempo: bpm rounded and bpmExact,
//                addoffset = the first beat, the level string) and, beside the packaged fields, "ownLevel": { "name", "difficulty",
//                "source" (the song file's name), "bpm" (the exact tempo found), "durationSeconds" }
//   song.mp3     the player's song, copied as it was
//   song.bytes   the song's spectrum recording for the bars
// A folder is only ever complete: it is written under a temporary name and renamed into place.
// The id is made from the name (lower-case letters, digits and '-'); making the same song with the
// same settings again gives the same level in the same folder.

#include <filesystem>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace pivot {

enum class OwnLevelDifficulty { Easy, Normal, Hard };

// "easy", "normal", "hard"; none for anything else.
std::optional<OwnLevelDifficulty> OwnLevelDifficultyFromName(const std::string& name);
const char* NameOf(OwnLevelDifficulty difficulty);

struct OwnLevelInfo {
  std::string id;                  // the folder's name
  std::string name;                // shown in the list and in play
  OwnLevelDifficulty difficulty = OwnLevelDifficulty::Normal;
  std::string source;              // the song file it was made from
  double bpm = 0;                  // the song's tempo
  double durationSeconds = 0;      // the song's length
  std::filesystem::path folder;    // where its files are
};

struct OwnLevelMakeResult {
  bool made = false;
  // For the player: what was made ("Made <name>: 128.0 bpm, 212 taps") or what went wrong and what
  // to do about it ("<file> is not an audio file: choose an MP3").
  std::string message;
  std::optional<OwnLevelInfo> level;  // the level made
  // When the tempo found is outside the playable range: the half or double that is inside it,
  // to make the level at instead (Make with that bpm).
  std::optional<double> suggestedBpm;
  // What the analysis found (0 when it did not get that far).
  double bpm = 0;
  double firstBeatSeconds = 0;
  double confidence = 0;
  int taps = 0;
};

// The bounds of what Make accepts.
struct OwnLevelLimits {
  double shortestSeconds = 20;
  double longestSeconds = 15 * 60;
  double slowestBpm = 50;
  double fastestBpm = 250;
  double leastConfidence = 0.5;  // below this, the song has no steady beat
  // A bigger file is no song of at most 15 minutes (a WAV of that length at 96 kHz, 24 bits, in
  // stereo is 520 MB): refused before it is read, so that a film dropped by mistake is not loaded.
  std::uintmax_t largestBytes = 600ull * 1024 * 1024;
};

class OwnLevelLibrary {
 public:
  // The library in the player's data folder (the folder itself is created when a level is made).
  explicit OwnLevelLibrary(std::filesystem::path dataDir);

  static constexpr const char* kFolderName = "my_songs";
  std::filesystem::path folder() const { return dataDir_ / kFolderName; }

  // Every complete own level, by name. Folders that cannot be read are left out (and logged once).
  std::vector<OwnLevelInfo> List() const;
  std::optional<OwnLevelInfo> Find(const std::string& id) const;

  // Makes a level from the song file: finds its tempo and first beat, builds the level, records the
  // spectrum and writes the folder. An empty name takes the file's name. Nothing is left behind
  // when it fails.
  OwnLevelMakeResult Make(const std::filesystem::path& song, OwnLevelDifficulty difficulty,
                          const std::string& name = {});
  // The same at a tempo of the player's choosing: half, the same as or double the tempo found
  // (within 3 %), for a song whose own tempo is too fast or too slow to play.
  OwnLevelMakeResult Make(const std::filesystem::path& song, OwnLevelDifficulty difficulty, const std::string& name,
                          std::optional<double> bpm);

  // The folder name a level's name gives.
  static std::string IdFor(const std::string& name);
  // The folder a new level goes into: the one its name gives, or the first of "<id>-2", "<id>-3"...
  // that is free or holds the same level made before (the same song file, name and difficulty,
  // which the new one replaces). Another song of the same name is never replaced.
  std::string FreeIdFor(const std::string& name, OwnLevelDifficulty difficulty, std::span<const std::uint8_t> song) const;

  OwnLevelLimits limits;

  // Removes the level's folder; false with the reason in *error.
  bool Remove(const std::string& id, std::string* error);

 private:
  // Writes the level's four files under a temporary name and renames the folder into place; on
  // failure nothing is left and the reason comes back (empty: written).
  std::string WriteFolder(const OwnLevelInfo& info, const std::string& levelJson, const std::string& songJson,
                          std::span<const std::uint8_t> mp3, std::span<const std::uint8_t> spectrum) const;

  std::filesystem::path dataDir_;
};

}  // namespace pivot
