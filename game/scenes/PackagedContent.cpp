/*
 * Replaces placeholder art with packaged files, one piece at a time, so that an incomplete package
 * still gives a playable scene. A loader picks the world's folder, checks each file through a
 * MissingFiles collector and puts what it could load over the default. The collector lives as long
 * as the loading function and logs a single warning when that function returns. The tile colours
 * are the exception to the piecemeal rule: their table and sprites are taken together or not at
 * all. PackagedWorldOfLevel supplies the world number that the other loaders expect.
 */
#include "game/scenes/PackagedContent.h"

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Log.h"
#include "game/level/AssetFields.h"

namespace pivot {
namespace {

using engine::Color;
using SpritePtr = std::shared_ptr<engine::Sprite>;

// The colours of one world that are not in a sprite.
struct WorldPalette {
  static constexpr const char* kAssetType = "WorldPalette";
  std::string name;
  std::int32_t firstLevel = 0;
  // Starts from the placeholder camera's colour, so the palette and the placeholder content share
  // one default.
  Color clear = PlaceholderCameraContent().background;
  Color trail{1, 1, 1, 0.6f}, trailOther{1, 1, 1, 0.6f};
  IngameCanvasContent canvas;

  static std::optional<WorldPalette> FromJson(const nlohmann::json& asset, std::string* error) {
    WorldPalette palette;
    AssetFields fields(asset, error);
    fields.Text("name", palette.name);
    fields.Int("firstLevel", palette.firstLevel);
    fields.Colour("clear", palette.clear);
    fields.Colour("trail", palette.trail);
    fields.Colour("trailOther", palette.trailOther);
    fields.Colour("text", palette.canvas.text);
    fields.Colour("button", palette.canvas.button);
    fields.Colour("accentButton", palette.canvas.accentButton);
    fields.Colour("backdrop", palette.canvas.backdrop);
    // The fields are read into a local palette, and a failed Finish discards it whole, so a partly
    // read palette does not reach the caller.
    if (!fields.Finish()) return std::nullopt;
    return palette;
  }
};

// The first level of every world, in world order.
struct PackagedWorlds {
  static constexpr const char* kAssetType = "PackagedWorlds";
  std::vector<int> firstLevels;

  static std::optional<PackagedWorlds> FromJson(const nlohmann::json& asset, std::string* error) {
    PackagedWorlds worlds;
    auto list = asset.find("firstLevels");
    // An asset that is not a JSON object ends here too, since find then returns end. An empty list
    // is accepted.
    if (list == asset.end() || !list->is_array()) {
      *error = "'firstLevels' must be a list of level numbers";
      return std::nullopt;
    }
    for (const nlohmann::json& level : *list) {
      // One bad entry rejects the whole list, because skipping it would shift the number of each
      // world after it. A value written as 12.0 counts as a fraction and is refused.
      if (!level.is_number_integer()) {
        *error = "'firstLevels' holds an entry that is not a whole number";
        return std::nullopt;
      }
      worlds.firstLevels.push_back(level.get<int>());
    }
    return worlds;
  }
};

std::string WorldFolder(int world) { return "sprites/world" + std::to_string(world) + "/"; }

// The path comes without its extension, as Resources expects it, and the extension is added only
// for this test. The error_code overload makes a file system error count as not packaged instead
// of throwing.
bool IsPackaged(const engine::Resources& resources, const std::string& path, const char* extension) {
  std::error_code ec;
  return std::filesystem::is_regular_file(resources.folder() / (path + extension), ec);
}

// The files of the package that were not found, reported together once the content is loaded.
class MissingFiles {
 public:
  // Only a reference is kept, so the resources must outlive the collector.
  explicit MissingFiles(const engine::Resources& resources) : resources_(resources) {}
  ~MissingFiles() { Report(); }
  // A copy would report the same files a second time from its own destructor.
  MissingFiles(const MissingFiles&) = delete;
  MissingFiles& operator=(const MissingFiles&) = delete;

  // Callers load only after a true result; a false one has already noted the file for the report.
  bool Check(const std::string& path, const char* extension) {
    if (IsPackaged(resources_, path, extension)) return true;
    missing_.push_back(path + extension);
    return false;
  }

