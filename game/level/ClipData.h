#pragma once
// The data of one song, a typed data asset at the level's clipName: the music file's base name,
// the title, the tempo, the time corrections and the level string the path is built from.
//
//   { "type": "ClipData", "clipname": "bgm11", "caption": "First Steps", "bpm": 120,
//     "addoffset": 0.05, "multiplier": 1, "levelData": "RRRURRDR" }
//
// A song whose tempo is not a whole number (a player's own song at 174.3 bpm) also carries
// "bpmExact": 174.3, which then sets the crotchet; "bpm" keeps the nearest whole number.
//
// A player's own song also has an "ownLevel" object, which only the own-level library reads.
//
// Every field may be left out and then keeps the default below.

#include <cstdint>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

namespace pivot {

struct ClipData {
  static constexpr const char* kAssetType = "ClipData";

  std::string clip;          // resource path of an audio clip; kept, nothing reads it
  std::string clipname;      // the music file is "bgm/<clipname>.mp3"
  std::string caption;       // the song title shown in play
  std::string levelData;     // the level string
  std::int32_t bpm = 0;      // beats per minute
  float addoffset = 0;       // seconds taken off the song position
  float multiplier = 0;      // tempo multiplier
  float volume = 0;          // kept; nothing reads it
  std::int32_t bpb = 8;      // beats per bar; kept, nothing reads it
  float bpmExact = 0;        // the exact tempo when set (positive); 0: the tempo is bpm

  // The tempo the clock runs at: bpmExact when set, else bpm.
  bool HasExactTempo() const { return bpmExact > 0; }

  static std::optional<ClipData> FromJson(const nlohmann::json& asset, std::string* error);
};

}  // namespace pivot
