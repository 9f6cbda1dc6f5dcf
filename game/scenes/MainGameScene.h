#pragma once
// The play scene "MainGame", built the way its scene file would build it:
//
//   Main Camera      Camera, GameCamera (+ the white flash overlay, the world's background)
//   Conductor        the music clock
//   World            GameWorld: the tiles are laid under it, the dots too
//   Effects          EffectManager with the failure effect (a blink) at index 0, FadeEffectAnimator
//   Spectrum         the spectrum bars (when built)
//   FloorFader       the tile preview fader
//   IngameCanvas     the in-game interface
//   [AutoPlayer]     taps for the player (command line, level checks, tests); before the root,
//                    so its taps reach the play state in the same frame
//   Game             the root with its GameStateManager: created last, so that when it wakes up
//                    (and builds the level at once) every other part is awake already
//
// The tile and dot templates are registered with the scene.

#include <memory>
#include <vector>

#include "engine/core/World.h"
#include "game/fx/CameraTemplate.h"
#include "game/play/DotTemplates.h"
#include "game/play/FloorTemplate.h"
#include "game/ui/IngameCanvas.h"

namespace pivot {

struct MainGameContent {
  FloorTemplateContent floor;
  DotTemplateContent dots;
  CameraTemplateContent camera;
  IngameCanvasContent canvas;
};

// Painted placeholder art for every part.
MainGameContent PlaceholderMainGameContent();

struct MainGameOptions {
  bool autoplay = false;         // tap at the ideal moments
  std::vector<float> tapTimes;   // or tap at these song positions (seconds)
  // Use the packaged art of the current level's world (sprites painted at build time), each load
  // anew; the given content then only fills what the package lacks. Off: the given content.
  bool packagedArt = false;
};

void RegisterMainGameScene(engine::World& world, MainGameContent content = PlaceholderMainGameContent(),
                           MainGameOptions options = {});

}  // namespace pivot
