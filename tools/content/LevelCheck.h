#pragma once
// The level checker's work for one packaged level: the level must be won by an autoplay that taps
// at the ideal moments (through the real game, headless), its song must have an onset within a few
// milliseconds of every tap moment, the song must not end before the portal and must sit at the
// songs' loudness (-16 LUFS +/- 1, true peak at most -1 dBTP). It also measures what the difficulty
// table shows: taps, duration, taps per beat, tempo range, the smallest gap between taps, and how
// far the taps stand out: the weakest tap's onset strength over the mean at the tapless eighth
// notes (a failure under `minimumProminence`, 3 for every level), and the time to the portal must
// lie in the level's range (levels 0 and 1 60-75 s, the others 90-150 s).

#include <filesystem>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace pivot::content {

struct PlayOutcome {
  bool ran = false;     // the game could be run at all
  bool won = false;
  std::string line;     // the game's result line, or what went wrong
};

// Plays packaged level N through the game, tapping at the ideal moments.
using LevelPlayer = std::function<PlayOutcome(int level)>;

// The time from the first tap to the portal a level must take, in seconds.
struct DurationRange {
  double minimumSeconds = 0;
  double maximumSeconds = 0;
};

// The game's range for level N: the first two levels are short, the others long.
DurationRange GameDurationRange(int level);

struct CheckOptions {
  std::filesystem::path resources;   // levels/N.json, clips/<name>.json
  std::filesystem::path streaming;   // bgm/<clipname>.mp3
  double onsetToleranceSeconds = 0.008;
  double tailSeconds = 0.5;          // the song must go on at least this long after the portal
  double targetLufs = -16.0;
  double lufsTolerance = 1.0;
  double truePeakCeilingDbtp = -1.0;
  double minimumProminence = 3.0;    // 0: the prominence is measured, not judged
  std::optional<DurationRange> durationRange;  // unset: GameDurationRange(level)
};

struct LevelReport {
  int level = 0;
  std::string caption;
  int bpm = 0;
  int taps = 0;
  double durationSeconds = 0;   // song position of the portal tap
  double songSeconds = 0;       // length of the song file
  double slowestTempo = 0;
  double fastestTempo = 0;
  double smallestGapSeconds = 0;
  double worstOnsetSeconds = 0;  // the largest distance from a tap to its nearest onset
  double tapsPerBeat = 0;        // taps after the first, over the beats from the first to the portal
  double loudnessLufs = 0;       // integrated, EBU R128
  double truePeakDbtp = 0;
  double prominence = 0;         // weakest tap onset over the mean onset at the tapless eighths
  std::string playResult;
  std::vector<std::string> problems;  // empty: the level passes
  bool passed() const { return problems.empty(); }
};

LevelReport CheckLevel(int level, const CheckOptions& options, const LevelPlayer& play);

// Runs `pivot --headless --level N --autoplay` with the packaged folders.
LevelPlayer CommandLinePlayer(const std::filesystem::path& pivot, const CheckOptions& options);

// A stock song's figures: its length, loudness and true peak, against the songs' target.
struct SongReport {
  std::string name;
  double songSeconds = 0;
  double loudnessLufs = 0;
  double truePeakDbtp = 0;
  std::vector<std::string> problems;
  bool passed() const { return problems.empty(); }
};

SongReport CheckStockSong(const std::filesystem::path& mp3, const CheckOptions& options);

void PrintTableHeader(std::ostream& out);
void PrintTableRow(std::ostream& out, const LevelReport& report);
// The last line of the table: the time to the portals of all the levels together.
void PrintTotalPlayTime(std::ostream& out, const std::vector<LevelReport>& reports);
std::string TotalPlayTimeLine(double seconds);
void PrintStockRow(std::ostream& out, const SongReport& report);

}  // namespace pivot::content
