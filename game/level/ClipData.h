#pragma once
// The data of one song, a typed data asset at the level's clipName: the music file's base name,
// the title, the tempo, the time corrections and the level string the path is built from.
//
//   { "type": "ClipData", "clipname": "bgm11", "caption": "First Steps", "bpm": 120,
//     "addoffset": 0.05, "multiplier": 1, "levelData": "RRRURRDR" }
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

  static std::optional<ClipData> FromJson(const nlohmann::json& asset, std::string* error);
};

}  // namespace pivot
