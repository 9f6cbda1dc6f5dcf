// A stand-in plug-in library that exports every entry point but SetTempo, for the bridge's test of
// a library that lacks one: what it does have must keep working. The plug-in's header declares the
// entry points from their list, so each definition here has the plug-in's own signature.
#include <cstdint>

#include "plugin/FMODEx.h"

namespace {
int32_t g_playing = 0;
float g_volume = 1.f;
}  // namespace

#define PARTIAL_API extern "C" __attribute__((visibility("default")))

PARTIAL_API void Initialize(int32_t, int32_t) {}
PARTIAL_API void LoadMusicFile(const char*) {}
PARTIAL_API void Play() { g_playing = 1; }
PARTIAL_API void Pause() { g_playing = 0; }
PARTIAL_API void SetVolume(float vol) { g_volume = vol; }
PARTIAL_API float GetVolume() { return g_volume; }
PARTIAL_API double GetPosition() { return 0.0; }
PARTIAL_API uint32_t GetDuration() { return 1000; }
PARTIAL_API float GetCurrentProgress() { return 0.f; }
PARTIAL_API int32_t IsLoop() { return 0; }
PARTIAL_API void SetLoop(int32_t) {}
PARTIAL_API int32_t IsPlaying() { return g_playing; }
