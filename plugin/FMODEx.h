// The thirteen C entry points of the FMODEx music plug-in (listed in EntryPoints.def): the only
// symbols libFMODEx exports.
//
// The game binds them by name at run time (dlopen/dlsym). All use the C calling convention;
// int and uint are 32-bit, a bool crosses as a 32-bit integer (non-zero is true) both ways, and the
// path is a NUL-terminated UTF-8 string that the caller frees as soon as the call returns.
// Every entry point is called from the game's main thread and returns at once: decoding, tempo
// stretching and output run on the plug-in's own threads.
//
// Units: GetPosition is the playback position in the song in milliseconds (source time, so it runs
// `value` times as fast as the wall clock at tempo `value`); GetDuration is the song length in whole
// milliseconds as the file's header gives it, known as soon as LoadMusicFile returns (0 when the load
// failed), and corrected to what the file holds once decoding reaches its end; GetCurrentProgress
// is position / duration in [0, 1].
//
// Play from the start of a song (after a load, or after the song ended) starts it at the moment of
// the call on the output's clock, as a DSP clock read at the same call has it: the device already
// holds the buffer that is playing, so the part of the song that would have played by the first buffer
// the song gets (up to two buffers) is dropped; when that buffer had itself begun playing before the
// call (its callback ran late), silence leads in instead. Play after Pause carries on from the very
// frame the pause stopped at.
//
// LoadMusicFile reads only the file's header before it returns; the song is decoded as it plays, a
// bounded window ahead of the play position, so memory does not grow with the song. A load that fails
// (missing, empty or not an MP3) writes the reason to standard error before LoadMusicFile returns and
// leaves no music loaded: GetDuration reads 0, Play does nothing and IsPlaying stays false. A song
// that ends early (a file cut short, a damaged stream) writes a warning naming the file and the place.
#pragma once

#include <cstdint>

#define FMODEX_API __attribute__((visibility("default")))

// The declarations, one for each row of EntryPoints.def, e.g.
//   FMODEX_API void SetTempo(double value, std::int32_t isMasterTempo);
extern "C" {
#define FMODEX_ENTRY_POINT(name, result, parameters, ...) FMODEX_API result name parameters;
#include "plugin/EntryPoints.def"
}
