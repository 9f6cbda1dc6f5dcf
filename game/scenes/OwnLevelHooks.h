#pragma once
// OwnLevelHooks: how the home screen's My songs reaches the player's own levels: the library in
// the running engine's data folder, the maker of a level from a song and the way to play one.
//
// Either hook may be left empty: the maker is then the library's own Make, and playing a level
// plays it in the application (OwnLevelPlay). The log says which level was chosen either way
// ("pivot: own level <id> chosen").

#include <filesystem>
#include <functional>

#include "game/app/OwnLevelLibrary.h"
#include "game/ui/MySongsScreen.h"

namespace pivot {

struct OwnLevelHooks {
  std::function<OwnLevelMakeResult(const std::filesystem::path& song, OwnLevelDifficulty difficulty)> make;
  std::function<void(const OwnLevelInfo& level)> play;
  // Whether My songs makes levels on a worker thread while the window goes on (the game's window)
  // or inside a frame (tests that step frames and want the make in a known one).
  bool makeInBackground = false;
};

// The list, removal, making and playing that My songs uses, through the library of the running
// engine's data folder (looked up at each use) and the hooks.
OwnSongsAccess AccessThrough(OwnLevelHooks hooks);

// A library entry as My songs lists it.
OwnSongEntry EntryOf(const OwnLevelInfo& level);

}  // namespace pivot
