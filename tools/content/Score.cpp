#include "tools/content/Score.h"

#include <map>

#include "tools/content/TextLines.h"

namespace pivot::content {
namespace {

const std::map<std::string, int>& DrumKeys() {
  static const std::map<std::string, int> keys = {
      {"kick", 36},   {"snare", 38},  {"rim", 37},    {"clap", 39},     {"hat", 42},  {"pedalhat", 44},
      {"openhat", 46}, {"crash", 49}, {"ride", 51},   {"tamb", 54},     {"cowbell", 56}, {"lowtom", 45},
      {"midtom", 47}, {"hitom", 50},  {"shaker", 70}, {"claves", 75},   {"woodblock", 76}, {"sticks", 31},
      {"triangle", 81}, {"bongo", 60}, {"conga", 63},
  };
  return keys;
}

const std::map<std::string, std::vector<int>>& Qualities() {
  static const std::map<std::string, std::vector<int>> qualities = {
      {"", {0, 4, 7}},       {"m", {0, 3, 7}},        {"7", {0, 4, 7, 10}}, {"maj7", {0, 4, 7, 11}},
      {"m7", {0, 3, 7, 10}}, {"sus4", {0, 5, 7}},     {"sus2", {0, 2, 7}},  {"dim", {0, 3, 6}},
      {"add9", {0, 4, 7, 14}}, {"m9", {0, 3, 7, 10, 14}}, {"6", {0, 4, 7, 9}}, {"m6", {0, 3, 7, 9}},
  };
  return qualities;
}

bool IsSteps(const std::string& steps, const std::string& allowed) {
  return !steps.empty() && steps.find_first_not_of(allowed) == std::string::npos;
}

}  // namespace

std::optional<Chord> ParseChord(const std::string& symbol) {
  static const std::map<char, int> roots = {{'C', 0}, {'D', 2}, {'E', 4}, {'F', 5}, {'G', 7}, {'A', 9}, {'B', 11}};
  if (symbol.empty() || !roots.count(symbol[0])) return std::nullopt;
  Chord chord;
  chord.name = symbol;
  chord.root = roots.at(symbol[0]);
  size_t i = 1;
  if (i < symbol.size() && (symbol[i] == '#' || symbol[i] == 'b')) {
    chord.root = (chord.root + (symbol[i] == '#' ? 1 : 11)) % 12;
    ++i;
  }
  auto quality = Qualities().find(symbol.substr(i));
  if (quality == Qualities().end()) return std::nullopt;
  chord.intervals = quality->second;
  return chord;
}

std::optional<Score> ReadScore(const std::filesystem::path& file, std::string* error) {
  auto lines = ReadTextLines(file, error);
  if (!lines) return std::nullopt;
  Score score;
  score.file = file;
  for (const TextLine& line : *lines) {
    const auto& w = line.words;
    auto fail = [&](const std::string& message) {
      *error = LineError(file, line.number, message);
      return std::nullopt;
    };
    auto voice = [&](Voice* v) {
      return w.size() >= 2 && ParseInt(w[0], &v->program) && v->program >= 0 && v->program < 128 &&
             ParseInt(w[1], &v->velocity) && v->velocity > 0 && v->velocity < 128;
    };
    if (line.key == "title") {
      score.title = line.rest;
    } else if (line.key == "tempo") {
      if (w.size() != 1 || !ParseInt(w[0], &score.tempo) || score.tempo <= 0)
        return fail("tempo takes the beats per minute, a positive whole number");
    } else if (line.key == "bar") {
      if (w.size() != 1 || !ParseInt(w[0], &score.beatsPerBar) || score.beatsPerBar < 1 || score.beatsPerBar > 16)
        return fail("bar takes the beats per bar, 1 to 16");
    } else if (line.key == "chords") {
      if (w.empty()) return fail("chords needs at least one chord symbol");
      for (const auto& symbol : w) {
        auto chord = ParseChord(symbol);
        if (!chord) return fail("'" + symbol + "' is not a chord symbol (write C, Cm, C7, Cmaj7, Cm7, Csus4, Cdim, F#m, Bb...)");
        score.chords.push_back(*chord);
      }
    } else if (line.key == "tap") {
      Voice& tap = score.tap;
      if (w.size() != 3 || !ParseInt(w[0], &tap.program) || tap.program < 0 || tap.program > 127 ||
          !ParseInt(w[1], &score.tapOctave) || score.tapOctave < 2 || score.tapOctave > 8 ||
          !ParseInt(w[2], &tap.velocity) || tap.velocity < 1 || tap.velocity > 127)
        return fail("tap takes a GM program (0-127), an octave (2-8) and a velocity (1-127)");
    } else if (line.key == "pad") {
      if (w.size() != 2 || !voice(&score.pad)) return fail("pad takes a GM program (0-127) and a velocity (1-127)");
    } else if (line.key == "bass") {
      if (w.size() != 3 || !voice(&score.bass) || !IsSteps(w[2], "rfo."))
        return fail("bass takes a GM program, a velocity and steps of r (root), f (fifth), o (octave) and . (rest)");
      score.bassSteps = w[2];
    } else if (line.key == "drum") {
      DrumLine drum;
      if (w.size() != 3 || !DrumKeys().count(w[0]) || !ParseInt(w[1], &drum.velocity) || drum.velocity < 1 ||
          drum.velocity > 127 || !IsSteps(w[2], "x."))
        return fail("drum takes a drum name (kick, snare, hat, openhat, ride, crash, clap, rim, shaker, ...), a "
                    "velocity (1-127) and steps of x and .");
      drum.note = DrumKeys().at(w[0]);
      drum.steps = w[2];
      score.drums.push_back(drum);
    } else if (line.key == "accent") {
      if (w.size() == 1 && w[0] == "none") {
        score.accent.velocity = 0;
      } else if (w.size() != 2 || !DrumKeys().count(w[0]) || !ParseInt(w[1], &score.accent.velocity) ||
                 score.accent.velocity < 1 || score.accent.velocity > 127) {
        return fail("accent takes a drum name and a velocity (1-127), or none");
      } else {
        score.accent.note = DrumKeys().at(w[0]);
      }
    } else if (line.key == "tail") {
      if (w.size() != 1 || !ParseInt(w[0], &score.tailBars) || score.tailBars < 1)
        return fail("tail takes the bars after the last tap, at least 1");
    } else if (line.key == "rhythm") {
      if (w.size() != 1 || !IsSteps(w[0], "x.")) return fail("rhythm takes steps of x and .");
      score.rhythm = w[0];
    } else if (line.key == "length") {
      if (w.size() != 1 || !ParseInt(w[0], &score.lengthBars) || score.lengthBars < 1)
        return fail("length takes the number of bars, at least 1");
    } else if (line.key == "seed") {
      int seed = 0;
      if (w.size() != 1 || !ParseInt(w[0], &seed)) return fail("seed takes a whole number");
      score.seed = static_cast<unsigned>(seed);
    } else {
      return fail("unknown setting '" + line.key + "'; a score knows title, tempo, bar, chords, tap, pad, bass, "
                  "drum, accent, tail, rhythm, length and seed");
    }
  }
  if (score.chords.empty()) {
    *error = file.string() + ": the score has no chords line (chords C G Am F)";
    return std::nullopt;
  }
  return score;
}

}  // namespace pivot::content
