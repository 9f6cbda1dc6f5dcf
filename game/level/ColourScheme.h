#pragma once
// A set of interface colours, a typed data asset. Only the miss colour of the spectrum bars is
// used in play; the others are kept for the content's authors.
//
//   { "type": "ColourScheme", "colourBarsMiss": [1, 0, 0, 1] }

#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/Math.h"

namespace pivot {

struct ColourScheme {
  static constexpr const char* kAssetType = "ColourScheme";

  engine::Color colourBg{1, 1, 1, 1};
  engine::Color colourBarsHit{0, 1, 0, 1};
  engine::Color colourBarsIdle{1, 1, 1, 1};
  engine::Color colourText{0, 0, 0, 1};
  engine::Color colourBarsMiss{1, 0, 0, 1};

  static std::optional<ColourScheme> FromJson(const nlohmann::json& asset, std::string* error);
};

}  // namespace pivot
