/*
 * Turns a song file into a level folder, and lists, finds and removes such folders. Making a level
 * is one chain: check and read the file, decode it, find the beats, adjust the tempo if one was
 * chosen, build the rhythm, check the resulting path, record the spectrum, then write. Writing
 * comes last, so a refusal at an earlier step leaves the disk as it was. No list of levels is held
 * in memory: each listing rereads the folders, and finding and removing go through that listing. A
 * level's id is its folder name, and it has to be picked before the write, which replaces whatever
 * stands under that id.
 */
#include "game/app/OwnLevelLibrary.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <set>
#include <system_error>
#include <utility>

#include <nlohmann/json.hpp>

#include "engine/audio/AudioDecoding.h"
#include "engine/io/Files.h"
#include "game/audio/SongBeats.h"
#include "game/audio/SpectrumData.h"
#include "game/fx/SpectrumAnalyzer.h"
#include "game/fx/SpectrumTemplate.h"
#include "game/level/LevelPlan.h"
#include "game/level/OwnLevelRhythm.h"
#include "game/level/TutorialPlan.h"

namespace pivot {

// The match is exact and case-sensitive: "Easy" gives none, which ReadInfo then turns into Normal.
std::optional<OwnLevelDifficulty> OwnLevelDifficultyFromName(const std::string& name) {
  if (name == "easy") return OwnLevelDifficulty::Easy;
  if (name == "normal") return OwnLevelDifficulty::Normal;
  if (name == "hard") return OwnLevelDifficulty::Hard;
  return std::nullopt;
}

// These names are stored in song.json and read back by OwnLevelDifficultyFromName, so the two must
// change together.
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

// The field of that name when it has the type asked for; else the fallback (a song.json edited by
// hand may hold anything).
std::string TextOr(const nlohmann::json& object, const char* key, std::string fallback) {
  // The object must be a JSON object; ReadInfo checks that before it calls this.
  const auto field = object.find(key);
  return field != object.end() && field->is_string() ? field->get<std::string>() : fallback;
}

double NumberOr(const nlohmann::json& object, const char* key, double fallback) {
  const auto field = object.find(key);
  // Whole and fractional numbers both pass, so 120 and 120.0 read the same; a number written as a
  // string gives the fallback.
  return field != object.end() && field->is_number() ? field->get<double>() : fallback;
}

// Decides what counts as a whole level: all four files are present and song.json holds an
// "ownLevel" object. The other three files are not opened here, and missing fields inside
// "ownLevel" fall back to defaults instead of hiding the level.
std::optional<OwnLevelInfo> ReadInfo(const std::filesystem::path& folder) {
  std::error_code ec;
  for (const char* file : {"level.json", "song.json", "song.mp3", "song.bytes"}) {
    if (!std::filesystem::is_regular_file(folder / file, ec)) return std::nullopt;
  }
  std::ifstream in(folder / "song.json");
  // With exceptions turned off, broken JSON comes back as a discarded value, which fails the
  // is_object test below.
  const nlohmann::json song = nlohmann::json::parse(in, nullptr, false);
  // The order matters: on a const object, [] needs the key to exist, so contains has to come
  // first.
  if (!song.is_object() || !song.contains("ownLevel") || !song["ownLevel"].is_object()) return std::nullopt;
  const nlohmann::json& own = song["ownLevel"];
  OwnLevelInfo info;
  // The id comes from the folder and not from song.json, so a folder renamed by hand is found
  // under its new name.
  info.id = folder.filename().string();
  info.folder = folder;
  info.name = TextOr(own, "name", info.id);
  // Two fallbacks apply: a missing or non-text field reads as "normal", and an unknown word
  // becomes Normal through value_or.
  info.difficulty = OwnLevelDifficultyFromName(TextOr(own, "difficulty", "normal")).value_or(OwnLevelDifficulty::Normal);
  info.source = TextOr(own, "source", "");
  info.bpm = NumberOr(own, "bpm", 0.0);
  info.durationSeconds = NumberOr(own, "durationSeconds", 0.0);
  return info;
}

}  // namespace

