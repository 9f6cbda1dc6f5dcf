#include "tools/content/TapTimeline.h"

#include <algorithm>
#include <cmath>

#include "game/level/LevelPlan.h"

namespace pivot::content {
namespace {

// Sweep angles in quarter turns: 0 up, 1 right, 2 down, 3 left (clockwise, as the dots turn).
int QuarterOf(int dx, int dy) {
  if (dx == 0 && dy == 1) return 0;
  if (dx == 1 && dy == 0) return 1;
  if (dx == 0 && dy == -1) return 2;
  if (dx == -1 && dy == 0) return 3;
  return -1;
}

// Index in the level string of the character that made tile `seqID` (1 and up): the first
// character makes a tile whatever it is, later ones when they are letters not taken as the
// argument of an H.
size_t CharacterOfTile(std::string_view s, int seqID) {
  int tile = 0;
  for (size_t i = 0; i < s.size(); ++i) {
    const bool letter = std::string_view("LURD").find(s[i]) != std::string_view::npos;
    const bool argument = i >= 1 && s[i - 1] == 'H' && (i < 2 || s[i - 2] != 'H');
    if (i == 0 || (letter && !argument)) ++tile;
    if (tile == seqID) return i;
  }
  return s.empty() ? 0 : s.size() - 1;
}

std::string TileName(const TilePlan& tile) {
  return "tile " + std::to_string(tile.seqID) + " ('" + static_cast<char>(tile.direction) + "' at " +
         std::to_string(tile.x) + "," + std::to_string(tile.y) + ")";
}

// Taps are accepted once the fourth beat is counted (position past three crotchets), and the miss
// rule fails a level that has no switch by the time the sixth beat is counted (five crotchets).
constexpr double kFirstTapAfterBeats = 3.0;
constexpr double kLatestFirstTapBeats = 4.75;
// A step of two crotchets (a way straight back) meets the miss rule's limit exactly.
constexpr int kLongestStepQuarters = 3;

}  // namespace

double TapTimeline::smallestGap() const {
  double gap = 0;
  for (size_t i = 1; i < taps.size(); ++i) {
    const double d = taps[i].seconds - taps[i - 1].seconds;
    if (i == 1 || d < gap) gap = d;
  }
  return gap;
}

double TapTimeline::slowestTempo(int bpm) const {
  double speed = 1;
  for (const auto& tap : taps) speed = std::min(speed, tap.speed);
  return bpm * speed;
}

double TapTimeline::fastestTempo(int bpm) const {
  double speed = taps.empty() ? 1 : taps.front().speed;
  for (const auto& tap : taps) speed = std::max(speed, tap.speed);
  return bpm * speed;
}

TapTimeline ComputeTapTimeline(std::string_view levelstring, int bpm) {
  TapTimeline timeline;
  if (bpm <= 0) {
    timeline.error = "the tempo must be a positive number of beats per minute, not " + std::to_string(bpm);
    return timeline;
  }
  timeline.crotchet = 60.0 / bpm;
  const LevelPlan plan = PlanLevel(levelstring);
  if (!plan.ok()) {
    timeline.error = DescribeLevelStringError(*plan.error, "");
    timeline.errorPosition = plan.error->position;
    return timeline;
  }
  if (plan.tiles.size() < 2) {
    timeline.error = "the level string makes no tile to travel to";
    return timeline;
  }
  // The sweep, in quarter turns: its base (where the pivot's sweep started), and the song position
  // (in crotchets) from which it is measured.
  long base = 1;
  double baseBeats = 0;
  double speed = 1;
  for (size_t k = 1; k < plan.tiles.size(); ++k) {
    const TilePlan& from = plan.tiles[k - 1];
    const TilePlan& to = plan.tiles[k];
    const int quarter = QuarterOf(to.x - from.x, to.y - from.y);
    if (quarter < 0) {
      timeline.errorPosition = CharacterOfTile(levelstring, to.seqID);
      timeline.error = TileName(to) + " does not lie next to the tile before it; every tile must start with R, U, L or D";
      return timeline;
    }
    long ahead = ((quarter - base) % 4 + 4) % 4;
    if (ahead == 0) ahead = 4;
    double beats = baseBeats + ahead / 2.0 / speed;
    if (k == 1) {
      while (beats <= kFirstTapAfterBeats) {
        beats += 2.0 / speed;
        ahead += 4;
      }
      if (beats > kLatestFirstTapBeats) {
        timeline.errorPosition = CharacterOfTile(levelstring, to.seqID);
        timeline.error = TileName(to) + ": the first tap would come after the fifth beat, when the miss rule "
                         "has already failed the level; start the path with R, U or D";
        return timeline;
      }
    } else if (ahead > kLongestStepQuarters) {
      timeline.errorPosition = CharacterOfTile(levelstring, to.seqID);
      timeline.error = TileName(to) + " turns straight back onto the tile before; the dot would take two "
                       "crotchets, which the miss rule fails";
      return timeline;
    }
    TapMoment tap;
    tap.seconds = beats * timeline.crotchet;
    tap.tile = to.seqID;
    tap.speed = speed;
    tap.sfx = to.sfxnum.value_or(-1);
    tap.portal = to.portalLevel.has_value();
    tap.cameraTurn = to.rotatecamera.has_value();
    tap.colourChange = to.colourschemechange.has_value();
    timeline.taps.push_back(tap);
    if (tap.portal) return timeline;
    // The new pivot's sweep starts where the old one pointed back from it, at the ideal moment.
    base = (base + ahead + 2) % 4;
    baseBeats = beats;
    speed = to.speed.value_or(1.0f);
  }
  timeline.error = "the path has no portal";  // cannot happen: the last tile always is one
  return timeline;
}

}  // namespace pivot::content
