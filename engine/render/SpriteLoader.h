#pragma once
// Makes a sprite from a PNG file: the whole texture, pivot in the centre, 100 pixels per unit,
// named after the file without its extension. The Resources module loads sprites through this.

#include <filesystem>
#include <memory>
#include <string>

#include "engine/render/Sprite.h"

namespace engine {

// No sprite when the file is missing or not a readable PNG; the reason goes to *error when
// given, to the log (as an error) otherwise.
std::shared_ptr<Sprite> LoadSpriteFromFile(const std::filesystem::path& png,
                                           std::string* error = nullptr);

}  // namespace engine
