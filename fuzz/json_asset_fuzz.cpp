// libFuzzer target: the JSON asset readers on arbitrary text. The text is parsed as the resource
// loader parses asset files, and every document is given to each typed asset the game loads
// (songs, levels, colour schemes, sprite lists). Readers refuse with a reason and never throw.
//
//   json_asset_fuzz -max_total_time=600 corpus/ seeds/

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "engine/io/JsonText.h"
#include "game/level/ClipData.h"
#include "game/level/ColourScheme.h"
#include "game/level/LevelDataMaster.h"
#include "game/level/SpriteData.h"

namespace {

void Check(bool condition) {
  if (!condition) __builtin_trap();
}

template <class Asset>
void ReadAs(const nlohmann::json& document) {
  std::string error;
  std::optional<Asset> asset = Asset::FromJson(document, &error);
  if (!asset) Check(!error.empty());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  std::string error;
  std::optional<nlohmann::json> document = engine::ParseJsonText(text, &error);
  if (!document) {
    Check(!error.empty());
    return 0;
  }
  ReadAs<pivot::ClipData>(*document);
  ReadAs<pivot::LevelDataMaster>(*document);
  ReadAs<pivot::ColourScheme>(*document);
  ReadAs<pivot::SpriteData>(*document);
  return 0;
}
