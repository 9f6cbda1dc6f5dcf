#pragma once
// WebMusicPlugin: the music plug-in's thirteen entry points for the browser, linked into the page
// (the page's main installs them as the game's plug-in table). The song plays through the page's
// Web Audio context, the same one WebAudioOutput feeds, so the music's position and the engine's
// DSP clock are one clock: Play starts the song so that its position 0 is heard at the DSP moment
// of the call (the part that would have played already is skipped, as the desktop plug-in does),
// and GetPosition reads the song's position at the DSP clock's current moment, in milliseconds.
//
// Supports: LoadMusicFile from the page's file system, decoded by the browser (asynchronously:
// the load checks the file at once, so a missing, empty or non-MP3 file gives a length of 0 as on
// the desktop; until the decoding ends the length reads as unknown, the largest value, and a Play
// before then starts the song, at the position the clock gives, when it is decoded); Play, Pause,
// volume through a GainNode, tempo through the playback rate (tape mode: the pitch follows the
// speed), the loop flag, the song's end.
// Does not: keep the pitch at another tempo (a master tempo plays as tape mode too).

#include <cstdint>

namespace engine::web_music {

// e.g. `void SetTempo(double value, std::int32_t isMasterTempo);`, with the plug-in's C types.
#define FMODEX_ENTRY_POINT(name, result, parameters, ...) result name parameters;
#include "plugin/EntryPoints.def"

// How many times ReportPosition prints, once a second of the DSP clock while the music plays.
constexpr int kPositionReports = 8;
// Prints the song's position by the DSP clock beside the position the context is playing (from its
// own output timestamp and the node's start), for the page's console: they should agree.
void ReportPosition();

}  // namespace engine::web_music
