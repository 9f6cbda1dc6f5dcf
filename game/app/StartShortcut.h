#pragma once
// StartShortcut: a command-line shortcut taken as the application comes up, right after the
// SceneManager has shown the home screen: play a level at once (through the Play state, so that
// quitting the level comes home), or open the level list or the options dialog. A level outside
// 0 to 16 is refused with a warning: the application stays at the home screen, nothing changed.

#include <optional>
#include <string>

#include "engine/core/Component.h"

namespace pivot {

class StartShortcut : public engine::Component {
 public:
  std::optional<int> level;
  std::string menu;  // "levels" or "options"

 protected:
  void Start() override;
};

}  // namespace pivot