std::vector<OwnLevelInfo> OwnLevelLibrary::List() const {
  std::vector<OwnLevelInfo> levels;
  std::error_code ec;
  // Before the first level is made the folder does not exist, and the list is simply empty.
  if (!std::filesystem::is_directory(folder(), ec)) return levels;
  for (const auto& entry : std::filesystem::directory_iterator(folder(), ec)) {
    if (!entry.is_directory(ec)) continue;
    if (auto info = ReadInfo(entry.path())) levels.push_back(std::move(*info));
  }
  // Names compare byte by byte, so "Zoo" comes before "apple"; levels with equal names have no
  // fixed order between them.
  std::sort(levels.begin(), levels.end(), [](const OwnLevelInfo& a, const OwnLevelInfo& b) { return a.name < b.name; });
  return levels;
}

// Reads the folders again on each call, so the answer follows the disk; the cost grows with the
// number of levels.
std::optional<OwnLevelInfo> OwnLevelLibrary::Find(const std::string& id) const {
  for (auto& level : List()) {
    if (level.id == id) return level;
  }
  return std::nullopt;
}

namespace {

namespace fs = std::filesystem;

// For messages only: 127.96 shows as "128.0", while the stored and suggested tempos keep their
// full precision.
std::string OneDecimal(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.1f", value);
  return text;
}

RhythmDifficulty RhythmOf(OwnLevelDifficulty difficulty) {
  switch (difficulty) {
    case OwnLevelDifficulty::Easy: return RhythmDifficulty::Easy;
    case OwnLevelDifficulty::Hard: return RhythmDifficulty::Hard;
    case OwnLevelDifficulty::Normal: break;
  }
  return RhythmDifficulty::Normal;
}

OwnLevelMakeResult Refused(std::string message) {
  OwnLevelMakeResult result;
  result.message = std::move(message);
  return result;
}

// The world the level is drawn in, from its path: the same level, the same world.
int WorldFor(const std::string& levelString) {
  // A 32-bit FNV-1a hash written out here, because std::hash may differ between libraries and
  // would then change a level's world. The bytes are read as unsigned char so that the sign of
  // char has no effect, and the unsigned multiplication wraps by definition. The result is 0 to 3.
  std::uint32_t hash = 2166136261u;
  for (unsigned char c : levelString) hash = (hash ^ c) * 16777619u;
  constexpr std::uint32_t kWorlds = 4;
  return static_cast<int>(hash % kWorlds);
}

nlohmann::json LevelJson(int world) {
  const std::string sprites = "sprites/world" + std::to_string(world) + "/";
  return {{"type", "LevelDataMaster"},      {"level", 0},
          {"clipName", "song"},             {"world", world},
          {"spriteBackground", sprites + "background"}, {"spriteData", sprites + "tile_colours"},
          {"spriteDot", sprites + "dot"},   {"spriteDotOther", sprites + "dot_other"},
          {"isReview", true},               {"maxPreviewBar", 4}};
}

// The tempo is stored both rounded and exact: 127.6 gives bpm 128 and bpmExact 127.6. The
// "ownLevel" part is what ReadInfo reads back, so its keys must match there.
nlohmann::json SongJson(const OwnLevelInfo& info, const SongBeats& beats, const std::string& levelString) {
  return {{"type", "ClipData"},
          {"clipname", "song"},
          {"caption", info.name},
          {"bpm", static_cast<int>(std::lround(beats.bpm))},
          {"bpmExact", beats.bpm},
          {"addoffset", beats.firstBeatSeconds},
          {"multiplier", 1},
          {"levelData", levelString},
          {"ownLevel",
           {{"name", info.name},
            {"difficulty", NameOf(info.difficulty)},
            {"source", info.source},
            {"bpm", beats.bpm},
            {"durationSeconds", beats.durationSeconds}}}};
}

bool WriteText(const fs::path& file, const std::string& text, std::string* error) {
  return engine::Files::WriteAllText(file, text, error);
}

// The beats at the tempo the player chose. At double the tempo the old half beats become beats
// (none are left between); at half, every other beat found lies between two of the new ones.
std::optional<std::string> ApplyChosenTempo(double chosen, SongBeats& beats) {
  for (double ratio : {0.5, 1.0, 2.0}) {
    // A choice within 3 % snaps to the exact ratio: with 100 bpm found, 51 is accepted as half (51
    // / 50 is 2 % off) and the level gets 50, not 51.
    if (std::fabs(chosen / (beats.bpm * ratio) - 1) > 0.03) continue;
    // The stored half beats are counted in the old unit, so their numbers mean nothing once the
    // tempo changes.
    if (ratio != 1.0) beats.strongHalfBeats.clear();
    beats.bpm *= ratio;
    if (ratio == 0.5) {
      const long halves = static_cast<long>((beats.durationSeconds - beats.firstBeatSeconds) / (beats.SecondsPerBeat() / 2));
      // Odd half beats fall between beats. At half tempo a new half beat is as long as an old
      // beat, so 1, 3, 5... are the old beats that were skipped, and all of them count as strong.
      for (long half = 1; half <= halves; half += 2) beats.strongHalfBeats.push_back(half);
    }
    return std::nullopt;
  }
  // No ratio matched, and the beats are still unchanged. With 180 bpm found, the message offers
  // 90.0, 180.0 and 360.0.
  return "the song's tempo is " + OneDecimal(beats.bpm) + " bpm; it can be made at " + OneDecimal(beats.bpm / 2) +
         ", " + OneDecimal(beats.bpm) + " or " + OneDecimal(beats.bpm * 2) + " bpm, not " + OneDecimal(chosen);
}

// The level as the game lays it out: every tap at the moment the rhythm chose, no cell twice.
bool LaidOutAsPlanned(const OwnLevelRhythm& rhythm) {
  const LevelPlan plan = PlanLevel(rhythm.levelString);
  const std::vector<double> beats = TapBeats(plan);
  // The planner's list has one entry more than the rhythm's, at the front, which is why the
  // comparison below is shifted by one. Comparing doubles exactly works because halves have no
  // rounding error: half beat 7 is exactly 3.5.
  if (!plan.ok() || beats.size() != rhythm.tapHalfBeats.size() + 1) return false;
  for (size_t i = 0; i < rhythm.tapHalfBeats.size(); ++i)
    if (beats[i + 1] != static_cast<double>(rhythm.tapHalfBeats[i]) / 2) return false;
  // insert reports false when the cell is already taken, so the first tile laid on another one
  // ends the check.
  std::set<std::pair<int, int>> cells;
  for (const TilePlan& tile : plan.tiles)
    if (!cells.insert({tile.x, tile.y}).second) return false;
  return true;
}

}  // namespace

