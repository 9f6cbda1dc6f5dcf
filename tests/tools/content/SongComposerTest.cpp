/*
 * Composes short scores written as text and checks the MIDI events that come out, without
 * rendering any audio, so no soundfont is needed. Compose reads the text and returns the song; the
 * helpers after it turn event frames into beats, pitch classes or the program in force, with beat
 * 0 at the start of the music. The path cue tests also pass taps and moments, as a level would.
 * The last test stays with ReadScore and checks how it reports bad lines.
 */
#include "tools/content/SongComposer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>

#include "tests/tools/content/ContentTestSupport.h"

namespace pivot::content {
namespace {

using namespace testing_support;

// Event frames are converted with this rate, so it has to be the one the composer counts in.
constexpr int kRate = 44100;
constexpr double kCrotchet = 0.5;       // 120 bpm
// 2.0 s. The count-in takes four crotchets in the 3/4 and 6/8 cases too, so one constant serves
// every meter.
constexpr double kMusicStart = 4 * kCrotchet;  // after the count-in

// A stock song (no level) at 120 bpm from `text`, composed.
ComposedSong Compose(const std::string& text, std::vector<double> taps = {}, std::vector<TapMoment> moments = {}) {
  ScratchFolder folder("composer");
  std::string error;
  auto score = ReadScore(WriteFile(folder / "song.score", text), &error);
  EXPECT_TRUE(score) << error;
  // The function returns a value, so GoogleTest's ASSERT macros cannot be used in it. A failure is
  // recorded by EXPECT and an empty song goes back, which the tests then find without notes.
  if (!score) return {};
  SongRequest request;
  request.score = &*score;
  request.bpm = 120;
  request.taps = std::move(taps);
  request.moments = std::move(moments);
  auto song = ComposeSong(request, &error);
  EXPECT_TRUE(song) << error;
  return song ? *song : ComposedSong{};
}

// Beat 0 is frame 88200 and beat 4 is (2.0 + 2.0) * 44100 = 176400.
long long FrameOfBeat(double beats) { return std::llround((kMusicStart + beats * kCrotchet) * kRate); }

// The way back from FrameOfBeat, in the order of the events: frame 110250 is 2.5 s, which is beat
// 1. Notes of the count-in come out negative.
std::vector<double> NoteBeats(const ComposedSong& song, int channel, int key) {
  std::vector<double> beats;
  for (const MidiEvent& e : song.events)
    if (e.kind == MidiEvent::Kind::NoteOn && e.channel == channel && e.value == key)
      beats.push_back((static_cast<double>(e.frame) / kRate - kMusicStart) / kCrotchet);
  return beats;
}

// The sizes are asserted first so that the loop cannot run past the shorter list. The tolerance of
// 1e-4 beats is about 2.2 frames, room enough for rounding to whole frames.
void ExpectBeats(const std::vector<double>& beats, const std::vector<double>& expected) {
  ASSERT_EQ(beats.size(), expected.size());
  for (size_t i = 0; i < beats.size(); ++i) EXPECT_NEAR(beats[i], expected[i], 1e-4) << "note " << i;
}

// Octaves and doubled notes fall together: keys 60, 64 and 67 give {0, 4, 7}. The frame must match
// exactly, so a note still held from an earlier beat does not count.
std::set<int> PitchClassesStartingAt(const ComposedSong& song, int channel, double beat) {
  std::set<int> classes;
  for (const MidiEvent& e : song.events)
    if (e.kind == MidiEvent::Kind::NoteOn && e.channel == channel && e.frame == FrameOfBeat(beat))
      classes.insert(e.value % 12);
  return classes;
}

// The last match wins, which relies on the events being in order of time. A change on `frame`
// itself counts, and nullopt means that none has come yet.
std::optional<int> ProgramAt(const ComposedSong& song, int channel, long long frame) {
  std::optional<int> program;
  for (const MidiEvent& e : song.events)
    if (e.kind == MidiEvent::Kind::ProgramChange && e.channel == channel && e.frame <= frame) program = e.value;
  return program;
}

// The lines before the first section are the score's own arrangement. The sections fill the 6 bars
// as 2 + 3 + 1; B replaces chords and programs, while C names nothing but a transposition and so
// falls back on the score's.
const char* kSectionScore =
    "tempo 120\nlength 6\nrhythm x...\naccent none\n"
    "chords C\ntap 12 5 100\npad 49 40\n"
    "section A 2\n"
    "section B 3\nchords F Dm\npad 50 40\ntap 11 5 100\n"
    "section C 1\ntranspose 2\n";

TEST(SongSections, ChangeChordsAndProgramsAtTheirFirstBar) {
  const ComposedSong song = Compose(kSectionScore);
  struct Case {
    int bar;
    std::set<int> padClasses;
    int padProgram;
    int tapProgram;
  };
  const Case cases[] = {
      {0, {0, 4, 7}, 49, 12},   // A: the score's own chords and voices
      {1, {0, 4, 7}, 49, 12},
      {2, {5, 9, 0}, 50, 11},   // B starts: its chords in order, its programs
      {3, {2, 5, 9}, 50, 11},
      {4, {5, 9, 0}, 50, 11},
      {5, {2, 6, 9}, 49, 12},   // C: the score's arrangement again, two semitones up (C -> D)
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("bar " + std::to_string(c.bar));
    // Bar 2 starts at beat 8, frame 264600: the pad's chord must start on that very frame, and the
    // program change must come no later.
    const double beat = 4.0 * c.bar;
    EXPECT_EQ(PitchClassesStartingAt(song, kPadChannel, beat), c.padClasses);
    EXPECT_EQ(ProgramAt(song, kPadChannel, FrameOfBeat(beat)), c.padProgram);
    EXPECT_EQ(ProgramAt(song, kTapChannel, FrameOfBeat(beat)), c.tapProgram);
  }
}

// Five bars over two chords: even bars play C and odd ones G, so bar 4 is back on C.
TEST(SongSections, AScoreWithoutSectionsPlaysItsChordsRoundAndRound) {
  const ComposedSong song = Compose("tempo 120\nlength 5\naccent none\nchords C G\npad 49 40\n");
  for (int bar = 0; bar < 5; ++bar)
    EXPECT_EQ(PitchClassesStartingAt(song, kPadChannel, 4.0 * bar), (bar % 2 ? std::set<int>{7, 11, 2} : std::set<int>{0, 4, 7}))
        << "bar " << bar;
}

TEST(SongMeter, DrumsAndTapsFallOnTheirBeats) {
  struct Case {
    const char* name;
    const char* lines;   // meter, swing and the hat's steps
    std::vector<double> hats;  // the first hats, in beats from the music's start
    std::vector<double> taps;  // the tap voice's first notes, never swung
  };
  // A pattern's steps share the bar equally: six steps in 3/4 are half a beat each, three steps a
  // whole beat. In 6/8 the bar is three crotchets long, so x..x.. strikes at 0 and 1.5. Swing 0.6
  // moves the second note of each pair to 0.6 of the pair's length: 0.6 of a beat for eighths, 0.6
  // * 0.5 = 0.3 for sixteenths.
  const Case cases[] = {
      {"4/4 straight", "bar 4\ndrum hat 80 xxxxxxxx\nrhythm xxxxxxxx\n", {0, 0.5, 1, 1.5, 2}, {0, 0.5, 1, 1.5}},
      {"3/4", "bar 3\ndrum hat 80 x.x.x.\nrhythm x.....\n", {0, 1, 2, 3, 4, 5}, {0, 3, 6}},
      {"meter 3/4", "meter 3/4\ndrum hat 80 xxx\nrhythm x..\n", {0, 1, 2, 3}, {0, 3, 6}},
      {"6/8", "meter 6/8\ndrum hat 80 x..x..\nrhythm x.....\n", {0, 1.5, 3, 4.5}, {0, 3}},
      {"swung eighths", "swing 0.6\ndrum hat 80 xxxxxxxx\nrhythm xxxxxxxx\n", {0, 0.6, 1, 1.6, 2}, {0, 0.5, 1, 1.5}},
      {"swung sixteenths", "swing 0.6\ndrum hat 80 xxxxxxxxxxxxxxxx\nrhythm x.x.x.x.\n", {0, 0.3, 0.5, 0.8, 1},
       {0, 1, 2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ComposedSong song = Compose(std::string("tempo 120\nlength 4\naccent none\nchords C\n") + c.lines);
    const auto hats = NoteBeats(song, kDrumChannel, 42);
    // The lists hold the first notes only, so a longer song is fine, but a shorter one must stop
    // here before the loop indexes it.
    ASSERT_GE(hats.size(), c.hats.size());
    for (size_t i = 0; i < c.hats.size(); ++i) EXPECT_NEAR(hats[i], c.hats[i], 1e-4) << "hat " << i;
    ASSERT_GE(song.tapNotes.size(), c.taps.size());
    for (size_t i = 0; i < c.taps.size(); ++i)
      EXPECT_NEAR((song.tapNotes[i] - kMusicStart) / kCrotchet, c.taps[i], 1e-9) << "tap " << i;
  }
}

TEST(SongKit, TheChosenKitIsAProgramChangeOnTheDrumChannel) {
  struct Case {
    const char* line;
    std::optional<int> program;
  };
  // Kit 0 is a choice like the others and must produce a program change; only a score without the
  // line leaves the channel without one.
  const Case cases[] = {{"", std::nullopt}, {"kit 25\n", 25}, {"kit 40\n", 40}, {"kit 0\n", 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    const ComposedSong song = Compose(std::string("tempo 120\nlength 2\nchords C\ndrum kick 90 x...\n") + c.line);
    EXPECT_EQ(ProgramAt(song, kDrumChannel, 0), c.program);
    // Before the first note of the count-in.
    ASSERT_FALSE(song.events.empty());
    if (c.program) {
      EXPECT_EQ(song.events.front().kind, MidiEvent::Kind::ProgramChange);
    }
  }
}

TEST(SongMotifs, TheTapVoicePlaysTheMotifThenVariesIt) {
  struct Case {
    const char* lines;
    std::vector<int> keys;
  };
  // A note is compared with the one struck just before it, after any move. In the last case 1 1 2
  // gives 60, then 62 for the repeated 60, then 64 because 62 was just struck. The round a third
  // higher, 3 3 4, starts on 65 since 64 was just struck, and goes on with 64 and 65.
  const Case cases[] = {
      // C major from C5 (60): 1 3 5, then a third higher: 3 5 7.
      {"key C major\nmotif 1 3 5\n", {60, 64, 67, 64, 67, 71, 60}},
      // Two motifs in turn; A minor from A5 (69); -1 is the step under the key note.
      {"key A minor\nmotif 1 -1\nmotif 5\n", {69, 67, 76, 72, 71, 79, 69}},
      // A degree repeated moves a step up, so every tap is struck anew.
      {"key C major\nmotif 1 1 2\n", {60, 62, 64, 65, 64, 65, 60}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lines);
    const ComposedSong song = Compose(std::string("tempo 120\nlength 2\naccent none\nchords C\nrhythm xxxx\n") + c.lines);
    std::vector<int> keys;
    for (const MidiEvent& e : song.events)
      if (e.kind == MidiEvent::Kind::NoteOn && e.channel == kTapChannel && keys.size() < c.keys.size()) keys.push_back(e.value);
    EXPECT_EQ(keys, c.keys);
  }
}

// A level's moments: taps every beat from the music's start; one turns the camera, one changes
// the colours, two are slow.
std::vector<TapMoment> Moments(std::vector<double>* taps) {
  // Tap i falls on beat i and leads onto tile i + 1, so the indices below can be read as beats.
  // `taps` receives the same times as the moments, as both go into one request.
  std::vector<TapMoment> moments;
  for (int i = 0; i < 16; ++i) {
    TapMoment m;
    m.seconds = kMusicStart + i * kCrotchet;
    m.tile = i + 1;
    m.cameraTurn = i == 6;
    m.colourChange = i == 4;
    m.speed = i == 9 || i == 10 ? 0.5 : 1;
    moments.push_back(m);
    taps->push_back(m.seconds);
  }
  moments.back().portal = true;
  return moments;
}

TEST(SongPathCues, TurnsFillAndCrashColourChangesBringTheLayer) {
  std::vector<double> taps;
  auto moments = Moments(&taps);
  // The score has no drum line, so the exact lists of tom notes below can only be met by the fill:
  // four sixteenths, two on each tom, ending right at beat 6.
  const ComposedSong song = Compose("chords C\naccent none\nfill midtom 70\nlayer shaker 50 x.x.x.x.\n", taps, moments);
  // The fill runs over the beat before the turn (beat 6), the crash comes on it.
  ExpectBeats(NoteBeats(song, kDrumChannel, 47), {5, 5.25});
  ExpectBeats(NoteBeats(song, kDrumChannel, 45), {5.5, 5.75});
  // Crashes at other places are accepted; only the one on the turn is required.
  const auto crashes = NoteBeats(song, kDrumChannel, 49);
  EXPECT_TRUE(std::any_of(crashes.begin(), crashes.end(), [](double b) { return std::abs(b - 6) < 1e-4; }));
  // The shaker starts with the bar after the colour change at beat 4 (bar 1).
  const auto shakers = NoteBeats(song, kDrumChannel, 70);
  ASSERT_FALSE(shakers.empty());
  EXPECT_NEAR(shakers.front(), 4.0, 1e-4);
}

TEST(SongPathCues, SlowTilesHalveTheGroove) {
  std::vector<double> taps;
  auto moments = Moments(&taps);
  // Slow steps end on beats 9 and 10: the bar at beat 8 is slow, and plays the first half of the
  // pattern over the whole bar.
  const ComposedSong plain = Compose("chords C\naccent none\ndrum hat 60 xxxxxxxx\n", taps, moments);
  // The two songs differ in the halftime line alone, so any difference in the hats comes from it.
  const ComposedSong halved = Compose("chords C\naccent none\nhalftime\ndrum hat 60 xxxxxxxx\n", taps, moments);
  // Collects one bar's notes, counted from its start. The window opens and closes 1e-3 beats
  // early, so a note that rounding put just before the bar line still belongs to the bar it
  // starts.
  auto inBar = [](const std::vector<double>& beats, double bar) {
    std::vector<double> in;
    for (double b : beats)
      if (b >= bar - 1e-3 && b < bar + 4 - 1e-3) in.push_back(b - bar);
    return in;
  };
  ExpectBeats(inBar(NoteBeats(plain, kDrumChannel, 42), 8), {0, 0.5, 1, 1.5, 2, 2.5, 3, 3.5});
  // The pattern's first four eighths, at 0, 0.5, 1 and 1.5, are stretched to twice their distance.
  // The bar at beat 4 has no slow tap and must stay as it was.
  ExpectBeats(inBar(NoteBeats(halved, kDrumChannel, 42), 8), {0, 1, 2, 3});
  ExpectBeats(inBar(NoteBeats(halved, kDrumChannel, 42), 4), inBar(NoteBeats(plain, kDrumChannel, 42), 4));
}

TEST(ScoreLines, NewSettingsRejectBadValuesWithTheirUse) {
  struct Case {
    const char* line;
    const char* expected;
  };
  // Each line is bad in its own way: a value out of range, an unknown key, a degree of 0, or a
  // missing last argument as in "section A" and "fill midtom".
  const Case cases[] = {
      {"meter 5/4", "meter takes 3/4, 4/4 or 6/8"}, {"swing 0.9", "swing takes"},
      {"kit 200", "kit takes a General MIDI drum kit"}, {"key H major", "key takes a note and a scale"},
      {"motif 1 0 3", "motif takes scale degrees"}, {"section A", "section takes a name and its number of bars"},
      {"dynamics 0", "dynamics takes"}, {"transpose 13", "transpose takes semitones"},
      {"layer bell 50 x...", "layer takes a drum name"}, {"fill midtom", "fill takes a drum name"},
      {"check_onsets -1", "check_onsets takes"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    ScratchFolder folder("score");
    std::string error;
    EXPECT_FALSE(ReadScore(WriteFile(folder / "bad.score", std::string("chords C\n") + c.line + "\n"), &error));
    EXPECT_NE(error.find(c.expected), std::string::npos) << error;
    EXPECT_NE(error.find(":2"), std::string::npos) << error;
  }
}

}  // namespace
}  // namespace pivot::content
