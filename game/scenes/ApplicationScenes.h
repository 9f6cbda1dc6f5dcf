#pragma once
// The application's scenes and templates, registered the way the game's packaged scene files
// would be:
//
//   "Start"     the first scene: SceneManager (which starts the application state machine) and
//               GUIManager (the home screen at "ui/HomeCanvas", the message box at
//               "ui/MessageBox", the notice at "ui/Notice"); and, for command-line shortcuts, a
//               StartShortcut
//   "Empty"     nothing: the scene behind the home screen
//   "MainGame"  the play scene (RegisterMainGameScene)
//
// It also points the play scene's quit action at the application's Home state. Load "Start"
// to run the application: it comes up at the home screen. StartApplication does both before the
// first frame, so that the first frame shown already holds the home screen.

#include <optional>
#include <string>

#include "engine/core/World.h"
#include "game/scenes/MainGameScene.h"
#include "game/scenes/OwnLevelHooks.h"
#include "game/ui/MenuLayout.h"

namespace pivot {

inline constexpr const char* kStartSceneName = "Start";

struct ApplicationOptions {
  MainGameContent content = PlaceholderMainGameContent();
  MainGameOptions play;
  MenuStyle menus;
  // Shortcuts taken as the application comes up (command line, screenshots): play this level
  // at once, or open a part of the home screen ("levels": the level list, "options", "songs": My songs).
  std::optional<int> startLevel;
  std::string openMenu;
  // My songs: the maker of a level from a song and the way to play one (see OwnLevelHooks).
  OwnLevelHooks ownLevels;
};

void RegisterApplicationScenes(engine::World& world, ApplicationOptions options = {});

// Registers the scenes and builds "Start" at once, before any frame runs. A load queued with
// World::LoadScene is built only at the end of the first frame, whose picture is then empty
// (black), and the home screen would come with the second; built now, the first frame's updates
// start the application and that frame is drawn with the home screen in it.
void StartApplication(engine::World& world, ApplicationOptions options = {});

}  // namespace pivot
