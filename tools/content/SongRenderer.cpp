/*
 * Plays composed MIDI events through a FluidSynth synthesizer offline and returns interleaved
 * stereo samples. RenderSong composes first, so a request that makes no song fails before a
 * soundfont is loaded. It then alternates between rendering audio up to the next event's frame and
 * applying that event, which places notes to the exact sample. Levels are set last, over the whole
 * song.
 */
#include "tools/content/SongRenderer.h"

#include <fluidsynth.h>

#include <algorithm>
#include <cmath>
#include <memory>

namespace pivot::content {
namespace {

using Settings = std::unique_ptr<fluid_settings_t, decltype(&delete_fluid_settings)>;
using Synth = std::unique_ptr<fluid_synth_t, decltype(&delete_fluid_synth)>;

// Appends to both channels in blocks of at most 4096 frames. The write offset is taken before the
// buffers grow, so each block lands right after the previous one and the channels stay equally
// long.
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

// A drum kit the soundfont lacks would leave the drum channel silent: the standard kit stands in.
void ChangeProgram(fluid_synth_t* synth, int channel, int program) {
  if (channel == kDrumChannel) {
    fluid_sfont_t* font = fluid_synth_get_sfont(synth, 0);
    // Bank 128 is where FluidSynth keeps percussion presets. Only one soundfont is loaded, so
    // index 0 is the one to ask.
    if (font && !fluid_sfont_get_preset(font, 128, program)) program = 0;
  }
  fluid_synth_program_change(synth, channel, program);
}

void Normalise(std::vector<float>& interleaved) {
  float peak = 0;
  for (float s : interleaved) peak = std::max(peak, std::abs(s));
  // Silence has no peak to scale by, and the division below would fail. Otherwise the gain goes
  // both ways: a peak of 0.5 is raised by 1.78, one of 1.2 lowered by about 0.74.
  if (peak <= 0) return;
  const float gain = 0.89f / peak;
  for (float& s : interleaved) s *= gain;
}

}  // namespace

std::vector<std::filesystem::path> DefaultSoundfonts() {
  return {"/usr/share/sounds/sf2/FluidR3_GM.sf2", "/usr/share/sounds/sf2/TimGM6mb.sf2",
          "/usr/share/sounds/sf2/default-GM.sf2"};
}

std::optional<RenderedSong> RenderSong(const SongRequest& request, std::string* error) {
  auto composed = ComposeSong(request, error);
  if (!composed) return std::nullopt;

  // The settings must outlive the synth made from them. Locals are destroyed in reverse order, so
  // declaring the settings first deletes the synth first.
  Settings settings(new_fluid_settings(), &delete_fluid_settings);
  fluid_settings_setnum(settings.get(), "synth.sample-rate", request.sampleRate);
  fluid_settings_setnum(settings.get(), "synth.gain", 0.5);
  fluid_settings_setint(settings.get(), "synth.chorus.active", 0);
  fluid_settings_setint(settings.get(), "synth.reverb.active", 1);
  Synth synth(new_fluid_synth(settings.get()), &delete_fluid_synth);
  if (!synth || fluid_synth_sfload(synth.get(), request.soundfont.string().c_str(), 1) == FLUID_FAILED) {
    *error = "cannot load the soundfont " + request.soundfont.string() +
             "; install fluid-soundfont-gm (scripts/setup.sh) or pass --soundfont FILE";
    return std::nullopt;
  }
  RenderedSong song;
  song.sampleRate = request.sampleRate;
  song.tapNotes = composed->tapNotes;

  std::vector<float> left, right;
  long long rendered = 0;
  for (const MidiEvent& e : composed->events) {
    // Audio up to this frame is made with the state left by the earlier events. Events on the same
    // frame follow one another with no samples between, so this relies on the composer's sorted
    // order.
    if (e.frame > rendered) {
      Render(synth.get(), e.frame - rendered, left, right);
      rendered = e.frame;
    }
    if (e.kind == MidiEvent::Kind::ProgramChange)
      ChangeProgram(synth.get(), e.channel, e.value);
    else if (e.kind == MidiEvent::Kind::NoteOn)
      fluid_synth_noteon(synth.get(), e.channel, e.value, e.velocity);
    else
      fluid_synth_noteoff(synth.get(), e.channel, e.value);
  }
  const double end = composed->endSeconds;
  const long long endFrame = std::llround(end * request.sampleRate);
  // The last event is not the end of the sound: the rest up to the song's length holds the release
  // and reverb of the closing chord.
  if (endFrame > rendered) Render(synth.get(), endFrame - rendered, left, right);

  song.interleaved.resize(left.size() * 2);
  for (size_t i = 0; i < left.size(); ++i) {
    song.interleaved[2 * i] = left[i];
    song.interleaved[2 * i + 1] = right[i];
  }
  Normalise(song.interleaved);
  if (request.loudness) {
    song.loudness = NormaliseLoudness(song.interleaved, 2, song.sampleRate, *request.loudness, error);
    // A failed loudness step fails the whole render, so no song is returned at a level the request
    // did not ask for.
    if (!song.loudness) return std::nullopt;
  }
  return song;
}

}  // namespace pivot::content
