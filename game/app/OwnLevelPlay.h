#pragma once
// OwnLevelPlay: plays one of the player's own levels in the running application, through the
// same stage as the headless play (OwnLevelStage): the level is laid out under the data folder as
// level 0 beside the packaged files, the engine reads its packaged files from that stage while
// the level is played, and UserData knows the own level's id, so that an attempt's end goes to
// the own level's records and not to packaged level 0's. Leaving the Play state gives the
// packaged folders and the level to play back.

#include <string>

#include "game/app/OwnLevelLibrary.h"

namespace pivot {

class OwnLevelPlay {
 public:
  static constexpr const char* kStageFolderName = "own_level_stage";

  // Stages the level and enters the Play state. False, with what went wrong, when there is no
  // running application or the level cannot be staged (nothing is changed then).
  static bool Start(const OwnLevelInfo& level, std::string* error);
  // Gives the packaged folders back and forgets the own level; nothing when none is played.
  static void Finish();
  static bool Active();
};

}  // namespace pivot
