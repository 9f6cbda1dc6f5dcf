#include "tools/content/SongRenderer.h"

#include <fluidsynth.h>

#include <algorithm>
#include <cmath>
#include <memory>

namespace pivot::content {
namespace {

constexpr int kTapChannel = 0;
constexpr int kPadChannel = 1;
constexpr int kBassChannel = 2;
constexpr int kDrumChannel = 9;
constexpr int kCountInBeats = 4;
constexpr int kCountInKey = 76;      // woodblock
constexpr int kPortalCymbal = 49;    // crash
constexpr double kReleaseSeconds = 2.5;

// Every note ends exactly on a later step of the grid, never just before a tap: the release of a
// note has a sound of its own, which would blur the onset that follows it.
struct Event {
  long long frame = 0;
  int order = 0;  // note offs (0) before note ons (1) at the same frame
  int channel = 0;
  int key = 0;
  int velocity = 0;
};

class EventList {
 public:
  explicit EventList(int sampleRate) : sampleRate_(sampleRate) {}
  void Note(int channel, int key, int velocity, double start, double end) {
    key = std::clamp(key, 0, 127);
    velocity = std::clamp(velocity, 1, 127);
    events_.push_back({Frame(start), 1, channel, key, velocity});
    events_.push_back({Frame(std::max(end, start + 0.01)), 0, channel, key, 0});
  }
  std::vector<Event> Sorted() {
    std::stable_sort(events_.begin(), events_.end(), [](const Event& a, const Event& b) {
      return a.frame != b.frame ? a.frame < b.frame : a.order < b.order;
    });
    return events_;
  }