 private:
  void Report() const {
    if (missing_.empty()) return;
    std::string list;
    // At most four names are written out: with six files missing, the list shows four and ends in
    // "and 2 more".
    for (size_t i = 0; i < missing_.size() && i < 4; ++i) list += (i ? ", " : "") + missing_[i];
    if (missing_.size() > 4) list += " and " + std::to_string(missing_.size() - 4) + " more";
    engine::Log::Warning("PackagedContent: " + std::to_string(missing_.size()) + " packaged sprite file(s) are missing in '" +
                         resources_.folder().string() + "' (" + list +
                         "); the painted placeholders stand in for them. Build the target content_sprites to "
                         "paint the game's sprites");
  }

  const engine::Resources& resources_;
  std::vector<std::string> missing_;
};

// The PNG at `path` as a sprite `units` world units wide (or high, with `byHeight`), or none (with a warning) when the file
// is not packaged or cannot be read.
SpritePtr LoadSized(engine::Resources& resources, MissingFiles& missing, const std::string& path, float units,
                    bool byHeight = false) {
  if (!missing.Check(path, ".png")) return nullptr;
  SpritePtr loaded = resources.LoadSprite(path);
  // A file that is present but gives no texture also ends as null, so the caller keeps its
  // placeholder.
  if (!loaded || !loaded->texture()) return nullptr;
  const auto& texture = loaded->texture();
  // A second sprite is made over the same texture, because the wanted size sets the pixels per
  // unit: a picture 256 pixels wide meant to be 2 units wide gets 128. The other side follows from
  // the picture's proportions. units must not be zero.
  return engine::Sprite::Create({.texture = texture,
                                 .rect = {0, 0, static_cast<float>(texture->width()), static_cast<float>(texture->height())},
                                 .pivot = engine::Sprite::kCentrePivot,
                                 .pixelsPerUnit = static_cast<float>(byHeight ? texture->height() : texture->width()) / units,
                                 .name = path});
}

// A null sprite leaves the slot as it was, which is how the placeholders survive a missing file.
void Take(SpritePtr& slot, SpritePtr packaged) {
  if (packaged) slot = std::move(packaged);
}

// The lit tiles, every sprite one unit wide; none unless the whole table and all its sprites are
// there, since the spectrum bars pair the colours with the tiles' sprite indices.
std::shared_ptr<const SpriteData> LoadTileColours(engine::Resources& resources, MissingFiles& missing,
                                                  const std::string& folder) {
  const std::string path = folder + "tile_colours";
  if (!missing.Check(path, ".json")) return nullptr;
  auto table = resources.LoadAsset<SpriteData>(path);
  if (!table || table->sprites.empty()) return nullptr;
  SpriteData sized;
  sized.colors = table->colors;
  for (const SpriteRef& entry : table->sprites) {
    SpritePtr sprite = LoadSized(resources, missing, entry.path, kPackagedTileUnits);
    // The first sprite that fails ends the attempt, so the report may name only that one even if
    // later ones are absent as well.
    if (!sprite) return nullptr;
    sized.sprites.push_back({entry.path, std::move(sprite)});
  }
  // Extra colours do no harm, but each sprite index needs a colour: 8 sprites with 7 colours are
  // refused, as index 7 would have none.
  if (sized.colors.size() < sized.sprites.size()) {
    engine::Log::Warning("PackagedContent: '" + path + "' has fewer colours than sprites; the spectrum bars "
                         "need one colour per sprite. Using the placeholder tile colours");
    return nullptr;
  }
  return std::make_shared<const SpriteData>(std::move(sized));
}

int ChooseWorld(engine::Resources& resources, int world) {
  // World 0 is the fallback and is accepted without a look at its files; what it lacks is filled
  // by placeholders.
  if (world == 0) return 0;
  // The straight tile stands for the whole world: if it is there the world is used, even when
  // other files are absent. A negative number falls through to the warning.
  if (world > 0 && IsPackaged(resources, WorldFolder(world) + "tile_straight", ".png")) return world;
  engine::Log::Warning("PackagedContent: world " + std::to_string(world) +
                       " has no packaged sprites; showing world 0 instead");
  return 0;
}

void LoadFloor(engine::Resources& resources, MissingFiles& missing, const std::string& folder,
               FloorTemplateContent& floor) {
  Take(floor.straight, LoadSized(resources, missing, folder + "tile_straight", kPackagedTileUnits));
  Take(floor.bend, LoadSized(resources, missing, folder + "tile_bend", kPackagedTileUnits));
  Take(floor.portal, LoadSized(resources, missing, folder + "tile_portal", kPackagedTileUnits));
  Take(floor.iconFast, LoadSized(resources, missing, folder + "icon_fast", kPackagedIconUnits));
  Take(floor.iconSlow, LoadSized(resources, missing, folder + "icon_slow", kPackagedIconUnits));
  Take(floor.iconCamera, LoadSized(resources, missing, folder + "icon_camera", kPackagedIconUnits));
  Take(floor.iconPortal, LoadSized(resources, missing, folder + "icon_portal", kPackagedPortalIconUnits));
  // The placeholder table is replaced as a whole or kept as a whole.
  if (auto colours = LoadTileColours(resources, missing, folder)) floor.colours = std::move(colours);
}

}  // namespace

MainGameContent LoadPackagedMainGameContent(engine::Resources& resources, int world) {
  MainGameContent content = PlaceholderMainGameContent();
  const std::string folder = WorldFolder(ChooseWorld(resources, world));
  // Declared before the first load and shared by all of them, so this function gives one report
  // that covers the floor, dots, camera, palette and interface.
  MissingFiles missing(resources);
  LoadFloor(resources, missing, folder, content.floor);

  Take(content.dots.dot, LoadSized(resources, missing, folder + "dot", kPackagedDotUnits));
  Take(content.dots.dotOther, LoadSized(resources, missing, folder + "dot_other", kPackagedDotUnits));
  // The ring and the flash come from the common sprites folder, so they look the same in every
  // world.
  Take(content.dots.ring, LoadSized(resources, missing, "sprites/ring", kPackagedRingUnits));
  Take(content.camera.flash, LoadSized(resources, missing, "sprites/flash", kPackagedFlashUnits));

  const std::string palettePath = folder + "palette";
  auto palette = missing.Check(palettePath, ".json") ? resources.LoadAsset<WorldPalette>(palettePath) : nullptr;
  if (palette) {
    content.camera.background = palette->clear;
    content.dots.trail = palette->trail;
    content.dots.trailOther = palette->trailOther;
    // The canvas colours are copied one by one, since assigning the palette's whole canvas would
    // also overwrite the fields that the palette does not read, such as the button and panel
    // sprites.
    content.canvas.text = palette->canvas.text;
    content.canvas.button = palette->canvas.button;
    content.canvas.accentButton = palette->canvas.accentButton;
    content.canvas.backdrop = palette->canvas.backdrop;
  }
  // The interface stretches its button picture to each button, so its size in units is moot.
  if (missing.Check("sprites/ui_button", ".png")) content.canvas.buttonSprite = resources.LoadSprite("sprites/ui_button");
  if (missing.Check("sprites/ui_panel", ".png")) content.canvas.panelSprite = resources.LoadSprite("sprites/ui_panel");
  return content;
}

// Returns null when the picture is missing, and the scene then has no background node. The picture
// is sized by its height, and its width follows from its proportions.
SpritePtr LoadPackagedBackground(engine::Resources& resources, int world) {
  MissingFiles missing(resources);
  return LoadSized(resources, missing, WorldFolder(ChooseWorld(resources, world)) + "background",
                   kPackagedBackgroundHeightUnits, /*byHeight=*/true);
}

// The style is taken by value and handed back, so a sprite whose file is missing stays as the
// caller gave it.
MenuStyle WithPackagedMenuArt(engine::Resources& resources, MenuStyle style) {
  MissingFiles missing(resources);
  if (missing.Check("sprites/ui_button", ".png")) style.buttonSprite = resources.LoadSprite("sprites/ui_button");
  if (missing.Check("sprites/ui_panel", ".png")) style.panelSprite = resources.LoadSprite("sprites/ui_panel");
  return style;
}

int PackagedWorldOfLevel(engine::Resources& resources, int level) {
  // The list is tested without a collector, so a package that lacks it counts as world 0 with no
  // missing-file report.
  if (!IsPackaged(resources, "sprites/worlds", ".json")) return 0;
  auto worlds = resources.LoadAsset<PackagedWorlds>("sprites/worlds");
  if (!worlds) return 0;
  int world = 0;
  // The last entry at or below the level wins, so the list must be in ascending order. With first
  // levels 0, 10 and 20, level 14 gives world 1 and level 25 world 2; a level below the first
  // entry, or an empty list, gives 0.
  for (size_t i = 0; i < worlds->firstLevels.size(); ++i)
    if (level >= worlds->firstLevels[i]) world = static_cast<int>(i);
  return world;
}

}  // namespace pivot
