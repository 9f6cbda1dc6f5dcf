/*
 * Checks a packaged level from its JSON files through its song to a played run, and gathers
 * figures and problems in one report. CheckLevel reads the level file, follows its clipName to the
 * clip, computes the tap timeline from that, and hands the timeline to the duration and song
 * checks before it calls the player. A failure in the data stages ends the check early, since the
 * later stages need their results; after that, problems are collected and the work goes on. Tap
 * times are song positions, and addoffset is added wherever they are compared with the song file.
 * The print functions turn finished reports into table rows.
 */
#include "tools/content/LevelCheck.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <iomanip>
#include <sstream>

#include <sys/wait.h>

#include <nlohmann/json.hpp>

#include "engine/audio/AudioDecoding.h"
#include "engine/io/Files.h"
#include "game/level/ClipData.h"
#include "game/level/LevelDataMaster.h"
#include "tools/content/Loudness.h"
#include "tools/content/OnsetFinder.h"
#include "tools/content/TapTimeline.h"

namespace pivot::content {
namespace {

namespace fs = std::filesystem;

// Reads and parses one JSON asset through Asset::FromJson. On failure the result is empty and
// *problem holds one message that starts with the file's path; on success *problem is left as it
// was.
template <typename Asset>
std::optional<Asset> ReadAsset(const fs::path& file, std::string* problem) {
  std::string error;
  auto text = engine::Files::ReadAllText(file, &error);
  if (!text) {
    *problem = file.string() + ": cannot be read (" + error + ")";
    return std::nullopt;
  }
  // With exceptions turned off, a syntax error gives a discarded value, which the next line tests
  // for.
  nlohmann::json json = nlohmann::json::parse(*text, nullptr, false);
  if (json.is_discarded()) {
    *problem = file.string() + ": is not valid JSON";
    return std::nullopt;
  }
  auto asset = Asset::FromJson(json, &error);
  if (!asset) *problem = file.string() + ": " + error;
  return asset;
}

// Formats seconds as milliseconds with one decimal: 0.008 becomes "8.0 ms".
std::string Ms(double seconds) {
  std::ostringstream out;
  out << std::fixed << std::setprecision(1) << seconds * 1000 << " ms";
  return out.str();
}

// The song's loudness and true peak, against the songs' target.
void CheckLoudness(const fs::path& file, const std::vector<float>& stereo, int sampleRate, const CheckOptions& options,
                   double* loudnessLufs, double* truePeakDbtp, std::vector<std::string>* problems) {
  std::string error;
  // The 2 is the channel count: the samples must be interleaved stereo, as DecodeSong delivers
  // them.
  auto measure = MeasureLoudness(stereo, 2, sampleRate, &error);
  if (!measure) {
    problems->push_back(file.string() + ": " + error);
    return;
  }
  *loudnessLufs = measure->integratedLufs;
  *truePeakDbtp = measure->truePeakDbtp;
  std::ostringstream out;
  out << std::fixed << std::setprecision(1);
  // At most one problem comes out of this chain: a song off the loudness target is not also
  // reported for its peak, though both figures are already stored for the table. With a target of
  // -16 and a tolerance of 1, -15.0 and -17.0 still pass.
  if (std::abs(measure->integratedLufs - options.targetLufs) > options.lufsTolerance) {
    out << file.string() << ": the song is at " << measure->integratedLufs << " LUFS, outside " << options.targetLufs
        << " +/- " << options.lufsTolerance << "; render it again with song_maker (it normalises every song)";
    problems->push_back(out.str());
  } else if (measure->truePeakDbtp > options.truePeakCeilingDbtp) {
    out << file.string() << ": the song's true peak is " << measure->truePeakDbtp << " dBTP, above "
        << options.truePeakCeilingDbtp << " dBTP; render it again with song_maker";
    problems->push_back(out.str());
  }
}

// A song in the one form the checks work on. The vector counts single samples, not frames, so
// seconds() halves its size: 88200 values at 44100 Hz are 1 s.
struct DecodedSong {
  std::vector<float> stereo;  // interleaved left, right
  int sampleRate = 0;
  double seconds() const { return static_cast<double>(stereo.size() / 2) / sampleRate; }
};

// The song file decoded to stereo; none, with a problem naming the file, when it cannot be.
std::optional<DecodedSong> DecodeSong(const fs::path& file, std::vector<std::string>* problems) {
  std::string error;
  auto bytes = engine::Files::ReadAllBytes(file, &error);
  if (!bytes) {
    problems->push_back(file.string() + ": the song cannot be read (" + error + ")");
    return std::nullopt;
  }
  auto clip = engine::DecodeAudioClip(*bytes, file.string(), &error);
  if (!clip) {
    problems->push_back(file.string() + ": the song cannot be decoded (" + error + ")");
    return std::nullopt;
  }
  DecodedSong song;
  song.sampleRate = clip->sampleRate();
  if (clip->channels() == 2) {
    song.stereo = clip->samples();
  } else {
    // A mono sample goes to both channels, so frame counts and times stay the same and later code
    // can assume two channels.
    for (float s : clip->samples()) song.stereo.insert(song.stereo.end(), {s, s});
  }
  return song;
}

// The time to the portal against the level's range.
void CheckDuration(int level, const fs::path& clipFile, const CheckOptions& options, LevelReport* report) {
  // A range set in the options replaces the game's range for whichever level is checked. Both ends
  // count as inside, so level 0 passes at exactly 60 s and at exactly 75 s.
  const DurationRange range = options.durationRange.value_or(GameDurationRange(level));
  if (report->durationSeconds >= range.minimumSeconds && report->durationSeconds <= range.maximumSeconds) return;
  std::ostringstream out;
  out << std::fixed << std::setprecision(1) << clipFile.string() << ": the portal comes at " << report->durationSeconds << " s, " << (report->durationSeconds < range.minimumSeconds ? "too short" : "too long")
      << " for level " << level << " (" << range.minimumSeconds << "-" << range.maximumSeconds
      << " s wanted); " << (report->durationSeconds < range.minimumSeconds ? "lengthen" : "shorten")
      << " its path in levels/";
  report->problems.push_back(out.str());
}

// The eighth notes from the first tap to the portal that are not within 30 ms of a tap, in file seconds.
std::vector<double> TaplessEighths(const std::vector<double>& taps, double crotchet, double addoffset) {
  std::vector<double> eighths;
  if (taps.empty()) return eighths;
  const double eighth = crotchet / 2;
  // The grid of eighths starts at addoffset, not at the first tap, so k is the first grid index at
  // or after that tap. With a crotchet of 1 s, no offset and taps at 4, 5 and 6, k starts at 8; 4
  // and 5 are dropped as taps, 4.5 and 5.5 are kept, and 6 ends the loop.
  for (long k = static_cast<long>(std::ceil((taps.front() - addoffset) / eighth)); k * eighth + addoffset < taps.back(); ++k) {
    const double t = k * eighth + addoffset;
    // The taps must be in ascending order for this search. The nearest tap is either the one found
    // or the one just before it, so two comparisons are enough; the tests against end and begin
    // guard the edges of the list.
    const auto after = std::lower_bound(taps.begin(), taps.end(), t);
    const bool nearAfter = after != taps.end() && *after - t < 0.030;
    const bool nearBefore = after != taps.begin() && t - *(after - 1) < 0.030;
    if (!nearAfter && !nearBefore) eighths.push_back(t);
  }
  return eighths;
}

// How far the taps stand out of the music: the weakest tap's onset strength over the mean onset
// strength at the tapless eighth notes.
void CheckProminence(const fs::path& file, const std::vector<float>& stereo, int sampleRate,
                     const TapTimeline& timeline, float addoffset, const CheckOptions& options, LevelReport* report) {
  std::vector<double> taps;
  // Onsets are measured in the file, so the song positions are shifted by addoffset first.
  // TaplessEighths needs the same shifted times.
  for (const TapMoment& tap : timeline.taps) taps.push_back(tap.seconds + addoffset);
  const auto tapStrengths = OnsetStrengths(stereo, sampleRate, taps);
  const auto emptyStrengths = OnsetStrengths(stereo, sampleRate, TaplessEighths(taps, timeline.crotchet, addoffset));
  // Without tap strengths there is no minimum to take; the prominence then keeps its default and
  // no problem is added.
  if (tapStrengths.empty()) return;
  const auto weakest = std::min_element(tapStrengths.begin(), tapStrengths.end());
  double empty = 0;
  for (double s : emptyStrengths) empty += s;
  // The mean, or 0 when there are no tapless eighths, which avoids a division by zero and leads to
  // the 999 below. A weakest tap of 6 over a mean of 2 gives 3.0, which still passes a minimum of
  // 3.
  empty = emptyStrengths.empty() ? 0 : empty / static_cast<double>(emptyStrengths.size());
  // Nothing at all between the taps: as prominent as a tap can be; the table shows a large figure.
  report->prominence = empty > 0 ? *weakest / empty : 999.0;
  if (options.minimumProminence > 0 && report->prominence < options.minimumProminence) {
    // The position in the strengths is used as an index into the timeline, so both lists must keep
    // the same order and length.
    const TapMoment& tap = timeline.taps[static_cast<size_t>(weakest - tapStrengths.begin())];
    std::ostringstream out;
    out << std::fixed << std::setprecision(2) << file.string() << ": the tap onto tile " << tap.tile << " at "
        << tap.seconds << " s stands out only " << report->prominence << " times over the tapless eighth notes (at "
        << "least " << options.minimumProminence << " wanted); quieten the drums between the taps or strengthen "
        << "the tap voice";
    report->problems.push_back(out.str());
  }
}

// Runs the checks that need the decoded song, decoding it once for all of them. If decoding fails,
// the problem is already in the report and the song's figures keep their defaults.
void CheckSong(const fs::path& file, const TapTimeline& timeline, float addoffset, const CheckOptions& options,
               LevelReport* report) {
  auto song = DecodeSong(file, &report->problems);
  if (!song) return;
  const std::vector<float>& stereo = song->stereo;
  report->songSeconds = song->seconds();
  // The song file plays `addoffset` seconds ahead of the song position.
  const double portalInFile = timeline.portalSeconds() + addoffset;
  // Too short a song does not end the check: the onsets, loudness and prominence of what is there
  // are still measured.
  if (report->songSeconds < portalInFile + options.tailSeconds) {
    std::ostringstream out;
    out << file.string() << ": the song ends at " << std::fixed << std::setprecision(2) << report->songSeconds
        << " s, before the portal at " << portalInFile << " s and a tail of " << options.tailSeconds
        << " s; lengthen the score's tail";
    report->problems.push_back(out.str());
  }
  const auto onsets = FindOnsets(stereo, song->sampleRate);
  // Name the first few taps without a note; one more line says how many there are in all.
  constexpr int kNamedMisses = 3;
  int misses = 0;
  for (const TapMoment& tap : timeline.taps) {
    // The shift into file time matters here: a tap at 4 s with an addoffset of 0.1 is looked for
    // at 4.1 s in the file.
    const double inFile = tap.seconds + addoffset;
    const double distance = DistanceToNearestOnset(onsets, inFile);
    report->worstOnsetSeconds = std::max(report->worstOnsetSeconds, distance);
    // A tap at or past the end of the file cannot have an onset and is not counted as a miss; the
    // length check above covers that case. Its distance still enters the worst figure, which is
    // updated before this line.
    if (distance <= options.onsetToleranceSeconds || inFile >= report->songSeconds) continue;
    if (++misses <= kNamedMisses)
      report->problems.push_back(file.string() + ": no onset within " + Ms(options.onsetToleranceSeconds) +
                                 " of the tap onto tile " + std::to_string(tap.tile) + " at " +
                                 std::to_string(tap.seconds) + " s (nearest " + Ms(distance) +
                                 " away); give the score's tap voice a sharper instrument or an accent");
  }
  if (misses > kNamedMisses)
    report->problems.push_back(file.string() + ": " + std::to_string(misses) + " taps in all have no onset");
  CheckLoudness(file, stereo, song->sampleRate, options, &report->loudnessLufs, &report->truePeakDbtp,
                &report->problems);
  CheckProminence(file, stereo, song->sampleRate, timeline, addoffset, options, report);
}

}  // namespace

// Levels 0 and 1 get the short range; the limits are in seconds.
DurationRange GameDurationRange(int level) {
  return level <= 1 ? DurationRange{60, 75} : DurationRange{90, 150};
}

// A stock song has no level and so no taps to compare with; its length is reported without being
// judged, and loudness and peak can fail it. The name is the file name without folder or
// extension.
SongReport CheckStockSong(const fs::path& mp3, const CheckOptions& options) {
  SongReport report;
  report.name = mp3.stem().string();
  auto song = DecodeSong(mp3, &report.problems);
  if (!song) return report;
  report.songSeconds = song->seconds();
  CheckLoudness(mp3, song->stereo, song->sampleRate, options, &report.loudnessLufs, &report.truePeakDbtp,
                &report.problems);
  return report;
}

LevelReport CheckLevel(int level, const CheckOptions& options, const LevelPlayer& play) {
  LevelReport report;
  report.level = level;
  std::string problem;
  const fs::path levelFile = options.resources / "levels" / (std::to_string(level) + ".json");
  auto master = ReadAsset<LevelDataMaster>(levelFile, &problem);
  if (!master) {
    report.problems.push_back(problem);
    return report;
  }
  // clipName is a path below the resources folder without its extension, whereas clipname in the
  // clip names the mp3 in the bgm folder. The two are not interchangeable.
  const fs::path clipFile = options.resources / (master->clipName + ".json");
  auto clip = ReadAsset<ClipData>(clipFile, &problem);
  if (!clip) {
    report.problems.push_back(problem);
    return report;
  }
  report.caption = clip->caption;
  report.bpm = clip->bpm;
  const TapTimeline timeline = ComputeTapTimeline(clip->levelData, clip->bpm);
  // An unplayable path stops here, before the figures below read the taps and before the game is
  // started.
  if (!timeline.ok()) {
    report.problems.push_back(clipFile.string() + ": " + *timeline.error);
    return report;
  }
  report.taps = static_cast<int>(timeline.taps.size());
  report.durationSeconds = timeline.portalSeconds();
  report.slowestTempo = timeline.slowestTempo(clip->bpm);
  report.fastestTempo = timeline.fastestTempo(clip->bpm);
  report.smallestGapSeconds = timeline.smallestGap();
  // The first tap opens the span and is not counted. Taps at 4, 5 and 6 s with a crotchet of 1 s
  // give 2 taps over 2 beats, or 1.0. A single tap would make the span zero, so the figure stays
  // at its default.
  if (timeline.taps.size() > 1)
    report.tapsPerBeat = static_cast<double>(timeline.taps.size() - 1) /
                         ((timeline.taps.back().seconds - timeline.taps.front().seconds) / timeline.crotchet);
  CheckDuration(level, clipFile, options, &report);
  CheckSong(options.streaming / "bgm" / (clip->clipname + ".mp3"), timeline, clip->addoffset, options, &report);

  // The game is played even when the song checks found problems, so one run reports both.
  const PlayOutcome outcome = play(level);
  report.playResult = outcome.line;
  // A game that gave no result and a game that was lost are told apart, because they point to
  // different causes: the program or the level.
  if (!outcome.ran) {
    report.problems.push_back("level " + std::to_string(level) + ": the game could not play it: " + outcome.line);
  } else if (!outcome.won) {
    report.problems.push_back("level " + std::to_string(level) + " (" + clipFile.string() +
                              "): the autoplay did not reach the portal: " + outcome.line);
  }
  return report;
}

LevelPlayer CommandLinePlayer(const fs::path& pivot, const CheckOptions& options) {
  // Path and options are captured by copy, so the player stays usable after the caller's own
  // objects are gone.
  return [pivot, options](int level) {
    PlayOutcome outcome;
    ::setenv("PIVOT_RESOURCES_DIR", options.resources.c_str(), 1);
    ::setenv("PIVOT_STREAMING_ASSETS_DIR", options.streaming.c_str(), 1);
    // The game's error output is merged into the pipe, so a start that fails leaves its message in
    // the output quoted below.
    const std::string command = "'" + pivot.string() + "' --headless --level " + std::to_string(level) +
                                " --autoplay 2>&1";
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe) {
      outcome.line = "cannot start " + pivot.string();
      return outcome;
    }
    std::string output, last;
    char buffer[4096];
    while (std::fgets(buffer, sizeof buffer, pipe)) {
      output += buffer;
      std::string line = buffer;
      while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
      // The last line that begins with "result=" counts; other output is kept for the failure
      // message.
      if (line.rfind("result=", 0) == 0) last = line;
    }
    const int status = ::pclose(pipe);
    // The exit code exists only after a normal exit; a game ended by a signal gets -1 and so
    // cannot count as won.
    const int code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    outcome.ran = !last.empty();
    // Both signs are required: a result line that says won and an exit code of 0.
    outcome.won = code == 0 && last.rfind("result=won", 0) == 0;
    outcome.line = last.empty() ? "exit status " + std::to_string(code) + ", output:\n" + output : last;
    return outcome;
  };
}

