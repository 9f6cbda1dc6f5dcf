/*
 * Stores and saves each switch first; the music switch then also sets the volume on the running
 * engine's music bridge.
 */
#include "game/audio/SoundSettings.h"

#include "engine/runtime/Engine.h"
#include "game/audio/LowLatencyAudio.h"
#include "game/base/UserData.h"

namespace pivot {

void SoundSettings::SetMusicOn(bool on) {
  UserData& user = UserData::GetInstance();
  user.SetIsMusicOn(on);
  user.SaveSwitches();
  // With no engine running, only the stored switch changes.
  if (engine::Engine* running = engine::Engine::TryCurrent())
    LowLatencyAudio::Instance(running->world())->SetVolumeMusic(on ? kSongVolume : kMutedMusicVolume);
}

void SoundSettings::SetSoundOn(bool on) {
  UserData& user = UserData::GetInstance();
  user.SetIsSoundOn(on);
  user.SaveSwitches();
}

}  // namespace pivot
