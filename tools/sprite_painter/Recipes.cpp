/*
 * Loads the painter's recipes from a JSON file and checks them on the way in. Recipes::Read parses
 * the file and checks its outer shape, then ReadSizes and ReadWorld copy the fields through a
 * FieldReader. The reader keeps the first problem and turns the later reads into no-ops, so the
 * callers list their fields in a row and ask ok() once at the end. A failure anywhere gives no
 * recipes at all, so half-filled ones never reach the caller.
 */
#include "tools/sprite_painter/Recipes.h"

#include <fstream>

#include <nlohmann/json.hpp>

namespace sprite_painter {
namespace {

using nlohmann::json;

// Reads the fields of one JSON object, remembering the first problem with its place.
class FieldReader {
 public:
  // Keeps a reference to the object and the bare error pointer, so both must outlive the reader.
  FieldReader(const json& object, std::string where, std::string* error)
      : object_(object), where_(std::move(where)), error_(error) {}

  bool ok() const { return ok_; }

  void Colour(const char* key, Rgba& out) {
    const json* value = Find(key);
    if (!value) return;
    // The type is tested first because get throws on a value of another type, and only parse
    // errors are caught in Read.
    std::optional<Rgba> colour = value->is_string() ? Rgba::Parse(value->get<std::string>()) : std::nullopt;
    if (!colour) return Fail(std::string("'") + key + "' must be a colour written #rrggbb or #rrggbbaa");
    out = *colour;
  }

  void Colours(const char* key, std::vector<Rgba>& out) {
    const json* value = Find(key);
    if (!value) return;
    // An empty list is refused, so after a successful read there is at least one colour to pick.
    if (!value->is_array() || value->empty()) return Fail(std::string("'") + key + "' must be a list of colours");
    for (const json& entry : *value) {
      std::optional<Rgba> colour = entry.is_string() ? Rgba::Parse(entry.get<std::string>()) : std::nullopt;
      if (!colour) return Fail(std::string("'") + key + "' holds an entry that is not a #rrggbb colour");
      // Appends without clearing, so the caller passes an empty list. Entries ahead of a bad one
      // stay in it, but the failed read discards the whole world.
      out.push_back(*colour);
    }
  }

  void Whole(const char* key, int& out, int low, int high) {
    const json* value = Find(key);
    if (!value) return;
    // Both limits are allowed. A number written with a fraction, such as 256.0, is not an integer
    // to the JSON library and is refused.
    if (!value->is_number_integer() || value->get<int>() < low || value->get<int>() > high)
      return Fail(std::string("'") + key + "' must be a whole number from " + std::to_string(low) + " to " +
                  std::to_string(high));
    out = value->get<int>();
  }

  void Size(const char* key, PixelSize& out) {
    const json* value = Find(key);
    if (!value) return;
    // The order of the tests matters: the entries may be indexed only once the value is known to
    // be an array of two.
    if (!value->is_array() || value->size() != 2 || !(*value)[0].is_number_integer() ||
        !(*value)[1].is_number_integer() || (*value)[0].get<int>() < 8 || (*value)[1].get<int>() < 8 ||
        (*value)[0].get<int>() > 4096 || (*value)[1].get<int>() > 4096)
      return Fail(std::string("'") + key + "' must be [width, height] in pixels, each from 8 to 4096");
    out = {(*value)[0].get<int>(), (*value)[1].get<int>()};
  }

  void Text(const char* key, std::string& out) {
    const json* value = Find(key);
    if (!value) return;
    if (!value->is_string()) return Fail(std::string("'") + key + "' must be text");
    out = value->get<std::string>();
  }

 private:
  // Null means either that the field is missing or that an earlier one failed; the caller just
  // returns in both cases. The pointer leads into the parsed document and lives as long as it
  // does.
  const json* Find(const char* key) {
    if (!ok_) return nullptr;
    auto it = object_.find(key);
    if (it == object_.end()) {
      Fail(std::string("the field '") + key + "' is missing");
      return nullptr;
    }
    return &*it;
  }
  // Later problems are dropped, so the message names the first bad field in the order the reads
  // are written.
  void Fail(const std::string& why) {
    if (!ok_) return;
    ok_ = false;
    *error_ = where_ + ": " + why;
  }

