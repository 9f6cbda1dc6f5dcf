#include "game/level/LevelPlan.h"

namespace pivot {
namespace {

bool IsTileLetter(char c) { return c == 'L' || c == 'U' || c == 'R' || c == 'D'; }

void MoveCursor(char letter, int& x, int& y) {
  switch (letter) {
    case 'R': ++x; break;
    case 'U': ++y; break;
    case 'L': --x; break;
    case 'D': --y; break;
    default: break;  // not a letter: the cursor stays (only the first character can be one)
  }
}

char16_t CodeOf(char c) { return static_cast<char16_t>(static_cast<unsigned char>(c)); }

// The modifiers that act on whatever character the scan stands on, H arguments included.
void ApplyModifier(char c, TilePlan& tile) {
  switch (c) {
    case 'S': tile.speed = 0.25f; break;
    case 'X': tile.speed = 0.5f; break;
    case '>':
      tile.icon = TileIcon::Fast;
      tile.isSpecial = true;
      tile.sfxnum = 2;
      break;
    case '<':
      tile.icon = TileIcon::Slow;
      tile.isSpecial = true;
      tile.sfxnum = 1;
      break;
    case 'O':
      tile.rotatecamera = 90.f;
      tile.icon = TileIcon::Camera;
      break;
    case 'P':
      tile.rotatecamera = 180.f;
      tile.icon = TileIcon::Camera;
      break;
    default: break;
  }
}

LevelStringError MissingHArgument(size_t position) {
  return {position,
          "the level string ends with the modifier 'H' at position " + std::to_string(position) +
              " (counting from 0), which needs one more character after it as its argument; "
              "add the colour digit after the 'H' or remove the 'H'"};
}

}  // namespace

LevelPlan PlanLevel(std::string_view s) {
  LevelPlan plan;
  const size_t n = s.size();
  plan.tiles.reserve(n + 1);

  TilePlan start;
  start.flashycolor = true;
  plan.tiles.push_back(start);

  int x = 0;
  int y = 0;
  int q = 1;
  for (size_t i = 0; i < n; ++i, ++q) {
    MoveCursor(s[i], x, y);
    TilePlan tile;
    tile.x = x;
    tile.y = y;
    tile.direction = CodeOf(s[i]);
    tile.seqID = q;

    // The modifier scan. It also runs its checks on the character it stops at (the letter, or
    // the last modifier again), which only matters for an H that was itself an H argument.
    while (i != n - 1) {
      const bool lastPass = IsTileLetter(s[i + 1]);
      if (!lastPass) ++i;
      if (s[i] == 'H') {
        if (i + 1 >= n) {
          plan.tiles.clear();
          plan.error = MissingHArgument(i);
          return plan;
        }
        ++i;
        tile.colourschemechange = static_cast<int>(static_cast<unsigned char>(s[i])) - '0';
      }
      if (i >= 2 && s[i - 1] != 'H' && s[i] == '9') tile.portalLevel = -2;
      if (s[i] == '*') tile.portalLevel = -3;
      ApplyModifier(s[i], tile);
      if (lastPass) break;
    }
    if (i == n - 1) tile.portalLevel = -1;
    plan.tiles.push_back(tile);
  }

  for (size_t k = 0; k + 1 < plan.tiles.size(); ++k)
    plan.tiles[k].nextDirection = plan.tiles[k + 1].direction;
  plan.tiles.back().nextDirection = u'E';
  return plan;
}

std::string DescribeLevelStringError(const LevelStringError& error, std::string_view levelName) {
  if (levelName.empty()) return error.reason;
  return std::string(levelName) + ": " + error.reason;
}

}  // namespace pivot
