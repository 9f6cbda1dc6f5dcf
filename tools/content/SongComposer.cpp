/*
 * Lays a song out on one time axis, in file seconds, and turns it into MIDI events sorted by
 * sample frame. ComposeSong first fixes the tempo, the start of the music and the number of bars,
 * then moves the level's taps onto that axis and derives the cues from them, because the groove,
 * the fills and the tap voice read these values. The Add functions then append to one shared
 * EventList in no time order, and a single sort at the end puts the notes in sequence. Bars look
 * up their section's arrangement and chord as they go.
 */
#include "tools/content/SongComposer.h"

#include <algorithm>
#include <cmath>

namespace pivot::content {
namespace {

constexpr int kCountInBeats = 4;
constexpr int kCountInKey = 76;      // woodblock
constexpr int kPortalCymbal = 49;    // crash
constexpr double kReleaseSeconds = 2.5;

// Every note ends exactly on a later step of the grid, never just before a tap: the release of a
// note has a sound of its own, which would blur the onset that follows it.
class EventList {
 public:
  explicit EventList(int sampleRate) : sampleRate_(sampleRate) {}
  // Velocity stays at 1 or more because MIDI reads a note-on with velocity 0 as a note-off. The
  // end is at least 10 ms after the start: at the same frame a note-off sorts before a note-on, so
  // a note of no length would be released before it began and then sound on.
  void Note(int channel, int key, int velocity, double start, double end) {
    key = std::clamp(key, 0, 127);
    velocity = std::clamp(velocity, 1, 127);
    events_.push_back({Frame(start), MidiEvent::Kind::NoteOn, channel, key, velocity});
    events_.push_back({Frame(std::max(end, start + 0.01)), MidiEvent::Kind::NoteOff, channel, key, 0});
  }
  void Program(int channel, int program, double at) {
    events_.push_back({Frame(at), MidiEvent::Kind::ProgramChange, channel, program, 0});
  }
  std::vector<MidiEvent> Sorted() {
    // At one frame the kinds go in their enum order: a new program is in place before the notes
    // that need it, and a key's old note is released before the key is struck again. The stable
    // sort leaves full ties in the order they were added.
    std::stable_sort(events_.begin(), events_.end(), [](const MidiEvent& a, const MidiEvent& b) {
      return a.frame != b.frame ? a.frame < b.frame : a.kind < b.kind;
    });
    return events_;
  }

 private:
  // Each time is rounded from its absolute seconds, so rounding errors do not add up over a long
  // song.
  long long Frame(double seconds) const { return std::llround(seconds * sampleRate_); }
  int sampleRate_;
  std::vector<MidiEvent> events_;
};

// A small, repeatable random walk for the tap voice's melody.
class Walk {
 public:
  explicit Walk(unsigned seed) : state_(seed * 2654435761u + 1u) {}
  // Out of 100 values, 15 stay, 55 go one step along the current direction, 15 go two steps and 15
  // go one step back. The draw uses the upper bits of the state, since the low bits of such a
  // generator repeat after short periods. Unsigned overflow wraps, so a seed gives the same walk
  // each time.
  int Step() {
    state_ = state_ * 1664525u + 1013904223u;
    const int r = static_cast<int>((state_ >> 16) % 100);
    if (r < 15) return 0;
    if (r < 70) return direction_;
    if (r < 85) return 2 * direction_;
    return -direction_;
  }
  void Turn(int toward) { direction_ = toward; }