  const json& object_;
  std::string where_;
  std::string* error_;
  bool ok_ = true;
};

// There is no test for an object here: on any other kind of value find yields end, so the first
// field is reported missing.
bool ReadSizes(const json& sizes, const std::string& where, SpriteSizes& out, std::string* error) {
  FieldReader read(sizes, where + " sizes", error);
  read.Whole("tile", out.tile, 16, 2048);
  read.Whole("icon", out.icon, 16, 2048);
  read.Whole("portalIcon", out.portalIcon, 16, 2048);
  read.Whole("dot", out.dot, 16, 2048);
  read.Whole("ring", out.ring, 16, 2048);
  read.Whole("flash", out.flash, 4, 2048);
  read.Size("background", out.background);
  read.Size("button", out.button);
  read.Size("roundButton", out.roundButton);
  read.Size("panel", out.panel);
  return read.ok();
}

// Every field listed is required, and keys that are not listed are ignored. A new colour needs a
// line here as well as a member in WorldScheme.
bool ReadWorld(const json& world, const std::string& where, WorldScheme& out, std::string* error) {
  if (!world.is_object()) {
    *error = where + ": each world must be an object of colours";
    return false;
  }
  FieldReader read(world, where, error);
  read.Text("name", out.name);
  read.Whole("firstLevel", out.firstLevel, 0, 1000);
  read.Colour("backgroundTop", out.backgroundTop);
  read.Colour("backgroundBottom", out.backgroundBottom);
  read.Colour("clear", out.clear);
  read.Colour("tile", out.tile);
  read.Colour("tileRim", out.tileRim);
  read.Colour("tileEdge", out.tileEdge);
  read.Colour("lane", out.lane);
  read.Colour("laneEdge", out.laneEdge);
  read.Colours("lit", out.lit);
  read.Colour("dot", out.dot);
  read.Colour("dotOther", out.dotOther);
  read.Colour("fast", out.fast);
  read.Colour("slow", out.slow);
  read.Colour("camera", out.camera);
  read.Colour("portal", out.portal);
  read.Colour("button", out.button);
  read.Colour("accentButton", out.accentButton);
  read.Colour("text", out.text);
  read.Colour("backdrop", out.backdrop);
  return read.ok();
}

}  // namespace

std::optional<Recipes> Recipes::Read(const std::filesystem::path& file, std::string* error) {
  std::ifstream in(file);
  if (!in) {
    *error = "cannot read the sprite recipes '" + file.string() + "'; check the path";
    return std::nullopt;
  }
  json root;
  try {
    root = json::parse(in);
  } catch (const json::parse_error& e) {
    *error = file.string() + ": not valid JSON (" + e.what() + ")";
    return std::nullopt;
  }
  const std::string where = file.string();
  // The presence tests must come before the indexing, since operator[] on a non-const object would
  // insert a null for a missing key.
  if (!root.is_object() || !root.contains("sizes") || !root.contains("worlds") || !root["worlds"].is_array() ||
      root["worlds"].empty()) {
    *error = where + ": needs an object with 'sizes' and a non-empty list 'worlds'";
    return std::nullopt;
  }
  Recipes recipes;
  if (!ReadSizes(root["sizes"], where, recipes.sizes, error)) return std::nullopt;
  for (size_t i = 0; i < root["worlds"].size(); ++i) {
    WorldScheme world;
    // Worlds are counted from 0 in messages, so a mistake in the second entry is reported under
    // "world 1".
    if (!ReadWorld(root["worlds"][i], where + " world " + std::to_string(i), world, error)) return std::nullopt;
    recipes.worlds.push_back(std::move(world));
  }
  return recipes;
}

}  // namespace sprite_painter
