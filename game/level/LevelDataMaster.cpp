/*
 * Fills a LevelDataMaster from JSON, field by field over its defaults, and returns it only if the
 * whole object was valid.
 */
#include "game/level/LevelDataMaster.h"

#include "game/level/AssetFields.h"

namespace pivot {

std::optional<LevelDataMaster> LevelDataMaster::FromJson(const nlohmann::json& asset, std::string* error) {
  LevelDataMaster data;
  AssetFields fields(asset, error);
  fields.Int("level", data.level);
  fields.Text("clipName", data.clipName);
  fields.Text("spriteData", data.spriteData);
  fields.Int("world", data.world);
  // An absent sprite keeps its default; a given path goes to SpriteRef::Load at once, before the
  // remaining fields have been checked.
  fields.Sprite("spriteBackground", data.spriteBackground);
  fields.Sprite("spriteDot", data.spriteDot);
  fields.Sprite("spriteDotOther", data.spriteDotOther);
  fields.Colour("trailColor", data.trailColor);
  fields.Colour("trailOtherColor", data.trailOtherColor);
  fields.Bool("isReview", data.isReview);
  fields.Int("maxPreviewBar", data.maxPreviewBar);
  if (!fields.Finish()) return std::nullopt;
  return data;
}

}  // namespace pivot
