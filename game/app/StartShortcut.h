#pragma once
// StartShortcut: a command-line shortcut taken as the application comes up, right after the
// SceneManager has shown the home screen: play a level at once (through the Play state, so that
// quitting the level comes home), or open the level list, the options dialog or My songs. A level outside
// 0 to 16 is refused with a warning: the application stays at the home screen, nothing changed.

#include <optional>
#include <string>

#include "engine/core/Component.h"

namespace pivot {

class StartShortcut : public engine::Component {
 public:
  std::optional<int> level;
  std::string menu;  // "levels", "options" or "songs"

 protected:
  void Start() override;
};

}  // namespace pivot
