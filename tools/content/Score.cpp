/*
 * Parses a score's text into a Score and finds which section and arrangement a bar belongs to.
 * Reading goes line by line through one chain of keys: song-wide settings go into the score
 * itself, while the arrangement settings go through a pointer that moves from the score to the
 * newest section. So the order of lines matters, and the first bad line ends the reading with an
 * error.
 */
#include "tools/content/Score.h"

#include <map>

#include "tools/content/TextLines.h"

namespace pivot::content {
namespace {

// Shared by the drum, layer, fill and accent lines, so a name added here is accepted by all four.
const std::map<std::string, int>& DrumKeys() {
  static const std::map<std::string, int> keys = {
      {"kick", 36},   {"snare", 38},  {"rim", 37},    {"clap", 39},     {"hat", 42},  {"pedalhat", 44},
      {"openhat", 46}, {"crash", 49}, {"ride", 51},   {"tamb", 54},     {"cowbell", 56}, {"lowtom", 45},
      {"midtom", 47}, {"hitom", 50},  {"shaker", 70}, {"claves", 75},   {"woodblock", 76}, {"sticks", 31},
      {"triangle", 81}, {"bongo", 60}, {"conga", 63},
  };
  return keys;
}

// The chord suffix after the root, as semitones above it; no suffix is a major triad. 14 is the
// second an octave up, the ninth.
const std::map<std::string, std::vector<int>>& Qualities() {
  static const std::map<std::string, std::vector<int>> qualities = {
      {"", {0, 4, 7}},       {"m", {0, 3, 7}},        {"7", {0, 4, 7, 10}}, {"maj7", {0, 4, 7, 11}},
      {"m7", {0, 3, 7, 10}}, {"sus4", {0, 5, 7}},     {"sus2", {0, 2, 7}},  {"dim", {0, 3, 6}},
      {"add9", {0, 4, 7, 14}}, {"m9", {0, 3, 7, 10, 14}}, {"6", {0, 4, 7, 9}}, {"m6", {0, 3, 7, 9}},
  };
  return qualities;
}

// An empty pattern is refused too, so accepted steps hold at least one character.
bool IsSteps(const std::string& steps, const std::string& allowed) {
  return !steps.empty() && steps.find_first_not_of(allowed) == std::string::npos;
}

// Semitones above the key note, one for each of the seven degrees.
const std::map<std::string, std::vector<int>>& Scales() {
  static const std::map<std::string, std::vector<int>> scales = {
      {"major", {0, 2, 4, 5, 7, 9, 11}},      {"minor", {0, 2, 3, 5, 7, 8, 10}},
      {"dorian", {0, 2, 3, 5, 7, 9, 10}},     {"mixolydian", {0, 2, 4, 5, 7, 9, 10}},
      {"lydian", {0, 2, 4, 6, 7, 9, 11}},     {"phrygian", {0, 1, 3, 5, 7, 8, 10}},
      {"harmonic", {0, 2, 3, 5, 7, 8, 11}},
  };
  return scales;
}

// The word count is tested first, since the later tests index the words. On false, `drum` may
// already hold a velocity, so callers must drop it.
bool ParseDrumLine(const std::vector<std::string>& w, DrumLine* drum) {
  if (w.size() != 3 || !DrumKeys().count(w[0]) || !ParseInt(w[1], &drum->velocity) || drum->velocity < 1 ||
      drum->velocity > 127 || !IsSteps(w[2], "x."))
    return false;
  drum->note = DrumKeys().at(w[0]);
  drum->steps = w[2];
  return true;
}

const char* kDrumLineHelp =
    " takes a drum name (kick, snare, hat, openhat, ride, crash, clap, rim, shaker, ...), a velocity (1-127) "
    "and steps of x and .";

}  // namespace

// Returns a reference into `score`, not a copy, so it is valid only while the score and its
// sections stay unchanged.
const Arrangement& ArrangementAt(const Score& score, int bar) {
  const int index = SectionAt(score, bar);
  return index < 0 ? static_cast<const Arrangement&>(score) : score.sections[static_cast<size_t>(index)].arrangement;
}

// Adds up section lengths until they pass the bar. With sections of 4 and 8 bars, bar 3 is in
// section 0, bar 4 in section 1, and bar 12 or later stays in section 1.
int SectionAt(const Score& score, int bar) {
  if (score.sections.empty()) return -1;
  int end = 0;
  for (size_t i = 0; i < score.sections.size(); ++i) {
    end += score.sections[i].bars;
    if (bar < end) return static_cast<int>(i);
  }
  return static_cast<int>(score.sections.size()) - 1;
}

// Splits the symbol into a capital letter, an optional # or b, and a suffix that must match a
// quality exactly: "F#m7" is root 6 with the intervals of "m7".
std::optional<Chord> ParseChord(const std::string& symbol) {
  static const std::map<char, int> roots = {{'C', 0}, {'D', 2}, {'E', 4}, {'F', 5}, {'G', 7}, {'A', 9}, {'B', 11}};
  if (symbol.empty() || !roots.count(symbol[0])) return std::nullopt;
  Chord chord;
  chord.name = symbol;
  chord.root = roots.at(symbol[0]);
  size_t i = 1;
  if (i < symbol.size() && (symbol[i] == '#' || symbol[i] == 'b')) {
    // Adding 11 is one semitone down modulo 12 without going negative: Bb is (11 + 11) % 12 = 10,
    // and Cb is 11.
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
  Arrangement* current = &score;  // the score's own until the first section line
  bool drumsOfThisSection = true;  // a section's first drum line replaces the drums it started with
  for (const TextLine& line : *lines) {
    const auto& w = line.words;
    // Fills in the error and returns nullopt, so a branch can reject its line with a single
    // return.
    auto fail = [&](const std::string& message) {
      *error = LineError(file, line.number, message);
      return std::nullopt;
    };
    // Writes into the voice while it checks. That is harmless because a failed check abandons the
    // whole score. It accepts extra words, so each caller tests the exact count itself.
    auto voice = [&](Voice* v) {
      return w.size() >= 2 && ParseInt(w[0], &v->program) && v->program >= 0 && v->program < 128 &&
             ParseInt(w[1], &v->velocity) && v->velocity > 0 && v->velocity < 128;
    };
    const bool none = w.size() == 1 && w[0] == "none";
    if (line.key == "title") {
      score.title = line.rest;
    } else if (line.key == "tempo") {
      // A written 0 is refused; 0 is what the field holds when there is no tempo line.
      if (w.size() != 1 || !ParseInt(w[0], &score.tempo) || score.tempo <= 0)
        return fail("tempo takes the beats per minute, a positive whole number");
    } else if (line.key == "bar") {
      if (w.size() != 1 || !ParseInt(w[0], &score.beatsPerBar) || score.beatsPerBar < 1 || score.beatsPerBar > 16)
        return fail("bar takes the beats per bar, 1 to 16");
    } else if (line.key == "meter") {
      if (w.size() != 1 || (w[0] != "3/4" && w[0] != "4/4" && w[0] != "6/8"))
        return fail("meter takes 3/4, 4/4 or 6/8 (for other bars write bar N)");
      // Writes the same field as the bar line, so the later of the two decides. 6/8 has three
      // beats like 3/4 and differs only in the compound flag.
      score.beatsPerBar = w[0] == "4/4" ? 4 : 3;
      score.compoundMeter = w[0] == "6/8";
    } else if (line.key == "swing") {
      if (w.size() != 1 || !ParseDouble(w[0], &score.swing) || score.swing < 0.5 || score.swing > 0.75)
        return fail("swing takes where the off-beat falls in its pair, 0.5 (straight) to 0.75");
    } else if (line.key == "kit") {
      if (w.size() != 1 || !ParseInt(w[0], &score.kit) || score.kit < 0 || score.kit > 127)
        return fail("kit takes a General MIDI drum kit number, 0-127 (0 standard, 25 TR-808, 32 jazz, 40 brush...)");
    } else if (line.key == "key") {
      // The note is read as a chord symbol, so it must come out as a plain major triad: "A minor"
      // passes with root 9, while "Am minor" is refused.
      auto root = w.size() == 2 ? ParseChord(w[0]) : std::nullopt;
      if (!root || root->intervals != std::vector<int>{0, 4, 7} || !Scales().count(w[1]))
        return fail("key takes a note and a scale: major, minor, dorian, mixolydian, lydian, phrygian or harmonic");
      score.keyRoot = root->root;
      score.scale = Scales().at(w[1]);
    } else if (line.key == "motif") {
      std::vector<int> degrees;
      for (const auto& word : w) {
        int degree = 0;
        // Degrees count up from 1 and down from -1, so there is no degree 0.
        if (!ParseInt(word, &degree) || degree == 0 || degree < -7 || degree > 14)
          return fail("motif takes scale degrees, 1 to 14 (or -7 to -1 below the key note); '" + word + "' is not one");
        degrees.push_back(degree);
      }
      if (degrees.empty()) return fail("motif needs at least one scale degree");
      // Each motif line adds one motif, in the order written.
      score.motifs.push_back(degrees);
    } else if (line.key == "halftime") {
      if (!w.empty()) return fail("halftime takes nothing");
      score.halftime = true;
    } else if (line.key == "fill") {
      // A valid line makes the velocity at least 1, which turns the fills on, as the default of 0
      // means none. It is song-wide even when written inside a section.
      if (w.size() != 2 || !DrumKeys().count(w[0]) || !ParseInt(w[1], &score.fill.velocity) ||
          score.fill.velocity < 1 || score.fill.velocity > 127)
        return fail("fill takes a drum name (midtom, lowtom, snare, ...) and a velocity (1-127)");
      score.fill.note = DrumKeys().at(w[0]);
    } else if (line.key == "layer") {
      DrumLine layer;
      if (!ParseDrumLine(w, &layer)) return fail(std::string("layer") + kDrumLineHelp);
      score.layers.push_back(layer);
    } else if (line.key == "check_onsets") {
      // Set first, so that a line without a number keeps 3.
      score.minimumProminence = 3.0;
      if (w.size() > 1 || (w.size() == 1 && (!ParseDouble(w[0], &score.minimumProminence) || score.minimumProminence <= 0)))
        return fail("check_onsets takes nothing, or the smallest tap onset to tapless onset ratio (a positive number)");
    } else if (line.key == "section") {
      Section section;
      if (w.size() != 2 || !ParseInt(w[1], &section.bars) || section.bars < 1)
        return fail("section takes a name and its number of bars, at least 1 (section A 8)");
      section.name = w[0];
      // Copies only the arrangement part of the score. Once a section has begun, arrangement lines
      // no longer touch the score's own, so every section starts from the same base and not from
      // the section before it.
      section.arrangement = static_cast<const Arrangement&>(score);
      score.sections.push_back(section);
      // Points into the vector, whose growth may move the sections. It must be set again after
      // each push_back, before any further line is read.
      current = &score.sections.back().arrangement;
      // The copied drums stay unless the section has a drum line of its own.
      drumsOfThisSection = false;
    } else if (line.key == "dynamics") {
      if (w.size() != 1 || !ParseDouble(w[0], &current->dynamics) || current->dynamics <= 0 || current->dynamics > 2)
        return fail("dynamics takes the velocity scale of the pad, bass and drums, above 0 and at most 2");
    } else if (line.key == "transpose") {
      if (w.size() != 1 || !ParseInt(w[0], &current->transpose) || current->transpose < -12 || current->transpose > 12)
        return fail("transpose takes semitones, -12 to 12");
    } else if (line.key == "chords") {
      if (w.empty()) return fail("chords needs at least one chord symbol");
      // A chords line replaces the chords so far, inherited or written earlier, and does not add
      // to them.
      current->chords.clear();
      for (const auto& symbol : w) {
        auto chord = ParseChord(symbol);
        if (!chord) return fail("'" + symbol + "' is not a chord symbol (write C, Cm, C7, Cmaj7, Cm7, Csus4, Cdim, F#m, Bb...)");
        current->chords.push_back(*chord);
      }
    } else if (line.key == "tap") {
      Voice& tap = current->tap;
      if (w.size() != 3 || !ParseInt(w[0], &tap.program) || tap.program < 0 || tap.program > 127 ||
          !ParseInt(w[1], &current->tapOctave) || current->tapOctave < 2 || current->tapOctave > 8 ||
          !ParseInt(w[2], &tap.velocity) || tap.velocity < 1 || tap.velocity > 127)
        return fail("tap takes a GM program (0-127), an octave (2-8) and a velocity (1-127)");
    } else if (line.key == "pad") {
      if (none) {
        // A default Voice has program -1, which means no instrument.
        current->pad = Voice{};
      } else if (w.size() != 2 || !voice(&current->pad)) {
        return fail("pad takes a GM program (0-127) and a velocity (1-127), or none");
      }
    } else if (line.key == "bass") {
      if (none) {
        // The bass steps keep their value; program -1 alone silences the bass.
        current->bass = Voice{};
      } else if (w.size() != 3 || !voice(&current->bass) || !IsSteps(w[2], "rfo.")) {
        return fail("bass takes a GM program, a velocity and steps of r (root), f (fifth), o (octave) and . (rest), "
                    "or none");
      } else {
        current->bassSteps = w[2];
      }
    } else if (line.key == "drum") {
      // Clearing comes before the test for none, so "drum none" as a section's first drum line
      // leaves it without drums. Later drum lines in the section add to the list.
      if (!drumsOfThisSection) current->drums.clear();
      drumsOfThisSection = true;
      if (none) continue;
      DrumLine drum;
      if (!ParseDrumLine(w, &drum)) return fail(std::string("drum") + kDrumLineHelp + ", or none");
      current->drums.push_back(drum);
    } else if (line.key == "accent") {
      if (none) {
        // Velocity 0 switches the accent off; its drum note is kept.
        current->accent.velocity = 0;
      } else if (w.size() != 2 || !DrumKeys().count(w[0]) || !ParseInt(w[1], &current->accent.velocity) ||
                 current->accent.velocity < 1 || current->accent.velocity > 127) {
        return fail("accent takes a drum name and a velocity (1-127), or none");
      } else {
        current->accent.note = DrumKeys().at(w[0]);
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
      // A negative seed is accepted and wraps to a large unsigned value, the same one on each run.
      score.seed = static_cast<unsigned>(seed);
    } else {
      // An unknown key stops the reading, so a misspelt setting is not silently ignored. A new
      // setting needs its name in this message as well as its branch.
      return fail("unknown setting '" + line.key + "'; a score knows title, tempo, bar, meter, swing, kit, key, "
                  "motif, halftime, fill, layer, check_onsets, section, dynamics, transpose, chords, tap, pad, bass, "
                  "drum, accent, tail, rhythm, length and seed");
    }
  }
  // Tests the score's own chords, which only lines before the first section can fill. As sections
  // copy them and a chords line cannot be empty, every arrangement of a score that is returned has
  // at least one chord.
  if (score.chords.empty()) {
    *error = file.string() + ": the score has no chords line before its first section (chords C G Am F)";
    return std::nullopt;
  }
  return score;
}

}  // namespace pivot::content