void PrintTableHeader(std::ostream& out) {
  out << "level  bpm  taps  duration  song     tempo range   smallest gap  worst onset  taps/beat  LUFS   "
         "dBTP  prominence  result  caption\n";
}

void PrintTableRow(std::ostream& out, const LevelReport& r) {
  // The range is built as one string first, since a width applies to the next item written and
  // would otherwise pad just the first number.
  std::ostringstream tempo;
  tempo << std::fixed << std::setprecision(0) << r.slowestTempo << "-" << r.fastestTempo << " bpm";
  out << std::setw(5) << r.level << std::setw(5) << r.bpm << std::setw(6) << r.taps << std::fixed
      << std::setprecision(1) << std::setw(8) << r.durationSeconds << " s" << std::setw(6) << r.songSeconds << " s  "
      << std::left << std::setw(14) << tempo.str() << std::right << std::setprecision(3) << std::setw(9)
      << r.smallestGapSeconds << " s" << std::setprecision(1) << std::setw(10) << r.worstOnsetSeconds * 1000 << " ms  "
      << std::setprecision(2) << std::setw(9) << r.tapsPerBeat << std::setprecision(1) << std::setw(7)
      << r.loudnessLufs << std::setw(6) << r.truePeakDbtp << std::setprecision(2) << std::setw(12) << r.prominence
      << "  " << (r.passed() ? "won   " : "FAILED") << "  " << r.caption << "\n";
}