 private:
  long long Frame(double seconds) const { return std::llround(seconds * sampleRate_); }
  int sampleRate_;
  std::vector<Event> events_;
};

// A small, repeatable random walk for the tap voice's melody.
class Walk {
 public:
  explicit Walk(unsigned seed) : state_(seed * 2654435761u + 1u) {}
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

std::vector<int> ChordNotes(const Chord& chord, int low, int high) {
  std::vector<int> notes;
  for (int key = low; key <= high; ++key) {
    for (int interval : chord.intervals) {
      if ((key - chord.root - interval) % 12 == 0) {
        notes.push_back(key);
        break;
      }
    }
  }
  return notes;
}

struct Timing {
  double crotchet = 0;
  double bar = 0;
  double origin = 0;  // file seconds of song position 0
  double musicStart = 0;
  int bars = 0;
  const Chord& ChordAt(const Score& score, double seconds) const {
    const int index = std::max(0, static_cast<int>(std::floor((seconds - musicStart + 1e-6) / bar)));
    return score.chords[static_cast<size_t>(index) % score.chords.size()];
  }
};

std::vector<double> RhythmTaps(const Score& score, const Timing& timing) {
  std::vector<double> taps;
  const std::string steps = score.rhythm.empty() ? std::string("x.x.x.x.") : score.rhythm;
  const double step = timing.bar / static_cast<double>(steps.size());
  for (int b = 0; b < timing.bars; ++b)
    for (size_t s = 0; s < steps.size(); ++s)
      if (steps[s] == 'x') taps.push_back(timing.musicStart + b * timing.bar + static_cast<double>(s) * step);
  return taps;
}

void AddCountIn(EventList& events, const Timing& timing) {
  for (int beat = 0; beat < kCountInBeats; ++beat) {
    const double t = timing.origin + beat * timing.crotchet;
    events.Note(kDrumChannel, kCountInKey + (beat == 0 ? 0 : 1), beat == 0 ? 120 : 100, t, t + 0.1);
  }
}

void AddBars(EventList& events, const Score& score, const Timing& timing) {
  for (int b = 0; b < timing.bars; ++b) {
    const double start = timing.musicStart + b * timing.bar;
    const Chord& chord = score.chords[static_cast<size_t>(b) % score.chords.size()];
    if (score.pad.program >= 0)
      for (int key : ChordNotes(chord, 52, 67)) events.Note(kPadChannel, key, score.pad.velocity, start, start + timing.bar);
    if (score.bass.program >= 0) {
      const double step = timing.bar / static_cast<double>(score.bassSteps.size());
      for (size_t s = 0; s < score.bassSteps.size(); ++s) {
        const char c = score.bassSteps[s];
        if (c == '.') continue;
        size_t length = 1;
        while (s + length < score.bassSteps.size() && score.bassSteps[s + length] == '.') ++length;
        const int root = 36 + chord.root;
        const int key = c == 'f' ? root + 7 : c == 'o' ? root + 12 : root;
        const double t = start + static_cast<double>(s) * step;
        events.Note(kBassChannel, key, score.bass.velocity, t, t + static_cast<double>(length) * step);
      }
    }
    for (const DrumLine& drum : score.drums) {
      const double step = timing.bar / static_cast<double>(drum.steps.size());
      for (size_t s = 0; s < drum.steps.size(); ++s)
        if (drum.steps[s] == 'x') {
          const double t = start + static_cast<double>(s) * step;
          events.Note(kDrumChannel, drum.note, drum.velocity, t, t + 0.1);
        }
    }
  }
}

std::vector<double> AddTapVoice(EventList& events, const Score& score, const Timing& timing,
                                const std::vector<double>& taps) {
  const int centre = 12 * score.tapOctave + 7;
  Walk walk(score.seed);
  int previous = centre;
  for (size_t i = 0; i < taps.size(); ++i) {
    const double t = taps[i];
    const auto notes = ChordNotes(timing.ChordAt(score, t), centre - 10, centre + 12);
    // The chord tone nearest the previous note, then a step of the walk along the chord.
    auto nearest = std::min_element(notes.begin(), notes.end(),
                                    [&](int a, int b) { return std::abs(a - previous) < std::abs(b - previous); });
    int index = static_cast<int>(nearest - notes.begin()) + walk.Step();
    if (index <= 0) walk.Turn(1);
    if (index >= static_cast<int>(notes.size()) - 1) walk.Turn(-1);
    index = std::clamp(index, 0, static_cast<int>(notes.size()) - 1);
    // Never the same key twice running: a key struck again as its last note ends sounds no
    // new attack in FluidSynth, and the tap would have no onset.
    if (notes[static_cast<size_t>(index)] == previous) index += index + 1 < static_cast<int>(notes.size()) ? 1 : -1;
    previous = notes[static_cast<size_t>(index)];
    const double next = i + 1 < taps.size() ? taps[i + 1] : t + timing.crotchet * 2;
    const double end = std::min(next, t + timing.crotchet * 1.5);
    const bool downbeat = std::fmod(t - timing.musicStart + 1e-6, timing.bar) < 2e-6;
    events.Note(kTapChannel, previous, score.tap.velocity - (downbeat ? 0 : 8), t, end);
    if (score.accent.velocity > 0) events.Note(kDrumChannel, score.accent.note, score.accent.velocity, t, t + 0.1);
  }
  return taps;
}

void AddEnding(EventList& events, const Score& score, const Timing& timing, double lastTap, bool levelSong) {
  if (levelSong) events.Note(kDrumChannel, kPortalCymbal, 110, lastTap, lastTap + 1.0);
  const double end = timing.musicStart + timing.bars * timing.bar;
  const Chord& home = score.chords.front();
  events.Note(kDrumChannel, kPortalCymbal, 100, end, end + 1.0);
  events.Note(kDrumChannel, 36, 110, end, end + 0.2);
  for (int key : ChordNotes(home, 48, 67)) events.Note(kPadChannel, key, std::max(score.pad.velocity, 60), end, end + 2.0);
  events.Note(kBassChannel, 36 + home.root, std::max(score.bass.velocity, 70), end, end + 2.0);
  events.Note(kTapChannel, 12 * score.tapOctave + home.root, score.tap.velocity, end, end + 2.0);
}

using Settings = std::unique_ptr<fluid_settings_t, decltype(&delete_fluid_settings)>;
using Synth = std::unique_ptr<fluid_synth_t, decltype(&delete_fluid_synth)>;

void Render(fluid_synth_t* synth, long long frames, std::vector<float>& left, std::vector<float>& right) {
  constexpr long long kChunk = 4096;
  while (frames > 0) {
    const int n = static_cast<int>(std::min(frames, kChunk));
    const size_t at = left.size();
    left.resize(at + static_cast<size_t>(n));
    right.resize(at + static_cast<size_t>(n));
    fluid_synth_write_float(synth, n, left.data() + at, 0, 1, right.data() + at, 0, 1);
    frames -= n;
  }
}

void Normalise(std::vector<float>& interleaved) {
  float peak = 0;
  for (float s : interleaved) peak = std::max(peak, std::abs(s));
  if (peak <= 0) return;
  const float gain = 0.89f / peak;
  for (float& s : interleaved) s *= gain;
}

}  // namespace

std::vector<std::filesystem::path> DefaultSoundfonts() {
  return {"/usr/share/sounds/sf2/TimGM6mb.sf2", "/usr/share/sounds/sf2/FluidR3_GM.sf2",
          "/usr/share/sounds/sf2/default-GM.sf2"};
}

std::optional<RenderedSong> RenderSong(const SongRequest& request, std::string* error) {
  const Score& score = *request.score;
  if (request.bpm <= 0) {
    *error = "the song has no tempo: give the score a tempo line or a level";
    return std::nullopt;
  }
  Timing timing;
  timing.crotchet = 60.0 / request.bpm;
  timing.bar = timing.crotchet * score.beatsPerBar;
  if (request.leadIn < 0) {
    *error = "the level's addoffset must not be negative: the song cannot start before its file";
    return std::nullopt;
  }
  timing.origin = request.leadIn;
  timing.musicStart = timing.origin + kCountInBeats * timing.crotchet;
  const bool levelSong = !request.taps.empty();
  if (levelSong) {
    const double lastTap = request.taps.back() + timing.origin;
    timing.bars = static_cast<int>(std::floor((lastTap - timing.musicStart) / timing.bar + 1e-6)) + 1 + score.tailBars;
  } else {
    if (score.lengthBars <= 0) {
      *error = score.file.string() + ": a song without a level needs a length line (length BARS)";
      return std::nullopt;
    }
    timing.bars = score.lengthBars;
  }
  std::vector<double> taps = levelSong ? request.taps : RhythmTaps(score, timing);
  if (levelSong)
    for (double& t : taps) t += timing.origin;

  Settings settings(new_fluid_settings(), &delete_fluid_settings);
  fluid_settings_setnum(settings.get(), "synth.sample-rate", request.sampleRate);
  fluid_settings_setnum(settings.get(), "synth.gain", 0.5);
  fluid_settings_setint(settings.get(), "synth.chorus.active", 0);
  fluid_settings_setint(settings.get(), "synth.reverb.active", 1);
  Synth synth(new_fluid_synth(settings.get()), &delete_fluid_synth);
  if (!synth || fluid_synth_sfload(synth.get(), request.soundfont.string().c_str(), 1) == FLUID_FAILED) {
    *error = "cannot load the soundfont " + request.soundfont.string() +
             "; install timgm6mb-soundfont (scripts/setup.sh) or pass --soundfont FILE";
    return std::nullopt;
  }
  fluid_synth_program_change(synth.get(), kTapChannel, score.tap.program);
  if (score.pad.program >= 0) fluid_synth_program_change(synth.get(), kPadChannel, score.pad.program);
  if (score.bass.program >= 0) fluid_synth_program_change(synth.get(), kBassChannel, score.bass.program);

  EventList events(request.sampleRate);
  AddCountIn(events, timing);
  AddBars(events, score, timing);
  RenderedSong song;
  song.sampleRate = request.sampleRate;
  song.tapNotes = AddTapVoice(events, score, timing, taps);
  AddEnding(events, score, timing, taps.empty() ? 0 : taps.back(), levelSong);

  std::vector<float> left, right;
  long long rendered = 0;
  for (const Event& e : events.Sorted()) {
    if (e.frame > rendered) {
      Render(synth.get(), e.frame - rendered, left, right);
      rendered = e.frame;
    }
    if (e.order == 1)
      fluid_synth_noteon(synth.get(), e.channel, e.key, e.velocity);
    else
      fluid_synth_noteoff(synth.get(), e.channel, e.key);
  }
  const double end = timing.musicStart + timing.bars * timing.bar + kReleaseSeconds;
  const long long endFrame = std::llround(end * request.sampleRate);
  if (endFrame > rendered) Render(synth.get(), endFrame - rendered, left, right);

  song.interleaved.resize(left.size() * 2);
  for (size_t i = 0; i < left.size(); ++i) {
    song.interleaved[2 * i] = left[i];
    song.interleaved[2 * i + 1] = right[i];
  }
  Normalise(song.interleaved);
  return song;
}

}  // namespace pivot::content
