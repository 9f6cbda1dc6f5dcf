#pragma once
// Renders a score to audio with FluidSynth and a General MIDI soundfont: a count-in of four beats,
// then chords, bass and drums bar by bar at the song's tempo, and the tap voice with one note on
// every tap moment (the level's taps, or the score's rhythm for a song without a level), a cymbal
// on the portal and a closing chord after the tail.

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "tools/content/Score.h"

namespace pivot::content {

struct RenderedSong {
  int sampleRate = 44100;
  std::vector<float> interleaved;  // stereo frames
  std::vector<double> tapNotes;    // seconds into the file at which the tap voice starts a note
  double seconds() const { return static_cast<double>(interleaved.size() / 2) / sampleRate; }
};

struct SongRequest {
  const Score* score = nullptr;
  int bpm = 0;
  std::vector<double> taps;  // song positions in seconds; empty: the score's rhythm for its length
  double leadIn = 0;         // seconds of silence before the song position 0 (the level's addoffset)
  std::filesystem::path soundfont;
  int sampleRate = 44100;
};

// None, with *error, when the soundfont cannot be loaded or the request makes no song.
std::optional<RenderedSong> RenderSong(const SongRequest& request, std::string* error);

// The soundfonts the song tool looks for when none is given, in order.
std::vector<std::filesystem::path> DefaultSoundfonts();

}  // namespace pivot::content
