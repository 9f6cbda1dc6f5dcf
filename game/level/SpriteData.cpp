/*
 * Reads the asset's two lists through AssetFields and gives out entries by index, with an empty
 * result for an index outside the list asked.
 */
#include "game/level/SpriteData.h"

#include "game/level/AssetFields.h"

namespace pivot {

std::shared_ptr<engine::Sprite> SpriteData::spriteAt(int index) const {
  if (index < 0 || index >= spriteCount()) return nullptr;
  return sprites[static_cast<size_t>(index)].sprite;
}

std::optional<engine::Color> SpriteData::colorAt(int index) const {
  // Bounded by `colors` itself, not by spriteCount(), as the two lists are read separately.
  if (index < 0 || index >= static_cast<int>(colors.size())) return std::nullopt;
  return colors[static_cast<size_t>(index)];
}

std::optional<SpriteData> SpriteData::FromJson(const nlohmann::json& asset, std::string* error) {
  SpriteData data;
  AssetFields fields(asset, error);
  fields.Sprites("sprites", data.sprites);
  fields.Colours("colors", data.colors);
  if (!fields.Finish()) return std::nullopt;
  return data;
}

}  // namespace pivot
