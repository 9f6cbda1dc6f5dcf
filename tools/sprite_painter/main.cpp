// sprite_painter: paints every sprite of the game from the recipes into a resources folder.
//   sprite_painter <recipes.json> <resources folder> [stamp file]
// The stamp file, written last, tells the build that the whole package is up to date.

#include <cstdio>
#include <fstream>
#include <string>

#include "tools/sprite_painter/Recipes.h"
#include "tools/sprite_painter/SpritePackage.h"

int main(int argc, char** argv) {
  if (argc < 3 || argc > 4) {
    std::fprintf(stderr, "usage: sprite_painter <recipes.json> <resources folder> [stamp file]\n");
    return 2;
  }
  std::string error;
  auto recipes = sprite_painter::Recipes::Read(argv[1], &error);
  if (!recipes) {
    std::fprintf(stderr, "sprite_painter: %s\n", error.c_str());
    return 1;
  }
  if (!sprite_painter::PaintSpritePackage(*recipes, argv[2], &error)) {
    std::fprintf(stderr, "sprite_painter: %s\n", error.c_str());
    return 1;
  }
  if (argc == 4) {
    std::ofstream stamp(argv[3]);
    stamp << "painted " << recipes->worlds.size() << " worlds\n";
    if (!stamp) {
      std::fprintf(stderr, "sprite_painter: cannot write the stamp file '%s'\n", argv[3]);
      return 1;
    }
  }
  std::printf("sprite_painter: painted %zu worlds into %s/sprites\n", recipes->worlds.size(), argv[2]);
  return 0;
}
