#pragma once
// The data of one level, a typed data asset at "levels/<number>": which song (clipName), which
// dot sprites, and how far the tile preview reaches. Only read at run time.
//
//   { "type": "LevelDataMaster", "level": 3, "clipName": "clips/bgm13",
//     "spriteDot": "sprites/dot", "spriteDotOther": "sprites/dot_other",
//     "isReview": true, "maxPreviewBar": 4 }
//
// Every field may be left out and then keeps the default below.

#include <cstdint>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/Math.h"
#include "game/level/SpriteRef.h"

namespace pivot {

struct LevelDataMaster {
  static constexpr const char* kAssetType = "LevelDataMaster";

  std::int32_t level = 0;            // kept; nothing reads it
  std::string clipName;              // resource path of the song's ClipData, used unchanged
  std::string spriteData;            // resource path of a SpriteData; kept, nothing reads it
  std::int32_t world = 0;            // kept; nothing reads it
  SpriteRef spriteBackground;        // kept; nothing reads it
  SpriteRef spriteDot;               // the first dot's sprite
  SpriteRef spriteDotOther;          // the second dot's sprite
  engine::Color trailColor{0, 0, 0, 0};       // kept; nothing reads it
  engine::Color trailOtherColor{0, 0, 0, 0};  // kept; nothing reads it
  bool isReview = true;              // the tile preview fader runs for this level
  std::int32_t maxPreviewBar = 4;    // tiles the preview shows ahead of the dots

  static std::optional<LevelDataMaster> FromJson(const nlohmann::json& asset, std::string* error);
};

}  // namespace pivot
