// The exported C entry points: each one forwards to the process-wide MusicPlayer. Their signatures come
// from EntryPoints.def through FMODEx.h (a definition that differs does not compile), and the link
// fails when an entry point of the list has no definition here.
#include "plugin/FMODEx.h"

#include "plugin/MusicPlayer.h"

namespace {

fmodex::MusicPlayer& player() { return fmodex::MusicPlayer::instance(); }

int32_t toCBool(bool value) { return value ? 1 : 0; }

}  // namespace

extern "C" {

FMODEX_API void Initialize(int32_t samplerate, int32_t buffersize) { player().initialize(samplerate, buffersize); }

FMODEX_API void LoadMusicFile(const char* path) { player().load(path); }

FMODEX_API void Play() { player().play(); }

FMODEX_API void Pause() { player().pause(); }

FMODEX_API void SetVolume(float vol) { player().setVolume(vol); }

FMODEX_API float GetVolume() { return player().volume(); }

FMODEX_API void SetTempo(double value, int32_t isMasterTempo) { player().setTempo(value, isMasterTempo != 0); }

FMODEX_API double GetPosition() { return player().positionMs(); }

FMODEX_API uint32_t GetDuration() { return player().durationMs(); }

FMODEX_API float GetCurrentProgress() { return player().progress(); }

FMODEX_API int32_t IsLoop() { return toCBool(player().loop()); }

FMODEX_API void SetLoop(int32_t loop) { player().setLoop(loop != 0); }

FMODEX_API int32_t IsPlaying() { return toCBool(player().playing()); }

}  // extern "C"
