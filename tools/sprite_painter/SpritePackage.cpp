/*
 * Writes the sprites and their JSON descriptions for one set of recipes below the resources
 * folder's sprites directory. PaintSpritePackage goes through the shared sprites, one folder per
 * world, the list of first levels and then world 0's short-named copies, handing each canvas or
 * JSON value to a single PackageWriter. The writer remembers the first failure and writes nothing
 * after it, so the painting code can ignore the result of each call and read ok() once at the end.
 */
#include "tools/sprite_painter/SpritePackage.h"

#include <cmath>
#include <fstream>
#include <vector>

#include <nlohmann/json.hpp>

#include "tools/sprite_painter/SpritePainter.h"

namespace sprite_painter {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// Four decimals are finer than an 8-bit channel and keep the files readable.
double Rounded(float v) { return std::round(static_cast<double>(v) * 10000.0) / 10000.0; }
json ColourJson(Rgba c) { return json::array({Rounded(c.r), Rounded(c.g), Rounded(c.b), Rounded(c.a)}); }

// Paths are relative to dir_ and carry no extension; Png and Json add their own. The error pointer
// must not be null and must outlive the writer, since a failure is stored through it.
class PackageWriter {
 public:
  PackageWriter(fs::path spritesDir, std::string* error) : dir_(std::move(spritesDir)), error_(error) {}

  bool Png(const std::string& path, const Canvas& canvas) {
    // Testing ok_ first keeps a later failure from replacing the first reason in *error_.
    if (!ok_ || !MakeFolderFor(path)) return false;
    if (!canvas.WritePng(dir_ / (path + ".png"), error_)) ok_ = false;
    return ok_;
  }

  bool Json(const std::string& path, const json& value) {
    if (!ok_ || !MakeFolderFor(path)) return false;
    std::ofstream out(dir_ / (path + ".json"));
    out << value.dump(2) << "\n";
    // A stream that failed to open ignores the writes and stays failed, so this test catches that
    // case too.
    if (!out) Fail("cannot write '" + (dir_ / (path + ".json")).string() + "'");
    return ok_;
  }

  bool ok() const { return ok_; }

 private:
  // The folder is the parent of the path: "world0/dot" needs dir_/world0, "ring" only dir_ itself.
  // A folder that already exists is not an error.
  bool MakeFolderFor(const std::string& path) {
    std::error_code ec;
    fs::create_directories((dir_ / path).parent_path(), ec);
    if (ec) Fail("cannot create the folder '" + (dir_ / path).parent_path().string() + "': " + ec.message());
    return ok_;
  }
  void Fail(const std::string& why) {
    ok_ = false;
    *error_ = why;
  }

  fs::path dir_;
  std::string* error_;
  bool ok_ = true;
};

std::string WorldFolder(size_t index) { return "world" + std::to_string(index); }

// The two arrays run in parallel, entry i of each describing lit tile i. Names start at the
// resources folder, hence the "sprites/" prefix, and must match the files PaintWorld writes: world
// 2's first is sprites/world2/lit_0.
json TileColours(const WorldScheme& world, const std::string& folder) {
  json sprites = json::array(), colours = json::array();
  for (size_t i = 0; i < world.lit.size(); ++i) {
    sprites.push_back("sprites/" + folder + "/lit_" + std::to_string(i));
    colours.push_back(ColourJson(world.lit[i]));
  }
  // nlohmann::json makes an object of a braced list when each element is a pair starting with a
  // string.
  return {{"type", "SpriteData"}, {"sprites", sprites}, {"colors", colours}};
}

json Palette(const WorldScheme& world) {
  return {{"type", "WorldPalette"},        {"name", world.name},
          {"firstLevel", world.firstLevel}, {"clear", ColourJson(world.clear)},
          {"trail", ColourJson(world.dot.WithAlpha(0.6f))},
          {"trailOther", ColourJson(world.dotOther.WithAlpha(0.6f))},
          {"text", ColourJson(world.text)}, {"button", ColourJson(world.button)},
          {"accentButton", ColourJson(world.accentButton)}, {"backdrop", ColourJson(world.backdrop)}};
}

void PaintWorld(PackageWriter& out, const WorldScheme& world, const SpriteSizes& sizes, const std::string& folder) {
  const std::string at = folder + "/";
  out.Png(at + "tile_straight", PaintStraightTile(world, sizes.tile));
  out.Png(at + "tile_bend", PaintBendTile(world, sizes.tile));
  out.Png(at + "tile_portal", PaintPortalTile(world, sizes.tile));
  for (size_t i = 0; i < world.lit.size(); ++i)
    out.Png(at + "lit_" + std::to_string(i), PaintLitTile(world, world.lit[i], sizes.tile));
  out.Png(at + "icon_fast", PaintFastIcon(world, sizes.icon));
  out.Png(at + "icon_slow", PaintSlowIcon(world, sizes.icon));
  out.Png(at + "icon_camera", PaintCameraIcon(world, sizes.icon));
  out.Png(at + "icon_portal", PaintPortalIcon(world, sizes.portalIcon));
  out.Png(at + "dot", PaintDot(world.dot, sizes.dot));
  out.Png(at + "dot_other", PaintDot(world.dotOther, sizes.dot));
  out.Png(at + "background", PaintBackground(world, sizes.background));
  out.Json(at + "tile_colours", TileColours(world, folder));
  out.Json(at + "palette", Palette(world));
}

}  // namespace

bool PaintSpritePackage(const Recipes& recipes, const fs::path& resourcesDir, std::string* error) {
  PackageWriter out(resourcesDir / "sprites", error);
  const SpriteSizes& sizes = recipes.sizes;
  out.Png("flash", PaintFlash(sizes.flash));
  out.Png("ring", PaintRing(sizes.ring));
  out.Png("ui_button", PaintButton(sizes.button));
  out.Png("ui_button_round", PaintButton(sizes.roundButton));
  out.Png("ui_panel", PaintPanel(sizes.panel));

  json firstLevels = json::array();
  for (size_t i = 0; i < recipes.worlds.size(); ++i) {
    PaintWorld(out, recipes.worlds[i], sizes, WorldFolder(i));
    // Entry i belongs to folder world<i>, so the order of recipes.worlds fixes both.
    firstLevels.push_back(recipes.worlds[i].firstLevel);
  }
  out.Json("worlds", {{"type", "PackagedWorlds"}, {"firstLevels", firstLevels}});

  // front() needs at least one world. The copied tile_colours still names the lit tiles inside
  // world0, so those pictures are not written twice.
  const WorldScheme& first = recipes.worlds.front();
  out.Json("tile_colours", TileColours(first, WorldFolder(0)));
  out.Png("dot", PaintDot(first.dot, sizes.dot));
  out.Png("dot_other", PaintDot(first.dotOther, sizes.dot));
  return out.ok();
}

}  // namespace sprite_painter