// Each run of other characters becomes one '-', with none at either end: "Hello,  World!" gives
// "hello-world". Bytes from 0x80 up count as other characters, so an accented letter acts as a
// separator.
std::string OwnLevelLibrary::IdFor(const std::string& name) {
  std::string id;
  for (unsigned char c : name) {
    if (std::isalnum(c) && c < 0x80) {
      id += static_cast<char>(std::tolower(c));
    } else if (!id.empty() && id.back() != '-') {
      id += '-';
    }
  }
  while (!id.empty() && id.back() == '-') id.pop_back();
  // A name without any ASCII letter or digit would leave nothing to name a folder with, so such
  // names share "song" and are told apart by FreeIdFor's numbers.
  return id.empty() ? "song" : id;
}

std::string OwnLevelLibrary::FreeIdFor(const std::string& name, OwnLevelDifficulty difficulty,
                                       std::span<const std::uint8_t> song) const {
  const std::string base = IdFor(name);
  // Numbering starts at the plain id. If "tune" holds the Easy level of a song, making it as Hard
  // moves on to "tune-2", while making Easy again from the same bytes returns "tune" for
  // replacement.
  for (int n = 1;; ++n) {
    const std::string id = n == 1 ? base : base + "-" + std::to_string(n);
    std::error_code ec;
    if (!fs::exists(folder() / id, ec)) return id;
    // A folder that is not a whole level is not listed, so nothing the player sees is lost there.
    const std::optional<OwnLevelInfo> there = ReadInfo(folder() / id);
    if (!there) return id;
    if (there->name != name || there->difficulty != difficulty) continue;
    std::string error;
    const auto bytes = engine::Files::ReadAllBytes(there->folder / "song.mp3", &error);
    // The four-iterator form also compares lengths, so a song that merely begins like the other
    // does not match. A stored song that cannot be read counts as a different one, and the search
    // goes on.
    if (bytes && std::equal(bytes->begin(), bytes->end(), song.begin(), song.end())) return id;
  }
}

OwnLevelMakeResult OwnLevelLibrary::Make(const fs::path& song, OwnLevelDifficulty difficulty, const std::string& name) {
  return Make(song, difficulty, name, std::nullopt);
}

