#pragma once
// Reads the fields of one data asset's JSON object into a C++ value, so that each asset type
// lists its fields once. A field that is absent keeps the value it had (the asset's default);
// a field of the wrong type, or a name that is no field of the asset (a typo), makes the whole
// asset invalid with a message naming the field and the type it needs.
//
//   AssetFields fields(json, error);
//   fields.Int("level", asset.level);
//   ...
//   if (!fields.Finish()) return std::nullopt;

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Math.h"
#include "game/level/SpriteRef.h"

namespace pivot {

class AssetFields {
 public:
  AssetFields(const nlohmann::json& asset, std::string* error);

  void Int(const char* key, std::int32_t& out);
  void Float(const char* key, float& out);
  void Bool(const char* key, bool& out);
  void Text(const char* key, std::string& out);
  // A colour is [r, g, b, a] of numbers from 0 to 1 (a may be left out: 1).
  void Colour(const char* key, engine::Color& out);
  void Colours(const char* key, std::vector<engine::Color>& out);
  // A sprite is its resource path; "" or null is no sprite.
  void Sprite(const char* key, SpriteRef& out);
  void Sprites(const char* key, std::vector<SpriteRef>& out);

  // A field this asset carries for someone else (not read here, not a typo).
  void Ignore(const char* key) { known_.insert(key); }

  // True when every field read well and the object has no field beyond those read and "type".
  bool Finish();

 private:
  const nlohmann::json* Field(const char* key);
  void Fail(const std::string& message);
  static bool ReadColour(const nlohmann::json& value, engine::Color& out);

  const nlohmann::json& asset_;
  std::string* error_;
  std::set<std::string> known_;
  bool ok_ = true;
};

}  // namespace pivot
