#pragma once
// The pure half of the level builder: a level string becomes the list of tiles it describes
// (cell, letter, number, modifiers, shape code), with no scene, no template and no allocation
// beyond the list. The builder instantiates these; level_dump prints them; the fuzzer hammers
// them.
//
// The level string language. Each tile letter R (right), U (up), L (left), D (down) moves the
// cursor one cell and makes a tile there. The characters after a letter, up to the next letter,
// are that tile's modifiers:
//   H<c>  colourschemechange = code of c minus code of '0'; c is taken whatever it is (a letter
//         then makes no tile), and c still has its own effect below, except a '9'
//   9     portal with level number -2 (not as an H argument, not at index 1 of the string)
//   *     portal with level number -3
//   S X   Speed 0.25 / 0.5
//   > <   fast / slow icon, IsSpecial, sfxnum 2 / 1
//   O P   rotatecamera 90 / 180, camera icon
//   other characters are ignored.
// A start tile (no letter, at the origin, lit) comes first; the first character of the string
// always makes a tile, even when it is not a letter (the cursor then stays on the start cell);
// the last tile made is the end portal (level number -1). Tiles are numbered 0, 1, 2, ... in
// path order, and each is shaped from its own letter and the next tile's ('E' after the last).
//
// The one string that cannot be built: an H in a modifier position as the very last character,
// which has no argument to read. It is refused with its position, before anything is made.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pivot {

enum class TileIcon { None, Fast, Slow, Camera };

// What the builder sets on one tile. Fields left empty keep the tile template's own value.
struct TilePlan {
  int x = 0;
  int y = 0;
  char16_t direction = 0;   // the tile's letter; character 0 for the start tile
  int seqID = 0;
  bool flashycolor = false;  // only the start tile is lit
  std::optional<int> colourschemechange;
  std::optional<float> speed;
  std::optional<float> rotatecamera;
  std::optional<int> sfxnum;
  bool isSpecial = false;
  TileIcon icon = TileIcon::None;
  std::optional<int> portalLevel;  // set: the tile is a portal with this level number
  char16_t nextDirection = u'E';   // the second character of the tile's shape code
};

struct LevelStringError {
  std::size_t position = 0;  // index of the offending character in the string
  std::string reason;        // what is wrong and how to fix it
};

struct LevelPlan {
  std::vector<TilePlan> tiles;           // empty when refused
  std::optional<LevelStringError> error;  // set when the string cannot be built
  bool ok() const { return !error; }
};

// Lays out a level string. Linear in the string's length.
LevelPlan PlanLevel(std::string_view levelstring);

// "level 3: the level string ..." (or without the level's name when `levelName` is empty).
std::string DescribeLevelStringError(const LevelStringError& error, std::string_view levelName);

}  // namespace pivot