OwnLevelMakeResult OwnLevelLibrary::Make(const fs::path& song, OwnLevelDifficulty difficulty, const std::string& name,
                                         std::optional<double> chosenBpm) {
  const std::string file = song.filename().string();
  if (!SongBeats::Available()) return Refused("Cannot make a level from " + file + ": making levels from your own songs needs the desktop game");
  std::string error;
  std::error_code sizeError;
  // A path that is not a regular file gets size 0 and passes the size check, so that reading it
  // below produces the error message.
  const std::uintmax_t size = fs::is_regular_file(song, sizeError) ? fs::file_size(song, sizeError) : 0;
  if (!sizeError && size > limits.largestBytes)
    return Refused(file + " is " + OneDecimal(static_cast<double>(size) / (1024 * 1024)) + " MB, too large for a song of at most " +
                   OneDecimal(limits.longestSeconds / 60) + " minutes: choose an MP3 of the song itself");
  const auto bytes = engine::Files::ReadAllBytes(song, &error);
  if (!bytes) return Refused("Cannot read " + song.string() + ": " + error + "; check the path");
  const auto clip = engine::DecodeAudioClip(*bytes, file, &error);
  if (!clip) return Refused(file + " is not an audio file that Pivot can read (" + error + "): choose an MP3");
  const double seconds = clip->lengthSeconds();
  if (seconds < limits.shortestSeconds)
    return Refused(file + " is only " + OneDecimal(seconds) + " s long: a level needs a song of at least " +
                   OneDecimal(limits.shortestSeconds) + " s");
  if (seconds > limits.longestSeconds)
    return Refused(file + " is " + OneDecimal(seconds / 60) + " minutes long: choose a song of at most " +
                   OneDecimal(limits.longestSeconds / 60) + " minutes");
  auto beats = SongBeats::Analyse(*clip, &error);
  if (!beats) return Refused("No steady beat found in " + file + ": " + error + "; choose a song with a clear beat");
  // The refusals for low confidence and for tempo range return this result, so the caller still
  // gets the figures found; those made with Refused carry a message alone.
  OwnLevelMakeResult result;
  result.bpm = beats->bpm;
  result.firstBeatSeconds = beats->firstBeatSeconds;
  result.confidence = beats->confidence;
  if (beats->confidence < limits.leastConfidence) {
    result.message = "No steady beat found in " + file + " (confidence " + OneDecimal(beats->confidence * 100) +
                     " %, a level needs " + OneDecimal(limits.leastConfidence * 100) +
                     " %): choose a song with a clear, steady beat";
    return result;
  }
  // Must come before the range check: a song found at 300 bpm passes when 150 was chosen. The
  // result then reports the tempo used, not the one found.
  if (chosenBpm) {
    if (auto problem = ApplyChosenTempo(*chosenBpm, *beats)) return Refused("Cannot make a level from " + file + ": " + *problem);
    result.bpm = beats->bpm;
  }
  if (beats->bpm > limits.fastestBpm || beats->bpm < limits.slowestBpm) {
    const bool fast = beats->bpm > limits.fastestBpm;
    const double other = fast ? beats->bpm / 2 : beats->bpm * 2;
    result.message = file + " is " + OneDecimal(beats->bpm) + " bpm, too " + (fast ? "fast" : "slow") +
                     " for a level (" + OneDecimal(limits.slowestBpm) + " to " + OneDecimal(limits.fastestBpm) +
                     " bpm)";
    // Half or double is offered only if it is playable itself. With the default limits 300 bpm
    // suggests 150, but 20 bpm would give 40, still too slow, so nothing is suggested.
    if (other >= limits.slowestBpm && other <= limits.fastestBpm) {
      result.suggestedBpm = other;
      result.message += ": try it at " + OneDecimal(other) + " bpm";
    }
    return result;
  }

  OwnLevelRhythmInput input;
  const double halfBeat = beats->SecondsPerBeat() / 2;
  constexpr double kEndMarginSeconds = 1.0;  // the portal comes before the song ends
  // Counts the whole half beats between the first beat and the margin: a 60 s song starting at 0.5
  // s with half beats of 0.25 s gives 58.5 / 0.25 = 234.
  input.endHalfBeats = static_cast<long>(std::floor((seconds - beats->firstBeatSeconds - kEndMarginSeconds) / halfBeat));
  input.strongHalfBeats = beats->strongHalfBeats;
  input.difficulty = RhythmOf(difficulty);
  const OwnLevelRhythm rhythm = OwnLevelRhythm::Build(input);
  if (rhythm.error) return Refused("Cannot make a level from " + file + ": " + *rhythm.error);
  // Runs the finished level string through the planner again and compares, so a mismatch is caught
  // before anything is written.
  if (!LaidOutAsPlanned(rhythm))
    return Refused("Cannot make a level from " + file + ": the path came out wrong; please report this song");
  result.taps = static_cast<int>(rhythm.tapHalfBeats.size());

  OwnLevelInfo info;
  // The name has to be settled before the id, since FreeIdFor compares it with the names stored in
  // existing folders. "My Tune.mp3" without a given name becomes "My Tune".
  info.name = name.empty() ? song.stem().string() : name;
  info.id = FreeIdFor(info.name, difficulty, *bytes);
  info.difficulty = difficulty;
  info.source = file;
  info.bpm = beats->bpm;
  info.durationSeconds = seconds;
  info.folder = folder() / info.id;

  SpectrumAnalyzer analyzer;
  const SpectrumData spectrum = analyzer.RecordSong(*clip, BarBins(SpectrumLayout{}));
  // The song's bytes are stored as they were read, without re-encoding; FreeIdFor relies on that
  // to recognise the same song later.
  const std::string problem =
      WriteFolder(info, LevelJson(WorldFor(rhythm.levelString)).dump(2) + "\n",
                  SongJson(info, *beats, rhythm.levelString).dump(2) + "\n", *bytes, WriteSpectrumData(spectrum));
  if (!problem.empty()) return Refused("Cannot save the level " + info.name + ": " + problem);
  result.made = true;
  result.message = "Made " + info.name + ": " + OneDecimal(beats->bpm) + " bpm, " + std::to_string(result.taps) + " taps";
  result.level = info;
  return result;
}

