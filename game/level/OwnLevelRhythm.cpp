#include "game/level/OwnLevelRhythm.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <set>
#include <utility>

namespace pivot {
namespace {

// Directions in quarter turns, clockwise: 0 up, 1 right, 2 down, 3 left.
constexpr std::array<char, 4> kLetters = {'U', 'R', 'D', 'L'};
constexpr std::array<int, 4> kDx = {0, 1, 0, -1};
constexpr std::array<int, 4> kDy = {1, 0, -1, 0};

enum class Turn { Left = -1, Straight = 0, Right = 1 };

struct SpeedStep {
  int halfBeatsPerQuarter;  // a quarter turn of the sweep takes this many half beats
  char modifier;            // what the tile the step starts from carries ('\0': none)
};
// Speed 1, a half (X) and a quarter (S).
constexpr std::array<SpeedStep, 3> kSpeeds = {{{1, '\0'}, {2, 'X'}, {4, 'S'}}};

// Quarter turns the sweep makes for a turn: a left turn one, straight on two, a right turn three.
int QuartersOf(Turn turn) { return 2 + static_cast<int>(turn); }

struct Move {
  Turn turn;
  int speed;  // index in kSpeeds
  long gap;   // half beats
};

struct Cell {
  int x = 0, y = 0;
  bool operator<(const Cell& o) const { return x != o.x ? x < o.x : y < o.y; }
};

class PathSearch {
 public:
  explicit PathSearch(const OwnLevelRhythmInput& input)
      : input_(input), strong_(input.strongHalfBeats.begin(), input.strongHalfBeats.end()) {}

  OwnLevelRhythm Run() {
    OwnLevelRhythm result;
    if (input_.endHalfBeats < OwnLevelRhythm::kFirstTapHalfBeats + 8) {
      result.error = "the song is too short for a level";
      return result;
    }
    // Tile 1: an R four beats in, speed 1 in force.
    visited_.insert({0, 0});
    visited_.insert({1, 0});
    Step first{{1, 0}, 1, OwnLevelRhythm::kFirstTapHalfBeats, 0, 0, 0};
    steps_.push_back(first);
    // Done once the last tap is within the last four beats before the end.
    const long doneAfter = input_.endHalfBeats - 8;
    constexpr long kBudget = 400000;
    long tries = 0;
    while (steps_.back().time <= doneAfter) {
      if (++tries > kBudget || (!Advance() && !Backtrack())) {
        result.error = "no path fits the song's rhythm";
        return result;
      }
    }
    return Write();
  }

 private:
  struct Step {
    Cell cell;
    int heading;       // the direction the dots came in on
    long time;         // half beats of the tap onto this tile
    int straightRun;   // straight steps in a row that ended here
    int speedIn;       // the speed of the step onto this tile
    size_t nextOption; // the next of this tile's options to try
  };

  bool TimeAllowed(long time, long from) const {
    if (time > input_.endHalfBeats) return false;
    if (time % 2 == 0) return true;
    if (input_.difficulty == RhythmDifficulty::Easy) return false;
    if (!strong_.count(time)) return false;
    // Normal keeps to one half beat at a time, back on the beat right after.
    return input_.difficulty == RhythmDifficulty::Hard || from % 2 == 0;
  }

  // How much this move is wanted (higher first); the same state always ranks them the same.
  int Score(const Step& at, const Move& move, const Cell& to) const {
    int score = 0;
    const bool offBeat = (at.time + move.gap) % 2 != 0;
    const long beats = move.gap;  // half beats
    switch (input_.difficulty) {
      case RhythmDifficulty::Easy: score -= beats == 2 ? 0 : beats == 4 ? 6 : 10; break;
      case RhythmDifficulty::Normal: score -= beats <= 2 ? 0 : beats <= 4 ? 8 : 12; score += offBeat ? 6 : 0; break;
      case RhythmDifficulty::Hard: score -= beats <= 2 ? 0 : beats <= 4 ? 10 : 14; score += offBeat ? 12 : 0; break;
    }
    if (move.turn == Turn::Straight) score -= 4 * at.straightRun;
    if (move.turn != Turn::Straight) score += 2;
    if (at.speedIn >= 0 && move.speed != at.speedIn) score -= 3;
    // Drift up and to the right, staying near the diagonal so the path keeps turning.
    score += 3 * ((to.x + to.y) - (at.cell.x + at.cell.y));
    score -= 2 * std::max(0, std::abs(to.x - to.y) - 3);
    return score;
  }

