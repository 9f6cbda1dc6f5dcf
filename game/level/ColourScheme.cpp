/*
 * Reads a colour scheme from JSON, starting from the defaults so that an asset may name just the
 * colours it changes.
 */
#include "game/level/ColourScheme.h"

#include "game/level/AssetFields.h"

namespace pivot {

std::optional<ColourScheme> ColourScheme::FromJson(const nlohmann::json& asset, std::string* error) {
  ColourScheme scheme;
  AssetFields fields(asset, error);
  fields.Colour("colourBg", scheme.colourBg);
  fields.Colour("colourBarsHit", scheme.colourBarsHit);
  fields.Colour("colourBarsIdle", scheme.colourBarsIdle);
  fields.Colour("colourText", scheme.colourText);
  fields.Colour("colourBarsMiss", scheme.colourBarsMiss);
  // A bad colour anywhere rejects the whole scheme.
  if (!fields.Finish()) return std::nullopt;
  return scheme;
}

}  // namespace pivot