 private:
  unsigned state_;
  int direction_ = 1;
};

// The keys from low to high, both included, that belong to the chord in any octave, ascending and
// without duplicates. With root 0, intervals 0, 4 and 7 and no transposition, 52 to 67 gives 52,
// 55, 60, 64 and 67. A multiple of 12 leaves remainder 0 for negative differences too, so no
// wrapping is needed.
std::vector<int> ChordNotes(const Chord& chord, int transpose, int low, int high) {
  std::vector<int> notes;
  for (int key = low; key <= high; ++key) {
    for (int interval : chord.intervals) {
      if ((key - chord.root - transpose - interval) % 12 == 0) {
        notes.push_back(key);
        break;
      }
    }
  }
  return notes;
}

int Velocity(int velocity, double dynamics) { return static_cast<int>(std::lround(velocity * dynamics)); }

struct Timing {
  double crotchet = 0;
  double bar = 0;
  double origin = 0;  // file seconds of song position 0
  double musicStart = 0;
  int bars = 0;
  double swing = 0.5;
  int beatsPerBar = 4;
  int BarOf(double seconds) const {
    // The small allowance puts a tap that rounding left just short of a bar line into the bar it
    // opens. Times before the music count as bar 0.
    return std::max(0, static_cast<int>(std::floor((seconds - musicStart + 1e-6) / bar)));
  }
  double BarStart(int b) const { return musicStart + b * bar; }
  // Step `index` of `steps` spread over `length` seconds from `start`: with swing, the second
  // step of each pair (of eighths or sixteenths) comes late.
  double StepTime(double start, size_t index, size_t steps, double length) const {
    const double step = length / static_cast<double>(steps);
    // Swing applies only if each beat holds an even number of steps: in four beats, 8 or 16 steps
    // swing, while 4 or 12 stay straight.
    const bool pairs = steps % static_cast<size_t>(beatsPerBar) == 0 && (steps / beatsPerBar) % 2 == 0;
    if (swing == 0.5 || !pairs || index % 2 == 0) return start + static_cast<double>(index) * step;
    // In a 2 second bar of 8 steps with swing 0.6, step 1 falls at 0 + 2 * 0.25 * 0.6 = 0.30 s
    // instead of 0.25 s. Even steps do not move, so an index equal to `steps` still gives the end
    // of the bar.
    return start + static_cast<double>(index - 1) * step + 2 * step * swing;
  }
};

// The first bar of the section that holds `bar` (0 for a score without sections).
int SectionStart(const Score& score, int bar) {
  const int index = SectionAt(score, bar);
  int start = 0;
  for (int i = 0; i < index; ++i) start += score.sections[static_cast<size_t>(i)].bars;
  return start;
}

const Chord& ChordOfBar(const Score& score, int bar) {
  const Arrangement& a = ArrangementAt(score, bar);
  // The chord loop restarts with each section: with four chords and a section starting at bar 8,
  // bar 13 takes 5 % 4 = 1, the second chord. An arrangement must have at least one chord.
  return a.chords[static_cast<size_t>(bar - SectionStart(score, bar)) % a.chords.size()];
}

std::vector<double> RhythmTaps(const Score& score, const Timing& timing) {
  std::vector<double> taps;
  const std::string steps = score.rhythm.empty() ? std::string("x.x.x.x.") : score.rhythm;
  const double step = timing.bar / static_cast<double>(steps.size());
  for (int b = 0; b < timing.bars; ++b)
    for (size_t s = 0; s < steps.size(); ++s)
      if (steps[s] == 'x') taps.push_back(timing.musicStart + b * timing.bar + static_cast<double>(s) * step);
  return taps;
}

// What the level does around the music: its slow stretches, camera turns and colour changes, in
// file seconds.
struct PathCues {
  std::vector<std::pair<double, double>> slow;  // (from, to) of each step at a speed under 1
  std::vector<double> turns;
  std::vector<double> colourChanges;
  bool SlowAt(double t) const {
    return std::any_of(slow.begin(), slow.end(), [t](const auto& s) { return t > s.first - 1e-6 && t < s.second - 1e-6; });
  }
  bool LayerOn(double t) const {
    // Each colour change flips the layers: the first turns them on, the second off again.
    return std::count_if(colourChanges.begin(), colourChanges.end(), [t](double c) { return c <= t + 1e-6; }) % 2 == 1;
  }
};

PathCues CuesOf(const SongRequest& request, const std::vector<double>& taps) {
  PathCues cues;
  // The moments are matched to the taps by index, so lists of different length give no cues. A
  // song built from the score's rhythm with no moments ends here and keeps its plain groove.
  if (request.moments.size() != taps.size()) return cues;
  for (size_t i = 0; i < taps.size(); ++i) {
    const TapMoment& m = request.moments[i];
    // A moment's speed is that of the step leading to it, so the slow stretch runs from the
    // previous tap to this one. The first tap has no earlier tap to start from.
    if (m.speed < 1 && i > 0) cues.slow.emplace_back(taps[i - 1], taps[i]);
    if (m.cameraTurn) cues.turns.push_back(taps[i]);
    if (m.colourChange) cues.colourChanges.push_back(taps[i]);
  }
  return cues;
}

void AddCountIn(EventList& events, const Timing& timing) {
  for (int beat = 0; beat < kCountInBeats; ++beat) {
    const double t = timing.origin + beat * timing.crotchet;
    events.Note(kDrumChannel, kCountInKey + (beat == 0 ? 0 : 1), beat == 0 ? 120 : 100, t, t + 0.1);
  }
}

void AddPrograms(EventList& events, const Score& score, const Timing& timing) {
  if (score.kit >= 0) events.Program(kDrumChannel, score.kit, 0);
  int previous = -2;
  for (int b = 0; b < timing.bars; ++b) {
    const int section = SectionAt(score, b);
    if (section == previous) continue;
    previous = section;
    const Arrangement& a = ArrangementAt(score, b);
    // The first programs go out at time 0, ahead of the count-in; later ones fall on the bar line
    // where the section changes. A negative pad or bass program means that the arrangement leaves
    // the voice out.
    const double at = b == 0 ? 0 : timing.BarStart(b);
    events.Program(kTapChannel, a.tap.program, at);
    if (a.pad.program >= 0) events.Program(kPadChannel, a.pad.program, at);
    if (a.bass.program >= 0) events.Program(kBassChannel, a.bass.program, at);
  }
}

void AddBass(EventList& events, const Arrangement& a, const Chord& chord, const Timing& timing, double start) {
  const size_t n = a.bassSteps.size();
  for (size_t s = 0; s < n; ++s) {
    const char c = a.bassSteps[s];
    // A dot holds the note before it, so only dots at the start of the bar are silent. In
    // "r...f.o." the root lasts steps 0 to 3, the fifth 4 and 5, and the octave above the root 6
    // and 7.
    if (c == '.') continue;
    size_t length = 1;
    while (s + length < n && a.bassSteps[s + length] == '.') ++length;
    // Adding 12 before the remainder keeps a root that was transposed a little below zero in the
    // octave from 36 to 47.
    const int root = 36 + (chord.root + a.transpose + 12) % 12;
    const int key = c == 'f' ? root + 7 : c == 'o' ? root + 12 : root;
    const double t = timing.StepTime(start, s, n, timing.bar);
    const double end = timing.StepTime(start, s + length, n, timing.bar);
    events.Note(kBassChannel, key, Velocity(a.bass.velocity, a.dynamics), t, end);
  }
}

// A drum line's bar; in half time the bar's pattern is spread over two bars, `half` saying which.
void AddDrumLine(EventList& events, const DrumLine& drum, double dynamics, const Timing& timing, double start,
                 int half) {
  const size_t n = drum.steps.size();
  // With 16 steps, half 0 plays steps 0 to 7 and half 1 steps 8 to 15, each on a grid of 8 over a
  // full bar, so every step lasts twice as long. A negative half plays the whole pattern in one
  // bar.
  const size_t from = half < 0 ? 0 : static_cast<size_t>(half) * (n / 2);
  const size_t count = half < 0 ? n : (half == 0 ? n / 2 : n - n / 2);
  const size_t grid = half < 0 ? n : std::max<size_t>(1, n / 2);
  for (size_t s = 0; s < count; ++s)
    if (drum.steps[from + s] == 'x') {
      const double t = timing.StepTime(start, s, grid, timing.bar);
      events.Note(kDrumChannel, drum.note, Velocity(drum.velocity, dynamics), t, t + 0.1);
    }
}

void AddBars(EventList& events, const Score& score, const Timing& timing, const PathCues& cues) {
  int halftimeBars = 0;
  for (int b = 0; b < timing.bars; ++b) {
    const double start = timing.BarStart(b);
    const Arrangement& a = ArrangementAt(score, b);
    const Chord& chord = ChordOfBar(score, b);
    if (a.pad.program >= 0)
      for (int key : ChordNotes(chord, a.transpose, 52, 67))
        events.Note(kPadChannel, key, Velocity(a.pad.velocity, a.dynamics), start, start + timing.bar);
    if (a.bass.program >= 0) AddBass(events, a, chord, timing, start);
    const bool halftime = score.halftime && cues.SlowAt(start);
    // The counter restarts whenever a bar is not in half time, so each slow stretch opens with the
    // first half of the pattern. Only the start of a bar decides: a slow stretch that begins later
    // in the bar takes effect at the next bar line, if it lasts that long.
    const int half = halftime ? halftimeBars++ % 2 : -1;
    if (!halftime) halftimeBars = 0;
    for (const DrumLine& drum : a.drums) AddDrumLine(events, drum, a.dynamics, timing, start, half);
    for (const DrumLine& layer : score.layers)
      if (cues.LayerOn(start)) AddDrumLine(events, layer, a.dynamics, timing, start, half);
  }
}

// A fill over the beat before each camera turn, and a crash on it.
void AddFills(EventList& events, const Score& score, const Timing& timing, const PathCues& cues) {
  if (score.fill.velocity <= 0) return;
  const size_t n = score.fill.steps.size();
  for (double turn : cues.turns) {
    for (size_t s = 0; s < n; ++s) {
      const double t = turn - timing.crotchet + static_cast<double>(s) * timing.crotchet / static_cast<double>(n);
      // A turn early in the song may have its fill reach back into the count-in; those steps are
      // dropped to keep the count clear.
      if (t < timing.musicStart) continue;
      // The fill grows by 8 a step up to its full velocity: four steps at 100 play 76, 84, 92 and
      // 100. Its second half moves to the drum two keys lower.
      const int velocity = score.fill.velocity - static_cast<int>(n - 1 - s) * 8;
      events.Note(kDrumChannel, score.fill.note - (s >= n / 2 ? 2 : 0), velocity, t, t + 0.1);
    }
    events.Note(kDrumChannel, kPortalCymbal, std::min(127, score.fill.velocity + 20), turn, turn + 1.0);
  }
}

// Scale degrees count from 1 (the key note) up and from -1 (the step under it) down; as steps
// from the key note, 1 is 0 and -1 is -1.
int StepOfDegree(int degree) { return degree > 0 ? degree - 1 : degree; }

// The key `step` scale steps above the key note of octave `octave`.
int StepKey(const Score& score, int step, int octave, int transpose) {
  const int size = static_cast<int>(score.scale.size());
  // The double remainder keeps the index inside the scale for steps below the key note. In a scale
  // of seven, step -1 gives index 6 and octave -1, the seventh note just under the key note, and
  // step 8 gives index 1 one octave up. The scale must not be empty.
  const int wrapped = ((step % size) + size) % size;
  const int octaves = (step - wrapped) / size;
  return 12 * (octave + octaves) + score.keyRoot + score.scale[static_cast<size_t>(wrapped)] + transpose;
}

// The motifs in turn, one degree a tap; every second time round, a third (two steps) higher.
class MotifMelody {
 public:
  explicit MotifMelody(const Score& score) : score_(score) {
    for (const auto& motif : score.motifs) degrees_.insert(degrees_.end(), motif.begin(), motif.end());
  }
  // Call this only when the score has motifs, as the list length is a divisor. A key equal to the
  // previous one moves up one scale step; the place in the motif advances by one either way, so
  // the melody keeps its order.
  int Next(int octave, int transpose, int previous) {
    const size_t round = index_ / degrees_.size();
    const int step = StepOfDegree(degrees_[index_ % degrees_.size()]) + (round % 2 == 1 ? 2 : 0);
    ++index_;
    const int key = StepKey(score_, step, octave, transpose);
    return key == previous ? StepKey(score_, step + 1, octave, transpose) : key;
  }