  bool Free(const Cell& to, const Cell& from) const {
    if (visited_.count(to)) return false;
    // Not next to any tile but the one it comes from: the path never touches itself.
    for (int d = 0; d < 4; ++d) {
      const Cell n{to.x + kDx[static_cast<size_t>(d)], to.y + kDy[static_cast<size_t>(d)]};
      if ((n.x != from.x || n.y != from.y) && visited_.count(n)) return false;
    }
    return true;
  }

  std::vector<std::pair<Move, Cell>> Options(const Step& at) const {
    std::vector<std::pair<int, std::pair<Move, Cell>>> ranked;
    for (Turn turn : {Turn::Left, Turn::Straight, Turn::Right}) {
      const int heading = (at.heading + static_cast<int>(turn) + 4) % 4;
      const Cell to{at.cell.x + kDx[static_cast<size_t>(heading)], at.cell.y + kDy[static_cast<size_t>(heading)]};
      if (!Free(to, at.cell)) continue;
      for (int speed = 0; speed < static_cast<int>(kSpeeds.size()); ++speed) {
        const long gap = static_cast<long>(QuartersOf(turn)) * kSpeeds[static_cast<size_t>(speed)].halfBeatsPerQuarter;
        if (gap > 8) continue;  // a rest of four beats at most
        if (!TimeAllowed(at.time + gap, at.time)) continue;
        const Move move{turn, speed, gap};
        ranked.push_back({Score(at, move, to), {move, to}});
      }
    }
    std::stable_sort(ranked.begin(), ranked.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    std::vector<std::pair<Move, Cell>> options;
    for (auto& entry : ranked) options.push_back(entry.second);
    return options;
  }

  bool Advance() {
    Step& at = steps_.back();
    const auto options = Options(at);
    if (at.nextOption >= options.size()) return false;
    const auto& [move, to] = options[at.nextOption++];
    speedOut_.resize(steps_.size());
    speedOut_.back() = move.speed;
    visited_.insert(to);
    const int heading = (at.heading + static_cast<int>(move.turn) + 4) % 4;
    steps_.push_back({to, heading, at.time + move.gap, move.turn == Turn::Straight ? at.straightRun + 1 : 0,
                      move.speed, 0});
    return true;
  }

  // Gives up the last tile; false when only the first is left.
  bool Backtrack() {
    if (steps_.size() <= 1) return false;
    visited_.erase(steps_.back().cell);
    steps_.pop_back();
    return true;
  }

  OwnLevelRhythm Write() const {
    OwnLevelRhythm result;
    for (size_t i = 0; i < steps_.size(); ++i) {
      const Step& step = steps_[i];
      result.levelString += kLetters[static_cast<size_t>(step.heading)];
      result.tapHalfBeats.push_back(step.time);
      if (i + 1 < steps_.size()) {
        const int out = speedOut_[i];
        const int in = step.speedIn;
        const char modifier = kSpeeds[static_cast<size_t>(out)].modifier;
        if (modifier) result.levelString += modifier;
        if (out > in) result.levelString += '<';  // slower from here
        if (out < in) result.levelString += '>';  // faster again
      }
    }
    return result;
  }

  const OwnLevelRhythmInput& input_;
  std::set<long> strong_;
  std::set<Cell> visited_;
  std::vector<Step> steps_;
  std::vector<int> speedOut_;  // the speed of the step out of each tile
};

}  // namespace

OwnLevelRhythm OwnLevelRhythm::Build(const OwnLevelRhythmInput& input) { return PathSearch(input).Run(); }

}  // namespace pivot
