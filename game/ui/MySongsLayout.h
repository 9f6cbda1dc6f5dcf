#pragma once
// The "My songs" screen of the home canvas, built the way its layout file would build it on the
// 9:16 portrait canvas (reference 1080 x 1920), under the home canvas's root:
//
//   MySongs                 MySongsScreen, the screen's colour (inactive until opened)
//   ├ lbMySongs, lbSongStatus   the title, and what the maker said (or "Making your level...")
//   ├ rowSong0..4           one own level each: rowSong<i>Text, btnPlaySong<i>, btnRemoveSong<i>
//   ├ lbNoSongs             how to add one, while there are none
//   ├ btnMoreSongs          the next page (shown with more than one page)
//   ├ btnAddSong            -> the add dialog
//   ├ btnSongsBack          -> back to the home screen
//   ├ btnMakeAtBpm          "Make it at 140 bpm": the tempo a make suggested (shown after such a make)
//   ├ AddSongDialog         fldSongPath (the path), btnEasy/btnNormal/btnHard, btnMakeLevel, btnCancelAdd
//   └ RemoveSongDialog      MessageBoxDialog: remove this level?

#include "engine/core/World.h"
#include "game/ui/MenuLayout.h"
#include "game/ui/MySongsScreen.h"

namespace pivot {

namespace my_songs {
inline constexpr const char* kScreen = "MySongs";
inline constexpr const char* kStatus = "lbSongStatus";
inline constexpr const char* kEmpty = "lbNoSongs";
inline constexpr const char* kRowPrefix = "rowSong";
inline constexpr const char* kPlayPrefix = "btnPlaySong";
inline constexpr const char* kRemovePrefix = "btnRemoveSong";
inline constexpr const char* kMoreButton = "btnMoreSongs";
inline constexpr const char* kAddButton = "btnAddSong";
inline constexpr const char* kBackButton = "btnSongsBack";
inline constexpr const char* kMakeAtButton = "btnMakeAtBpm";
inline constexpr const char* kAddDialog = "AddSongDialog";
inline constexpr const char* kPathField = "fldSongPath";
inline constexpr const char* kDifficultyButtons[] = {"btnEasy", "btnNormal", "btnHard"};
inline constexpr const char* kMakeButton = "btnMakeLevel";
inline constexpr const char* kCancelAddButton = "btnCancelAdd";
inline constexpr const char* kRemoveDialog = "RemoveSongDialog";
}  // namespace my_songs

engine::Ref<MySongsScreen> BuildMySongsScreen(MenuLayout& layout, engine::Node& root, OwnSongsAccess access);

}  // namespace pivot
