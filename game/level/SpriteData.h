#pragma once
// The colour variants of the tiles, a typed data asset: sprites with a colour each (entry i of
// `colors` goes with entry i of `sprites`). A lit tile shows a random entry; the spectrum bars
// take the colour at the tile's sprite index.
//
//   { "type": "SpriteData", "sprites": ["sprites/tile_red", "sprites/tile_blue"],
//     "colors": [[1, 0.2, 0.2, 1], [0.2, 0.4, 1, 1]] }

#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Math.h"
#include "game/level/SpriteRef.h"

namespace pivot {

struct SpriteData {
  static constexpr const char* kAssetType = "SpriteData";

  std::vector<SpriteRef> sprites;
  std::vector<engine::Color> colors;

  int spriteCount() const { return static_cast<int>(sprites.size()); }
  // Entry `index` of `sprites`, or null for an index outside the list (-1 is "none shown yet").
  std::shared_ptr<engine::Sprite> spriteAt(int index) const;
  // Entry `index` of `colors`, or none for an index outside the list.
  std::optional<engine::Color> colorAt(int index) const;

  static std::optional<SpriteData> FromJson(const nlohmann::json& asset, std::string* error);
};

}  // namespace pivot
