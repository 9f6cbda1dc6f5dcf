#pragma once
// Renders a score to audio with FluidSynth and a General MIDI soundfont: the events the song
// composer makes of the score and the level's taps, played bar by bar, and brought to the
// request's loudness (-16 LUFS integrated, true peak at most -1 dBTP, unless it asks otherwise).

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "tools/content/Score.h"
#include "tools/content/SongComposer.h"

namespace pivot::content {

struct RenderedSong {
  int sampleRate = 44100;
  std::vector<float> interleaved;  // stereo frames
  std::vector<double> tapNotes;    // seconds into the file at which the tap voice starts a note
  std::optional<LoudnessMeasure> loudness;  // measured after normalising, when the request asked for it
  double seconds() const { return static_cast<double>(interleaved.size() / 2) / sampleRate; }
};

// None, with *error, when the soundfont cannot be loaded or the request makes no song.
std::optional<RenderedSong> RenderSong(const SongRequest& request, std::string* error);

// The soundfonts the song tool looks for when none is given, in order: FluidR3, then the small
// TimGM6mb, then whatever Debian calls its default.
std::vector<std::filesystem::path> DefaultSoundfonts();

}  // namespace pivot::content