 private:
  const Score& score_;
  std::vector<int> degrees_;
  size_t index_ = 0;
};

std::vector<double> AddTapVoice(EventList& events, const Score& score, const Timing& timing,
                                const std::vector<double>& taps) {
  Walk walk(score.seed);
  MotifMelody motifs(score);
  int previous = 12 * score.tapOctave + 7;
  for (size_t i = 0; i < taps.size(); ++i) {
    const double t = taps[i];
    const int bar = timing.BarOf(t);
    const Arrangement& a = ArrangementAt(score, bar);
    const int centre = 12 * a.tapOctave + 7;
    if (!score.motifs.empty()) {
      previous = motifs.Next(a.tapOctave, a.transpose, previous);
    } else {
      const auto notes = ChordNotes(ChordOfBar(score, bar), a.transpose, centre - 10, centre + 12);
      // The chord tone nearest the previous note, then a step of the walk along the chord.
      auto nearest = std::min_element(notes.begin(), notes.end(),
                                      [&](int x, int y) { return std::abs(x - previous) < std::abs(y - previous); });
      int index = static_cast<int>(nearest - notes.begin()) + walk.Step();
      // At either end of the range the walk turns back inwards, and it keeps that direction for
      // later taps, so the melody does not stick at the edge.
      if (index <= 0) walk.Turn(1);
      if (index >= static_cast<int>(notes.size()) - 1) walk.Turn(-1);
      index = std::clamp(index, 0, static_cast<int>(notes.size()) - 1);
      // Never the same key twice running: a key struck again as its last note ends sounds no
      // new attack in FluidSynth, and the tap would have no onset.
      if (notes[static_cast<size_t>(index)] == previous) index += index + 1 < static_cast<int>(notes.size()) ? 1 : -1;
      previous = notes[static_cast<size_t>(index)];
    }
    const double next = i + 1 < taps.size() ? taps[i + 1] : t + timing.crotchet * 2;
    // A note lasts until the next tap but at most one and a half crotchets, which is also what the
    // last tap gets.
    const double end = std::min(next, t + timing.crotchet * 1.5);
    const double pulse = score.compoundMeter ? timing.bar / 2 : timing.bar;
    // The offset and the doubled limit accept a tap within about a microsecond on either side of
    // the pulse, where a plain remainder would be almost a full pulse for one slightly early.
    // Other taps play 8 softer.
    const bool strong = std::fmod(t - timing.musicStart + 1e-6, pulse) < 2e-6;
    events.Note(kTapChannel, previous, a.tap.velocity - (strong ? 0 : 8), t, end);
    if (a.accent.velocity > 0) events.Note(kDrumChannel, a.accent.note, a.accent.velocity, t, t + 0.1);
  }
  return taps;
}

void AddEnding(EventList& events, const Score& score, const Timing& timing, double lastTap, bool levelSong) {
  if (levelSong) events.Note(kDrumChannel, kPortalCymbal, 110, lastTap, lastTap + 1.0);
  // The closing chord falls on the bar line after the last bar. It returns to the first chord of
  // the last arrangement, and the minimum velocities keep it audible when that arrangement has a
  // soft pad or bass.
  const double end = timing.BarStart(timing.bars);
  const Arrangement& last = ArrangementAt(score, timing.bars - 1);
  const Chord& home = last.chords.front();
  const int homeRoot = (home.root + last.transpose + 12) % 12;
  events.Note(kDrumChannel, kPortalCymbal, 100, end, end + 1.0);
  events.Note(kDrumChannel, 36, 110, end, end + 0.2);
  for (int key : ChordNotes(home, last.transpose, 48, 67))
    events.Note(kPadChannel, key, std::max(last.pad.velocity, 60), end, end + 2.0);
  events.Note(kBassChannel, 36 + homeRoot, std::max(last.bass.velocity, 70), end, end + 2.0);
  events.Note(kTapChannel, 12 * last.tapOctave + homeRoot, last.tap.velocity, end, end + 2.0);
}

}  // namespace

std::optional<ComposedSong> ComposeSong(const SongRequest& request, std::string* error) {
  // The score and the error pointer must both be set; neither is checked for null.
  const Score& score = *request.score;
  if (request.bpm <= 0) {
    *error = "the song has no tempo: give the score a tempo line or a level";
    return std::nullopt;
  }
  Timing timing;
  timing.crotchet = 60.0 / request.bpm;
  timing.bar = timing.crotchet * score.beatsPerBar;
  timing.swing = score.swing;
  timing.beatsPerBar = score.beatsPerBar;
  if (request.leadIn < 0) {
    *error = "the level's addoffset must not be negative: the song cannot start before its file";
    return std::nullopt;
  }
  timing.origin = request.leadIn;
  timing.musicStart = timing.origin + kCountInBeats * timing.crotchet;
  const bool levelSong = !request.taps.empty();
  if (levelSong) {
    const double lastTap = request.taps.back() + timing.origin;
    // The bar holding the last tap is counted in full, then the tail is added. At 120 bpm in four
    // with no lead-in, the music starts at 2 s and a bar lasts 2 s: a last tap at 9 s gives
    // floor(3.5) + 1 = 4 bars, and a tail of one makes 5.
    timing.bars = static_cast<int>(std::floor((lastTap - timing.musicStart) / timing.bar + 1e-6)) + 1 + score.tailBars;
  } else {
    if (score.lengthBars <= 0) {
      *error = score.file.string() + ": a song without a level needs a length line (length BARS)";
      return std::nullopt;
    }
    timing.bars = score.lengthBars;
  }
  std::vector<double> taps = levelSong ? request.taps : RhythmTaps(score, timing);
  // The request counts from song position 0, while rhythm taps are already in file seconds. The
  // shift must come before the cues are made, since they copy these times and are compared with
  // bar starts.
  if (levelSong)
    for (double& t : taps) t += timing.origin;
  const PathCues cues = CuesOf(request, taps);

  EventList events(request.sampleRate);
  AddPrograms(events, score, timing);
  AddCountIn(events, timing);
  AddBars(events, score, timing, cues);
  AddFills(events, score, timing, cues);
  ComposedSong song;
  song.tapNotes = AddTapVoice(events, score, timing, taps);
  AddEnding(events, score, timing, taps.empty() ? 0 : taps.back(), levelSong);
  song.events = events.Sorted();
  // The closing notes are held for at most 2 seconds, which leaves half a second for their
  // release.
  song.endSeconds = timing.BarStart(timing.bars) + kReleaseSeconds;
  return song;
}

}  // namespace pivot::content
