/*
 * Pulls typed values out of one JSON object while keeping a running verdict. A typed reader looks
 * its key up through Field, which also records the key as known, and writes its output only after
 * the value has passed its checks; a bad value goes to Fail, which keeps the first message. From
 * then on Field reports nothing, so later readers do nothing, and Finish returns the verdict after
 * looking for unknown names. Finish must therefore come after the last reader, or that reader's
 * key would count as unknown if present.
 */
#include "game/level/AssetFields.h"

#include <limits>

namespace pivot {
namespace {

// A JSON number as a float; false for numbers a float cannot hold.
bool ToFloat(const nlohmann::json& value, float& out) {
  if (!value.is_number()) return false;
  double wide = value.get<double>();
  // Written as a negated in-range test so that a NaN, which fails both comparisons, is refused
  // too. 1e39 is refused here instead of overflowing in the cast.
  if (!(wide >= -std::numeric_limits<float>::max() && wide <= std::numeric_limits<float>::max()))
    return false;
  out = static_cast<float>(wide);
  return true;
}

}  // namespace

// Refers to the caller's JSON and error string, so both must outlive the reader; error may be
// null. "type" starts out known, so Finish accepts it without a reader.
AssetFields::AssetFields(const nlohmann::json& asset, std::string* error)
    : asset_(asset), error_(error), known_{"type"} {
  if (!asset_.is_object()) Fail("the asset is not a JSON object");
}

const nlohmann::json* AssetFields::Field(const char* key) {
  known_.insert(key);
  if (!ok_) return nullptr;
  auto found = asset_.find(key);
  return found == asset_.end() ? nullptr : &*found;
}

void AssetFields::Fail(const std::string& message) {
  if (!ok_) return;  // the first problem is the one worth fixing first
  ok_ = false;
  if (error_) *error_ = message;
}

void AssetFields::Int(const char* key, std::int32_t& out) {
  const nlohmann::json* value = Field(key);
  if (!value) return;
  if (!value->is_number_integer()) return Fail(std::string("field '") + key + "' must be a whole number");
  auto wide = value->get<std::int64_t>();
  // A number stored as unsigned can exceed what int64 holds and wrap: 18446744073709551615 would
  // come out as -1 and pass the signed check below, so the unsigned value is tested first.
  if (value->is_number_unsigned() && value->get<std::uint64_t>() > std::numeric_limits<std::int32_t>::max())
    return Fail(std::string("field '") + key + "' is too large for a 32-bit whole number");
  if (wide < std::numeric_limits<std::int32_t>::min() || wide > std::numeric_limits<std::int32_t>::max())
    return Fail(std::string("field '") + key + "' is outside the range of a 32-bit whole number");
  out = static_cast<std::int32_t>(wide);
}

void AssetFields::Float(const char* key, float& out) {
  const nlohmann::json* value = Field(key);
  if (!value) return;
  if (!ToFloat(*value, out))
    Fail(std::string("field '") + key + "' must be a number within the range of a 32-bit float");
}

void AssetFields::Bool(const char* key, bool& out) {
  const nlohmann::json* value = Field(key);
  if (!value) return;
  if (!value->is_boolean()) return Fail(std::string("field '") + key + "' must be true or false");
  out = value->get<bool>();
}

void AssetFields::Text(const char* key, std::string& out) {
  const nlohmann::json* value = Field(key);
  if (!value) return;
  if (!value->is_string()) return Fail(std::string("field '") + key + "' must be a text in quotes");
  out = value->get<std::string>();
}

bool AssetFields::ReadColour(const nlohmann::json& value, engine::Color& out) {
  if (!value.is_array() || value.size() < 3 || value.size() > 4) return false;
  // Alpha starts at 1, so [1, 0, 0] gives opaque red; out is set only once all parts have
  // converted.
  float parts[4] = {0, 0, 0, 1};
  for (size_t i = 0; i < value.size(); ++i) {
    if (!ToFloat(value[i], parts[i])) return false;
  }
  out = {parts[0], parts[1], parts[2], parts[3]};
  return true;
}

void AssetFields::Colour(const char* key, engine::Color& out) {
  const nlohmann::json* value = Field(key);
  if (!value) return;
  if (!ReadColour(*value, out))
    Fail(std::string("field '") + key + "' must be a colour [r, g, b, a] of numbers from 0 to 1");
}

void AssetFields::Colours(const char* key, std::vector<engine::Color>& out) {
  const nlohmann::json* value = Field(key);
  if (!value) return;
  if (!value->is_array()) return Fail(std::string("field '") + key + "' must be a list of colours");
  // Filled apart from out, so a bad entry 2 does not leave two new colours mixed with the old
  // ones; an empty list is valid and clears out.
  std::vector<engine::Color> colours(value->size());
  for (size_t i = 0; i < value->size(); ++i) {
    if (!ReadColour((*value)[i], colours[i]))
      return Fail(std::string("entry ") + std::to_string(i) + " of field '" + key +
                  "' must be a colour [r, g, b, a] of numbers from 0 to 1");
  }
  out = std::move(colours);
}

void AssetFields::Sprite(const char* key, SpriteRef& out) {
  const nlohmann::json* value = Field(key);
  if (!value) return;
  // An explicit null differs from an absent key: it clears a default sprite, where absence keeps
  // it.
  if (value->is_null()) {
    out = {};
    return;
  }
  if (!value->is_string())
    return Fail(std::string("field '") + key + "' must be the resource path of a sprite, in quotes");
  out = SpriteRef::Load(value->get<std::string>());
}

void AssetFields::Sprites(const char* key, std::vector<SpriteRef>& out) {
  const nlohmann::json* value = Field(key);
  if (!value) return;
  if (!value->is_array())
    return Fail(std::string("field '") + key + "' must be a list of sprite resource paths");
  std::vector<SpriteRef> sprites;
  for (size_t i = 0; i < value->size(); ++i) {
    if (!(*value)[i].is_string())
      return Fail(std::string("entry ") + std::to_string(i) + " of field '" + key +
                  "' must be the resource path of a sprite, in quotes");
    sprites.push_back(SpriteRef::Load((*value)[i].get<std::string>()));
  }
  out = std::move(sprites);
}

bool AssetFields::Finish() {
  if (!ok_) return false;
  for (auto& [name, value] : asset_.items()) {
    if (known_.count(name) == 0) {
      std::string fields;
      // known_ is a sorted set, so the message lists the accepted fields in alphabetical order.
      for (auto& k : known_)
        if (k != "type") fields += (fields.empty() ? "" : ", ") + k;
      Fail("unknown field '" + name + "'; the fields of this asset are: " + fields);
      return false;
    }
  }
  return true;
}

}  // namespace pivot
