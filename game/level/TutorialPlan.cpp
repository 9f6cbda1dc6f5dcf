#include "game/level/TutorialPlan.h"

#include <algorithm>

namespace pivot {

namespace {

// Sweep angles in quarter turns: 0 up, 1 right, 2 down, 3 left (clockwise, as the dots turn).
int QuarterOf(int dx, int dy) {
  if (dx == 0 && dy == 1) return 0;
  if (dx == 1 && dy == 0) return 1;
  if (dx == 0 && dy == -1) return 2;
  if (dx == -1 && dy == 0) return 3;
  return -1;
}

// Taps count once the fourth beat is counted: past three crotchets.
constexpr double kFirstTapAfterBeats = 3.0;

// Quarter turns the sweep makes for each step, indexed like TapBeats: 1 a left turn, 2 straight,
// 3 a right turn (the first step's count includes the count-in's whole turns).
struct Sweep {
  std::vector<double> beats{0.0};
  std::vector<long> quarters{0};
};

Sweep SweepOf(const LevelPlan& plan) {
  Sweep sweep;
  long base = 1;  // the first sweep starts pointing right
  double baseBeats = 0;
  double speed = 1;
  for (size_t k = 1; k < plan.tiles.size(); ++k) {
    const TilePlan& from = plan.tiles[k - 1];
    const TilePlan& to = plan.tiles[k];
    const int quarter = QuarterOf(to.x - from.x, to.y - from.y);
    if (quarter < 0) break;
    long ahead = ((quarter - base) % 4 + 4) % 4;
    if (ahead == 0) ahead = 4;
    double beats = baseBeats + ahead / 2.0 / speed;
    while (k == 1 && beats <= kFirstTapAfterBeats) {
      beats += 2.0 / speed;
      ahead += 4;
    }
    sweep.beats.push_back(beats);
    sweep.quarters.push_back(ahead);
    // The new pivot's sweep starts where the old one pointed back from it.
    base = (base + ahead + 2) % 4;
    baseBeats = beats;
    speed = to.speed.value_or(1.0f);
  }
  return sweep;
}

// How long before its tap a hint comes up, and how long after it stays, in crotchets.
constexpr double kTileHintLead = 3.0;
constexpr double kTileHintStay = 1.0;
constexpr double kTurnHintLead = 2.0;
constexpr double kTurnHintStay = 0.5;
constexpr double kFirstTapStay = 1.0;

TutorialHint HintAt(HintKind kind, const Sweep& sweep, size_t tile, double lead, double stay, std::string text) {
  TutorialHint hint;
  hint.kind = kind;
  hint.tile = static_cast<int>(tile);
  hint.dueBeats = sweep.beats[tile];
  hint.showFromBeats = std::max(0.0, hint.dueBeats - lead);
  hint.hideAtBeats = hint.dueBeats + stay;
  hint.text = std::move(text);
  return hint;
}

// The first tile of the path for which `matches` holds, or 0 for none.
template <typename Match>
size_t FirstTile(const LevelPlan& plan, const Sweep& sweep, Match matches) {
  for (size_t k = 1; k < sweep.beats.size(); ++k)
    if (matches(plan.tiles[k], k)) return k;
  return 0;
}

}  // namespace

std::vector<double> TapBeats(const LevelPlan& plan) { return SweepOf(plan).beats; }

const char* HintKey(HintKind kind) {
  switch (kind) {
    case HintKind::FirstTap: return "first_tap";
    case HintKind::LeftTurn: return "left_turn";
    case HintKind::RightTurn: return "right_turn";
    case HintKind::Slow: return "slow";
    case HintKind::Fast: return "fast";
    case HintKind::CameraTurn: return "camera_turn";
    case HintKind::ColourChange: return "colour_change";
    case HintKind::ShortPreview: return "short_preview";
  }
  return "unknown";
}

std::string CountdownTutorialText(int level) {
  if (level == 0) return "Your first tap comes on \"Go\",\nas the dot reaches the ring";
  return "Tap each time the moving dot\nreaches the next tile";
}

std::vector<TutorialHint> PlanTutorial(int level, const LevelPlan& plan, bool shortPreview) {
  std::vector<TutorialHint> hints;
  const Sweep sweep = SweepOf(plan);
  if (sweep.beats.size() < 2) return hints;
  if (level == 0) hints.push_back(HintAt(HintKind::FirstTap, sweep, 1, 0.0, kFirstTapStay, "Tap!"));
  if (shortPreview)
    hints.push_back(HintAt(HintKind::ShortPreview, sweep, 1, sweep.beats[1], kTileHintStay,
                           "Short view: only the next few\ntiles show, read the path ahead"));
  if (level == 1) {
    auto turn = [&](long quarters) {
      return FirstTile(plan, sweep, [&](const TilePlan&, size_t k) { return k >= 2 && sweep.quarters[k] == quarters; });
    };
    if (size_t left = turn(1))
      hints.push_back(HintAt(HintKind::LeftTurn, sweep, left, kTurnHintLead, kTurnHintStay,
                             "Left turn: it comes sooner,\nafter half a beat"));
    if (size_t right = turn(3))
      hints.push_back(HintAt(HintKind::RightTurn, sweep, right, kTurnHintLead, kTurnHintStay,
                             "Right turn: it comes later,\nafter a beat and a half"));
  }
  struct TileKind {
    HintKind kind;
    bool (*matches)(const TilePlan&);
    const char* text;
  };
  const TileKind kinds[] = {
      {HintKind::Slow, [](const TilePlan& t) { return t.icon == TileIcon::Slow; },
       "Slow tile: the dot slows down,\nthe taps come further apart"},
      {HintKind::Fast, [](const TilePlan& t) { return t.icon == TileIcon::Fast; },
       "Fast tile: the dot speeds up,\nthe taps come closer together"},
      {HintKind::CameraTurn, [](const TilePlan& t) { return t.rotatecamera.has_value(); },
       "Camera tile: the view turns,\nkeep tapping as the path goes"},
      {HintKind::ColourChange, [](const TilePlan& t) { return t.colourschemechange.has_value(); },
       "Colour tile: a new colour,\nthe beat stays the same"},
  };
  for (const TileKind& kind : kinds)
    if (size_t tile = FirstTile(plan, sweep, [&](const TilePlan& t, size_t) { return kind.matches(t); }))
      hints.push_back(HintAt(kind.kind, sweep, tile, kTileHintLead, kTileHintStay, kind.text));
  std::stable_sort(hints.begin(), hints.end(),
                   [](const TutorialHint& a, const TutorialHint& b) { return a.showFromBeats < b.showFromBeats; });
  return hints;
}

}  // namespace pivot