std::string TotalPlayTimeLine(double seconds) {
  // Rounding once, to whole tenths, keeps the two forms of the time in agreement: 119.97 s becomes
  // 1200 tenths and prints as 120.0 s and 2 min 00 s, never as 1 min 60 s.
  const long tenths = std::lround(seconds * 10);
  std::ostringstream out;
  out << "total play time to the portals: " << tenths / 10 << "." << tenths % 10 << " s (" << tenths / 600
      << " min " << std::setw(2) << std::setfill('0') << (tenths / 10) % 60 << " s)\n";
  return out.str();
}

void PrintTotalPlayTime(std::ostream& out, const std::vector<LevelReport>& reports) {
  double total = 0;
  // A level whose check ended before its timeline was computed adds its default of 0.
  for (const LevelReport& report : reports) total += report.durationSeconds;
  out << TotalPlayTimeLine(total);
}

void PrintStockRow(std::ostream& out, const SongReport& r) {
  out << "stock " << std::left << std::setw(6) << r.name << std::right << std::fixed << std::setprecision(1)
      << std::setw(7) << r.songSeconds << " s" << std::setw(7) << r.loudnessLufs << " LUFS" << std::setw(6)
      << r.truePeakDbtp << " dBTP  " << (r.passed() ? "ok" : "FAILED") << "\n";
}

}  // namespace pivot::content
