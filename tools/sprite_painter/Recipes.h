#pragma once
// The painter's recipes, read from content/sprites/worlds.json: the pixel sizes of every sprite
// and one colour scheme per world. A file that does not parse or lacks a field is refused with a
// message naming the file and the field, so the build stops at the mistake.

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "tools/sprite_painter/Rgba.h"

namespace sprite_painter {

struct PixelSize {
  int width = 0, height = 0;
};

struct SpriteSizes {
  int tile = 256;        // the straight, bent, portal and lit tiles (one world unit)
  int icon = 128;        // fast, slow and camera badges
  int portalIcon = 256;  // the spinning portal
  int dot = 128;
  int ring = 256;
  int flash = 64;
  PixelSize background{720, 1280};
  PixelSize button{600, 170};
  PixelSize roundButton{160, 160};
  PixelSize panel{960, 720};
};

struct WorldScheme {
  std::string name;
  int firstLevel = 0;
  Rgba backgroundTop, backgroundBottom, clear;
  Rgba tile, tileRim, tileEdge;
  Rgba lane, laneEdge;
  std::vector<Rgba> lit;  // the colours a reached tile lights up in
  Rgba dot, dotOther;
  Rgba fast, slow, camera, portal;
  Rgba button, accentButton, text, backdrop;
};

struct Recipes {
  SpriteSizes sizes;
  std::vector<WorldScheme> worlds;

  // None, with the reason in *error, when the file is missing, malformed or incomplete.
  static std::optional<Recipes> Read(const std::filesystem::path& file, std::string* error);
};

}  // namespace sprite_painter
