#pragma once
// TutorialPlan: what a level teaches and when, worked out from its level string alone: the
// moment of every tap (in crotchets of song position), and the hints a new player needs, each
// tied to the tile it is about and to a stretch of song position around the tap onto that tile.
//
// The moving dot sweeps clockwise half a turn per crotchet times the speed in force, so a straight
// step takes one crotchet, a left turn half and a right turn one and a half, divided by the speed
// set by the tile last reached. The first sweep starts pointing right at position 0 and taps count
// once four beats are counted, so the first tap is the first moment past three crotchets at which
// the dot points at tile 1 (four crotchets when the path starts with R).
//
// Hints: level 0 teaches the first tap, level 1 the first left and the first right turn; any
// level teaches the first slow, fast, camera-turn and colour tile it holds, and a level with the
// short tile preview says so at its start. Each kind has a key of its own (HintKey) under which
// the player's options remember that it was seen, so that it is shown only once.

#include <string>
#include <vector>

#include "game/level/LevelPlan.h"

namespace pivot {

enum class HintKind { FirstTap, LeftTurn, RightTurn, Slow, Fast, CameraTurn, ColourChange, ShortPreview };

struct TutorialHint {
  HintKind kind = HintKind::FirstTap;
  int tile = 0;            // the tile it is about (seqID): seen once the dot lands on it
  double dueBeats = 0;     // the ideal tap onto that tile, in crotchets of song position
  double showFromBeats = 0;  // shown from here ...
  double hideAtBeats = 0;    // ... until here
  std::string text;
};

// The ideal moment of the tap onto each tile in crotchets, indexed by seqID (entry 0, the start
// tile, is 0). Stops before a tile that does not lie next to the one before it.
std::vector<double> TapBeats(const LevelPlan& plan);

// The hints of level `level` with path `plan`; `shortPreview` when the tile preview runs. In the
// order they come.
std::vector<TutorialHint> PlanTutorial(int level, const LevelPlan& plan, bool shortPreview);

// "first_tap", "left_turn", ...: the kind's part of its seen-flag key.
const char* HintKey(HintKind kind);

// What the countdown's tutorial line says on level `level`.
std::string CountdownTutorialText(int level);

}  // namespace pivot