std::string OwnLevelLibrary::WriteFolder(const OwnLevelInfo& info, const std::string& levelJson,
                                         const std::string& songJson, std::span<const std::uint8_t> mp3,
                                         std::span<const std::uint8_t> spectrum) const {
  std::string error;
  if (!engine::Files::CreateFolders(folder(), &error))
    return error + "; the data folder " + dataDir_.string() + " must be writable";
  const fs::path making = folder() / (".making-" + info.id);
  std::error_code ec;
  // An interrupted run may have left this folder behind; its files must not mix with the new ones.
  fs::remove_all(making, ec);
  // The chain stops at the first failure, so the error text belongs to the step that failed.
  const bool written = engine::Files::CreateFolders(making, &error) &&
                       WriteText(making / "level.json", levelJson, &error) &&
                       WriteText(making / "song.json", songJson, &error) &&
                       engine::Files::WriteAllBytes(making / "song.mp3", mp3, &error) &&
                       engine::Files::WriteAllBytes(making / "song.bytes", spectrum, &error);
  if (!written) {
    fs::remove_all(making, ec);
    return error + "; free some space on the disk or make " + folder().string() + " writable, then try again";
  }
  // A level made before from the same song, name and difficulty is replaced whole.
  const fs::path old = folder() / (".old-" + info.id);
  // A leftover here would make the rename below fail, since a folder cannot be renamed onto one
  // that is not empty.
  fs::remove_all(old, ec);
  // The existing level is set aside rather than deleted, so that it can be moved back if the new
  // one cannot take its place.
  if (fs::exists(info.folder, ec)) fs::rename(info.folder, old, ec);
  // ec still holds the outcome of setting the old level aside; if that failed, the new folder is
  // not moved.
  if (!ec) fs::rename(making, info.folder, ec);
  if (ec) {
    fs::remove_all(making, ec);
    if (fs::exists(old)) fs::rename(old, info.folder, ec);
    return "could not move the level into " + info.folder.string() + ": " + ec.message();
  }
  // The old copy goes only once the new level is in place; a failure to delete it does not count
  // as a failed write.
  fs::remove_all(old, ec);
  return {};
}

// The id is looked up in the listing and not joined to a path, so an id that matches no whole
// level deletes nothing. The error pointer may be null.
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
